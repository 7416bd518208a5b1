/*
 * Records a won solo mission in the player's profile and collects what the win should announce.
 * currentWin snapshots the mission and chapter names from the game setup and, when the score
 * manager is a solo one, the turns used and the helmets, creatures and chests found. recordWin
 * applies that snapshot in order: the turn score, then (first win only) the mission's unlocks,
 * withdrawals, victory messages and next mission, then the match's finds, the played and completed
 * flags, a save and a win notification. The helpers share the profile singleton and append names
 * to the caller's lists. pearlLoot doubles a score while the profile holds a pearl doubler.
 */
#include "game/results/KVMissionProgress.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/score/KVScoreManagerSolo.h"

using kvdata::Dict;
using kvengine::CCMutableArray;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCString;
using kvengine::logDebugMessage;

namespace {

// A null list means the caller wants no announcements of this kind; the change to the profile
// still happens.
void announce(CCMutableArray<CCString*>* list, const std::string& name) {
    if (list == nullptr) return;
    CCString* text = kvdata::newString(name);
    list->addObject(text);
}

/// The lock status of a creature or helmet the profile holds; -1 (logged) for one it does not.
int lockStatusOf(KVPlayerParameters* profile, const std::string& name, bool helmet, const char* why) {
    // Reading the record first lets a name the profile does not know be logged with its source
    // (why) rather than read as a lock status.
    Dict* record = helmet ? profile->getHelmetRecord(name) : profile->getKelvoRecord(name);
    if (record == nullptr) {
        logDebugMessage("mission progress: %s names the %s \"%s\", which the profile does not hold", why,
                        helmet ? "helmet" : "creature", name.c_str());
        return -1;
    }
    return helmet ? profile->getHelmetLockStatus(name) : profile->getKelvoLockStatus(name);
}

/// A locked creature or helmet goes to the shop and is announced.
void offerInShop(KVPlayerParameters* profile, const std::string& name, bool helmet, const char* why,
                 CCMutableArray<CCString*>* unlocked) {
    // Only a locked item moves to the shop. Items already in the shop, unlocked or withdrawn are
    // left alone and not announced, so finding the same helmet again announces nothing.
    if (lockStatusOf(profile, name, helmet, why) != kLockStatusLocked) return;
    if (helmet)
        profile->setHelmetLockStatus(name, kLockStatusInShop);
    else
        profile->setKelvoLockStatus(name, kLockStatusInShop);
    announce(unlocked, name);
}

// Hands out one unit through the store, and only while the held amount is below the definition's
// max_amount. For example, with max_amount 3, holding 3 grants nothing, while holding 2 grants one
// unit and announces it.
void grantConsumable(KVPlayerParameters* profile, const std::string& name,
                     CCMutableArray<CCString*>* unlocked) {
    Dict* definition = KVGameParameters::getInstance()->getConsumableDefinition(name);
    if (definition == nullptr) {
        logDebugMessage("mission progress: the unlockable consumable \"%s\" has no definition", name.c_str());
        return;
    }
    const int maximum = kvdata::intAt(definition, "max_amount");
    const int amount = kvdata::intAt(profile->getConsumableRecord(name), "amount");
    if (amount >= maximum) return;
    KVStoreCatalogue* store = KVStoreCatalogue::shared();
    if (store == nullptr) {
        logDebugMessage("mission progress: no store to grant \"%s\"", name.c_str());
        return;
    }
    CCString* text = kvdata::newString(name);
    store->grantOneItem(text);
    announce(unlocked, name);
}

// The dictionary maps each item name to its type text. Creatures and helmets go to the shop,
// consumables are granted, and any other type is only logged.
void unlockItems(KVPlayerParameters* profile, Dict* items, CCMutableArray<CCString*>* unlocked) {
    for (const std::string& name : kvdata::keysOf(items)) {
        const std::string type = kvdata::textAt(items, name);
        if (type == "kelvo" || type == "helmet")
            offerInShop(profile, name, type == "helmet", "\"unlockable_items\"", unlocked);
        else if (type == "consumable")
            grantConsumable(profile, name, unlocked);
        else
            logDebugMessage("mission progress: \"%s\" has the unlockable type \"%s\", ignored", name.c_str(),
                            type.c_str());
    }
}

// Withdraws creatures and helmets and skips consumables without a log. A name is announced only if
// the player could already see it (unlocked or in the shop). A locked item is withdrawn silently,
// and items that are unheld or already withdrawn are skipped.
void lockItems(KVPlayerParameters* profile, Dict* items, CCMutableArray<CCString*>* locked) {
    for (const std::string& name : kvdata::keysOf(items)) {
        const std::string type = kvdata::textAt(items, name);
        if (type != "kelvo" && type != "helmet") continue;
        const bool helmet = type == "helmet";
        const int old = lockStatusOf(profile, name, helmet, "\"lockable_items\"");
        if (old < 0 || old == kLockStatusWithdrawn) continue;
        if (helmet)
            profile->setHelmetLockStatus(name, kLockStatusWithdrawn);
        else
            profile->setKelvoLockStatus(name, kLockStatusWithdrawn);
        if (old == kLockStatusUnlocked || old == kLockStatusInShop) announce(locked, name);
    }
}

// Forced tutorial steps take precedence. When the definition has them, the next mission is not
// unlocked here, even though its name was already looked up.
void openNextMission(KVPlayerParameters* profile, Dict* definition, const KVMissionProgress::Win& win) {
    CCString* mission = kvdata::newString(win.mission);
    CCString* chapter = kvdata::newString(win.chapter);
    CCString* next = KVGameParameters::getInstance()->getNextMissionName(mission, chapter);
    if (Dict* steps = kvdata::dictAt(definition, "stepsToDoBeforeNextMission")) {
        // The tutorial steps open the next mission when they are done.
        profile->startForcedSteps(steps);
        return;
    }
    if (next == nullptr) return;
    // The next mission is unlocked in the won mission's chapter.
    profile->setMissionLockStatus(next->text, win.chapter, kLockStatusUnlocked);
    profile->setLastPlayedMission(next);
}

} // namespace

