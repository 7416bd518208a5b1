/*
 * Builds a mission over several frames and then starts it. init refuses an empty squad, shows the
 * loading layer and schedules tick. tick runs one load step per call, the first at once and the
 * rest every kLoadStepInterval, refreshes the loading caption and aborts the mission at the first
 * failed step. Once step 9 sets m_loaded, the next tick calls startGame, which shows the HUD and
 * gameplay layer, removes the loading screen and starts the first turn. The winner notification
 * picks the outcome and adds the result screen; cleanupBeforeDelete posts the shutdown and drops
 * everything held.
 */
#include "game/scene/KVGameplayScene.h"

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRandom.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/environment/KVEnvLayerManager.h"
#include "game/hud/KVHudLayer.h"
#include "game/hud/KVPauseScene.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/pawns/KVPawnManager.h"
#include "game/pawns/KVTurnManager.h"
#include "game/powerups/KVConsumableManager.h"
#include "game/results/KVFailScreenLayerSolo.h"
#include "game/results/KVWinnerScreenLayer.h"
#include "game/results/KVWinnerScreenLayerSolo.h"
#include "game/scene/KVGameplayLayer.h"
#include "game/scene/KVLoadingGameLayer.h"
#include "game/score/KVScoreManager.h"
#include "game/sound/KVSoundManager.h"

using namespace kvengine;

namespace {

void gameplayScenePost(CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// The name a player reads for a creature: its catalogue title, else its text, else the name.
std::string creatureTitle(const std::string& name) {
    KVStoreCatalogue* catalogue = KVStoreCatalogue::existing();
    if (catalogue == nullptr) catalogue = KVStoreCatalogue::shared();
    if (catalogue != nullptr) {
        const std::string title = kvdata::textAt(catalogue->findKelvoItem(name), "title");
        if (!title.empty()) {
            CCString* localised = getLocalizedString(title);
            return localised != nullptr ? localised->c_str() : title;
        }
    }
    CCString* localised = getLocalizedString(name);
    return localised != nullptr ? localised->c_str() : name;
}

// `format` with its first "%s" replaced by `text` (a format without one is shown as it is).
std::string fillText(const std::string& format, const std::string& text) {
    const size_t at = format.find("%s");
    if (at == std::string::npos) return format;
    return format.substr(0, at) + text + format.substr(at + 2);
}

} // namespace

KVGameplayScene* KVGameplayScene::create() {
    auto* scene = new KVGameplayScene();
    if (!scene->init()) {
        scene->release();
        return nullptr;
    }
    scene->autorelease();
    return scene;
}

bool KVGameplayScene::init() {
    if (!CCScene::init()) return false;
    KVGameSetup* setup = KVGameSetup::getInstance();
    // Checked before any child is added, so a refused mission leaves nothing scheduled.
    if (setup->getTeamKelvoNames()->count() == 0) {
        logDebugMessage("mission: the squad is empty; the mission \"%s\" does not start",
                        kvdata::textOf(setup->getMissionName()).c_str());
        return false;
    }
    // The objective starts empty for each mission; the local creation reference is released once
    // it is handed to the setup.
    auto* objective = new CCString("");
    setup->setMissionObjective(objective);
    objective->release();
    m_loaded = false;
    m_captionStep = 0;
    KVLoadingGameLayer* loading = KVLoadingGameLayer::create(ccColor4B{0, 0, 0, 255});
    if (loading == nullptr) {
        logDebugMessage("mission: the loading screen cannot be made");
        return false;
    }
    // Shown at once after the launch screen's picture: its pictures stand where its first tick
    // puts them from the first frame on.
    loading->tick(0.0f);
    m_loadingLayer = loading;
    addChildAtZ(m_loadingLayer, kLoadingLayerZ);
    m_loadStep = 0;
    CCDirector* director = CCDirector::getInstance();
    if (!director->isSystemCursorShown()) director->setCursor(CCDirector::kCursorStateSystem);
    // Interval 0 runs the first step on the next frame; tick switches to kLoadStepInterval after
    // it.
    schedule(schedule_selector(KVGameplayScene::tick), 0.0f);
    return true;
}

void KVGameplayScene::tick(float) {
    if (m_failed) return;
    if (!m_loaded) {
        const bool done = runLoadStep(m_loadStep);
        // The caption advances even for a failing step, before the failure is handled.
        updateLoadingCaption();
        if (!done) {
            failMission("a load step failed");
            return;
        }
        m_loadStep += 1;
        // Rescheduling replaces the immediate schedule with the step interval from the first step
        // on.
        unschedule(schedule_selector(KVGameplayScene::tick));
        schedule(schedule_selector(KVGameplayScene::tick), kLoadStepInterval);
        return;
    }
    // Reached once per mission: tick is unscheduled below and startGame takes over.
    CCDirector::getInstance()->setCursor(CCDirector::kCursorStateButtonReleased);
    if (m_loadingLayer != nullptr) {
        m_loadingLayer->setCaption("Tap screen to start game");
        m_loadingLayer->tapToStart = true;
    }
    unschedule(schedule_selector(KVGameplayScene::tick));
    startGame();
}

// One step per tick, in an order later steps rely on. The HUD (2) and map (3) exist before the
// layer (4) and model (5). The model has built the level and loaded the rules before setGameModel
// (6) looks for spawn effects. Step 9 only marks the load done.
bool KVGameplayScene::runLoadStep(int step) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    switch (step) {
    case 0:
        KVPawnManager::ensureInstance();
        return true;
    case 1:
        // What the mission uses is recorded from here on (a lost mission gives it back).
        KVConsumableManager::getInstance()->clearUsage();
        return true;
    case 2: {
        KVHudLayer* hud = KVHudLayer::create();
        if (hud == nullptr) return false;
        m_hud = hud;
        m_hud->setVisible(false);
        addChildAtZWithTag(m_hud, KVHudLayer::kZOrder, KVHudLayer::kTag);
        return true;
    }
    case 3: {
        const std::string path = kvdata::textOf(setup->getLevelTmxPath());
        CCTMXTiledMap* map = path.empty() ? nullptr : CCTMXTiledMap::createWithFile(path.c_str());
        if (map == nullptr) {
            logDebugMessage("mission: no readable tile map for \"%s\"",
                            kvdata::textOf(setup->getMissionName()).c_str());
            return false;
        }
        m_map = map;
        return true;
    }
    case 4: {
        auto* layer = new KVGameplayLayer();
        const bool ok = layer->initWithMap(m_map);
        layer->autorelease();
        if (!ok) return false;
        m_gameplayLayer = layer;
        return true;
    }
    case 5: {
        m_gameplayLayer->setVisible(false);
        auto* model = new KVGameModel();
        model->autorelease();
        const bool built = model->buildLevel(m_map);
        // The map is no longer held by the scene after the build, whether or not it succeeded.
        m_map.reset();
        if (!built) {
            logDebugMessage("mission: the level of \"%s\" cannot be built",
                            kvdata::textOf(setup->getMissionName()).c_str());
            return false;
        }
        m_gameModel = model;
        return true;
    }
    case 6: {
        m_gameplayLayer->setGameModel(m_gameModel);
        m_hud->setGameModel(m_gameModel);
        KVChatterManager::getInstance()->setHostScene(this);
        auto* controller = new KVGameController(m_gameModel);
        // The controller is made with the model, so it comes after step 5.
        m_gameController.adopt(controller);
        m_gameplayLayer->setGameController(m_gameController);
        return true;
    }
    case 7:
        KVEnvLayerManager::getInstance()->loadLayers(m_gameplayLayer);
        return true;
    case 8:
        // Last, so that no frame the mission drew from its own sheets is taken over by a menu sheet.
        KVPauseScene::loadFrames();
        KVSoundManager::getInstance()->stopAllEvents();
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVGameplayScene::onGameEnd), EVENT_GAME_WINNER);
        gameplayScenePost(EVENT_POST_LOAD_GAME, this);
        gameplayScenePost(EVENT_MUSIC_GAME_START, this);
        return true;
    case 9:
        m_loaded = true;
        return true;
    default:
        // Not reached by tick, which stops running steps once step 9 sets m_loaded.
        return true;
    }
}

