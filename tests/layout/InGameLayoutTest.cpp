// A mission's screens, in each language: the HUD at each of its moments, the opening dialogue, the
// pause screen, the victory and failure screens at each of their steps and the multiplayer result.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterImageItem.h"
#include "game/chatter/KVChatterImageView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterTextItemBase.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVPauseScene.h"
#include "game/menu/KVMenuManager.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/results/KVFailScreenLayerSolo.h"
#include "game/results/KVWinnerScreenLayerSolo.h"
#include "game/scene/KVGameplayScene.h"
#include "game/score/KVScoreManagerHuddle.h"
#include "game/world/KVActionEvent.h"

using namespace kvengine;

namespace layouttest {
namespace {

void inGameLayoutPost(CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// The first node below `node` (itself included) of the class, or null.
CCNode* findKind(CCNode* node, const char* className) {
    if (node == nullptr) return nullptr;
    if (node->isKindOf(className)) return node;
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
        if (CCNode* found = findKind(static_cast<CCNode*>(children->objectAtIndex(i)), className))
            return found;
    return nullptr;
}

// The longest mission objective of the current language.
CCString* longestObjective() {
    CCString* longest = nullptr;
    auto consider = [&longest](const std::string& key) {
        CCString* text = getLocalizedString(key);
        if (text != nullptr && (longest == nullptr || text->text.size() > longest->text.size()))
            longest = text;
    };
    consider("M01a_objective");
    consider("M01b_objective");
    for (int i = 1; i < 100; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "C0M%02d_objective", i);
        consider(key);
    }
    return longest;
}

class InGameLayout : public LayoutFixture, public ::testing::WithParamInterface<int> {
protected:
    void setUpWithGL() override {
        LayoutFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        if (!checksLanguage(kLanguages[GetParam()].code))
            GTEST_SKIP() << "KELVOS_LAYOUT_LANGUAGES=" << std::getenv("KELVOS_LAYOUT_LANGUAGES") << " leaves "
                         << kLanguages[GetParam()].code << " out of this run";
        useLanguage(kLanguages[GetParam()]);
        // Every consumable in stock, two of each, so that the bar shows all its buttons and counts.
        for (const char* name : KVHudLayer::kConsumableNames)
            KVPlayerParameters::getInstance()->addConsumable(name, 2);
    }
    /// Starts the mission and checks its opening dialogue, then ends it.
    KVGameplayScene* start(const char* mission) {
        KVGameplayScene* scene = startMission(mission);
        if (scene == nullptr) return nullptr;
        KVChatterManager* dialogues = nullptr;
        for (int i = 0; i < 180 && (dialogues == nullptr || !dialogues->isChatterRunning()); ++i) {
            frame();
            dialogues = KVChatterManager::existingInstance();
        }
        if (dialogues != nullptr && dialogues->isChatterRunning()) {
            EXPECT_TRUE(settleUntilTyped()) << mission << "'s opening dialogue types no page whole";
            for (const char* kind : {"KVChatterTextView", "KVChatterLightTextView", "KVChatterImageView"})
                if (CCNode* box = findKind(director->getRunningScene(), kind))
                    checkScreen(box, std::string("dialogue ") + kind + " in " + mission);
        }
        if (dialogues != nullptr && dialogues->isChatterRunning()) {
            dialogues->endChatter();
            for (int i = 0; i < 60 && dialogues->isInputCooldown(); ++i)
                frame();
        }
        return scene;
    }
    /// Runs the frames until the dialogue's page shown is typed whole, as a reader waits for it
    /// (after a picture step, until the text box that follows it has come and typed its page);
    /// false when no page was typed whole in `seconds`.
    bool settleUntilTyped(float seconds = 20.0f) {
        auto typed = [this]() {
            auto* item = static_cast<KVChatterTextItemBase*>(
                findKind(director->getRunningScene(), "KVChatterTextItemBase"));
            return item != nullptr && item->getCharactersInPage() > 0 &&
                   item->getRevealed() >= static_cast<float>(item->getCharactersInPage());
        };
        runUntil(typed, seconds);
        return typed();
    }
};

TEST_P(InGameLayout, TheHudFitsAtEachOfItsMoments) {
    KVGameplayScene* scene = start("C0M01");
    ASSERT_NE(scene, nullptr);
    KVHudLayer* hud = scene->getHud();
    ASSERT_NE(hud, nullptr);
    settle(5.0f); // past the opening objective banner
    checkScreen(hud, "hud");

    inGameLayoutPost(EVENT_TURN_START_PLAYER);
    settle(0.5f);
    checkScreen(hud, "hud player turn banner");
    settle(3.0f);
    inGameLayoutPost(EVENT_TURN_START_ENEMY);
    settle(0.5f);
    checkScreen(hud, "hud enemy turn banner");
    settle(3.0f);

    KVGameSetup::getInstance()->setMissionObjective(longestObjective());
    inGameLayoutPost(EVENT_MISSION_OBJECTIVE);
    settle(0.5f);
    checkScreen(hud, "hud longest objective");
    settle(3.5f);

    KVPawn* pawn = scene->getGameModel()->getCurrentPawn();
    if (pawn != nullptr) {
        hud->showOutOfScreenBubble(pawn);
        settle(0.3f);
        checkScreen(hud, "hud out-of-screen bubble");
        hud->popOutOfScreenBubble(pawn);
        settle(0.3f);
    }

    hud->toggleConsumablesBar(nullptr);
    settle(0.5f);
    checkScreen(hud, "hud consumables open");
    hud->toggleConsumablesBar(nullptr);
    settle(0.5f);
    checkScreen(hud, "hud consumables closed");

    KVActionEvent* combo = KVActionEvent::create(KVActionEvent::Combo, 12, 0.0f, nullptr, nullptr);
    // The sticker of a two-hit melee combo, as the combo rule names it.
    combo->setText(kvdata::newString("double_bounce.png"));
    inGameLayoutPost(EVENT_ACTION, combo);
    settle(0.5f);
    checkScreen(hud, "hud combo sticker");
    settle(3.0f);

    hud->onPauseButton(nullptr);
    settle(0.3f);
    checkScreen(findKind(hud, "KVPauseScene"), "pause screen");
    report();
}

// The three boxes a dialogue is shown in, each opened over a running mission by a dialogue that
// starts with it: the full text box with its portrait and name tab, the light box, and the
// picture box of a story step.
TEST_P(InGameLayout, EachDialogueBoxFits) {
    KVGameplayScene* scene = start("M01a");
    ASSERT_NE(scene, nullptr);
    struct Box {
        const char* dialogue;
        const char* kind;
    };
    const Box boxes[] = {{"C0M03_chatin", "KVChatterTextView"},
                         {"M01a_chatlt", "KVChatterLightTextView"},
                         {"M01a_chatin", "KVChatterImageView"}};
    KVChatterManager* dialogues = KVChatterManager::getInstance();
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.dialogue);
        dialogues->setHostSceneToRunningScene();
        dialogues->loadChatter(box.dialogue);
        ASSERT_GT(dialogues->getStepCount(), 0);
        dialogues->startChatter();
        CCNode* shown = nullptr;
        for (int i = 0; i < 120 && shown == nullptr; ++i) {
            frame();
            shown = findKind(director->getRunningScene(), box.kind);
        }
        ASSERT_NE(shown, nullptr) << box.dialogue << " opens with no " << box.kind;
        // Past the box's entrance and the typing of its first page (of the picture box, the page
        // of the text box that follows the picture).
        ASSERT_TRUE(settleUntilTyped()) << box.dialogue << " types no page whole";
        checkScreen(findKind(director->getRunningScene(), box.kind), std::string("dialogue ") + box.kind);
        dialogues->endChatter();
        for (int i = 0; i < 60 && dialogues->isInputCooldown(); ++i)
            frame();
    }
    report();
}

