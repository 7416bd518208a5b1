/*
 * Decides, for the gameplay layer, which touches and gestures reach the game and which ones the
 * camera gets instead. Notifications keep its state current. A turn start records the current pawn
 * and, for a human pawn, its player controller. Removal clears the pawn, shutdown drops all three
 * retained members, pause sets the flag, and a picked pearl moves the reward label anchor. The
 * gesture queries and touch handlers read that state together with the turn manager, score
 * manager, dialogue service and camera, and pass pulls and taps on to the player controller.
 */
#include "game/model/KVGameController.h"

#include "engine/base/CCGeometry.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCValue.h"
#include "engine/input/CCGestureRecognizer.h"
#include "engine/input/CCPanGestureRecognizer.h"
#include "engine/input/CCPinchGestureRecognizer.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/data/KVDialogueService.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVKelvo.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnPlayerController.h"
#include "game/pawns/KVTurnManager.h"
#include "game/score/KVScoreManager.h"
#include "game/score/KVXpManager.h"
#include "game/world/KVPickableObject.h"

using namespace kvengine;

namespace {

// Null while no camera manager exists, so every caller must accept a missing camera.
KVCamera* camera() {
    KVCameraManager* manager = KVCameraManager::existingInstance();
    return manager != nullptr ? manager->getCamera() : nullptr;
}

// Only a recognizer that has begun or is still changing counts; a possible, ended or failed one
// does not, and neither does null.
bool isActiveGesture(CCGestureRecognizer* recognizer) {
    if (recognizer == nullptr) return false;
    const int state = recognizer->getState();
    return state == kCCGestureRecognizerStateBegan || state == kCCGestureRecognizerStateChanged;
}

} // namespace

// The observers registered here stay until cleanupBeforeDelete removes them.
KVGameController::KVGameController(KVGameModel* model) {
    m_model = model;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    centre->addObserver(this, notification_selector(KVGameController::onStartTurn), EVENT_START_TURN);
    centre->addObserver(this, notification_selector(KVGameController::onGameShutdown), EVENT_GAME_SHUTDOWN);
    centre->addObserver(this, notification_selector(KVGameController::onRemoveActor), EVENT_REMOVE_ACTOR);
    centre->addObserver(this, notification_selector(KVGameController::onPause), SCREEN_INGAME_PAUSE);
    centre->addObserver(this, notification_selector(KVGameController::onPearlPicked), EVENT_PEARL_PICKED);
}

// Observers go first, so no notification arrives while the retained members are being cleared.
void KVGameController::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_model.reset();
    m_currentPawn.reset();
    m_playerController.reset();
    KVObject::cleanupBeforeDelete();
}

// ---- handlers -----------------------------------------------------------------------------

void KVGameController::onStartTurn(CCNotification* notification) {
    // A missing notification or a non-pawn object clears the current pawn. The player controller
    // is replaced only on a human turn, so during a computer-driven turn it still holds the last
    // human one.
    auto* pawn = dynamic_cast<KVPawn*>(notification != nullptr ? notification->getObject() : nullptr);
    m_currentPawn = pawn;
    if (pawn != nullptr && !pawn->isAIDriven()) {
        if (auto* controller = dynamic_cast<KVPawnPlayerController*>(pawn->getController()))
            m_playerController = controller;
    }
}

// Only the current pawn's removal clears it; the player controller is left as it was.
void KVGameController::onRemoveActor(CCNotification* notification) {
    if (notification != nullptr && notification->getObject() == m_currentPawn && m_currentPawn != nullptr)
        m_currentPawn.reset();
}

void KVGameController::onGameShutdown(CCNotification*) {
    m_model.reset();
    m_currentPawn.reset();
    m_playerController.reset();
}

void KVGameController::onPause(CCNotification*) {
    // Nothing in this class clears the flag.
    paused = true;
}

