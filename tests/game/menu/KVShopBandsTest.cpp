// The shop and the equipment screen as a designer looks at them, on both layouts: every tile, page
// arrow and button stands whole on the sand counter drawn under it, and every title, description,
// name and level row whole on the dark band it belongs to; the chosen item's name stands on the
// counter, parted from the class names above by the counter's edge; the "new" marks stand off the
// art they mark and off the tabs' borders; the buy and Train buttons' glow stays inside their outline.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "PortraitTestSupport.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTexture2D.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitIcon.h"
#include "game/menu/KVPortraitItem.h"
#include "game/menu/KVPortraitRadioShopIcon.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/screens/KVCharacterItem.h"
#include "game/screens/KVEquipScreenView.h"
#include "game/shop/KVShopInfoItem.h"
#include "game/shop/KVShopScreenView.h"

using namespace kvengine;
using menutest::windowBox;

namespace {

const char* const kCounterFrame = "KV_FondBasZoneShop.png";
const char* const kDarkBandFrame = "KV_FondhautZoneShop.png";
const char* const kLayouts[] = {"narrow", "wide"};

unsigned childCount(CCNode* node) {
    return node != nullptr && node->getChildren() != nullptr ? node->getChildren()->count() : 0;
}
CCNode* childAt(CCNode* node, unsigned i) {
    return static_cast<CCNode*>(node->getChildren()->objectAtIndex(i));
}

// The first child of `parent` that shows `frame`; null when none does.
CCNode* pictureShowing(CCNode* parent, const char* frame) {
    for (unsigned i = 0; i < childCount(parent); ++i)
        if (portraittest::showsFrame(childAt(parent, i), frame)) return childAt(parent, i);
    return nullptr;
}

std::string boxText(const CCRect& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f..%.1f x %.1f..%.1f)", static_cast<double>(box.origin.x),
                  static_cast<double>(rectGetMaxX(box)), static_cast<double>(box.origin.y),
                  static_cast<double>(rectGetMaxY(box)));
    return text;
}

bool shopBandsHolds(const CCRect& outer, const CCRect& inner) {
    constexpr float kRounding = 0.01f;
    return inner.origin.x >= outer.origin.x - kRounding && inner.origin.y >= outer.origin.y - kRounding &&
           rectGetMaxX(inner) <= rectGetMaxX(outer) + kRounding &&
           rectGetMaxY(inner) <= rectGetMaxY(outer) + kRounding;
}
bool overlap(const CCRect& a, const CCRect& b) {
    return a.origin.x < rectGetMaxX(b) && b.origin.x < rectGetMaxX(a) && a.origin.y < rectGetMaxY(b) &&
           b.origin.y < rectGetMaxY(a);
}

// The box of a button's picture (of its item), of a menu's only item, or of the node itself.
CCRect shopBandsDrawnBox(CCNode* node) {
    if (auto* button = dynamic_cast<KVButton*>(node); button != nullptr && button->getItem() != nullptr)
        return windowBox(button->getItem());
    return windowBox(node);
}

