// What the HUD does when the game's notifications arrive and when its buttons are pressed: the
// banners, the skip button and its hint, the pause button and its keys, the out-of-screen bubble,
// the combos and the end of the match.
#include <string>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/base/CCWideFormat.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/hud/KVHudComboSFX.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVHudPawnInfo.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/hud/KVPauseScene.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVTurnManager.h"
#include "game/results/KVResultScreens.h"
#include "game/score/KVScoreManagerSolo.h"
#include "game/world/KVActionEvent.h"

using namespace kvengine;

namespace {

// Each banner round fades in for 0.4 s, holds for 2 s and fades out for 0.4 s, so a banner is on
// screen for 2.8 s in all.
constexpr float kBannerFade = 0.4f;
constexpr float kBannerHold = 2.0f;
// The banner text's size.
constexpr float kBannerFontSize = 24.0f;
// Seconds of the skip hint's and the skip button's fade-ins.
constexpr float kHintFade = 0.5f;

// "%s (%d)" or "%s %d" filled with a localised word and a number; the format is ours, only the word
// comes from a table.
CCString* wordAndNumber(const char16_t* format, CCString* word, int number) {
    // A null word is written as an empty string, so the number still shows: "%s (%d)" with no word
    // and 3 gives " (3)".
    const char16_t* wide = word != nullptr ? word->makeWideString() : nullptr;
    char16_t out[256];
    formatWideString(out, 256, format, wide != nullptr ? wide : u"", number);
    // The string is autoreleased, so the caller does not release it.
    auto* text = new CCString(static_cast<const char16_t*>(out));
    text->autorelease();
    return text;
}

// A null label or text leaves the label's text as it was, so a missing word keeps the last text
// shown.
void setLabelText(KVLabelWithShadow* label, CCString* text) {
    if (label == nullptr || text == nullptr) return;
    label->setWideString(text->makeWideString());
}

} // namespace

// Stops the panel and all three banner labels and makes them transparent, so at most one banner is
// ever on screen. It runs before each new banner and before the pause screen opens.
void KVHudLayer::dropBanners() {
    KVLabelWithShadow* labels[] = {m_turnLabel, m_helmetLabel, m_objectiveLabel};
    if (m_bannerPanel != nullptr) {
        m_bannerPanel->stopAllActions();
        m_bannerPanel->setOpacity(0);
    }
    for (KVLabelWithShadow* each : labels) {
        if (each == nullptr) continue;
        each->stopActionsWithOutline();
        each->setOpacity(0);
    }
}

void KVHudLayer::showBanner(KVLabelWithShadow* label) {
    // The banners are dropped even when the game is paused, so a paused game shows none.
    dropBanners();
    // Under the pause screen a banner would only stand across its buttons (see onPauseButton).
    if (isGamePaused()) return;
    // A fresh sequence is built for each node, because the panel and the label each need their own
    // running action.
    auto round = []() {
        return CCSequence::createWithActions(CCFadeIn::createWithDuration(kBannerFade),
                                             CCDelayTime::createWithDuration(kBannerHold),
                                             CCFadeOut::createWithDuration(kBannerFade));
    };
    if (m_bannerPanel != nullptr) m_bannerPanel->runAction(round());
    // The label's opacity carries the fade to its shadow.
    if (label != nullptr) label->runAction(round());
}

// Only space and escape act, and both open the pause screen. Any other key is ignored.
void KVHudLayer::onKeyPress(CCNotification* notification) {
    const std::string key = kvdata::textOf(notification != nullptr ? notification->getObject() : nullptr);
    if (key != "TOUCH_SPACE" && key != "TOUCH_ESCAPE") return;
    // A story dialogue covers the HUD: a pause screen opened under it would wait there unseen and
    // show up when the dialogue ends. A hint steps aside for the pause screen.
    if (isStoryShown()) return;
    // No sender is passed. onPauseButton makes its own checks for visibility, pause and the
    // match's end.
    onPauseButton(nullptr);
}

