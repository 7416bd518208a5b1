/*
 * Builds the equipment screen scene: the shop's two backdrop bands, a pearl counter, a back button
 * and two arrows, then a character card and a helmet portrait list. The card and list are for the
 * menu manager's selected creature. The arrows step that name through the profile's unlocked
 * creatures and rebuild both through removeCards then buildCards. Choosing or removing a helmet
 * writes the worn helmet to the profile, saves it and updates the card in place. Training is
 * driven by notifications: the card posts EVENT_KELVO_TRAIN_OK, and onKelvoTrainOk either opens
 * the pearl-lack pop-up or pays, raises the level, refreshes the card and posts the train
 * confirmation. The observer registered in the constructor is removed again in onExit.
 */
#include "game/screens/KVEquipScreenView.h"

#include <vector>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCMenu.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPortraitIcon.h"
#include "game/menu/KVPortraitItem.h"
#include "game/menu/KVScreenGrid.h"
#include "game/menu/KVShopCounter.h"
#include "game/screens/KVCharacterItem.h"

using namespace kvengine;

namespace {

// The popUpKind that onKelvoTrainOk sets before switching to the item pop-up state when the pearls
// fall short of the training price.
constexpr int kPopUpKindPearlLack = 1;

// Turns a layout coordinate into a screen point through the screen grid, so every position here
// follows the same grid as the shop.
CCPoint equipScreenViewAt(float x, float y) {
    return KVScreenGrid::layoutPoint(x, y);
}

// The selected creature's name as text; every lookup on this screen reads the creature through
// this, so changing the manager's selection changes what all later calls work on.
std::string equipScreenViewSelectedName() {
    return kvdata::textOf(KVMenuManager::getInstance()->getSelectedKelvoName());
}

} // namespace

// The view is autoreleased and held by the scene as its child at z 0 under kViewTag.
CCScene* KVEquipScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVEquipScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, kViewTag);
    return scene;
}

// Static decor comes first, then the card and helmet list for the current selection, and only then
// the observer for EVENT_KELVO_TRAIN_OK, which stays registered until onExit.
KVEquipScreenView::KVEquipScreenView() {
    (void)init();
    addBackground(-1);
    struct Picture {
        const char* frame;
        CCPoint point;
    };
    // The shop's two bands, where the shop draws them: the counter holds the portrait, the
    // figures, the Train button and the helmets, the dark band the name and level row.
    const Picture pictures[] = {
        {"KV_FondBasZoneShop.png", equipScreenViewAt(kvcounter::kCounterCentreX, kvcounter::kCounterCentreY)},
        {"KV_FondhautZoneShop.png",
         equipScreenViewAt(kvcounter::kCounterCentreX, kvcounter::kUpperBandCentreY)},
    };
    for (const Picture& picture : pictures) {
        // A frame that cannot be found skips its band instead of stopping the build.
        if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(picture.frame)) {
            sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
            sprite->setPosition(picture.point);
            addChildAtZWithTag(sprite, 1, -1);
        }
    }
    if (KVPearlCountItem* pearls = KVPearlCountItem::createLarge()) {
        KVScreenGrid::placePearlCounter(pearls);
        addChildAtZWithTag(pearls, 1, kPearlCounterTag);
    }
    KVScreenGrid::addBackButton(this, "Shop_Screen_Back", this, menu_selector(KVEquipScreenView::backPressed),
                                2, kBackButtonTag);
    // The arrows flank the card's name, above its rows of figures: their touch areas stop short
    // of the figures the card lets a player tap.
    constexpr float kArrowTouchScale = 1.5f;
    const CCPoint left = equipScreenViewAt(196, kvcounter::kCreatureArrowsY);
    const CCPoint right = equipScreenViewAt(392, kvcounter::kCreatureArrowsY);
    // addArrow's menu gets a tag so it can be found again; when addArrow returns null no tag is
    // set and that arrow is absent.
    if (CCMenu* arrow =
            addArrow("KV_Bt_FlecheGauche_Normal.png", "KV_Bt_FlecheGauche_Down.png",
                     menu_selector(KVEquipScreenView::previousPressed), left.x, left.y, 4, kArrowTouchScale))
        arrow->setTag(kPreviousArrowTag);
    if (CCMenu* arrow =
            addArrow("KV_Bt_FlecheDroite_Normal.png", "KV_Bt_FlecheDroite_Down.png",
                     menu_selector(KVEquipScreenView::nextPressed), right.x, right.y, 4, kArrowTouchScale))
        arrow->setTag(kNextArrowTag);
    buildCards();
    setTouchEnabled(true);
    CCNotificationCenter::getInstance()->addObserver(
        this, notification_selector(KVEquipScreenView::onKelvoTrainOk), EVENT_KELVO_TRAIN_OK);
}

