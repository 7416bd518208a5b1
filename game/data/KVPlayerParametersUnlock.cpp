// Player profile: lock transitions of creatures and helmets, the unseen-item lists of the shop and
// troops screens, and the merge of the game data and the store catalogue into the profile.

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/data/KVStoreCatalogue.h"

using kvdata::Array;
using kvdata::Dict;
using kvengine::CCString;

namespace {

// Scans from the end and removes only the last entry equal to item, returning whether one was
// found. Callers that must drop every copy call it in a loop until it returns false.
bool removeLastEqual(Array* list, const std::string& item) {
    for (unsigned i = list->count(); i > 0; --i) {
        if (kvdata::textOf(list, i - 1) == item) {
            list->removeObjectAtIndex(i - 1);
            return true;
        }
    }
    return false;
}

// A null list counts as empty, so callers may pass a lookup that found nothing.
bool listContains(Array* list, const std::string& item) {
    for (unsigned i = 0; list != nullptr && i < list->count(); ++i) {
        if (kvdata::textOf(list, i) == item) return true;
    }
    return false;
}

// Records are added for new art only when it follows the naming of the front-end sheets.
bool followsArtNaming(Dict* definition, const std::string& name) {
    // For a name abc, the definition must give sprite_name abc and spritesheet_name abc_ss.
    return kvdata::textAt(definition, "sprite_name") == name &&
           kvdata::textAt(definition, "spritesheet_name") == name + "_ss";
}

} // namespace

int KVPlayerParameters::getKelvoLockStatus(const std::string& name) {
    return kvdata::intAt(getKelvoRecord(name), "status_locked", kLockStatusLocked);
}

int KVPlayerParameters::getHelmetLockStatus(const std::string& name) {
    return kvdata::intAt(getHelmetRecord(name), "status_locked", kLockStatusLocked);
}

// Names without a creature record are ignored.
void KVPlayerParameters::setKelvoLockStatus(const std::string& name, int status) {
    Dict* record = getKelvoRecord(name);
    if (record == nullptr) return;
    const int old = kvdata::intAt(record, "status_locked", kLockStatusLocked);
    // Withdrawal takes the creature out of the squad, after handing its place to another creature
    // when it was the last member.
    if (status == kLockStatusWithdrawn) {
        if (old == 3) return;
        kvdata::setInt(record, "status_locked", kLockStatusWithdrawn);
        const bool inSquad = kvdata::intAt(record, "status_selected") == 1;
        if (inSquad && kvdata::countOf(getSelectedKelvos()) <= 1) {
            // The squad must never be empty: the first unlocked creature takes the first place.
            for (const std::string& other : kvdata::keysOf(m_creatures)) {
                // Candidates come in the key order of the creature table, and the withdrawn
                // creature is skipped. When no other creature is unlocked, no replacement is
                // selected.
                if (other == name || getKelvoLockStatus(other) != kLockStatusUnlocked) continue;
                setKelvoSelectedStatus(other, 1);
                setKelvoTurnSpeed(other, 1);
                break;
            }
        }
        // Deselecting only after the replacement is chosen means the squad is never empty in
        // between when a replacement exists.
        if (inSquad) kvdata::setInt(record, "status_selected", 0);
        return;
    }
    // Outside withdrawal, a locked record may take any status, and any other record can only be
    // set to unlocked. For example, an in-shop record asked to become locked stays in shop.
    if (old == kLockStatusLocked || status == kLockStatusUnlocked)
        kvdata::setInt(record, "status_locked", status);
    // Only the step from locked to in shop adds the creature to the unseen list, so repeating the
    // call adds nothing.
    if (status == kLockStatusInShop && old == kLockStatusLocked) addUnseenItem(name, "Kelvo");
    // The first unlock clears any helmet and posts the recruit notification with the name as its
    // object. Unlocking an already unlocked creature does neither.
    if (status == kLockStatusUnlocked && old != kLockStatusUnlocked) {
        kvdata::setText(record, "helmet_name", "");
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_KELVO_RECRUITED,
                                                                        kvdata::newString(name), nullptr);
    }
    // Every unlock call marks the creature seen, which also saves the profile when an unseen entry
    // was removed.
    if (status == kLockStatusUnlocked) markItemSeen(name, "Kelvo");
}

