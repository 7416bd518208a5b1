/*
 * Builds the troops screen and keeps its team row in step with the player profile. The constructor
 * lays out the background, the Back and Shop buttons (with a "new" badge and a tutorial hint), a
 * carousel of creature cards from the game data and profile, the name label, the page arrows, the
 * panel, the title and the team row. Team slots are read from each selected creature's
 * "turnSpeed". onExit writes the slot order back and saves the profile. Every sprite sheet shown
 * in the row is recorded in sheetsLoaded, so releaseTeamFigures can unload exactly those sheets
 * before the view leaves for another state.
 */
#include "game/screens/KVTroopsScreenView.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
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
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/data/KVStoreCatalogue.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVCarouselSteps.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollOverlayView.h"
#include "game/menu/KVScrollScalableItem.h"
#include "game/menu/KVTitleItem.h"

using namespace kvengine;

namespace {

constexpr int kShopButtonKind = 4;
// Above the "new" badge, which sits on the same button item at kBadgeZ.
constexpr int kTroopsScreenViewHintZ = 1010;
constexpr int kTroopsScreenViewArrowZ = 4;
// The page arrows sit just under the row of cards: their touch areas stop short of the cards.
constexpr float kTroopsScreenViewArrowTouchScale = 1.5f;
constexpr int kBadgeZ = 10;
constexpr int kCardScanCount = 32;
// Fraction of the window height for the name label, e.g. a 320-point-high window puts it at y 32.
constexpr float kNameHeightShare = 0.1f;
const char* const kTroopsScreenViewFontName = "fonts/Kelvos-Kelvos.ttf";
// Name of the animation set whose scale factor sizes the slot figures.
const char* const kTroopsScreenViewKelvoSet = "kelvo";

CCSize windowSize() {
    return CCDirector::getInstance()->getWinSize();
}

CCString* troopsScreenViewLocalised(const char* key) {
    return localizeString(kvdata::newString(key));
}

std::string textOrEmpty(kvdata::Dict* entry, const char* key) {
    return kvdata::textAt(entry, key);
}

// True only when the profile has a forced step target whose screen is "shop"; the item it reports
// is fetched but not used.
bool stepTargetsShop() {
    CCString* screen = nullptr;
    CCString* item = nullptr;
    return KVPlayerParameters::getInstance()->getForcedStepTarget(&screen, &item) && screen != nullptr &&
           std::string(screen->c_str()) == "shop";
}

} // namespace

// The view is autoreleased, so the scene's child list is what keeps it alive; it is added under
// its own tag.
CCScene* KVTroopsScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVTroopsScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

