/*
 * Builds the world-map screen: a backdrop, a back button, in solo a squad button with its marks,
 * and a star panel whose carousel holds one bubble per mission of the solo chapter or per
 * multiplayer map. The constructor builds everything from a mission dictionary made by one of the
 * two static builders, which turn game data and the player profile into the entries the panel
 * reads. The current page stays -1 until onEnter reads the carousel's index. After that the arrows
 * and the left and right keys step the carousel through kvmenu::stepCarousel, which is handed the
 * page, the last page index and both arrow menus. Choosing a bubble lands in missionChosen, and
 * cleanupBeforeDelete drops the key observer that the constructor registers last.
 */
#include "game/screens/KVWorldMapScreenView.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVCarouselSteps.h"
#include "game/menu/KVDoubleTapHint.h"
#include "game/menu/KVLoadingScreenView.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/screens/KVInteractivePictureItem.h"

using namespace kvengine;

namespace {

constexpr int kSquadButtonKind = 3;
constexpr int kWorldMapScreenViewArrowZ = 4;
// Keeps the double-tap hint above the "new" badge (z 10) on the squad item.
constexpr int kWorldMapScreenViewHintZ = 1010;
constexpr int kWorldMapScreenViewBadgeZ = 10;

// Wraps the key in a new string and runs it through the localization manager; used for the squad
// button's label.
CCString* worldMapScreenViewLocalised(const char* key) {
    return localizeString(kvdata::newString(key));
}

// A solo chapter's own backdrop, "KV_Fond_<chapter>.png" from this sheet (loaded on first use),
// placed as every screen's backdrop is. Null, logged, when the chapter has none.
const char* const kChapterBackdropSheet = "worldmap_65_ss.plist";

CCSprite* chapterBackdrop(const std::string& chapter) {
    // An empty name, as passed for multiplayer or when no chapter is set, returns null before the
    // cache is touched, so the caller falls back to the shared backdrop.
    if (chapter.empty()) return nullptr;
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    const std::string name = "KV_Fond_" + chapter + ".png";
    // The cache is checked first so the sheet is only loaded when the frame is missing; the second
    // check catches a sheet that is absent from the resource index or that has no frame for this
    // chapter.
    if (!frames->hasSpriteFrame(name.c_str())) {
        CCResourceIndex* index = CCResourceIndex::getInstance();
        if (index->containsFileName(kChapterBackdropSheet))
            frames->addSpriteFramesWithFile(index->pathForFileName(kChapterBackdropSheet).c_str());
        if (!frames->hasSpriteFrame(name.c_str())) {
            logDebugMessage("world map: no backdrop %s for the chapter, the menus' one is shown",
                            name.c_str());
            return nullptr;
        }
    }
    return CCSprite::createWithSpriteFrameName(name.c_str());
}

} // namespace

// The view is autoreleased before being added, following the engine's create pattern, and is
// placed at z 0 under its own tag.
CCScene* KVWorldMapScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVWorldMapScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