void KVHudLayer::onPawnUnselected(CCNotification*) {}
void KVHudLayer::onPawnSelected(CCNotification*) {}
void KVHudLayer::onPowerupPickedUp(CCNotification*) {}
void KVHudLayer::onPlayerMoveRemaining(CCNotification*) {}

// Hiding the whole layer at the end also makes onPauseButton refuse to open a pause screen, since
// it checks isVisible first.
void KVHudLayer::onMatchEnd(CCNotification*) {
    if (m_skipButton != nullptr) m_skipButton->setEnabled(false);
    CCMenuItemSprite* barButtons[] = {m_barToggle, m_consumableButtons[2], m_consumableButtons[0],
                                      m_consumableButtons[1]};
    for (CCMenuItemSprite* button : barButtons)
        if (button != nullptr) button->setEnabled(false);
    // Each banner node is stopped as well as hidden, so a banner round that is still running
    // cannot bring its opacity back.
    CCNode* banners[] = {m_bannerPanel, m_turnLabel, m_helmetLabel, m_objectiveLabel};
    for (CCNode* banner : banners) {
        if (banner == nullptr) continue;
        banner->stopAllActions();
        banner->setVisible(false);
    }
    setVisible(false);
}

// While the hint is visible it fades back in. While it is hidden, its opacity is reset to 255 so
// that the next showTurnButtons sees an opacity above 0 and runs the fade-in from 0.
void KVHudLayer::onInactivity(CCNotification*) {
    if (m_skipHint == nullptr) return;
    if (m_skipHint->isVisible()) {
        m_skipHint->runActionWithOutline(CCFadeIn::createWithDuration(kHintFade));
    } else {
        m_skipHint->setOpacity(255);
        m_skipHint->setVisible(false);
    }
}

// The hint is made transparent at once but left visible. The next onInactivity then takes the
// fade-in branch, and showTurnButtons leaves it transparent.
void KVHudLayer::onActivity(CCNotification*) {
    if (m_skipHint == nullptr) return;
    m_skipHint->stopActionsWithOutline();
    m_skipHint->setOpacity(0);
}

// Both attack-mode notices only redraw the pawn panel's counters and dash button.
void KVHudLayer::onKelvoAttackModeAvailable(CCNotification*) {
    if (m_pawnInfo != nullptr) m_pawnInfo->refreshCounters();
}

void KVHudLayer::onKelvoAttackModeUnavailable(CCNotification*) {
    if (m_pawnInfo != nullptr) m_pawnInfo->refreshCounters();
}

// Only Combo events show. A combo from an AI-driven pawn is skipped, but one with a null actor, or
// an actor that is not a KVPawn, is still shown.
void KVHudLayer::onAction(CCNotification* notification) {
    CCObject* payload = notification != nullptr ? notification->getObject() : nullptr;
    if (payload == nullptr || !payload->isKindOf("KVActionEvent")) return;
    auto* event = static_cast<KVActionEvent*>(payload);
    if (event->type != KVActionEvent::Combo) return;
    if (event->actor != nullptr && event->actor->isKindOf("KVPawn") &&
        static_cast<KVPawn*>(event->actor)->isAIDriven())
        return;
    if (m_comboDisplay != nullptr) m_comboDisplay->showCombo(event->value, event->getText());
}

void KVHudLayer::onStartTurn(CCNotification* notification) {
    // In solo play every turn start clears the out-of-screen bubble.
    if (m_model != nullptr && m_model->isSolo()) hideOutOfScreenBubble();
    if (m_pawnInfo == nullptr) return;
    CCObject* payload = notification != nullptr ? notification->getObject() : nullptr;
    // A payload that is not a pawn gives null. setupForPawn then forgets the old pawn and leaves
    // its icons in place.
    m_pawnInfo->setupForPawn(payload != nullptr && payload->isKindOf("KVPawn") ? static_cast<KVPawn*>(payload)
                                                                               : nullptr);
}

