/*
 * Implements the results fixture's setup, teardown and helpers. Setup wipes the saved profile
 * before the menu fixture's own setup, then registers the game classes, seeds the random generator
 * with 1 and routes every debug log line into logLines. Teardown detaches that sink, swaps in an
 * empty scene and runs two frames before it releases the shared camera, environment, pawn and
 * consumable managers. startMission loads a mission; finish and confirmPopUp then drive it by
 * posting events, calling the score manager and running frames until the expected screen appears.
 */
#include <gtest/gtest.h>

#include "ResultsFixture.h"

#include <cstdlib>
#include <filesystem>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/labels/CCLabelTTF.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/environment/KVEnvLayerManager.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawnManager.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/scene/KVGameplayScene.h"
#include "game/score/KVScoreManagerSolo.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVObjectFactory.h"

using namespace kvengine;

namespace resultstest {

namespace {
// Drops one reference from the shared object only when it exists, so a manager no test made is
// skipped.
template <typename T> void resultsFixtureReleaseIfMade(T* shared) {
    if (shared != nullptr) shared->release();
}
} // namespace

// Removes both files under $XDG_DATA_HOME/Kelvos; with the variable unset, nothing is removed.
void ResultsFixture::forgetSavedProfile() {
    // The save and its last good copy, which would load in the save's place.
    if (const char* home = std::getenv("XDG_DATA_HOME")) {
        // With the error_code overload, a failed removal, such as a file that is not there, is
        // reported here instead of thrown.
        std::error_code ignored;
        for (const char* name : {"SavedSettings.plist", "SavedSettings.plist.last-good"})
            std::filesystem::remove(std::string(home) + "/Kelvos/" + name, ignored);
    }
}

void ResultsFixture::setUpWithGL() {
    // Every test starts from a new player's profile.
    forgetSavedProfile();
    // Runs after the removal, so the base setup finds no saved profile on disk.
    MenuFixture::setUpWithGL();
    CCDirector::wideScreen = 1;
    KVObjectFactory::registerGameClasses();
    KVGameplayScene::setMissionAbortHandler(nullptr);
    // A fixed seed makes each test's random draws repeat from run to run.
    CCRandom::seed(1);
    // The sink captures this fixture, which is why teardown detaches it before anything else.
    setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
}

void ResultsFixture::tearDownWithGL() {
    setDebugLogSink(nullptr);
    // The two frames after the swap come before any shared manager is released.
    director->replaceScene(CCScene::create());
    frame();
    frame();
    resultsFixtureReleaseIfMade(KVCameraManager::existingInstance());
    resultsFixtureReleaseIfMade(KVEnvLayerManager::existingInstance());
    resultsFixtureReleaseIfMade(KVPawnManager::existingInstance());
    resultsFixtureReleaseIfMade(KVConsumableManager::existingInstance());
    MenuFixture::tearDownWithGL();
}

KVGameplayScene* ResultsFixture::startMission(const char* mission) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    // Team names and spawn points are cleared before buildTeam, so nothing left by an earlier
    // mission carries over.
    setup->getTeamKelvoNames()->removeAllObjects();
    setup->getTeamHelmetNames()->removeAllObjects();
    setup->getTeamSpawnPoints()->removeAllObjects();
    setup->setChapterName(kvdata::newString("Prologue"));
    setup->setMissionName(kvdata::newString(mission));
    KVMenuManager::getInstance()->setChapterName(kvdata::newString("Prologue"));
    KVMenuManager::getInstance()->setMissionName(kvdata::newString(mission));
    setup->buildTeam();
    KVGameplayScene* scene = KVGameplayScene::create();
    if (scene == nullptr) {
        ADD_FAILURE() << mission << " cannot be made";
        return nullptr;
    }
    director->replaceScene(scene);
    // At most 240 frames (4 s at the 60 frames a second that finish's 300-frame, 5 s bound
    // implies); the loop stops once a model exists, the scene is loaded and its loading layer is
    // gone.
    for (int i = 0; i < 240 && (scene->getGameModel() == nullptr || !scene->isLoaded() ||
                                scene->getLoadingLayer() != nullptr);
         ++i)
        frame();
    // A timed-out load still has its loading layer, which is reported the same way as a scene that
    // failed.
    if (scene->getLoadingLayer() != nullptr || scene->hasFailed()) {
        ADD_FAILURE() << mission << " did not start";
        return nullptr;
    }
    return scene;
}

