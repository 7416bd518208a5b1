// The shop's captions in the five languages on the wide window: the class names stand under their
// round buttons at one size, clear of each other and of the chosen item's name; the three tabs are
// evenly spaced with their captions inside them; the Stuff tab names its items by their titles;
// and the item pop-up's texts for a locked consumable come from the player's language.
#include <cctype>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/labels/CCLabelTTF.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPortraitItem.h"
#include "game/shop/KVKelvosOFXDelegate.h"
#include "game/shop/KVShopInfoItem.h"
#include "game/shop/KVShopScreenView.h"

using namespace kvengine;

namespace {

const char* const kLanguageNames[] = {"English", "French", "Spanish", "German", "Italian"};

// A node's box on the window, in points.
struct Box {
    float left, bottom, right, top;
};
Box shopCaptionsBoxOf(CCNode* node) {
    const CCSize size = node->getContentSize();
    const CCPoint low = node->convertToWorldSpace(CCPoint(0, 0));
    const CCPoint high = node->convertToWorldSpace(CCPoint(size.width, size.height));
    return {low.x, low.y, high.x, high.y};
}
bool shopCaptionsOverlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

std::string shopCaptionsTextOf(CCString* text) {
    return text != nullptr ? text->c_str() : "";
}

class ShopCaptionsTest : public menutest::WideLanguageFixture {
protected:
    static CCNode* buttonIn(CCNode* parent, int menuTag, int buttonTag) {
        CCNode* menu = parent != nullptr ? parent->getChildByTag(menuTag) : nullptr;
        return menu != nullptr ? menu->getChildByTag(buttonTag) : nullptr;
    }
};

TEST_F(ShopCaptionsTest, ClassNamesStandUnderTheirButtonsAtOneSizeAndTheTabsAreEvenlySpaced) {
    // A creature on sale, so that the panel shows its name under the class row.
    kvdata::setInt(KVPlayerParameters::getInstance()->getKelvoRecord("clint"), "status_locked", 2);
    KVMenuManager* menu = KVMenuManager::getInstance();
    for (int language = 0; language < 5; ++language) {
        const std::string in = kLanguageNames[language];
        KVGameSetup::getInstance()->setLanguage(language);
        menu->changeState(KVMenuManager::kShopState);
        frame();
        auto* shop = runningView<KVShopScreenView>("KVShopScreenView");
        ASSERT_NE(shop, nullptr) << in;
        shop->onKelvosTabPressed(nullptr);
        frame();
        KVPortraitItem* list = shop->getList();
        ASSERT_NE(list, nullptr) << in;
        CCNode* panel = shop->getChildByTag(KVShopScreenView::kPanelTag);
        CCNode* title = panel != nullptr ? panel->getChildByTag(KVShopInfoItem::kTitleTag) : nullptr;
        ASSERT_NE(title, nullptr) << in << ": the chosen creature's name";

        std::vector<Box> names;
        for (int tag : {10, 12, 13, 14}) {
            CCNode* button = buttonIn(list, tag, KVPortraitItem::kTabButtonTag);
            ASSERT_NE(button, nullptr) << in << " class tab " << tag;
            CCNode* caption = button->getChildByTag(KVButtonItem::kLabelTag);
            ASSERT_NE(caption, nullptr) << in << " class tab " << tag;
            const std::string what = in + " \"" + static_cast<CCLabelTTF*>(caption)->getString() + "\"";
            EXPECT_FLOAT_EQ(caption->getScaleX(), 1.0f)
                << what << ": a name shrunk alone is a size of its own";
            const Box name = shopCaptionsBoxOf(caption);
            EXPECT_LE(name.top, shopCaptionsBoxOf(button).bottom)
                << what << ": drawn across the round button";
            if (!names.empty()) {
                EXPECT_LE(names.back().right, name.left) << what << " touches the name before it";
            }
            EXPECT_FALSE(shopCaptionsOverlap(name, shopCaptionsBoxOf(title)))
                << what << " runs into the item's name";
            names.push_back(name);
        }

        std::vector<Box> tabs;
        for (int tag : {KVShopScreenView::kKelvosTabTag, KVShopScreenView::kHelmetsTabTag,
                        KVShopScreenView::kStuffTabTag}) {
            CCNode* button = buttonIn(shop, tag, KVShopScreenView::kTabButtonTag);
            ASSERT_NE(button, nullptr) << in << " tab " << tag;
            CCNode* caption = button->getChildByTag(KVButtonItem::kLabelTag);
            ASSERT_NE(caption, nullptr) << in << " tab " << tag;
            const Box bar = shopCaptionsBoxOf(button), words = shopCaptionsBoxOf(caption);
            const std::string what = in + " \"" + static_cast<CCLabelTTF*>(caption)->getString() + "\"";
            // A margin of its own on each side: the caption does not fill its tab edge to edge.
            EXPECT_GE(words.left - bar.left, 8.0f) << what;
            EXPECT_GE(bar.right - words.right, 8.0f) << what;
            tabs.push_back(bar);
        }
        const float firstGap = tabs[1].left - tabs[0].right, secondGap = tabs[2].left - tabs[1].right;
        EXPECT_GE(firstGap, 4.0f) << in;
        EXPECT_GE(secondGap, 4.0f) << in << ": the middle tab touches the third";
        EXPECT_NEAR(firstGap, secondGap, 1.0f) << in << ": the tabs are unevenly spaced";
    }
    EXPECT_FALSE(logged("does not fit"));
}

TEST_F(ShopCaptionsTest, TheStuffTabNamesItsItemsByTheirTitlesInEveryLanguage) {
    int titles = 0;
    for (int language = 0; language < 5; ++language) {
        KVGameSetup::getInstance()->setLanguage(language);
        kvdata::Dict* entries = KVShopScreenView::buildShopConsumableEntries();
        for (const std::string& name : kvdata::keysOf(entries)) {
            const std::string what = std::string(kLanguageNames[language]) + " " + name;
            KVShopInfoItem* panel = KVShopInfoItem::createWithEntry(kvdata::dictAt(entries, name), 1,
                                                                    KVShopInfoItem::kConsumable);
            auto* label = dynamic_cast<CCLabelTTF*>(panel->getChildByTag(KVShopInfoItem::kTitleTag));
            ASSERT_NE(label, nullptr) << what;
            CCString* title = getLocalizedString(name);
            ASSERT_NE(title, nullptr) << what << ": the item has a title in the language";
            EXPECT_EQ(std::string(label->getString()), shopCaptionsTextOf(title)) << what;
            const std::string shown = label->getString();
            ASSERT_FALSE(shown.empty()) << what;
            // Titles start with a capital, as the helmets' and creatures' do; "<name>_name" is the
            // lower-case form sentences use.
            EXPECT_FALSE(std::islower(static_cast<unsigned char>(shown[0])))
                << what << ": \"" << shown << "\"";
            ++titles;
        }
    }
    EXPECT_EQ(titles, 60) << "twelve consumables in five languages";
    EXPECT_FALSE(logged("does not fit")) << "a title or description was cut or shrunk past legibility";
}

// A full page of the Stuff tab has three rows of nine items, and the page arrows turn to the next:
// neither arrow may lie on an item, whose taps it would take.
TEST_F(ShopCaptionsTest, ThePageArrowsOfTheStuffTabLieOnNoItem) {
    for (const int wide : {0, 1}) {
        CCDirector::wideScreen = wide;
        KVMenuManager::getInstance()->changeState(KVMenuManager::kShopState);
        frame();
        auto* shop = runningView<KVShopScreenView>("KVShopScreenView");
        ASSERT_NE(shop, nullptr);
        shop->onStuffTabPressed(nullptr);
        frame();
        KVPortraitItem* list = shop->getList();
        ASSERT_NE(list, nullptr);
        CCNode* page = list->getPageMenu();
        ASSERT_NE(page, nullptr);
        std::vector<Box> icons;
        CCArray* children = page->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            icons.push_back(shopCaptionsBoxOf(static_cast<CCNode*>(children->objectAtIndex(i))));
        ASSERT_EQ(icons.size(), 9u) << "a full first page";
        int arrows = 0;
        CCArray* parts = list->getChildren();
        for (unsigned i = 0; parts != nullptr && i < parts->count(); ++i) {
            auto* arrow = static_cast<CCNode*>(parts->objectAtIndex(i));
            if (arrow->getTag() != KVPortraitItem::kArrowTag) continue;
            ++arrows;
            // The arrow's picture (a menu's content size is its picture's; a dimmed arrow is one).
            const CCSize size = arrow->getContentSize();
            const CCPoint at = arrow->getParent()->convertToWorldSpace(arrow->getPosition());
            const Box drawn{at.x - size.width / 2, at.y - size.height / 2, at.x + size.width / 2,
                            at.y + size.height / 2};
            for (size_t k = 0; k < icons.size(); ++k)
                EXPECT_FALSE(shopCaptionsOverlap(drawn, icons[k]))
                    << (wide ? "wide" : "narrow") << ": an arrow on item " << k;
            // An arrow that turns the page is touched in an area larger than its picture: that
            // area too stays off the items.
            CCArray* items = arrow->getChildren();
            for (unsigned j = 0; items != nullptr && j < items->count(); ++j) {
                const Box area = shopCaptionsBoxOf(static_cast<CCNode*>(items->objectAtIndex(j)));
                for (size_t k = 0; k < icons.size(); ++k)
                    EXPECT_FALSE(shopCaptionsOverlap(area, icons[k]))
                        << (wide ? "wide" : "narrow") << ": an arrow's touch area on item " << k;
            }
        }
        EXPECT_EQ(arrows, 2) << "more than one page of items";
    }
}

TEST_F(ShopCaptionsTest, TheLockedItemPopUpSpeaksThePlayersLanguage) {
    KVKelvosOFXDelegate* store = KVKelvosOFXDelegate::getInstance();
    std::vector<std::string> unknown;
    for (int language = 0; language < 5; ++language) {
        const std::string in = kLanguageNames[language];
        KVGameSetup::getInstance()->setLanguage(language);
        const std::string cocktail = shopCaptionsTextOf(getLocalizedString("cocktail_name"));
        ASSERT_FALSE(cocktail.empty()) << in;
        const std::string locked =
            shopCaptionsTextOf(store->lockedItemMessage(kvdata::newString("cocktail")));
        EXPECT_NE(locked.find(cocktail), std::string::npos) << in << ": \"" << locked << "\"";
        EXPECT_NE(locked, "Item Locked!") << in;
        const std::string whale = shopCaptionsTextOf(store->lockedItemMessage(kvdata::newString("whale")));
        EXPECT_EQ(whale, shopCaptionsTextOf(getLocalizedString("Pop Up Item Locked"))) << in;
        EXPECT_EQ(shopCaptionsTextOf(store->unlockedItemMessage(kvdata::newString("whale"))),
                  shopCaptionsTextOf(getLocalizedString("Pop Up Item Unlocked")))
            << in;
        EXPECT_EQ(shopCaptionsTextOf(store->boughtItemMessage(kvdata::newString("whale"))),
                  shopCaptionsTextOf(getLocalizedString("Pop Up Item Bought")))
            << in;
        unknown.push_back(whale);
    }
    // Each language its own words.
    for (size_t i = 1; i < unknown.size(); ++i)
        EXPECT_NE(unknown[i], unknown[0]) << kLanguageNames[i];
}

} // namespace
