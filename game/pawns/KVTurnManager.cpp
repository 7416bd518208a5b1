#include "game/pawns/KVTurnManager.h"

#include <cmath>
#include <initializer_list>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDialogueService.h"
#include "game/data/KVGameSetup.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/world/KVCameraService.h"

// Buffer notes. Ending a move or a turn takes two ticks: the first posts the "..._BEFORE_BUFFER"
// notification (the score manager judges the board on it), the second, normally in the next frame,
// completes it. When the manager stops before the decision in between (paused, camera busy,
// something moving), the second tick waits for the next decision and completes whatever that
// decision gives.
//
// Search notes. Passing from one pawn to the next skips computer-driven pawns that have nobody
// near; each skipped pawn gets "EVENT_END_TURN" without a "EVENT_START_TURN". The search switches
// sides at most twice, so when nobody on either side can play it ends: the manager logs it, starts
// no turn and, each frame, asks (without posting) whether some pawn can play again.
//
// Busy notes. The notices themselves are KVTurnManagerBusy's. A notice that nobody will ever
// answer (an animation cut short without telling, an announcer that left unnoticed) would hold
// the turn for good; watchStaleNotices drops such notices once nothing has moved for a while, with
// a log line for each, so that the game goes on and the fault is seen.

using kvengine::CCMutableArray;
using kvengine::CCNotification;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;

namespace {

CCObject* objectOf(CCNotification* notification) {
    return notification != nullptr ? notification->getObject() : nullptr;
}

void turnManagerPost(kvengine::CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

int turnManagerCompareBySpeed(KVPawn* a, KVPawn* b, void* context) {
    (void)context;
    return KVPawn::compareBySpeed(a, b);
}

// True when a pawn of `others` stands strictly closer than the play distance to `pawn`.
bool hasOpponentNear(KVPawn* pawn, CCMutableArray<KVPawn*>* others) {
    float x = 0.0f, y = 0.0f;
    pawn->getPosition(&x, &y);
    for (KVPawn* other : *others) {
        float ox = 0.0f, oy = 0.0f;
        other->getPosition(&ox, &oy);
        if (std::hypot(ox - x, oy - y) < KVTurnManager::kPlayDistance) return true;
    }
    return false;
}

// Keeps an object alive for a scope in which observers may release it.
} // namespace

KVTurnManager::KVTurnManager() {
    m_queue.adopt(new CCMutableArray<KVPawn*>());
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVTurnManager::onSkipTurn), EVENT_SKIP_TURN);
    centre->addObserver(this, notification_selector(KVTurnManager::onCamPlayable), EVENT_CAM_PLAYABLE);
    centre->addObserver(this, notification_selector(KVTurnManager::onCamUnplayable), EVENT_CAM_UNPLAYABLE);
    centre->addObserver(this, notification_selector(KVTurnManager::onNotifyInAction), EVENT_NOTIFY_IN_ACTION);
    centre->addObserver(this, notification_selector(KVTurnManager::onNotifyIdle), EVENT_NOTIFY_IDLE);
    centre->addObserver(this, notification_selector(KVTurnManager::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVTurnManager::onVictoryDance), EVENT_VICTORY_DANCE);
    centre->addObserver(this, notification_selector(KVTurnManager::onLooseDance), EVENT_LOOSE_DANCE);
    centre->addObserver(this, notification_selector(KVTurnManager::onChatterStart), EVENT_CHATTER_START);
    centre->addObserver(this, notification_selector(KVTurnManager::onEndSpeech), EVENT_END_SPEECH);
    centre->addObserver(this, notification_selector(KVTurnManager::onPause), SCREEN_INGAME_PAUSE);
}

void KVTurnManager::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_queue.reset();
    m_notices.clear();
    KVObject::cleanupBeforeDelete();
}

KVPawn* KVTurnManager::getCurrentPawn() const {
    return m_queue != nullptr ? m_queue->objectAtIndex(0) : nullptr;
}

void KVTurnManager::startFirstTurn() {
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    startSide(m_currentSide);
    if (KVPawn* first = getCurrentPawn()) {
        turnManagerPost(EVENT_SET_CAMERA_TO_OBJECT, first);
        turnManagerPost(EVENT_START_TURN, first);
    }
    m_moveAwaited = true;
    setCurrentPawnActive(true);
}

