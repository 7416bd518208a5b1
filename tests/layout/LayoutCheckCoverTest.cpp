// The layout check's rules about the window as a whole, each on a sound layout and on the fault it
// names: a dimmer or backdrop that leaves a part of the window uncovered, and corner controls off
// the window's corners. The window is a wide desktop's: it shows a band of the plane beside each
// side of the design frame.
#include <algorithm>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace layouttest {
namespace {

// The band the window shows beside each side of the frame, in points.
constexpr float kBand = 160;
constexpr float kLayoutCheckCoverMargin = KVScreenGrid::kMargin;

class LayoutCheckCoverTest : public LayoutFixture {};

// The frame, and all the window shows: the frame with a band on each side.
struct Window {
    CCSize frame;
    CCRect shown;
};

CCLayerColor* layoutCheckCoverShade(float x, float y, float w, float h) {
    CCLayerColor* layer = CCLayerColor::createWithColor(ccColor4B{0, 0, 0, 150}, w, h);
    layer->setPosition(CCPoint(x, y));
    return layer;
}

// The tiki backdrop stretched over the frame alone.
CCSprite* layoutCheckCoverBackdrop(const Window& w) {
    CCSprite* picture = CCSprite::createWithSpriteFrameName("Bg_Tiki.png");
    EXPECT_NE(picture, nullptr);
    if (picture == nullptr) {
        picture = new CCSprite();
        (void)picture->init();
        picture->autorelease();
    }
    picture->setScaleX(w.frame.width / picture->getContentSize().width);
    picture->setScaleY(w.frame.height / picture->getContentSize().height);
    picture->setPosition(CCPoint(w.frame.width / 2, w.frame.height / 2));
    return picture;
}

// A touch target of w x h points centred on (x, y), alone in its menu.
CCMenu* layoutCheckCoverControl(float x, float y, float w, float h) {
    CCMenu* menu = CCMenu::createWithItems(touchTarget(x, y, w, h), nullptr);
    menu->setPosition(CCPointZero);
    return menu;
}

// The pearl counter with its right middle at (x, y).
KVPearlCountItem* layoutCheckCoverCounter(float x, float y) {
    KVPearlCountItem* pearls = KVPearlCountItem::createLarge();
    pearls->setAnchorPoint(CCPoint(1, 0.5f));
    pearls->setPosition(CCPoint(x, y));
    return pearls;
}

float layoutCheckCoverRowY(const Window& w) {
    return rectGetMaxY(w.shown) - kLayoutCheckCoverMargin - KVScreenGrid::kTopRowHeight / 2;
}

TEST_F(LayoutCheckCoverTest, EachWindowRuleNamesItsFaultAndASoundLayoutPasses) {
    const std::string sheet = CCResourceIndex::getInstance()->pathForFileName("background_HD_ss.plist");
    ASSERT_FALSE(sheet.empty());
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.c_str());
    Window window;
    window.frame = director->getWinSize();
    window.shown = CCRect(-kBand, 0, window.frame.width + 2 * kBand, window.frame.height);
    struct Case {
        const char* name;
        void (*build)(CCNode* root, const Window& w);
        const char* expected; // the kind of fault named (other rules may name the layout too); null: none
    };
    const Case cases[] = {
        {"a dimmer over all the window shows",
         [](CCNode* root, const Window& w) {
             root->addChild(
                 layoutCheckCoverShade(rectGetMinX(w.shown), 0, w.shown.size.width, w.shown.size.height));
         },
         nullptr},
        {"a dimmer scaled from the frame's corner, short of the right band",
         [](CCNode* root, const Window& w) {
             root->addChild(layoutCheckCoverShade(-w.frame.width, -w.frame.height, 2 * w.frame.width,
                                                  2 * w.frame.height));
         },
         "[uncovered]"},
        {"a dimmer over the frame alone",
         [](CCNode* root, const Window& w) {
             root->addChild(layoutCheckCoverShade(0, 0, w.frame.width, w.frame.height));
         },
         "[uncovered]"},
        {"a panel over a part of the frame, no cover",
         [](CCNode* root, const Window& w) {
             root->addChild(layoutCheckCoverShade(0, 0, w.frame.width / 2, w.frame.height));
         },
         nullptr},
        {"a backdrop placed as the screens place theirs, over all the window shows",
         [](CCNode* root, const Window&) {
             CCSprite* picture = CCSprite::createWithSpriteFrameName("Bg_Tiki.png");
             ASSERT_NE(picture, nullptr);
             root->addChild(picture);
             KVScreenGrid::coverVisibleRect(picture);
         },
         nullptr},
        {"a backdrop alone over the frame",
         [](CCNode* root, const Window& w) { root->addChild(layoutCheckCoverBackdrop(w)); }, "[uncovered]"},
        {"Back, the counter, a round button and a forward button in the window's corners",
         [](CCNode* root, const Window& w) {
             const float left = rectGetMinX(w.shown);
             const float right = rectGetMaxX(w.shown);
             root->addChild(layoutCheckCoverControl(left + kLayoutCheckCoverMargin + 75,
                                                    layoutCheckCoverRowY(w), 150, 56));
             root->addChild(
                 layoutCheckCoverCounter(right - kLayoutCheckCoverMargin, layoutCheckCoverRowY(w)));
             root->addChild(layoutCheckCoverControl(left + kLayoutCheckCoverMargin + 33,
                                                    kLayoutCheckCoverMargin + 33, 66, 66));
             root->addChild(layoutCheckCoverControl(right - kLayoutCheckCoverMargin - 60,
                                                    kLayoutCheckCoverMargin + 28, 120, 56));
         },
         nullptr},
        {"Back at the frame's corner, a band in from the window's",
         [](CCNode* root, const Window& w) {
             root->addChild(
                 layoutCheckCoverControl(kLayoutCheckCoverMargin + 75, layoutCheckCoverRowY(w), 150, 56));
         },
         "[corner]"},
        {"the counter two bands in from the window's right edge",
         [](CCNode* root, const Window& w) {
             root->addChild(layoutCheckCoverCounter(
                 rectGetMaxX(w.shown) - 2 * kBand - kLayoutCheckCoverMargin, layoutCheckCoverRowY(w)));
         },
         "[corner]"},
        {"a round button 8 points from the window's top-right corner",
         [](CCNode* root, const Window& w) {
             root->addChild(layoutCheckCoverControl(rectGetMaxX(w.shown) - 8 - 28,
                                                    rectGetMaxY(w.shown) - 8 - 28, 56, 56));
         },
         "[corner]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLayer* root = CCLayer::create();
        c.build(root, window);
        LayoutCheck check(window.shown);
        check.check(root, "case");
        const std::vector<std::string>& found = check.faults();
        if (c.expected == nullptr) {
            EXPECT_TRUE(found.empty()) << found.front();
            continue;
        }
        // A faulty layout may break more than one rule (a backdrop over the frame alone leaves the
        // bands uncovered and ends inside the window): the case's own kind must be among them.
        const bool named = std::any_of(found.begin(), found.end(), [&c](const std::string& fault) {
            return fault.find(c.expected) != std::string::npos;
        });
        EXPECT_TRUE(named) << c.expected << " not named; " << found.size() << " others"
                           << (found.empty() ? "" : ", the first: " + found.front());
    }
}

} // namespace
} // namespace layouttest
