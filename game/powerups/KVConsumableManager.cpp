/*
 * Runs the consumables. During a mission, useConsumable marks the manager busy with a bare
 * "EVENT_NOTIFY_IN_ACTION" and, once the camera allows it, starts the effect for the kind.
 * Tentacles post a HUD effect and wait for triggerPendingTentacle, whose event makes reviveKelvo
 * bring a Kelvo back. The kraken is spent and made on its own event and lasts until its animation
 * ends. Power-ups go round through "EVENT_POWER_UP_TRIGGERED" and become a modifier of the current
 * pawn. m_pendingKind and m_step carry a use across these handlers, and resetPendingConsumable
 * ends it with "EVENT_NOTIFY_IDLE". Spent units are counted until flushUsage; brainwash and the
 * stock and class checks work outside this flow.
 */
#include "game/powerups/KVConsumableManager.h"

#include "engine/base/CCGeometry.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVPlayer.h"
#include "game/powerups/KVKraken.h"
#include "game/powerups/KVPowerupKinds.h"
#include "game/world/KVCameraService.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCString;
using kvengine::logDebugMessage;

// The stock name spent by a brainwash; it is not in kKindNames, so kindOfName gives kNone for it.
const char* const KV_BRAINWASH_CONSUMABLE = "brainwash_medusa";

namespace {

// Indexed by kind; also the order in which the stock is looked through.
const char* const kKindNames[] = {
    "tentacle_grip", "miracle_tentacle_final", "mighty_kraken", "cocktail", "sushi", "shuriken"};
// The same names as kKindNames with the two tentacles swapped; hasAnyConsumableInStock stops at
// the first one in stock.
const char* const kStockOrder[] = {
    "miracle_tentacle_final", "tentacle_grip", "mighty_kraken", "cocktail", "sushi", "shuriken"};

KVRunningMission* runningMission() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    return setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
}

KVPawn* currentPawn() {
    KVRunningMission* mission = runningMission();
    return mission != nullptr ? mission->getCurrentPawn() : nullptr;
}

bool hasPawns(kvengine::CCMutableArray<KVPawn*>* pawns) {
    return pawns != nullptr && pawns->count() > 0;
}

} // namespace

KVConsumableManager::KVConsumableManager() {
    struct Handler {
        kvengine::CCString* name;
        kvengine::SEL_Notification selector;
    };
    // Each event is observed with no object filter, so posts from any sender reach the handlers.
    const Handler handlers[] = {
        {EVENT_BRAIN_WASH_TRIGGERED, notification_selector(KVConsumableManager::onBrainWashTriggered)},
        {EVENT_MIRACLE_TENTACLE_TRIGGERED,
         notification_selector(KVConsumableManager::onMiracleTentacleTriggered)},
        {EVENT_TENTACLE_GRIP_TRIGGERED, notification_selector(KVConsumableManager::onTentacleGripTriggered)},
        {EVENT_KRAKEN_TRIGGERED, notification_selector(KVConsumableManager::onKrakenTriggered)},
        {EVENT_KRAKEN_ANIM_FINISHED, notification_selector(KVConsumableManager::onKrakenAnimFinished)},
        {EVENT_PAWN_SELECTED, notification_selector(KVConsumableManager::onPawnSelected)},
        {EVENT_POWER_UP_TRIGGERED, notification_selector(KVConsumableManager::onPowerUpTriggered)},
        {EVENT_GAME_SHUTDOWN, notification_selector(KVConsumableManager::onGameShutdown)},
    };
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    for (const Handler& handler : handlers)
        centre->addObserver(this, handler.selector, handler.name, nullptr);
}

void KVConsumableManager::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    // Counts that flushUsage has not yet passed on are dropped here.
    m_usage.clear();
    KVSingletonObject::cleanupBeforeDelete();
}

int KVConsumableManager::kindOfName(const std::string& name) {
    // A linear search of kKindNames; a name not found, such as the brainwash one, gives kNone.
    for (int kind = 0; kind < kNone; ++kind)
        if (name == kKindNames[kind]) return kind;
    return kNone;
}

const char* KVConsumableManager::nameOfKind(int kind) {
    // Any index out of range, kNone included, gives the empty string.
    return kind >= 0 && kind < kNone ? kKindNames[kind] : "";
}

// ---- a use in a mission ----

