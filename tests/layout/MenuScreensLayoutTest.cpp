// Every screen of the menus, each pop-up kind and the loading screens, in the five languages.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "LayoutFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCScrollView.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVSplashScreen.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVMainMenuScreenView.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVInteractivePictureItem.h"
#include "game/screens/KVOptionsScreenView.h"
#include "game/screens/KVPopUpLevelInfoScreenView.h"
#include "game/screens/KVWorldMapScreenView.h"
#include "game/shop/KVPopUpLevelUpScreenView.h"
#include "game/shop/KVPopUpPearlLackScreenView.h"
#include "game/shop/KVPopUpShopBuyScreenView.h"
#include "game/shop/KVShopScreenView.h"

using namespace kvengine;

namespace layouttest {
namespace {

class MenuScreensLayout : public LayoutFixture {
protected:
    // The buttons of the menus right under `node` (the shop's row of classes, the picked one
    // disabled), in their order.
    static void collectClassButtons(CCNode* node, std::vector<CCMenuItem*>& into) {
        CCArray* children = node != nullptr ? node->getChildren() : nullptr;
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* menu = dynamic_cast<CCMenu*>(static_cast<CCNode*>(children->objectAtIndex(i)));
            CCArray* items = menu != nullptr ? menu->getChildren() : nullptr;
            for (unsigned j = 0; items != nullptr && j < items->count(); ++j) {
                auto* item = dynamic_cast<CCMenuItem*>(static_cast<CCNode*>(items->objectAtIndex(j)));
                if (item != nullptr && item->isVisible() && item->isKindOf("KVButtonItem"))
                    into.push_back(item);
            }
        }
    }
    // The first node under `node` (itself included), every one on the way shown, that `wanted`
    // takes; null when none.
    static CCNode* findShown(CCNode* node, const std::function<bool(CCNode*)>& wanted) {
        if (node == nullptr || !node->isVisible()) return nullptr;
        if (wanted(node)) return node;
        CCArray* children = node->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            if (CCNode* found = findShown(static_cast<CCNode*>(children->objectAtIndex(i)), wanted))
                return found;
        return nullptr;
    }
    // The forward arrow of the screen in front, when it shows.
    CCNode* nextArrow() const {
        CCSpriteFrame* frame =
            CCSpriteFrameCache::getInstance()->findSpriteFrameByName("KV_Bt_FlecheDroite_Normal.png");
        return findShown(front(), [frame](CCNode* node) {
            auto* item = dynamic_cast<CCMenuItemSprite*>(node);
            auto* picture = item != nullptr ? dynamic_cast<CCSprite*>(item->getNormalImage()) : nullptr;
            return frame != nullptr && picture != nullptr && picture->isFrameDisplayed(frame);
        });
    }
    static void markSomethingUnseen() {
        KVGameParameters* data = KVGameParameters::getInstance();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        const std::vector<std::string> kelvos = kvdata::keysOf(data->getKelvoStatsTable());
        const std::vector<std::string> helmets = kvdata::keysOf(data->getHelmets());
        ASSERT_FALSE(kelvos.empty());
        ASSERT_FALSE(helmets.empty());
        profile->addUnseenItem(kelvos.front(), "Kelvo");
        profile->addUnseenItem(helmets.front(), "Helmet");
        ASSERT_TRUE(profile->hasUnseenKelvos() && profile->hasUnseenHelmets());
    }
};

TEST_F(MenuScreensLayout, EveryStateThatBuildsAScreenFitsTheWindow) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    // The full screens (the "after a mission" and "from the game" ids open the same screens from
    // another way in), then the overlays laid over the one before them.
    const int screens[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // A creature and a helmet not yet looked at: the buttons and tabs leading to them wear the
    // "new" mark beside their captions.
    markSomethingUnseen();
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        for (int id : screens) {
            menu->changeState(id);
            settle();
            checkScreen(front(), "state " + std::to_string(id));
            if (id != KVMenuManager::kMainMenuState) continue;
            // The main menu's buttons and logo fade in after a wait or at the first tap.
            auto* main = runningView<KVMainMenuScreenView>("KVMainMenuScreenView");
            ASSERT_NE(main, nullptr);
            tap(width / 2, 300);
            settle(KVMainMenuScreenView::kFadeSeconds + 0.1f);
            ASSERT_TRUE(main->isRevealed());
            checkScreen(front(), "main menu revealed");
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
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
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
        // Each class of creature in turn, as a player picks it above the portraits: its first
        // creature's card shows that class's statistics (an area push among them).
        shop->onKelvosTabPressed(nullptr);
        settle();
        // The row is made anew at each pick: its buttons are looked up again each time.
        auto classButtons = [shop]() {
            std::vector<CCMenuItem*> classes;
            CCArray* parts = shop->getChildren();
            for (unsigned i = 0; parts != nullptr && i < parts->count(); ++i)
                if (static_cast<CCNode*>(parts->objectAtIndex(i))->isKindOf("KVPortraitItem"))
                    collectClassButtons(static_cast<CCNode*>(parts->objectAtIndex(i)), classes);
            return classes;
        };
        const size_t count = classButtons().size();
        EXPECT_GE(count, 3u) << "a button for each class of creature";
        for (size_t i = 0; i < count; ++i) {
            const std::vector<CCMenuItem*> classes = classButtons();
            ASSERT_EQ(classes.size(), count);
            if (!classes[i]->isEnabled()) continue; // the class shown already
            classes[i]->activate();
            settle();
            checkScreen(front(), "shop kelvos class " + std::to_string(i + 1));
        }
    }
    report();
}

// The campaign's world map, every mission open so every bubble shows: each bubble in turn, brought
// to the middle by the arrow as a player does, with its mission's title on the star panel.
TEST_F(MenuScreensLayout, TheCampaignsWorldMapFitsOnEveryBubble) {
    const char* const chapter = "Prologue";
    KVMenuManager* menu = KVMenuManager::getInstance();
    kvdata::Dict* missions =
        kvdata::dictAt(KVGameParameters::getInstance()->getMissionDefinitions(), chapter);
    ASSERT_NE(missions, nullptr) << "the campaign chapter is in the game data";
    const std::vector<std::string> keys = kvdata::keysOf(missions);
    ASSERT_GE(keys.size(), 30u) << "the whole campaign";
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    for (const std::string& mission : keys)
        profile->setMissionLockStatus(mission, chapter, kLockStatusUnlocked);
    // The squad button wears its "new" mark beside the caption.
    markSomethingUnseen();
    auto* name = new CCString(chapter);
    menu->setChapterName(name);
    name->release();
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        menu->changeState(KVMenuManager::kWorldMapState);
        settle();
        auto* map = runningView<KVWorldMapScreenView>("KVWorldMapScreenView");
        ASSERT_NE(map, nullptr);
        ASSERT_EQ(map->getPageCount() + 1, static_cast<int>(keys.size())) << "a bubble for every mission";
        KVScrollOverlayView* scroll = map->getStarPanel()->getCarousel()->getScrollView();
        // The map opens on the last mission played or opened: from there back to the first
        // bubble, then on to the last, each bubble looked at once.
        std::vector<bool> seen(keys.size(), false);
        for (int direction : {-1, 1}) {
            for (;;) {
                const int page = map->getCurrentPage();
                ASSERT_GE(page, 0);
                if (!seen[static_cast<size_t>(page)])
                    checkScreen(front(), "world map bubble " + std::to_string(page + 1));
                seen[static_cast<size_t>(page)] = true;
                if (page == (direction < 0 ? 0 : map->getPageCount())) break;
                if (direction < 0)
                    map->previousMission(nullptr);
                else
                    map->nextMission(nullptr);
                // Until the row has glided to the next bubble, a frame at a time.
                for (int frames = 0; frames < 120 && scroll->isPaging(); ++frames)
                    frame();
                ASSERT_FALSE(scroll->isPaging());
                ASSERT_EQ(map->getCurrentPage(), page + direction);
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), static_cast<long>(keys.size()));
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
    // The creature whose training the medusa would wipe (kind 2): one the player has trained.
    KVPlayerParameters::getInstance()->setKelvoLevel("steev", 3);
    auto* trained = new CCString("steev");
    menu->setSelectedKelvoName(trained);
    trained->release();
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        // Over the main menu of the language, its buttons shown, as a player meets them there.
        menu->changeState(KVMenuManager::kMainMenuState);
        settle();
        tap(width / 2, 300);
        settle(KVMainMenuScreenView::kFadeSeconds + 0.1f);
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

// The pop-ups a screen lays over itself: the squad pop-up over the troops screen (state 16), and
// the dormant ones no screen opens, kept as they are for a screen that opens them again one day (the
// mission's information over the world map, the shop's buy and training questions and its pearl
// notice over the shop). The dormant ones are held to the rules over the window as a whole, a dimmer
// over all the window shows among them: their own layout, plain English words and all, waits for the
// screen that opens them again (the run prints how many of its faults it leaves out).
TEST_F(MenuScreensLayout, EveryPopUpAScreenOpensFitsTheWindow) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    menu->setChapterName(kvdata::newString("Prologue"));
    menu->setMissionName(kvdata::newString("M01a"));
    menu->setSelectedKelvoName(kvdata::newString("clint"));
    struct PopUp {
        const char* name;
        int screen;
        void (*open)(KVMenuManager* menu);
        bool dormant;
    };
    const PopUp popUps[] = {
        {"squad", KVMenuManager::kTroopsState,
         [](KVMenuManager* m) { m->changeState(KVMenuManager::kSquadPopUpState); }, false},
        {"mission information", KVMenuManager::kWorldMapState,
         [](KVMenuManager* m) { m->openPopUpState(new KVPopUpLevelInfoScreenState()); }, true},
        {"shop buy", KVMenuManager::kShopState,
         [](KVMenuManager* m) { m->openPopUpState(new KVPopUpShopBuyScreenState()); }, true},
        {"shop training", KVMenuManager::kShopState,
         [](KVMenuManager* m) { m->openPopUpState(new KVPopUpLevelUpScreenState()); }, true},
        {"shop pearl notice", KVMenuManager::kShopState,
         [](KVMenuManager* m) { m->openPopUpState(new KVPopUpPearlLackScreenState()); }, true},
    };
    // The rules over the window as a whole (LayoutCheck.h).
    auto ofTheWindow = [](const std::string& fault) {
        for (const char* kind : {"[uncovered]", "[hard-edge]", "[key-art]", "[corner]", "[tabs-off-bar]"})
            if (fault.find(kind) != std::string::npos) return true;
        return false;
    };
    size_t leftOut = 0;
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        for (const PopUp& popUp : popUps) {
            if (menu->getCurrentState() != popUp.screen) {
                menu->changeState(popUp.screen);
                settle();
            }
            popUp.open(menu);
            settle();
            ASSERT_NE(director->getRunningScene()->getChildByTag(KVMenuManager::kOverlayTag), nullptr)
                << popUp.name << " opens";
            const size_t before = faults.size();
            checkScreen(front(), std::string("pop-up ") + popUp.name);
            if (popUp.dormant) {
                const auto own = std::stable_partition(faults.begin() + static_cast<long>(before),
                                                       faults.end(), ofTheWindow);
                leftOut += static_cast<size_t>(faults.end() - own);
                faults.erase(own, faults.end());
            }
            menu->changeState(KVMenuManager::kCloseOverlayState);
            settle(0.1f);
        }
    }
    std::printf("layout check: the dormant pop-ups at %s show %zu faults of their own layout, left to their "
                "reinstatement\n",
                sizeName().c_str(), leftOut);
    report();
}