// Removes every observation registered for this view before the base exit, so a later training
// notification cannot reach a view that has left the screen.
void KVEquipScreenView::onExit() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    KVScreenView::onExit();
}

// ---- entries ----

bool KVEquipScreenView::selectedCreatureIsKnown() {
    // Known only when both the game data's stats row and the profile's record exist; otherwise the
    // reason is logged and buildCards builds an empty card with no helmets.
    const std::string name = equipScreenViewSelectedName();
    const bool known = KVGameParameters::getInstance()->getKelvoStats(name) != nullptr &&
                       KVPlayerParameters::getInstance()->getKelvoRecord(name) != nullptr;
    if (!known) logDebugMessage("equipment: no stats row or profile record for \"%s\"", name.c_str());
    return known;
}

// Copies every key of the creature's stats row into a new dict, then adds the profile record's
// "level" and "status_selected" as text; an unknown name yields an empty dict rather than null.
kvdata::Dict* KVEquipScreenView::creatureEntry(CCString* kelvoName) {
    kvdata::Dict* entry = kvdata::newDict();
    const std::string name = kvdata::textOf(kelvoName);
    kvdata::Dict* row = KVGameParameters::getInstance()->getKelvoStats(name);
    if (row == nullptr) return entry;
    for (const std::string& key : kvdata::keysOf(row))
        entry->setObject(row->objectForKey(key), key);
    kvdata::Dict* record = KVPlayerParameters::getInstance()->getKelvoRecord(name);
    kvdata::setText(entry, "level", kvdata::textAt(record, "level"));
    kvdata::setText(entry, "status_selected", kvdata::textAt(record, "status_selected"));
    return entry;
}

// Starts from an empty dict and adds, key by key, the integer values of every helmet transferred
// to the selected creature whose lock status is unlocked. With two such helmets carrying "attack"
// 3 and 5, the entry's attack is 8. An unknown helmet name returns the empty dict.
kvdata::Dict* KVEquipScreenView::helmetEntry(CCString* helmetName) {
    kvdata::Dict* entry = kvdata::newDict();
    KVGameParameters* data = KVGameParameters::getInstance();
    kvdata::Dict* own = kvdata::dictAt(data->getHelmets(), kvdata::textOf(helmetName));
    if (own == nullptr) return entry;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Array* transferred = profile->getTransferredHelmets(equipScreenViewSelectedName());
    const unsigned count = transferred != nullptr ? transferred->count() : 0;
    for (unsigned i = 0; i < count; ++i) {
        const std::string helmet = kvdata::textOf(transferred, i);
        if (profile->getHelmetLockStatus(helmet) != kLockStatusUnlocked) continue;
        kvdata::Dict* row = kvdata::dictAt(data->getHelmets(), helmet);
        for (const std::string& key : kvdata::keysOf(row))
            kvdata::setInt(entry, key, kvdata::intAt(entry, key) + kvdata::intAt(row, key));
    }
    // The sprite keys, summed as integers above, are overwritten with the named helmet's own text.
    kvdata::setText(entry, "sprite_name", kvdata::textAt(own, "sprite_name"));
    kvdata::setText(entry, "spritesheet_name", kvdata::textAt(own, "spritesheet_name"));
    return entry;
}

kvdata::Dict* KVEquipScreenView::buildHelmetEntries() {
    kvdata::Dict* entries = kvdata::newDict();
    const std::string creature = equipScreenViewSelectedName();
    kvdata::Dict* stats = KVGameParameters::getInstance()->getKelvoStats(creature);
    // No helmets are listed when the creature has no stats row or its item_number is negative.
    if (stats == nullptr || kvdata::intAt(stats, "item_number") < 0) return entries;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const std::string worn = kvdata::textAt(profile->getKelvoRecord(creature), "helmet_name");
    kvdata::Dict* helmets =
        KVGameParameters::getInstance()->getHelmetsOfClass(kvdata::textAt(stats, "Class"));
    for (const std::string& name : kvdata::keysOf(helmets)) {
        const int status = profile->getHelmetLockStatus(name);
        // Withdrawn helmets are left out; every other status is listed and stored as
        // status_locked, so the list can show locked and shop helmets too.
        if (status == kLockStatusWithdrawn) continue;
        kvdata::Dict* row = kvdata::dictAt(helmets, name);
        kvdata::Dict* entry = kvdata::newDict();
        kvdata::setInt(entry, "status_locked", status);
        kvdata::setText(entry, "sprite_name", kvdata::textAt(row, "sprite_name"));
        // Only the worn helmet gets status_selected 1; an empty worn name marks none.
        kvdata::setInt(entry, "status_selected", !worn.empty() && worn == name ? 1 : 0);
        kvdata::setText(entry, "Class", kvdata::textAt(row, "Class"));
        kvdata::setText(entry, "item_number", kvdata::textAt(row, "item_number"));
        entries->setObject(entry, name);
    }
    return entries;
}

