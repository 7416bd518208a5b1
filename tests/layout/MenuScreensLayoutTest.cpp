// Every screen of the menus, each pop-up kind and the loading screens, in the five languages.
#include <string>
#include <utility>

#include "LayoutFixture.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVMenuManager.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/shop/KVShopScreenView.h"

using namespace kvengine;

namespace layouttest {
namespace {

class MenuScreensLayout : public LayoutFixture {};

TEST_F(MenuScreensLayout, EveryStateThatBuildsAScreenFitsTheWindow) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    // The full screens (the "after a mission" and "from the game" ids open the same screens from
    // another way in), then the overlays laid over the one before them.
    const int screens[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    for (const Language& chosen : kLanguages) {
        useLanguage(chosen);
        for (int id : screens) {
            menu->changeState(id);
            settle();
            checkScreen(front(), "state " + std::to_string(id));
        }
        menu->changeState(KVMenuManager::kTroopsState);
        settle();
        menu->changeState(KVMenuManager::kSquadPopUpState);
        settle();
        checkScreen(front(), "state 16");
        menu->changeState(KVMenuManager::kCloseOverlayState);
        settle(0.1f);
    }
    report();
}

TEST_F(MenuScreensLayout, EveryTabOfTheOptionsAndTheShopFits) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    // Pearls enough that the shop's buttons show their prices, not their locks.
    KVPlayerParameters::getInstance()->addPearls(100000);
    using OptionsTab = void (KVOptionsScreenView::*)(CCObject*);
    using ShopTab = void (KVShopScreenView::*)(CCObject*);
    const std::pair<const char*, OptionsTab> optionsTabs[] = {
        {"options help", &KVOptionsScreenView::onHelpTabButton},
        {"options language", &KVOptionsScreenView::onLanguageTabButton},
        {"options sound", &KVOptionsScreenView::onSoundTabButton}};
    const std::pair<const char*, ShopTab> shopTabs[] = {
        {"shop kelvos", &KVShopScreenView::onKelvosTabPressed},
        {"shop helmets", &KVShopScreenView::onHelmetsTabPressed},
        {"shop stuff", &KVShopScreenView::onStuffTabPressed}};
    for (const Language& chosen : kLanguages) {
        useLanguage(chosen);
        menu->changeState(KVMenuManager::kOptionsState);
        settle();
        auto* options = runningView<KVOptionsScreenView>("KVOptionsScreenView");
        ASSERT_NE(options, nullptr);
        for (const auto& [name, open] : optionsTabs) {
            (options->*open)(nullptr);
            settle();
            checkScreen(front(), name);
        }
        menu->changeState(KVMenuManager::kShopState);
        settle();
        auto* shop = runningView<KVShopScreenView>("KVShopScreenView");
        ASSERT_NE(shop, nullptr);
        for (const auto& [name, open] : shopTabs) {
            (shop->*open)(nullptr);
            settle();
            checkScreen(front(), name);
        }
    }
    report();
}

TEST_F(MenuScreensLayout, EveryPopUpKindFitsTheWindow) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    struct Kind {
        int kind;
        const char* subject;
    };
    const Kind kinds[] = {{1, nullptr},
                          {2, nullptr},
                          {3, nullptr},
                          {5, "cocktail"},
                          {6, "clint"},
                          {6, "sushi"},
                          {7, "cocktail"},
                          {8, "Hud Inventory label"},
                          {8, KVMenuManager::kMissionNotLoadedKey},
                          {9, nullptr},
                          {15, "3"},
                          {16, nullptr}};
    menu->changeState(KVMenuManager::kMainMenuState);
    settle();
    for (const Language& chosen : kLanguages) {
        useLanguage(chosen);
        for (const Kind& kind : kinds) {
            menu->popUpKind = kind.kind;
            if (kind.subject != nullptr) {
                auto* subject = new CCString(kind.subject);
                menu->setPopUpText(subject);
                subject->release();
            }
            menu->changeState(KVMenuManager::kItemPopUpState);
            settle();
            checkScreen(front(), "pop-up " + std::to_string(kind.kind) +
                                     (kind.subject != nullptr ? std::string(" ") + kind.subject : ""));
            menu->changeState(KVMenuManager::kCloseOverlayState);
            settle(0.1f);
        }
    }
    report();
}

TEST_F(MenuScreensLayout, TheLoadingScreensFitTheWindow) {
    for (const Language& chosen : kLanguages) {
        useLanguage(chosen);
        // A kind outside 2..5 keeps its label and never moves on: the screen as it first shows.
        director->replaceScene(KVLoadingScreenView::createWithKind(9));
        frame();
        frame();
        checkScreen(front(), "loading screen");
    }
    report();
}

} // namespace
} // namespace layouttest