void KVGameController::onPearlPicked(CCNotification* notification) {
    // The pick point and label counter belong to the pearl rewards, which keep the pickable
    // objects; a mission without them has nothing to update.
    KVXpManager* xp = m_model != nullptr ? m_model->getXpManager() : nullptr;
    // Both the XP manager and a point value are needed; otherwise the pick point and counter stay
    // as they were.
    CCObject* info = notification != nullptr ? notification->getUserInfo() : nullptr;
    auto* point = dynamic_cast<kvengine::CCValue<kvengine::CCPoint>*>(info);
    if (xp == nullptr || point == nullptr) return;
    xp->pickPoint = point->value;
    // Restarting at 0 makes the model's nextPearlLabelSlot hand out 1 for the next label.
    xp->labelCounter = 0;
}

// ---- state tests --------------------------------------------------------------------------

bool KVGameController::isHumanTurn() const {
    // Reads the pawn recorded at turn start, not the turn manager's head.
    return m_currentPawn != nullptr && !m_currentPawn->isAIDriven();
}

// Asks the turn manager for its current pawn, which may differ from m_currentPawn after a removal.
bool KVGameController::isCurrentPawnSelected() const {
    KVTurnManager* turns = m_model != nullptr ? m_model->getTurnManager() : nullptr;
    KVPawn* head = turns != nullptr ? turns->getCurrentPawn() : nullptr;
    return head != nullptr && head->isSelected();
}

bool KVGameController::acceptsTouches() const {
    // All four must hold. For example, a human turn whose pawn is not yet selected refuses every
    // touch.
    return isHumanTurn() && !paused && isCurrentPawnSelected() && m_playerController != nullptr;
}

bool KVGameController::isDecided() const {
    KVScoreManager* score = m_model != nullptr ? m_model->getScoreManager() : nullptr;
    // Either request counts, so input stops as soon as a result is asked for, before any end
    // screen appears.
    return score != nullptr && (score->isVictoryRequested() || score->isDefeatRequested());
}

bool KVGameController::isPulling() const {
    // False when there is no player controller or no kelvo.
    KVKelvo* kelvo = m_playerController != nullptr ? m_playerController->getKelvo() : nullptr;
    return kelvo != nullptr && kelvo->isPulling();
}

KVPickableObject* KVGameController::pickableObjectAt(float x, float y) const {
    // Only solo missions keep pearl rewards, and with them the pickable objects.
    KVXpManager* xp = m_model != nullptr ? m_model->getXpManager() : nullptr;
    CCMutableArray<CCObject*>* pickables = xp != nullptr ? xp->getPickableObjects() : nullptr;
    if (pickables == nullptr) return nullptr;
    // Walks in array order and returns the first hit, so overlapping pickables resolve to the
    // earlier one.
    for (unsigned i = 0; i < pickables->count(); ++i) {
        auto* pickable = dynamic_cast<KVPickableObject*>(pickables->objectAtIndex(i));
        if (pickable != nullptr && pickable->containsPoint(x, y)) return pickable;
    }
    return nullptr;
}

// ---- touches ------------------------------------------------------------------------------

bool KVGameController::onTouchBegan(float x, float y) {
    // Returning false leaves the touch unclaimed when touches are refused.
    if (!acceptsTouches()) return false;
    return m_playerController->beginPull(x, y);
}

void KVGameController::onTouchMoved(float x, float y) {
    // Each step re-checks acceptsTouches, so a pause or turn change in mid-drag stops the updates.
    if (acceptsTouches()) m_playerController->updatePull(x, y);
}

void KVGameController::onTouchEnded(float, float) {
    if (acceptsTouches()) m_playerController->releasePull();
}

void KVGameController::onTouchCancelled() {
    if (acceptsTouches()) m_playerController->onCancel(nullptr);
}

bool KVGameController::isTapForGame(float x, float y) {
    // Pause refuses even a tap on a pickable.
    if (paused) return false;
    if (pickableObjectAt(x, y) != nullptr) return true;
    // A tap on an unselected current pawn, of either side, is for the game; a tap on a selected
    // one is not.
    if (m_currentPawn != nullptr && !m_currentPawn->isSelected()) return m_currentPawn->containsPoint(x, y);
    return false;
}

