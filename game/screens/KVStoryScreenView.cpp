/*
 * Builds the story screen: the constructor adds the background, a large pearl counter, the back
 * button and a chapter list filled from buildChapterDictionary, which merges each chapter's game
 * data with the player's record. chapterChosen stores the chosen name in the menu manager and
 * moves to the world map; backChosen returns to the main menu.
 */
#include "game/screens/KVStoryScreenView.h"

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVScrollItem.h"

using namespace kvengine;

// The view's reference from new is handed to the autorelease pool before the scene adds it.
CCScene* KVStoryScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVStoryScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

KVStoryScreenView::KVStoryScreenView() {
    (void)init();
    addBackground(kBackgroundTag);
    if (KVPearlCountItem* pearls = KVPearlCountItem::createLarge()) {
        KVScreenGrid::placePearlCounter(pearls);
        addChildAtZWithTag(pearls, 1, kPearlsTag);
    }
    KVScreenGrid::addBackButton(this, "Story_Screen_Back", this, menu_selector(KVStoryScreenView::backChosen),
                                1, kBackTag);
    if (KVScrollItem* list = KVScrollItem::createWithChapters(buildChapterDictionary()))
        addChildAtZWithTag(list, 2, kListTag);
}

void KVStoryScreenView::onExit() {
    // Every child is removed and cleaned up before the base exit runs.
    removeAllChildren(true);
    KVScreenView::onExit();
}

// Keys come from the game data's chapters, so a chapter known only to the profile gets no entry.
// Each entry's title key is built from its chapter key: "ch1" gives "Story_Screen_ch1".
kvdata::Dict* KVStoryScreenView::buildChapterDictionary() {
    kvdata::Dict* chapters = KVGameParameters::getInstance()->getChapters();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* result = kvdata::newDict();
    for (const std::string& key : kvdata::keysOf(chapters)) {
        kvdata::Dict* definition = kvdata::dictAt(chapters, key);
        kvdata::Dict* record = profile->getChapterRecord(key);
        kvdata::Dict* entry = kvdata::newDict();
        // A chapter the profile does not know yet stays closed.
        kvdata::setInt(entry, "status_locked", kvdata::intAt(record, "status_locked", 1));
        kvdata::setInt(entry, "status_played", kvdata::intAt(record, "status_played"));
        if (CCString* sprite = kvdata::stringAt(definition, "sprite_name"))
            entry->setObject(sprite, "sprite_name");
        // The mission list is passed on as stored, of any object type; a chapter without a
        // definition lacks sprite, missions and number.
        if (definition != nullptr)
            if (CCObject* missions = definition->objectForKey("mission_list"))
                entry->setObject(missions, "mission_list");
        if (CCString* number = kvdata::stringAt(definition, "item_number"))
            entry->setObject(number, "item_number");
        kvdata::setText(entry, "title_name", "Story_Screen_" + key);
        result->setObject(entry, key);
    }
    return result;
}

void KVStoryScreenView::chapterChosen(CCNode* node, void* data) {
    (void)node;
    // data must be a string object holding the chapter name; anything else is logged and ignored.
    CCString* name = kvdata::asString(static_cast<CCObject*>(data));
    if (name == nullptr) {
        logDebugMessage("chapters: a chapter was chosen without a name");
        return;
    }
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    // The chapter name is stored before the state change to the world map.
    KVMenuManager::getInstance()->setChapterName(name);
    KVMenuManager::getInstance()->changeState(KVMenuManager::kWorldMapState);
}

void KVStoryScreenView::backChosen(CCObject* sender) {
    (void)sender;
    KVMenuManager::getInstance()->changeState(KVMenuManager::kMainMenuFromGameState);
}

KVScrollItem* KVStoryScreenView::getChapterList() const {
    CCNode* list = getChildByTag(kListTag);
    // Returns null when the tag holds no node or a node of another kind.
    return list != nullptr && list->isKindOf("KVScrollItem") ? static_cast<KVScrollItem*>(list) : nullptr;
}
