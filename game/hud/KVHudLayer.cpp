/*
 * Builds the heads-up display of a mission and keeps it in step with the game. create() runs
 * build(), which loads two HUD sprite sheets and makes the out-of-screen bubble (unless
 * "HUDHideOOS" is set), the pause and skip buttons, the consumables bar, the banners and the combo
 * display, and subscribes handlers to game notifications. setGameModel attaches the model and, in
 * solo missions, the pawn panel. Each frame, update reads the model's current pawn, the turn
 * manager, the camera and the chatter state to decide whether the bar, the turn buttons and the
 * bubble show. Nodes are held in retained members until cleanupBeforeDelete drops the observer and
 * releases them.
 */
#include "game/hud/KVHudLayer.h"

#include <algorithm>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameSetup.h"
#include "game/hud/KVHudComboSFX.h"
#include "game/hud/KVHudPawnInfo.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVKelvo.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManager.h"
#include "game/results/KVResultScreens.h"
#include "game/scene/KVGameplayScene.h"
#include "game/score/KVScoreManager.h"
#include "game/world/KVSpriteSheet.h"

using namespace kvengine;

// Index order for m_consumableButtons and m_consumableCounts: entry i of both arrays belongs to
// name i here.
const char* const KVHudLayer::kConsumableNames[KVHudLayer::kConsumableCount] = {
    "miracle_tentacle_final", "mighty_kraken", "tentacle_grip", "cocktail", "sushi", "shuriken"};

namespace {

// z-orders of the HUD's children.
constexpr int kControlsZ = 1000;
// Above the controls, so the double-tap hand draws over the bubble menu at kControlsZ.
constexpr int kDoubleTapZ = 1010;
// Below the banner labels at kControlsZ, so a banner's words draw over its panel.
constexpr int kBannerPanelZ = 900;
// Just above the controls and just under the double-tap hint.
constexpr int kComboZ = 1001;
// Touch size of every HUD menu and of the layer: small enough that the gesture recognizers' hit
// test never finds the HUD above the gameplay layer, so touches reach the game.
const CCSize kPassThroughTouchSize(0.01f, 0.01f);

// The pawn panel's position arguments (unused by the panel, which stays at the HUD's origin).
constexpr float kPanelX = 117.5f;
constexpr float kPanelY = 64.5f;

// The menu item's content size is scaled by the same factor, so the touch box matches the bubble
// as drawn.
constexpr float kBubbleScale = 0.8f;

// Logs the frame name and returns null when the frame is not in the cache; every caller checks for
// null.
CCSprite* frameSprite(const char* frame) {
    CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) logDebugMessage("hud: no frame \"%s\"", frame);
    return sprite;
}

// A menu of one item at `position`, touch-enabled, that lets touches through to the game.
CCMenu* passThroughMenu(CCMenuItemSprite* item, const CCPoint& position) {
    // The item list of createWithItems ends at the first null.
    CCMenu* menu = CCMenu::createWithItems(item, nullptr);
    if (menu == nullptr) return nullptr;
    menu->setPosition(position);
    menu->setTouchEnabled(true);
    menu->setTouchSize(kPassThroughTouchSize);
    return menu;
}

} // namespace

// A failed build drops the reference that new gave instead of autoreleasing it; on success the
// caller receives an autoreleased HUD that its parent must retain.
KVHudLayer* KVHudLayer::create() {
    auto* hud = new KVHudLayer();
    if (!hud->build()) {
        hud->release();
        return nullptr;
    }
    hud->autorelease();
    return hud;
}