KVTroopsScreenView::KVTroopsScreenView() {
    (void)init();
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_SQUAD);
    // Four empty names, one per slot, so teamName and setTeamName always find an entry and
    // teamIndexOf("") finds the first free slot.
    teamNames = kvdata::newArray();
    for (int s = 0; s < kSlotCount; ++s)
        teamNames->addObject(kvdata::newString(""));
    sheetsLoaded = kvdata::newDict();

    const CCSize win = windowSize();
    const float w = win.width;
    const float h = win.height;
    addBackground(kNoTag);
    KVScreenGrid::addBackButton(this, "WorldMap_Screen_Back", this,
                                menu_selector(KVTroopsScreenView::backPressed), 1, kBackTag);
    // If the button cannot be created, neither the badge nor the shop hint is shown.
    if (KVButton* shop = KVButton::createWithLabel(troopsScreenViewLocalised("WorldMap_Screen_Shop"), 0, 0,
                                                   kShopButtonKind, this,
                                                   menu_selector(KVTroopsScreenView::shopPressed))) {
        addChildAtZWithTag(shop, 1, kShopTag);
        KVScreenGrid::placeTopRight(shop);
        KVButtonItem* item = shop->getItem();
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        // The badge shows only while the profile reports unseen creatures or unseen helmets.
        if (item != nullptr && (profile->hasUnseenKelvos() || profile->hasUnseenHelmets())) {
            if (CCSprite* badge = CCSprite::createWithSpriteFrameName("KV_IconeNew.png")) {
                badge->setPosition(item->cornerMarkPosition(badge->getContentSize()));
                item->addChildAtZWithTag(badge, kBadgeZ, badge->getTag());
            }
        }
        if (item != nullptr && stepTargetsShop())
            if (CCSprite* hint = makeShopHint(item))
                item->addChildAtZWithTag(hint, kTroopsScreenViewHintZ, kShopHintTag);
    }

    // cardCarousel is stored only when initWithItems succeeds, so it can stay null; later code
    // checks for that.
    kvdata::Dict* entries = buildCardEntries();
    auto* carousel = new KVScrollScalableItem();
    carousel->autorelease();
    if (carousel->initWithItems(entries, kCardScanCount, KVScrollScalableItem::kCreatureCards)) {
        cardCarousel = carousel;
        addChildAtZWithTag(carousel, 2, kCarouselTag);
        // For a 320-point-high window this puts the carousel at y = 160 - 246.15 = -86.15.
        carousel->setPosition(CCPoint(0, h / 2 - h / 1.3f));
    }

    KVLabelWithShadow* name =
        KVLabelWithShadow::createWithStdString("kelvo name", kTroopsScreenViewFontName, 16);
    addChildAtZWithTag(name, 1, kNameTag);
    // Low enough that the page arrows beside it keep their touch areas off the cards above.
    name->setPosition(CCPoint(w / 2, h * kNameHeightShare));
    name->setAnchorPoint(CCPoint(0.5f, 0.5f));

    // Cards with "status_locked" 3 or a negative "item_number" do not count as pages, e.g. 10
    // entries with 2 such cards give lastPageIndex 7. This is only a first estimate;
    // resetPageRange replaces it on entry.
    int hidden = 0;
    for (const std::string& key : kvdata::keysOf(entries)) {
        kvdata::Dict* entry = kvdata::dictAt(entries, key);
        if (kvdata::intAt(entry, "status_locked") == 3 || kvdata::intAt(entry, "item_number") < 0) ++hidden;
    }
    arrowsUntouched = true;
    pageIndex = 0;
    lastPageIndex = static_cast<int>(kvdata::countOf(entries)) - hidden - 1;
    previousArrowMenu =
        addArrow("KV_Bt_FlecheGauche_Normal.png", "KV_Bt_FlecheGauche_Down.png",
                 menu_selector(KVTroopsScreenView::previousPage), w / 6, name->getPosition().y,
                 kTroopsScreenViewArrowZ, kTroopsScreenViewArrowTouchScale);
    nextArrowMenu = addArrow("KV_Bt_FlecheDroite_Normal.png", "KV_Bt_FlecheDroite_Down.png",
                             menu_selector(KVTroopsScreenView::nextPage), w - w / 6, name->getPosition().y,
                             kTroopsScreenViewArrowZ, kTroopsScreenViewArrowTouchScale);
    // pageIndex was just set to 0, so the left arrow starts hidden.
    if (pageIndex == 0) {
        if (previousArrowMenu != nullptr) previousArrowMenu->setVisible(false);
    } else if (pageIndex == lastPageIndex) {
        if (nextArrowMenu != nullptr) nextArrowMenu->setVisible(false);
    }
    // Arrow keys reach onKeyPress through the notification centre, not through the menus.
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVTroopsScreenView::onKeyPress), ccEventKeyPress());

    if (CCSprite* panel = CCSprite::createWithSpriteFrameName("KV_ZoneSquad.png")) {
        panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        panel->setPosition(panelPosition());
        addChildAtZWithTag(panel, 1, kPanelTag);
    }
    if (KVTitleItem* title = KVTitleItem::createWithTitle(troopsScreenViewLocalised("Troops_Screen_Troops"),
                                                          kTroopsScreenViewFontName, 26)) {
        addChildAtZWithTag(title, 1, kTitleTag);
        title->setPosition(KVScreenGrid::layoutPoint(415.5f, 432));
    }
    buildTeamRow();

    animating = false;
    touchState = kIdle;
    dragInProgress = false;
    CCNotificationCenter* centre = CCNotificationCenter::getInstance();
    // Both handlers listen for the same step-validated event: one for the placement hand, one for
    // the shop hint.
    centre->addObserver(this, notification_selector(KVTroopsScreenView::showPlacementHintIfNeeded),
                        EVENT_STEP_VALIDATED);
    centre->addObserver(this, notification_selector(KVTroopsScreenView::showShopHintOnStep),
                        EVENT_STEP_VALIDATED);
    inputBlocked = false;
}

