/*
 * Drives the menus as numbered states. changeState leaves the current state, makes a fresh state
 * object for the target's slot, opens it, and shows its scene either as the running scene or as an
 * overlay on it. A record holds the current and previous ids, and every change of either is
 * reported to the record observer when one is set. Overlays (the item and squad pop-ups) and
 * dialogues store the screen's id as previous, so closing them gives the record back to that
 * screen. Launching a mission hands the chapter and mission names to the game setup. The menu
 * sprite sheets are loaded at construction and again on each return from a mission.
 */
#include "game/menu/KVMenuManager.h"

#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/director/CCTransitionFade.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/menu/KVScreenStates.h"
#include "game/scene/KVGameplayScene.h"

using namespace kvengine;

namespace {

// Only ids 1 to 24 are states; changeState ignores any other id.
constexpr int kLastState = 24;
// A pop-up of this kind is the quit confirmation, which gets its own z over the running scene.
constexpr int kQuitConfirmationKind = 16;

// The sheets every menu screen draws from, loaded once for all of them.
const char* const kMenuSheets[] = {
    "frontEnd_51_ss",     "frontEnd_88_ss",     "background_ss",      "menu_TC2_ss",
    "menu_88_ss",         "shop_88_ss",         "consumables_TC4_ss", "consumables_51_ss",
    "bgr_main_anim_A_ss", "bgr_main_anim_B_ss", "bgr_main_anim_C_ss", "bgr_main_anim_D_ss",
    "bgr_main_anim_E_ss", "bgr_main_anim_F_ss", "bgr_main_anim_G_ss", "bgr_main_anim_H_ss",
    "bgr_main_anim_I_ss", "bgr_main_anim_J_ss", "bgr_main_anim_K_ss", "bgr_main_anim_L_ss",
    "bgr_main_anim_M_ss", "bgr_main_anim_N_ss", "background_HD_ss",
};

// Null when no director exists yet or nothing runs.
CCScene* runningScene() {
    CCDirector* director = CCDirector::existingInstance();
    return director != nullptr ? director->getRunningScene() : nullptr;
}

void post(CCString* name) {
    CCNotificationCenter::getInstance()->postNotification(name);
}

// A sheet found by the resource index under its own name, as a full path without ".plist".
std::string sheetBaseName(const std::string& name) {
    // A name the index does not know comes back unchanged and is looked up again when the sheets
    // load. A known name becomes its full path, e.g. ".../frontend_helmet_ss.plist" gives
    // ".../frontend_helmet_ss".
    CCResourceIndex* index = CCResourceIndex::getInstance();
    if (!index->containsFileName(name + ".plist")) return name;
    const std::string path = index->pathForFileName(name + ".plist");
    return path.substr(0, path.size() - std::string(".plist").size());
}

// A fresh state object for a slot.
KVStateMenu* newState(KVMenuManager::Slot slot) {
    // The pop-up item slot and any unlisted slot both get a pop-up item state.
    switch (slot) {
    case KVMenuManager::kMainMenuSlot:
        return new KVMainMenuScreenState();
    case KVMenuManager::kAboutSlot:
        return new KVAboutScreenState();
    case KVMenuManager::kOptionsSlot:
        return new KVOptionsScreenState();
    case KVMenuManager::kPlaySlot:
        return new KVPlayScreenState();
    case KVMenuManager::kStorySlot:
        return new KVStoryScreenState();
    case KVMenuManager::kHuddleSlot:
        return new KVHuddleScreenState();
    case KVMenuManager::kWorldMapSlot:
        return new KVWorldMapScreenState();
    case KVMenuManager::kTroopsSlot:
        return new KVTroopsScreenState();
    case KVMenuManager::kShopSlot:
        return new KVShopScreenState();
    case KVMenuManager::kEquipSlot:
        return new KVEquipScreenState();
    case KVMenuManager::kPopUpSquadSlot:
        return new KVPopUpSquadScreenState();
    case KVMenuManager::kVideoSlot:
        return new KVVideoState();
    case KVMenuManager::kPopUpItemSlot:
    default:
        return new KVPopUpItemScreenState();
    }
}

// Null for an empty slot or for a state that is not a KVScreenState, so callers log and show
// nothing.
CCScene* sceneOf(KVStateMenu* state) {
    if (state == nullptr || !state->isKindOf("KVScreenState")) return nullptr;
    return static_cast<KVScreenState*>(state)->getScene();
}

// The full screens: the slot of each id and the id its state is opened with. Ids that lay an
// overlay, launch or leave a mission, or have a row of their own are not here.
struct ScreenRow {
    int id;
    KVMenuManager::Slot slot;
    int openedWith;
};
// Each row opens its state with its own id, e.g. id 9 opens the world map slot with 9. changeState
// and slotLeftBy both read this table.
constexpr ScreenRow kScreens[] = {
    {3, KVMenuManager::kAboutSlot, 3},    {4, KVMenuManager::kOptionsSlot, 4},
    {5, KVMenuManager::kPlaySlot, 5},     {7, KVMenuManager::kStorySlot, 7},
    {8, KVMenuManager::kHuddleSlot, 8},   {9, KVMenuManager::kWorldMapSlot, 9},
    {11, KVMenuManager::kTroopsSlot, 11}, {12, KVMenuManager::kShopSlot, 12},
    {15, KVMenuManager::kEquipSlot, 15},
};

// The slot a state id is left from (exitState), or -1.
int slotLeftBy(int stateId) {
    // Ids 1 and 2 both leave the main menu slot, and the play-mode-from-game id leaves the play
    // slot. Rows of kScreens cover the full screens, e.g. 12 gives the shop slot. Every other id
    // gives -1 and is handled by exitState's own switch.
    switch (stateId) {
    case 1:
    case 2:
        return KVMenuManager::kMainMenuSlot;
    case KVMenuManager::kPlayModeFromGameState:
        return KVMenuManager::kPlaySlot;
    default:
        break;
    }
    for (const ScreenRow& row : kScreens)
        if (row.id == stateId) return row.slot;
    return -1;
}

} // namespace