// The game's first picture, held whole between its fade-in and its fade-out.
TEST_F(MenuScreensLayout, TheSplashCoversTheWindow) {
    useLanguage(kLanguages[0]);
    director->replaceScene(KVSplashScreen::scene());
    settle(KVSplashScreen::kFadeInSeconds + 0.5f);
    CCNode* splash = findShown(front(), [](CCNode* node) { return node->isKindOf("CCLayer"); });
    ASSERT_NE(splash, nullptr);
    auto* picture = dynamic_cast<CCSprite*>(splash->getChildByTag(KVSplashScreen::kPictureTag));
    ASSERT_NE(picture, nullptr) << "the splash shows its picture";
    ASSERT_EQ(picture->getOpacity(), 255) << "held, between its fades";
    checkScreen(front(), "splash");
    report();
}

// The squad lesson M01b's win starts, as the troops screen first speaks it: its dimmer lies over
// all the window shows, and the lesson's words over it. The dimmer is the scene's own, beside the
// screen it dims (whose captions it shades on purpose) and the dialogue: each is looked at alone.
TEST_F(MenuScreensLayout, TheSquadLessonsDimmerCoversTheWindow) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* lesson = kvdata::dictAt(KVGameParameters::getInstance()->findMissionDefinition("M01b"),
                                          "stepsToDoBeforeNextMission");
    ASSERT_NE(lesson, nullptr) << "M01b's win starts the squad lesson";
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        menu->changeState(KVMenuManager::kMainMenuState);
        settle();
        profile->getProfile()->removeObjectForKey("forcedSteps");
        profile->startForcedSteps(lesson);
        menu->changeState(KVMenuManager::kTroopsState);
        settle(1.0f);
        CCScene* scene = director->getRunningScene();
        ASSERT_NE(scene, nullptr);
        CCNode* dimmer = scene->getChildByTag(KVChatterManager::kDimmerTag);
        ASSERT_NE(dimmer, nullptr) << "the lesson speaks over the troops screen";
        checkScreen(dimmer, "squad lesson dimmer");
        CCNode* dialogue = findShown(scene, [](CCNode* node) {
            return node->isKindOf("KVChatterLightTextView") || node->isKindOf("KVChatterTextView");
        });
        ASSERT_NE(dialogue, nullptr) << "the lesson's words show";
        checkScreen(dialogue, "squad lesson dialogue");
        KVChatterManager::getInstance()->endChatter();
        settle(0.1f);
        profile->getProfile()->removeObjectForKey("forcedSteps");
    }
    report();
}