void KVTurnManager::startSide(bool playerSide) {
    KVPawnManager* pawns = KVPawnManager::getInstance();
    if ((playerSide ? pawns->getPlayerPawns() : pawns->getEnemyPawns())->count() == 0)
        playerSide = !playerSide;
    m_currentSide = playerSide;
    CCMutableArray<KVPawn*>* queue = (playerSide ? pawns->getPlayerPawns() : pawns->getEnemyPawns())->copy();
    m_queue.adopt(queue);
    turnManagerPost(playerSide ? EVENT_TURN_START_PLAYER : EVENT_TURN_START_ENEMY);
    // The boss's eyes and mouth never take turns.
    CCMutableArray<KVPawn*>* sideCopy = CCMutableArray<KVPawn*>::createWithArray(m_queue);
    for (KVPawn* pawn : *sideCopy)
        if (pawn->isBossWeakPoint()) m_queue->removeObject(pawn);
    m_queue->sortWithFunction(&turnManagerCompareBySpeed, nullptr);
}

bool KVTurnManager::canPawnPlay(KVPawn* pawn) {
    if (pawn == nullptr) return false;
    if (!pawn->isAIDriven()) return true;
    KVPawnManager* pawns = KVPawnManager::getInstance();
    if (pawn->isEnemy()) {
        CCMutableArray<KVPawn*>* players = pawns->getPlayerPawns();
        if (players->count() == 0) return true;
        return hasOpponentNear(pawn, players) && pawn->canAct();
    }
    return hasOpponentNear(pawn, pawns->getEnemyPawns());
}

void KVTurnManager::setCurrentPawnActive(bool makeActive) {
    m_currentPawnActive = makeActive;
    KVPawn* pawn = getCurrentPawn();
    m_pawnHanded = makeActive && pawn != nullptr;
    if (pawn == nullptr) return;
    pawn->setSelected(makeActive);
    if (makeActive && !pawn->isAIDriven()) turnManagerPost(EVENT_SHOW_SKIP_TURN, this);
}

void KVTurnManager::update(float dt) {
    if (m_frozen || m_paused) return;
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    ++m_frame;
    watchStaleNotices();
    trackPawnOnScreen();
    noteMoveBegun();
    if (m_stalled) {
        if (!anyPawnCanPlay()) return;
        m_stalled = false;
        kvengine::logDebugMessage("KVTurnManager: a pawn can play again");
        m_bufferStarted = false;
        if (KVPawn* next = findNextPawn()) {
            turnManagerPost(EVENT_START_TURN, next);
            m_waitingForPawnOnScreen = true;
            finishMove(next, false);
        }
        return;
    }
    if (!m_cameraPlayable && !m_skipRequested) return;
    if (m_currentPawnActive && !m_currentPawnRemoved) {
        // Waiting for the move: it has begun once the pawn is no longer selected.
        KVPawn* pawn = getCurrentPawn();
        if (pawn == nullptr || !pawn->isSelected()) setCurrentPawnActive(false);
        return;
    }
    if (!m_allIdle) return;
    // A pawn thrown in this frame has not announced itself yet: no move is handed to it.
    if (isAnyPawnMoving()) return;
    decide(dt);
}

void KVTurnManager::decide(float dt) {
    (void)dt;
    KVPawn* pawn = m_currentPawnRemoved ? nullptr : getCurrentPawn();
    const bool attackLeft = pawn != nullptr && pawn->getAttackCharges() > 0 && pawn->hasTargetInAttackRange();
    const bool soloAttackLeft = attackLeft && isSolo();
    // Another move while the pawn has stamina (or a solo attack) and has not used up its pull: a
    // cancelled pull spends nothing, and the view may still show stamina marks.
    const bool anotherMove =
        !m_skipRequested && pawn != nullptr && (pawn->getStamina() > 0 || soloAttackLeft) &&
        (pawn->getStamina() == pawn->getMaxSP() || pawn->getStaminaMarks() != 0 || attackLeft);
    if (anotherMove) {
        if (!m_bufferStarted) {
            m_bufferStarted = true;
            turnManagerPost(EVENT_MOVE_OVER_BEFORE_BUFFER);
            return;
        }
        m_bufferStarted = false;
        finishMove(pawn, soloAttackLeft);
        return;
    }
    if (!m_bufferStarted) {
        m_bufferStarted = true;
        turnManagerPost(EVENT_END_TURN_BEFORE_BUFFER, pawn);
        return;
    }
    m_bufferStarted = false;
    KVPawn* next = findNextPawn();
    if (next == nullptr) {
        m_stalled = true;
        m_currentPawnActive = false;
        m_moveAwaited = false;
        kvengine::logDebugMessage("KVTurnManager: no pawn of either side can play; no turn starts");
        return;
    }
    turnManagerPost(EVENT_START_TURN, next);
    m_waitingForPawnOnScreen = true;
    finishMove(next, soloAttackLeft);
}

