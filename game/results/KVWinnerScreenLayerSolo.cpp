/*
 * Runs the solo victory screen over a finished mission. The constructor records the win through
 * KVMissionProgress, which fills the unlocked, withdrawn and message queues. It then builds every
 * row hidden: three star rows and a pearl row, each with a bubble, a description and a reward.
 * Finally it slides the totem in, and when the slide ends the rows are revealed by showNextRow.
 * Each reward's fade calls showNextRow again, paying that row's pearls as it goes. m_loot tracks
 * what is still unpaid, so a tap can skip straight to the end and pay the rest. After the rows,
 * the reward pop-ups play one per EVENT_POP_UP_CLOSED. A later tap fades the rows and shows the
 * Continue, Restart, Squad and Shop buttons.
 */
#include "game/results/KVWinnerScreenLayerSolo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/CCActions.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/input/CCView.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameModel.h"
#include "game/results/KVMissionProgress.h"
#include "game/results/KVResultScreens.h"
#include "game/score/KVScoreManagerSolo.h"

using namespace kvengine;

namespace {

// Starting text size. layOutColumns lowers it one point at a time until every row's text fits the
// bubble.
constexpr float kLabelSize = 16.0f;
constexpr int kRowZ = 10;
constexpr int kBubbleZ = 5;
constexpr int kTotemZ = 2;
constexpr int kCounterZ = 1;
// Buttons sit above the totem (kTotemZ) and the pearl counter.
constexpr int kWinnerScreenLayerSoloButtonZ = 2;
/// The least room between the bubble's ends and the texts inside it, and between the description
/// and the reward.
constexpr float kDescriptionPadding = 10.0f;
// The room between the descriptions' right end and the reward column.
constexpr float kColumnGap = 20.0f;
/// The room between the totem and the buttons beside it.
constexpr float kButtonGap = 16.0f;
/// The first row's drop under the totem's top, and the pitch of the rows.
constexpr float kFirstRowDrop = 46.0f;
// 52 points. Row 0 sits 46 below the totem's top, row 1 at 98, row 2 at 150, and a fourth row at
// 202.
constexpr float kRowPitch = (202.0f - 46.0f) / 3.0f;
/// Star places on the totem, from its top-left corner: secret, survival, speed.
const CCPoint kStarPlaces[3] = {CCPoint(54.5f, -46.0f), CCPoint(66.0f, -97.5f), CCPoint(39.5f, -155.0f)};
/// The bubble's arrival: 0.25 s slide, then the recoil (4 points, ten shrinking steps, all back).
constexpr float kSlideSeconds = 0.25f;
constexpr float kRecoilStepSeconds = 0.0125f;
constexpr float kRecoilBackSeconds = 0.125f;
// Duration of a star's fade-and-scale stamp onto the totem.
constexpr float kStampSeconds = 0.5f;
// Wait before a reward fades in. The pearl counter starts counting at the end of the wait.
constexpr float kRewardDelay = 1.0f;
// Shared by the counter's fade-in, each reward's fade-in and the closing fade-out; close waits
// this long before showing the buttons.
constexpr float kFadeSeconds = 0.5f;

// The rewards in the weight of the descriptions beside them, in the same bubble.
const char* amountFont() {
    // The rewards use the same font as the descriptions, so one measured size fits both columns.
    return PRODUCT_FONT_NAME;
}

// Builds the middle of the localisation keys, as in "SECRET STAR JUST FOUND". Any result other
// than the two earned ones reads as not found.
const char* statusWord(int result) {
    switch (result) {
    case KVScoreManagerSolo::kStarEarned:
        return "JUST FOUND";
    case KVScoreManagerSolo::kStarEarnedBefore:
        return "ALREADY FOUND";
    default:
        return "NOT FOUND";
    }
}

// Thirteen steps: the slide, a 4-point push, ten pushes of 8, 8, 7, 6, 5, 4, 4, 3, 2, 1 (48 in
// all), then a 48-point return. The sequence therefore ends 4 points beyond distance.
CCFiniteTimeAction* arrival(float distance) {
    CCFiniteTimeAction* steps[13];
    size_t count = 0;
    steps[count++] = CCMoveBy::createWithDurationPosition(kSlideSeconds, CCPoint(distance, 0));
    steps[count++] = CCMoveBy::createWithDurationPosition(kRecoilStepSeconds, CCPoint(4, 0));
    for (int k = 0; k < 10; ++k)
        steps[count++] = CCMoveBy::createWithDurationPosition(
            kRecoilStepSeconds, CCPoint(8.0f - std::floor(8.0f * k / 10.0f), 0));
    steps[count++] = CCMoveBy::createWithDurationPosition(kRecoilBackSeconds, CCPoint(-48, 0));
    return CCSequence::createWithActionList(steps, count);
}

// Labels start hidden; showNextRow or skipPresentation places and shows them.
KVLabelWithShadow* makeLabel(CCString* text, const char* font, const CCPoint& anchor,
                             float size = kLabelSize) {
    KVLabelWithShadow* label = KVLabelWithShadow::createWithString(text, font, size);
    label->setAnchorPoint(anchor);
    label->setVisible(false);
    return label;
}

// A child that could not be made is skipped, so its tag is simply absent and the getChildByTag
// lookups find nothing.
void addHidden(CCNode* parent, CCNode* child, int z, int tag) {
    if (child == nullptr) return;
    child->setVisible(false);
    parent->addChildAtZWithTag(child, z, tag);
}

// Only nodes with colour and opacity can fade; any other node keeps its opacity.
void winnerScreenLayerSoloSetOpacityOf(CCNode* node, uint8_t opacity) {
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(node)) rgba->setOpacity(opacity);
}

} // namespace