void KVGameplayScene::updateLoadingCaption() {
    // Counts every call, even when there is no loading layer to show the caption.
    m_captionStep += 1;
    if (m_loadingLayer == nullptr) return;
    KVGameSetup* setup = KVGameSetup::getInstance();
    CCMutableArray<CCString*>* team = setup->getTeamKelvoNames();
    std::string text;
    if (m_captionStep <= kLoadSteps) {
        std::string title;
        if (team->count() > 0) {
            // The random index is reduced modulo the squad size; the unsigned cast keeps it
            // non-negative.
            CCString* name = team->objectAtIndex(static_cast<unsigned>(CCRandom::next()) % team->count());
            title = creatureTitle(kvdata::textOf(name));
        }
        // The caption number is half the step, held between 1 and 4: step 1 gives 1, step 5 gives
        // 2, step 9 gives 4.
        const int number = std::min(4, std::max(1, m_captionStep / 2));
        CCString* format = getLocalizedString("loading screen caption " + std::to_string(number));
        // Without a localised format the creature title is shown alone.
        text = fillText(format != nullptr ? format->c_str() : "%s", title);
    } else {
        text = "Loading step " + std::to_string(m_captionStep);
    }
    auto* caption = new CCString(text);
    m_loadingLayer->setCaptionWide(caption->makeWideString());
    caption->release();
}

void KVGameplayScene::failMission(const char* why) {
    m_failed = true;
    // Stops tick for good, so no later step or startGame runs.
    unscheduleAllSelectors();
    logDebugMessage("mission: \"%s\" does not start (%s)",
                    kvdata::textOf(KVGameSetup::getInstance()->getMissionName()).c_str(), why);
    if (s_abortHandler != nullptr) s_abortHandler();
}