// Observers are removed first, so no notification reaches a half-cleared view. Passing nullptr to
// the setters clears the drag sprites and the selected name before the base cleanup.
void KVTroopsScreenView::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    sheetsLoaded.reset();
    teamNames.reset();
    setDragFigure(nullptr);
    setHelmetSprite(nullptr);
    setSelectedName(nullptr);
    KVScreenView::cleanupBeforeDelete();
    CCNotificationCenter::getInstance()->removeObserver(this);
    // These raw pointers are cleared so nothing reads them after the base cleanup.
    previousArrowMenu = nullptr;
    nextArrowMenu = nullptr;
    cardCarousel = nullptr;
}

void KVTroopsScreenView::onEnter() {
    // The base onEnter runs first, so the carousel has laid out its row before resetPageRange
    // reads it.
    KVScreenView::onEnter();
    resetPageRange();
}

void KVTroopsScreenView::resetPageRange() {
    // The carousel builds its row in its own onEnter, at the row's start: only now is it known how
    // many cards the window holds.
    if (cardCarousel == nullptr || cardCarousel->getCount() == 0) return;
    pageIndex = 0;
    lastPageIndex = cardCarousel->lastRestingIndex();
    if (previousArrowMenu != nullptr) previousArrowMenu->setVisible(false);
    // The right arrow shows only when at least one resting position lies beyond the first, e.g.
    // lastRestingIndex 0 hides both arrows.
    if (nextArrowMenu != nullptr) nextArrowMenu->setVisible(lastPageIndex > 0);
}

void KVTroopsScreenView::onEnterTransitionDidFinish() {
    KVScreenView::onEnterTransitionDidFinish();
    // Called with no notification, so a pending tutorial step shows its hint once the screen has
    // fully appeared.
    showPlacementHintIfNeeded(nullptr);
}

// Slot s gets "turnSpeed" s + 1, e.g. slots ["A", "", "B", ""] give A 1 and B 3; empty slots write
// nothing.
void KVTroopsScreenView::onExit() {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    bool placed = false;
    for (int s = 0; s < kSlotCount; ++s) {
        const std::string name = teamName(s);
        if (name.empty()) continue;
        profile->setKelvoTurnSpeed(name, s + 1);
        placed = true;
    }
    // The slot order is kept even when the player quits from the next screen.
    if (placed && !profile->saveProfile()) logDebugMessage("troops: the team order could not be saved");
    KVScreenView::onExit();
}

// ---- lookups ----

kvdata::Dict* KVTroopsScreenView::buildCardEntries() {
    // One entry for each creature in the stats table that also has a profile record; creatures
    // without a record get no card. A missing "sprite_name" is stored as an empty string.
    kvdata::Dict* result = kvdata::newDict();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* stats = KVGameParameters::getInstance()->getKelvoStatsTable();
    for (const std::string& name : kvdata::keysOf(stats)) {
        kvdata::Dict* record = profile->getKelvoRecord(name);
        if (record == nullptr) continue;
        kvdata::Dict* row = kvdata::dictAt(stats, name);
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "status_locked", kvdata::intAt(record, "status_locked"));
        kvdata::setInt(entry, "item_number", kvdata::intAt(row, "item_number"));
        CCString* sprite = kvdata::stringAt(row, "sprite_name");
        entry->setObject(sprite != nullptr ? sprite : kvdata::newString(""), "sprite_name");
        kvdata::setInt(entry, "status_selected", kvdata::intAt(record, "status_selected"));
        result->setObject(entry, name);
    }
    return result;
}

