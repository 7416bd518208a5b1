/*
 * Watches the notifications a dialogue's pages are done on and records which the player has met.
 * The constructor walks the dialogue's "Dialog…" and "Effect…" steps, parses each "done_on" entry
 * with pageActionEntry and observes each distinct notification name once. onAction turns every
 * watched entry of the posted name into a recorded key, unless the post is the computer's or, for
 * an "above" entry, carries no number above the bound. isDone parses a step again and looks its
 * keys up in that record.
 */
#include "game/chatter/KVChatterPageActions.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVRunningMission.h"

using namespace kvengine;

namespace {

// Only names in the game's notification table are accepted; any other name would never be posted,
// so its entry is rejected.
bool pageActionIsGameNotification(const std::string& name) {
    for (unsigned i = 0; i < ALL_NOTIFICATION_NAME_COUNT; ++i)
        if (ALL_NOTIFICATION_NAMES[i]->text == name) return true;
    return false;
}

// The number a data file writes ("0", "0.5"): false for anything else, whole text or nothing.
bool pageActionNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    // strtod sets errno only on failure, so it is cleared first; the end pointer must reach the
    // text's end, so "0.5x" or " " fails, and isfinite rejects "inf" and "nan".
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The number a post carries boxed (a launch's power), or false.
bool pageActionBoxedNumber(CCObject* object, double* out) {
    // Each boxed type that can hold a number is tried in turn; any other object, or null, carries
    // none.
    if (auto* single = dynamic_cast<CCValue<float>*>(object)) {
        *out = single->value;
    } else if (auto* wide = dynamic_cast<CCValue<double>*>(object)) {
        *out = wide->value;
    } else if (auto* whole = dynamic_cast<CCValue<int>*>(object)) {
        *out = whole->value;
    } else {
        return false;
    }
    return std::isfinite(*out);
}

// A post the computer made: it names a computer-driven pawn, or names none while such a pawn has
// the turn (a launch posts its power, not its pawn).
bool pageActionIsComputers(CCObject* object) {
    // A post naming a pawn goes by that pawn's driver; otherwise the pawn whose turn it is in the
    // running mission decides, and with no mission or pawn the post is the player's.
    if (object != nullptr && object->isKindOf("KVPawn")) return static_cast<KVPawn*>(object)->isAIDriven();
    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    KVPawn* playing = mission != nullptr ? mission->getCurrentPawn() : nullptr;
    return playing != nullptr && playing->isAIDriven();
}

// One entry of a "done_on"; false, with the reason in `why`, for one that cannot be used.
bool pageActionEntry(CCObject* value, KVChatterPageActions::Entry* entry, std::string* why) {
    if (CCString* text = kvdata::asString(value)) {
        entry->name = text->text;
    } else if (KVChatterPageActions::Dict* fields = kvdata::asDict(value)) {
        CCString* name = kvdata::stringAt(fields, "name");
        if (name == nullptr || name->text.empty()) {
            *why = "an entry without a \"name\"";
            return false;
        }
        entry->name = name->text;
        // A present "above" must read as a number, or the whole entry is rejected rather than
        // counted without a bound.
        if (kvdata::hasKey(fields, "above")) {
            CCString* above = kvdata::stringAt(fields, "above");
            if (above == nullptr || !pageActionNumber(above->text, &entry->above)) {
                *why = "\"" + entry->name + "\" with an \"above\" that is no number";
                return false;
            }
            entry->needsAbove = true;
        }
    } else {
        *why = std::string("an entry that is neither a name nor a dictionary (") +
               (value != nullptr ? value->className() : "nothing") + ")";
        return false;
    }
    // The name is checked after both forms are read, so a plain string and a dictionary entry are
    // held to the same table.
    if (!pageActionIsGameNotification(entry->name)) {
        *why = "\"" + entry->name + "\", which the game never posts";
        return false;
    }
    return true;
}

} // namespace

std::string KVChatterPageActions::Entry::key() const {
    // A plain entry's key is its name; with a bound it is, for example, "EVENT_KELVO_LAUNCHED>0",
    // so entries with the same name but different bounds are recorded apart.
    if (!needsAbove) return name;
    char least[32];
    std::snprintf(least, sizeof least, ">%.9g", above);
    return name + least;
}

std::vector<KVChatterPageActions::Entry> KVChatterPageActions::entriesOf(Dict* step,
                                                                         const std::string& where) {
    std::vector<Entry> entries;
    CCObject* value = step != nullptr ? step->objectForKey("done_on") : nullptr;
    // A step without "done_on" has no entries and so is never done.
    if (value == nullptr) return entries;
    std::vector<CCObject*> written;
    if (kvdata::Array* many = kvdata::asArray(value)) {
        for (unsigned i = 0; i < many->count(); ++i)
            written.push_back(many->objectAtIndex(i));
    } else {
        written.push_back(value);
    }
    for (CCObject* each : written) {
        Entry entry;
        std::string why;
        if (pageActionEntry(each, &entry, &why)) {
            entries.push_back(entry);
        } else if (!where.empty()) {
            // Never done: the page shows as if it asked for nothing.
            logDebugMessage("chatter: %s is done on %s; that entry is never met", where.c_str(), why.c_str());
        }
    }
    return entries;
}

KVChatterPageActions::KVChatterPageActions(Dict* dialogue, const std::string& name) {
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    for (const std::string& key : kvdata::keysOf(dialogue)) {
        // compare on a key shorter than six characters just fails, so such keys are skipped.
        if (key.compare(0, 6, "Dialog") != 0 && key.compare(0, 6, "Effect") != 0) continue;
        for (const Entry& entry : entriesOf(kvdata::dictAt(dialogue, key), "\"" + name + "\" " + key)) {
            std::vector<Entry>& entries = m_watched[entry.name];
            // The observer is added only for a name's first entry; later entries join its list,
            // and onAction checks them all.
            if (entries.empty()) {
                CCRetained<CCString> notification;
                notification.adopt(new CCString(entry.name));
                centre->addObserver(this, notification_selector(KVChatterPageActions::onAction),
                                    notification);
            }
            entries.push_back(entry);
        }
    }
}

void KVChatterPageActions::cleanupBeforeDelete() {
    // Every observation of this watch ends before the base cleanup, so no post reaches a released
    // object.
    CCNotificationCenter::getInstance()->removeObserver(this);
    CCObject::cleanupBeforeDelete();
}

void KVChatterPageActions::onAction(CCNotification* notification) {
    if (notification == nullptr || notification->getName() == nullptr) return;
    const auto watched = m_watched.find(notification->getName()->text);
    if (watched == m_watched.end()) return;
    CCObject* object = notification->getObject();
    if (pageActionIsComputers(object)) return;
    double carried = 0.0;
    const bool carries = pageActionBoxedNumber(object, &carried);
    for (const Entry& entry : watched->second)
        if (!entry.needsAbove || (carries && carried > entry.above)) m_done.insert(entry.key());
}

bool KVChatterPageActions::isDone(Dict* step) const {
    // Parsed again without a place, so its unusable entries are not logged again; any one met
    // entry makes the page done.
    for (const Entry& entry : entriesOf(step))
        if (m_done.count(entry.key()) != 0) return true;
    return false;
}
