/*
 * Chooses the coconut-crab boss's attack and passes it to the boss controller as a single request.
 * attachToController binds the brain to the controller and subscribes it to turn, camera,
 * new-actor and shutdown notifications. It also counts each announced spiky ball. decideAttack
 * reads the player pawns' positions against a zone in front of the boss: any player inside gets a
 * swipe. Otherwise the boss throws at a random player or, depending on the ball count, quakes
 * instead.
 */
#include "game/pawns/KVCoconutCrabBrain.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVCoconutCrabController.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"

using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCRandom;

namespace {
// The swipe zone around the boss centre, metres: the slab's width, from just below the centre to
// where the slab starts its fall.
constexpr float kZoneLeft = -6.25f;
constexpr float kZoneWidth = 12.5f;
constexpr float kZoneBottom = -0.5f;
constexpr float kZoneHeight = 8.1875f;
// From this many spiky balls on, the boss also quakes; from the upper bound on it throws again.
constexpr int kFewBalls = 4;
constexpr int kManyBalls = 11;
} // namespace

bool KVCoconutCrabBrain::attachToController(KVCoconutCrabController* controller) {
    if (controller == nullptr) {
        kvengine::logDebugMessage("KVCoconutCrabBrain::attachToController: no controller");
        return false;
    }
    if (!KVActor::init()) return false;
    m_bossController = controller;
    m_state = kIdle;
    m_delayTimer = 0.0f;
    m_cameraPlayable = true;
    m_spikyBallCount = 0;
    KVPawn* boss = controller->getPawn();
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Turn starts are heard only when the boss pawn is the sender.
    centre->addObserver(this, notification_selector(KVAIBrain::onStartTurn), EVENT_START_TURN, boss);
    centre->addObserver(this, notification_selector(KVAIBrain::onCamPlayable), EVENT_CAM_PLAYABLE);
    centre->addObserver(this, notification_selector(KVAIBrain::onCamUnplayable), EVENT_CAM_UNPLAYABLE);
    centre->addObserver(this, notification_selector(KVCoconutCrabBrain::onNewActor), EVENT_NEW_ACTOR);
    centre->addObserver(this, notification_selector(KVCoconutCrabBrain::onGameShutdown), EVENT_GAME_SHUTDOWN);
    // The brain announces itself as a new actor. Its own onNewActor hears this too, but does not
    // count it, being no spiky ball.
    centre->postNotification(EVENT_NEW_ACTOR, this);
    return true;
}

void KVCoconutCrabBrain::onNewActor(CCNotification* notification) {
    kvengine::CCObject* actor = notification != nullptr ? notification->getObject() : nullptr;
    if (actor != nullptr && actor->isKindOf("KVSpikyBall")) ++m_spikyBallCount;
}

void KVCoconutCrabBrain::onGameShutdown(CCNotification* notification) {
    // The controller is let go before the base handler, so the brain stops reaching the boss from
    // then on.
    releaseBossController();
    KVAIBrain::onGameShutdown(notification);
}

void KVCoconutCrabBrain::releaseBossController() {
    m_bossController.reset();
}

void KVCoconutCrabBrain::cleanupBeforeDelete() {
    // All observers go first, so no notification reaches the brain while it is being torn down.
    CCNotificationCenter::getInstance()->removeObserver(this);
    releaseBossController();
    KVAIBrain::cleanupBeforeDelete();
}

KVPawn* KVCoconutCrabBrain::brainPawn() {
    return m_bossController != nullptr ? m_bossController->getPawn() : nullptr;
}

void KVCoconutCrabBrain::decideAttack() {
    KVCoconutCrabController* controller = m_bossController;
    KVPawn* boss = controller != nullptr ? controller->getPawn() : nullptr;
    if (boss == nullptr) return;
    // Both are held because the requests post notifications whose observers may release the
    // controller or the boss.
    const kvengine::CCRetained<KVCoconutCrabController> holdController(controller);
    const kvengine::CCRetained<KVPawn> holdBoss(boss);
    const float bx = boss->positionX;
    const float by = boss->positionY;
    // A copy: the requests' posts may change the pawn lists.
    auto* players =
        kvengine::CCMutableArray<KVPawn*>::createWithArray(KVPawnManager::getInstance()->getPlayerPawns());
    const int count = static_cast<int>(players->count());

    int inZone = 0;
    for (KVPawn* pawn : *players) {
        const float x = pawn->positionX;
        const float y = pawn->positionY;
        const float left = bx + kZoneLeft;
        const float bottom = by + kZoneBottom;
        // The zone spans x from bx - 6.25 to bx + 6.25 and y from by - 0.5 to by + 7.6875, edges
        // included. E.g. a boss at (20, 3) catches a player at (14, 10) but not one at (26.5, 5).
        if (left <= x && x <= left + kZoneWidth && bottom <= y && y <= bottom + kZoneHeight) ++inZone;
    }

    if (inZone > 0) {
        controller->requestSwipe();
    } else {
        // With no player pawns there is nothing to throw at, so the boss quakes. With 4 to 11
        // balls counted, a coin flip picks throw or quake. With fewer than 4 or more than 11, it
        // always throws.
        bool throwBall = count > 0;
        if (throwBall && m_spikyBallCount >= kFewBalls && m_spikyBallCount <= kManyBalls)
            throwBall = CCRandom::random0To1() < 0.5f;
        if (throwBall) {
            // count is above zero on this path, so the modulo is defined.
            KVPawn* target = players->objectAtIndex(static_cast<unsigned>(CCRandom::next() % count));
            // The left arm is chosen when the target lies strictly right of the boss centre; a
            // target directly above or below gets the right arm.
            controller->requestThrow(target, target->positionX - bx > 0.0f);
        } else {
            controller->requestQuake();
        }
    }
}
