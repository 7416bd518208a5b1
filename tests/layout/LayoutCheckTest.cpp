// The check itself, on small node trees made for each rule: it names each fault once, and is
// silent about a layout that is sound.
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCNode.h"

using namespace kvengine;

namespace layouttest {
namespace {

constexpr const char* kFont = "fonts/Kelvos-Kelvos.ttf";

class LayoutCheckTest : public LayoutFixture {
protected:
    // A panel of w x h points with its lower left corner at (x, y).
    static CCLayerColor* panel(float x, float y, float w, float h) {
        CCLayerColor* layer = CCLayerColor::createWithColor(ccColor4B{20, 40, 80, 255}, w, h);
        layer->setPosition(CCPoint(x, y));
        return layer;
    }
    static CCLabelTTF* caption(const char* text, float x, float y) {
        CCLabelTTF* label = CCLabelTTF::createWithString(text, kFont, 18);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(CCPoint(x, y));
        return label;
    }
    static CCMenuItem* target(float x, float y, float w, float h) {
        auto* item = new CCMenuItem();
        (void)item->initWithTarget(nullptr, nullptr);
        item->autorelease();
        item->setContentSize(CCSize(w, h));
        item->setAnchorPoint(CCPoint(0.5f, 0.5f));
        item->setPosition(CCPoint(x, y));
        return item;
    }
    static CCMenu* menuOf(CCMenuItem* a, CCMenuItem* b) {
        CCMenu* menu = CCMenu::createWithItems(a, b, nullptr);
        menu->setPosition(CCPointZero);
        return menu;
    }
    std::vector<std::string> faultsOf(CCNode* root) {
        LayoutCheck check(CCSize(width, 600));
        check.check(root, "case");
        return check.faults();
    }
};

TEST_F(LayoutCheckTest, EachRuleNamesItsFaultAndASoundLayoutPasses) {
    struct Case {
        const char* name;
        void (*build)(CCNode* root);
        const char* expected; // part of the one fault named; null: none
    };
    const Case cases[] = {
        {"a caption inside its panel",
         [](CCNode* root) {
             root->addChild(panel(100, 100, 200, 60));
             root->addChild(caption("Language", 200, 130));
         },
         nullptr},
        {"a caption cut by the left edge",
         [](CCNode* root) { root->addChild(caption("Inventory", 10, 300)); }, "leaves the window"},
        {"a caption wholly off stage waits for its entrance",
         [](CCNode* root) { root->addChild(caption("Later", -200, 300)); }, nullptr},
        {"a caption wider than its button",
         [](CCNode* root) {
             root->addChild(panel(150, 100, 40, 40));
             root->addChild(caption("Cacciatorpediniere", 170, 120));
         },
         "is larger than"},
        {"a caption hanging past its panel's side",
         [](CCNode* root) {
             root->addChild(panel(150, 100, 200, 40));
             root->addChild(caption("Language", 160, 120));
         },
         "runs past"},
        {"a panel drawn over a caption",
         [](CCNode* root) {
             root->addChild(caption("Sound", 300, 400));
             root->addChildAtZ(panel(0, 327, 600, 80), 3);
         },
         "partly hidden by"},
        {"a panel drawn under a caption",
         [](CCNode* root) {
             root->addChildAtZ(panel(0, 327, 600, 80), -1);
             root->addChild(caption("Sound", 300, 360));
         },
         nullptr},
        {"a page arrow whose touch area takes the icon's centre",
         [](CCNode* root) { root->addChild(menuOf(target(500, 200, 64, 64), target(520, 170, 120, 120))); },
         "reaches"},
        {"two buttons side by side",
         [](CCNode* root) { root->addChild(menuOf(target(200, 200, 100, 40), target(310, 200, 100, 40))); },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLayer* root = CCLayer::create();
        c.build(root);
        const std::vector<std::string> found = faultsOf(root);
        if (c.expected == nullptr) {
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        // A tap overlap is named from each side that reaches the other.
        ASSERT_FALSE(found.empty());
        for (const std::string& fault : found)
            EXPECT_NE(fault.find(c.expected), std::string::npos) << fault;
    }
}

TEST_F(LayoutCheckTest, AFaultNamesTheScreenTheNodeAndItsText) {
    CCLayer* root = CCLayer::create();
    CCLabelTTF* label = caption("Inventory", 10, 300);
    label->setTag(7);
    root->addChild(label);
    LayoutCheck check(CCSize(width, 600));
    check.check(root, "hud at 800x600 in en");
    ASSERT_EQ(check.faults().size(), 1u);
    const std::string& fault = check.faults().front();
    EXPECT_EQ(fault.rfind("hud at 800x600 in en: ", 0), 0u) << fault;
    EXPECT_NE(fault.find("CCLabelTTF#7 \"Inventory\""), std::string::npos) << fault;
}

} // namespace
} // namespace layouttest