// The texels of a sheet's picture: the alpha at a point of a sprite's own space (0 outside its frame).
class Alpha {
public:
    int at(CCSprite* sprite, const CCPoint& local) {
        CCTexture2D* texture = sprite->getTexture();
        const int wide = static_cast<int>(texture->getPixelsWide());
        const int high = static_cast<int>(texture->getPixelsHigh());
        std::vector<unsigned char>& alpha = m_texels[texture];
        if (alpha.empty()) alpha = texture->readTexels(true);
        if (alpha.size() < static_cast<size_t>(wide) * static_cast<size_t>(high)) return -1;
        const float scale = CCDirector::getInstance()->getContentScaleFactor();
        const CCRect rect = sprite->getTextureRectInPixels();
        const CCPoint offset = sprite->getOffsetPositionInPixels();
        const float x = local.x * scale - offset.x;
        const float y = local.y * scale - offset.y;
        if (x < 0 || y < 0 || x >= rect.size.width || y >= rect.size.height) return 0;
        // Texel rows run down from the sheet's top; a turned frame lies on its side.
        const int tx =
            static_cast<int>(sprite->isTextureRectRotated() ? rect.origin.x + y : rect.origin.x + x);
        const int ty = static_cast<int>(
            sprite->isTextureRectRotated() ? rect.origin.y + x : rect.origin.y + rect.size.height - 1 - y);
        if (tx < 0 || ty < 0 || tx >= wide || ty >= high) return 0;
        return alpha[static_cast<size_t>(ty) * static_cast<size_t>(wide) + static_cast<size_t>(tx)];
    }
    /// The lowest and the highest window row (y, half a point apart) at which `sprite` draws an
    /// opaque texel in the columns from x0 to x1 (window points); false when it draws none there.
    bool drawnRows(CCSprite* sprite, float x0, float x1, float& low, float& high) {
        const CCRect box = menutest::windowBox(sprite);
        bool any = false;
        for (float x = std::max(x0, box.origin.x) + 0.25f; x < std::min(x1, rectGetMaxX(box)); x += 0.5f)
            for (float y = box.origin.y + 0.25f; y < rectGetMaxY(box); y += 0.5f) {
                if (at(sprite, sprite->convertToNodeSpace(CCPoint(x, y))) <= 127) continue;
                low = any ? std::min(low, y) : y;
                high = any ? std::max(high, y) : y;
                any = true;
            }
        return any;
    }
    /// How many points of a grid of one point over `box` (window points) show an opaque texel of
    /// `sprite`.
    int opaquePoints(CCSprite* sprite, const CCRect& box) {
        int count = 0;
        for (float x = box.origin.x + 0.5f; x < rectGetMaxX(box); x += 1)
            for (float y = box.origin.y + 0.5f; y < rectGetMaxY(box); y += 1)
                if (at(sprite, sprite->convertToNodeSpace(CCPoint(x, y))) > 127) ++count;
        return count;
    }

private:
    std::map<CCTexture2D*, std::vector<unsigned char>> m_texels;
};

