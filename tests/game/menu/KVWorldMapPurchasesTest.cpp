// Purchases waiting for the world map (completed outside the game, or let go while a pop-up was
// open) are delivered once the map is on the screen, one pop-up each over the map, the next when
// the player closes the previous one, and paid for only as they are delivered.
#include "MenuFixture.h"

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/screens/KVWorldMapScreenView.h"
#include "game/shop/KVKelvosOFXDelegate.h"

using namespace kvengine;

namespace {

constexpr int kPearls = 1000;
constexpr int kCocktailPrice = 60; // "consumables.cocktail" of the shipped catalogue
constexpr int kSushiPrice = 80;    // "consumables.sushi"

class WorldMapPurchasesTest : public menutest::MenuFixture {
protected:
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        menu = KVMenuManager::getInstance();
        profile = KVPlayerParameters::getInstance();
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(kPearls);
        ASSERT_TRUE(profile->saveProfile());
        store = KVKelvosOFXDelegate::getInstance();
    }

    // The item pop-up lying over the running scene, when it is the world map's and the pop-up is
    // shown; null otherwise.
    KVPopUpItemScreenView* popUpOverTheMap() const {
        CCScene* running = director->getRunningScene();
        if (running == nullptr || runningChild("KVWorldMapScreenView") == nullptr) return nullptr;
        CCNode* overlay = running->getChildByTag(KVMenuManager::kOverlayTag);
        if (overlay == nullptr || overlay != menu->getPopUpScene() || !overlay->isVisible()) return nullptr;
        CCArray* children = overlay->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
            if (child->isKindOf("KVPopUpItemScreenView") && child->isVisible())
                return static_cast<KVPopUpItemScreenView*>(child);
        }
        return nullptr;
    }

    void pressOk(KVPopUpItemScreenView* view) {
        const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
        tap(ok.x, ok.y);
        frame();
    }

    KVMenuManager* menu = nullptr;
    KVPlayerParameters* profile = nullptr;
    KVKelvosOFXDelegate* store = nullptr;
};

TEST_F(WorldMapPurchasesTest, TwoWaitingPurchasesComeOneAfterTheOtherEachWithItsPopUpOverTheMap) {
    // The chapter screen, from which its card opens the map.
    menu->changeState(KVMenuManager::kStoryState);
    frame();
    ASSERT_NE(runningChild("KVStoryScreenView"), nullptr);
    store->queuePendingPurchase("consumables.cocktail");
    store->queuePendingPurchase("consumables_sushi"); // a platform store's form of the identifier

    menu->setChapterName(kvdata::newString("Prologue"));
    menu->changeState(KVMenuManager::kWorldMapState);
    // The map is built but the chapter screen still shows: nothing is delivered over it.
    EXPECT_EQ(menu->getPopUpScene(), nullptr);
    EXPECT_EQ(profile->getPearlAmount(), kPearls);
    EXPECT_EQ(profile->getConsumableAmount("cocktail"), 0);

    frame();
    ASSERT_NE(runningChild("KVWorldMapScreenView"), nullptr);
    KVPopUpItemScreenView* first = popUpOverTheMap();
    ASSERT_NE(first, nullptr) << "the first purchase's pop-up, over the map";
    screenshot("worldmap_purchase_first.png");
    EXPECT_EQ(first->getKind(), static_cast<int>(KVPopUpKind::ItemBought));
    EXPECT_EQ(kvdata::textOf(menu->getPopUpText()), "cocktail");
    EXPECT_EQ(profile->getConsumableAmount("cocktail"), 1);
    // The second waits for the player, unpaid.
    EXPECT_EQ(profile->getConsumableAmount("sushi"), 0);
    EXPECT_EQ(profile->getPearlAmount(), kPearls - kCocktailPrice);
    EXPECT_EQ(store->getPendingItem(), nullptr) << "nothing held with its price taken";

    pressOk(first);
    KVPopUpItemScreenView* second = popUpOverTheMap();
    ASSERT_NE(second, nullptr) << "the second purchase's pop-up, over the map";
    screenshot("worldmap_purchase_second.png");
    EXPECT_EQ(second->getKind(), static_cast<int>(KVPopUpKind::ItemBought));
    EXPECT_EQ(kvdata::textOf(menu->getPopUpText()), "sushi");
    EXPECT_EQ(profile->getConsumableAmount("sushi"), 1);
    EXPECT_EQ(profile->getPearlAmount(), kPearls - kCocktailPrice - kSushiPrice);

    pressOk(second);
    EXPECT_EQ(popUpOverTheMap(), nullptr);
    EXPECT_EQ(menu->getPopUpScene(), nullptr);
    EXPECT_EQ(menu->getCurrentState(), KVMenuManager::kWorldMapState);
    EXPECT_TRUE(store->getPendingPurchaseIds().empty());

    // The map opened again delivers nothing more: each was delivered and paid for once.
    menu->changeState(KVMenuManager::kStoryState);
    frame();
    menu->setChapterName(kvdata::newString("Prologue"));
    menu->changeState(KVMenuManager::kWorldMapState);
    frame();
    EXPECT_EQ(popUpOverTheMap(), nullptr);
    EXPECT_EQ(profile->getConsumableAmount("cocktail"), 1);
    EXPECT_EQ(profile->getConsumableAmount("sushi"), 1);
    EXPECT_EQ(profile->getPearlAmount(), kPearls - kCocktailPrice - kSushiPrice);
}

} // namespace
