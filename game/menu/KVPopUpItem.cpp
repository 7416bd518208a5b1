/*
 * Gives the squad, mission-info and shop pop-ups their shared frame, button row and touch
 * handling. initWithKind builds a window-covering dimmer, a frame picture picked by the kind and,
 * except for kind 3, a centred cancel button. Subclasses then call placeCancelAndAction and
 * addMessage to lay out their own content around it. Once touches are on, touchBegan claims each
 * touch unless it starts on the cancel or action button, which popUpButtonHolds tests. Cancelling
 * goes through the menu manager's close-overlay state, which removes the pop-up's scene.
 */
#include "game/menu/KVPopUpItem.h"

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/sprites/CCSprite.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"

using namespace kvengine;

namespace {

constexpr int kCancelButtonKind = 1;
constexpr ccColor4B kDimmerColour{0x3a, 0x3a, 0x3a, 100};
constexpr const char* kMessageFont = "Thonburi";
constexpr float kMessageFontSize = 20.0f;
// Below the middle of the window by the button's height / 0.7.
constexpr float kButtonRowDrop = 0.7f;

// An unknown kind gives an empty suffix, so initWithKind asks for "Bg_PopUp.png"; kinds 3 and 4
// share the squad frame.
const char* frameSuffixOf(int kind) {
    switch (kind) {
    case 1:
        return "HelmetInfo";
    case 2:
        return "LevelInfo";
    case 3:
    case 4:
        return "Squad";
    default:
        return "";
    }
}

} // namespace

void KVPopUpItem::initWithKind(int kind) {
    // When init fails nothing is built and m_kind stays 0.
    if (!init()) return;
    m_kind = kind;
    const CCSize size = getContentSize();

    // Over all the window shows, the bands beside the design frame on a wider desktop too.
    if (CCLayerColor* dimmer = CCLayerColor::createCoveringWindow(kDimmerColour))
        addChildAtZWithTag(dimmer, 0, kDimmerTag);
    // For example kind 2 gives "Bg_PopUpLevelInfo.png". A missing frame is logged and the pop-up
    // goes on without it.
    const std::string frameName = std::string("Bg_PopUp") + frameSuffixOf(kind) + ".png";
    if (CCSprite* frame = CCSprite::createWithSpriteFrameName(frameName.c_str())) {
        frame->setAnchorPoint(CCPoint(0.5f, 0.5f));
        frame->setPosition(CCPoint(size.width / 2, size.height / 2));
        addChildAtZWithTag(frame, 1, kFrameTag);
    } else {
        logDebugMessage("pop-up: no frame %s", frameName.c_str());
    }
    if (kind == 3) return; // the squad pop-up closes by a tap on a member only
    CCString* caption = getLocalizedString("Pop Up Cancel");
    // An empty caption still yields a cancel button, so a subclass that places the row finds it.
    if (caption == nullptr) {
        logDebugMessage("pop-up: no text for \"Pop Up Cancel\"");
        caption = new CCString("");
        caption->autorelease();
    }
    // Created at the centre; placeCancelAndAction or the subclass moves it, and subclasses may
    // replace onCancel.
    if (KVButton* cancel =
            KVButton::createWithLabel(caption, size.width / 2, size.height / 2, kCancelButtonKind, this,
                                      static_cast<SEL_MenuHandler>(&KVPopUpItem::onCancel)))
        addChildAtZWithTag(cancel, 2, kCancelTag);
}

void KVPopUpItem::onCancel(CCObject* sender) {
    (void)sender;
    // Removes the pop-up's scene: nothing of this item may be used afterwards.
    KVMenuManager::getInstance()->changeState(KVMenuManager::kCloseOverlayState);
}

std::string KVPopUpItem::localisedText(const char* key) {
    // Returns a copy of the text, so the caller keeps nothing that the localisation table owns.
    if (CCString* text = getLocalizedString(key)) return text->text;
    logDebugMessage("pop-up: no text for \"%s\"", key);
    return key;
}

void KVPopUpItem::placeCancelAndAction(KVButton* action) {
    const CCSize size = getContentSize();
    // Only moved when it exists (kind 3 has none). Worked example: window 480 by 320 with a 100 by
    // 40 button puts cancel at (140, 102.9); an action button of the same size goes to (340,
    // 102.9).
    if (CCNode* cancel = getChildByTag(kCancelTag)) {
        const CCSize own = cancel->getContentSize();
        cancel->setPosition(
            CCPoint(size.width / 2 - own.width, size.height / 2 - own.height / kButtonRowDrop));
    }
    if (action == nullptr) {
        // The cancel button has already been moved, so the row is half laid out but stays usable.
        logDebugMessage("pop-up: kind %d has no action button", m_kind);
        return;
    }
    const CCSize own = action->getContentSize();
    action->setPosition(CCPoint(size.width / 2 + own.width, size.height / 2 - own.height / kButtonRowDrop));
    addChildAtZWithTag(action, 1, kActionTag);
}

CCLabelTTF* KVPopUpItem::addMessage(const char* text, float boxWidth, float boxHeight, float x, float y) {
    // A null text draws as an empty label; the label gets no tag, so popUpButtonHolds never
    // mistakes it for a button.
    CCLabelTTF* label =
        CCLabelTTF::createWithStringDimensions(text != nullptr ? text : "", CCTextAlignment::kCenter,
                                               kMessageFont, kMessageFontSize, boxWidth, boxHeight);
    if (label == nullptr) {
        logDebugMessage("pop-up: the message \"%s\" cannot be drawn", text != nullptr ? text : "");
        return nullptr;
    }
    label->setColor(ccColor3B{0, 0, 255});
    label->setPosition(CCPoint(x, y));
    addChildAtZ(label, 2);
    return label;
}

void KVPopUpItem::registerWithTouchDispatcher() {
    m_registered = true;
    CCTouchDispatcher::getInstance()->addTargetedDelegate(this, kTouchPriority, true);
}

bool popUpButtonHolds(const CCNode* parent, int tag, const CCPoint& point) {
    // Pop-ups may give their texts the tags of the frame's own children: only a button counts.
    CCArray* children = parent != nullptr ? parent->getChildren() : nullptr;
    CCNode* button = nullptr;
    // Takes the first child that has the tag and is also a KVButton; texts that share a tag are
    // skipped.
    for (unsigned i = 0; children != nullptr && i < children->count() && button == nullptr; ++i) {
        auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
        if (child->getTag() == tag && child->isKindOf("KVButton")) button = child;
    }
    if (button == nullptr) return false;
    const CCSize size = button->getContentSize();
    const CCPoint at = button->getPosition();
    // The button's rectangle is centred on its position: a 100 by 40 button at (140, 103) covers x
    // 90 to 190 and y 83 to 123.
    return rectContainsPoint(CCRect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height),
                             point);
}

bool KVPopUpItem::touchBegan(CCTouch* touch, CCEvent* event) {
    (void)event;
    const CCPoint point = CCDirector::getInstance()->convertToGL(touch->getLocationInView());
    // Returning true claims the touch, which the swallowing registration then keeps from the
    // screens below; a touch starting on either button returns false so the button's own menu gets
    // it.
    return !popUpButtonHolds(this, kCancelTag, point) && !popUpButtonHolds(this, kActionTag, point);
}

// Claimed touches only need swallowing, so their end does nothing.
void KVPopUpItem::touchEnded(CCTouch* touch, CCEvent* event) {
    (void)touch;
    (void)event;
}