KVPawn* KVTurnManager::findNextPawn() {
    int sidesStarted = 0;
    for (;;) {
        KVPawn* head = getCurrentPawn();
        if (!m_currentPawnRemoved && head != nullptr) {
            const kvengine::CCRetained<kvengine::CCObject> holdHead(head);
            turnManagerPost(EVENT_END_TURN, head);
            m_queue->removeObject(head);
        }
        m_currentPawnRemoved = false;
        if (m_queue->count() == 0) {
            if (sidesStarted == 2) return nullptr;
            startSide(!m_currentSide);
            ++sidesStarted;
            // A side of boss weak points only: on to the other side.
            if (m_queue->count() == 0) continue;
        }
        KVPawn* candidate = getCurrentPawn();
        if (canPawnPlay(candidate)) return candidate;
    }
}

bool KVTurnManager::anyPawnCanPlay() {
    KVPawnManager* pawns = KVPawnManager::getInstance();
    for (CCMutableArray<KVPawn*>* side : {pawns->getPlayerPawns(), pawns->getEnemyPawns()}) {
        CCMutableArray<KVPawn*>* copy = CCMutableArray<KVPawn*>::createWithArray(side);
        for (KVPawn* pawn : *copy)
            if (!pawn->isBossWeakPoint() && canPawnPlay(pawn)) return true;
    }
    return false;
}

void KVTurnManager::finishMove(KVPawn* pawn, bool soloAttackLeft) {
    turnManagerPost(EVENT_MOVE_OVER);
    m_skipRequested = false;
    m_moveAwaited = true;
    if (isCameraPlayable()) {
        setCurrentPawnActive(true);
    } else {
        // The camera selects the pawn when it is ready ("EVENT_CAM_PLAYABLE").
        turnManagerPost(EVENT_AUTO_FOCUS_REQUEST);
        m_currentPawnActive = true;
        m_pawnHanded = false;
    }
    if (soloAttackLeft && pawn != nullptr && pawn->getStamina() <= 0)
        turnManagerPost(EVENT_PLAYER_MOVE_REMAINING, pawn);
}

void KVTurnManager::noteMoveBegun() {
    // Looked at every frame, whether or not the camera is playable: a pawn that moved while the
    // camera lost it must not be handed a move more when the camera finds it again.
    if (!m_moveAwaited || !m_pawnHanded || m_currentPawnRemoved) return;
    KVPawn* pawn = getCurrentPawn();
    if (pawn == nullptr || !pawn->isSelected()) m_moveAwaited = false;
}

void KVTurnManager::trackPawnOnScreen() {
    KVPawn* pawn = getCurrentPawn();
    if (pawn == nullptr) return;
    const bool onScreen = isPawnOnScreen(pawn);
    if (m_waitingForPawnOnScreen) {
        if (onScreen) m_waitingForPawnOnScreen = false;
        return;
    }
    if (onScreen == m_pawnOnScreen) return;
    m_pawnOnScreen = onScreen;
    turnManagerPost(onScreen ? EVENT_PAWN_ON_SCREEN : EVENT_PAWN_OUT_OF_SCREEN, pawn);
}

// ---- Handlers ----

void KVTurnManager::onNotifyInAction(CCNotification* notification) {
    m_notices.announce(notification, m_frame);
    if (m_notices.count() > 0) m_allIdle = false;
}