// Sheets load before any state exists, so the first screen finds its frames.
KVMenuManager::KVMenuManager() {
    preloadMenuSpriteSheets();
    m_stateRecord.adopt(new KVStateMenu());
}

// Empties every slot before letting go of the record, the held strings and the sheet names, then
// the base singleton cleans up.
void KVMenuManager::cleanupBeforeDelete() {
    for (int slot = 0; slot < kSlotCount; ++slot)
        setSlot(static_cast<Slot>(slot), nullptr);
    m_stateRecord.reset();
    m_selectedKelvoName.reset();
    m_selectedShopItemName.reset();
    m_chapterName.reset();
    m_missionName.reset();
    m_popUpText.reset();
    m_worldMapMessage.reset();
    m_menuSpriteSheets.reset();
    KVSingletonObject::cleanupBeforeDelete();
}

// 0 once cleanup has dropped the record.
int KVMenuManager::getCurrentState() const {
    return m_stateRecord != nullptr ? m_stateRecord->getCurrentId() : 0;
}

int KVMenuManager::getPreviousState() const {
    return m_stateRecord != nullptr ? m_stateRecord->getPreviousId() : 0;
}

// Writing the id that is already current changes nothing and reports nothing.
void KVMenuManager::setCurrent(int id) {
    const bool changed = m_stateRecord->getCurrentId() != id;
    m_stateRecord->setCurrentId(id);
    if (changed) reportRecord();
}

void KVMenuManager::setPrevious(int id) {
    const bool changed = m_stateRecord->getPreviousId() != id;
    m_stateRecord->setPreviousId(id);
    if (changed) reportRecord();
}

// The observer is shared by the class and receives the current and previous ids after each change.
void KVMenuManager::reportRecord() {
    if (s_recordObserver != nullptr) s_recordObserver(getCurrentState(), getPreviousState());
}

// Slots outside 0 to kSlotCount - 1 are ignored.
void KVMenuManager::setSlot(Slot slot, KVStateMenu* state) {
    if (slot < 0 || slot >= kSlotCount) return;
    m_slots[slot] = state;
}

