/*
 * Shows the player's pearl total as a shadowed label with a pearl icon and animates it up to a new
 * total. build lays out both from the current amount. startCountUp stores the gap to the new
 * amount and a time budget, then schedules update. update moves the shown number in steps,
 * rewrites the label and plays a pickup sound.
 */
#include "game/menu/KVPearlCountItem.h"

#include <cmath>
#include <string>

#include "engine/base/CCLog.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/sound/KVSoundManager.h"

using namespace kvengine;

namespace {
constexpr float kFontSize = 20.0f;
constexpr ccColor3B kColour{255, 162, 0};
constexpr float kStepSeconds = 0.012f;
constexpr float kTickSeconds = 0.09f;
// A gain of this many pearls is counted in one second; fewer take less (logarithmically).
constexpr float kPearlsPerSecond = 300.0f;
} // namespace

KVPearlCountItem* KVPearlCountItem::createLarge() {
    auto* item = new KVPearlCountItem();
    item->autorelease();
    item->initLarge();
    return item;
}

// The sprite is set up at construction. A failed init is only logged, and the item is still
// returned.
KVPearlCountItem::KVPearlCountItem() {
    if (!init()) logDebugMessage("pearl count: the sprite could not be set up");
}

void KVPearlCountItem::initLarge() {
    build(kFontSize, kColour);
}

void KVPearlCountItem::build(float fontSize, const ccColor3B& colour) {
    m_shownAmount = KVPlayerParameters::getInstance()->getPearlAmount();
    m_remaining = 0;
    KVLabelWithShadow* label =
        KVLabelWithShadow::createWithStdString(std::to_string(m_shownAmount), HUD_FONT->c_str(), fontSize);
    label->setColor(colour);
    CCSprite* icon = CCSprite::createWithSpriteFrameName("KV_Perl2.png");
    const CCSize iconSize = icon != nullptr ? icon->getContentSize() : CCSizeZero;
    // Example: a 50-wide label and a 40-wide icon give a width of 50 + 10 + 20 = 80. The text then
    // ends at 60 and the icon is centred at 74.
    const float width = label->getContentSize().width + 10 + iconSize.width * 0.5f;
    setContentSize(CCSize(width, iconSize.height));
    addChildAtZWithTag(label, 2, kLabelTag);
    // The text ends 20 points left of the item's right edge, the icon overlapping its end.
    label->setPosition(CCPoint(width - 20, 7.5f));
    label->setAnchorPoint(CCPoint(1, 0.5f));
    if (icon == nullptr) return; // logged by the frame cache
    addChildAtZ(icon, 1);
    icon->setPosition(CCPoint(width - 6, 8.5f));
    icon->setAnchorPoint(CCPoint(0.5f, 0.5f));
}

void KVPearlCountItem::startCountUp() {
    const int target = KVPlayerParameters::getInstance()->getPearlAmount();
    // A non-zero m_remaining marks a count already running. It is retargeted from the shown amount
    // without scheduling update a second time.
    const bool counting = m_remaining != 0;
    m_remaining = target - m_shownAmount;
    if (!counting) schedule(schedule_selector(KVPearlCountItem::update), kStepSeconds);
    // Not a number for a loss, minus infinity for no change: update then takes what is left at once.
    m_countBudget = std::log(static_cast<float>(m_remaining)) / std::log(kPearlsPerSecond);
}

// Worked numbers: a gain of 300 gives a budget of 1 s, so a 0.012 s step moves int(0.012 × 300 /
// 1) = 3 pearls. A gain of 30 gives a budget of about 0.6 s.
void KVPearlCountItem::update(float dt) {
    m_elapsed += dt;
    if (dt == 0.0f) return;
    // Clamping the budget to dt makes the final step take everything left, since dt × remaining /
    // dt is the remainder.
    if (m_countBudget < dt) m_countBudget = dt;
    if (m_remaining == 0) {
        unscheduleAllSelectors();
        return;
    }
    // A loss is applied whole in a single step.
    int step = m_remaining < 0 ? m_remaining
                               : static_cast<int>(dt * static_cast<float>(m_remaining) / m_countBudget);
    if (m_remaining > 0 && step > m_remaining) step = m_remaining;
    m_shownAmount += step;
    m_remaining -= step;
    showAmount();
    m_countBudget -= dt;
    // The first step always plays the sound. After that it plays at most once per 0.09 s of
    // accumulated time.
    if (m_lastTickTime == 0.0f || m_elapsed - m_lastTickTime > kTickSeconds) {
        m_lastTickTime = m_elapsed;
        KVSoundManager::getInstance()->playPearlPickup();
    }
}

void KVPearlCountItem::showAmount() {
    CCNode* label = getChildByTag(kLabelTag);
    if (label != nullptr && label->asLabelProtocol() != nullptr)
        label->asLabelProtocol()->setString(std::to_string(m_shownAmount).c_str());
}
