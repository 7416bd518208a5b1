// The check itself, on small node trees made for each rule: it names each fault once, and is
// silent about a layout that is sound.
#include <gtest/gtest-spi.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/nodes/CCNode.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace layouttest {
namespace {

// Every caption and boxed label in these cases is drawn with this one font, so the widths the
// checks compare follow from its metrics.
constexpr const char* kFont = "fonts/Kelvos-Kelvos.ttf";

// Builds each case's small node tree from static helpers that place panels, captions, buttons and
// menus at exact points, so each expected fault follows from the numbers given. faultsOf runs a
// fresh LayoutCheck on a tree, with the fixture's width and 600 points of height.
class LayoutCheckTest : public LayoutFixture {
protected:
    // A panel of w x h points with its lower left corner at (x, y).
    static CCLayerColor* panel(float x, float y, float w, float h) {
        // Alpha 255 makes the panel fully opaque. The position set next is the layer's lower left
        // corner, as the helper's comment gives it.
        CCLayerColor* layer = CCLayerColor::createWithColor(ccColor4B{20, 40, 80, 255}, w, h);
        layer->setPosition(CCPoint(x, y));
        return layer;
    }
    static CCLabelTTF* caption(const char* text, float x, float y) {
        // Size 18 throughout. The anchor is set at the middle, so (x, y) is the centre of the text
        // and not its corner.
        CCLabelTTF* label = CCLabelTTF::createWithString(text, kFont, 18);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(CCPoint(x, y));
        return label;
    }
    // A button of w x h points centred on (x, y) with `text` at `dx` points right of its middle,
    // and a second picture on it when `emblem` is set.
    // A button of w x h points centred on (400, 300) that carries `label` (placed by the caller
    // in the button's space), and a second picture at its right end when `emblem` is set.
    static CCMenu* button(CCNode* label, float w, float h, bool emblem) {
        // Two separate panels, because the item takes one image for its normal state and one for
        // its selected state, and a node can have only one parent.
        CCMenuItemSprite* item = CCMenuItemSprite::createWithSprites(panel(0, 0, w, h), panel(0, 0, w, h));
        item->setAnchorPoint(CCPoint(0.5f, 0.5f));
        item->setPosition(CCPoint(400, 300));
        item->addChild(label);
        // The emblem stands 4 points clear of the right end, the top and the bottom. For w 150, h
        // 56 it covers x 126 to 146 and y 4 to 52 of the button.
        if (emblem) item->addChild(panel(w - 24, 4, 20, h - 8));
        CCMenu* menu = CCMenu::createWithItems(item, nullptr);
        // With the menu at the origin, the item's position (400, 300) is also its place in the
        // window under a root at the origin.
        menu->setPosition(CCPointZero);
        return menu;
    }
    // A caption laid out in a box of 80 % of w x h, at `alignment`, centred on (w / 2, h / 2).
    static CCLabelTTF* boxed(const char* text, float w, float h, CCTextAlignment alignment) {
        // The label's box is 80 % of the button. For 220 x 250 the box is 176 x 200, centred on
        // (110, 125), so text aligned left starts near x 22 instead of near the middle.
        CCLabelTTF* label =
            CCLabelTTF::createWithStringDimensions(text, alignment, kFont, 18, w * 0.8f, h * 0.8f);
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(CCPoint(w / 2, h / 2));
        return label;
    }
    // A combo sticker, whose drawing carries its own figures, centred on (x, y).
    static CCSprite* sticker(float x, float y) {
        // The frame is found only after the sheet is loaded into the frame cache, which the test
        // that uses this helper does before it builds any case.
        CCSprite* sprite = CCSprite::createWithSpriteFrameName("triple_bounce.png");
        sprite->setPosition(CCPoint(x, y));
        return sprite;
    }
    // A row of 100 x 40 tabs at y 500, each in a menu of its own under one node, the tab at
    // `chosen` disabled as a chosen tab is.
    static CCNode* tabRow(std::initializer_list<float> xs, int chosen) {
        // The tabs go into separate menus under one node. checkTabsOverBars groups items by their
        // menu's parent, so these menus still form a single row.
        CCNode* row = CCNode::create();
        int i = 0;
        for (float x : xs) {
            CCMenuItem* tab = touchTarget(x, 500, 100, 40);
            // Only the tab at index `chosen` is disabled. With chosen 1, the second tab is
            // disabled and the others stay enabled.
            tab->setEnabled(i++ != chosen);
            CCMenu* menu = CCMenu::createWithItems(tab, nullptr);
            menu->setPosition(CCPointZero);
            row->addChild(menu);
        }
        return row;
    }
    // A sprite of the frame `frame`, centred on (x, y).
    static CCSprite* picture(const char* frame, float x, float y) {
        CCSprite* sprite = CCSprite::createWithSpriteFrameName(frame);
        // A missing frame is reported with its name, and the case goes on with an empty,
        // initialised sprite, so its tree still builds and the check still runs.
        EXPECT_NE(sprite, nullptr) << frame;
        if (sprite == nullptr) {
            sprite = new CCSprite();
            (void)sprite->init();
            // Autoreleased, like the sprites from the create functions, so the tree that adds it
            // takes the only lasting reference.
            sprite->autorelease();
        }
        sprite->setPosition(CCPoint(x, y));
        return sprite;
    }
    // An arrow button showing `frame`, centred on (x, y).
    static CCMenu* arrow(const char* frame, float x, float y) {
        CCMenuItemSprite* item =
            CCMenuItemSprite::createWithSprites(picture(frame, 0, 0), picture(frame, 0, 0));
        item->setPosition(CCPoint(x, y));
        CCMenu* menu = CCMenu::createWithItems(item, nullptr);
        menu->setPosition(CCPointZero);
        return menu;
    }
    // A carousel of `count` entries, 60 x 70 points at a pitch of 74 (bubbles: 150 x 150 at
    // 170) from `left`: a row of cards (kCreatureCards), which hides the first `hidden` cards it
    // has stepped past and those that would reach past the window's right margin (the window
    // `window` points wide), or a row of bubbles (kAboutEntries).
    static KVScrollScalableItem* cardRow(float left, int count, int hidden, bool bubbles,
                                         float window = 960) {
        // The row's parts are nested as row, content layer, menu and cards, each added under the
        // tag the type defines for that level.
        KVScrollScalableItem* row = KVScrollScalableItem::createWithItems(
            nullptr, 0, bubbles ? KVScrollScalableItem::kAboutEntries : KVScrollScalableItem::kCreatureCards);
        CCLayer* content = CCLayer::create();
        row->addChildAtZWithTag(content, 0, KVScrollScalableItem::kContentTag);
        KVScrollViewMenu* menu = KVScrollViewMenu::createWithItems(nullptr);
        menu->setPosition(CCPointZero);
        content->addChildAtZWithTag(menu, 0, KVScrollScalableItem::kMenuTag);
        const float w = bubbles ? 150 : 60;
        const float pitch = bubbles ? 170 : 74;
        for (int i = 0; i < count; ++i) {
            CCMenuItem* card =
                touchTarget(left + pitch * static_cast<float>(i) + w / 2, 100, w, bubbles ? 150 : 70);
            card->addChild(panel(0, 0, w, bubbles ? 150 : 70));
            // Bubbles are never hidden. A card is visible only if it is not among the first
            // `hidden` cards and its right edge stays within 20 points of the window's right side.
            // With left 20 in an 800 window, cards 0 to 9 end by 780, and card 10, which ends at
            // 840, is hidden.
            card->setVisible(bubbles ||
                             (i >= hidden && left + pitch * static_cast<float>(i) + w <= window - 20));
            menu->addChildAtZWithTag(card, 0, i);
        }
        return row;
    }
    // A menu of `count` tiles of 66 x 71 points side by side, their lower edges at y.
    static CCMenu* tiles(float y, int count) {
        CCMenu* menu = CCMenu::createWithItems(nullptr);
        menu->setPosition(CCPointZero);
        for (int i = 0; i < count; ++i)
            menu->addChild(touchTarget(500 + 71 * static_cast<float>(i), y + 35.5f, 66, 71));
        return menu;
    }
    // A pop-up: a shade over the whole window and a frame of 600 x 240 points in its middle.
    static void popUp(CCNode* root) {
        // The half-transparent shade covers the whole 960 x 600 window. The frame, at 180 to 780
        // by 180 to 420, sits centred on it.
        CCLayerColor* shade = CCLayerColor::createWithColor(ccColor4B{0, 0, 0, 128}, 960, 600);
        root->addChild(shade);
        root->addChild(panel(180, 180, 600, 240));
    }
    static CCMenu* menuOf(CCMenuItem* a, CCMenuItem* b) {
        // The trailing nullptr ends the variadic list of items.
        CCMenu* menu = CCMenu::createWithItems(a, b, nullptr);
        menu->setPosition(CCPointZero);
        return menu;
    }
    std::vector<std::string> faultsOf(CCNode* root) {
        // A new check for each call, so no faults carry over from one tree to the next.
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
             // The panel spans 100 to 300 by 100 to 160, and the caption is centred on its middle,
             // (200, 130).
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
             // The panel is only 40 x 40, spanning 150 to 190, and the long word is centred on its
             // middle at (170, 120).
             root->addChild(panel(150, 100, 40, 40));
             root->addChild(caption("Cacciatorpediniere", 170, 120));
         },
         "is larger than"},
        {"a caption hanging past its panel's side",
         [](CCNode* root) {
             // The panel starts at x 150 and the caption is centred at 160, so the left half of
             // the caption hangs past the panel's left side.
             root->addChild(panel(150, 100, 200, 40));
             root->addChild(caption("Language", 160, 120));
         },
         "runs past"},
        {"a panel drawn over a caption",
         [](CCNode* root) {
             root->addChild(caption("Sound", 300, 400));
             // At z 3 the panel, spanning y 327 to 407, is drawn after the caption at y 400 and
             // covers part of it.
             root->addChildAtZ(panel(0, 327, 600, 80), 3);
         },
         "partly hidden by"},
        {"a panel drawn under a caption",
         [](CCNode* root) {
             // At z -1 the same panel is drawn first, so the caption at y 360 sits on top of it.
             root->addChildAtZ(panel(0, 327, 600, 80), -1);
             root->addChild(caption("Sound", 300, 360));
         },
         nullptr},
        {"a caption near the middle of its button",
         [](CCNode* root) { root->addChild(button(caption("Aide", 49 + 3, 26), 98, 52, false)); }, nullptr},
        {"a tab's caption pushed right of its middle",
         [](CCNode* root) { root->addChild(button(caption("Aide", 49 + 15, 26), 98, 52, false)); },
         "points right of the middle of"},
        {"a caption centred in its box on a card",
         [](CCNode* root) {
             // The caption is centred in a box that is itself centred on the 220 x 250 card, so it
             // stands at the card's middle.
             root->addChild(button(boxed("Story", 220, 250, CCTextAlignment::kCenter), 220, 250, false));
         },
         nullptr},
        {"a caption at the left of its box on a card",
         [](CCNode* root) {
             // The same box with left alignment pushes the text toward x 22, far left of the
             // card's middle at 110.
             root->addChild(button(boxed("Story", 220, 250, CCTextAlignment::kLeft), 220, 250, false));
         },
         "points left of the middle of"},
        {"a caption set beside another picture on its button",
         [](CCNode* root) { root->addChild(button(caption("Squad", 75 - 15, 28), 150, 56, true)); }, nullptr},
        {"a combo sticker cut by the top edge", [](CCNode* root) { root->addChild(sticker(480, 598)); },
         "leaves the window"},
        {"a panel drawn over a combo sticker",
         [](CCNode* root) {
             // The panel, at 470 to 670 by 250 to 350, is added after the sticker and covers its
             // right half.
             root->addChild(sticker(480, 300));
             root->addChild(panel(470, 250, 200, 100));
         },
         "partly hidden by"},
        {"a combo sticker in the open",
         [](CCNode* root) {
             // Added first, the panel is drawn under the sticker, which stands in the panel's
             // middle.
             root->addChild(panel(300, 200, 360, 200));
             root->addChild(sticker(480, 300));
         },
         nullptr},
        {"a page arrow whose touch area takes the icon's centre",
         [](CCNode* root) {
             // The second target spans 460 to 580 by 110 to 230, so it contains the first one's
             // centre, (500, 200).
             root->addChild(menuOf(touchTarget(500, 200, 64, 64), touchTarget(520, 170, 120, 120)));
         },
         "reaches"},
        {"two buttons side by side",
         [](CCNode* root) {
             // These targets span 150 to 250 and 260 to 360: a 10-point gap.
             root->addChild(menuOf(touchTarget(200, 200, 100, 40), touchTarget(310, 200, 100, 40)));
         },
         nullptr},
        {"two buttons whose edges overlap",
         [](CCNode* root) {
             // The second target starts at 245, 5 points before the first one ends at 250.
             root->addChild(menuOf(touchTarget(200, 200, 100, 40), touchTarget(295, 200, 100, 40)));
         },
         "[overlap]"},
        {"three tabs unevenly apart",
         [](CCNode* root) {
             // The gaps are 10 points and then 30, so the three tabs are unevenly spaced.
             CCMenu* tabs = menuOf(touchTarget(200, 500, 100, 40), touchTarget(310, 500, 100, 40));
             tabs->addChild(touchTarget(440, 500, 100, 40));
             root->addChild(tabs);
         },
         "[spacing]"},
        {"four tabs evenly apart, a menu each, the chosen one disabled",
         [](CCNode* root) {
             // A pitch of 110 with 100-point tabs leaves 10-point gaps everywhere. The disabled
             // second tab stands in step with the rest.
             root->addChild(tabRow({200, 310, 420, 530}, 1));
         },
         nullptr},
        {"four tabs, a menu each, the disabled chosen one at the end out of step",
         [](CCNode* root) {
             // The gaps are 10, 10 and 40, so the last, disabled tab is the one out of step.
             root->addChild(tabRow({200, 310, 420, 560}, 3));
         },
         "[spacing]"},
        {"two tabs touching",
         [](CCNode* root) {
             // Centres 100 apart with 100-point widths leave a gap of 0.
             root->addChild(menuOf(touchTarget(200, 500, 100, 40), touchTarget(300, 500, 100, 40)));
         },
         "[spacing]"},
        {"three tabs centred over the bar under them",
         [](CCNode* root) {
             // The bar spans 290 to 690 by 420 to 476. The tabs cover 330 to 650 by 480 to 520.
             // Both middles are at x 490, and the bar's top, 476, lies between the row's middle,
             // 500, and 440.
             root->addChild(panel(290, 420, 400, 56));
             root->addChild(tabRow({380, 490, 600}, 0));
         },
         nullptr},
        {"three tabs standing right of the middle of the bar under them",
         [](CCNode* root) {
             root->addChild(panel(290, 420, 400, 56));
             // The tabs now cover 423.5 to 732.5, with their middle at 578. That is 88 points
             // right of the bar's middle at 490, and the case expects this to exceed kOffCentre.
             root->addChild(tabRow({473.5f, 578, 682.5f}, 0));
         },
         "[tabs-off-bar]"},
        {"an objective set right in a box centred on the window",
         [](CCNode* root) {
             // The 720-point box is centred on the window, but right alignment puts the short line
             // at the box's right end, away from the window's middle.
             CCLabelTTF* line = CCLabelTTF::createWithStringDimensions(
                 "Knock out the crabs", CCTextAlignment::kRight, kFont, 18, 720, 60);
             line->setAnchorPoint(CCPoint(0.5f, 0.5f));
             line->setPosition(CCPoint(CCDirector::getInstance()->getWinSize().width / 2, 450));
             root->addChild(line);
         },
         "[off-centre]"},
        {"an objective centred in a box centred on the window",
         [](CCNode* root) {
             CCLabelTTF* line = CCLabelTTF::createWithStringDimensions(
                 "Knock out the crabs", CCTextAlignment::kCenter, kFont, 18, 720, 60);
             line->setAnchorPoint(CCPoint(0.5f, 0.5f));
             line->setPosition(CCPoint(CCDirector::getInstance()->getWinSize().width / 2, 450));
             root->addChild(line);
         },
         nullptr},
        {"a name centred under its empty tab",
         [](CCNode* root) {
             // The tab spans 420 to 540 by 120 to 150. The name is centred across it but sits at y
             // 104, below the tab.
             root->addChild(panel(420, 120, 120, 30));
             root->addChild(caption("Vahine", 480, 104));
         },
         "[off-centre]"},
        {"a name on its tab",
         [](CCNode* root) {
             root->addChild(panel(420, 120, 120, 30));
             // Centred at y 135, the name stands in the middle of the tab's 120 to 150.
             root->addChild(caption("Vahine", 480, 135));
         },
         nullptr},
        {"a caption across a panel's lower edge",
         [](CCNode* root) {
             root->addChild(panel(100, 100, 200, 40));
             // The panel's lower edge is at 100, and the caption, centred at 97, straddles it.
             root->addChild(caption("Frigate", 200, 97));
         },
         "[across-edge]"},
        {"a portrait laid over the end of a text box",
         [](CCNode* root) {
             root->addChild(panel(200, 0, 400, 190));
             root->addChild(caption("Shrimps!", 300, 120));
             // The portrait spans 520 to 720, so it covers the last 80 points of the text box,
             // which ends at 600.
             root->addChild(panel(520, 0, 200, 200));
         },
         "[covers-box]"},
        {"a portrait beside a text box",
         [](CCNode* root) {
             root->addChild(panel(200, 0, 400, 190));
             root->addChild(caption("Shrimps!", 300, 120));
             // Starting at 590, the portrait overlaps only the box's last 10 points, and the case
             // is expected to pass.
             root->addChild(panel(590, 0, 200, 200));
         },
         nullptr},
        {"a statistic's name running into its figure",
         [](CCNode* root) {
             root->addChild(caption("Recul zone", 300, 300));
             // The figure is centred 45 points right of the name's centre, closer than the name's
             // half width at size 18.
             root->addChild(caption("36", 345, 300));
         },
         "partly hidden by"},
        {"a statistic's name beside its figure",
         [](CCNode* root) {
             root->addChild(caption("Recul zone", 300, 300));
             // Moved 35 points further right, the figure no longer meets the name.
             root->addChild(caption("36", 380, 300));
         },
         nullptr},
        {"captions of sibling items in different sizes",
         [](CCNode* root) {
             // Three sibling items, each a plain node holding one label. Only the middle label is
             // size 14; the others are 18.
             for (int i = 0; i < 3; ++i) {
                 CCNode* item = CCNode::create();
                 CCLabelTTF* label =
                     CCLabelTTF::createWithString(i == 1 ? "Destroyer" : "Frigate", kFont, i == 1 ? 14 : 18);
                 label->setPosition(CCPoint(150.0f + 200.0f * static_cast<float>(i), 300));
                 item->addChild(label);
                 root->addChild(item);
             }
         },
         "[sibling-size]"},
        {"captions of sibling items in one size",
         [](CCNode* root) {
             // The same three items, all at size 18, so the sizes match.
             for (int i = 0; i < 3; ++i) {
                 CCNode* item = CCNode::create();
                 CCLabelTTF* label =
                     CCLabelTTF::createWithString(i == 1 ? "Destroyer" : "Frigate", kFont, 18);
                 label->setPosition(CCPoint(150.0f + 200.0f * static_cast<float>(i), 300));
                 item->addChild(label);
                 root->addChild(item);
             }
         },
         nullptr},
    };
    // The sticker cases need this sheet's frames in the cache before any tree is built. So the
    // sheet is loaded here, and the test stops at once if the file or the frame is not found.
    const std::string sheet = CCResourceIndex::getInstance()->pathForFileName("top_sfx_88_ss.plist");
    ASSERT_FALSE(sheet.empty()) << "the combo stickers' sheet is built";
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet.c_str());
    ASSERT_TRUE(CCSpriteFrameCache::getInstance()->hasSpriteFrame("triple_bounce.png"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root for each case, so no case sees another's nodes. SCOPED_TRACE adds the
        // case's name to any failure.
        CCLayer* root = CCLayer::create();
        c.build(root);
        // A tap overlap is named from each side that reaches the other.
        expectFaultsNaming(faultsOf(root), c.expected);
    }
}