class ShopBandsTest : public menutest::WideLanguageFixture {
protected:
    void setUpWithGL() override {
        WideLanguageFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        profile = KVPlayerParameters::getInstance();
        profile->addPearls(100000);
    }
    /// Every creature and helmet of the game on sale, none of them seen yet.
    void offerEverything() {
        for (const std::string& name : kvdata::keysOf(kvdata::dictAt(profile->getProfile(), "Kelvo")))
            if (profile->getKelvoLockStatus(name) != kLockStatusUnlocked) {
                kvdata::setInt(profile->getKelvoRecord(name), "status_locked", kLockStatusInShop);
                profile->addUnseenItem(name, "Kelvo");
            }
        for (const std::string& name : kvdata::keysOf(kvdata::dictAt(profile->getProfile(), "Helmet"))) {
            kvdata::setInt(profile->getHelmetRecord(name), "status_locked", kLockStatusInShop);
            profile->addUnseenItem(name, "Helmet");
        }
    }
    /// The shop opened on the 800-wide (0) or the 960-wide (1) layout.
    KVShopScreenView* openShop(int wide) {
        CCDirector::wideScreen = wide;
        KVMenuManager::getInstance()->changeState(KVMenuManager::kShopState);
        frame();
        return runningView<KVShopScreenView>("KVShopScreenView");
    }
    /// The tiles of the shown page of a list.
    static std::vector<KVPortraitIcon*> tilesOf(KVPortraitItem* list) {
        std::vector<KVPortraitIcon*> tiles;
        CCNode* page = list != nullptr ? list->getPageMenu() : nullptr;
        for (unsigned i = 0; i < childCount(page); ++i)
            if (auto* tile = dynamic_cast<KVPortraitIcon*>(childAt(page, i))) tiles.push_back(tile);
        return tiles;
    }
    /// The page arrows of a list: their pictures' boxes.
    static std::vector<CCRect> arrowsOf(KVPortraitItem* list) {
        std::vector<CCRect> arrows;
        for (unsigned i = 0; i < childCount(list); ++i) {
            CCNode* arrow = childAt(list, i);
            if (arrow->getTag() != KVPortraitItem::kArrowTag) continue;
            const CCSize size = arrow->getContentSize();
            const CCPoint at = list->convertToWorldSpace(arrow->getPosition());
            arrows.push_back(CCRect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height));
        }
        return arrows;
    }
    /// Fails, naming `what`, unless the drawing of `mark` stands on the top edge of the drawing of
    /// `under`: its lowest row on the border's upper rows, neither floating above the edge nor
    /// reaching down past the border.
    void expectOnTopEdge(CCSprite* mark, CCSprite* under, const std::string& what) {
        ASSERT_NE(mark, nullptr) << what;
        ASSERT_NE(under, nullptr) << what;
        const CCRect box = windowBox(mark);
        float markLow = 0, markHigh = 0, underLow = 0, underTop = 0;
        ASSERT_TRUE(alpha.drawnRows(mark, box.origin.x, rectGetMaxX(box), markLow, markHigh)) << what;
        // The marked picture's edge under the mark's drawing.
        float left = rectGetMaxX(box), right = box.origin.x;
        for (float x = box.origin.x + 0.25f; x < rectGetMaxX(box); x += 0.5f) {
            float low = 0, high = 0;
            if (!alpha.drawnRows(mark, x - 0.25f, x + 0.25f, low, high)) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
        ASSERT_TRUE(alpha.drawnRows(under, left, right, underLow, underTop))
            << what << ": nothing drawn under the mark";
        // The borders of the tiles and the tabs are drawn three points wide.
        constexpr float kBorder = 3.0f;
        EXPECT_LE(markLow - underTop, 1.0f) << what << ": the mark's drawing ends at y " << markLow
                                            << ", above the edge under it at y " << underTop;
        EXPECT_GE(markLow - underTop, -kBorder) << what << ": the mark's drawing reaches y " << markLow
                                                << ", past the border below the edge at y " << underTop;
    }
    /// Fails, naming `what`, unless `part` lies whole inside `band`.
    static void expectOn(const CCRect& band, const CCRect& part, const std::string& what) {
        EXPECT_TRUE(shopBandsHolds(band, part))
            << what << " " << boxText(part) << " runs off the band under it " << boxText(band);
    }
    /// The tiles, arrows and the panel's button of the shop's open tab, each whole on the counter.
    void expectTabOnTheCounter(KVShopScreenView* shop, const std::string& what) {
        CCNode* counter = pictureShowing(shop, kCounterFrame);
        ASSERT_NE(counter, nullptr) << what;
        const CCRect band = windowBox(counter);
        const std::vector<KVPortraitIcon*> tiles = tilesOf(shop->getList());
        EXPECT_FALSE(tiles.empty()) << what;
        for (size_t i = 0; i < tiles.size(); ++i)
            expectOn(band, windowBox(tiles[i]), what + " tile " + std::to_string(i + 1));
        for (const CCRect& arrow : arrowsOf(shop->getList()))
            expectOn(band, arrow, what + " page arrow");
        CCNode* panel = shop->getChildByTag(KVShopScreenView::kPanelTag);
        CCNode* button = panel != nullptr ? panel->getChildByTag(KVShopInfoItem::kButtonTag) : nullptr;
        ASSERT_NE(button, nullptr) << what << ": the buy button";
        expectOn(band, shopBandsDrawnBox(button), what + " buy button");
    }

    KVPlayerParameters* profile = nullptr;
    Alpha alpha;
};

