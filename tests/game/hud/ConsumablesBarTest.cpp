// The HUD's consumables bar over a running mission: what a profile's stock builds, where the open
// bar puts its buttons and counts, and the last unit spent taking its button, then the toggle, away.
#include <gtest/gtest.h>

#include <string>

#include "HudFixture.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"

using namespace kvengine;

namespace {

// Indices of KVHudLayer::kConsumableNames.
constexpr int kMiracle = 0, kConsumablesBarKraken = 1, kGrip = 2, kConsumablesBarCocktail = 3,
              kConsumablesBarSushi = 4, kConsumablesBarShuriken = 5;

// Tests stock the profile with this helper before calling startMission, so the HUD builds its bar
// from that stock.
class ConsumablesBarTest : public hudtest::HudFixture {
protected:
    /// The profile's stock before the mission starts (its amounts, by kConsumableNames index).
    static void stock(std::initializer_list<std::pair<int, int>> amounts) {
        // Each pair is (index, amount), and the index picks the consumable's name from
        // KVHudLayer::kConsumableNames, so it must lie within that array.
        for (const auto& [index, amount] : amounts)
            KVPlayerParameters::getInstance()->addConsumable(KVHudLayer::kConsumableNames[index], amount);
    }
};

TEST_F(ConsumablesBarTest, OneSushiAloneFliesToTheFirstSlotWithItsCountOnItsCorner) {
    stock({{kConsumablesBarSushi, 2}});
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    ASSERT_NE(hud->getConsumablesBar(), nullptr);
    ASSERT_NE(hud->getConsumablesToggle(), nullptr);
    // Only the one stocked consumable gets a button, and every other index must return null.
    for (int i = 0; i < KVHudLayer::kConsumableCount; ++i)
        EXPECT_EQ(hud->getConsumableButton(i) != nullptr, i == kConsumablesBarSushi) << i;
    CCMenuItemSprite* sushi = hud->getConsumableButton(kConsumablesBarSushi);
    KVLabelWithShadow* count = hud->getConsumableCount(kConsumablesBarSushi);
    ASSERT_NE(count, nullptr);
    EXPECT_STREQ(count->getString(), "2");
    const CCPoint origin = hud->getBarOrigin();
    // While the bar is closed, the button is shrunk to 0.1. The checks after closing show it
    // returns to that scale and to the origin's x.
    EXPECT_FLOAT_EQ(sushi->getScale(), 0.1f);
    hud->toggleConsumablesBar(nullptr);
    // Running 0.3 seconds lets the opening animation finish before positions and scales are read.
    run(0.3f);
    EXPECT_TRUE(hud->isConsumablesBarOpen());
    // On its own, sushi takes the first slot, 60 to the right of the origin and on the origin's
    // row.
    EXPECT_FLOAT_EQ(sushi->getPosition().x, origin.x + 60);
    EXPECT_FLOAT_EQ(sushi->getPosition().y, origin.y);
    EXPECT_FLOAT_EQ(sushi->getScale(), 1.0f);
    // The count's top-right corner on the button's.
    const CCSize b = sushi->getContentSize();
    const CCSize c = count->getContentSize();
    // Both positions are centres, so shifting by half the size difference lines up the top-right
    // corners. For example, a 50-wide button with a 20-wide count puts the count 15 right of the
    // button's centre.
    EXPECT_NEAR(count->getPosition().x, origin.x + 60 + (b.width - c.width) / 2, 0.01);
    EXPECT_NEAR(count->getPosition().y, origin.y + (b.height - c.height) / 2, 0.01);
    hud->toggleConsumablesBar(nullptr);
    run(0.3f);
    EXPECT_FALSE(hud->isConsumablesBarOpen());
    EXPECT_FLOAT_EQ(sushi->getScale(), 0.1f);
    EXPECT_FLOAT_EQ(sushi->getPosition().x, origin.x);
}

TEST_F(ConsumablesBarTest, SixConsumablesFillTwoRowsInSlotOrder) {
    stock({{kMiracle, 1},
           {kConsumablesBarKraken, 1},
           {kGrip, 1},
           {kConsumablesBarCocktail, 1},
           {kConsumablesBarSushi, 1},
           {kConsumablesBarShuriken, 1}});
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    hud->toggleConsumablesBar(nullptr);
    run(0.3f);
    const CCPoint origin = hud->getBarOrigin();
    // wrap is the height of a button image, used as the drop from the first row to the second.
    const float wrap =
        hud->getConsumableButton(kConsumablesBarKraken)->getNormalImage()->getContentSize().height;
    const struct {
        int index;
        float dx, dy;
    } slots[] = {{kGrip, 60, 0},
                 {kMiracle, 120, 0},
                 {kConsumablesBarKraken, 180, 0},
                 {kConsumablesBarCocktail, 90, -wrap},
                 {kConsumablesBarSushi, 150, -wrap},
                 {kConsumablesBarShuriken, 210, -wrap}};
    for (const auto& slot : slots) {
        CCMenuItemSprite* button = hud->getConsumableButton(slot.index);
        ASSERT_NE(button, nullptr) << slot.index;
        EXPECT_FLOAT_EQ(button->getPosition().x, origin.x + slot.dx) << slot.index;
        EXPECT_FLOAT_EQ(button->getPosition().y, origin.y + slot.dy) << slot.index;
        // One of each: no counts.
        EXPECT_EQ(hud->getConsumableCount(slot.index), nullptr) << slot.index;
    }
}

TEST_F(ConsumablesBarTest, TheLastUnitGoneTakesItsButtonThenTheToggleAndTheLabelAway) {
    stock({{kConsumablesBarSushi, 1}});
    KVGameplayScene* scene = startMission();
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = hudOf(scene);
    ASSERT_NE(hud->getConsumableButton(kConsumablesBarSushi), nullptr);
    CCNode* toggle = hud->getConsumablesToggle();
    // The stock ran out meanwhile: the button's update finds none left.
    ASSERT_TRUE(KVPlayerParameters::getInstance()->useConsumable("sushi"));
    hud->useSushi(nullptr);
    EXPECT_EQ(hud->getConsumableButton(kConsumablesBarSushi), nullptr);
    // The toggle and the inventory label are only detached after time passes, so half a second
    // runs before their parents are checked.
    run(0.5f);
    EXPECT_EQ(toggle->getParent(), nullptr);
    EXPECT_EQ(hud->getInventoryLabel()->getParent(), nullptr);
    // Nothing is left for the per-frame update to refresh.
    run(0.5f);
}

} // namespace