// Order matters: the screen notification and the store sync run before any mission data is read,
// so whatever the sync adds to the profile is seen by the lock statuses below, and the key
// observer is added last, after every early return.
KVWorldMapScreenView::KVWorldMapScreenView() {
    (void)init();
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_MAP_SELECTION);
    // Purchases waiting for the map are delivered once it is on the screen, where their pop-ups
    // can be seen (onEnterTransitionDidFinish).
    if (KVStoreCatalogue* store = KVStoreCatalogue::shared()) store->syncCatalogueWithProfile();
    const CCSize win = CCDirector::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;

    KVGameSetup* setup = KVGameSetup::getInstance();
    // Only solo reads a chapter; multiplayer passes an empty name below, which chapterBackdrop
    // answers with null, so addBackground is used.
    CCString* chapterName = setup->solo ? KVMenuManager::getInstance()->getChapterName() : nullptr;
    if (CCSprite* backdrop = chapterBackdrop(chapterName != nullptr ? chapterName->c_str() : ""))
        addBackgroundPicture(backdrop, kBackgroundTag);
    else
        addBackground(kBackgroundTag);
    KVScreenGrid::addBackButton(this, "WorldMap_Screen_Back", this,
                                menu_selector(KVWorldMapScreenView::backChosen), 1, kBackTag);

    kvdata::Dict* missions = nullptr;
    // The squad button exists only in solo; if its creation fails it is simply left out and the
    // mission dictionary is still built.
    if (setup->solo) {
        if (KVButton* squad = KVButton::createWithLabel(worldMapScreenViewLocalised("WorldMap_Screen_Squad"),
                                                        0, 0, kSquadButtonKind, this,
                                                        menu_selector(KVWorldMapScreenView::troopsChosen))) {
            KVScreenGrid::placeTopRight(squad);
            addChildAtZWithTag(squad, 1, kSquadTag);
            addSquadMarks(squad->getItem());
        }
        missions = buildSoloMissionDictionary();
    } else {
        missions = buildHuddleMapDictionary();
    }
    // Without missions the view keeps only its backdrop and buttons: no panel, no arrows, no key
    // observer, and onEnter finds no panel and leaves the page at -1.
    if (missions == nullptr) {
        logDebugMessage("world map: no missions to show");
        return;
    }

    // Counts entries whose status_locked is 1, which the panel hides, so that the page count
    // covers only the bubbles shown.
    int hidden = 0;
    for (const std::string& key : kvdata::keysOf(missions))
        if (kvdata::intAt(kvdata::dictAt(missions, key), "status_locked") == 1) ++hidden;
    m_starPanel = KVInteractivePictureItem::createWithMissions(missions);
    if (m_starPanel != nullptr) {
        // Anchored at its lower-left corner and placed so its centre is the window's: a 960x640
        // window and a 600x300 panel give an origin of (180, 170).
        const CCSize panel = m_starPanel->getContentSize();
        m_starPanel->setAnchorPoint(CCPoint(0, 0));
        // Centred on the window; the carousel centres its current bubble in it.
        m_starPanel->setPosition(CCPoint((W - panel.width) / 2, H / 2 - panel.height / 2));
        // The multiplayer maps have no stars to earn: their picker shows no star zone.
        m_starPanel->setStarsShown(setup->solo);
        addChildAtZWithTag(m_starPanel, 2, kPanelTag);
    }
    m_currentPage = -1;
    // m_pageCount is the last bubble's index, not a count: 6 entries with 2 hidden give 6 - 2 - 1
    // = 3, so pages run from 0 to 3; a single shown bubble gives 0.
    m_pageCount = static_cast<int>(kvdata::countOf(missions)) - hidden - 1;

    // The arrows sit a sixth of the width in from each side and 10 points above a third of the
    // height: on a 960x640 window they land at (160, 223.3) and (800, 223.3).
    m_previousMenu = addArrow("KV_Bt_FlecheGauche_Normal.png", "KV_Bt_FlecheGauche_Down.png",
                              menu_selector(KVWorldMapScreenView::previousMission), W / 6, H / 3 + 10,
                              kWorldMapScreenViewArrowZ);
    m_nextMenu = addArrow("KV_Bt_FlecheDroite_Normal.png", "KV_Bt_FlecheDroite_Down.png",
                          menu_selector(KVWorldMapScreenView::nextMission), W - W / 6, H / 3 + 10,
                          kWorldMapScreenViewArrowZ);
    if (m_currentPage == 0) {
        if (m_previousMenu != nullptr) m_previousMenu->setVisible(false);
    } else if (m_currentPage == m_pageCount) {
        if (m_nextMenu != nullptr) m_nextMenu->setVisible(false);
    }
    // Registered last, so a constructor that returned early never observes keys.
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVWorldMapScreenView::onKeyPress), ccEventKeyPress());
}

// Both marks become children of the button item and are positioned in its own coordinates.
void KVWorldMapScreenView::addSquadMarks(KVButtonItem* item) {
    if (item == nullptr) return;
    const CCSize size = item->getContentSize();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // The "new" badge goes in the item's corner whenever the profile reports unseen creatures or
    // unseen helmets, independently of the hint below.
    if (profile->hasUnseenKelvos() || profile->hasUnseenHelmets()) {
        if (CCSprite* badge = CCSprite::createWithSpriteFrameName("KV_IconeNew.png")) {
            badge->setPosition(item->cornerMarkPosition(badge->getContentSize()));
            item->addChildAtZWithTag(badge, kWorldMapScreenViewBadgeZ, badge->getTag());
        }
    }
    CCString* screen = nullptr;
    CCString* target = nullptr;
    // The double-tap hand is shown only while the profile has a forced step whose screen is "team"
    // or "shop"; when there is no forced step or no screen, the method returns here, after the
    // badge has been placed.
    if (!profile->getForcedStepTarget(&screen, &target) || screen == nullptr) return;
    const std::string name = screen->c_str();
    if (name != "team" && name != "shop") return;
    if (CCSprite* hand = createDoubleTapHint()) {
        // Centred across the item and three quarters of the way up: a 200x80 item gets the hand at
        // (100, 60).
        hand->setPosition(CCPoint(0.5f * size.width, 0.75f * size.height));
        item->addChildAtZWithTag(hand, kWorldMapScreenViewHintZ, hand->getTag());
    }
}