TEST_F(ShopBandsTest, EveryTileArrowAndButtonStandsWholeOnTheCounter) {
    offerEverything();
    for (const int wide : {0, 1}) {
        const std::string layout = kLayouts[wide];
        KVShopScreenView* shop = openShop(wide);
        ASSERT_NE(shop, nullptr) << layout;
        for (const char* cls : {"Frigate", "Destroyer", "Torpedo", "Zodiac"}) {
            shop->onKelvosTabPressed(nullptr);
            KVPortraitItem::selectClass(kvdata::newString(cls), shop->getList());
            if (!tilesOf(shop->getList()).empty()) expectTabOnTheCounter(shop, layout + " kelvos " + cls);
            shop->onHelmetsTabPressed(nullptr);
            KVPortraitItem::selectClass(kvdata::newString(cls), shop->getList());
            if (!tilesOf(shop->getList()).empty()) expectTabOnTheCounter(shop, layout + " helmets " + cls);
        }
        // Both pages of the Stuff tab: the first is full, three rows of three.
        shop->onStuffTabPressed(nullptr);
        ASSERT_EQ(tilesOf(shop->getList()).size(), 9u) << layout;
        expectTabOnTheCounter(shop, layout + " stuff page 1");
        EXPECT_EQ(arrowsOf(shop->getList()).size(), 2u) << layout;
        shop->getList()->showNextPage(nullptr);
        expectTabOnTheCounter(shop, layout + " stuff page 2");

        // The equipment screen of a creature with all it can show: a helmet worn but not yet made
        // its own (the Transfer button), and a level to wash away (the Brainwash button).
        profile->setKelvoLevel("vahine", 3);
        kvdata::setInt(profile->getHelmetRecord("pearl_tiara"), "status_locked", kLockStatusUnlocked);
        profile->getTransferredHelmets("vahine")->removeAllObjects();
        profile->setKelvoHelmet("vahine", "pearl_tiara");
        profile->addConsumable(KV_BRAINWASH_CONSUMABLE,
                               1 - profile->getConsumableAmount(KV_BRAINWASH_CONSUMABLE));
        KVEquipScreenView* equipment = openEquipment("vahine");
        ASSERT_NE(equipment, nullptr) << layout;
        CCNode* counter = pictureShowing(equipment, kCounterFrame);
        ASSERT_NE(counter, nullptr) << layout;
        const CCRect band = windowBox(counter);
        auto* list =
            dynamic_cast<KVPortraitItem*>(equipment->getChildByTag(KVEquipScreenView::kHelmetListTag));
        const std::vector<KVPortraitIcon*> tiles = tilesOf(list);
        CCNode* page = list != nullptr ? list->getPageMenu() : nullptr;
        CCNode* remove = page != nullptr ? page->getChildByTag(KVPortraitItem::kRemoveHelmetTag) : nullptr;
        ASSERT_NE(remove, nullptr) << layout;
        EXPECT_GE(tiles.size(), 3u) << layout << ": the remove icon and Vahine's helmets";
        for (size_t i = 0; i < tiles.size(); ++i)
            expectOn(band, windowBox(tiles[i]), layout + " equipment tile " + std::to_string(i + 1));
        CCNode* card = equipment->getChildByTag(KVEquipScreenView::kCardTag);
        ASSERT_NE(card, nullptr) << layout;
        std::vector<std::pair<std::string, CCRect>> buttons;
        for (const auto& [tag, name] :
             {std::pair<int, const char*>{KVCharacterItem::kTrainButtonTag, "Train"},
              {KVCharacterItem::kBrainwashButtonTag, "Brainwash"}}) {
            CCNode* button = card->getChildByTag(tag);
            ASSERT_NE(button, nullptr) << layout << " " << name;
            expectOn(band, shopBandsDrawnBox(button), layout + " " + name + " button");
            buttons.emplace_back(name, shopBandsDrawnBox(button));
        }
        CCNode* transfer = card->getChildByTag(KVCharacterItem::kTransferButtonTag);
        ASSERT_NE(transfer, nullptr) << layout;
        buttons.emplace_back("Transfer", shopBandsDrawnBox(transfer));
        for (size_t i = 0; i < buttons.size(); ++i) {
            for (size_t j = i + 1; j < buttons.size(); ++j)
                EXPECT_FALSE(overlap(buttons[i].second, buttons[j].second))
                    << layout << ": " << buttons[i].first << " " << boxText(buttons[i].second) << " and "
                    << buttons[j].first << " " << boxText(buttons[j].second) << " overlap";
            for (size_t k = 0; k < tiles.size(); ++k)
                EXPECT_FALSE(overlap(buttons[i].second, windowBox(tiles[k])))
                    << layout << ": " << buttons[i].first << " lies on helmet tile " << k + 1;
        }
    }
}