bool KVConsumableManager::useConsumable(const std::string& name) {
    const int kind = kindOfName(name);
    if (kind == kNone) {
        // Refused before anything is announced: a busy post without its idle would stop the turn.
        logDebugMessage("consumables: \"%s\" is not a consumable of the missions", name.c_str());
        return false;
    }
    if (!hasConsumableInStock(name)) {
        logDebugMessage("consumables: no \"%s\" in stock", name.c_str());
        return false;
    }
    KVRunningMission* mission = runningMission();
    KVPawn* pawn = mission != nullptr ? mission->getCurrentPawn() : nullptr;
    // Only a human-driven current pawn may use one, and only while nothing is busy and no earlier
    // use is pending; none of these refusals posts anything.
    if (pawn == nullptr || pawn->isAIDriven() || mission->isAnythingBusy() || m_pendingKind != kNone)
        return false;
    // From here until resetPendingConsumable the turn waits on this manager. Its notice has itself
    // as announcer and owner and the empty reason, and the bare "EVENT_NOTIFY_IDLE" of
    // resetPendingConsumable answers it.
    m_pendingKind = kind;
    CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IN_ACTION, this);
    KVCameraService* camera = KVCameraService::existing();
    // With no camera service, or a playable camera, the effect starts now. Otherwise the camera is
    // asked to focus, and onPawnSelected starts the effect once a pawn is selected. The unit is
    // spent when the effect runs, not here.
    if (camera == nullptr || camera->isPlayable()) {
        pawn->setSelected(false);
        startConsumable(kind);
    } else {
        m_step = kWaitingForCamera;
        CCNotificationCenter::getInstance()->postNotification(EVENT_AUTO_FOCUS_REQUEST);
    }
    return true;
}

void KVConsumableManager::onPawnSelected(CCNotification* notification) {
    (void)notification;
    // Only a use waiting for the camera reacts; any other selection, including one after the
    // kraken has left this step, is ignored.
    if (m_step != kWaitingForCamera || m_pendingKind == kNone) return;
    if (KVPawn* pawn = currentPawn()) {
        // The pawn is deselected before the effect starts, as on the direct path in useConsumable.
        if (pawn->isSelected()) pawn->setSelected(false);
    }
    startConsumable(m_pendingKind);
}

void KVConsumableManager::startConsumable(int kind) {
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    switch (kind) {
    case kTentacleGrip:
        // The pending kind stays set: the Kelvo is revived only when triggerPendingTentacle is
        // called.
        m_step = kTentacleEffect;
        centre->postNotification(EVENT_CONSUMABLE_START_HUD_FX_TENTACLE_GRIP);
        break;
    case kMiracleTentacle:
        m_step = kTentacleEffect;
        centre->postNotification(EVENT_CONSUMABLE_START_HUD_FX_MIRACLE_TENTACLES);
        break;
    case kKraken:
        // Leaves the camera step at once: another selection must not call a second kraken.
        m_step = kKrakenRunning;
        centre->postNotification(EVENT_KRAKEN_TRIGGERED);
        break;
    // Power-ups run in one go: the step and the busy notice both end within this call.
    case kCocktail:
    case kSushi:
    case kShuriken: {
        m_step = kIdle;
        // The string is made with one reference and released after the post; onPowerUpTriggered
        // reads the kind back from its text.
        auto* name = new CCString(nameOfKind(kind));
        centre->postNotification(EVENT_POWER_UP_TRIGGERED, name);
        name->release();
        resetPendingConsumable();
        break;
    }
    default:
        resetPendingConsumable();
        break;
    }
}

void KVConsumableManager::triggerPendingTentacle() {
    // Acts only on a pending tentacle; the handlers of the posted event revive the last fallen
    // Kelvo for a grip or the last dead one for a miracle.
    if (m_pendingKind != kTentacleGrip && m_pendingKind != kMiracleTentacle) return;
    CCNotificationCenter::getInstance()->postNotification(
        m_pendingKind == kMiracleTentacle ? EVENT_MIRACLE_TENTACLE_TRIGGERED : EVENT_TENTACLE_GRIP_TRIGGERED);
    resetPendingConsumable();
}

void KVConsumableManager::resetPendingConsumable() {
    m_pendingKind = kNone;
    m_step = kIdle;
    // The idle is posted even when nothing was pending; for the turn manager, an answer that
    // matches no notice changes nothing.
    CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IDLE, this);
}

void KVConsumableManager::onGameShutdown(CCNotification* notification) {
    (void)notification;
    // Clears the pending use without posting "EVENT_NOTIFY_IDLE".
    m_pendingKind = kNone;
    m_step = kIdle;
}

