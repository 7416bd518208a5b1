#include "game/screens/KVPlayScreenView.h"

#include <algorithm>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/sprites/CCSprite.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/hud/KVLabelFit.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVPlayScreenItem.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace {

constexpr int kReplayButtonKind = 4;
// The greyed multiplayer picture's caption bar: its middle from the picture's top, and its width.
constexpr float kGreyBarMiddleFromTop = 100.0f;
constexpr float kGreyBarWidth = 196.0f;
// Between the story card and the multiplayer picture.
constexpr float kCardGap = 24.0f;

CCString* playScreenViewLocalised(const char* key) {
    return localizeString(kvdata::newString(key));
}

} // namespace

CCScene* KVPlayScreenView::createScene() {
    CCScene* scene = CCScene::create();
    auto* view = new KVPlayScreenView();
    view->autorelease();
    scene->addChildAtZWithTag(view, 0, view->getTag());
    return scene;
}

KVPlayScreenView::KVPlayScreenView() {
    (void)init();
    const CCSize win = CCDirector::getInstance()->getWinSize();
    const float W = win.width;
    const float H = win.height;

    addTikiBackdrop(this);
    // Back in the top-left corner as on every screen; the top-right corner is the pearl counter's,
    // so Replay stands under the cards, on the sand between the totems.
    KVScreenGrid::addBackButton(this, "Play_Screen_Back", this, menu_selector(KVPlayScreenView::backChosen),
                                1, kBackTag);
    if (KVButton* replay =
            KVButton::createWithLabel(playScreenViewLocalised("Play_Screen_Replay"), 0, 0, kReplayButtonKind,
                                      this, menu_selector(KVPlayScreenView::replayChosen))) {
        KVScreenGrid::placeBottomCentre(replay);
        addChildAtZWithTag(replay, 1, kReplayTag);
    }
    // The story card left of the centre, the multiplayer picture right of it, a gap between them.
    if (KVPlayScreen* story =
            KVPlayScreen::createStoryCard(playScreenViewLocalised("Play_Screen_Story"),
                                          "KV_ImageChapitre1.png", kvdata::newString("Chapter 1.2"), this)) {
        story->setPosition(CCPoint(W / 2 - kCardGap / 2 - story->getContentSize().width / 2, H / 2));
        addChildAtZWithTag(story, 2, kStoryCardTag);
    }
    if (CCSprite* huddle = CCSprite::createWithSpriteFrameName("Bt_HuddleGrey.png")) {
        huddle->setPosition(CCPoint(W / 2 + kCardGap / 2 + huddle->getContentSize().width / 2, H / 2));
        addChildAtZWithTag(huddle, 2, kMultiplayerTag);
        addGreyCardCaption(huddle);
    }
}

void KVPlayScreenView::addGreyCardCaption(CCSprite* card) {
    // The greyed picture's bar names what is not open yet, in the story card's caption style.
    const CCSize size = card->getContentSize();
    KVLabelWithShadow* caption = KVLabelWithShadow::createWithString(
        playScreenViewLocalised("Huddle_Screen_Huddle"), PRODUCT_FONT_NAME, kPlayCardCaptionSize);
    caption->setAnchorPoint(CCPoint(0.5f, 0.5f));
    caption->setColor(ccColor3B{200, 205, 207});
    caption->setPosition(CCPoint(size.width / 2, size.height - kGreyBarMiddleFromTop));
    KVLabelFit::shrinkToWidth(caption, kGreyBarWidth - 2 * KVScreenGrid::kCaptionInset);
    card->addChildAtZWithTag(caption, 1, kGreyCaptionTag);
}

void KVPlayScreenView::addTikiBackdrop(CCNode* view) {
    if (CCSprite* background = CCSprite::createWithSpriteFrameName("Bg_Tiki.png")) {
        // Drawn wide with its sun and totems in the middle every window shows, and placed as every
        // screen's backdrop is: never scaled past the window's height, which cut them.
        view->addChildAtZWithTag(background, 0, kBackgroundTag);
        KVScreenGrid::coverVisibleRect(background);
    }
    KVPearlCountItem* pearls = KVPearlCountItem::createLarge();
    KVScreenGrid::placePearlCounter(pearls);
    view->addChildAtZWithTag(pearls, 1, kPearlsTag);
}

void KVPlayScreenView::storyChosen(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED, this);
    KVMenuManager::getInstance()->changeState(KVMenuManager::kStoryState);
}

void KVPlayScreenView::replayChosen(CCObject* sender) {
    (void)sender;
    KVMenuManager::getInstance()->changeState(KVMenuManager::kVideoState);
}

void KVPlayScreenView::backChosen(CCObject* sender) {
    (void)sender;
    // Back leads to the main menu, as every Back of the front end does.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kMainMenuFromGameState);
}
