/*
 * A notice for a player short of pearls. The cancel button and a localised button to the shop sit
 * on one row at the frame's lower edge, with the localised lack-of-pearls text above them. The
 * shop button posts SCREEN_MENU_BUY_CONFIRM, closes the overlay, then switches the menu to the
 * shop.
 */
#include "game/shop/KVPopUpPearlLackScreenView.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"

using namespace kvengine;

namespace {
constexpr int kPopUpPearlLackScreenViewButtonKind = 1;
}

CCScene* KVPopUpPearlLackScreenView::createScene() {
    return createPopUpScene<KVPopUpPearlLackScreenView>();
}

KVPopUpPearlLackScreenView::KVPopUpPearlLackScreenView() {
    initWithKind(4);
    const CCSize size = getContentSize();
    CCNode* frame = getChildByTag(kFrameTag);
    // With no frame, its size and its lower edge count as 0, so the button row sits at y 0.
    const CCSize frameSize = frame != nullptr ? frame->getContentSize() : CCSize(0, 0);
    const float frameBottom = frame != nullptr ? frame->getPosition().y - frameSize.height / 2 : 0;

    CCNode* cancel = getChildByTag(kCancelTag);
    float rowY = frameBottom;
    if (cancel != nullptr) {
        const CCSize own = cancel->getContentSize();
        // Raising the centre by half its height rests the button's lower edge on the frame's
        // bottom. Cancel sits one button width left of the middle; the shop button sits one width
        // right of it.
        rowY = frameBottom + own.height / 2;
        cancel->setPosition(CCPoint(size.width / 2 - own.width, rowY));
    }
    auto* caption = new CCString(localisedText("Pop Up Buy More Pearls"));
    caption->autorelease();
    KVButton* buy =
        KVButton::createWithLabel(caption, 0, 0, kPopUpPearlLackScreenViewButtonKind, this,
                                  static_cast<SEL_MenuHandler>(&KVPopUpPearlLackScreenView::onBuyMorePearls));
    // Stays 0 when the button could not be made, so the message then keeps its full extent.
    float buttonHeight = 0;
    if (buy != nullptr) {
        const CCSize own = buy->getContentSize();
        buttonHeight = own.height;
        buy->setPosition(CCPoint(size.width / 2 + own.width, rowY));
        addChildAtZWithTag(buy, 1, kActionTag);
    } else {
        logDebugMessage("pop-up: the pearl notice has no button to the shop");
    }
    // The button height is subtracted from the second value and half of it added to the fourth,
    // keeping the text clear of the row. With a frame 300 high, a button 60 high and a view 480
    // high, these give 190 and 270.
    addMessage(localisedText("Shop_Discription_LackPearl").c_str(), frameSize.width / 1.2f,
               frameSize.height / 1.2f - buttonHeight, size.width / 2, size.height / 2 + buttonHeight / 2);
    setTouchEnabled(true);
}

void KVPopUpPearlLackScreenView::onBuyMorePearls(CCObject* sender) {
    (void)sender;
    CCNotificationCenter::getInstance()->postNotification(SCREEN_MENU_BUY_CONFIRM);
    // The pop-up is closed first, so the screen under it is left as any screen is on the way to
    // the shop. Closing it may free this view: nothing of it is used afterwards.
    KVMenuManager* menu = KVMenuManager::getInstance();
    menu->changeState(KVMenuManager::kCloseOverlayState);
    menu->changeState(KVMenuManager::kShopState);
}