// Pictures of the game's own sheets, each rule about pictures on a small tree: it names the fault
// a player would see, and is silent about the designed layout beside it.
TEST_F(LayoutCheckTest, EachPictureRuleNamesItsFaultAndASoundLayoutPasses) {
    struct Case {
        const char* name;
        // Each case is checked in a window this wide and 600 high, so the same picture can fit one
        // width and be cut at the other.
        float window; // the design's width
        void (*build)(CCNode* root, CCNode* below);
        const char* expected; // part of every fault named; null: none
    };
    const Case cases[] = {
        {"a badge whole inside the window", 960,
         [](CCNode* root, CCNode*) { root->addChild(picture("combo_pearls.png", 480, 300)); }, nullptr},
        {"a badge cut by the top edge", 960,
         [](CCNode* root, CCNode*) { root->addChild(picture("combo_pearls.png", 900, 596)); },
         "[cut-picture]"},
        {"a bubble's ring cut by the right edge", 800,
         [](CCNode* root, CCNode*) { root->addChild(picture("KV_CadreBulle.png", 790, 300)); },
         "[cut-picture]"},
        {"a bubble waiting off stage for its entrance", 800,
         [](CCNode* root, CCNode*) { root->addChild(picture("KV_CadreBulle.png", 900, 300)); }, nullptr},
        {"a band laid across the whole window, off both its ends", 960,
         [](CCNode* root, CCNode*) {
             // Scaled to 1100 points wide and centred at 480, the band spans -70 to 1030, past
             // both ends of the 960 window.
             CCSprite* band = picture("combo_pearls.png", 480, 300);
             band->setScaleX(1100 / band->getContentSize().width);
             root->addChild(band);
         },
         nullptr},
        {"the wide backdrop centred on the narrow window", 800,
         [](CCNode* root, CCNode*) { root->addChild(picture("KV_Fond.png", 400, 300)); }, nullptr},
        {"the wide backdrop at the narrow window's left", 800,
         [](CCNode* root, CCNode*) {
             CCSprite* backdrop = picture("KV_Fond.png", 0, 0);
             // With the anchor at its corner, the backdrop starts at x 0. Being wider than 800, it
             // runs off the right side only.
             backdrop->setAnchorPoint(CCPoint(0, 0));
             root->addChild(backdrop);
         },
         "[backdrop]"},
        {"a shade stretched past the window", 800,
         [](CCNode* root, CCNode*) {
             CCSprite* shade = picture("KV_Fond.png", 0, 0);
             // The default anchor is the middle, so the doubled sprite is centred on the window's
             // corner and reaches well past the window.
             shade->setScale(2);
             root->addChild(shade);
         },
         nullptr},
        {"a row of cards that fits, its forward arrow hidden", 960,
         [](CCNode* root, CCNode*) { root->addChild(cardRow(20, 11, 0, false)); }, nullptr},
        {"a row of cards that fits, its forward arrow offered", 960,
         [](CCNode* root, CCNode*) {
             // Under the 960 window, all 11 cards are visible; the last one ends at 820. So a
             // forward arrow offers nothing.
             root->addChild(cardRow(20, 11, 0, false));
             root->addChild(arrow("KV_Bt_FlecheDroite_Normal.png", 800, 30));
         },
         "[carousel]"},
        {"a row of cards whose last ones wait beyond the right edge, its forward arrow offered", 800,
         [](CCNode* root, CCNode*) {
             // In the 800 window, card 10 would end at 840 and stays hidden, so the forward arrow
             // has something to show.
             root->addChild(cardRow(20, 11, 0, false, 800));
             root->addChild(arrow("KV_Bt_FlecheDroite_Normal.png", 700, 30));
         },
         nullptr},
        {"a row of cards at its end, the last card at the right margin", 800,
         [](CCNode* root, CCNode*) {
             // With left at -54, card 0 is stepped past and hidden. Cards 1 to 10 are visible, and
             // the last ends at 746.
             root->addChild(cardRow(20 - 74, 11, 1, false, 800));
             root->addChild(arrow("KV_Bt_FlecheGauche_Normal.png", 100, 30));
         },
         nullptr},
        {"a row of cards stepped past its end", 800,
         [](CCNode* root, CCNode*) {
             // With left at -276, four cards are stepped past. The last card ends at 524, leaving
             // the right part of the window empty.
             root->addChild(cardRow(20 - 4 * 74, 11, 4, false, 800));
             root->addChild(arrow("KV_Bt_FlecheGauche_Normal.png", 100, 30));
         },
         "[carousel]"},
        {"a row of bubbles at its last, its forward arrow offered", 960,
         [](CCNode* root, CCNode*) {
             // With left at -60, the last of the 4 bubbles spans 450 to 600, the place the first
             // bubble takes at the start, so there is nothing further to go forward to.
             root->addChild(cardRow(480 - 30 - 3 * 170, 4, 0, true));
             root->addChild(arrow("KV_Bt_FlecheDroite_Normal.png", 800, 200));
         },
         "[carousel]"},
        {"a row of bubbles at its first, its forward arrow offered", 960,
         [](CCNode* root, CCNode*) {
             // The first bubble spans 450 to 600 and three more follow it to the right.
             root->addChild(cardRow(480 - 30, 4, 0, true));
             root->addChild(arrow("KV_Bt_FlecheDroite_Normal.png", 800, 200));
         },
         nullptr},
        {"a grid of tiles on a band", 960,
         [](CCNode* root, CCNode*) {
             // The band spans y 180 to 300 across the whole window. Tiles from y 200 end at 271,
             // inside the band.
             root->addChild(panel(0, 180, 960, 120));
             root->addChild(tiles(200, 3));
         },
         nullptr},
        {"a row of tiles across the band's upper edge", 960,
         [](CCNode* root, CCNode*) {
             root->addChild(panel(0, 180, 960, 120));
             // Tiles from y 260 end at 331, across the band's upper edge at 300.
             root->addChild(tiles(260, 3));
         },
         "[across-band]"},
        {"a lone button hanging from the band's lower edge", 960,
         [](CCNode* root, CCNode*) {
             root->addChild(panel(0, 180, 960, 120));
             // A single tile spans 160 to 231 and crosses the band's lower edge. Being alone, it
             // is expected to pass.
             root->addChild(tiles(160, 1));
         },
         nullptr},
        {"a caption across the band's upper edge", 960,
         [](CCNode* root, CCNode*) {
             root->addChild(panel(0, 180, 960, 120));
             // Centred at 298, the caption crosses the band's upper edge at 300.
             root->addChild(caption("Frigate", 480, 298));
         },
         "runs past"},
        {"a panel wholly under a pop-up's frame", 960,
         [](CCNode* root, CCNode* below) {
             popUp(root);
             // This panel, at 300 to 660 by 260 to 400, lies wholly inside the frame, at 180 to
             // 780 by 180 to 420.
             below->addChild(panel(300, 260, 360, 140));
         },
         nullptr},
        {"a panel beside a pop-up's frame", 960,
         [](CCNode* root, CCNode* below) {
             popUp(root);
             // At 20 to 140 by 460 to 520, this panel lies outside the frame, under the shade
             // alone.
             below->addChild(panel(20, 460, 120, 60));
         },
         nullptr},
        {"a panel's title tab standing out above a pop-up's frame", 960,
         [](CCNode* root, CCNode* below) {
             popUp(root);
             below->addChild(panel(300, 260, 360, 140));
             // This tab's top, at 430, rises above the frame's top at 420 on the screen below.
             below->addChild(panel(400, 390, 160, 40));
         },
         "[stands-out]"},
    };
    // The 800-wide layout's sea: a backdrop wider than the 800-wide window.
    const NarrowLayoutSea narrow;
    // Both sheets are loaded before any case is built, because the pictures in the cases come from
    // either one.
    for (const char* sheet : {"top_sfx_88_ss.plist", "frontEnd_88_ss.plist"}) {
        const std::string path = CCResourceIndex::getInstance()->pathForFileName(sheet);
        ASSERT_FALSE(path.empty()) << sheet << " is built";
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(path.c_str());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLayer* root = CCLayer::create();
        CCLayer* below = CCLayer::create();
        c.build(root, below);
        LayoutCheck check(CCSize(c.window, 600));
        // `below` is given to the check as the screen under the pop-up, separate from `root`, so
        // cases can place panels beneath the shade and frame.
        check.setScreenBelow(below);
        check.check(root, "case");
        expectFaultsNaming(check.faults(), c.expected);
    }
}