KVWinnerScreenLayerSolo* KVWinnerScreenLayerSolo::create(const ccColor4B& color, KVGameModel* model) {
    auto* screen = new KVWinnerScreenLayerSolo(color, model);
    screen->autorelease();
    return screen;
}

// The win is recorded, the profile saved and the queues filled before anything is shown. Leaving
// the screen early therefore still keeps the win.
KVWinnerScreenLayerSolo::KVWinnerScreenLayerSolo(const ccColor4B& color, KVGameModel* model) {
    (void)initWithColorAndSize(color, 0, 0);
    coverWindow();
    m_width = getContentSize().width;
    m_height = getContentSize().height;
    m_gameModel = model;
    m_closing = false;
    m_unlockedItems.adopt(new CCMutableArray<CCString*>());
    m_lockedItems.adopt(new CCMutableArray<CCString*>());
    m_victoryMessages.adopt(new CCMutableArray<CCString*>());
    // No game model means no score manager, and currentWin then carries only the mission and
    // chapter names.
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    KVMissionProgress::recordWin(KVMissionProgress::currentWin(score),
                                 {m_unlockedItems, m_lockedItems, m_victoryMessages}, this);
    if (auto* solo = dynamic_cast<KVScoreManagerSolo*>(score)) {
        m_starResults[0] = solo->getHiddenStarResult();
        m_starResults[1] = solo->getSurvivalStarResult();
        m_starResults[2] = solo->getSpeedStarResult();
    } else {
        logDebugMessage("victory screen: the match has no solo score manager; no stars, no loot");
    }
    m_done = false;
    m_rowsShown = 0;
    // The way into the mission emptied the frame cache: the buttons, pop-ups and pearls need the
    // menus' frames again.
    kvresults::reloadMenuFrames();

    // The column layout must be computed before the rows are built, because the row labels are
    // made at m_descriptionSize.
    layOutColumns();
    buildPearlRow();
    for (int row = 0; row < kPearlRow; ++row)
        buildStarRow(row);

    // The overlay's first gesture recognizer is the tap one that routes to onTap.
    m_overlay.adopt(kvresults::makeTapOverlay(this, gesture_selector(KVWinnerScreenLayerSolo::onTap)));
    m_tapRecognizer =
        static_cast<CCTapGestureRecognizer*>(m_overlay->getGestureRecognizers()->objectAtIndex(0));
    kvresults::showOverlay(m_overlay, true);

    CCSprite* totemSprite = CCSprite::createWithSpriteFrameName("KV_AllTotems.png");
    // An empty sprite keeps totem(), rowY and placeStar working when the frame is missing.
    if (totemSprite == nullptr) {
        logDebugMessage("victory screen: no \"KV_AllTotems.png\"; an empty totem stands in");
        totemSprite = new CCSprite();
        totemSprite->autorelease();
        (void)totemSprite->init();
    }
    const float totemWidth = totemSprite->getContentSize().width;
    // The totem starts two widths left of centre and ends 0.8 of a width left of it after the
    // 1.2-width slide. For example, with a 1024-wide window and a 100-wide totem it moves from 312
    // to 432.
    totemSprite->setPosition(CCPoint(m_width / 2 - 2 * totemWidth, m_height / 2.1f));
    addChildAtZWithTag(totemSprite, kTotemZ, kTotemTag);

    // The menus' counter at the menus' place: the pearls look the same before and after a mission.
    m_pearlCounter = KVPearlCountItem::createLarge();
    // The counter starts transparent and fades in over kFadeSeconds.
    m_pearlCounter->setOpacity(0);
    KVScreenGrid::placePearlCounter(m_pearlCounter, this);
    addChildAtZWithTag(m_pearlCounter, kCounterZ, kPearlCounterTag);
    m_pearlCounter->runAction(CCFadeIn::createWithDuration(kFadeSeconds));

    // The rows start only once the totem has arrived, since rowY and placeStar read its final
    // position.
    totemSprite->runAction(CCSequence::createWithTwoActions(
        CCMoveBy::createWithDurationPosition(kTotemSeconds, CCPoint(1.2f * totemWidth, 0)),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVWinnerScreenLayerSolo::showNextRow))));
    setTouchEnabled(true);
}

