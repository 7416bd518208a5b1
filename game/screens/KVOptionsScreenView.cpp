// The options screen's frame, tab switching, language tab and touch routing. The sound tab, the
// choice list and the help tab have files of their own.
#include "game/screens/KVOptionsScreenView.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/files/CCFileUtils.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/platform/CCDesktop.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPopUpItemScreenView.h"
#include "game/menu/KVScreenGrid.h"
#include "game/model/KVObjectDescription.h"

using namespace kvengine;

const std::vector<std::string>& KVOptionsScreenView::languageKeys() {
    static const std::vector<std::string> keys = kvdescription::split(LANGUAGE_KEY_LIST->c_str(), ',');
    return keys;
}

const std::vector<std::string>& KVOptionsScreenView::helpKeys() {
    static const std::vector<std::string> keys =
        kvdescription::split(TUTORIAL_CHATTER_LIST_SHORT->c_str(), ',');
    return keys;
}

// The game's own pages, shipped in its resource folder: the soundtrack, and the help tab's two
// pages (how to reach the makers, and who made the game).
const char* const KVOptionsScreenView::kSoundtrackPage = "web/soundtrack.html";
const char* const KVOptionsScreenView::kFacebookPage = "web/contact.html";
const char* const KVOptionsScreenView::kTwitterPage = "web/credits.html";

namespace {

constexpr const char* kSheet = "option_88_ss";
constexpr int kHelpTabKind = 7;
constexpr int kSoundTabKind = 5;
constexpr int kLanguageTabKind = 6;
// The small caption button: the small "view" button's eye leaves no room for a caption.
constexpr int kSelectButtonKind = 1;
// The tabs stand on the panel's frame (its counter's top is at y 394).
constexpr float kTabY = 415.0f;
// The sandy counter's rim around the panel.
constexpr float kCounterRim = 8.0f;
// The two window widths.
constexpr float kWideWidth = 960.0f;
constexpr float kNarrowWidth = 800.0f;
// The row of tabs is centred over the panel (its middle tab at the panel's middle), the 98-point
// tabs evenly apart with a gap between two.
constexpr float kTabPitch = 104.0f;
// Room a tab's caption keeps from each end of its button.
constexpr float kTabCaptionInset = 10.0f;

CCString* optionsScreenViewLocalised(const char* key) {
    return localizeString(kvdata::newString(key));
}

} // namespace

CCScene* KVOptionsScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVOptionsScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

KVOptionsScreenView::KVOptionsScreenView() {
    (void)init();
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_OPTION);
    CCResourceIndex* index = CCResourceIndex::getInstance();
    const std::string plist = std::string(kSheet) + ".plist";
    if (index->containsFileName(plist))
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(index->pathForFileName(plist).c_str());
    else
        logDebugMessage("options: no sprite sheet \"%s\"", kSheet);
    buildFrame();
    if (KVGameSetup::getInstance()->languageChoicePending)
        showLanguageTab();
    else
        showHelpTab(kDefaultHelpEntry);
    setTouchEnabled(true);
}

void KVOptionsScreenView::cleanupBeforeDelete() {
    CCNotificationCenter::getInstance()->removeObserver(this);
    m_observingSpeech = false;
    m_listEntries.reset();
    KVScreenView::cleanupBeforeDelete();
}

void KVOptionsScreenView::buildFrame() {
    if (getChildByTag(kBackgroundTag) == nullptr) addBackground(kBackgroundTag);
    if (KVButton* back = KVScreenGrid::addBackButton(
            this, "Option_Screen_Back", this, menu_selector(KVOptionsScreenView::onBackButton), 2, kBackTag))
        back->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The panel that holds a tab's list or sliders and its buttons, on the sandy counter that
    // frames it with a rim.
    if (CCSprite* panel = CCSprite::createWithSpriteFrameName("KV_OptionsPanel.png")) {
        panel->setAnchorPoint(CCPoint(0.5f, 0.5f));
        panel->setPosition(panelCentre());
        addChildAtZWithTag(panel, 3, kUpperPanelTag);
        if (CCSprite* counter = CCSprite::createWithSpriteFrameName("KV_FondBasZoneShop.png")) {
            // The counter's picture is its outline, edge to edge: stretched, it frames the panel.
            const CCSize held = panel->getContentSize();
            const CCSize own = counter->getContentSize();
            counter->setScaleX((held.width + 2 * kCounterRim) / own.width);
            counter->setScaleY((held.height + 2 * kCounterRim) / own.height);
            counter->setAnchorPoint(CCPoint(0.5f, 0.5f));
            counter->setPosition(panelCentre());
            addChildAtZWithTag(counter, 1, kLowerPanelTag);
        }
    }
    addTabButton("Option_Screen_Social_Win32", kLanguageTabKind,
                 menu_selector(KVOptionsScreenView::onLanguageTabButton), "KV_BT_HelmetsSelect.png",
                 placeFor(480, kTabY), kLanguageTabTag, kLanguageHighlightTag);
    addTabButton("Option_Screen_Sound", kSoundTabKind, menu_selector(KVOptionsScreenView::onSoundTabButton),
                 "KV_BT_StuffSelect.png", placeFor(480 + kTabPitch, kTabY), kSoundTabTag, kSoundHighlightTag);
    addTabButton("Option_Screen_Help", kHelpTabKind, menu_selector(KVOptionsScreenView::onHelpTabButton),
                 "KV_BT_KelvosSelect.png", placeFor(480 - kTabPitch, kTabY), kHelpTabTag, kHelpHighlightTag);
    fitTabCaptions();
    m_dragState = kIdle;
}