void KVGameplayScene::startGame() {
    if (m_failed || m_gameModel == nullptr) return;
    if (m_hud != nullptr) m_hud->setVisible(true);
    if (m_gameplayLayer != nullptr) m_gameplayLayer->setVisible(true);
    if (m_loadingLayer != nullptr) {
        m_loadingLayer->removeFromParent(true);
        m_loadingLayer.reset();
    }
    KVEnvLayerManager::getInstance()->addLayersToNode(this);
    KVGameSetup* setup = KVGameSetup::getInstance();
    gameplayScenePost(SCREEN_INGAME_GAME, setup->getMissionName());
    if (kvdata::Dict* profile = KVPlayerParameters::getInstance()->getProfile())
        kvdata::setText(profile, "last_played_mission", kvdata::textOf(setup->getMissionName()));
    // Only here do the player's turns begin; until then showsPawnSpawnEffect stays false.
    if (KVTurnManager* turns = m_gameModel->getTurnManager()) turns->startFirstTurn();
    // Escape stays blocked until cleanupBeforeDelete clears it.
    setup->escapeKeyBlocked = true;
}

void KVGameplayScene::onGameEnd(CCNotification*) {
    // Removed at once, so a second winner notification adds no second result screen.
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_GAME_WINNER);
    gameplayScenePost(EVENT_SAVE_STATS, this);
    KVScoreManager* score = m_gameModel != nullptr ? m_gameModel->getScoreManager() : nullptr;
    // Multiplayer missions always get the shared winner screen. A solo mission is a victory only
    // when a score manager exists and requested victory; otherwise it is a defeat.
    if (!KVGameSetup::getInstance()->solo)
        m_outcome = kOutcomeMultiplayer;
    else
        m_outcome = score != nullptr && score->isVictoryRequested() ? kOutcomeVictory : kOutcomeDefeat;
    if (m_gameplayLayer == nullptr) return;
    // Result sheets at 600 draw over every mission sheet, whose highest z is 400.
    constexpr int kResultSheetZ = 600;
    constexpr int kResultScreenZ = 1100;
    static const char* const kVictorySheets[] = {"victory_screen_88_ss", "victory_screen_tc4_ss"};
    static const char* const kFailSheets[] = {"fail_screen_8888_ss", "fail_screen_5551_ss"};
    // The loader logs a missing sheet; the result screen then shows without its pictures.
    for (const char* sheet : m_outcome == kOutcomeDefeat ? kFailSheets : kVictorySheets)
        (void)m_gameplayLayer->loadSpriteSheet(sheet, kResultSheetZ);
    // The result screens stand at the lower-left corner of all the window shows and cover it, as
    // the HUD does: past the design frame on a wider desktop.
    const ccColor4B shade{0, 0, 0, 150};
    CCLayer* screen = nullptr;
    if (m_outcome == kOutcomeVictory)
        screen = KVWinnerScreenLayerSolo::create(shade, m_gameModel);
    else if (m_outcome == kOutcomeDefeat)
        screen = KVFailScreenLayerSolo::create(m_gameModel);
    else
        screen = KVWinnerScreenLayer::create(shade, m_gameModel);
    if (screen == nullptr) return;
    m_resultScreen = screen;
    addChildAtZ(screen, kResultScreenZ);
}

void KVGameplayScene::cleanup() {
    // The dialogue manager keeps its host scene: a finished mission must not stay alive through it.
    if (KVChatterManager* chatter = KVChatterManager::existingInstance())
        if (chatter->getHostScene() == this) chatter->setHostScene(nullptr);
    CCScene::cleanup();
}

bool KVGameplayScene::coversWindowOpaquely() const {
    KVEnvLayerManager* layers = KVEnvLayerManager::existingInstance();
    return layers != nullptr && layers->backdropCoversWindow(this);
}

void KVGameplayScene::cleanupBeforeDelete() {
    // Posted first, while the gameplay layer still observes it, so the layer drops its camera.
    gameplayScenePost(EVENT_GAME_SHUTDOWN);
    CCNotificationCenter::getInstance()->removeObserver(this);
    removeAllChildren(true);
    // A gameplay layer made but not yet shown (the program ended during the load) was not cleaned
    // up with the children; its camera and views would keep it alive.
    if (m_gameplayLayer != nullptr && m_gameplayLayer->getParent() == nullptr) m_gameplayLayer->cleanup();
    m_hud.reset();
    m_resultScreen.reset();
    m_loadingLayer.reset();
    m_gameModel.reset();
    m_gameController.reset();
    m_gameplayLayer.reset();
    m_map.reset();
    // existingInstance avoids creating a setup only to reset it.
    if (KVGameSetup* setup = KVGameSetup::existingInstance()) {
        setup->setCurrentGameModel(nullptr);
        // A mission that is gone no longer keeps Escape from the menus.
        setup->escapeKeyBlocked = false;
    }
    CCScene::cleanupBeforeDelete();
}