// The observer is removed first so that no key press reaches the view during teardown, and the
// pointers are cleared so that no later call steps through them; the base class runs last.
void KVWorldMapScreenView::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_previousMenu = nullptr;
    m_nextMenu = nullptr;
    m_starPanel = nullptr;
    KVScreenView::cleanupBeforeDelete();
}

void KVWorldMapScreenView::onEnter() {
    // The carousel builds itself here and reports its current bubble at once.
    KVScreenView::onEnter();
    // The page is set up only on the first entry that has a carousel: later entries keep the page
    // the arrows reached, and a view without a panel or carousel keeps -1.
    if (m_currentPage != -1 || m_starPanel == nullptr || m_starPanel->getCarousel() == nullptr) return;
    m_currentPage = m_starPanel->getCarousel()->getCurrentIndex();
    // Each arrow is hidden when there is nothing its way: with a single bubble, both are.
    if (m_currentPage == 0 && m_previousMenu != nullptr) m_previousMenu->setVisible(false);
    if (m_currentPage == m_pageCount && m_nextMenu != nullptr) m_nextMenu->setVisible(false);
}

void KVWorldMapScreenView::onEnterTransitionDidFinish() {
    KVPlayerParameters::getInstance();
    KVScreenView::onEnterTransitionDidFinish();
    // Only now is the map the running scene that a pop-up can lie over.
    KVMenuManager::getInstance()->showWorldMapMessage();
    // Each with its pop-up in turn, after the message's.
    if (KVStoreCatalogue* store = KVStoreCatalogue::shared()) store->deliverPendingPurchases();
}

// Joins each mission definition of the menu manager's chapter with the player's record for it: the
// lock status comes from the profile, the item count from the definition, and the stars and lock
// flags from the record.
kvdata::Dict* KVWorldMapScreenView::buildSoloMissionDictionary() {
    CCString* chapterName = KVMenuManager::getInstance()->getChapterName();
    const std::string chapter = chapterName != nullptr ? chapterName->c_str() : "";
    kvdata::Dict* definitions =
        kvdata::dictAt(KVGameParameters::getInstance()->getMissionDefinitions(), chapter);
    // An unknown chapter, including the empty name used when none is set, gives null, and the
    // constructor then shows no panel.
    if (definitions == nullptr) {
        logDebugMessage("world map: no missions for the chapter \"%s\"", chapter.c_str());
        return nullptr;
    }
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* records = profile->getChapterMissionRecords(chapter);
    kvdata::Dict* result = kvdata::newDict();
    for (const std::string& mission : kvdata::keysOf(definitions)) {
        kvdata::Dict* definition = kvdata::dictAt(definitions, mission);
        kvdata::Dict* record = kvdata::dictAt(records, mission);
        const int speedStars = kvdata::intAt(definition, "speedStar_number");
        const int turnScore = kvdata::intAt(record, "turn_score");
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "status_locked", profile->getMissionLockStatus(mission, chapter));
        kvdata::setInt(entry, "item_number", kvdata::intAt(definition, "item_number"));
        kvdata::setInt(entry, "max_star", kvdata::intAt(record, "max_star"));
        // A mission without a record shows every star as not earned.
        kvdata::setInt(entry, "hidden_locked", kvdata::intAt(record, "hidden_locked", 1));
        kvdata::setInt(entry, "surviva_locked", kvdata::intAt(record, "surviva_locked", 1));
        kvdata::setInt(entry, "speed_locked", kvdata::intAt(record, "speed_locked", 1));
        // speed_number is the definition's speed-star figure minus the recorded turn score, or the
        // figure itself when the score is 0: 12 and 9 give 3, and 12 and 0 give 12.
        kvdata::setInt(entry, "speed_number", turnScore == 0 ? speedStars : speedStars - turnScore);
        // The definition's own string is stored when present and empty text otherwise, so every
        // solo entry carries the key.
        CCString* hide = kvdata::stringAt(definition, "hideStarPanel");
        if (hide != nullptr)
            entry->setObject(hide, "hideStarPanel");
        else
            kvdata::setText(entry, "hideStarPanel", "");
        result->setObject(entry, mission);
    }
    return result;
}