// A picture for the contact sheets shows the screen without the software pointer: no mouse moves
// here, so it would stand on the window's corner, cut by it. The screen keeps its pointer.
TEST_F(LayoutCheckTest, APictureForTheSheetsLeavesOutThePointerAndTheScreenKeepsIt) {
    ASSERT_NE(base, nullptr);
    // A black layer of 4000 x 4000 at z 10000 covers everything else, so any yellow pixel can only
    // come from the pointer.
    base->addChildAtZ(CCLayerColor::createWithColor(ccColor4B{0, 0, 0, 255}, 4000, 4000), 10000);
    director->setCursorImage(CCDirector::kCursorPoint);
    // Both flags are set only for the one shot and are turned back off right after it.
    shots = true;
    director->setDrawsScene(true);
    shot("pointer_check");
    shots = false;
    director->setDrawsScene(false);
    // The pointer is drawn yellow (#ffd34d); the screen here is black.
    const std::vector<uint8_t> pixels = gl.readAll();
    int yellow = 0;
    // Pixels are read four bytes at a time as red, green, blue and alpha. One counts when red >
    // 200, green > 160 and blue < 140.
    for (size_t i = 0; i + 3 < pixels.size(); i += 4)
        yellow += pixels[i] > 200 && pixels[i + 1] > 160 && pixels[i + 2] < 140 ? 1 : 0;
    EXPECT_EQ(yellow, 0) << "the pointer is drawn on the picture";
    // Leaving the pointer off the picture must not change the cursor the screen shows.
    EXPECT_EQ(director->getCurrentCursor(), CCDirector::kCursorPoint);
}