// Without a solo score manager, only the names are filled in. The turns and found lists keep Win's
// own defaults.
KVMissionProgress::Win KVMissionProgress::currentWin(KVScoreManager* scoreManager) {
    Win win;
    KVGameSetup* setup = KVGameSetup::getInstance();
    win.mission = kvdata::textOf(setup->getMissionName());
    win.chapter = kvdata::textOf(setup->getChapterName());
    if (auto* solo = dynamic_cast<KVScoreManagerSolo*>(scoreManager)) {
        win.turnsUsed = solo->getPlayerTurns();
        win.helmetsFound = solo->getHelmetsFound();
        win.kelvosFound = solo->getKelvosFound();
        win.chestsFound = solo->getChestsFound();
    }
    return win;
}

// Returns false, having changed nothing, when the profile has no record of the mission. Otherwise
// it returns true even if the save fails.
bool KVMissionProgress::recordWin(const Win& win, const Announcements& out, CCObject* announcer) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    Dict* record = profile->getMissionRecord(win.mission, win.chapter);
    if (record == nullptr) {
        logDebugMessage(
            "mission progress: the profile has no record of \"%s\" in \"%s\"; the win is not recorded",
            win.mission.c_str(), win.chapter.c_str());
        return false;
    }
    // The turn score is updated on every win, not only the first.
    profile->updateTurnScore(win.mission, win.chapter, win.turnsUsed);

    // status_completed is still 0 only before the first win, because setMissionCompleted below
    // sets it. A replayed mission therefore skips the unlocks, withdrawals, messages and
    // next-mission step.
    if (kvdata::intAt(record, "status_completed") == 0) {
        Dict* definition = KVGameParameters::getInstance()->findMissionDefinition(win.mission);
        unlockItems(profile, kvdata::dictAt(definition, "unlockable_items"), out.unlocked);
        lockItems(profile, kvdata::dictAt(definition, "lockable_items"), out.locked);
        if (kvdata::Array* messages = kvdata::arrayAt(definition, "victory_messages")) {
            for (unsigned i = 0; i < messages->count(); ++i) {
                CCString* message = kvdata::asString(messages->objectAtIndex(i));
                if (message != nullptr && out.messages != nullptr) out.messages->addObject(message);
            }
        }
        openNextMission(profile, definition, win);
    }

    // Finds from the match are handled on every win, replays included. offerInShop announces only
    // those that were still locked.
    if (win.helmetsFound != nullptr)
        for (CCString* name : *win.helmetsFound)
            offerInShop(profile, kvdata::textOf(name), true, "the match", out.unlocked);
    if (win.kelvosFound != nullptr)
        for (CCString* name : *win.kelvosFound)
            offerInShop(profile, kvdata::textOf(name), false, "the match", out.unlocked);
    if (win.chestsFound != nullptr)
        for (CCString* chest : *win.chestsFound)
            profile->markTreasureFound(kvdata::textOf(chest));
    if (profile->getChapterRecord(win.chapter) != nullptr) profile->setChapterPlayed(win.chapter);
    profile->setMissionPlayed(win.mission, win.chapter);
    profile->setMissionCompleted(win.mission, win.chapter);
    CCString* mission = kvdata::newString(win.mission);
    CCString* chapter = kvdata::newString(win.chapter);
    // A chapter counts as completed when its last mission is won, whatever the state of its other
    // missions.
    if (KVGameParameters::getInstance()->isLastMissionOfChapter(mission, chapter))
        profile->setChapterCompleted(win.chapter);
    // A failed save is only logged; the notification is still posted and the win reported as
    // recorded.
    if (!profile->saveProfile()) logDebugMessage("mission progress: the won mission could not be saved");
    CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_PLAYER_WIN, announcer);
    return true;
}

// Doubles while the profile holds at least one doubler, without spending it here. For example, a
// score of 120 gives 240 with a doubler and 120 without.
int KVMissionProgress::pearlLoot(int scoreTotal) {
    const bool doubled = KVPlayerParameters::getInstance()->getConsumableAmount(kPearlDoubler) > 0;
    return doubled ? 2 * scoreTotal : scoreTotal;
}