void KVMenuManager::setSelectedKelvoName(CCString* name) {
    m_selectedKelvoName = name;
}

void KVMenuManager::setSelectedShopItemName(CCString* name) {
    m_selectedShopItemName = name;
}

void KVMenuManager::setChapterName(CCString* name) {
    m_chapterName = name;
}

void KVMenuManager::setMissionName(CCString* name) {
    m_missionName = name;
}

void KVMenuManager::setPopUpText(CCString* text) {
    m_popUpText = text;
}

// Null when the pop-up slot is empty or its state has no screen scene.
CCScene* KVMenuManager::getPopUpScene() const {
    return sceneOf(m_slots[kPopUpItemSlot]);
}

// Loads the sheets in list order, so a frame name found in a later sheet takes that sheet's frame.
// The list of names replaces the one stored by any earlier call.
void KVMenuManager::preloadMenuSpriteSheets() {
    std::vector<std::string> sheets(std::begin(kMenuSheets), std::end(kMenuSheets));
    // The 800 x 600 twin of the menu background, loaded last so that its frames win.
    if (CCDirector::wideScreen == 0) sheets.emplace_back("ipad_menu_88_ss");
    sheets.push_back(sheetBaseName("frontend_helmet_ss"));
    sheets.push_back(sheetBaseName("frontend_kelvo_ss"));
    auto* names = new CCMutableArray<CCString*>();
    for (const std::string& sheet : sheets) {
        auto* name = new CCString(sheet);
        names->addObject(name);
        name->release();
    }
    m_menuSpriteSheets.adopt(names);

    CCResourceIndex* index = CCResourceIndex::getInstance();
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    for (const std::string& sheet : sheets) {
        const std::string file = sheet + ".plist";
        // A full path (from the lookups above) names its file directly.
        if (file[0] != '/' && !index->containsFileName(file)) {
            logDebugMessage("menu: no sprite sheet %s", file.c_str());
            continue;
        }
        frames->addSpriteFramesWithFile(file[0] == '/' ? file.c_str() : index->pathForFileName(file).c_str());
    }
}

// exitState takes an index, so state id N is left with N - 1. For example, a dialogue over screen
// 9 is ended first, which makes 9 current again. exitState(8) then closes the world map slot and
// records 9 as previous.
void KVMenuManager::leaveCurrentState() {
    // A dialogue lies over a screen: ending it gives the record back to that screen, which is left
    // next, so no screen state is forgotten in its slot.
    if (getCurrentState() == kDialogueState) exitState(kDialogueState - 1);
    const int current = getCurrentState();
    if (current >= 1 && current <= kLastState && current != kDialogueState) exitState(current - 1);
}

// The current id is taken from the state after it opens, not from openedWith.
KVStateMenu* KVMenuManager::openState(Slot slot, int openedWith, bool run) {
    KVStateMenu* state = newState(slot);
    state->autorelease();
    setSlot(slot, state);
    state->open(openedWith);
    setCurrent(state->getCurrentId());
    // Overlays and the video state pass false: their caller lays the scene over the running one,
    // or shows none.
    if (run) runScene(state);
    return state;
}

// The first scene starts the director; any later one replaces the running scene.
void KVMenuManager::runScene(KVStateMenu* state) {
    CCScene* scene = sceneOf(state);
    CCDirector* director = CCDirector::existingInstance();
    if (scene == nullptr || director == nullptr) {
        logDebugMessage("menu: state %d has no scene to show", getCurrentState());
        return;
    }
    if (director->getRunningScene() == nullptr)
        director->runWithScene(scene);
    else
        director->replaceScene(scene);
}

// The overlay scene becomes a child of the running scene under kOverlayTag, which is how
// closeOverlay finds it again.
void KVMenuManager::layOverRunningScene(KVStateMenu* state, int z) {
    CCScene* scene = sceneOf(state);
    CCScene* running = runningScene();
    if (scene == nullptr || running == nullptr) {
        logDebugMessage("menu: the overlay of state %d has no scene to lie over", getCurrentState());
        return;
    }
    running->addChildAtZWithTag(scene, z, kOverlayTag);
}