// Same key set as buildCardEntries. "selected" is copied only when the record has it, and the
// helmet keys only when "helmet_name" is not empty. copyText stores "" for missing text, so
// readers never meet a null string.
kvdata::Dict* KVTroopsScreenView::buildRoster() {
    kvdata::Dict* result = kvdata::newDict();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVGameParameters* data = KVGameParameters::getInstance();
    kvdata::Dict* stats = data->getKelvoStatsTable();
    auto copyText = [](kvdata::Dict* from, const char* key, kvdata::Dict* to, const char* as) {
        CCString* text = kvdata::stringAt(from, key);
        to->setObject(text != nullptr ? text : kvdata::newString(""), as);
    };
    for (const std::string& name : kvdata::keysOf(stats)) {
        kvdata::Dict* record = profile->getKelvoRecord(name);
        if (record == nullptr) continue;
        kvdata::Dict* row = kvdata::dictAt(stats, name);
        kvdata::Dict* entry = kvdata::newDict();
        copyText(row, "sprite_name", entry, "sprite_name");
        copyText(row, "spritesheet_name", entry, "spritesheet_name");
        if (CCObject* selected = record->objectForKey("status_selected"))
            entry->setObject(selected, "selected");
        const std::string helmet = kvdata::textAt(record, "helmet_name");
        if (!helmet.empty()) {
            kvdata::Dict* helmetRow = data->getHelmetDefinition(helmet);
            copyText(helmetRow, "spritesheet_name", entry, "helmet_spritesheet_name");
            copyText(helmetRow, "sprite_name", entry, "helmet_sprite_name");
        }
        result->setObject(entry, name);
    }
    return result;
}

std::string KVTroopsScreenView::helmetSheetOf(kvdata::Dict* rosterEntry) {
    CCString* sheet = kvdata::stringAt(rosterEntry, "helmet_spritesheet_name");
    if (sheet == nullptr || sheet->text.empty()) return "";
    // e.g. "helm_frontend_ss" becomes "helm_ss"; a name without the marker comes back unchanged.
    CCString* full = sheet->replaceOccurrences("_frontend_ss", "_ss");
    const std::string result = full->text;
    // A replaced copy is ours to release; the unchanged name is the roster's.
    if (full != sheet) full->release();
    return result;
}

std::string KVTroopsScreenView::titleCaseWords(const std::string& text) {
    // Only ASCII a to z after a space is changed, and the first character never is, e.g. "fire
    // kelvo" becomes "fire Kelvo".
    std::string result = text;
    for (size_t i = 1; i < result.size(); ++i)
        if (result[i - 1] == ' ' && result[i] >= 'a' && result[i] <= 'z')
            result[i] = static_cast<char>(result[i] - 32);
    return result;
}

CCPoint KVTroopsScreenView::panelPosition() {
    return KVScreenGrid::layoutPoint(416, 369.5f);
}

CCPoint KVTroopsScreenView::slotPosition(int slot) {
    // Slots sit 90 layout units apart, so slot 0 is at x 284 and slot 3 at x 554; class icons use
    // the same x at y 399.
    return KVScreenGrid::layoutPoint(284 + kSlotPitch * slot, 342);
}

CCPoint KVTroopsScreenView::iconPosition(int slot) {
    return KVScreenGrid::layoutPoint(284 + kSlotPitch * slot, 399);
}

std::string KVTroopsScreenView::teamName(int slot) const {
    // An index outside 0 to 3, or a cleared name array, reads as an empty slot.
    if (teamNames == nullptr || slot < 0 || slot >= kSlotCount) return "";
    return kvdata::textOf(teamNames->objectAtIndex(static_cast<unsigned>(slot)));
}