// The dark band above the counter holds the Stuff tab's title and description, and the equipment
// screen's name, level row and Transfer button: none of them runs off it onto the water.
TEST_F(ShopBandsTest, TitlesNamesAndTheLevelRowStandWholeOnTheDarkBand) {
    offerEverything();
    KVGameSetup::getInstance()->setLanguage(3); // German, the longest
    for (const int wide : {0, 1}) {
        const std::string layout = kLayouts[wide];
        KVShopScreenView* shop = openShop(wide);
        ASSERT_NE(shop, nullptr) << layout;
        shop->onStuffTabPressed(nullptr);
        CCNode* band = shop->getList()->getChildByTag(KVPortraitItem::kBannerTag);
        ASSERT_TRUE(portraittest::showsFrame(band, kDarkBandFrame)) << layout;
        CCNode* panel = shop->getChildByTag(KVShopScreenView::kPanelTag);
        ASSERT_NE(panel, nullptr) << layout;
        for (const int tag : {KVShopInfoItem::kTitleTag, KVShopInfoItem::kDescriptionTag}) {
            auto* label = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(tag));
            ASSERT_NE(label, nullptr) << layout << " " << tag;
            expectOn(windowBox(band), windowBox(label), layout + " stuff \"" + label->getString() + "\"");
        }

        profile->setKelvoLevel("vahine", 3);
        kvdata::setInt(profile->getHelmetRecord("pearl_tiara"), "status_locked", kLockStatusUnlocked);
        profile->getTransferredHelmets("vahine")->removeAllObjects();
        profile->setKelvoHelmet("vahine", "pearl_tiara");
        KVEquipScreenView* equipment = openEquipment("vahine");
        ASSERT_NE(equipment, nullptr) << layout;
        CCNode* dark = pictureShowing(equipment, kDarkBandFrame);
        ASSERT_NE(dark, nullptr) << layout;
        CCNode* card = equipment->getChildByTag(KVEquipScreenView::kCardTag);
        ASSERT_NE(card, nullptr) << layout;
        for (const int tag : {KVCharacterItem::kLevelLabelTag, KVCharacterItem::kLevelValueTag,
                              KVCharacterItem::kLevelHighlightTag, KVCharacterItem::kTransferButtonTag}) {
            CCNode* part = card->getChildByTag(tag);
            ASSERT_NE(part, nullptr) << layout << " " << tag;
            expectOn(windowBox(dark), shopBandsDrawnBox(part),
                     layout + " equipment part " + std::to_string(tag));
        }
        // The hand that points at Transfer leaves the button's caption readable.
        KVButtonItem* transfer =
            dynamic_cast<KVButton*>(card->getChildByTag(KVCharacterItem::kTransferButtonTag))->getItem();
        CCNode* hand = nullptr;
        for (unsigned i = 0; i < childCount(transfer); ++i)
            if (childAt(transfer, i)->getZOrder() > 1000) hand = childAt(transfer, i);
        ASSERT_NE(hand, nullptr) << layout << ": the hand on Transfer";
        const CCRect caption = windowBox(transfer->getChildByTag(KVButtonItem::kLabelTag));
        EXPECT_EQ(alpha.opaquePoints(static_cast<CCSprite*>(hand), caption), 0)
            << layout << ": the hand " << boxText(windowBox(hand)) << " covers \"Transfer\" "
            << boxText(caption);
        for (const int tag : {KVEquipScreenView::kPreviousArrowTag, KVEquipScreenView::kNextArrowTag}) {
            CCNode* menu = equipment->getChildByTag(tag);
            auto* arrow = childCount(menu) == 1 ? dynamic_cast<CCMenuItemSprite*>(childAt(menu, 0)) : nullptr;
            ASSERT_NE(arrow, nullptr) << layout << " " << tag;
            expectOn(windowBox(dark), windowBox(arrow->getNormalImage()), layout + " creature arrow");
        }
    }
}

// The chosen creature's or helmet's name is the title of the panel on the counter: under the
// counter's edge, well below the class names, which stand above that edge on the water. A name
// a few points under the class names reads as a fifth caption of their row.
TEST_F(ShopBandsTest, TheItemsNameStandsOnTheCounterApartFromTheClassNamesInEveryLanguage) {
    offerEverything();
    // Further apart than the class names are from their buttons, by the height of a name.
    constexpr float kLeastGap = 20.0f;
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        for (const int wide : {0, 1}) {
            const std::string where = std::to_string(language) + " " + kLayouts[wide];
            KVShopScreenView* shop = openShop(wide);
            ASSERT_NE(shop, nullptr) << where;
            using Open = void (KVShopScreenView::*)(CCObject*);
            for (const Open open : {Open(&KVShopScreenView::onKelvosTabPressed),
                                    Open(&KVShopScreenView::onHelmetsTabPressed)}) {
                (shop->*open)(nullptr);
                const CCRect counter = windowBox(pictureShowing(shop, kCounterFrame));
                CCNode* panel = shop->getChildByTag(KVShopScreenView::kPanelTag);
                auto* title = panel != nullptr
                                  ? dynamic_cast<CCLabelTTF*>(panel->getChildByTag(KVShopInfoItem::kTitleTag))
                                  : nullptr;
                ASSERT_NE(title, nullptr) << where;
                const std::string what = where + " \"" + title->getString() + "\"";
                const CCRect name = windowBox(title);
                expectOn(counter, name, what);
                float captionsBottom = 1e9f;
                for (const int tag : {10, 12, 13, 14}) {
                    CCNode* menu = shop->getList()->getChildByTag(tag);
                    CCNode* button =
                        menu != nullptr ? menu->getChildByTag(KVPortraitItem::kTabButtonTag) : nullptr;
                    CCNode* caption =
                        button != nullptr ? button->getChildByTag(KVButtonItem::kLabelTag) : nullptr;
                    ASSERT_NE(caption, nullptr) << what << " class " << tag;
                    const CCRect box = windowBox(caption);
                    EXPECT_GE(box.origin.y, rectGetMaxY(counter))
                        << what << ": a class name " << boxText(box) << " reaches the counter";
                    captionsBottom = std::min(captionsBottom, box.origin.y);
                }
                EXPECT_GE(captionsBottom - rectGetMaxY(name), kLeastGap)
                    << what << " " << boxText(name) << " stands right under the class names";
            }
        }
    }
    EXPECT_FALSE(logged("does not fit"));
}