// Uses the same transitions as setKelvoLockStatus, with no squad to keep, and a withdrawn helmet
// is taken off the creatures.
void KVPlayerParameters::setHelmetLockStatus(const std::string& name, int status) {
    Dict* record = getHelmetRecord(name);
    if (record == nullptr) return;
    const int old = kvdata::intAt(record, "status_locked", kLockStatusLocked);
    if (status == kLockStatusWithdrawn) {
        if (old == 3) return;
        kvdata::setInt(record, "status_locked", kLockStatusWithdrawn);
        // Each creature loses the helmet as its current one and every copy of it in its
        // transferedHelmet list.
        for (const std::string& kelvo : kvdata::keysOf(m_creatures)) {
            Dict* kelvoRecord = kvdata::dictAt(m_creatures, kelvo);
            if (kvdata::textAt(kelvoRecord, "helmet_name") == name)
                kvdata::setText(kelvoRecord, "helmet_name", "");
            Array* transferred = kvdata::arrayAt(kelvoRecord, "transferedHelmet");
            while (transferred != nullptr && removeLastEqual(transferred, name)) {
            }
        }
        if (name == "straw_hat") {
            const std::string third = KV_THIRD_DEFAULT_KELVO;
            for (const std::string& kelvo : {third, third + "0", third + "2"})
                setKelvoHelmet(kelvo, name);
        }
        return;
    }
    if (old == kLockStatusLocked || status == kLockStatusUnlocked)
        kvdata::setInt(record, "status_locked", status);
    if (status == kLockStatusInShop && old == kLockStatusLocked) addUnseenItem(name, "Helmet");
    if (status == kLockStatusUnlocked) markItemSeen(name, "Helmet");
}

// Unseen lists are grouped by the Class field of the game data. Any category other than Kelvo or
// Helmet yields the text Error.
std::string KVPlayerParameters::classOfItem(const std::string& item, const std::string& category) {
    KVGameParameters* data = KVGameParameters::getInstance();
    if (category == "Kelvo") return kvdata::textAt(data->getKelvoStats(item), "Class");
    if (category == "Helmet") return kvdata::textAt(data->getHelmetDefinition(item), "Class");
    return "Error";
}

// Files item under m_unseenItems[category][class], creating the class dictionary and the list on
// first use. Duplicates are skipped and nothing is saved here, unlike markItemSeen.
void KVPlayerParameters::addUnseenItem(const std::string& item, const std::string& category) {
    if (m_unseenItems == nullptr) return;
    const std::string itemClass = classOfItem(item, category);
    if (itemClass.empty()) {
        kvengine::logDebugMessage("profile: unseen %s \"%s\" has no \"Class\" in the game data",
                                  category.c_str(), item.c_str());
        return;
    }
    Dict* classes = kvdata::dictAt(m_unseenItems, category);
    if (classes == nullptr) {
        classes = kvdata::newDict();
        m_unseenItems->setObject(classes, category);
    }
    Array* list = kvdata::arrayAt(classes, itemClass);
    if (list == nullptr) {
        list = kvdata::newArray();
        classes->setObject(list, itemClass);
    }
    if (!listContains(list, item)) list->addObject(kvdata::newString(item));
}

// Removes the item from the first class list of the category that holds it. An emptied class is
// then dropped, and the category when no class remains, so the has queries can test keys alone.
// Returns whether anything was removed.
bool KVPlayerParameters::markItemSeen(const std::string& item, const std::string& category) {
    Dict* classes = kvdata::dictAt(m_unseenItems, category);
    if (classes == nullptr) return false;
    for (const std::string& itemClass : kvdata::keysOf(classes)) {
        Array* list = kvdata::arrayAt(classes, itemClass);
        if (list == nullptr || list->count() == 0 || !removeLastEqual(list, item)) continue;
        if (list->count() == 0) classes->removeObjectForKey(itemClass);
        if (kvdata::countOf(classes) == 0) m_unseenItems->removeObjectForKey(category);
        // A failed save is only logged, and the removal stays in memory.
        if (!saveProfile()) kvengine::logDebugMessage("profile: the seen item could not be saved");
        return true;
    }
    return false;
}

// Searches every category and class, so a name matches wherever it is listed.
bool KVPlayerParameters::isItemUnseen(const std::string& item) {
    for (const std::string& category : kvdata::keysOf(m_unseenItems)) {
        Dict* classes = kvdata::dictAt(m_unseenItems, category);
        for (const std::string& itemClass : kvdata::keysOf(classes)) {
            if (listContains(kvdata::arrayAt(classes, itemClass), item)) return true;
        }
    }
    return false;
}

// Key presence is enough because markItemSeen drops emptied classes and categories, and
// addUnseenItem always adds an item to what it creates.
bool KVPlayerParameters::hasUnseenKelvos() {
    return kvdata::hasKey(m_unseenItems, "Kelvo");
}

bool KVPlayerParameters::hasUnseenKelvosOfClass(const std::string& className) {
    return kvdata::hasKey(kvdata::dictAt(m_unseenItems, "Kelvo"), className);
}