bool KVHudLayer::build() {
    if (!init()) return false;
    m_comboShowing = false;
    // The dictionary must exist before addSpriteSheet, which refuses to work without it.
    m_sheets.adopt(new SheetDict());
    // Batch tags count up from here, one per sheet actually added: if both sheets load,
    // "hud_51_ss" gets tag 1000 and "hud_88_ss" gets 1001; if the first is missing, the second
    // takes 1000.
    m_nextSheetTag = 1000;
    addSpriteSheet("hud_51_ss", 1000);
    addSpriteSheet("hud_88_ss", 1001);
    observe(ccEventKeyPress(), notification_selector(KVHudLayer::onKeyPress));
    m_bubbleTimer = 0.0f;
    KVGameSetup* setup = KVGameSetup::getInstance();
    // With "HUDHideOOS" set, no bubble is built and the select and unselect handlers are never
    // registered.
    if (!setup->getConfigBool("HUDHideOOS")) {
        buildOutOfScreenBubble();
        m_skipRequested = false;
        observe(EVENT_PAWN_UNSELECTED, notification_selector(KVHudLayer::onPawnUnselected));
        observe(EVENT_PAWN_SELECTED, notification_selector(KVHudLayer::onPawnSelected));
    }
    // The HUD's corner controls belong in the desktop's corners, past the design frame where the
    // window shows more of the plane.
    setPosition(CCDirector::getInstance()->getVisibleRect().origin);
    // Measured after moving to the visible origin; every control position below is relative to
    // that origin.
    const CCSize window = shownSize();
    // The pause button must be built first: buildSkipButton reads m_pauseButton's position to
    // place itself.
    buildPauseButton(window);
    buildSkipButton(window);
    observe(EVENT_POWERUP_PICKED_UP, notification_selector(KVHudLayer::onPowerupPickedUp));
    observe(EVENT_VICTORY_DANCE, notification_selector(KVHudLayer::onMatchEnd));
    observe(EVENT_LOOSE_DANCE, notification_selector(KVHudLayer::onMatchEnd));
    observe(EVENT_INACTIVITY, notification_selector(KVHudLayer::onInactivity));
    observe(EVENT_ACTIVITY, notification_selector(KVHudLayer::onActivity));
    buildConsumablesBar(window);
    observe(EVENT_KELVO_ATTACK_MODE_AVAILABLE, notification_selector(KVHudLayer::onKelvoAttackModeAvailable));
    observe(EVENT_KELVO_ATTACK_MODE_UNAVAILABLE,
            notification_selector(KVHudLayer::onKelvoAttackModeUnavailable));
    buildBanners(window);
    observe(EVENT_ACTION, notification_selector(KVHudLayer::onAction));
    observe(EVENT_PLAYER_MOVE_REMAINING, notification_selector(KVHudLayer::onPlayerMoveRemaining));
    observe(EVENT_START_TURN, notification_selector(KVHudLayer::onStartTurn));
    observe(EVENT_TURN_START_PLAYER_DISPLAY, notification_selector(KVHudLayer::onTurnStartPlayerDisplay));
    observe(EVENT_TURN_START_ENEMY, notification_selector(KVHudLayer::onTurnStartEnemy));
    observe(EVENT_TREASURE_CHEST_HELMET_REWARD,
            notification_selector(KVHudLayer::onTreasureChestHelmetReward));
    observe(EVENT_MISSION_OBJECTIVE, notification_selector(KVHudLayer::onMissionObjective));
    observe(EVENT_PAWN_FALL, notification_selector(KVHudLayer::onPawnFall));
    observe(EVENT_CHATTER_START, notification_selector(KVHudLayer::onChatterStart));
    observe(EVENT_END_SPEECH, notification_selector(KVHudLayer::onEndSpeech));
    observe(EVENT_COMBO_START, notification_selector(KVHudLayer::onComboStart));
    observe(EVENT_COMBO_END, notification_selector(KVHudLayer::onComboEnd));
    observe(EVENT_CONSUMABLE_START_HUD_FX_MIRACLE_TENTACLES,
            notification_selector(KVHudLayer::onConsumableStartHudFxMiracleTentacles));
    observe(EVENT_CONSUMABLE_START_HUD_FX_TENTACLE_GRIP,
            notification_selector(KVHudLayer::onConsumableStartHudFxTentacleGrip));
    scheduleUpdate();
    // The tiny touch size is set before touch is enabled, so the layer is never hit-tested at full
    // size.
    setTouchSize(kPassThroughTouchSize);
    setTouchEnabled(true);
    // If init fails, the display is released and m_comboDisplay stays null, but the HUD still
    // builds and build returns true.
    auto* combo = new KVHudComboSFX();
    if (combo->init()) {
        combo->autorelease();
        m_comboDisplay = combo;
        addChildAtZ(combo, kComboZ);
    } else {
        logDebugMessage("hud: the combo display cannot be made");
        combo->release();
    }
    return true;
}