void KVHudLayer::onTurnStartPlayerDisplay(CCNotification*) {
    if (isMatchDecided() || m_turnLabel == nullptr) return;
    m_turnLabel->stopActionsWithOutline();
    KVScoreManager* score = m_model != nullptr ? m_model->getScoreManager() : nullptr;
    // Without a solo score manager the turn count is 0 and the "Hud_Your_turn" form is used.
    KVScoreManagerSolo* solo = score != nullptr && score->isKindOf("KVScoreManagerSolo")
                                   ? static_cast<KVScoreManagerSolo*>(score)
                                   : nullptr;
    const int turns = solo != nullptr ? solo->getPlayerTurns() : 0;
    if (solo != nullptr && solo->areAllEnemiesDefeated()) {
        // Once all enemies are defeated the text has no brackets. With 5 turns it reads the word,
        // a space and 5, instead of the word and "(5)".
        setLabelText(m_turnLabel, wordAndNumber(u"%s %d", kvresults::localised("Hud_Turn"), turns));
    } else {
        setLabelText(m_turnLabel, wordAndNumber(u"%s (%d)", kvresults::localised("Hud_Your_turn"), turns));
    }
    m_turnLabel->stopActionsWithOutline();
    // The helmet banner is stopped so that it does not keep fading under the turn banner.
    if (m_helmetLabel != nullptr) m_helmetLabel->stopActionsWithOutline();
    // An objective banner on screen is not cut short: the turn banner only changes its text.
    if (m_objectiveLabel == nullptr || m_objectiveLabel->numberOfRunningActions() == 0)
        showBanner(m_turnLabel);
}

// Unlike the player's turn, the enemy's turn banner always runs, even over an objective banner.
void KVHudLayer::onTurnStartEnemy(CCNotification*) {
    if (isMatchDecided() || m_turnLabel == nullptr) return;
    m_turnLabel->stopActionsWithOutline();
    setLabelText(m_turnLabel, kvresults::localised("Hud_Enemy_turn"));
    showBanner(m_turnLabel);
}

void KVHudLayer::onTreasureChestHelmetReward(CCNotification* notification) {
    if (m_helmetLabel == nullptr) return;
    m_helmetLabel->stopActionsWithOutline();
    const std::string helmet = kvdata::textOf(notification != nullptr ? notification->getObject() : nullptr);
    CCString* title = nullptr;
    // The store catalogue's title is used when there is one. Otherwise the raw helmet identifier
    // is shown.
    if (KVStoreCatalogue* store = KVStoreCatalogue::shared()) title = store->itemTitle(helmet);
    if (title == nullptr) title = kvdata::newString(helmet);
    const char16_t* wide = title->makeWideString();
    setLabelText(m_helmetLabel,
                 kvresults::localisedFormat("Hud_Helmet_found", {wide != nullptr ? wide : u""}));
    showBanner(m_helmetLabel);
}

void KVHudLayer::onPawnFall(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (m_helmetLabel == nullptr || object == nullptr || !object->isKindOf("KVPawn")) return;
    // m_lastFallTold keeps the same pawn's fall from being told twice in a row. Another pawn's
    // fall in between lets it be told again.
    if (object == m_lastFallTold) return;
    m_lastFallTold = object;
    auto* pawn = static_cast<KVPawn*>(object);
    CCString* text = nullptr;
    if (pawn->isEnemy()) {
        text = kvresults::localised("Hud_Enemy_fell");
    } else {
        const std::string kind = kvdata::textOf(pawn->getTypeName());
        CCString* name = getLocalizedString(kind);
        // A type name with no localised string is shown as it stands.
        const char16_t* wide =
            name != nullptr ? name->makeWideString() : kvdata::newString(kind)->makeWideString();
        text = kvresults::localisedFormat("Hud_Kelvo_fell", {wide != nullptr ? wide : u""});
    }
    m_helmetLabel->stopActionsWithOutline();
    setLabelText(m_helmetLabel, text);
    showBanner(m_helmetLabel);
}