TEST_P(InGameLayout, TheVictoryScreenFitsAtEachStep) {
    KVGameplayScene* scene = start("M01a");
    ASSERT_NE(scene, nullptr);
    CCNode* screen = finish(scene, true, 240);
    ASSERT_NE(screen, nullptr);
    // Each row once it has come to rest, a little before the next one starts.
    settle(KVWinnerScreenLayerSolo::kTotemSeconds + KVWinnerScreenLayerSolo::kRowSeconds - 0.2f);
    for (int row = 0; row < KVWinnerScreenLayerSolo::kRows; ++row) {
        checkScreen(screen, "victory row " + std::to_string(row + 1));
        settle(KVWinnerScreenLayerSolo::kRowSeconds);
    }
    // The pop-ups of what the win brought, one by one.
    for (int i = 0; i < 8 && KVMenuManager::getInstance()->getPopUpScene() != nullptr; ++i) {
        settle(0.5f);
        checkScreen(front(), "victory pop-up " + std::to_string(i + 1), screen);
        if (confirmPopUp() == 0) break;
    }
    if (auto* solo = dynamic_cast<KVWinnerScreenLayerSolo*>(screen)) {
        solo->close();
        settle(1.5f);
        checkScreen(screen, "victory buttons");
    }
    report();
}