CCSize KVHudLayer::shownSize() {
    return CCDirector::getInstance()->getVisibleRect().size;
}

void KVHudLayer::observe(CCString* name, SEL_Notification selector) {
    CCNotificationCenter::getInstance()->addObserver(this, selector, name);
}

// A name already in the dictionary returns true without loading again or using up a tag; a sheet
// that cannot be loaded returns false and adds nothing.
bool KVHudLayer::addSpriteSheet(const std::string& sheetName, int z) {
    if (m_sheets == nullptr) return false;
    if (m_sheets->objectForKey(sheetName) != nullptr) return true;
    CCSpriteBatchNode* batch = kvLoadSheetBatch(sheetName, "hud");
    if (batch == nullptr) return false;
    addChildAtZWithTag(batch, z, m_nextSheetTag);
    m_sheets->setObject(batch, sheetName);
    m_nextSheetTag += 1;
    return true;
}

// All four resources are checked before any is kept, so a missing frame leaves m_bubble and
// m_doubleTap null and update skips the bubble entirely.
void KVHudLayer::buildOutOfScreenBubble() {
    CCSprite* bubble = frameSprite("oof_bubble.png");
    CCSprite* hint = frameSprite("doubletap01.png");
    // The frame number is padded to two digits, so 0 names "oof_bubble_pop_00.png"; each frame
    // lasts 0.1 s.
    CCAnimation* pop = CCAnimation::createWithFrameNamePattern("oof_bubble_pop_%.2d.png", 0, 3, 0.1f);
    CCAnimation* taps = CCAnimation::createWithFrameNamePattern("doubletap%.2d.png", 1, 9, 0.1f);
    if (bubble == nullptr || hint == nullptr || pop == nullptr || taps == nullptr) {
        logDebugMessage("hud: the out-of-screen bubble is missing frames; no bubble");
        return;
    }
    bubble->setAnchorPoint(CCPointZero);
    bubble->setScale(kBubbleScale);
    // Additive blending with GL_SRC_ALPHA and GL_ONE, so the bubble brightens whatever lies behind
    // it.
    bubble->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
    m_bubble = bubble;
    m_bubblePop = CCAnimate::createWithAnimationRestore(pop, true);
    // The hand's corner: "doubletap01.png" (60 x 88 points) leaves 8 points below the wrist of the
    // hand at rest, room for it as it presses.
    hint->setAnchorPoint(CCPoint(0.0f, 8.0f / 88.0f));
    hint->setPosition(CCPointZero);
    m_doubleTap = hint;
    // A two-second pause closes the hint's round: a rotation by nothing.
    m_doubleTapAction = CCSequence::createWithActions(
        CCFadeTo::createWithDurationOpacity(0.1f, 255), CCAnimate::createWithAnimationRestore(taps, false),
        CCFadeTo::createWithDurationOpacity(0.1f, 0), CCRotateBy::createWithDurationAngle(2.0f, 0.0f));
    // Only the hand is added as a child here; the bubble sprite is drawn as the menu item's normal
    // image.
    addChildAtZ(m_doubleTap, kDoubleTapZ);
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(
        m_bubble, nullptr, this, menu_selector(KVHudLayer::onOutOfScreenBubbleTapped));
    if (item == nullptr) return;
    // The item is the bubble as drawn (scaled), centred on the bubble's place.
    const CCSize picture = m_bubble->getContentSize();
    item->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // For example, a 100 x 80 picture gives an 80 x 64 item, centred by the 0.5 anchor on the
    // menu's position.
    item->setContentSize(CCSize(picture.width * kBubbleScale, picture.height * kBubbleScale));
    CCMenu* menu = passThroughMenu(item, CCPoint(kBubbleCentreX, kBubbleCentreY));
    if (menu == nullptr) return;
    m_bubbleMenu = menu;
    addChildAtZWithTag(menu, kControlsZ, kBubbleMenuTag);
}

