/*
 * Builds and runs the full dialogue box for one step. The constructor reads the step's text, side,
 * speaker and voice, then adds the grey layer, frame, portrait, banner, text item and skip button.
 * From the frame and the portrait it works out the span that the text is centred in. The view is
 * the text item's delegate: onTextProgress recentres each new page and proceed asks the manager
 * for the next step. update counts down the touch delay, then turns touches on and drives the
 * item's typewriter; touchBegan either ends the dialogue through the skip button or advances the
 * text.
 */
#include "game/chatter/KVChatterTextView.h"

#include <algorithm>

#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/nodes/CCMenu.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterLayout.h"
#include "game/chatter/KVChatterManager.h"
#include "game/chatter/KVChatterTextItem.h"
#include "game/data/KVDataAccess.h"
#include "game/menu/KVTitleItem.h"

using namespace kvengine;

namespace {

constexpr float kChatterTextViewTouchDelay = 0.01f;
constexpr int kNameFontSize = 16;
constexpr ccColor3B kChatterTextViewHighlight{255, 0, 0};

} // namespace

KVChatterTextView::KVChatterTextView(Dict* step) {
    // A failed init is only logged.
    if (!init()) logDebugMessage("dialogue text view: the layer could not be set up");
    // A null step returns before the update is scheduled, so this layer never turns touches on.
    if (step == nullptr) return;
    using namespace kvchatter;
    const CCSize win = winSize();
    const bool wide = isWide();
    const float s = contentScale();

    CCString* text = localisedText(kvdata::stringAt(step, "text_name"));
    const bool left = kvdata::boolAt(step, "left_flag");
    const std::string kelvo = kvdata::textAt(step, "kelvo_name");
    CCString* name = localisedText(kvdata::stringAt(step, "kelvo_name"));
    CCObject* voice = kvdata::stringAt(step, "voice");
    // A step without a voice gets an empty autoreleased string, which the text item retains.
    if (voice == nullptr) {
        voice = new CCString("");
        voice->autorelease();
    }

    if (CCSprite* grey = kvchatter::frameSprite("Bg_GreyLayer.png")) {
        const CCSize size = grey->getContentSize();
        grey->setAnchorPoint(CCPoint(0, 0));
        grey->setOpacity(0);
        grey->setScaleX(win.width * 0.5f / size.width);
        grey->setScaleY(win.height * 0.5f / size.height);
        addChildAtZWithTag(grey, 0, kGreyTag);
    }
    CCSize box;
    // Without the frame picture this width stays and box stays zero-sized, so the banner sits at
    // the bottom margin.
    float boxWidth = win.width * 0.5f; // as drawn: the picture is stretched to half the window
    if (CCSprite* frame = kvchatter::frameSprite("TextBox_chatter.png")) {
        frame->setScaleX(win.width * 0.5f / frame->getContentSize().width);
        frame->setAnchorPoint(CCPoint(0.5f, 0));
        frame->setPosition(CCPoint(win.width * 0.5f, kBottomMargin));
        box = frame->getContentSize();
        boxWidth = box.width * frame->getScaleX();
        addChildAtZWithTag(frame, 1, kBoxTag);
    }
    // What of the box the text may use: all of it but the end the portrait reaches over.
    m_freeLeft = win.width * 0.5f - boxWidth * 0.5f;
    m_freeRight = win.width * 0.5f + boxWidth * 0.5f;
    if (CCSprite* portrait = kvchatter::frameSprite(lowerCase(kelvo) + "_chatter.png")) {
        const CCSize size = portrait->getContentSize();
        if (!left) portrait->setFlipX(true);
        // Beside the box on the speaker's side, standing on the box's bottom line and reaching
        // over the box's end by a quarter of its width, at any window width.
        const float reach = size.width * 0.25f;
        const float centre =
            left ? win.width * 0.5f - boxWidth * 0.5f - reach : win.width * 0.5f + boxWidth * 0.5f + reach;
        portrait->setPosition(CCPoint(centre, kBottomMargin + size.height * 0.5f));
        addChildAtZWithTag(portrait, 2, kPortraitTag);
        // max and min only ever narrow the free part, never widen it past the box.
        if (left)
            m_freeLeft = std::max(m_freeLeft, centre + size.width * 0.5f);
        else
            m_freeRight = std::min(m_freeRight, centre - size.width * 0.5f);
    }
    if (KVTitleItem* banner = KVTitleItem::createWithTitle(name, PRODUCT_FONT_NAME, kNameFontSize)) {
        // On the box's name tab, which lies at the same share of the box's height at any width.
        banner->setAnchorPoint(CCPoint(0, 0));
        // With anchor 0, the banner's left edge sits at the window's centre.
        banner->setPosition(CCPoint(win.width * 0.5f, kBottomMargin + box.height / 1.45f));
        addChildAtZWithTag(banner, 2, kNameTag);
    }

    // Narrow screens get double the margin: at content scale 1 the item gets width 290, height 73
    // and margin 20 (10 when wide).
    const int k = wide ? 1 : 2;
    m_textItem.adopt(new KVChatterTextItem(text, static_cast<int>(kTextWidth * s), static_cast<int>(73 * s),
                                           static_cast<int>(10 * s * static_cast<float>(k)),
                                           kChatterTextViewHighlight, "junction16.fnt", 1.0f, voice));
    m_textItem->setDelegate(this);
    m_textItem->setAnchorPoint(CCPoint(0, 0));
    const CCSize item = m_textItem->getContentSize();
    // Only the height is final here; centreText sets x once the label exists.
    m_textItem->setPosition(CCPoint(0, kBottomMargin - item.height / (wide ? 1.25f : 1.2f)));
    centreText();
    addChildAtZWithTag(m_textItem, 2, kTextTag);

    if (CCMenu* skip = makeSkipButton("Kv_Bt_SkipBigChatterUp.png", "Kv_Bt_SkipBigChatterDown.png", 0.81f,
                                      CCPoint(0, 0))) {
        skip->setAnchorPoint(CCPoint(0, 0));
        skip->setPosition(kvchatter::skipButtonCorner(skip, this));
        addChildAtZWithTag(skip, 3000, kSkipTag);
    }

    m_touchDelay = kChatterTextViewTouchDelay;
    scheduleUpdate();
}