TEST_P(InGameLayout, TheFailureScreenFitsAtEachStep) {
    KVGameplayScene* scene = start("M01a");
    ASSERT_NE(scene, nullptr);
    CCNode* screen = finish(scene, false, 0);
    ASSERT_NE(screen, nullptr);
    auto* fail = dynamic_cast<KVFailScreenLayerSolo*>(screen);
    ASSERT_NE(fail, nullptr);
    for (int step = 0; step < 4; ++step) {
        settle(1.0f);
        checkScreen(screen, "failure step " + std::to_string(fail->getRevealStep()));
    }
    for (int i = 0; i < 8 && KVMenuManager::getInstance()->getPopUpScene() != nullptr; ++i) {
        settle(0.5f);
        checkScreen(front(), "failure pop-up " + std::to_string(i + 1), screen);
        if (confirmPopUp() == 0) break;
    }
    fail->close();
    settle(2.0f);
    checkScreen(screen, "failure buttons");
    report();
}

TEST_P(InGameLayout, TheMultiplayerResultFits) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    setup->solo = false;
    setup->playerCount = 2;
    KVGameplayScene* scene = start("M01a");
    ASSERT_NE(scene, nullptr);
    auto* score = dynamic_cast<KVScoreManagerHuddle*>(scene->getGameModel()->getScoreManager());
    ASSERT_NE(score, nullptr);
    for (unsigned i = 0; i < score->getPlayers()->count(); ++i)
        score->getPlayers()->objectAtIndex(i)->points = 3 - static_cast<int>(i);
    inGameLayoutPost(EVENT_VICTORY_DANCE);
    inGameLayoutPost(EVENT_GAME_WINNER);
    settle(0.3f);
    ASSERT_NE(scene->getResultScreen(), nullptr);
    checkScreen(scene->getResultScreen(), "multiplayer result");
    report();
}

