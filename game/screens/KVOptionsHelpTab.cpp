// The help tab of the options screen: the help dialogues by title, View to play one over the
// screen, write-to-us and the two community buttons.
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCLayer.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/screens/KVOptionsScreenView.h"

using namespace kvengine;

namespace {

constexpr const char* kOptionsHelpTabFont = "fonts/Kelvos-Kelvos.ttf";
constexpr float kWriteToUsFontSize = 16;
// The small caption button: the small "view" button's eye leaves no room for a caption.
constexpr int kViewButtonKind = 1;
constexpr float kSocialSpacing = 10;

// Builds a menu item from sprite frames. It returns null when the normal frame is missing, or when
// a pressed frame is named but missing. Passing a null pressedName gives an item with no pressed
// image.
CCMenuItemSprite* spriteItem(const char* normalName, const char* pressedName, CCObject* target,
                             SEL_MenuHandler action) {
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalName);
    CCSprite* pressed = pressedName != nullptr ? CCSprite::createWithSpriteFrameName(pressedName) : nullptr;
    if (normal == nullptr || (pressedName != nullptr && pressed == nullptr)) return nullptr;
    return CCMenuItemSprite::createWithSpritesAndTarget(normal, pressed, target, action);
}

// Drops the talking-portrait sheet that the first step of help dialogue `key` loaded.
void unloadTalkingPortrait(const std::string& key) {
    // Follows the table "Tutos_CHAT", then entry `key`, then its "Dialog1", then that step's
    // "animation_name". A missing link at any step leaves the name empty, and the function logs
    // and returns.
    kvdata::Dict* dialogues = kvdata::loadDataTable("Tutos_CHAT");
    kvdata::Dict* dialogue = dialogues != nullptr ? kvdata::dictAt(dialogues, key) : nullptr;
    kvdata::Dict* first = dialogue != nullptr ? kvdata::dictAt(dialogue, "Dialog1") : nullptr;
    const std::string animation = first != nullptr ? kvdata::textAt(first, "animation_name") : "";
    if (animation.empty()) {
        logDebugMessage("options: help dialogue \"%s\" names no talking portrait; nothing to unload",
                        key.c_str());
        return;
    }
    CCResourceIndex* index = CCResourceIndex::getInstance();
    // The sheet is the animation name plus "_ss": an animation "a" frees "a_ss.plist" and
    // "a_ss.pvr.ccz". Each file is dropped only when the resource index lists it, the frames
    // before their texture.
    const std::string sheet = animation + "_ss";
    if (index->containsFileName(sheet + ".plist"))
        CCSpriteFrameCache::getInstance()->removeSpriteFramesFromFile(
            index->pathForFileName(sheet + ".plist").c_str());
    if (index->containsFileName(sheet + ".pvr.ccz"))
        CCTextureCache::getInstance()->removeTextureForKey(
            index->pathForFileName(sheet + ".pvr.ccz").c_str());
}

} // namespace

// switchTab disables the help tab's button and removes any previous tab layer, so calling this
// again rebuilds the tab instead of stacking layers. A null layer leaves the tab switched but
// empty.
void KVOptionsScreenView::showHelpTab(int selectedIndex) {
    switchTab(kHelpMode);
    CCLayer* layer = newTabLayer();
    if (layer == nullptr) return;
    addChildAtZWithTag(layer, 4, kTabLayerTag);

    if (CCMenuItemSprite* item =
            spriteItem("KV_WriteToUs.png", nullptr, this, menu_selector(KVOptionsScreenView::writeToUs))) {
        item->setAnchorPoint(CCPoint(0.5f, 0.5f));
        item->setTag(0);
        if (CCMenu* menu = CCMenu::createWithItems(item, nullptr)) {
            // placeFor moves a wide-window point onto the window in use, so the write-to-us button
            // keeps its place beside the panel on either width.
            const CCPoint at = placeFor(261, 177.5f);
            menu->setPosition(at);
            layer->addChildAtZWithTag(menu, 2, kWriteToUsTag);
            if (KVLabelWithShadow* text = KVLabelWithShadow::createWithString(
                    localizeString(kvdata::newString("HELP_MENU_WRITE_TO_US_WIN32")), kOptionsHelpTabFont,
                    kWriteToUsFontSize)) {
                text->setAnchorPoint(CCPoint(0, 0.5f));
                // The label starts at width/1.5 right of the item's centre. A 60-point item puts
                // it 40 points right, 10 past the item's right edge at 30.
                text->setPosition(CCPoint(at.x + item->getContentSize().width / 1.5f, at.y));
                layer->addChildAtZWithTag(text, 3, kWriteToUsLabelTag);
            }
        }
    }
    const CCPoint viewAt = placeFor(649, 181.5f);
    if (KVButton* view = KVButton::createWithLabel(
            localizeString(kvdata::newString("Option_Screen_Help_View")), viewAt.x, viewAt.y, kViewButtonKind,
            this, menu_selector(KVOptionsScreenView::playSelectedHelpDialogue))) {
        view->setAnchorPoint(CCPoint(0.5f, 0.5f));
        layer->addChildAtZ(view, 2);
    }

    // Created here with new and released at the end of this method, after buildChoiceList has used
    // it.
    auto* titles = new CCMutableArray<CCString*>();
    for (const std::string& key : helpKeys()) {
        // A key with no localized title falls back to the key itself. The titles then stay one per
        // help key, which keeps list entry i matched to helpKeys()[i] for
        // playSelectedHelpDialogue.
        CCString* title = getLocalizedString(key);
        if (title == nullptr) {
            logDebugMessage("options: no title for \"%s\"", key.c_str());
            title = kvdata::newString(key);
        }
        titles->addObject(title);
    }

    if (CCSprite* panel = CCSprite::createWithSpriteFrameName("KV_ZoneSocial_Fond.png")) {
        // Beside the tab's panel, the screens' margin from it and at least that from the window's edge.
        panel->setPosition(communityPanelCentre());
        layer->addChildAtZ(panel, 0);
        CCMenuItemSprite* facebook = spriteItem("KV_BT_FaceBook_Normal.png", "KV_BT_FaceBook_Down.png", this,
                                                menu_selector(KVOptionsScreenView::openFacebookPage));
        CCMenuItemSprite* twitter = spriteItem("KV_BT_Twitter_Normal.png", "KV_BT_Twitter_Down.png", this,
                                               menu_selector(KVOptionsScreenView::openTwitterPage));
        // Both community buttons are shown or neither, and the menu is centred on the community
        // panel.
        if (facebook != nullptr && twitter != nullptr) {
            facebook->setTag(0);
            twitter->setTag(1);
            if (CCMenu* social = CCMenu::createWithItems(facebook, twitter, nullptr)) {
                social->alignItemsVerticallyWithPadding(kSocialSpacing);
                social->setPosition(panel->getPosition());
                layer->addChildAtZ(social, 0);
            }
        }
    }

    // An index outside the titles, such as 16 with sixteen titles or -1, passes null, and
    // buildChoiceList then selects the first entry.
    const bool known = selectedIndex >= 0 && selectedIndex < static_cast<int>(titles->count());
    buildChoiceList(known ? titles->objectAtIndex(static_cast<unsigned>(selectedIndex)) : nullptr, titles);
    titles->release();
}