// With the doubler, " x2" is appended to the localised title, for example "PEARL LOOT TEXT"
// becomes the same text followed by " x2".
CCString* KVWinnerScreenLayerSolo::pearlTitle(bool doubled) const {
    CCString* title = kvresults::localised("PEARL LOOT TEXT");
    if (!doubled) return title;
    auto* marked = new CCString(std::string(title->c_str()) + " x2");
    marked->autorelease();
    marked->makeWideString();
    return marked;
}

// A single turn uses its own key, filled with the limit only. Any other count fills in both turns
// and limit, and 0 turns is shown when there is no solo score manager.
CCString* KVWinnerScreenLayerSolo::speedDescription() const {
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    auto* solo = dynamic_cast<KVScoreManagerSolo*>(score);
    const int turns = solo != nullptr ? solo->getPlayerTurns() : 0;
    const int limit = kvdata::intAt(
        KVGameParameters::getInstance()->findMissionDefinition(KVGameSetup::getInstance()->getMissionName()),
        "speedStar_number");
    return turns == 1 ? kvresults::localisedFormat("SPEED STAR TEXT 1 TURN", {limit})
                      : kvresults::localisedFormat("SPEED STAR TEXT", {turns, limit});
}

// Measures the bubble and the texts to find one label size for every row. The result is a
// description column right-aligned at m_descriptionEnd and a reward column left-aligned at
// m_rewardStart, both measured from the bubble's left end.
void KVWinnerScreenLayerSolo::layOutColumns() {
    CCSprite* bubble = CCSprite::createWithSpriteFrameName("KV_Bulle.png");
    const float bubbleWidth = bubble != nullptr ? bubble->getContentSize().width : 0.0f;
    // The rewards end a padding inside the bubble's right end, their column as wide as the widest
    // reward any row can show; the descriptions end a gap before it.
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    // Measured at the same value buildPearlRow will show, doubled or not.
    const int pearls = KVMissionProgress::pearlLoot(score != nullptr ? score->getScore() : 0);
    const std::vector<CCString*> rewards = {kvresults::localised("STAR NOT OBTAINED REWARD"),
                                            kvdata::newString(std::to_string(kStarReward)),
                                            kvdata::newString(std::to_string(pearls))};
    // The rows are one list: a description drawn smaller than the others reads as another kind of
    // line. Every status word counts, so the size does not change with what this win found.
    std::vector<CCString*> texts = {pearlTitle(false), pearlTitle(true), speedDescription()};
    // All three wordings of both named stars are measured, so the size is the same whatever this
    // win found.
    for (const char* star : {"SECRET STAR ", "SURVIVAL STAR "})
        for (int result : {KVScoreManagerSolo::kStarNotEarned, KVScoreManagerSolo::kStarEarned,
                           KVScoreManagerSolo::kStarEarnedBefore})
            texts.push_back(kvresults::localised(star + std::string(statusWord(result))));
    // One size and one weight for a row's two texts: the largest at which every description fits
    // beside the reward column drawn at that size.
    for (float size = kLabelSize;; size -= 1.0f) {
        float widest = 0.0f;
        for (CCString* reward : rewards)
            widest = std::max(widest, KVLabelFit::lineWidth(reward, amountFont(), size));
        // Example with a 300-wide bubble and a widest reward of 40: rewards start at 250,
        // descriptions end at 230, and 220 points remain for the widest description.
        m_rewardStart = bubbleWidth - kDescriptionPadding - widest;
        m_descriptionEnd = m_rewardStart - kColumnGap;
        const float room = m_descriptionEnd - kDescriptionPadding;
        const bool fits = std::all_of(texts.begin(), texts.end(), [&](CCString* text) {
            return KVLabelFit::lineWidth(text, PRODUCT_FONT_NAME, size) <= room;
        });
        // Stops at the first size where everything fits, or when one point less would drop below
        // the smallest legible size. Without a bubble frame the width is 0, nothing fits, and the
        // loop runs down to that floor.
        if (fits || size - 1.0f < KVLabelFit::kSmallestLegibleSize) {
            if (!fits)
                logDebugMessage("victory screen: the rows do not fit %.0f points even at %.0f points", room,
                                size);
            m_descriptionSize = size;
            return;
        }
    }
}