// A caption of the English table on a screen in another language is named; the chosen
// language's own word, and a word both tables share, are not.
TEST_F(LayoutCheckTest, AnEnglishCaptionOnAGermanScreenIsNamed) {
    TextTables texts;
    texts.language = "de";
    // "OK" is in both tables, so only "Continue" belongs to the English table alone.
    texts.chosen = {"Weiter", "OK"};
    texts.english = {"Continue", "OK"};
    struct Case {
        const char* text;
        bool named;
    };
    // Each word is checked on its own tree, and only the word unique to the English table should
    // give a fault.
    for (const Case& c : {Case{"Continue", true}, Case{"Weiter", false}, Case{"OK", false}}) {
        SCOPED_TRACE(c.text);
        CCLayer* root = CCLayer::create();
        root->addChild(caption(c.text, 480, 300));
        LayoutCheck check(CCSize(width, 600));
        check.useTexts(&texts);
        check.check(root, "pause screen at 800x600 in de");
        ASSERT_EQ(check.faults().size(), c.named ? 1u : 0u);
        if (c.named) {
            EXPECT_NE(check.faults().front().find("[language]"), std::string::npos);
        }
    }
    // The tables are read from the texts' sources, a line break written as \n.
    std::set<std::string> german;
    ASSERT_TRUE(
        TextTables::read(std::string(KELVOS_TEST_DATA_DIR) + "/../../content/text/German.txt", german));
    EXPECT_EQ(german.count("Weiter"), 1u);
    // normalise trims the ends and turns a line break and the spaces around it into one space.
    EXPECT_EQ(TextTables::normalise("  two\n lines "), "two lines");
}