void KVTurnManager::onNotifyIdle(CCNotification* notification) {
    m_notices.answer(notification);
    updateAllIdle();
}

void KVTurnManager::onChatterStart(CCNotification* notification) {
    (void)notification;
    // A hint shown meanwhile holds no move: only a story dialogue is waited for.
    if (isDialogueRunning()) m_allIdle = false;
}

void KVTurnManager::onEndSpeech(CCNotification* notification) {
    (void)notification;
    if (m_notices.count() == 0) m_allIdle = true;
}

void KVTurnManager::onRemoveActor(CCNotification* notification) {
    CCObject* object = objectOf(notification);
    if (object == nullptr) return;
    // An actor that leaves never answers again: its notices, and those made in its name (its
    // view's, its controller's), go with it.
    m_notices.dropActor(object);
    updateAllIdle();
    if (object == getCurrentPawn()) m_currentPawnRemoved = true;
    if (object->isKindOf("KVPawn")) m_queue->removeObject(static_cast<KVPawn*>(object));
}

void KVTurnManager::onLooseDance(CCNotification* notification) {
    (void)notification;
    m_frozen = true;
}

void KVTurnManager::onVictoryDance(CCNotification* notification) {
    (void)notification;
    m_frozen = true;
}

void KVTurnManager::onCamPlayable(CCNotification* notification) {
    (void)notification;
    m_cameraPlayable = true;
    // Once the move has begun, the pawn is not handed another: the decision comes when all rests.
    if (m_moveAwaited) setCurrentPawnActive(true);
}

void KVTurnManager::onCamUnplayable(CCNotification* notification) {
    (void)notification;
    noteMoveBegun();
    m_cameraPlayable = false;
    if (m_moveAwaited) setCurrentPawnActive(false);
}

bool KVTurnManager::isWaitingForCamera(CCObject* camera) {
    if (m_frozen || m_paused || m_stalled || m_skipRequested || isCameraPlayable()) return false;
    if (getCurrentPawn() == nullptr || isDialogueRunning()) return false;
    for (CCObject* object : *m_notices.getAnnouncers())
        if (object != camera) return false;
    return true;
}

void KVTurnManager::onSkipTurn(CCNotification* notification) {
    (void)notification;
    KVPawn* pawn = getCurrentPawn();
    if (pawn != nullptr && pawn->isSelected()) pawn->setSelected(false);
    m_skipRequested = true;
}

void KVTurnManager::onPause(CCNotification* notification) {
    (void)notification;
    m_paused = true;
}

// ---- Collaborators ----

bool KVTurnManager::isPawnOnScreen(KVPawn* pawn) {
    KVCameraService* camera = KVCameraService::existing();
    return camera != nullptr ? camera->isPawnOnScreen(pawn) : true;
}

bool KVTurnManager::isCameraPlayable() {
    return m_cameraPlayable;
}

bool KVTurnManager::isDialogueRunning() {
    KVDialogueService* dialogues = KVDialogueService::existing();
    return dialogues != nullptr && dialogues->holdsThePlay();
}

void KVTurnManager::watchStaleNotices() {
    const bool changed = m_notices.takeChanged();
    const bool moveAwaited = m_moveAwaited && !m_currentPawnRemoved;
    const bool onNoticesAlone = m_notices.count() > 0 && !m_stalled && !moveAwaited && !isDialogueRunning();
    if (changed || !onNoticesAlone || isAnyPawnMoving()) {
        m_stillFrames = 0;
        return;
    }
    if (++m_stillFrames < kStaleNoticeFrames) return;
    m_notices.dropStale(m_stillFrames);
    m_notices.takeChanged();
    m_stillFrames = 0;
    updateAllIdle();
}

bool KVTurnManager::isAnyPawnMoving() {
    for (KVPawn* pawn : *KVPawnManager::getInstance()->getAllPawns())
        if (!pawn->isRemoved() && pawn->getBodySpeed() > kRestSpeed) return true;
    return false;
}

void KVTurnManager::updateAllIdle() {
    if (m_notices.count() == 0 && !isDialogueRunning()) m_allIdle = true;
}

bool KVTurnManager::isSolo() {
    KVGameSetup* setup = KVGameSetup::existingInstance();
    return setup != nullptr ? setup->solo : true;
}