void KVChatterTextView::centreText() {
    CCNode* label = m_textItem != nullptr ? m_textItem->getLabel() : nullptr;
    if (label == nullptr) return;
    // The label stands on its left end (anchor 0) and is as wide as the page's widest line.
    const float width = label->getContentSize().width * label->getScaleX();
    // The item is moved so the label inside it lands centred: a free part from 145 to 360 centres
    // at 252.5, and a label 200 wide at x 245 in the item puts the item at 252.5 - 100 - 245 =
    // -92.5.
    const float x = (m_freeLeft + m_freeRight) * 0.5f - width * 0.5f - label->getPosition().x;
    m_textItem->setPosition(CCPoint(x, m_textItem->getPosition().y));
}

void KVChatterTextView::onTextProgress(CCObject* sender, int page) {
    // Recentred after the base handler because the new page's widest line changes the label's
    // width.
    KVLayer::onTextProgress(sender, page);
    centreText();
}

bool KVChatterTextView::acceptsStep(Dict* step, const std::string& where) {
    if (step == nullptr) return false;
    // A missing reset_background is only logged, never refused.
    if (!kvdata::hasKey(step, "reset_background"))
        logDebugMessage("chatter: %s has no \"reset_background\"; read as NO", where.c_str());
    if (kvdata::stringAt(step, "text_name") == nullptr) {
        logDebugMessage("chatter: %s has no \"text_name\"; the step is skipped", where.c_str());
        return false;
    }
    return true;
}

void KVChatterTextView::cleanupBeforeDelete() {
    // The delegate is cleared before the item is released, as the item holds only a plain pointer
    // back to this view.
    if (m_textItem != nullptr) m_textItem->setDelegate(nullptr);
    m_textItem.reset();
    removeAllChildren(true);
    KVLayer::cleanupBeforeDelete();
}

void KVChatterTextView::update(float dt) {
    // Touches turn on in the first update by which the summed dt reaches the 0.01 s delay.
    if (m_touchDelay > 0) {
        m_touchDelay -= dt;
        if (m_touchDelay <= 0) {
            m_touchDelay = 0;
            setTouchEnabled(true);
        }
    }
    // The item's typewriter runs off this view's update.
    if (m_textItem != nullptr) m_textItem->update(dt);
}

void KVChatterTextView::onExit() {
    // Cleared on exit so a retained item cannot call back into a layer that has left the stage.
    if (m_textItem != nullptr) m_textItem->setDelegate(nullptr);
    setTouchEnabled(false);
    KVLayer::onExit();
}

void KVChatterTextView::registerWithTouchDispatcher() {
    m_registered = true;
    // Passing true swallows claimed touches, so nothing below receives them.
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

void KVChatterTextView::proceed(CCObject* sender, int count) {
    (void)sender;
    (void)count;
    // advance calls proceed on every touch after the last page; this guard keeps nextStep to one
    // call.
    if (m_proceeded) return;
    m_proceeded = true;
    KVChatterManager::getInstance()->nextStep();
}

bool KVChatterTextView::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    // Returning false leaves the touch unclaimed so it reaches the skip button's menu; the end
    // itself is requested from the manager.
    if (kvchatter::holds(getChildByTag(kSkipTag), kvchatter::glLocation(touch))) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_CHATTER_NEXT, this);
        KVChatterManager::getInstance()->requestEnd();
        return false;
    }
    // Any other touch is claimed, even when there is no text item.
    if (m_textItem != nullptr) m_textItem->advance();
    return true;
}