// A fault of the table is expected and printed; one outside it fails the test; an entry whose
// screen was checked here without its fault fails it too, so that the table cannot go stale.
TEST_F(LayoutCheckTest, TheTableOfKnownFaultsIsNeitherExceededNorStale) {
    // The first entry applies to the pause screen in any language. The second applies to world map
    // bubble screens in German only.
    const std::vector<KnownFault> table = {
        {"pause screen", "", "", "[off-centre]", "KVPauseScene/CCLabelTTF"},
        {"world map bubble", "", "de", "[across-edge]", "KVLabelWithShadow"}};
    const std::string at = " at " + sizeName() + " in ";
    struct Case {
        const char* name;
        std::vector<std::string> found;
        std::vector<std::pair<std::string, std::string>> screens;
        const char* failure; // part of the one failure; null: none
    };
    const Case cases[] = {
        {"the known faults occur",
         {"pause screen" + at + "en: [off-centre] KVPauseScene/CCLabelTTF#2 \"Knock out\"",
          "world map bubble 3" + at +
              "de: [across-edge] KVInteractivePictureItem#6/KVLabelWithShadow#14 \"Geheimnis\""},
         {{"pause screen", "en"}, {"world map bubble 3", "de"}},
         nullptr},
        {"a screen the table does not name is not held to it",
         {},
         {{"hud", "en"}, {"world map bubble 3", "en"}},
         nullptr},
        {"a known fault no longer occurs", {}, {{"pause screen", "en"}}, "no longer occurs"},
        {"a fault outside the table",
         {"pause screen" + at + "en: [off-centre] KVPauseScene/CCLabelTTF#2 \"Knock out\"",
          "hud" + at + "en: [overlap] KVHudLayer/CCMenu#18/CCMenuItemSprite"},
         {{"pause screen", "en"}, {"hud", "en"}},
         "1 layout faults"},
        {"a numbered screen is not another one's family",
         {"state 13" + at + "en: [overlap] CCMenu/CCMenuItemSprite"},
         {{"state 13", "en"}},
         "1 layout faults"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's lists of found faults and checked screens are filled directly, so report
        // judges exactly these.
        faults = c.found;
        checked = c.screens;
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The interceptor collects report's failures into `results`, so a failure expected by
            // a case does not fail this test.
            report(table);
        }
        // report must empty both lists, whatever the outcome.
        EXPECT_TRUE(faults.empty() && checked.empty()) << "a report starts the next screens afresh";
        if (c.failure == nullptr) {
            // When the count is not zero, the first message is printed to show which failure
            // appeared.
            EXPECT_EQ(results.size(), 0)
                << (results.size() > 0 ? results.GetTestPartResult(0).message() : "");
            continue;
        }
        ASSERT_EQ(results.size(), 1);
        EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find(c.failure), std::string::npos)
            << results.GetTestPartResult(0).message();
    }
}