// The window size is not used; the corner position comes from KVScreenGrid for the item's own
// size.
void KVHudLayer::buildPauseButton(const CCSize&) {
    CCSprite* up = frameSprite("pause_button.png");
    CCSprite* down = frameSprite("KV_PauseDown.png");
    if (up == nullptr || down == nullptr) return;
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(
        up, down, this, menu_selector(KVHudLayer::onPauseButton));
    if (item == nullptr) return;
    item->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const CCPoint position = KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kTopRight,
                                                       item->getContentSize(), CCPoint(0.5f, 0.5f), this);
    CCMenu* menu = passThroughMenu(item, position);
    if (menu == nullptr) return;
    // Set only once the menu exists, so the skip button falls back to the window's right margin if
    // the pause button failed to build.
    m_pauseButton = item;
    addChildAtZ(menu, kControlsZ);
}

void KVHudLayer::buildSkipButton(const CCSize& window) {
    CCSprite* up = frameSprite("skip_turn_image.png");
    CCSprite* down = frameSprite("KV_SkipDown.png");
    if (up == nullptr || down == nullptr) return;
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSpritesAndTarget(
        up, down, this, menu_selector(KVHudLayer::onSkipTurnButton));
    if (item == nullptr) return;
    item->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Left of the pause button, a margin apart, on the same row; in its place without one.
    float right = window.width - kControlsMargin;
    if (m_pauseButton != nullptr) {
        // The item sits centred at its menu's origin, so the menu position is the button's centre.
        // For example, a pause button at x 1000 that is 60 wide gives right = 1000 - 30 - 8 = 962,
        // and a 50-wide skip button is centred at 937.
        const CCPoint pause = m_pauseButton->getParent()->getPosition();
        right = pause.x - m_pauseButton->getContentSize().width / 2 - kControlsMargin;
    }
    const CCSize size = item->getContentSize();
    const CCPoint row =
        KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kTopRight, size, CCPoint(0.5f, 0.5f), this);
    // The row's y comes from the same corner rule applied to the skip item's own size.
    const CCPoint position(right - size.width / 2, row.y);
    CCMenu* menu = passThroughMenu(item, position);
    if (menu == nullptr) return;
    m_skipButton = item;
    addChildAtZWithTag(menu, kControlsZ, kSkipMenuTag);
    KVLabelWithShadow* hint =
        KVLabelWithShadow::createWithString(kvresults::localised("Hud Skip Turn label"), kGameFont, 16.0f);
    hint->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Under the button, moved left where a long word would leave the window.
    const CCSize hintSize = hint->getContentSize();
    // With the button at x 937 in a 1024-wide window, a 120-wide hint is limited to 1024 - 8 - 60
    // = 956 and stays at 937; a 200-wide hint is limited to 916 and shifts left to 916. It sits
    // two hint heights below the button's centre.
    hint->setPosition(CCPoint(std::min(position.x, window.width - kControlsMargin - hintSize.width / 2),
                              position.y - 2.0f * hintSize.height));
    // The hint starts both transparent and not drawn.
    hint->setOpacity(0);
    hint->setVisible(false);
    m_skipHint = hint;
    addChildAtZ(hint, kControlsZ);
}