// When the objective is a string, the old objective label is replaced by a new one that is wrapped
// and sized to the banner box. The new label keeps the old one's colour, position and z order and
// starts transparent, so showBanner fades it in. When the objective is not a string, the old label
// shows with its old text.
void KVHudLayer::onMissionObjective(CCNotification*) {
    if (m_objectiveLabel == nullptr) return;
    CCObject* objective = KVGameSetup::getInstance()->getMissionObjective();
    if (objective != nullptr && objective->isKindOf("CCString")) {
        auto* text = static_cast<CCString*>(objective);
        // An objective can be a sentence or two in some languages: it wraps between the banner's
        // rules, in a smaller font where the full size would reach them.
        const CCSize box = objectiveBox();
        text->makeWideString();
        KVLabelWithShadow* label = KVLabelWithShadow::createWithStringInBox(
            text, kGameFont, KVLabelFit::sizeToFit(text, kGameFont, kBannerFontSize, box), box.width,
            box.height);
        label->setColor(m_objectiveLabel->getColor());
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(m_objectiveLabel->getPosition());
        label->setOpacity(0);
        // The z order is read before the old label is removed, because the label is cleaned up by
        // removeChild.
        const int z = m_objectiveLabel->getZOrder();
        m_objectiveLabel->stopActionsWithOutline();
        removeChild(m_objectiveLabel, true);
        m_objectiveLabel = label;
        addChildAtZ(label, z);
    }
    showBanner(m_objectiveLabel);
}

// The box is the panel less its rule insets on both sides and a text margin on each side. A panel
// 400 wide with an inset of 0.1 and a margin of 8 gives 400 × 0.8 − 16 = 304. Without a panel the
// HUD's own size is used.
CCSize KVHudLayer::objectiveBox() const {
    const CCSize panel = m_bannerPanel != nullptr ? m_bannerPanel->getContentSize() : getContentSize();
    return CCSize(panel.width * (1.0f - 2 * kBannerRuleInsetX) - 2 * kBannerTextMargin,
                  panel.height * (1.0f - 2 * kBannerRuleInsetY) - 2 * kBannerTextMargin);
}

void KVHudLayer::onChatterStart(CCNotification*) {
    // A hint is read beside the play: the pause button stays for it.
    if (m_pauseButton != nullptr && !isHintShown()) m_pauseButton->setVisible(false);
}

void KVHudLayer::onEndSpeech(CCNotification*) {
    // A hint's end leaves the button it never hid as it was.
    if (m_pauseButton == nullptr || m_pauseButton->isVisible()) return;
    m_pauseButton->setVisible(true);
    m_pauseButton->runAction(CCFadeIn::createWithDuration(0.5f));
}

void KVHudLayer::onComboStart(CCNotification*) {
    // m_comboShowing is set here and cleared in onComboEnd.
    m_comboShowing = true;
    if (m_pauseButton != nullptr) m_pauseButton->setVisible(false);
}

void KVHudLayer::onComboEnd(CCNotification*) {
    m_comboShowing = false;
    if (m_pauseButton == nullptr) return;
    m_pauseButton->setVisible(true);
    // The combo's end always brings the pause button back, with a fade-in of 0.8 s.
    m_pauseButton->runAction(CCFadeIn::createWithDuration(0.8f));
}