// The pearl row shows the possibly doubled loot and adds it to m_loot, which is paid when the row
// is revealed or skipped.
void KVWinnerScreenLayerSolo::buildPearlRow() {
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    const int pearls = score != nullptr ? score->getScore() : 0;
    m_pearlAmount = KVMissionProgress::pearlLoot(pearls);
    m_loot += m_pearlAmount;
    // The title shows " x2" only when the loot differs from the score, so a score of 0 keeps the
    // plain title even with a doubler.
    addHidden(this,
              makeLabel(pearlTitle(m_pearlAmount != pearls), PRODUCT_FONT_NAME, CCPoint(1.0f, 0.5f),
                        m_descriptionSize),
              kRowZ, kDescriptionTag + kPearlRow);
    addHidden(this,
              makeLabel(kvdata::newString(std::to_string(m_pearlAmount)), amountFont(), CCPoint(0.0f, 0.5f),
                        m_descriptionSize),
              kRowZ, kRewardTag + kPearlRow);
    // A mission scored at 0 pearls gets the "boo" bubble.
    addHidden(this, CCSprite::createWithSpriteFrameName(pearls == 0 ? "KV_Bulle_boo.png" : "KV_Bulle.png"),
              kBubbleZ, kBubbleTag + kPearlRow);
}

// Builds row 0 (secret), 1 (survival) or 2 (speed), hidden, from that star's result. Only a newly
// earned star adds its reward to m_loot.
void KVWinnerScreenLayerSolo::buildStarRow(int row) {
    const int result = m_starResults[row];
    CCString* description = row == 2 ? speedDescription()
                                     : kvresults::localised((row == 1 ? "SURVIVAL STAR " : "SECRET STAR ") +
                                                            std::string(statusWord(result)));
    // The description ends where the reward starts; at the list's size it begins inside the bubble.
    addHidden(this, makeLabel(description, PRODUCT_FONT_NAME, CCPoint(1.0f, 0.5f), m_descriptionSize), kRowZ,
              kDescriptionTag + row);

    std::string suffix;
    KVLabelWithShadow* reward = nullptr;
    // A missed star shows the not-obtained text and uses the "_boo" bubble and star frames, for
    // example "KV_Star2_boo.png" for survival.
    if (result == KVScoreManagerSolo::kStarNotEarned) {
        reward = makeLabel(kvresults::localised("STAR NOT OBTAINED REWARD"), amountFont(),
                           CCPoint(0.0f, 0.5f), m_descriptionSize);
        suffix = "_boo";
    } else if (result == KVScoreManagerSolo::kStarEarned) {
        reward = makeLabel(kvdata::newString(std::to_string(kStarReward)), amountFont(), CCPoint(0.0f, 0.5f),
                           m_descriptionSize);
        m_loot += kStarReward;
    } else {
        // A star earned on an earlier win shows 0 and pays nothing.
        reward = makeLabel(kvdata::newString("0"), amountFont(), CCPoint(0.0f, 0.5f), m_descriptionSize);
    }
    addHidden(this, reward, kRowZ, kRewardTag + row);
    addHidden(this, CCSprite::createWithSpriteFrameName(("KV_Bulle" + suffix + ".png").c_str()), kBubbleZ,
              kBubbleTag + row);
    addHidden(
        this,
        CCSprite::createWithSpriteFrameName(("KV_Star" + std::to_string(row + 1) + suffix + ".png").c_str()),
        kRowZ, kStarTag + row);
}