// ---- card and list ----

void KVEquipScreenView::buildCards() {
    // For an unknown creature the card gets a null entry, which leaves it empty, and the list gets
    // an empty dict.
    const bool known = selectedCreatureIsKnown();
    kvdata::Dict* entries = known ? buildHelmetEntries() : kvdata::newDict();
    auto* card = new KVCharacterItem();
    card->initWithEntry(known ? creatureEntry(KVMenuManager::getInstance()->getSelectedKelvoName())
                              : nullptr);
    card->autorelease();
    // The card sits at z 3 under kCardTag and at the origin with a zero anchor, so the card's
    // child positions are screen positions.
    addChildAtZWithTag(card, 3, kCardTag);
    card->setAnchorPoint(CCPointZero);
    card->setPosition(CCPointZero);
    if (known) {
        const std::string worn = kvdata::textAt(
            KVPlayerParameters::getInstance()->getKelvoRecord(equipScreenViewSelectedName()), "helmet_name");
        // Only a non-empty worn helmet is shown on the new card; helmetEntry reads the same
        // selected creature as the card.
        if (!worn.empty()) card->setupWithEntry(helmetEntry(kvdata::newString(worn)));
    }
    if (KVPortraitItem* list = KVPortraitItem::createWithEntries(
            entries, KVPortraitItem::kEquipHelmets, this, menu_selector(KVEquipScreenView::helmetChosen),
            menu_selector(KVEquipScreenView::helmetRemoved))) {
        addChildAtZWithTag(list, 3, kHelmetListTag);
        list->setAnchorPoint(CCPointZero);
        list->setPosition(CCPointZero);
    }
}

void KVEquipScreenView::removeCards() {
    // Each child is removed with cleanup; missing tags are passed over by removeChildByTag.
    for (int tag : {kCardTag, kHelmetListTag, 10})
        removeChildByTag(tag, true);
}

void KVEquipScreenView::refreshHelmetList() {
    // The entries are rebuilt from the profile, so the selected mark follows the helmet now worn.
    if (auto* list = dynamic_cast<KVPortraitItem*>(getChildByTag(kHelmetListTag)))
        list->refreshPortraits(menu_selector(KVEquipScreenView::helmetChosen), buildHelmetEntries(), this);
}

// ---- stepping ----

void KVEquipScreenView::stepSelection(int step) {
    // Candidates are the profile's creatures whose status_locked text is "0", in the order keysOf
    // gives. Forward takes the first candidate greater than the current name, wrapping to the
    // first. Backward takes the last smaller one, wrapping to the last. With candidates listed A,
    // C, E and current C, step 1 gives E and step -1 gives A. With current E, step 1 wraps to A.
    const std::string current = equipScreenViewSelectedName();
    std::vector<std::string> candidates;
    kvdata::Dict* creatures = kvdata::dictAt(KVPlayerParameters::getInstance()->getProfile(), "Kelvo");
    for (const std::string& name : kvdata::keysOf(creatures))
        if (kvdata::textAt(kvdata::dictAt(creatures, name), "status_locked") == "0")
            candidates.push_back(name);
    std::string chosen;
    if (step > 0) {
        for (const std::string& name : candidates)
            if (name > current) {
                chosen = name;
                break;
            }
        if (chosen.empty() && !candidates.empty()) chosen = candidates.front();
    } else {
        for (auto it = candidates.rbegin(); it != candidates.rend(); ++it)
            if (*it < current) {
                chosen = *it;
                break;
            }
        if (chosen.empty() && !candidates.empty()) chosen = candidates.back();
    }
    // The selection is left unchanged when no creature qualifies or the only match is the current
    // one.
    if (chosen.empty() || chosen == current) return;
    // The string starts with one reference, is handed to the manager, and that reference is then
    // given up.
    auto* name = new CCString(chosen);
    KVMenuManager::getInstance()->setSelectedKelvoName(name);
    name->release();
}

void KVEquipScreenView::selectNextKelvo() {
    stepSelection(1);
}

void KVEquipScreenView::selectPreviousKelvo() {
    stepSelection(-1);
}

void KVEquipScreenView::previousPressed(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT, this);
    // The old card and list go before the selection changes, and new ones are built for the
    // creature now selected.
    removeCards();
    selectPreviousKelvo();
    buildCards();
}

void KVEquipScreenView::nextPressed(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT, this);
    removeCards();
    selectNextKelvo();
    buildCards();
}

// ---- helmets ----