// A touch on the pawn belongs to the pull unless the camera is already pinching or panning.
bool KVGameController::isTouchOnPlayablePawn(float x, float y) {
    if (m_currentPawn == nullptr || m_currentPawn->isAIDriven() || paused) return false;
    if (KVCamera* view = camera()) {
        if (isActiveGesture(view->getPinchRecognizer()) || isActiveGesture(view->getPanRecognizer()))
            return false;
    }
    // While a pull is under way, any point counts, so the finger may leave the pawn.
    if (isPulling()) return true;
    KVPawn* pawn = m_playerController != nullptr ? m_playerController->getPawn() : nullptr;
    return m_currentPawn->isSelected() && pawn != nullptr && pawn->containsPoint(x, y);
}

// Camera inertia is switched off on every query, even one that ends in refusal.
bool KVGameController::shouldReceiveGesture(CCGestureRecognizer* recognizer, float x, float y) {
    KVCamera* view = camera();
    if (view != nullptr) view->setInertia(false);
    if (isDecided()) return false;
    KVDialogueService* dialogues = KVDialogueService::existing();
    if ((dialogues != nullptr && (dialogues->isRunningInGameplay() || dialogues->isInputCooldown())) ||
        paused)
        return false;
    // A tap for the game is accepted at once. Any other tap still goes through the final test.
    if (recognizer != nullptr && recognizer->isKindOf("CCTapGestureRecognizer")) {
        if (isTapForGame(x, y)) return true;
    } else if (m_currentPawn == nullptr || m_currentPawn->isAIDriven()) {
        return false;
    }
    // The gesture is taken unless a playable camera sees the touch on the playable pawn. For
    // example, a pan that starts on the selected kelvo is refused and becomes a pull instead.
    return view == nullptr || !view->isPlayable() || !isTouchOnPlayablePawn(x, y);
}

bool KVGameController::shouldBeginGesture(CCGestureRecognizer* recognizer) {
    if (recognizer == nullptr) return false;
    auto* tap = dynamic_cast<CCTapGestureRecognizer*>(recognizer);
    // A double tap needs every pawn idle and a camera that is not playable (or no camera). The
    // pause flag is not tested for it.
    if (tap != nullptr && tap->getNumberOfTapsRequired() == 2) {
        KVTurnManager* turns = m_model != nullptr ? m_model->getTurnManager() : nullptr;
        KVCamera* view = camera();
        return turns != nullptr && turns->isAllIdle() && !(view != nullptr && view->isPlayable());
    }
    const bool panOrPinch =
        recognizer->isKindOf("CCPanGestureRecognizer") || recognizer->isKindOf("CCPinchGestureRecognizer");
    // Any other recognizer, such as a single tap, begins whenever the game is not paused.
    if (!panOrPinch) return !paused;
    KVCamera* view = camera();
    // Pan and pinch wait while the camera moves by itself or a pull is held.
    if ((view != nullptr && view->isAutomatic()) || isPulling()) return false;
    return !paused;
}

void KVGameController::onTap(float x, float y) {
    // This branch runs before the pause and turn checks, so a pick-up is taken in any turn.
    if (pickableObjectAt(x, y) != nullptr) {
        // A pick-up is taken whoever's turn it is: it is neither a useless tap nor a tap for the
        // player controller, and it ends a pull that the same finger may have started.
        KVXpManager* xp = m_model->getXpManager();
        xp->pickPoint = CCPoint(x, y);
        xp->labelCounter = 0;
        auto* point = new CCValue<CCPoint>(CCPoint(x, y));
        CCNotificationCenter::getInstance()->postNotification(EVENT_SINGLE_TAP, nullptr, point);
        // The posting reference is dropped once the post returns; any observer that keeps the
        // point must retain it.
        point->release();
        KVPawn* pulled = m_playerController != nullptr ? m_playerController->getPawn() : nullptr;
        // Only a human pawn's pull is released, and only while the kelvo is still pulling.
        if (pulled != nullptr && !pulled->isAIDriven() && isPulling()) m_playerController->releasePull();
        return;
    }
    if (m_currentPawn != nullptr && m_currentPawn->isAIDriven()) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_USELESS_TAP_DURING_AI_TURN);
        return;
    }
    // Runs on a human turn, and also when no pawn is current.
    if (!paused && m_playerController != nullptr) m_playerController->onTap(x, y);
}