// Stops listening for pop-up closes, hides the overlay and releases every held object before the
// base cleanup.
void KVWinnerScreenLayerSolo::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    kvresults::showOverlay(m_overlay, false);
    m_gameModel.reset();
    m_unlockedItems.reset();
    m_lockedItems.reset();
    m_victoryMessages.reset();
    m_overlay.reset();
    m_tapRecognizer = nullptr;
    m_pearlCounter.reset();
    CCLayerColor::cleanupBeforeDelete();
}

void KVWinnerScreenLayerSolo::onExit() {
    // A screen taken off the stage (its scene replaced) no longer takes taps.
    kvresults::showOverlay(m_overlay, false);
    CCLayerColor::onExit();
}

// Priority 0 and swallowing: together with touchBegan claiming each touch, nothing reaches the
// finished game beneath.
void KVWinnerScreenLayerSolo::registerWithTouchDispatcher() {
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
}

bool KVWinnerScreenLayerSolo::touchBegan(CCTouch*, CCEvent*) {
    return true;
}

CCSprite* KVWinnerScreenLayerSolo::totem() const {
    return dynamic_cast<CCSprite*>(getChildByTag(kTotemTag));
}

// The rows hang from the totem's top edge. For example, with the totem's centre at y 400 and a
// height of 300, row 0 sits at 504 and row 2 at 400.
float KVWinnerScreenLayerSolo::rowY(int row) const {
    CCSprite* sprite = totem();
    if (sprite == nullptr) return 0.0f;
    return sprite->getPosition().y + sprite->getContentSize().height / 2 - kFirstRowDrop - row * kRowPitch;
}

// Non-positive amounts are ignored. Each payment is removed from m_loot, so skipPresentation later
// pays only what is still owed.
void KVWinnerScreenLayerSolo::payLoot(int amount) {
    if (amount <= 0) return;
    KVPlayerParameters::getInstance()->addPearls(amount);
    m_loot -= amount;
}

// kStarPlaces are offsets from the totem's top-left corner, so the stars follow the totem wherever
// it stands.
void KVWinnerScreenLayerSolo::placeStar(int row) {
    CCSprite* sprite = totem();
    CCNode* star = getChildByTag(kStarTag + row);
    if (sprite == nullptr || star == nullptr) return;
    const CCSize size = sprite->getContentSize();
    const CCPoint corner(sprite->getPosition().x - size.width / 2, sprite->getPosition().y + size.height / 2);
    star->setPosition(CCPoint(corner.x + kStarPlaces[row].x, corner.y + kStarPlaces[row].y));
}

// Pays and announces a newly earned star. The star then fades in while scaling to 1: from 5 for a
// new star (a stamp), from 0.1 for a missed one, and unchanged for one found before.
void KVWinnerScreenLayerSolo::stampStar(int row) {
    CCNode* star = getChildByTag(kStarTag + row);
    const int result = m_starResults[row];
    if (result == KVScoreManagerSolo::kStarEarned) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_VICTORY_STAR_GAINED);
        payLoot(kStarReward);
    } else if (result == KVScoreManagerSolo::kStarNotEarned) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_VICTORY_STAR_NOT_OBTAINED);
    }
    if (star == nullptr) return;
    placeStar(row);
    star->setScale(result == KVScoreManagerSolo::kStarEarned      ? 5.0f
                   : result == KVScoreManagerSolo::kStarNotEarned ? 0.1f
                                                                  : 1.0f);
    winnerScreenLayerSoloSetOpacityOf(star, 0);
    star->setVisible(true);
    star->runAction(CCSpawn::createWithTwoActions(CCFadeIn::createWithDuration(kStampSeconds),
                                                  CCScaleTo::createWithDurationScale(kStampSeconds, 1.0f)));
}