// Flattens the multiplayer map data into one level of name -> entry and gives every entry the star
// values of a map with no stars: max 0, all three lock flags 1 and speed number 0.
kvdata::Dict* KVWorldMapScreenView::buildHuddleMapDictionary() {
    kvdata::Dict* maps = KVGameParameters::getInstance()->getMultiplayerMaps();
    if (maps == nullptr) return nullptr;
    // The game data groups the maps ("Huddle01" -> map name -> map); a map may also stand at the
    // top, with its "item_number".
    std::vector<std::pair<std::string, kvdata::Dict*>> found;
    for (const std::string& key : kvdata::keysOf(maps)) {
        kvdata::Dict* value = kvdata::dictAt(maps, key);
        // A key for which dictAt gives null is skipped.
        if (value == nullptr) continue;
        // A dictionary with "item_number" is taken as a map under its own key; any other
        // dictionary is read as a group whose dictionary children are maps named by their keys,
        // and only that one level of grouping is read.
        if (kvdata::hasKey(value, "item_number")) {
            found.emplace_back(key, value);
            continue;
        }
        for (const std::string& name : kvdata::keysOf(value))
            if (kvdata::Dict* map = kvdata::dictAt(value, name)) found.emplace_back(name, map);
    }
    kvdata::Dict* result = kvdata::newDict();
    for (const auto& [name, map] : found) {
        kvdata::Dict* entry = kvdata::newDict();
        // Only the lock status and the item number come from the map data.
        kvdata::setInt(entry, "status_locked", kvdata::intAt(map, "status_locked"));
        kvdata::setInt(entry, "item_number", kvdata::intAt(map, "item_number"));
        kvdata::setInt(entry, "max_star", 0);
        kvdata::setInt(entry, "hidden_locked", 1);
        kvdata::setInt(entry, "surviva_locked", 1);
        kvdata::setInt(entry, "speed_locked", 1);
        kvdata::setInt(entry, "speed_number", 0);
        result->setObject(entry, name);
    }
    return result;
}

void KVWorldMapScreenView::nextMission(CCObject* sender) {
    (void)sender;
    // A missing panel passes a null carousel; the step is +1 by one bubble pitch, and the page,
    // the last page index and both arrow menus are handed over with it.
    kvmenu::stepCarousel(m_starPanel != nullptr ? m_starPanel->getCarousel() : nullptr, 1, kArrowStep,
                         m_currentPage, m_pageCount, m_previousMenu, m_nextMenu);
}

void KVWorldMapScreenView::previousMission(CCObject* sender) {
    (void)sender;
    kvmenu::stepCarousel(m_starPanel != nullptr ? m_starPanel->getCarousel() : nullptr, -1, kArrowStep,
                         m_currentPage, m_pageCount, m_previousMenu, m_nextMenu);
}

// A positive direction moves on, a negative one moves back, and 0 does nothing.
void KVWorldMapScreenView::onKeyPress(CCNotification* notification) {
    const int direction = kvmenu::arrowKeyDirection(notification);
    if (direction > 0)
        nextMission(nullptr);
    else if (direction < 0)
        previousMission(nullptr);
}

void KVWorldMapScreenView::troopsChosen(CCObject* sender) {
    (void)sender;
    KVMenuManager::getInstance()->changeState(KVMenuManager::kTroopsState);
}

void KVWorldMapScreenView::backChosen(CCObject* sender) {
    (void)sender;
    // Solo returns to the main menu; multiplayer goes to state 8.
    KVMenuManager::getInstance()->changeState(
        KVGameSetup::getInstance()->solo ? KVMenuManager::kMainMenuFromGameState : 8);
}

void KVWorldMapScreenView::missionChosen(CCNode* node, void* data) {
    (void)node;
    // The bubble's name arrives as an untyped pointer and is read back as a string; a null or
    // "Name undefined" result posts the invalidated event and leaves the screen unchanged.
    CCString* name = kvdata::asString(static_cast<CCObject*>(data));
    if (name == nullptr || std::string(name->c_str()) == "Name undefined") {
        CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_INVALIDATED, this);
        return;
    }
    // The name is stored before the validated event and the scene change, so it is already set
    // when any observer of the event or the loading scene runs.
    KVMenuManager::getInstance()->setMissionName(name);
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    KVGameSetup::getInstance();
    CCDirector::getInstance()->replaceScene(KVLoadingScreenView::createWithKind(2));
}