void KVEquipScreenView::helmetChosen(CCObject* icon) {
    // The helmet's name is read from the icon's user object; a sender that is not a node, or has
    // no name, only logs.
    auto* node = dynamic_cast<CCNode*>(icon);
    CCString* name = node != nullptr ? kvdata::asString(node->getUserObject()) : nullptr;
    if (name == nullptr) {
        logDebugMessage("equipment: a helmet icon without a helmet name");
        return;
    }
    // The name belongs to the icon, which the refreshed list may drop.
    const CCRetained<CCString> hold(name);
    KVMenuManager::getInstance()->setSelectedShopItemName(name);
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    const int status = profile->getHelmetLockStatus(name->text);
    // An unlocked helmet is worn at once: the card's current helmet is removed, and the profile is
    // set and saved. The card is then set up with the new helmet's entry and icon, and the list is
    // refreshed. A helmet still in the shop switches to the shop state; any other status does
    // nothing.
    if (status == kLockStatusUnlocked) {
        auto* card = dynamic_cast<KVCharacterItem*>(getChildByTag(kCardTag));
        if (card != nullptr) card->removeHelmet();
        profile->setKelvoHelmet(equipScreenViewSelectedName(), name->text);
        // The worn helmet is kept at once: leaving for the shop or quitting must not lose it.
        if (!profile->saveProfile()) logDebugMessage("equipment: the worn helmet could not be saved");
        if (card != nullptr && !name->text.empty()) {
            card->setupWithEntry(helmetEntry(name));
            card->setChosenHelmetIcon(dynamic_cast<KVPortraitIcon*>(node));
        }
        refreshHelmetList();
    } else if (status == kLockStatusInShop) {
        KVMenuManager::getInstance()->changeState(KVMenuManager::kShopState);
    }
}

void KVEquipScreenView::helmetRemoved(CCObject* sender) {
    (void)sender;
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // An empty helmet name in the record means no helmet, which buildHelmetEntries and buildCards
    // both read as nothing worn.
    profile->setKelvoHelmet(equipScreenViewSelectedName(), "");
    if (!profile->saveProfile()) logDebugMessage("equipment: the removed helmet could not be saved");
    if (auto* card = dynamic_cast<KVCharacterItem*>(getChildByTag(kCardTag))) card->removeHelmet();
    refreshHelmetList();
}

// ---- training and leaving ----

void KVEquipScreenView::onKelvoTrainOk(CCNotification* notification) {
    (void)notification;
    // Does nothing unless both the stats row and the profile record exist.
    const std::string creature = equipScreenViewSelectedName();
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    kvdata::Dict* record = profile->getKelvoRecord(creature);
    if (KVGameParameters::getInstance()->getKelvoStats(creature) == nullptr || record == nullptr) return;
    const int pearls = profile->getPearlAmount();
    const int cost = profile->getNextLevelUpCost(creature);
    KVMenuManager* menu = KVMenuManager::getInstance();
    // With 40 pearls and a cost of 50 the pop-up opens and nothing is paid or raised; the card
    // returns to idle when it closes.
    if (pearls < cost) {
        menu->popUpKind = kPopUpKindPearlLack;
        menu->changeState(KVMenuManager::kItemPopUpState);
        return;
    }
    // The cost was read before the level changes, so the price paid is that of the level being
    // bought; the new level is the record's level plus one.
    profile->removePearls(cost);
    profile->setKelvoLevel(creature, kvdata::intAt(record, "level") + 1);
    if (auto* counter = dynamic_cast<KVPearlCountItem*>(getChildByTag(kPearlCounterTag)))
        counter->startCountUp();
    // The card's level row is rebuilt before the confirmation is posted, so it shows the new level
    // when its rows start counting up.
    if (auto* card = dynamic_cast<KVCharacterItem*>(getChildByTag(kCardTag))) card->refreshLevelRow();
    if (!profile->saveProfile()) logDebugMessage("equipment: the training could not be saved");
    // The payload is the trained creature's name as a new string.
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_TRAIN_KELVO_CONFIRM,
                                                          kvdata::newString(creature));
}

void KVEquipScreenView::releaseCardSheets() {
    // Only the card's sheets are unloaded, and only when the card is present.
    if (auto* card = dynamic_cast<KVCharacterItem*>(getChildByTag(kCardTag))) card->unloadAllSpriteSheets();
}

void KVEquipScreenView::backPressed(CCObject* sender) {
    (void)sender;
    // The card's sheets are released before the state change to the troops screen, and the profile
    // is saved after it.
    releaseCardSheets();
    KVMenuManager::getInstance()->changeState(KVMenuManager::kTroopsState);
    if (!KVPlayerParameters::getInstance()->saveProfile())
        logDebugMessage("equipment: the equipment could not be saved");
}