// Reveals one row per call, driven by the totem's slide and then by each reward's action sequence.
// After the last row it marks the presentation done, saves the paid pearls and starts the pop-ups.
void KVWinnerScreenLayerSolo::showNextRow() {
    if (m_done) return;
    if (m_rowsShown >= kRows) {
        m_overlay->setTouchEnabled(true);
        m_done = true;
        if (!KVPlayerParameters::getInstance()->saveProfile())
            logDebugMessage("victory screen: the rewards could not be saved");
        startPopUps();
        return;
    }
    const int row = m_rowsShown++;
    CCSprite* sprite = totem();
    // The bubble's left end comes to rest a sixth of the totem's width right of the totem's
    // centre.
    const float left = sprite->getPosition().x + sprite->getContentSize().width / 6;
    const float y = rowY(row);
    CCNode* bubble = getChildByTag(kBubbleTag + row);
    float bubbleLeft = m_width;
    if (bubble != nullptr) {
        const float bubbleWidth = bubble->getContentSize().width;
        // The bubble starts just past the right edge of the window. Sliding by left - m_width
        // brings its left end to left, plus the recoil's 4 points.
        bubble->setPosition(CCPoint(m_width + bubbleWidth / 2, y));
        bubble->setVisible(true);
        bubble->runAction(arrival(left - bubble->getPosition().x + bubbleWidth / 2));
        bubbleLeft = bubble->getPosition().x - bubbleWidth / 2;
        if (auto* description = dynamic_cast<KVLabelWithShadow*>(getChildByTag(kDescriptionTag + row))) {
            description->setPosition(CCPoint(bubbleLeft + m_descriptionEnd, y));
            description->setVisible(true);
            // The description starts at the bubble's start and makes the same move, so it keeps
            // its place inside the bubble.
            description->runAction(arrival(left - bubble->getPosition().x + bubbleWidth / 2));
        }
    }
    auto* reward = dynamic_cast<KVLabelWithShadow*>(getChildByTag(kRewardTag + row));
    // Star rows pay when stamped; the pearl row pays the whole pearl loot.
    if (row < kPearlRow)
        stampStar(row);
    else
        payLoot(m_pearlAmount);
    if (reward == nullptr) return;
    // The reward does not slide. It is placed at its final column and only fades in.
    reward->setPosition(CCPoint(left + m_rewardStart, y));
    reward->setOpacity(0);
    reward->setVisible(true);
    // After the delay the counter starts counting, the reward fades in, and the next row is
    // called.
    CCFiniteTimeAction* steps[] = {
        CCDelayTime::createWithDuration(kRewardDelay),
        CCCallFunc::createWithTargetSelector(m_pearlCounter,
                                             callfunc_selector(KVPearlCountItem::startCountUp)),
        CCFadeIn::createWithDuration(kFadeSeconds),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVWinnerScreenLayerSolo::showNextRow))};
    reward->runActionWithOutline(CCSequence::createWithActionList(steps, 4));
}

// Shows every row in its final state at once, after paying whatever m_loot still holds and saving.
// Running actions are stopped, so the pending showNextRow calls never fire.
void KVWinnerScreenLayerSolo::skipPresentation() {
    payLoot(m_loot);
    if (!KVPlayerParameters::getInstance()->saveProfile())
        logDebugMessage("victory screen: the rewards could not be saved");
    CCSprite* sprite = totem();
    if (sprite == nullptr) return;
    sprite->stopAllActions();
    const float left = sprite->getPosition().x + sprite->getContentSize().width / 6;
    for (int row = 0; row < kRows; ++row) {
        const float y = rowY(row);
        CCNode* bubble = getChildByTag(kBubbleTag + row);
        // Bubbles are put at their resting place, left end on left, so the descriptions measured
        // from it line up as after the slide.
        float bubbleLeft = left;
        if (bubble != nullptr) {
            bubble->stopAllActions();
            bubble->setPosition(CCPoint(left + bubble->getContentSize().width / 2, y));
            bubble->setVisible(true);
        }
        if (auto* description = dynamic_cast<KVLabelWithShadow*>(getChildByTag(kDescriptionTag + row))) {
            description->stopActionsWithOutline();
            description->setPosition(CCPoint(bubbleLeft + m_descriptionEnd, y));
            description->setVisible(true);
        }
        if (auto* reward = dynamic_cast<KVLabelWithShadow*>(getChildByTag(kRewardTag + row))) {
            reward->stopActionsWithOutline();
            reward->setPosition(CCPoint(left + m_rewardStart, y));
            reward->setOpacity(255);
            reward->setVisible(true);
        }
        if (row == kPearlRow) continue;
        if (CCNode* star = getChildByTag(kStarTag + row)) {
            star->stopAllActions();
            placeStar(row);
            winnerScreenLayerSoloSetOpacityOf(star, 255);
            star->setScale(1.0f);
            star->setVisible(true);
        }
    }
    // Marks every row as shown.
    m_rowsShown = kRows;
    if (m_pearlCounter != nullptr) m_pearlCounter->startCountUp();
    startPopUps();
}