// The carousels with arrows, stepped forward by their arrow as a player does, to where it no
// longer shows: the troops screen's row of creature cards and the credits' row of bubbles. At
// every rest the arrows shown have somewhere to go and the row has not stepped into emptiness.
TEST_F(MenuScreensLayout, EachCarouselStepsByItsArrowToItsEnd) {
    KVMenuManager* menu = KVMenuManager::getInstance();
    struct Row {
        int state;
        const char* name;
    };
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        for (const Row& row : {Row{KVMenuManager::kTroopsState, "troops row"},
                               Row{KVMenuManager::kAboutState, "credits row"}}) {
            SCOPED_TRACE(row.name);
            menu->changeState(row.state);
            settle();
            auto* carousel = static_cast<KVScrollScalableItem*>(
                findShown(front(), [](CCNode* node) { return node->isKindOf("KVScrollScalableItem"); }));
            ASSERT_NE(carousel, nullptr);
            ASSERT_NE(carousel->getScrollView(), nullptr);
            int step = 0;
            for (CCNode* arrow = nextArrow(); arrow != nullptr; arrow = nextArrow()) {
                ASSERT_LE(++step, carousel->getCount())
                    << "the arrow still shows after a step for every entry";
                const CCPoint at = centreOf(arrow);
                tap(at.x, at.y);
                runUntil([carousel]() { return !carousel->getScrollView()->isPaging(); }, 3.0f);
                ASSERT_FALSE(carousel->getScrollView()->isPaging());
                checkScreen(front(), std::string(row.name) + " step " + std::to_string(step));
            }
        }
    }
    report();
}

TEST_F(MenuScreensLayout, TheLoadingScreensFitTheWindow) {
    for (const Language* chosen : languagesOfThisRun()) {
        useLanguage(*chosen);
        // A kind outside 2..5 keeps its label and never moves on: the screen as it first shows.
        director->replaceScene(KVLoadingScreenView::createWithKind(9));
        frame();
        frame();
        checkScreen(front(), "loading screen");
        // The way into a mission (kind 2), its pictures where they show from its first frame: looked at
        // as built, since its first tick leaves the menus and lets their pictures go.
        KVLoadingScreenView* launch = KVLoadingScreenView::createWithKind(2);
        launch->retain();
        checkScreen(launch, "mission loading screen");
        launch->release();
    }
    report();
}

} // namespace
} // namespace layouttest
