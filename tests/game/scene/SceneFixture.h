#pragma once
// The mission scene in a real GL context over the built resource folder, shared by the scene
// tests of this folder: a director of the wide design size driven frame by frame by a fake clock,
// the shared game objects released after each test. The folder's test environment (in
// KVGameplaySceneTest.cpp) points the resources and the data folder at the build.

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/base/CCUserDefaults.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"
#include "engine/input/CCPanGestureRecognizer.h"
#include "engine/input/CCPinchGestureRecognizer.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/platform/CCClock.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGameServices.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/environment/KVEnvLayerManager.h"
#include "game/menu/KVMenuManager.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawn.h"
#include "game/pawns/KVPawnManager.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/scene/KVGameplayLayer.h"
#include "game/scene/KVGameplayScene.h"
#include "game/scene/KVLoadingGameLayer.h"
#include "game/shop/KVKelvosOFXDelegate.h"
#include "game/sound/KVSoundManager.h"
#include "game/world/KVObjectFactory.h"
#include "support/GLFixture.h"
#include "support/MissionTestSupport.h"
#include "support/Screenshot.h"
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kvscenetest {

using namespace kvengine;

constexpr int kWidth = 960;
constexpr int kHeight = 600;

/// Counts posts of the names it observes.
class Recorder : public CCObject {
public:
    explicit Recorder(std::initializer_list<CCString*> observed) {
        for (CCString* name : observed)
            CCNotificationCenter::getInstance()->addObserver(this, notification_selector(Recorder::onPost),
                                                             name);
    }
    void cleanupBeforeDelete() override { CCNotificationCenter::getInstance()->removeObserver(this); }
    void onPost(CCNotification* notification) { names.push_back(notification->getName()->text); }
    int count(const std::string& name) const {
        int n = 0;
        for (const std::string& each : names)
            n += each == name ? 1 : 0;
        return n;
    }
    int indexOf(const std::string& name) const {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    }
    std::vector<std::string> names;
};

inline int g_aborts = 0;

template <typename T> inline void releaseIfMade(T* shared) {
    if (shared != nullptr) shared->release();
}

class SceneTest : public kvtest::GLFixture {
protected:
    SceneTest() : GLFixture(kWidth, kHeight) {}

    void setUpWithGL() override {
        CCClock::setShared(&m_clock);
        CCAutoreleasePoolStack::getInstance().push();
        if (!std::filesystem::exists(std::string(KELVOS_RESOURCES_DIR) +
                                     "/sheets/loading_screen_pvrtc4_ss.plist"))
            KVTEST_REQUIRED_MISSING("no built resource folder at " << KELVOS_RESOURCES_DIR);
        director = CCDirector::getInstance();
        director->setWinSizeInPoints(CCSize(kWidth, kHeight));
        director->enableDoubleContentScale();
        CCDirector::wideScreen = 1;
        glViewport(0, 0, kWidth, kHeight);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        kvConnectGameServices();
        g_aborts = 0;
        KVGameplayScene::setMissionAbortHandler([]() { ++g_aborts; });
        CCRandom::seed(1);
        base = CCScene::create();
        director->runWithScene(base);
        frame();
        m_touch = new CCTouch();
        m_touches = new CCSet();
        m_touches->addObject(m_touch);
    }
    void tearDownWithGL() override {
        director->replaceScene(CCScene::create());
        frame();
        frame();
        m_touches->release();
        m_touch->release();
        releaseIfMade(KVCameraManager::existingInstance());
        releaseIfMade(KVEnvLayerManager::existingInstance());
        releaseIfMade(KVPawnManager::existingInstance());
        releaseIfMade(KVMenuManager::existingInstance());
        releaseIfMade(KVPlayerParameters::existingInstance());
        releaseIfMade(KVSoundManager::existingInstance());
        releaseIfMade(KVKelvosOFXDelegate::existingInstance());
        releaseIfMade(KVGameParameters::existingInstance());
        releaseIfMade(KVGameSetup::existingInstance());
        releaseIfMade(KVChatterManager::existingInstance());
        releaseIfMade(CCUserDefaults::existingInstance());
        releaseIfMade(CCLocalizationManager::existingInstance());
        CCDirector::destroyInstance();
        CCAutoreleasePoolStack::getInstance().pop();
        CCTouchDispatcher::purgeSharedDispatcher();
        CCClock::setShared(nullptr);
    }

    void frame() {
        m_clock.advanceMicroseconds(16667);
        director->mainLoop();
    }
    /// `count` frames, of which only the last is drawn (see MenuFixture::run).
    void frames(int count) {
        const bool draws = director->drawsScene();
        director->setDrawsScene(false);
        for (int i = 1; i < count; ++i)
            frame();
        director->setDrawsScene(draws);
        if (count > 0) frame();
    }
    /// The game setup for `mission` of the Prologue with its squad.
    static void prepare(const char* mission) {
        KVGameSetup* setup = KVGameSetup::getInstance();
        setup->getTeamKelvoNames()->removeAllObjects();
        setup->getTeamHelmetNames()->removeAllObjects();
        setup->getTeamSpawnPoints()->removeAllObjects();
        setup->setChapterName(kvdata::newString("Prologue"));
        setup->setMissionName(kvdata::newString(mission));
        setup->buildTeam();
    }
    /// A mission scene of M01a made the menu's way, shown at once; null when it cannot start.
    KVGameplayScene* startMission(const char* mission = "M01a") {
        prepare(mission);
        KVGameplayScene* scene = KVGameplayScene::create();
        if (scene != nullptr) director->replaceScene(scene);
        return scene;
    }
    /// Frames until play starts (at most 3 s).
    bool playUntilStarted(KVGameplayScene* scene) {
        for (int i = 0; i < 180 && scene->getLoadingLayer() != nullptr; ++i)
            frame();
        return scene->getLoadingLayer() == nullptr && !scene->hasFailed();
    }
    /// A human turn once the camera has handed the selected kelvo to the player (manual mode).
    bool playUntilPlayersTurn(KVGameplayScene* scene, int limit) {
        KVGameController* controller = scene->getGameController();
        KVCamera* camera = scene->getGameplayLayer()->getGameCamera();
        for (int i = 0; i < limit; ++i) {
            KVPawn* pawn = controller->getCurrentPawn();
            if (pawn != nullptr && !pawn->isAIDriven() && pawn->isSelected() && !camera->isAutomatic() &&
                camera->isPlayable())
                return true;
            frame();
        }
        return false;
    }
    /// M01a (or `mission`) started and its first kelvo handed to the player (the story it opens with
    /// may be still to come); null, with the step that failed reported, when it does not come to that.
    KVGameplayScene* startAtPlayersTurn(const char* mission = "M01a") {
        KVGameplayScene* scene = startMission(mission);
        if (scene == nullptr) {
            ADD_FAILURE() << "the mission scene was not made";
            return nullptr;
        }
        if (!playUntilStarted(scene)) {
            ADD_FAILURE() << "play did not start";
            return nullptr;
        }
        if (!playUntilPlayersTurn(scene, 120)) {
            ADD_FAILURE() << "no kelvo was handed to the player";
            return nullptr;
        }
        return scene;
    }
    /// M01a (or `mission`) started, its story read and its first kelvo handed to the player; null,
    /// with the step that failed reported, when it does not come to that.
    KVGameplayScene* startAtFirstMove(const char* mission = "M01a") {
        KVGameplayScene* scene = startAtPlayersTurn(mission);
        if (scene == nullptr) return nullptr;
        if (!kvtest::passOpeningDialogue([this] { frame(); })) {
            ADD_FAILURE() << "the opening dialogue did not end";
            return nullptr;
        }
        return scene;
    }
    CCSet* at(float x, float y) {
        m_touch->setTouchInfo(0, x, y);
        return m_touches;
    }
    void screenshot(const std::string& name) const {
        EXPECT_TRUE(kvtest::writeScreenshot(gl, std::string(KELVOS_SCREENSHOT_DIR) + "/" + name)) << name;
    }

    CCDirector* director = nullptr;
    CCScene* base = nullptr;

private:
    CCFakeClock m_clock;
    CCTouch* m_touch = nullptr;
    CCSet* m_touches = nullptr;
};

} // namespace kvscenetest