void KVHudLayer::showTurnButtons() {
    // Nothing shows while a story dialogue is up.
    if (isStoryShown()) return;
    if (m_skipHint != nullptr) {
        // A hint left transparent by onActivity stays transparent. Any other hint has its fade
        // restarted from 0.
        if (m_skipHint->getOpacity() > 0) {
            m_skipHint->setOpacity(0);
            m_skipHint->runActionWithOutline(CCFadeIn::createWithDuration(kHintFade));
        }
        m_skipHint->setVisible(true);
    }
    if (m_skipButton != nullptr) {
        // The skip button always starts transparent and enabled, and fades in.
        m_skipButton->setOpacity(0);
        m_skipButton->setVisible(true);
        m_skipButton->setEnabled(true);
        m_skipButton->runAction(CCFadeIn::createWithDuration(kHintFade));
    }
}

// Hiding also disables the skip button, so a press on it while hidden does nothing.
void KVHudLayer::hideTurnButtons() {
    if (m_skipHint != nullptr) {
        m_skipHint->stopActionsWithOutline();
        m_skipHint->setVisible(false);
    }
    if (m_skipButton != nullptr) {
        m_skipButton->setVisible(false);
        m_skipButton->setEnabled(false);
    }
}

void KVHudLayer::onSkipTurnButton(CCObject*) {
    if (isGamePaused()) return;
    // Setting m_skipRequested makes showOutOfScreenBubble leave out the next bubble.
    m_skipRequested = true;
    CCNotificationCenter::getInstance()->postNotification(EVENT_SKIP_TURN);
}

void KVHudLayer::onPauseButton(CCObject*) {
    // The validation notification is posted before the checks, so it goes out even when no pause
    // screen opens.
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT);
    // A hidden HUD (the match is over, its result on screen) opens no pause screen.
    if (!isVisible() || isGamePaused() || isMatchDecided()) return;
    // A banner showing would stand under the pause screen's dim across its buttons; the pause
    // screen says the objective itself, and the turn's banner has had its moment.
    dropBanners();
    // The scene is autoreleased and handed to addChildAtZ, and it is given the HUD.
    auto* pause = new KVPauseScene(this);
    pause->autorelease();
    // The pause screen is laid out on the design frame (its dim layer reaches past it): it stands
    // at the frame's origin, not the HUD's.
    pause->setPosition(CCPoint(-getPosition().x, -getPosition().y));
    addChildAtZ(pause, kPauseZ);
}

void KVHudLayer::showOutOfScreenBubble(KVPawn* pawn) {
    // Only a human-controlled pawn gets a bubble, and only while every pawn in the turn manager is
    // idle.
    if (m_bubble == nullptr || pawn == nullptr || pawn->isAIDriven()) return;
    KVTurnManager* turns = m_model != nullptr ? m_model->getTurnManager() : nullptr;
    if (turns == nullptr || !turns->isAllIdle()) return;
    // The first bubble after a skip is left out: the next pawn has only just been handed over.
    if (m_skipRequested) {
        m_skipRequested = false;
        return;
    }
    CCNotificationCenter::getInstance()->postNotification(EVENT_OOF_ACTIVE);
    // Any earlier bubble and its portrait are cleared first, so repeated calls do not stack
    // portraits.
    hideOutOfScreenBubble();
    // A pawn whose sprite name is "x" needs the frame "oof_bubble_x.png".
    const std::string frame = "oof_bubble_" + kvdata::textOf(pawn->getSpriteName()) + ".png";
    CCSprite* portrait = CCSprite::createWithSpriteFrameName(frame.c_str());
    if (portrait == nullptr) logDebugMessage("hud: no portrait \"%s\" for the bubble", frame.c_str());
    // The stored portrait is null when the frame is missing, and hideOutOfScreenBubble then has
    // nothing to remove.
    m_bubblePortrait = portrait;
    // The bubble as drawn: its picture at the bubble's scale, centred on its place.
    const float scale = m_bubble->getScale();
    // The drawn size is the content size times the scale: content of 100 × 80 at a scale of 0.5
    // gives 50 × 40. That size becomes the first menu item's touch area.
    const CCSize bubble(m_bubble->getContentSize().width * scale, m_bubble->getContentSize().height * scale);
    const CCPoint centre(kBubbleCentreX, kBubbleCentreY);
    if (m_bubbleMenu != nullptr) {
        if (CCArray* items = m_bubbleMenu->getChildren(); items != nullptr && items->count() > 0)
            static_cast<CCNode*>(items->objectAtIndex(0))->setTouchSize(bubble);
    }
    if (portrait != nullptr) {
        portrait->setScale(scale);
        portrait->setAnchorPoint(CCPoint(0.5f, 0.5f));
        portrait->setPosition(centre);
        addChildAtZ(portrait, 1000);
    }
    if (m_doubleTap != nullptr) {
        m_doubleTap->stopAllActions();
        m_doubleTap->setOpacity(0);
        // Off the bubble's upper right corner.
        m_doubleTap->setPosition(CCPoint(centre.x + bubble.width / 2, centre.y + bubble.height / 2));
        m_doubleTap->setVisible(true);
        // Each show wraps the stored double-tap action in a new repeat, and that repeat runs until
        // popBubble or hideOutOfScreenBubble stops it.
        if (m_doubleTapAction != nullptr)
            m_doubleTap->runAction(
                CCRepeatForever::createWithAction(static_cast<CCActionInterval*>(m_doubleTapAction.get())));
    }
    m_bubble->setVisible(true);
    if (m_bubbleMenu != nullptr) m_bubbleMenu->setVisible(true);
    if (portrait != nullptr) portrait->setVisible(true);
}