bool KVConsumableManager::spendUnit(const std::string& name) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // The profile checks the stock and takes the unit in one call; only a unit actually taken is
    // counted in m_usage.
    if (!profile->useConsumable(name)) {
        logDebugMessage("consumables: no \"%s\" left to take", name.c_str());
        return false;
    }
    recordUsage(name);
    return true;
}

// ---- effects ----

void KVConsumableManager::onPowerUpTriggered(CCNotification* notification) {
    auto* name = notification != nullptr ? dynamic_cast<CCString*>(notification->getObject()) : nullptr;
    KVPawn* pawn = currentPawn();
    if (name == nullptr || pawn == nullptr) {
        logDebugMessage("consumables: a power-up without a name or without a current pawn");
        return;
    }
    KVPowerup* powerup = nullptr;
    // For example, a "sushi" post gives a KVPowerupMaguroSushi; any name other than the three
    // power-ups returns before anything is made or spent.
    switch (kindOfName(name->text)) {
    case kCocktail:
        powerup = new KVPowerupEnergyDrink();
        break;
    case kSushi:
        powerup = new KVPowerupMaguroSushi();
        break;
    case kShuriken:
        powerup = new KVPowerupShuriken();
        break;
    default:
        logDebugMessage("consumables: \"%s\" is no power-up", name->text.c_str());
        return;
    }
    // The modifier is added only when the unit is spent; the local reference is released either
    // way.
    if (spendUnit(name->text)) pawn->addModifier(powerup);
    powerup->release();
}

bool KVConsumableManager::reviveKelvo(bool fallen) {
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    KVPawn* pawn = currentPawn();
    if (pawns == nullptr || pawn == nullptr) return false;
    CCString* name = nullptr;
    CCString* helmet = nullptr;
    // fallen chooses both the Kelvo looked up (the last fallen or the last dead) and the
    // consumable charged (tentacle grip or miracle tentacle).
    const bool found =
        fallen ? pawns->getLastFallenKelvo(&name, &helmet) : pawns->getLastDeadKelvo(&name, &helmet);
    if (!found || name == nullptr) return false;
    kvengine::CCPoint spot;
    if (!pawns->findFreeSpotForKelvo(pawn, name->c_str(), &spot)) {
        logDebugMessage("consumables: no free spot near the current pawn for \"%s\"", name->c_str());
        return false;
    }
    const char* consumable = nameOfKind(fallen ? kTentacleGrip : kMiracleTentacle);
    // Every check comes before forgetKelvo, so a refusal leaves the pawn manager's lists as they
    // were.
    if (!hasConsumableInStock(consumable)) {
        logDebugMessage("consumables: no \"%s\" left, nobody comes back", consumable);
        return false;
    }
    // The manager's lists hold the names: keep them while they are forgotten there.
    const kvengine::CCRetained<CCString> holdName(name);
    const kvengine::CCRetained<CCString> holdHelmet(helmet);
    pawns->forgetKelvo(name);
    KVPlayer* player = nullptr;
    kvengine::CCMutableArray<KVPawn*>* side = pawns->getPlayerPawns();
    // The new Kelvo joins the owner player of the first player pawn; with no player pawn, player
    // stays null and the Kelvo is made but added to no one.
    if (hasPawns(side)) player = side->objectAtIndex(0)->getOwnerPlayer();
    auto* kelvo = new KVKelvoPlayer();
    const bool made = kelvo->initForPlayer(spot.x, spot.y, nullptr, name, player, helmet);
    if (made && player != nullptr) player->addPawn(kelvo);
    kelvo->release();
    if (!made) return false;
    // The unit is spent only after the Kelvo is made, so a failed revive costs nothing.
    CCNotificationCenter::getInstance()->postNotification(EVENT_SPAWN_PAWN);
    spendUnit(consumable);
    return true;
}

void KVConsumableManager::onTentacleGripTriggered(CCNotification* notification) {
    (void)notification;
    reviveKelvo(true);
}

void KVConsumableManager::onMiracleTentacleTriggered(CCNotification* notification) {
    (void)notification;
    reviveKelvo(false);
}

void KVConsumableManager::onKrakenTriggered(CCNotification* notification) {
    (void)notification;
    // With no unit left, the pending use ends here along with its busy notice; otherwise it stays
    // pending until "EVENT_KRAKEN_ANIM_FINISHED".
    if (!spendUnit(nameOfKind(kKraken))) {
        resetPendingConsumable();
        return;
    }
    auto* kraken = new KVKraken();
    if (!kraken->init()) logDebugMessage("consumables: the kraken could not be made");
    // The game model keeps it from its announcement on.
    kraken->release();
}

