/*
 * Runs a computer pawn's turn as a state machine stepped once per update: idle until its pawn is
 * selected, wait until the camera is playable, a one-step delay, then a single decision before
 * going back to idle. decide tries in turn healing, a special attack, a charge and a bank shot,
 * and gives its orders through the controller; act posts EVENT_SKIP_TURN when nothing was chosen.
 * In test mode decide only reports whether some action exists. Camera notifications set the flag
 * the wait state reads, and game shutdown drops the controller. The brain, the controller and the
 * pawn are retained while posts go out, because observers may release them.
 */
#include "game/pawns/KVAIBrain.h"

#include <cmath>

#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnAIController.h"
#include "game/pawns/KVPawnManager.h"

// Decision notes. The order is fixed: healing a team mate comes before any attack, an attack
// before a charge, a charge (straight, in sight) before a bank shot. The bank shot costs the most
// stamina, so it is only tried from 50 stamina up. Every choice takes the nearest candidate
// strictly closer than 12.5 m; ties keep the pawn manager's order.

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCPoint;

namespace {

// Starts above the search distance, so the first candidate that passes the range test always beats
// it.
constexpr float kInitialBestDistance = 9999.0f;

void aiBrainPost(kvengine::CCString* name, kvengine::CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

float distanceBetween(KVPawn* a, KVPawn* b) {
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    a->getPosition(&ax, &ay);
    b->getPosition(&bx, &by);
    // Plain Euclidean distance: pawns at (0, 0) and (3, 4) are 5 apart.
    return std::hypot(bx - ax, by - ay);
}

} // namespace

bool KVAIBrain::attachToController(KVPawnAIController* controller) {
    // The controller is checked before init, so a null controller leaves the brain uninitialised.
    if (controller == nullptr) {
        kvengine::logDebugMessage("KVAIBrain::attachToController: no controller");
        return false;
    }
    if (!KVActor::init()) return false;
    m_controller = controller;
    m_state = kIdle;
    m_delayTimer = 0.0f;
    m_cameraPlayable = true;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Only start-turn posts about this controller's pawn are observed; the handler does nothing,
    // because the turn is noticed in update by polling isSelected.
    centre->addObserver(this, notification_selector(KVAIBrain::onStartTurn), EVENT_START_TURN,
                        controller->getPawn());
    centre->addObserver(this, notification_selector(KVAIBrain::onCamPlayable), EVENT_CAM_PLAYABLE);
    centre->addObserver(this, notification_selector(KVAIBrain::onCamUnplayable), EVENT_CAM_UNPLAYABLE);
    centre->addObserver(this, notification_selector(KVAIBrain::onGameShutdown), EVENT_GAME_SHUTDOWN);
    aiBrainPost(EVENT_NEW_ACTOR, this);
    return true;
}

void KVAIBrain::onStartTurn(CCNotification* notification) {
    (void)notification;
}

void KVAIBrain::onCamPlayable(CCNotification* notification) {
    (void)notification;
    m_cameraPlayable = true;
}

void KVAIBrain::onCamUnplayable(CCNotification* notification) {
    (void)notification;
    m_cameraPlayable = false;
}

void KVAIBrain::requestRemoval() {
    // The brain retains itself during the post, so it stays alive even if an observer drops its
    // last other reference while handling the removal.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    aiBrainPost(EVENT_REMOVE_ACTOR, this);
}

void KVAIBrain::onGameShutdown(CCNotification* notification) {
    (void)notification;
    releaseController();
}

void KVAIBrain::releaseController() {
    // Afterwards brainPawn gives null, so update stays idle and decide returns false.
    m_controller.reset();
}

void KVAIBrain::cleanupBeforeDelete() {
    // Observers come off before the controller is released, so no notification reaches a
    // half-cleaned brain.
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseController();
    KVActor::cleanupBeforeDelete();
}

void KVAIBrain::update(float dt) {
    KVPawn* pawn = brainPawn();
    // Traced from selection: the first update moves idle to waiting and posts EVENT_STOP_FUGU, the
    // second moves to delay if the camera is playable, the third moves to decide, and the fourth
    // acts.
    switch (m_state) {
    case kIdle:
        if (pawn != nullptr && pawn->isSelected()) {
            m_state = kWaitingForCamera;
            onTurnNoticed();
        }
        break;
    case kWaitingForCamera:
        if (m_cameraPlayable) {
            m_state = kDelay;
            m_delayTimer = 0.0f;
        }
        break;
    case kDelay:
        // One frame: the camera settles on the pawn before anything moves.
        m_delayTimer += dt;
        // The timer starts at 0, so any dt of zero or more passes the test and the delay lasts
        // exactly one update.
        if (m_delayTimer >= 0.0f) m_state = kDecide;
        break;
    case kDecide: {
        // Held because act's posts may lead observers to release the brain.
        const kvengine::CCRetained<kvengine::CCObject> hold(this);
        act();
        // If the pawn is still selected at the next update, the cycle starts again from idle.
        m_state = kIdle;
        break;
    }
    default:
        // An unknown state falls back to idle.
        m_state = kIdle;
        break;
    }
}

KVPawn* KVAIBrain::brainPawn() {
    return m_controller != nullptr ? m_controller->getPawn() : nullptr;
}

void KVAIBrain::onTurnNoticed() {
    aiBrainPost(EVENT_STOP_FUGU);
}

void KVAIBrain::act() {
    // A failed decision ends the turn through EVENT_SKIP_TURN instead of leaving the pawn waiting.
    if (!decide(false)) aiBrainPost(EVENT_SKIP_TURN);
}

bool KVAIBrain::decide(bool testOnly) {
    KVPawnAIController* controller = m_controller;
    KVPawn* p = controller != nullptr ? controller->getPawn() : nullptr;
    if (p == nullptr) return false;
    // Held through the decision: the posts of an attack or a launch reach many observers.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    const kvengine::CCRetained<KVPawnAIController> holdController(controller);
    const kvengine::CCRetained<KVPawn> holdPawn(p);
    KVPawnManager* manager = KVPawnManager::getInstance();
    // Copies are iterated so that changes the manager makes to its arrays during the posts leave
    // the loops intact; an enemy pawn's own side is the enemy list.
    CCMutableArray<KVPawn*>* ownSide = CCMutableArray<KVPawn*>::createWithArray(
        p->isEnemy() ? manager->getEnemyPawns() : manager->getPlayerPawns());
    CCMutableArray<KVPawn*>* opponents = CCMutableArray<KVPawn*>::createWithArray(
        p->isEnemy() ? manager->getPlayerPawns() : manager->getEnemyPawns());
    bool result = false;
    bool decided = false;

    // 1. Heal the nearest badly hurt team mate in sight.
    if (p->getHeal() > 0) {
        KVPawn* best = nullptr;
        float bestDistance = kInitialBestDistance;
        for (KVPawn* mate : *ownSide) {
            // The pawn itself and team mates with a maximum of zero or less are skipped, which
            // also avoids dividing by zero below.
            if (mate == p || mate->getMaxHP() <= 0) continue;
            const float share =
                static_cast<float>(mate->getHitPoints()) / static_cast<float>(mate->getMaxHP());
            const float distance = distanceBetween(p, mate);
            // A distance of exactly 0 is excluded, so a pawn standing on the same spot is never
            // picked.
            if (share <= kHealThreshold && distance > 0.0f && distance < kSearchDistance &&
                distance < bestDistance && controller->canSeeTarget(mate)) {
                best = mate;
                bestDistance = distance;
            }
        }
        if (best != nullptr) {
            if (!testOnly) {
                float x = 0.0f, y = 0.0f;
                best->getPosition(&x, &y);
                // Healing is done by launching toward the team mate's current position.
                controller->requestLaunchToward(x, y);
            }
            result = true;
            decided = true;
        }
    }

    if (!decided) {
        // 2. and 3. The special attacks.
        if (testOnly) {
            if (p->hasDistanceAttack())
                result = controller->hasDistanceTargets();
            else if (p->hasAOEAttack())
                result = controller->hasAreaTargets();
        } else if (p->getAttackCharges() > 0) {
            if (p->hasDistanceAttack()) {
                // Damage mode is switched on so the controller fills its target list, and switched
                // off again whether or not an attack started.
                controller->onDamageModeRequestOn(nullptr);
                CCMutableArray<KVPawn*>* targets = controller->getTargets();
                if (targets != nullptr && targets->count() > 0) {
                    // Sorted with compareByDefense and the first entry attacked; it is retained
                    // while the attack's posts reach observers.
                    targets->sortWithFunction(
                        [](KVPawn* a, KVPawn* b, void*) { return KVPawn::compareByDefense(a, b); }, nullptr);
                    KVPawn* first = *targets->begin();
                    const kvengine::CCRetained<KVPawn> holdFirst(first);
                    controller->startDistanceAttack(first);
                    result = true;
                }
                controller->onDamageModeRequestOff(nullptr);
            } else if (p->hasAOEAttack()) {
                controller->onDamageModeRequestOn(nullptr);
                CCMutableArray<KVPawn*>* targets = controller->getTargets();
                if (targets != nullptr && targets->count() > 0) {
                    // The area attack uses the whole target set, so any non-empty list is enough.
                    controller->startAreaAttack();
                    result = true;
                }
                controller->onDamageModeRequestOff(nullptr);
            }
        }
    }

    // 4. An attack ends the decision; without a charge only a pawn that spends all its stamina
    // goes on moving.
    if (!result && (testOnly || p->getAttackCharges() > 0 || p->usesAllStamina())) {
        // 5. Charge the nearest opponent in sight.
        KVPawn* best = nullptr;
        float bestDistance = kInitialBestDistance;
        for (KVPawn* opponent : *opponents) {
            const float distance = distanceBetween(p, opponent);
            if (distance > 0.0f && distance < kSearchDistance && distance < bestDistance &&
                opponent->isDamageable() && controller->canSeeTarget(opponent)) {
                best = opponent;
                bestDistance = distance;
            }
        }
        if (best != nullptr) {
            if (!testOnly) {
                float px = 0.0f, py = 0.0f, bx = 0.0f, by = 0.0f;
                p->getPosition(&px, &py);
                best->getPosition(&bx, &by);
                // Full power along the unnormalised vector from this pawn to the target.
                controller->requestLaunch(1.0f, bx - px, by - py);
            }
            result = true;
        } else if (p->getStamina() >= kBankShotStamina) {
            // 6. A two-leg path around what hides the nearest one.
            best = nullptr;
            bestDistance = kInitialBestDistance;
            CCPoint bestDirection;
            float bestPower = 0.0f;
            for (KVPawn* opponent : *opponents) {
                const float distance = distanceBetween(p, opponent);
                if (!(distance > 0.0f && distance < kSearchDistance && distance < bestDistance &&
                      opponent->isDamageable()))
                    continue;
                CCPoint direction;
                float power = 0.0f;
                // Opponents for which the controller finds no launch are skipped without updating
                // bestDistance, so the nearest opponent that can be reached wins.
                if (!controller->findLaunchForTarget(opponent, &direction, &power)) continue;
                best = opponent;
                bestDistance = distance;
                bestDirection = direction;
                bestPower = power;
            }
            if (best != nullptr) {
                // Direction and power come from the controller's search, not from the plain line
                // to the target.
                if (!testOnly) controller->requestLaunch(bestPower, bestDirection.x, bestDirection.y);
                result = true;
            }
        }
    }
    return result;
}