// The story pictures carry no words: they are looked at once, in English.
class StoryPictureLayout : public LayoutFixture {
protected:
    /// The dialogues of the content that show story pictures (image steps): each identifier with
    /// the number of its pictures.
    static std::vector<std::pair<std::string, int>> dialoguesWithPictures() {
        namespace fs = std::filesystem;
        std::vector<std::pair<std::string, int>> found;
        const fs::path folder = fs::path(KELVOS_TEST_DATA_DIR) / ".." / ".." / "content" / "data" / "chatter";
        std::error_code error;
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder, error))
            if (entry.path().extension() == ".plist") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            kvdata::Dict* dialogues = kvdata::loadDataTable(file.stem().string());
            EXPECT_NE(dialogues, nullptr) << file;
            for (const std::string& id : kvdata::keysOf(dialogues)) {
                kvdata::Dict* dialogue = kvdata::dictAt(dialogues, id);
                int pictures = 0;
                for (const std::string& step : kvdata::keysOf(dialogue))
                    if (step.rfind("Effect", 0) == 0 && kvdata::dictAt(dialogue, step) != nullptr) ++pictures;
                if (pictures > 0) found.emplace_back(id, pictures);
            }
        }
        return found;
    }
    /// The dialogue's picture views in the running scene, in drawing order.
    static void collectPictures(CCNode* node, std::vector<KVChatterImageView*>& into) {
        if (node == nullptr) return;
        if (auto* view = dynamic_cast<KVChatterImageView*>(node)) into.push_back(view);
        CCArray* children = node->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i)
            collectPictures(static_cast<CCNode*>(children->objectAtIndex(i)), into);
    }
};

// Every story picture of the content's dialogues: as its step starts, halfway through its zoom,
// pan or fade, and at rest under the page that follows it, it covers the window to its edges.
TEST_F(StoryPictureLayout, EachStoryPictureCoversTheWindowAsItMoves) {
    useLanguage(kLanguages[0]);
    const std::vector<std::pair<std::string, int>> dialogues = dialoguesWithPictures();
    ASSERT_FALSE(dialogues.empty()) << "the mission's opening tells its story in pictures";
    // Over a bare scene: the picture covers all the window shows, whatever lies under it (the
    // mission behind it is the dialogue boxes' test's), and a bare scene costs nothing a frame.
    director->replaceScene(CCScene::create());
    frame();
    KVChatterManager* chatter = KVChatterManager::getInstance();
    for (const auto& [dialogue, count] : dialogues) {
        SCOPED_TRACE(dialogue);
        if (chatter->isChatterRunning()) chatter->endChatter();
        for (int i = 0; i < 60 && chatter->isInputCooldown(); ++i)
            frame();
        chatter->setHostSceneToRunningScene();
        chatter->loadChatter(dialogue);
        chatter->startChatter();
        std::set<KVChatterImageView*> seen;
        int pictures = 0;
        for (int i = 0; i < 1200 && pictures < count && chatter->isChatterRunning(); ++i) {
            frame();
            std::vector<KVChatterImageView*> shown;
            collectPictures(director->getRunningScene(), shown);
            for (KVChatterImageView* shownView : shown) {
                if (!seen.insert(shownView).second || shownView->getItem() == nullptr) continue;
                // Held while it is looked at, should the dialogue end meanwhile.
                const CCRetained<KVChatterImageView> view(shownView);
                const std::string name = "story picture " + std::to_string(++pictures) + " of " + dialogue;
                checkScreen(view, name + " as it starts");
                KVChatterImageItem* item = view->getItem();
                const float length =
                    static_cast<float>(item->getStepActionCount()) * KVChatterImageItem::kStepSeconds;
                if (item->isAnimating() && length > 0) {
                    settle(length / 2);
                    checkScreen(view, name + " halfway");
                    runUntil([item] { return !item->isAnimating(); }, length);
                }
                settle(0.5f);
                checkScreen(view, name + " at rest");
                // A still picture waits for a touch.
                if (!view->isFinished()) tap(width / 2, 300);
            }
        }
        EXPECT_EQ(pictures, count) << dialogue << " shows " << count << " pictures";
    }
    if (chatter->isChatterRunning()) chatter->endChatter();
    report();
}

INSTANTIATE_TEST_SUITE_P(Languages, InGameLayout, ::testing::Range(0, 5),
                         [](const ::testing::TestParamInfo<int>& param) {
                             return std::string(kLanguages[param.param].code);
                         });

} // namespace
} // namespace layouttest