void KVOptionsScreenView::fitTabCaptions() {
    // One size for the row of tabs: the largest at which the longest caption keeps its margin.
    float scale = 1.0f;
    std::vector<CCNode*> captions;
    for (int tab : {kHelpTabTag, kLanguageTabTag, kSoundTabTag}) {
        CCMenuItem* item = tabItem(tab);
        CCNode* caption = item != nullptr ? item->getChildByTag(KVButtonItem::kLabelTag) : nullptr;
        if (caption == nullptr) continue;
        captions.push_back(caption);
        const float room = item->getContentSize().width - 2 * kTabCaptionInset;
        const float wide = caption->getContentSize().width;
        if (wide > room) scale = std::min(scale, room / wide);
    }
    for (CCNode* caption : captions)
        caption->setScale(scale);
}

void KVOptionsScreenView::addTabButton(const char* labelKey, int kind, SEL_MenuHandler action,
                                       const char* highlight, CCPoint position, int tag, int highlightTag) {
    if (CCSprite* sprite = CCSprite::createWithSpriteFrameName(highlight)) {
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        sprite->setPosition(position);
        addChildAtZWithTag(sprite, 1, highlightTag);
    }
    KVButtonItem* item =
        KVButtonItem::createWithLabel(optionsScreenViewLocalised(labelKey), kind, this, action);
    CCMenu* menu = CCMenu::createWithItems(nullptr);
    if (item == nullptr || menu == nullptr) {
        logDebugMessage("options: no tab button of kind %d", kind);
        return;
    }
    menu->addChildAtZWithTag(item, 2, kTabItemTag);
    menu->setContentSize(item->getContentSize());
    menu->setPosition(position);
    addChildAtZWithTag(menu, 2, tag);
}

CCMenuItem* KVOptionsScreenView::tabItem(int tabTag) const {
    CCNode* menu = getChildByTag(tabTag);
    return menu != nullptr ? static_cast<CCMenuItem*>(menu->getChildByTag(kTabItemTag)) : nullptr;
}

void KVOptionsScreenView::switchTab(int mode) {
    const int shownTab = mode == kSoundMode  ? kSoundTabTag
                         : mode == kHelpMode ? kHelpTabTag
                                             : kLanguageTabTag;
    for (int tab : {kSoundTabTag, kLanguageTabTag, kHelpTabTag}) {
        auto* item = static_cast<CCMenuItemSprite*>(tabItem(tab));
        if (item == nullptr) continue;
        const bool shown = tab == shownTab;
        // The highlight under the shown tab's button shows through it.
        item->setEnabled(!shown);
        item->setOpacity(shown ? 0 : 255);
    }
    if (getChildByTag(kTabLayerTag) != nullptr) removeChildByTag(kTabLayerTag, true);
    m_mode = mode;
}

bool KVOptionsScreenView::isWideWindow() {
    return CCDirector::wideScreen != 0;
}

namespace {

// The width in points of a picture as a sprite shows it (its untrimmed size); 0 when not loaded.
float frameWidth(const char* name) {
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    if (!frames->hasSpriteFrame(name)) return 0.0f;
    return frames->findSpriteFrameByName(name)->getOriginalSizeInPixels().width /
           CCDirector::getInstance()->getContentScaleFactor();
}
// Half the width of the panel as drawn, its counter's rim included.
float panelHalfWidth() {
    return frameWidth("KV_OptionsPanel.png") / 2 + kCounterRim;
}

} // namespace

CCPoint KVOptionsScreenView::placeFor(float wideX, float wideY) {
    // The screen is laid out for the wide window and kept centred on a narrower one, unless the
    // help tab's community panel would then not keep a margin from the panel and from the window's
    // edge: the panel then stands left of the middle, the two centred together. Every tab keeps
    // the same place, so the panel does not move between tabs.
    const float width = isWideWindow() ? kWideWidth : kNarrowWidth;
    const float half = panelHalfWidth();
    const float community = frameWidth("KV_ZoneSocial_Fond.png");
    float centre = width / 2;
    if (centre + half + KVScreenGrid::kMargin + community + KVScreenGrid::kMargin > width)
        centre = (width - (2 * half + KVScreenGrid::kMargin + community)) / 2 + half;
    return CCPoint(wideX + centre - kWideWidth / 2, wideY);
}