// A run that checks some languages names those it leaves out on its output; a list naming a
// code of no language, or nothing, fails the test that reads it.
TEST_F(LayoutCheckTest, ARunNamesTheLanguagesItLeavesOutAndFailsOnAnUnknownCode) {
    const char* before = std::getenv("KELVOS_LAYOUT_LANGUAGES");
    // The value is copied right away, because a later setenv may invalidate the pointer getenv
    // returned.
    const std::string kept = before != nullptr ? before : "";
    struct Case {
        const char* list;
        const char* chosen;  // the codes checked, in order
        const char* printed; // part of the line printed; null: none
        const char* failure; // part of the one failure; null: none
    };
    const Case cases[] = {
        {"", "en fr es de it", nullptr, nullptr},
        {"de,en", "en de", "leaves out fr, es, it (KELVOS_LAYOUT_LANGUAGES=de,en)", nullptr},
        {"en,xx", "en", "leaves out fr, es, de, it", "names \"xx\", which is no language of the game"},
        {",", "", "leaves out en, fr, es, de, it", "leaves no language to check"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        // setenv returns 0 on success. The third argument, 1, replaces any value already set.
        ASSERT_EQ(setenv("KELVOS_LAYOUT_LANGUAGES", c.list, 1), 0);
        ::testing::TestPartResultArray results;
        std::vector<const Language*> chosen;
        ::testing::internal::CaptureStdout();
        {
            ::testing::ScopedFakeTestPartResultReporter intercept(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            // The interceptor keeps failures in `results`, and CaptureStdout keeps the printed
            // line, so each case can check both.
            chosen = languagesOfThisRun();
        }
        const std::string printed = ::testing::internal::GetCapturedStdout();
        std::string codes;
        for (const Language* one : chosen)
            codes += std::string(codes.empty() ? "" : " ") + one->code;
        EXPECT_EQ(codes, c.chosen);
        if (c.printed == nullptr)
            EXPECT_EQ(printed, "");
        else
            EXPECT_NE(printed.find(c.printed), std::string::npos) << printed;
        if (c.failure == nullptr) {
            EXPECT_EQ(results.size(), 0);
            continue;
        }
        std::string messages;
        // All messages are joined, since the expected failure may not be the first one reported.
        for (int i = 0; i < results.size(); ++i)
            messages += std::string(results.GetTestPartResult(i).message()) + "\n";
        EXPECT_NE(messages.find(c.failure), std::string::npos) << messages;
    }
    // The variable is put back as it was before the test, or removed if it was not set, so later
    // tests are not affected.
    if (before != nullptr)
        setenv("KELVOS_LAYOUT_LANGUAGES", kept.c_str(), 1);
    else
        unsetenv("KELVOS_LAYOUT_LANGUAGES");
}

TEST_F(LayoutCheckTest, AFaultNamesTheScreenTheNodeAndItsText) {
    CCLayer* root = CCLayer::create();
    CCLabelTTF* label = caption("Inventory", 10, 300);
    // Tag 7 should appear as "#7" after the class name in the fault.
    label->setTag(7);
    root->addChild(label);
    LayoutCheck check(CCSize(width, 600));
    check.check(root, "hud at 800x600 in en");
    ASSERT_EQ(check.faults().size(), 1u);
    const std::string& fault = check.faults().front();
    // rfind from position 0 matches only at the start, so the fault must begin with the screen's
    // name.
    EXPECT_EQ(fault.rfind("hud at 800x600 in en: ", 0), 0u) << fault;
    EXPECT_NE(fault.find("CCLabelTTF#7 \"Inventory\""), std::string::npos) << fault;
}

// The list of pictures that carry words follows the drawings: every drawing of a sheet or a menu
// with a text element is on it, and nothing else is.
TEST_F(LayoutCheckTest, ThePicturesWithTextAreTheDrawingsWithText) {
    namespace fs = std::filesystem;
    // The art folder is found relative to the test data directory.
    const fs::path art = fs::path(KELVOS_TEST_DATA_DIR) / ".." / ".." / "content" / "art";
    ASSERT_TRUE(fs::is_directory(art)) << art;
    std::set<std::string> drawn;
    for (const auto& entry : fs::recursive_directory_iterator(art)) {
        // The drawings at the top of the folder are whole pictures (the splash), not frames.
        if (entry.path().extension() != ".svg" || entry.path().parent_path() == art) continue;
        std::ifstream in(entry.path());
        const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Any "<text" in a drawing counts. The file's stem plus ".png" gives the frame name, so
        // drawings with the same stem in different folders count once.
        if (svg.find("<text") != std::string::npos) drawn.insert(entry.path().stem().string() + ".png");
    }
    const std::set<std::string> listed(std::begin(kPicturesWithText), std::end(kPicturesWithText));
    // Set equality fails both for a drawing with text that is not listed and for a listed name
    // with no such drawing.
    EXPECT_EQ(drawn, listed);
}

} // namespace
} // namespace layouttest