void KVHudLayer::buildBanners(const CCSize& window) {
    const CCPoint centre(window.width / 2, window.height / 2);
    // Writing through these pointers stores each new label in its member; the loop's bound of 3
    // matches both arrays.
    kvengine::CCRetained<KVLabelWithShadow>* labels[] = {&m_turnLabel, &m_helmetLabel, &m_objectiveLabel};
    const char* texts[] = {"YOUR TURN", "HELMET UNLOCKED", "OBJECTIVE"};
    for (int i = 0; i < 3; ++i) {
        KVLabelWithShadow* label = KVLabelWithShadow::createWithStdString(texts[i], kGameFont, 24.0f);
        label->setColor(ccColor3B{255, 255, 255});
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(centre);
        // Each label starts invisible at the window's centre and appears only when a banner fades
        // it in.
        label->setOpacity(0);
        *labels[i] = label;
        addChildAtZ(label, kControlsZ);
    }
    // The panel is optional: if the frame is missing, m_bannerPanel stays null.
    if (CCSprite* panel = frameSprite("KV_ZoneObjectif.png")) {
        panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        panel->setPosition(centre);
        panel->setOpacity(0);
        m_bannerPanel = panel;
        addChildAtZ(panel, kBannerPanelZ);
    }
}

// The model is stored even when no pawn panel is made. A null model, "HUDHideExceptOOS", a
// non-solo mission, no pawn manager or no player pawns all stop before the panel is made.
void KVHudLayer::setGameModel(KVGameModel* model) {
    m_model = model;
    if (model == nullptr) return;
    if (KVGameSetup::getInstance()->getConfigBool("HUDHideExceptOOS")) return;
    KVPawnManager* pawns = KVPawnManager::existingInstance();
    if (!model->isSolo() || pawns == nullptr || pawns->getPlayerPawns()->count() == 0) return;
    // An existing panel is removed first, so repeated calls leave only one panel.
    if (m_pawnInfo != nullptr) {
        m_pawnInfo->removeFromParent(true);
        m_pawnInfo.reset();
    }
    // The panel follows the first player pawn and is added at z 0, beneath the rest of the HUD.
    auto* panel = new KVHudPawnInfo(pawns->getPlayerPawns()->objectAtIndex(0), kPanelX, kPanelY);
    panel->autorelease();
    m_pawnInfo = panel;
    addChildAtZ(panel, 0);
}

KVGameController* KVHudLayer::getGameController() const {
    CCNode* parent = getParent();
    // The parent's class name is checked before the static_cast, so a HUD placed under any other
    // node yields null.
    if (parent == nullptr || !parent->isKindOf("KVGameplayScene")) return nullptr;
    return static_cast<KVGameplayScene*>(parent)->getGameController();
}

bool KVHudLayer::isGamePaused() const {
    KVGameController* controller = getGameController();
    return controller != nullptr && controller->paused;
}

// The match counts as decided as soon as victory or defeat is requested from the score manager.
bool KVHudLayer::isMatchDecided() const {
    KVScoreManager* score = m_model != nullptr ? m_model->getScoreManager() : nullptr;
    return score != nullptr && (score->isVictoryRequested() || score->isDefeatRequested());
}

bool KVHudLayer::isStoryShown() {
    KVChatterManager* chatter = KVChatterManager::existingInstance();
    return chatter != nullptr && chatter->holdsThePlay();
}

// Since isStoryShown requires holdsThePlay and this requires its negation, the two are never true
// at once.
bool KVHudLayer::isHintShown() {
    KVChatterManager* chatter = KVChatterManager::existingInstance();
    return chatter != nullptr && chatter->isChatterRunning() && !chatter->holdsThePlay();
}

