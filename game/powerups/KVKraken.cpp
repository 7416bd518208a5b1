/*
 * Runs the kraken as a timed actor: init deselects the current pawn and announces the kraken,
 * update counts down a waiting phase and then an animating phase, and strike then hits every pawn
 * of the side opposing the current pawn. It leaves once both the strike and the view's
 * animation-finished notice have happened, in either order.
 */
#include "game/powerups/KVKraken.h"

#include <vector>

#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotificationCenter;

namespace {

// Null without a game setup, or when its current model is not a running mission.
KVPawn* krakenCurrentPawn() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    auto* mission =
        setup != nullptr ? dynamic_cast<KVRunningMission*>(setup->getCurrentGameModel()) : nullptr;
    return mission != nullptr ? mission->getCurrentPawn() : nullptr;
}

} // namespace

bool KVKraken::init() {
    if (!KVActor::init()) return false;
    // setSelected posts "EVENT_PAWN_UNSELECTED" with the pawn.
    if (KVPawn* pawn = krakenCurrentPawn(); pawn != nullptr && pawn->isSelected()) pawn->setSelected(false);
    m_timer = kEffectDelay;
    m_phase = kWaiting;
    m_finished = false;
    m_animationOver = false;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVKraken::onAnimFinished), EVENT_KRAKEN_ANIM_FINISHED);
    centre->postNotification(EVENT_NEW_ACTOR, this);
    centre->postNotification(EVENT_NOTIFY_IN_ACTION, this);
    return true;
}

void KVKraken::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    KVActor::cleanupBeforeDelete();
}

void KVKraken::update(float dt) {
    if (m_phase == kWaiting) {
        // Leftover time is dropped: from 1.0 s with frames of 0.4 s the timer reads 0.6, 0.2, then
        // -0.2, and the next phase starts from a fresh 3.2 s rather than 3.0 s.
        m_timer -= dt;
        if (m_timer > 0.0f) return;
        CCNotificationCenter* centre = CCNotificationCenter::getInstance();
        centre->postNotification(EVENT_KRAKEN_EFFECT_TRIGGERED, this);
        centre->postNotification(EVENT_KRAKEN_SOUND_TRIGGER, this);
        m_timer = kStrikeDelay;
        m_phase = kAnimating;
    } else if (m_phase == kAnimating) {
        m_timer -= dt;
        if (m_timer > 0.0f) return;
        m_timer = 0.0f;
        m_phase = kStruck;
        strike();
        // The view's notice may already have come during the countdown; onAnimFinished then only
        // set the flag, so the leave happens here.
        if (m_animationOver) leave();
    }
}

void KVKraken::strike() {
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    if (pawns == nullptr) return;
    KVPawn* attacker = krakenCurrentPawn();
    // With no current pawn, or a non-enemy one, the enemy pawns are the targets, and attacker may
    // then be null when passed to takeDamage.
    const bool enemyAttacks = attacker != nullptr && attacker->isEnemy();
    kvengine::CCMutableArray<KVPawn*>* side = enemyAttacks ? pawns->getPlayerPawns() : pawns->getEnemyPawns();
    if (side == nullptr) return;
    // A death takes its pawn out of the list: walk a copy, holding each target meanwhile.
    std::vector<kvengine::CCRetained<KVPawn>> targets(side->count());
    std::size_t index = 0;
    for (KVPawn* pawn : *side)
        targets[index++] = pawn;
    for (kvengine::CCRetained<KVPawn>& target : targets) {
        // A target at 10 hit points with Defense 3 is passed 3 + 10 - 1 = 12.
        target->takeDamage(target->getDefense() + target->getHitPoints() - 1, attacker,
                           KVActionEvent::KrakenHit, 1.0f, 0.0f);
        target.reset();
    }
}

void KVKraken::onAnimFinished(kvengine::CCNotification* notification) {
    (void)notification;
    m_animationOver = true;
    // An animation cut short (no picture to play) must not take the strike with it: the kraken
    // stays until it has struck.
    if (m_phase == kStruck) leave();
}

void KVKraken::leave() {
    // Both update and onAnimFinished can reach here; the flag keeps the idle and removal notices
    // from being posted twice.
    if (m_finished) return;
    m_finished = true;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->postNotification(EVENT_NOTIFY_IDLE, this);
    centre->postNotification(EVENT_REMOVE_ACTOR, this);
}