bool KVPlayerParameters::hasUnseenHelmets() {
    return kvdata::hasKey(m_unseenItems, "Helmet");
}

bool KVPlayerParameters::hasUnseenHelmetsOfClass(const std::string& className) {
    return kvdata::hasKey(kvdata::dictAt(m_unseenItems, "Helmet"), className);
}

void KVPlayerParameters::openRecordsTheDataOffers() {
    // A record's status only moves from locked towards owned, so a locked record whose item ships
    // in the shop was saved while the data still locked it; nothing else would ever open it.
    KVGameParameters* data = KVGameParameters::getInstance();
    auto inShop = [](Dict* definition) {
        return kvdata::intAt(definition, "status_locked", kLockStatusLocked) == kLockStatusInShop;
    };
    for (const std::string& name : kvdata::keysOf(m_creatures)) {
        Dict* definition = data->getKelvoStats(name);
        // Only records still locked are moved, and through setKelvoLockStatus, so each one also
        // joins the unseen list.
        if (definition != nullptr && inShop(definition) && getKelvoLockStatus(name) == kLockStatusLocked)
            setKelvoLockStatus(name, kLockStatusInShop);
    }
    for (const std::string& name : kvdata::keysOf(m_helmets)) {
        Dict* definition = data->getHelmetDefinition(name);
        if (definition != nullptr && inShop(definition) && getHelmetLockStatus(name) == kLockStatusLocked)
            setHelmetLockStatus(name, kLockStatusInShop);
    }
}

// Does nothing unless both profile tables exist. Adds records for data entries the profile lacks,
// then withdraws profile records the data no longer has.
void KVPlayerParameters::mergeCatalogueItems() {
    if (m_creatures == nullptr || m_helmets == nullptr) return;
    KVGameParameters* data = KVGameParameters::getInstance();
    KVStoreCatalogue* store = KVStoreCatalogue::shared();

    // Records the profile already has keep their status: only a delivered purchase unlocks.
    Dict* kelvos = data->getKelvoStatsTable();
    for (const std::string& name : kvdata::keysOf(kelvos)) {
        Dict* definition = kvdata::dictAt(kelvos, name);
        // Existing records and entries whose art breaks the naming are skipped, so a second run
        // adds nothing new.
        if (getKelvoRecord(name) != nullptr || !followsArtNaming(definition, name)) continue;
        Dict* record = kvdata::newDict();
        initKelvoRecord(name, definition, record);
        initKelvoHelmetName(name, record, definition);
        m_creatures->setObject(record, name);
        // The store item is offered when the data marks the entry unlocked or in shop. A missing
        // catalogue or item only skips the offer.
        const int dataStatus = kvdata::intAt(definition, "status_locked", kLockStatusLocked);
        Dict* item = store != nullptr ? store->findKelvoItem(name) : nullptr;
        if (item != nullptr && (dataStatus == kLockStatusUnlocked || dataStatus == kLockStatusInShop))
            store->addOfferedItem(item);
        // A new record is listed as unseen directly from the data status, not through
        // setKelvoLockStatus.
        if (dataStatus == kLockStatusInShop) addUnseenItem(name, "Kelvo");
    }

    Dict* helmets = data->getHelmets();
    for (const std::string& name : kvdata::keysOf(helmets)) {
        Dict* definition = kvdata::dictAt(helmets, name);
        // Helmets are added by the same rules as creatures.
        if (getHelmetRecord(name) != nullptr || !followsArtNaming(definition, name)) continue;
        Dict* record = kvdata::newDict();
        initHelmetRecord(definition, record);
        m_helmets->setObject(record, name);
        const int dataStatus = kvdata::intAt(definition, "status_locked", kLockStatusLocked);
        Dict* item = store != nullptr ? store->findHelmetItem(name) : nullptr;
        if (item != nullptr && (dataStatus == kLockStatusUnlocked || dataStatus == kLockStatusInShop))
            store->addOfferedItem(item);
        if (dataStatus == kLockStatusInShop) addUnseenItem(name, "Helmet");
    }

    // Profile records absent from the data are kept but withdrawn and removed from the unseen
    // lists.
    for (const std::string& name : kvdata::keysOf(m_creatures)) {
        if (kvdata::hasKey(kelvos, name)) continue;
        setKelvoLockStatus(name, kLockStatusWithdrawn);
        markItemSeen(name, "Kelvo");
    }
    for (const std::string& name : kvdata::keysOf(m_helmets)) {
        if (kvdata::hasKey(helmets, name)) continue;
        setHelmetLockStatus(name, kLockStatusWithdrawn);
        markItemSeen(name, "Helmet");
    }
}