// Null when there is no scene, no model, or a score manager that is not the solo kind, as in a
// multiplayer match.
KVScoreManagerSolo* ResultsFixture::soloScore(KVGameplayScene* scene) const {
    KVGameModel* model = scene != nullptr ? scene->getGameModel() : nullptr;
    return model != nullptr ? dynamic_cast<KVScoreManagerSolo*>(model->getScoreManager()) : nullptr;
}

CCNode* ResultsFixture::finish(KVGameplayScene* scene, bool victory, int pearls) {
    KVScoreManagerSolo* score = soloScore(scene);
    if (score == nullptr) {
        ADD_FAILURE() << "no solo score manager";
        return nullptr;
    }
    // Zero or negative pearls post no Points event at all.
    if (pearls > 0) {
        KVActionEvent* points = KVActionEvent::create(KVActionEvent::Points, pearls, 0.0f, nullptr, nullptr);
        CCNotificationCenter::getInstance()->postNotification(EVENT_ACTION, points);
    }
    if (victory)
        score->requestVictory();
    else
        score->requestDefeat();
    // Stops at the first frame that has a result screen.
    for (int i = 0; i < 300 && scene->getResultScreen() == nullptr; ++i)
        frame();
    if (scene->getResultScreen() == nullptr) ADD_FAILURE() << "no result screen";
    return scene->getResultScreen();
}

int ResultsFixture::confirmPopUp() {
    CCScene* popUp = KVMenuManager::getInstance()->getPopUpScene();
    // Only the pop-up scene's first child is looked at; 0 also when that child is not an item
    // pop-up view.
    if (popUp == nullptr || popUp->getChildren() == nullptr || popUp->getChildren()->count() == 0) return 0;
    auto* view = dynamic_cast<KVPopUpItemScreenView*>(popUp->getChildren()->objectAtIndex(0));
    if (view == nullptr) return 0;
    // The kind is read before onValidate and the frame that follows it.
    const int kind = view->getKind();
    view->onValidate(nullptr);
    frame();
    return kind;
}

void ResultsFixture::expectTheMenusPearlCounter(CCNode* counter) {
    ASSERT_NE(counter, nullptr);
    ASSERT_NO_FATAL_FAILURE(menutest::expectTheMenusCounterLook(counter));
    // A large counter made here and placed by the grid is the reference: anchors must match
    // exactly, positions within 0.01.
    KVPearlCountItem* menus = KVPearlCountItem::createLarge();
    KVScreenGrid::placePearlCounter(menus);
    EXPECT_FLOAT_EQ(counter->getAnchorPoint().x, menus->getAnchorPoint().x);
    EXPECT_FLOAT_EQ(counter->getAnchorPoint().y, menus->getAnchorPoint().y);
    // A parented counter is compared by its world position; an unparented one by its own position.
    const CCPoint at = counter->getParent() != nullptr
                           ? counter->getParent()->convertToWorldSpace(counter->getPosition())
                           : counter->getPosition();
    EXPECT_NEAR(at.x, menus->getPosition().x, 0.01f);
    EXPECT_NEAR(at.y, menus->getPosition().y, 0.01f);
}

// Plain substring search over every captured line; false when nothing was logged.
bool ResultsFixture::logged(const std::string& part) const {
    for (const std::string& line : logLines)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

} // namespace resultstest