void KVWinnerScreenLayerSolo::startPopUps() {
    // With nothing to announce, the overlay stays as it is and the next tap closes the screen.
    if (m_unlockedItems->count() == 0 && m_lockedItems->count() == 0 && m_victoryMessages->count() == 0)
        return;
    kvresults::showOverlay(m_overlay, false);
    // The flag keeps a second start from registering the observer twice.
    if (!m_observingPopUps) {
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVWinnerScreenLayerSolo::showNextRewardPopUp), EVENT_POP_UP_CLOSED);
        m_observingPopUps = true;
    }
    showNextRewardPopUp();
}

// Opens the pop-ups one at a time: all unlocked items first (kind 6), then withdrawn ones (7),
// then victory messages (8). Each EVENT_POP_UP_CLOSED calls this again. When all queues are empty,
// taps go back to the overlay and the observer is removed.
void KVWinnerScreenLayerSolo::showNextRewardPopUp(CCNotification*) {
    struct Queue {
        CCMutableArray<CCString*>* list;
        int kind;
    };
    for (const Queue& queue :
         {Queue{m_unlockedItems, 6}, Queue{m_lockedItems, 7}, Queue{m_victoryMessages, 8}}) {
        if (queue.list == nullptr || queue.list->count() == 0) continue;
        // Held while the pop-up takes it: leaving the queue drops the queue's reference.
        const CCRetained<CCString> subject(queue.list->objectAtIndex(0));
        queue.list->removeObjectAtIndex(0);
        kvresults::openPopUp(queue.kind, subject);
        return;
    }
    kvresults::showOverlay(m_overlay, true);
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_observingPopUps = false;
}

// The first tap during the presentation skips it. The next tap closes the rows, and once closing
// has begun, further taps do nothing.
void KVWinnerScreenLayerSolo::onTap(CCGestureRecognizer*, CCNode*) {
    if (m_closing) return;
    if (!m_done) {
        skipPresentation();
        m_done = true;
        return;
    }
    close();
}

// Fades every row tag from the bubbles up to the last reward except the star range, so the stars
// stay on the totem. The buttons appear when the fade ends.
void KVWinnerScreenLayerSolo::close() {
    m_closing = true;
    for (int tag = kBubbleTag; tag < kRewardTag + kRows; ++tag) {
        if (tag >= kStarTag && tag < kRewardTag) continue;
        CCNode* child = getChildByTag(tag);
        if (child == nullptr) continue;
        if (auto* label = dynamic_cast<KVLabelWithShadow*>(child))
            label->runActionWithOutline(CCFadeOut::createWithDuration(kFadeSeconds));
        else
            child->runAction(CCFadeOut::createWithDuration(kFadeSeconds));
    }
    runAction(CCSequence::createWithTwoActions(
        CCDelayTime::createWithDuration(kFadeSeconds),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVWinnerScreenLayerSolo::showButtons))));
}