// The portrait is removed from its parent and let go of. The bubble, its menu and the double-tap
// marker are hidden and the bubble's actions are stopped.
void KVHudLayer::hideOutOfScreenBubble() {
    if (m_bubble == nullptr) return;
    if (m_doubleTap != nullptr && m_doubleTap->isVisible()) m_doubleTap->setVisible(false);
    if (m_bubblePortrait != nullptr) {
        m_bubblePortrait->setVisible(false);
        m_bubblePortrait->removeFromParent(true);
        m_bubblePortrait.reset();
    }
    m_bubble->setVisible(false);
    if (m_bubbleMenu != nullptr) m_bubbleMenu->setVisible(false);
    m_bubble->stopAllActions();
    if (m_bubblePop != nullptr) m_bubble->stopAction(m_bubblePop);
}

// Both callers check m_bubble first, because it is used here without a check. The bubble is only
// hidden once the pop animation ends, through the callback. Whether or not a pop action exists,
// the double-tap marker is hidden at once.
void KVHudLayer::popBubble(KVPawn*, bool refocus) {
    if (refocus) CCNotificationCenter::getInstance()->postNotification(EVENT_AUTO_FOCUS_REQUEST);
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUBBLE_POP);
    if (m_bubblePop != nullptr) {
        m_bubble->stopAllActions();
        m_bubble->runAction(CCSequence::createWithActions(
            m_bubblePop, CCCallFunc::createWithTargetSelector(
                             this, callfunc_selector(KVHudLayer::hideOutOfScreenBubble))));
    }
    if (m_doubleTap != nullptr) {
        m_doubleTap->setVisible(false);
        m_doubleTap->stopAllActions();
    }
}

void KVHudLayer::onOutOfScreenBubbleTapped(CCObject*) {
    // A tap only acts while the double-tap marker shows. popBubble hides the marker, so a second
    // tap during the pop does nothing.
    if (m_bubble == nullptr || m_doubleTap == nullptr || !m_doubleTap->isVisible()) return;
    popBubble(nullptr, true);
}

void KVHudLayer::popOutOfScreenBubble(KVPawn* pawn) {
    if (m_bubble == nullptr || pawn == nullptr || m_doubleTap == nullptr || !m_doubleTap->isVisible() ||
        pawn->isAIDriven())
        return;
    // A pop caused by a pawn posts no refocus request, unlike a tap on the bubble.
    popBubble(pawn, false);
}