void KVTroopsScreenView::setTeamName(int slot, const std::string& name) {
    if (teamNames == nullptr || slot < 0 || slot >= kSlotCount) return;
    // A new string object replaces the old one; an empty name frees the slot.
    teamNames->replaceObjectAtIndex(kvdata::newString(name), static_cast<unsigned>(slot));
}

bool KVTroopsScreenView::isSelectedInTeam() const {
    return selectedName != nullptr && teamIndexOf(selectedName->text) >= 0;
}

int KVTroopsScreenView::teamIndexOf(const std::string& name) const {
    // Returns the leftmost match, so teamIndexOf("") is the first free slot.
    for (int s = 0; s < kSlotCount; ++s)
        if (teamName(s) == name) return s;
    return -1;
}

// ---- team row ----

void KVTroopsScreenView::buildTeamRow() {
    // The row is filled in two passes. The first puts, for each position 1 to 4, the first member
    // found with that "turnSpeed" into slot position - 1. The second places leftover members into
    // free slots.
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* selected = profile->getSelectedKelvos();
    kvdata::Dict* roster = buildRoster();
    const std::vector<std::string> members = kvdata::keysOf(selected);
    int placed = 0;
    for (int n = 1; n <= kSlotCount; ++n) {
        std::string name;
        for (const std::string& member : members) {
            // A second member with the same position loses it, e.g. A and B both at 2: A takes
            // slot 1 and B is set to 5.
            if (kvdata::intAt(kvdata::dictAt(selected, member), "turnSpeed") != n) continue;
            if (name.empty())
                name = member;
            else
                profile->setKelvoTurnSpeed(member, 5);
        }
        if (name.empty()) continue;
        fillSlot(n - 1, name, roster);
        ++placed;
    }
    // When every member already has a slot, the second pass is skipped.
    if (placed >= static_cast<int>(members.size())) return;
    for (const std::string& member : members) {
        const int speed = profile->getKelvoTurnSpeed(member);
        if (speed >= 1 && speed <= 4 && teamIndexOf(member) >= 0) continue;
        // A member outside 1..5 goes on missions too: it is shown and placed like one without a slot.
        if (speed != 5) {
            if (speed >= 1 && speed <= 4) continue;
            logDebugMessage("troops: \"%s\" had the squad position %d; placed as one without a slot",
                            member.c_str(), speed);
            profile->setKelvoTurnSpeed(member, 5);
        }
        // Members without a slot fill the leftmost free slots in key order; once the row is full,
        // the rest stay off it.
        const int free = teamIndexOf("");
        if (free < 0) break;
        fillSlot(free, member, roster);
    }
}

// Figure, helmet and icon use tags offset by the slot, e.g. slot 2 gives 22, 32 and 132. The
// slot's name is recorded even when no sprite could be created.
void KVTroopsScreenView::fillSlot(int slot, const std::string& name, kvdata::Dict* roster) {
    kvdata::Dict* entry = kvdata::dictAt(roster, name);
    const std::string sheet = textOrEmpty(entry, "spritesheet_name");
    // The helmet sheet is loaded only when the creature's own sheet name is present.
    if (!sheet.empty()) {
        loadSpriteSheet(sheet);
        const std::string helmetSheet = helmetSheetOf(entry);
        if (!helmetSheet.empty()) loadSpriteSheet(helmetSheet);
    }
    const std::string sprite = textOrEmpty(entry, "sprite_name");
    if (!sprite.empty()) {
        if (CCSprite* figure = createIdleFigure(sprite, kFigureTag + slot)) {
            figure->setScale(1);
            addChildAtZWithTag(figure, 1, kFigureTag + slot);
            figure->setPosition(slotPosition(slot));
            // Scale 1 while the figure is added and placed, then the animation set's factor.
            figure->setScale(KVGameParameters::getInstance()->getAnimScaleFactor(kTroopsScreenViewKelvoSet));
        }
    }
    const std::string helmetSprite = textOrEmpty(entry, "helmet_sprite_name");
    if (!helmetSprite.empty()) {
        if (CCSprite* helmet = createIdleFigure(helmetSprite, kHelmetTag + slot)) {
            helmet->setScale(1);
            addChildAtZWithTag(helmet, 1, kHelmetTag + slot);
            helmet->setPosition(slotPosition(slot));
        }
    }
    const std::string className = classOf(name);
    if (!className.empty()) {
        const std::string frame = "KV_Icone_" + className + ".png";
        if (CCSprite* icon = CCSprite::createWithSpriteFrameName(frame.c_str())) {
            addChildAtZWithTag(icon, 1, kIconTag + slot);
            icon->setPosition(iconPosition(slot));
        }
    }
    setTeamName(slot, name);
}