void KVOptionsScreenView::writeToUs(CCObject* sender) {
    (void)sender;
}

void KVOptionsScreenView::openFacebookPage(CCObject* sender) {
    (void)sender;
    openPage(kFacebookPage);
}

void KVOptionsScreenView::openTwitterPage(CCObject* sender) {
    (void)sender;
    openPage(kTwitterPage);
}

void KVOptionsScreenView::playSelectedHelpDialogue(CCObject* sender) {
    (void)sender;
    // m_selectedIndex is checked against helpKeys(), not the shown list, since the key is taken
    // from there.
    if (m_selectedIndex < 0 || m_selectedIndex >= static_cast<int>(helpKeys().size())) {
        logDebugMessage("options: no help dialogue at entry %d", m_selectedIndex);
        return;
    }
    (void)playHelpDialogue(helpKeys()[static_cast<size_t>(m_selectedIndex)]);
}

// A running dialogue is ended before the new one loads. The EVENT_END_SPEECH observer is added
// before startChatter, and m_observingSpeech keeps a replacement dialogue from registering the
// observer twice.
bool KVOptionsScreenView::playHelpDialogue(const std::string& key) {
    KVChatterManager* chatter = KVChatterManager::getInstance();
    if (chatter->isChatterRunning()) chatter->endChatter();
    chatter->setHostScene(this);
    chatter->loadChatter(key);
    if (!m_observingSpeech) {
        CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(KVOptionsScreenView::onHelpDialogueEnded), EVENT_END_SPEECH);
        m_observingSpeech = true;
    }
    chatter->startChatter();
    // If the chatter is not running after startChatter, the observer and host scene set above are
    // undone, so the screen stays untouched and no end notification is awaited.
    if (!chatter->isChatterRunning()) {
        // Nothing is shown over the screen, and no end will come to rebuild it: the tab stays.
        logDebugMessage("options: help dialogue \"%s\" did not start; the help tab stays", key.c_str());
        CCNotificationCenter::getInstance()->removeObserver(this, EVENT_END_SPEECH);
        m_observingSpeech = false;
        chatter->setHostScene(nullptr);
        return false;
    }
    m_playingDialogue = key;
    // Strips the screen's tagged children so only the background and the dialogue remain. The tab
    // layer (tag 13) falls in the removed range.
    removeFrame();
    // A dialogue that replaced a running one keeps the dialogue state it had: asking again would
    // record the dialogue state as the screen under itself.
    KVMenuManager* menu = KVMenuManager::getInstance();
    if (menu->getCurrentState() != KVMenuManager::kDialogueState)
        menu->changeState(KVMenuManager::kDialogueState);
    return true;
}

void KVOptionsScreenView::removeFrame() {
    // Everything but the background (tag 1) and what carries no tag of the screen (the dialogue).
    for (int tag = kBackTag; tag <= kSelectionFrameTag; ++tag) {
        if (getChildByTag(tag) != nullptr) removeChildByTag(tag, true);
    }
}

// The order matters here. The observer is unregistered and the portrait sheets freed first, then
// the frame and the help tab are rebuilt. buildFrame adds the background only when it is missing.
void KVOptionsScreenView::onHelpDialogueEnded(CCNotification* notification) {
    (void)notification;
    CCNotificationCenter::getInstance()->removeObserver(this, EVENT_END_SPEECH);
    m_observingSpeech = false;
    KVChatterManager::getInstance()->unloadPortraitSheets();
    unloadTalkingPortrait(m_playingDialogue);
    m_playingDialogue.clear();
    removeFrame();
    buildFrame();
    // Passing m_selectedIndex reopens the tab on the entry whose dialogue just played.
    showHelpTab(m_selectedIndex);
}