CCPoint KVOptionsScreenView::communityPanelCentre() {
    const float community = frameWidth("KV_ZoneSocial_Fond.png");
    const CCPoint panel = panelCentre();
    return CCPoint(panel.x + panelHalfWidth() + KVScreenGrid::kMargin + community / 2,
                   CCDirector::getInstance()->getWinSize().height / 2);
}

CCPoint KVOptionsScreenView::panelCentre() {
    return placeFor(480, 272);
}

CCLayer* KVOptionsScreenView::newTabLayer() {
    CCLayer* layer = CCLayer::create();
    if (layer == nullptr) return nullptr;
    layer->setContentSize(CCDirector::getInstance()->getWinSize());
    layer->setAnchorPoint(CCPoint(0, 0));
    layer->setPosition(CCPoint(0, 0));
    return layer;
}

void KVOptionsScreenView::showLanguageTab() {
    switchTab(kLanguageMode);
    CCLayer* layer = newTabLayer();
    if (layer == nullptr) return;
    addChildAtZWithTag(layer, 4, kTabLayerTag);
    auto* entries = new CCMutableArray<CCString*>();
    for (const std::string& key : languageKeys()) {
        CCString* name = getLocalizedString(key);
        if (name == nullptr) {
            logDebugMessage("options: no text for \"%s\"", key.c_str());
            name = kvdata::newString(key);
        }
        entries->addObject(name);
    }
    const int language = KVGameSetup::getInstance()->getLanguageIndex();
    CCString* selected = language >= 0 && language < static_cast<int>(entries->count())
                             ? entries->objectAtIndex(language)
                             : nullptr;
    buildChoiceList(selected, entries);
    entries->release();
    if (KVButton* select =
            KVButton::createWithLabel(optionsScreenViewLocalised("Option_Language_Select"),
                                      placeFor(649, 181.5f).x, placeFor(649, 181.5f).y, kSelectButtonKind,
                                      this, menu_selector(KVOptionsScreenView::onLanguageSelectButton))) {
        select->setAnchorPoint(CCPoint(0.5f, 0.5f));
        layer->addChildAtZ(select, 2);
    }
}

void KVOptionsScreenView::onLanguageSelectButton(CCObject* sender) {
    (void)sender;
    KVGameSetup::getInstance()->languageChoicePending = true;
    KVMenuManager* menu = KVMenuManager::getInstance();
    char number[16];
    std::snprintf(number, sizeof number, "%d", m_selectedIndex);
    auto* text = new CCString(number);
    menu->setPopUpText(text);
    text->release();
    menu->popUpKind = static_cast<int>(KVPopUpKind::LanguageChange);
    menu->changeState(KVMenuManager::kItemPopUpState);
}

void KVOptionsScreenView::onBackButton(CCObject* sender) {
    (void)sender;
    KVMenuManager::getInstance()->changeState(KVMenuManager::kMainMenuFromGameState);
}

void KVOptionsScreenView::onSoundTabButton(CCObject* sender) {
    (void)sender;
    showSoundTab();
}

void KVOptionsScreenView::onHelpTabButton(CCObject* sender) {
    (void)sender;
    showHelpTab(kDefaultHelpEntry);
}

void KVOptionsScreenView::onLanguageTabButton(CCObject* sender) {
    (void)sender;
    showLanguageTab();
}

void KVOptionsScreenView::openPage(const char* page) {
    // A browser that cannot be started, or a page missing from the resource folder, leaves the
    // screen as it is (openLocalPage logs why).
    (void)openLocalPage(fullPathForFile(page));
}

void KVOptionsScreenView::registerWithTouchDispatcher() {
    // After the menus (-128), so a touch on a button never reaches the view.
    m_registered = true;
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool KVOptionsScreenView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    const CCPoint point = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    switch (m_mode) {
    case kSoundMode:
        return sliderTouchBegan(point);
    case 2:
    case kHelpMode:
    case kLanguageMode:
        return listTouchBegan(point);
    default:
        return true;
    }
}

void KVOptionsScreenView::touchMoved(CCTouch* touch, CCEvent* event) {
    (void)event;
    const CCPoint point = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    if (m_dragState == kDraggingEffects || m_dragState == kDraggingMusic)
        sliderTouchMoved(point);
    else if (m_dragState == kTouchingList)
        listTouchMoved(point);
}

void KVOptionsScreenView::touchEnded(CCTouch* touch, CCEvent* event) {
    (void)event;
    const CCPoint point = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    if (m_dragState == kDraggingEffects || m_dragState == kDraggingMusic) sliderTouchEnded(point);
    m_dragState = kIdle;
}

void KVOptionsScreenView::touchCancelled(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
}

CCPoint KVOptionsScreenView::rowCentre(int row) {
    return placeFor(476, 313.5f - 30.0f * static_cast<float>(row));
}

CCPoint KVOptionsScreenView::upArrowPosition() {
    return placeFor(486, 359);
}

CCPoint KVOptionsScreenView::downArrowPosition() {
    return placeFor(486, 185);
}

CCPoint KVOptionsScreenView::listZoneCentre() {
    return placeFor(480, 274.5f);
}