// ---- sprite sheets ----

bool KVTroopsScreenView::isSheetLoaded(const std::string& sheetName) const {
    // Keys are the sheet names this view loaded; the stored values are empty strings and are never
    // read.
    return sheetsLoaded != nullptr && kvdata::hasKey(sheetsLoaded, sheetName);
}

void KVTroopsScreenView::loadSpriteSheet(const std::string& sheetName) {
    // An empty name, a cleared record or a sheet already loaded adds nothing, so each sheet
    // reaches the frame cache once per load.
    if (sheetName.empty() || sheetsLoaded == nullptr || isSheetLoaded(sheetName)) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = sheetName + ".plist";
    // A sheet missing from the resource index is not recorded, so a later call tries it again.
    if (!index->containsFileName(plist)) {
        logDebugMessage("troops: no sprite sheet \"%s\"", sheetName.c_str());
        return;
    }
    CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    kvdata::setText(sheetsLoaded, sheetName, "");
}

void KVTroopsScreenView::unloadSpriteSheet(const std::string& sheetName) {
    // Only sheets this view recorded are unloaded; frames go first, then the ".pvr.ccz" texture if
    // the index lists it.
    if (!isSheetLoaded(sheetName)) return;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
        index->pathForFileName(sheetName + ".plist").c_str());
    const std::string texture = sheetName + ".pvr.ccz";
    if (index->containsFileName(texture))
        CCTextureCache::getInstance()->removeTextureForKey(index->pathForFileName(texture).c_str());
    sheetsLoaded->removeObjectForKey(sheetName);
}

void KVTroopsScreenView::releaseTeamFigures() {
    // The roster is rebuilt here, so a creature's sheet names come from the current data. When two
    // slots share a sheet, the second unload does nothing because the first removed the record.
    kvdata::Dict* roster = buildRoster();
    for (int s = 0; s < kSlotCount; ++s) {
        if (getChildByTag(kFigureTag + s) == nullptr) continue;
        kvdata::Dict* entry = kvdata::dictAt(roster, teamName(s));
        if (entry == nullptr) continue;
        removeChildByTag(kFigureTag + s, true);
        unloadSpriteSheet(textOrEmpty(entry, "spritesheet_name"));
        if (getChildByTag(kHelmetTag + s) != nullptr) {
            removeChildByTag(kHelmetTag + s, true);
            unloadSpriteSheet(helmetSheetOf(entry));
        }
    }
}

// ---- buttons, arrows and keys ----

void KVTroopsScreenView::leaveFor(int stateId) {
    // Input is blocked before anything else, so a second tap during the state change is ignored by
    // the button handlers.
    inputBlocked = true;
    releaseTeamFigures();
    KVMenuManager::getInstance()->changeState(stateId);
}

void KVTroopsScreenView::backPressed(CCObject* sender) {
    (void)sender;
    if (inputBlocked) return;
    leaveFor(KVMenuManager::kWorldMapState);
}