void KVHudLayer::update(float dt) {
    // While hidden, or without a model, current pawn or turn manager, nothing changes and the
    // bubble timer stops.
    if (!isVisible() || m_model == nullptr) return;
    KVPawn* pawn = m_model->getCurrentPawn();
    KVTurnManager* turns = m_model->getTurnManager();
    if (pawn == nullptr || turns == nullptr) return;
    const bool idle = turns->isAllIdle();
    const bool chatter = isStoryShown();
    KVCameraManager* cameras = KVCameraManager::existingInstance();
    KVCamera* camera = cameras != nullptr ? cameras->getCamera() : nullptr;
    const bool cameraAutomatic = camera != nullptr && camera->isAutomatic();
    const bool pulling = pawn->isKindOf("KVKelvo") && static_cast<KVKelvo*>(pawn)->isPulling();
    // Waiting: a human pawn that is not selected, with everything idle, a manual camera and no
    // story shown.
    const bool waiting = !pawn->isAIDriven() && !pawn->isSelected() && idle && !cameraAutomatic && !chatter;
    // Ready: everything idle, a selected human non-enemy pawn that is not being pulled, with no
    // story and no combo shown. Waiting needs an unselected pawn and ready a selected one, so at
    // most one of the two holds.
    const bool ready = idle && !pawn->isAIDriven() && !pawn->isEnemy() && pawn->isSelected() && !pulling &&
                       !chatter && !m_comboShowing;
    // The bar is hidden only when the pawn is neither waiting nor ready, and is refreshed before
    // it is shown again. For example, a combo starting on a selected pawn makes ready false while
    // waiting stays false, so the bar hides.
    if (m_bar != nullptr) {
        if (m_bar->isVisible() && !waiting) {
            if (!ready) m_bar->setVisible(false);
        } else if (ready || waiting) {
            refreshConsumableButtons();
            m_bar->setVisible(true);
        }
    }
    if (m_skipButton != nullptr) {
        // The same rule applies to the skip button, but it goes through hideTurnButtons and
        // showTurnButtons instead of toggling visibility directly.
        if (m_skipButton->isVisible() && !waiting) {
            if (!ready) hideTurnButtons();
        } else if ((ready || waiting) && !m_skipButton->isVisible()) {
            showTurnButtons();
        }
    }
    // The timer grows only while the hand is hidden and the pawn waits; once it reaches
    // kBubbleDelay (0.3 s, about 18 frames at 60 fps) the bubble shows and the timer restarts from
    // zero.
    if (m_bubble != nullptr && m_doubleTap != nullptr) {
        if (!m_doubleTap->isVisible() && waiting) {
            m_bubbleTimer += dt;
            if (m_bubbleTimer >= kBubbleDelay) {
                m_bubbleTimer = 0.0f;
                showOutOfScreenBubble(pawn);
            }
        } else if (m_doubleTap->isVisible() && (pawn->isSelected() || !idle)) {
            popOutOfScreenBubble(pawn);
        }
    }
    // The pawn panel's counters are refreshed every frame, but only in solo missions.
    if (m_model->isSolo() && m_pawnInfo != nullptr) m_pawnInfo->refreshCounters();
}

void KVHudLayer::cleanupBeforeDelete() {
    // Observers are removed first, so no notification can reach the HUD while its members are
    // being released.
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_model.reset();
    m_skipButton.reset();
    m_skipHint.reset();
    m_pauseButton.reset();
    m_barToggle.reset();
    m_inventoryLabel.reset();
    for (int i = 0; i < kConsumableCount; ++i) {
        m_consumableButtons[i].reset();
        m_consumableCounts[i].reset();
    }
    m_sheets.reset();
    m_pawnInfo.reset();
    m_comboDisplay.reset();
    m_bubble.reset();
    m_bubblePop.reset();
    m_bubblePortrait.reset();
    m_bubbleMenu.reset();
    m_doubleTap.reset();
    m_doubleTapAction.reset();
    m_turnLabel.reset();
    m_helmetLabel.reset();
    m_objectiveLabel.reset();
    m_bannerPanel.reset();
    m_gripEffect.reset();
    m_miracleEffect.reset();
    m_krakenEffect.reset();
    m_bar.reset();
    // The base class cleanup runs last, after all of this layer's references are dropped.
    KVLayer::cleanupBeforeDelete();
}