void KVConsumableManager::onKrakenAnimFinished(CCNotification* notification) {
    (void)notification;
    CCNotificationCenter::getInstance()->postNotification(EVENT_AUTO_FOCUS_REQUEST);
    resetPendingConsumable();
}

bool KVConsumableManager::canUseConsumable(const std::string& name) {
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    // Tells whether the effect would do anything now; a name that is not a mission consumable
    // gives true.
    switch (kindOfName(name)) {
    case kMiracleTentacle:
        return pawns != nullptr && pawns->getDeadKelvoCount() > 0;
    case kTentacleGrip: {
        CCString* kelvo = nullptr;
        CCString* helmet = nullptr;
        return pawns != nullptr && pawns->getLastFallenKelvo(&kelvo, &helmet);
    }
    case kKraken:
        return pawns != nullptr && hasPawns(pawns->getEnemyPawns());
    case kShuriken:
        return currentPawn() != nullptr && KVPowerupShuriken::throwShurikens(currentPawn(), true);
    case kSushi:
        return currentPawn() != nullptr && KVPowerupMaguroSushi::canTakeSushi(currentPawn());
    case kCocktail:
        return currentPawn() != nullptr && KVPowerupEnergyDrink::canTakeEnergyDrink(currentPawn());
    default:
        return true;
    }
}

// ---- outside missions ----

void KVConsumableManager::onBrainWashTriggered(CCNotification* notification) {
    auto* name =
        notification != nullptr ? dynamic_cast<kvengine::CCString*>(notification->getObject()) : nullptr;
    if (name == nullptr) {
        logDebugMessage("Brainwash: no creature named");
        return;
    }
    const std::string creature = name->text;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // The refund is what the creature's levels cost; at zero or less, nothing is spent and the
    // level is kept.
    const int refund = profile->getTotalLevelUpCost(creature);
    if (refund <= 0) return;
    // Taken straight from the profile rather than through spendUnit, so it is not counted in
    // m_usage.
    if (!profile->useConsumable(KV_BRAINWASH_CONSUMABLE)) {
        logDebugMessage("Brainwash: no \"%s\" in stock, \"%s\" keeps its level", KV_BRAINWASH_CONSUMABLE,
                        creature.c_str());
        return;
    }
    profile->setKelvoLevel(creature, 1);
    profile->addPearls(refund);
    CCNotificationCenter::getInstance()->postNotification(EVENT_CHARACTER_ITEM_UPDATE_NEEDED);
    if (!profile->saveProfile()) logDebugMessage("consumables: the brainwash refund could not be saved");
}

void KVConsumableManager::recordUsage(const std::string& name) {
    if (name.empty()) {
        logDebugMessage("consumables: a use without a name is not recorded");
        return;
    }
    // Counts per name; for example, two sushi spent make m_usage["sushi"] equal 2.
    m_usage[name] += 1;
}

void KVConsumableManager::flushUsage() {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Each name goes to the profile once with its count, and then the map is emptied, so a second
    // flush passes nothing.
    for (const auto& [name, count] : m_usage)
        profile->addConsumable(name, count);
    m_usage.clear();
}

bool hasConsumableInStock(const std::string& name) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // False when there is no profile, or when it holds zero or fewer units.
    return profile != nullptr && profile->getConsumableAmount(name) > 0;
}

bool hasAnyConsumableInStock() {
    // Stops at the first kind in stock; the brainwash consumable is not checked.
    for (const char* name : kStockOrder)
        if (hasConsumableInStock(name)) return true;
    return false;
}

namespace {

int classRank(const std::string& className) {
    // Frigate ranks 0, Destroyer 1, Torpedo 2, and any other name 3.
    if (className == "Frigate") return 0;
    if (className == "Destroyer") return 1;
    if (className == "Torpedo") return 2;
    return 3;
}

} // namespace

bool isClassOutranked(const std::string& currentClass, const std::string& candidateClass) {
    // Nothing outranks a Frigate; otherwise a candidate of equal or better rank counts. For
    // example, current Torpedo (2) with candidate Destroyer (1) gives true, while an unknown
    // candidate (3) gives false; two unknown names (3 and 3) give true.
    if (currentClass == "Frigate") return false;
    return classRank(candidateClass) <= classRank(currentClass);
}