// Same way out as leaveFor, but the menu manager's selected creature is cleared before the shop
// state starts.
void KVTroopsScreenView::shopPressed(CCObject* sender) {
    (void)sender;
    if (inputBlocked) return;
    inputBlocked = true;
    releaseTeamFigures();
    KVMenuManager::getInstance()->setSelectedKelvoName(nullptr);
    KVMenuManager::getInstance()->changeState(KVMenuManager::kShopState);
}

float KVTroopsScreenView::pageStep() const {
    // One card's pitch, gap included, once the row is laid out.
    return cardCarousel != nullptr && cardCarousel->getPitch() > 0 ? cardCarousel->getPitch() : kPageStep;
}

void KVTroopsScreenView::stopGlidingOnFirstStep() {
    KVScrollOverlayView* scroll = cardCarousel != nullptr ? cardCarousel->getScrollView() : nullptr;
    // Only the first arrow step stops the scroll; arrowsUntouched is cleared below, so later steps
    // keep any velocity.
    if (!arrowsUntouched || scroll == nullptr) return;
    // The first step starts from rest, whatever a fling left behind.
    scroll->setVelocity(CCPoint(0, 0));
    arrowsUntouched = false;
}

void KVTroopsScreenView::nextPage(CCObject* sender) {
    (void)sender;
    stopGlidingOnFirstStep();
    // The helper receives the page bounds and both arrow menus, so it can hide the arrow at either
    // end.
    kvmenu::stepCarousel(cardCarousel, 1, pageStep(), pageIndex, lastPageIndex, previousArrowMenu,
                         nextArrowMenu);
}

void KVTroopsScreenView::previousPage(CCObject* sender) {
    (void)sender;
    stopGlidingOnFirstStep();
    kvmenu::stepCarousel(cardCarousel, -1, pageStep(), pageIndex, lastPageIndex, previousArrowMenu,
                         nextArrowMenu);
}

void KVTroopsScreenView::onKeyPress(CCNotification* notification) {
    // A positive direction pages forward and a negative one back; zero is ignored. Keys go through
    // the same methods as the arrows, first-step stop included.
    const int direction = kvmenu::arrowKeyDirection(notification);
    if (direction > 0)
        nextPage(nullptr);
    else if (direction < 0)
        previousPage(nullptr);
}

void KVTroopsScreenView::onCardChanged(CCString* name) {
    auto* label = static_cast<KVLabelWithShadow*>(getChildByTag(kNameTag));
    if (label == nullptr || name == nullptr) return;
    // The label shows the creature's display title, not its data key.
    label->setString(kelvoTitle(name->text).c_str());
}

std::string KVTroopsScreenView::kelvoTitle(const std::string& name) {
    std::string title = name;
    // Order of choice: the catalogue's "title" for the creature, else its localised string, else
    // the raw name. Without a catalogue, the localised string or the name is used. e.g. "blue
    // kelvo" with neither gives "blue Kelvo".
    if (KVStoreCatalogue* store = KVStoreCatalogue::shared()) {
        kvdata::Dict* entry = store->findKelvoItem(name);
        if (CCString* own = kvdata::stringAt(entry, "title"))
            title = own->text;
        else if (CCString* text = getLocalizedString(name))
            title = text->text;
    } else if (CCString* text = getLocalizedString(name)) {
        title = text->text;
    }
    return titleCaseWords(title);
}

void KVTroopsScreenView::onCardActivated(CCNode* node, void* name) {
    (void)node;
    (void)name;
}

// ---- retaining setters ----

void KVTroopsScreenView::setHelmetSprite(CCSprite* helmet) {
    // cleanupBeforeDelete passes nullptr here to clear the drag helmet.
    dragHelmet = helmet;
}

void KVTroopsScreenView::setDragFigure(CCSprite* figure) {
    // cleanupBeforeDelete passes nullptr here to clear the drag figure.
    dragFigure = figure;
}

void KVTroopsScreenView::setSelectedName(CCString* name) {
    // cleanupBeforeDelete passes nullptr here to clear the selected name.
    selectedName = name;
}