// Shows four buttons in a column 1.5 button-heights apart, centred on the window's middle:
// Continue, Restart, Squad, Shop. The flag makes a second call do nothing.
void KVWinnerScreenLayerSolo::showButtons() {
    if (m_buttonsShown) return;
    m_buttonsShown = true;
    KVGameSetup* setup = KVGameSetup::getInstance();
    CCString* next =
        KVGameParameters::getInstance()->getNextMissionName(setup->getMissionName(), setup->getChapterName());
    // With no next mission the lock is taken as 0, so Restart and Shop stay enabled and only
    // Continue is disabled.
    const int lock = next != nullptr ? KVPlayerParameters::getInstance()->getMissionLockStatus(
                                           next->text, kvdata::textOf(setup->getChapterName()))
                                     : 0;
    float x = m_width / 2;
    const float middle = m_height / 2;
    // The Restart button's height sets the pitch: make it first, place the others from it.
    KVButton* restart = kvresults::addButton(this, "Pause restart", x, middle, kWinnerScreenLayerSoloButtonZ,
                                             this, menu_selector(KVWinnerScreenLayerSolo::onRestart));
    const float pitch = kvresults::buttonHeight(restart);
    // The column stands in the middle of the window unless the totem is there: then just right of
    // it, so that no button hides the stars the win brought.
    CCSprite* pole = totem();
    // Example: a totem centred at 432, 100 wide with anchor 0.5 and scale 1, has its right side at
    // 482. A 160-wide button at 512 would reach 432, so the column moves to 482 + 16 + 80 = 578,
    // but no further than the window's right edge allows.
    if (pole != nullptr && restart != nullptr && restart->getItem() != nullptr) {
        const float poleRight = pole->getPosition().x + (1 - pole->getAnchorPoint().x) *
                                                            pole->getContentSize().width * pole->getScaleX();
        const float halfButton = restart->getItem()->getContentSize().width / 2;
        if (x - halfButton < poleRight + kButtonGap)
            x = std::min(poleRight + kButtonGap + halfButton, m_width - halfButton);
    }
    if (restart != nullptr) {
        restart->setPosition(CCPoint(x, middle + 0.75f * pitch));
        restart->setTag(kRestartTag);
    }
    KVButton* next_ =
        kvresults::addButton(this, "Pause continue", x, middle + 2.25f * pitch, kWinnerScreenLayerSoloButtonZ,
                             this, menu_selector(KVWinnerScreenLayerSolo::onContinue));
    KVButton* team = kvresults::addButton(this, "WorldMap_Screen_Squad", x, middle - 0.75f * pitch,
                                          kWinnerScreenLayerSoloButtonZ, this,
                                          menu_selector(KVWinnerScreenLayerSolo::onTeam));
    KVButton* shop = kvresults::addButton(this, "WorldMap_Screen_Shop", x, middle - 2.25f * pitch,
                                          kWinnerScreenLayerSoloButtonZ, this,
                                          menu_selector(KVWinnerScreenLayerSolo::onShop));
    if (next_ != nullptr) next_->setTag(kContinueTag);
    if (team != nullptr) team->setTag(kTeamTag);
    if (shop != nullptr) shop->setTag(kShopTag);
    // A next mission that is not unlocked disables Restart, Continue and Shop. Otherwise the shop
    // is marked with its new items.
    if (lock != 0) {
        kvresults::disableButton(restart);
        kvresults::disableButton(next_);
        kvresults::disableButton(shop);
    } else {
        kvresults::markNewItems(shop);
    }
    if (next == nullptr) kvresults::disableButton(next_);
    setTouchEnabled(true);
    kvresults::showOverlay(m_overlay, false);
}

void KVWinnerScreenLayerSolo::onRestart(CCObject*) {
    kvresults::leaveMission(2, false);
}

// At a chapter's end Continue leaves with kind 3, as the Quit of the multiplayer screen does.
// Otherwise it selects the next mission and builds the team before relaunching with kind 2, as
// Restart does.
void KVWinnerScreenLayerSolo::onContinue(CCObject*) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVGameParameters* parameters = KVGameParameters::getInstance();
    if (parameters->isLastMissionOfChapter(setup->getMissionName(), setup->getChapterName())) {
        kvresults::leaveMission(3, true);
        return;
    }
    CCString* next = parameters->getNextMissionName(setup->getMissionName(), setup->getChapterName());
    if (next == nullptr) {
        logDebugMessage("victory screen: no mission follows \"%s\"",
                        kvdata::textOf(setup->getMissionName()).c_str());
        return;
    }
    kvresults::setMissionToLaunch(next);
    setup->buildTeam();
    kvresults::leaveMission(2, false);
}

void KVWinnerScreenLayerSolo::onTeam(CCObject*) {
    kvresults::leaveMission(4, true);
}

void KVWinnerScreenLayerSolo::onShop(CCObject*) {
    kvresults::leaveMission(5, true);
}
