/*
 * Builds and runs the layer a mission is played on. initWithMap keeps the tile map, loads the
 * sprite sheets that every mission, the team and the map's spawn points need, adds the hole views,
 * and makes the camera and the tap recognizer; setGameModel then loads the sheets of pawns that
 * rule effects spawn later. Each frame, update runs the model, then a snapshot of the view list,
 * then the camera. Touches are turned into metres and offered to the layer's recognizers before
 * the controller's pull. cleanup and cleanupBeforeDelete drop the views and camera, which hold the
 * layer.
 */
#include "game/scene/KVGameplayLayer.h"

#include <cstdlib>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/sprites/CCSpriteBatchNode.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/model/KVGameController.h"
#include "game/model/KVGameModel.h"
#include "game/rules/KVRule.h"
#include "game/rules/KVRuleEffects.h"
#include "game/rules/KVRuleManager.h"
#include "game/views/KVHoleV.h"
#include "game/world/KVActor.h"
#include "game/world/KVObjectFactory.h"
#include "game/world/KVSpriteSheet.h"

using namespace kvengine;

namespace {

// Sheets every mission loads, with their z among the layer's children.
struct SheetRow {
    const char* name;
    int z;
};
// Loaded in this order by initWithMap. Negative z draws under the layer's zero-z children but over
// the map at -1000. A sheet already loaded keeps the z of its first load.
const SheetRow kMissionSheets[] = {
    {"global_ss", 0},
    {"top_sfx_51_ss", 400},
    {"low_sfx_51_ss", -99},
    {"top_sfx_88_ss", 400},
    {"low_sfx_88_ss", -100},
    {"low_sfx_PVRTC4_ss", -102},
    {"low_sfx_PVRTC4_2_ss", -101},
};
// When a pawn's own sheet has this name, loadPawnSheets also loads the part and effect sheets
// below it.
const char* const kBossSheet = "coconut_crab_body_ss";
const char* const kBossPartSheets[] = {"coconut_crab_l_arm_ss", "coconut_crab_r_arm_ss",
                                       "coconut_crab_l_claw_ss", "coconut_crab_r_claw_ss",
                                       "coconut_crab_head_ss"};
const char* const kBossEffectSheets[] = {"coconut_crab_sfx_ss", "coconut_crab_sfx_weakpoint_ss"};
// Stacking of the sheets: pawns 100 draw over global_ss at 0, under helmets 200, boss parts 300,
// boss effects 301 and the top effect sheets at 400.
constexpr int kPawnSheetZ = 100;
constexpr int kHelmetSheetZ = 200;
constexpr int kBossPartZ = 300;
constexpr int kBossEffectZ = 301;
constexpr int kMapZ = -1000;
// Holes lie on the sea floor: over the map, under every effect and pawn.
constexpr int kHoleZ = -500;
// Below all the low effect sheets (-99 to -102) yet above the holes at -500.
constexpr int kHiddenCharacterZ = -105;

// Adds the frames of a sheet's plist only; false (logged) when it is missing.
bool addSheetFrames(const std::string& sheetName) {
    // Unlike loadSpriteSheet, this only registers frames in the shared cache. It makes no batch
    // node and no entry in m_sheets, so addChildToSheetAtZ refuses this name.
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = sheetName + ".plist";
    if (!index->containsFileName(plist)) {
        logDebugMessage("KVGameplayLayer: no sprite sheet %s", plist.c_str());
        return false;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    return true;
}

// The sheet named by a helmet definition; callers skip an empty result.
std::string helmetSheet(const std::string& helmetName) {
    return kvdata::textAt(KVGameParameters::getInstance()->getHelmetDefinition(helmetName),
                          "spritesheet_name");
}

} // namespace

bool KVGameplayLayer::initWithMap(CCTMXTiledMap* map) {
    // A null map is refused before CCLayer::init, so nothing is scheduled or registered as an
    // observer.
    if (map == nullptr) {
        logDebugMessage("KVGameplayLayer: no tile map to play on");
        return false;
    }
    if (!CCLayer::init()) return false;
    m_map = map;
    const float contentScale = CCDirector::getInstance()->getContentScaleFactor();
    // Tiles times tile pixels over the content scale gives points. For example, 64×32 tiles of 64
    // px at scale 2 make 2048×1024 points of touch area.
    const CCSize extent(map->getMapSize().width * map->getTileSize().width / contentScale,
                        map->getMapSize().height * map->getTileSize().height / contentScale);
    setTouchSize(extent);
    addChildAtZ(map, kMapZ);
    scheduleUpdate();
    setTouchEnabled(true);
    // Reset here, so the first loaded sheet is tagged 1000 and the first sprite added to any sheet
    // is tagged 2000.
    m_nextSheetTag = kFirstSheetTag;
    m_nextChildTag = kFirstChildTag;
    m_views.adopt(new CCMutableArray<KVActorV*>());
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Both observers are removed in cleanupBeforeDelete.
    centre->addObserver(this, notification_selector(KVGameplayLayer::onNewActor), EVENT_NEW_ACTOR);
    centre->addObserver(this, notification_selector(KVGameplayLayer::onGameShutdown), EVENT_GAME_SHUTDOWN);
    setScaleX(1.0f);
    setScaleY(1.0f);

    m_camera.adopt(new KVCamera());
    m_camera->attachToLayer(this);

    m_tapRecognizer.adopt(new CCTapGestureRecognizer());
    m_tapRecognizer->setNumberOfTapsRequired(1);
    m_tapRecognizer->setCallback(this, gesture_selector(KVGameplayLayer::onTap));
    addGestureRecognizer(m_tapRecognizer);

    // Must exist before the first loadSpriteSheet, which refuses every sheet while m_sheets is
    // null.
    m_sheets.adopt(new CCMutableDictionary<std::string, CCSpriteBatchNode*>());
    // The loader logs a missing sheet; the mission goes on without the sprites drawn from it.
    for (const SheetRow& row : kMissionSheets)
        (void)loadSpriteSheet(row.name, row.z);
    addSheetFrames("frontend_helmet_ss");
    (void)loadSpriteSheet("hidden_char1_TC2_ss", kHiddenCharacterZ);
    // The kraken effect frames are registered only when the player holds at least one
    // mighty_kraken.
    if (KVPlayerParameters::getInstance()->getConsumableAmount("mighty_kraken") > 0) {
        for (const char* sheet : {"kraken_fx_a_ss", "kraken_fx_b_ss", "kraken_fx_c_ss"})
            addSheetFrames(sheet);
    }
    KVGameSetup* setup = KVGameSetup::getInstance();
    KVGameParameters* parameters = KVGameParameters::getInstance();
    for (CCString* name : *setup->getTeamKelvoNames()) {
        const std::string sheet =
            kvdata::textAt(parameters->getKelvoStats(name->c_str()), "spritesheet_name");
        if (!sheet.empty()) (void)loadSpriteSheet(sheet, kPawnSheetZ);
    }
    // Null or empty helmet names mark team members without a helmet and are skipped.
    for (CCString* helmet : *setup->getTeamHelmetNames()) {
        if (helmet == nullptr || helmet->c_str()[0] == '\0') continue;
        const std::string sheet = helmetSheet(helmet->c_str());
        if (!sheet.empty()) (void)loadSpriteSheet(sheet, kHelmetSheetZ);
    }
    addHoleViews(map);
    // A spawn point is an object whose "name" is AISpawnPoint; its "Name" selects the
    // computer-pawn stats whose sheets are loaded.
    if (CCTMXObjectGroup* objects = map->findObjectGroupByName("Objects")) {
        for (CCTMXObject* object : *objects->getObjects()) {
            CCString* kind = object->objectForKey("name");
            CCString* pawn = object->objectForKey("Name");
            if (kind != nullptr && pawn != nullptr && std::string(kind->c_str()) == "AISpawnPoint")
                loadPawnSheets(pawn->c_str(), true);
        }
    }
    return true;
}

void KVGameplayLayer::addHoleViews(CCTMXTiledMap* map) {
    CCTMXObjectGroup* holes = map->findObjectGroupByName("Holes");
    if (holes == nullptr || holes->getObjects() == nullptr) return;
    for (CCTMXObject* object : *holes->getObjects()) {
        // A missing key reads as 0. atof also gives 0 for text with no leading number, and reads
        // "12.5px" as 12.5.
        auto number = [object](const char* key) {
            CCString* value = object->objectForKey(key);
            return value != nullptr ? static_cast<float>(std::atof(value->c_str())) : 0.0f;
        };
        // The map's objects are in layer points already, origin bottom left, as the model's holes.
        const CCRect rect(number("x"), number("y"), number("width"), number("height"));
        if (KVHoleV* hole = KVHoleV::createForRect(rect)) addChildAtZ(hole, kHoleZ);
    }
}

// The scene calls this after the model built the level, which loaded the mission's rules. Every
// rule is scanned, combos included, so each spawn effect's sheets are ready before it fires;
// isEnemy picks the computer-pawn stats.
void KVGameplayLayer::setGameModel(KVGameModel* model) {
    m_model = model;
    // Pawns that the mission's rules bring in later find their sheets loaded.
    KVRuleManager* rules = KVRuleManager::existingInstance();
    if (rules == nullptr || rules->getRules() == nullptr) return;
    for (KVRule* rule : *rules->getRules()) {
        if (rule == nullptr || rule->getEffects() == nullptr) continue;
        for (KVRuleEffect* effect : *rule->getEffects()) {
            if (effect == nullptr || !effect->isKindOf("KVEffectSpawnPawn")) continue;
            auto* spawn = static_cast<KVEffectSpawnPawn*>(effect);
            if (spawn->getPawnName() != nullptr) loadPawnSheets(spawn->getPawnName()->text, spawn->isEnemy());
        }
    }
}

void KVGameplayLayer::setGameController(KVGameController* controller) {
    m_controller = controller;
}

bool KVGameplayLayer::loadSpriteSheet(const std::string& sheetName, int z) {
    if (m_sheets == nullptr) {
        logDebugMessage("KVGameplayLayer: sheet %s asked for before the layer was made", sheetName.c_str());
        return false;
    }
    // A second load of the same name succeeds without a new node or tag, and the first z stands.
    if (m_sheets->objectForKey(sheetName) != nullptr) return true;
    CCSpriteBatchNode* batch = kvLoadSheetBatch(sheetName, "KVGameplayLayer");
    if (batch == nullptr) return false;
    // The tag counter advances only on success, so tags count loaded sheets: the third sheet
    // loaded is tagged 1002.
    addChildAtZWithTag(batch, z, m_nextSheetTag++);
    m_sheets->setObject(batch, sheetName);
    return true;
}

bool KVGameplayLayer::addChildToSheetAtZ(const std::string& sheetName, CCNode* child, int z) {
    CCSpriteBatchNode* batch = getSheet(sheetName);
    if (batch == nullptr || child == nullptr) {
        logDebugMessage("KVGameplayLayer: %s refused for sheet %s, which is not loaded",
                        child == nullptr ? "a null sprite" : "a sprite", sheetName.c_str());
        return false;
    }
    // One counter serves every sheet and advances only for accepted children.
    batch->addChildAtZWithTag(child, z, m_nextChildTag++);
    return true;
}

CCSpriteBatchNode* KVGameplayLayer::getSheet(const std::string& sheetName) const {
    return m_sheets != nullptr ? m_sheets->objectForKey(sheetName) : nullptr;
}

// The count is 0 before the first turn, so pawns placed with the level do not flash.
bool KVGameplayLayer::showsPawnSpawnEffect() {
    // The count is -1 without a solo score manager (multiplayer), where nothing flashes.
    return m_model != nullptr && m_model->getPlayerTurnCount() > 0;
}

bool KVGameplayLayer::isCameraZoomedOutManually() {
    KVCameraManager* cameras = KVCameraManager::existingInstance();
    return cameras != nullptr && cameras->isZoomedOutManually();
}

CCNode* KVGameplayLayer::viewSheet(const std::string& sheetName) {
    return getSheet(sheetName);
}

void KVGameplayLayer::loadPawnSheets(const std::string& pawnName, bool isAI) {
    KVGameParameters* parameters = KVGameParameters::getInstance();
    // The same name can have entries in both tables; isAI chooses which stats supply the sheet and
    // helmet.
    kvdata::Dict* stats = isAI ? parameters->getKelvoAiStats(pawnName) : parameters->getKelvoStats(pawnName);
    if (stats == nullptr) {
        logDebugMessage("KVGameplayLayer: no stats for pawn %s", pawnName.c_str());
        return;
    }
    const std::string sheet = kvdata::textAt(stats, "spritesheet_name");
    // The loader logs a missing sheet; the pawn then goes without the sprites drawn from it.
    if (!sheet.empty()) (void)loadSpriteSheet(sheet, kPawnSheetZ);
    // Compared with the stats' sheet name, so any pawn that uses the boss body sheet gets the part
    // sheets at 300 and the effect sheets at 301.
    if (sheet == kBossSheet) {
        for (const char* part : kBossPartSheets)
            (void)loadSpriteSheet(part, kBossPartZ);
        for (const char* effect : kBossEffectSheets)
            (void)loadSpriteSheet(effect, kBossEffectZ);
    }
    const std::string helmet = kvdata::textAt(stats, "Default Helmet");
    if (!helmet.empty()) {
        const std::string helmetSheetName = helmetSheet(helmet);
        if (!helmetSheetName.empty()) (void)loadSpriteSheet(helmetSheetName, kHelmetSheetZ);
    }
}

void KVGameplayLayer::removeActorView(KVActorV* view) {
    if (m_views != nullptr && view != nullptr) m_views->removeObject(view);
}

// Builds the view class the actor names through the object factory. The factory's reference is
// released on every path, leaving the views array as the only holder of a view that was made and
// initialised.
void KVGameplayLayer::onNewActor(CCNotification* notification) {
    CCObject* object = notification != nullptr ? notification->getObject() : nullptr;
    if (object == nullptr || !object->isKindOf("KVActor") || m_views == nullptr) return;
    auto* actor = static_cast<KVActor*>(object);
    const std::string viewClass = actor->viewClassName();
    if (viewClass.empty()) return;
    CCObject* made = KVObjectFactory::create(viewClass);
    auto* view = dynamic_cast<KVActorV*>(made);
    if (view == nullptr) {
        if (made != nullptr) {
            logDebugMessage("KVGameplayLayer: %s is no actor view", viewClass.c_str());
            made->release();
        }
        return;
    }
    if (!view->initWithActor(actor, this)) {
        logDebugMessage("KVGameplayLayer: the %s of an actor could not be made; it is not shown",
                        viewClass.c_str());
        view->release();
        return;
    }
    m_views->addObject(view);
    view->release();
}

void KVGameplayLayer::onGameShutdown(CCNotification*) {
    m_camera.reset();
}

// Model first, then views, then camera, so views and camera see this frame's model state.
void KVGameplayLayer::update(float dt) {
    if (m_model == nullptr) return;
    // Keeps the layer alive to the end of the frame if something run below drops the last other
    // reference to it.
    const kvengine::CCRetained<kvengine::CCObject> hold(this);
    m_model->update(dt);
    if (m_views != nullptr) {
        // Views can be added (onNewActor) or removed (removeActorView) while the model or a view
        // updates. The loop walks the list as it stood before the views ran, and a view added
        // meanwhile first updates next frame.
        CCMutableArray<KVActorV*>* views = m_views->copy();
        for (KVActorV* view : *views)
            if (view->isAttached()) view->update(dt);
        views->release();
    }
    if (m_camera != nullptr) m_camera->update(dt);
}

void KVGameplayLayer::cleanup() {
    // The views and the camera retain the layer: dropping them breaks the cycles, also when the
    // program ends during a mission and no shutdown notification reaches the layer. The views are
    // not in the node tree, so they are cleaned up here: a view lets go of what holds it in turn
    // (an animation it watches calls back into it).
    if (m_views != nullptr) {
        // Each view is cleaned while the array still holds it; removeAllObjects then lets it go.
        for (KVActorV* view : *m_views)
            view->cleanup();
        m_views->removeAllObjects();
    }
    m_camera.reset();
    KVLayer::cleanup();
}

void KVGameplayLayer::cleanupBeforeDelete() {
    // true also cleans up the children, the map and sheets among them.
    removeAllChildren(true);
    // Removed before the members go, so no notification reaches a layer being torn down.
    CCNotificationCenter::getInstance()->removeObserver(this);
    // Detached from the layer before the layer lets go of its reference.
    if (m_tapRecognizer != nullptr) removeGestureRecognizer(m_tapRecognizer);
    m_tapRecognizer.reset();
    m_camera.reset();
    m_map.reset();
    m_views.reset();
    m_model.reset();
    m_controller.reset();
    m_sheets.reset();
    KVLayer::cleanupBeforeDelete();
}

// ---- input --------------------------------------------------------------------------------

void KVGameplayLayer::registerWithTouchDispatcher() {
    // Priority 0, and claimed touches are swallowed, so handlers behind the layer do not see them.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, 0, true);
}

// convertToGL flips the window's y-down point; convertToNodeSpace applies the layer's transform,
// camera pan and zoom included. A point 320 layer units from the origin lies 10 metres from it.
CCPoint KVGameplayLayer::metresForViewPoint(const CCPoint& viewPoint) {
    const CCPoint gl = CCDirector::getInstance()->convertToGL(viewPoint);
    const CCPoint local = convertToNodeSpace(gl);
    return CCPoint(local.x * kMetresPerPoint, local.y * kMetresPerPoint);
}

void KVGameplayLayer::offerToRecognizers(int phase, CCTouch* touch, CCEvent* event) {
    if (CCTouchDispatcher::getInstance()->isRecognizersSuspended()) return;
    // A set holding this touch alone, created and released for each offer.
    CCSet* one = new CCSet();
    one->addObject(touch);
    switch (phase) {
    case kTouchBegan:
        forwardTouchesBeganToRecognizers(one, event);
        break;
    case kTouchMoved:
        forwardTouchesMovedToRecognizers(one, event);
        break;
    case kTouchEnded:
        forwardTouchesEndedToRecognizers(one, event);
        break;
    // Cancelled and any other phase value go to the cancel path.
    default:
        forwardTouchesCancelledToRecognizers(one, event);
        break;
    }
    one->release();
}

bool KVGameplayLayer::touchBegan(CCTouch* touch, CCEvent* event) {
    if (m_controller == nullptr || touch == nullptr) return false;
    // Cleared before the offer, so only recognizers that take this touch set it, through
    // shouldRecognizerReceiveTouch.
    m_gestureTookTouch = false;
    offerToRecognizers(kTouchBegan, touch, event);
    const CCPoint p = metresForViewPoint(touch->getLocationInView());
    const bool pull = m_controller->onTouchBegan(p.x, p.y);
    if (pull) m_pullTouch = touch;
    // Claiming the touch keeps its later phases coming to the layer and its recognizers. A touch
    // that neither the pull nor a recognizer took is not claimed.
    return pull || m_gestureTookTouch;
}

void KVGameplayLayer::touchMoved(CCTouch* touch, CCEvent* event) {
    if (m_controller == nullptr || touch == nullptr) return;
    // Recognizers see the moves of every claimed touch; the controller sees only the pull's.
    offerToRecognizers(kTouchMoved, touch, event);
    if (touch != m_pullTouch) return;
    const CCPoint p = metresForViewPoint(touch->getLocationInView());
    m_controller->onTouchMoved(p.x, p.y);
}

void KVGameplayLayer::touchEnded(CCTouch* touch, CCEvent* event) {
    if (m_controller == nullptr || touch == nullptr) return;
    offerToRecognizers(kTouchEnded, touch, event);
    if (touch != m_pullTouch) return;
    // Cleared before the controller is told, so the next touch may begin a new pull.
    m_pullTouch = nullptr;
    const CCPoint p = metresForViewPoint(touch->getLocationInView());
    m_controller->onTouchEnded(p.x, p.y);
}

void KVGameplayLayer::touchCancelled(CCTouch* touch, CCEvent* event) {
    if (m_controller == nullptr || touch == nullptr) return;
    offerToRecognizers(kTouchCancelled, touch, event);
    if (touch != m_pullTouch) return;
    m_pullTouch = nullptr;
    // A cancel carries no position; the controller only abandons the pull.
    m_controller->onTouchCancelled();
}

void KVGameplayLayer::onTap(CCGestureRecognizer* recognizer, CCNode*) {
    auto* tap = dynamic_cast<CCTapGestureRecognizer*>(recognizer);
    if (tap == nullptr || m_controller == nullptr) return;
    const CCPoint p = metresForViewPoint(tap->getLocation());
    m_controller->onTap(p.x, p.y);
}

bool KVGameplayLayer::shouldRecognizerReceiveTouch(CCGestureRecognizer* recognizer, CCTouch* touch) {
    if (m_controller == nullptr || touch == nullptr) return false;
    const CCPoint p = metresForViewPoint(touch->getLocationInView());
    const bool taken = m_controller->shouldReceiveGesture(recognizer, p.x, p.y);
    // Accumulates, so any one recognizer taking the touch makes touchBegan claim it.
    m_gestureTookTouch = m_gestureTookTouch || taken;
    return taken;
}

bool KVGameplayLayer::shouldRecognizerHandleTouches(CCGestureRecognizer* recognizer) {
    return m_controller != nullptr && m_controller->shouldBeginGesture(recognizer);
}