// Ids in kScreens take the generic path: leave the current state, then open and run the row's
// slot. The remaining ids each have their own case below.
void KVMenuManager::changeState(int stateId) {
    if (stateId < 1 || stateId > kLastState) return;
    for (const ScreenRow& row : kScreens) {
        if (row.id != stateId) continue;
        leaveCurrentState();
        openState(row.slot, row.openedWith, true);
        return;
    }
    switch (stateId) {
    // Pause on focus loss starts from the main menu on.
    case kMainMenuState: {
        leaveCurrentState();
        openState(kMainMenuSlot, kMainMenuState, true);
        post(EVENT_MUSIC_MENU_START);
        // From the main menu on, losing the window focus pauses the game.
        CCDirector* director = CCDirector::existingInstance();
        if (CCEGLView* view = director != nullptr ? director->getOpenGLView() : nullptr)
            view->setPauseOnFocusLoss(true);
        break;
    }
    case kMainMenuFromGameState:
    case kPlayModeFromGameState:
        // From a mission the menus come back without leaving it again (nothing to stop).
        if (getCurrentState() != kInGameState) leaveCurrentState();
        // These two ids open their slot with the id one below them.
        openState(stateId == kMainMenuFromGameState ? kMainMenuSlot : kPlaySlot, stateId - 1, true);
        break;
    case kWorldMapAfterMissionState:
        // The loading screen emptied the frame and texture caches, so the menu sheets load again
        // before the world map opens.
        preloadMenuSpriteSheets();
        if (getCurrentState() != kInGameState) leaveCurrentState();
        openState(kWorldMapSlot, kWorldMapState, true);
        post(EVENT_MUSIC_GAME_STOP);
        post(EVENT_MUSIC_MENU_START);
        break;
    case kTroopsAfterMissionState:
    case kShopAfterMissionState:
        preloadMenuSpriteSheets();
        leaveCurrentState();
        openState(stateId == kTroopsAfterMissionState ? kTroopsSlot : kShopSlot,
                  stateId == kTroopsAfterMissionState ? 11 : 12, true);
        post(EVENT_MUSIC_GAME_STOP);
        post(EVENT_MUSIC_MENU_START);
        break;
    case kSquadPopUpState:
        // The screen's id becomes previous before the pop-up opens, so leaving the pop-up makes
        // that screen current again.
        setPrevious(getCurrentState());
        layOverRunningScene(openState(kPopUpSquadSlot, kSquadPopUpState, false), kSquadPopUpZ);
        break;
    case kLaunchMissionState:
    case kRelaunchMissionState:
        post(EVENT_MUSIC_MENU_STOP);
        // The setup singleton is fetched before launchMission, which uses it first.
        KVGameSetup::getInstance();
        launchMission();
        break;
    case kInGameState:
        // No slot is opened: the record is only marked in game once the screen is left.
        setPrevious(getCurrentState());
        leaveCurrentState();
        setCurrent(kInGameState);
        break;
    case kCloseOverlayState:
        // The pop-up state is left first, which gives the record back to the screen. Then its
        // scene is removed from the running scene.
        leaveCurrentState();
        closeOverlay();
        break;
    case kDialogueState:
        startDialogue();
        break;
    case kIntroductionVideoState:
        // When the config disables the video, the main menu opens directly.
        if (KVGameSetup::getInstance()->getConfigBool("DisableIntroductionVideo")) {
            changeState(kMainMenuState);
            break;
        }
        leaveCurrentState();
        if (m_slots[kVideoSlot] == nullptr) {
            // Only state 23 makes the video state; without one, make it as 23 does.
            openState(kVideoSlot, kIntroductionVideoState, false);
        } else {
            m_slots[kVideoSlot]->open(kIntroductionVideoState);
            setCurrent(m_slots[kVideoSlot]->getCurrentId());
        }
        // endVideo then opens the main menu, so this state is passed through at once.
        endVideo();
        break;
    case kVideoState:
        leaveCurrentState();
        openState(kVideoSlot, kIntroductionVideoState, false);
        post(EVENT_MUSIC_MENU_STOP);
        endVideo();
        break;
    // The z depends on popUpKind, which callers set before asking for this state.
    case kItemPopUpState:
        // One pop-up at a time: a second one laid over the first would leave the first behind when
        // it closes, with this state kept for good.
        if (isPopUpOpen()) changeState(kCloseOverlayState);
        setPrevious(getCurrentState());
        layOverRunningScene(openState(kPopUpItemSlot, kItemPopUpState, false),
                            popUpKind == kQuitConfirmationKind ? kQuitConfirmationZ : kItemPopUpZ);
        break;
    default:
        break;
    }
}