// The "new" marks: on a shop tile and on a tab alike, standing on its top edge, the mark's drawing
// on the border (not floating above it, nor reaching past it onto the portrait or the caption), not
// on the tile above; on a class button, off the emblem in its middle; and every mark on the water
// or the counter it belongs to.
TEST_F(ShopBandsTest, NewMarksStandOffTheArtTheyMarkAndOffTheTabsBorders) {
    offerEverything();
    for (const int wide : {0, 1}) {
        const std::string layout = kLayouts[wide];
        KVShopScreenView* shop = openShop(wide);
        ASSERT_NE(shop, nullptr) << layout;
        const CCRect window(0, 0, director->getWinSize().width, director->getWinSize().height);
        std::vector<CCRect> tabs;
        const int tabTags[] = {KVShopScreenView::kKelvosTabTag, KVShopScreenView::kHelmetsTabTag,
                               KVShopScreenView::kStuffTabTag};
        for (const int tag : tabTags)
            tabs.push_back(
                windowBox(shop->getChildByTag(tag)->getChildByTag(KVShopScreenView::kTabButtonTag)));
        for (const auto& [markTag, tab] : {std::pair<int, size_t>{KVShopScreenView::kKelvosNewMarkTag, 0},
                                           {KVShopScreenView::kHelmetsNewMarkTag, 1}}) {
            CCNode* mark = shop->getChildByTag(markTag);
            ASSERT_NE(mark, nullptr) << layout << " tab " << tab;
            const CCRect box = windowBox(mark);
            auto* tabItem = dynamic_cast<CCMenuItemSprite*>(
                shop->getChildByTag(tabTags[tab])->getChildByTag(KVShopScreenView::kTabButtonTag));
            ASSERT_NE(tabItem, nullptr) << layout << " tab " << tab;
            expectOnTopEdge(dynamic_cast<CCSprite*>(mark), dynamic_cast<CCSprite*>(tabItem->getNormalImage()),
                            layout + " tab " + std::to_string(tab) + "'s mark");
            EXPECT_TRUE(shopBandsHolds(window, box)) << layout << " tab " << tab;
            for (size_t other = 0; other < tabs.size(); ++other) {
                if (other != tab) {
                    EXPECT_FALSE(overlap(box, tabs[other])) << layout << " tab " << tab;
                }
            }
        }

        using Open = void (KVShopScreenView::*)(CCObject*);
        int classMarks = 0;
        int tileMarks = 0;
        for (const Open open :
             {Open(&KVShopScreenView::onKelvosTabPressed), Open(&KVShopScreenView::onHelmetsTabPressed)}) {
            for (const char* cls : {"Frigate", "Destroyer", "Torpedo", "Zodiac"}) {
                (shop->*open)(nullptr);
                KVPortraitItem* list = shop->getList();
                KVPortraitItem::selectClass(kvdata::newString(cls), list);
                const std::string what = layout + " " + std::to_string(list->getKind()) + " " + cls;
                // The class buttons' marks (those of the classes not shown, still unseen).
                for (const auto& [buttonTag, markTag] :
                     {std::pair<int, int>{10, 510}, {12, 512}, {13, 513}, {14, 514}}) {
                    CCNode* mark = list->getChildByTag(markTag);
                    if (mark == nullptr) continue;
                    ++classMarks;
                    CCNode* button =
                        list->getChildByTag(buttonTag)->getChildByTag(KVPortraitItem::kTabButtonTag);
                    const CCRect round = windowBox(button);
                    const CCRect box = windowBox(mark);
                    // The emblems keep within 30 % of the button's width of its centre.
                    const CCPoint centre(round.origin.x + round.size.width / 2,
                                         round.origin.y + round.size.height / 2);
                    const float dx = std::max({box.origin.x - centre.x, centre.x - rectGetMaxX(box), 0.0f});
                    const float dy = std::max({box.origin.y - centre.y, centre.y - rectGetMaxY(box), 0.0f});
                    EXPECT_GE(std::hypot(dx, dy), 0.3f * round.size.width)
                        << what << ": the mark " << boxText(box) << " lies on the emblem of class button "
                        << buttonTag << " " << boxText(round);
                    for (const CCRect& tab : tabs)
                        EXPECT_FALSE(overlap(box, tab)) << what << ": a class mark on a shop tab";
                }
                // The tiles' marks.
                const CCRect counter = windowBox(pictureShowing(shop, kCounterFrame));
                const std::vector<KVPortraitIcon*> tiles = tilesOf(list);
                for (size_t i = 0; i < tiles.size(); ++i) {
                    CCNode* mark = tiles[i]->getChildByTag(KVPortraitIcon::kNewMarkTag);
                    if (mark == nullptr) continue;
                    ++tileMarks;
                    const CCRect box = windowBox(mark);
                    expectOn(counter, box, what + " tile " + std::to_string(i + 1) + "'s mark");
                    // The portrait: the tile's child that is neither a frame nor a mark.
                    CCSprite* portrait = nullptr;
                    for (unsigned c = 0; c < childCount(tiles[i]); ++c) {
                        auto* sprite = dynamic_cast<CCSprite*>(childAt(tiles[i], c));
                        if (sprite != nullptr && sprite != mark && sprite != tiles[i]->getNormalFrame() &&
                            sprite != tiles[i]->getSelectedFrame() &&
                            sprite->getTag() != KVPortraitIcon::kHintTag)
                            portrait = sprite;
                    }
                    ASSERT_NE(portrait, nullptr) << what << " tile " << i + 1;
                    EXPECT_EQ(alpha.opaquePoints(portrait, box), 0)
                        << what << ": tile " << i + 1 << "'s mark " << boxText(box) << " covers its portrait";
                    expectOnTopEdge(dynamic_cast<CCSprite*>(mark), tiles[i]->getNormalFrame(),
                                    what + " tile " + std::to_string(i + 1) + "'s mark");
                    for (size_t k = 0; k < tiles.size(); ++k) {
                        // The other tiles' frames (drawn three points inside their boxes).
                        CCRect frame = windowBox(tiles[k]);
                        frame.origin.x += 3;
                        frame.origin.y += 3;
                        frame.size.width -= 6;
                        frame.size.height -= 6;
                        if (k != i) {
                            EXPECT_FALSE(overlap(box, frame))
                                << what << ": tile " << i + 1 << "'s mark on tile " << k + 1;
                        }
                    }
                }
            }
        }
        EXPECT_GE(classMarks, 6) << layout << ": classes still to be seen wear their marks";
        EXPECT_GE(tileMarks, 6) << layout << ": creatures and helmets still to be seen wear their marks";
    }
}

// The buy and Train buttons' glow runs from one end to the other inside the button's outline, in
// every frame of its run: nothing is drawn beside the outline's ends.
TEST_F(ShopBandsTest, TheGlowOfTheBuyAndTrainButtonsStaysInsideTheirOutline) {
    // The outline's outer edge stands 1.5 points inside the picture's ends.
    constexpr float kOutlineInset = 1.5f;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (int i = 1; i <= 12; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Kv_BT_Levelup%02d.png", i);
        CCSpriteFrame* frame = frames->findSpriteFrameByName(name);
        ASSERT_NE(frame, nullptr) << name;
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
        const CCSize size = sprite->getContentSize();
        int outside = 0;
        for (float y = 0.25f; y < size.height; y += 0.5f)
            for (float x = 0.25f; x < kOutlineInset; x += 0.5f)
                for (const float at : {x, size.width - x})
                    if (alpha.at(sprite, CCPoint(at, y)) > 8) ++outside;
        EXPECT_EQ(outside, 0) << name << ": drawn beside the outline's ends";
    }
}

} // namespace