// The same path as the item pop-up state, but with a state built by the caller and always at
// kItemPopUpZ.
void KVMenuManager::openPopUpState(KVScreenState* state) {
    if (state == nullptr) return;
    state->autorelease();
    if (isPopUpOpen()) changeState(kCloseOverlayState);
    setPrevious(getCurrentState());
    setSlot(kPopUpItemSlot, state);
    state->open(kItemPopUpState);
    setCurrent(state->getCurrentId());
    layOverRunningScene(state, kItemPopUpZ);
}

void KVMenuManager::endVideo() {
    // No video is ever played: the video state ends at once and the main menu follows, instead of
    // leaving the player on a screen that never moves on.
    logDebugMessage("menu: there is no introduction video; the main menu follows");
    changeState(kMainMenuState);
}

// Closes the slot's state if it has one, empties the slot and records stateId as previous.
void KVMenuManager::closeSlot(Slot slot, int stateId) {
    if (KVStateMenu* state = m_slots[slot]) state->close();
    setSlot(slot, nullptr);
    setPrevious(stateId);
}

void KVMenuManager::exitState(int stateIndex) {
    // Example: exitState(8) leaves state id 9.
    const int stateId = stateIndex + 1;
    const int slot = slotLeftBy(stateId);
    if (slot >= 0) {
        closeSlot(static_cast<Slot>(slot), stateId);
        return;
    }
    switch (stateId) {
    // After-mission ids have no slot of their own; leaving them only records an id as previous.
    case kWorldMapAfterMissionState:
        setPrevious(kWorldMapAfterMissionState);
        break;
    case kTroopsAfterMissionState:
        setPrevious(11);
        break;
    case kShopAfterMissionState:
        setPrevious(12);
        break;
    case kSquadPopUpState: {
        // As with the item pop-up, the screen underneath becomes current again and the pop-up id
        // becomes previous.
        if (KVStateMenu* state = m_slots[kPopUpSquadSlot]) state->close();
        setSlot(kPopUpSquadSlot, nullptr);
        setCurrent(getPreviousState());
        setPrevious(kSquadPopUpState);
        break;
    }
    case kInGameState:
        // Leaving a mission only stops the game music; the scene change is left to the caller.
        post(EVENT_MUSIC_GAME_STOP);
        break;
    case kDialogueState: {
        KVChatterManager* chatter = KVChatterManager::getInstance();
        chatter->endChatter();
        chatter->setHostScene(nullptr);
        // The screen under the dialogue is in force again.
        if (getCurrentState() == kDialogueState) {
            setCurrent(getPreviousState());
            setPrevious(kDialogueState);
        }
        break;
    }
    case kRelaunchMissionState:
        // Current goes back to the id recorded before the relaunch.
        setCurrent(getPreviousState());
        setPrevious(21);
        break;
    case kIntroductionVideoState:
        closeSlot(kVideoSlot, kIntroductionVideoState);
        break;
    case kItemPopUpState: {
        KVStateMenu* state = m_slots[kPopUpItemSlot];
        // An empty pop-up slot leaves the record as it is.
        if (state == nullptr) break;
        state->close();
        setSlot(kPopUpItemSlot, nullptr);
        setCurrent(getPreviousState());
        setPrevious(kItemPopUpState);
        break;
    }
    default:
        break;
    }
}

bool KVMenuManager::isQuitConfirmationOpen() const {
    // Decided only by the last pop-up kind set, which stays until another kind is set.
    return popUpKind == kQuitConfirmationKind;
}

bool KVMenuManager::isPopUpOpen() const {
    const int state = getCurrentState();
    return state == kItemPopUpState || state == kSquadPopUpState;
}

void KVMenuManager::openQuitConfirmation() {
    popUpKind = kQuitConfirmationKind;
    // The kind is set first because changeState reads it to choose the z.
    changeState(kItemPopUpState);
}

void KVMenuManager::openItemPopUp(int kind, CCString* subject) {
    popUpKind = kind;
    setPopUpText(subject);
    changeState(kItemPopUpState);
}

void KVMenuManager::leaveMissionThroughLoadingScreen(int kind) {
    CCDirector* director = CCDirector::existingInstance();
    if (director == nullptr) {
        logDebugMessage("menu: no director to show the loading screen of kind %d", kind);
        return;
    }
    // The loading screen then asks for the destination state on its own schedule.
    director->replaceScene(KVLoadingScreenView::createWithKind(kind));
}

void KVMenuManager::leaveMenusForGame() {
    // Called by the kind-2 loading screen before it drops the caches. The last state is recorded
    // as previous and the launch id as current.
    leaveCurrentState();
    setPrevious(getCurrentState());
    setCurrent(kLaunchMissionState);
}

void KVMenuManager::showWorldMapMessage() {
    if (m_worldMapMessage == nullptr) return;
    // Held here: the pop-up text takes it over while this manager lets go of it.
    const CCRetained<CCString> message(m_worldMapMessage.get());
    m_worldMapMessage.reset();
    openItemPopUp(static_cast<int>(KVPopUpKind::Message), message);
}

void KVMenuManager::launchMission() {
    KVGameSetup* setup = KVGameSetup::getInstance();
    // The team lists are emptied before the names are copied and buildTeam runs, so each launch
    // starts from an empty team.
    setup->getTeamKelvoNames()->removeAllObjects();
    setup->getTeamHelmetNames()->removeAllObjects();
    setup->getTeamSpawnPoints()->removeAllObjects();
    setup->setChapterName(m_chapterName);
    setup->setMissionName(m_missionName);
    setup->buildTeam();
    CCScene* mission = KVGameplayScene::create();
    CCDirector* director = CCDirector::existingInstance();
    if (mission == nullptr || director == nullptr) {
        // Missing mission files: back to the world map, whose sheets the loading screen dropped.
        logDebugMessage("menu: the mission \"%s\" of \"%s\" cannot be set up; back to the world map",
                        m_missionName != nullptr ? m_missionName->c_str() : "",
                        m_chapterName != nullptr ? m_chapterName->c_str() : "");
        // The message is shown by the world map once it is open again.
        setWorldMapMessage(kvdata::newString(kMissionNotLoadedKey));
        changeState(kWorldMapAfterMissionState);
        return;
    }
    // From the loading screen, which shows the mission's loading picture already, the mission's own
    // loading picture follows without a fade through black.
    CCScene* running = director->getRunningScene();
    // Only a launch from the loading screen skips the fade. A relaunch from anywhere else fades
    // through black over kMissionFadeSeconds.
    if (running != nullptr && running->isKindOf("KVLoadingScreenView"))
        director->replaceScene(mission);
    else
        director->replaceScene(CCTransitionFade::create(kMissionFadeSeconds, mission, ccColor3B{0, 0, 0}));
    // Records the launch state as previous and the in-game id as current.
    changeState(kInGameState);
}

void KVMenuManager::closeOverlay() {
    if (CCScene* running = runningScene()) running->removeChildByTag(kOverlayTag, true);
}

// The record moves to the dialogue even when a chatter is already running. In that case no second
// chatter is started.
void KVMenuManager::startDialogue() {
    setPrevious(getCurrentState());
    setCurrent(kDialogueState);
    KVChatterManager* chatter = KVChatterManager::getInstance();
    if (chatter->isChatterRunning()) return;
    chatter->setHostSceneToRunningScene();
    chatter->startChatter();
}
