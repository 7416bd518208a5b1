#include "game/hud/KVHudComboSFX.h"

#include <cstdio>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/hud/KVLabelWithStroke.h"
#include "game/world/KVSpriteSheet.h"

using kvengine::CCCallFunc;
using kvengine::CCDelayTime;
using kvengine::CCFadeTo;
using kvengine::CCFiniteTimeAction;
using kvengine::CCMoveBy;
using kvengine::CCPoint;
using kvengine::CCScaleTo;
using kvengine::CCSequence;
using kvengine::CCSize;
using kvengine::CCSprite;

namespace {

// The sheet of the stickers' band, badge and pictures.
constexpr const char* kStickerSheet = "top_sfx_88_ss";

// The room the sticker stands in: all the window shows, as the HUD that holds it lays out.
CCSize hudComboSFXWindow() {
    return kvengine::CCDirector::getInstance()->getVisibleRect().size;
}

// The sticker stands whole in the window's top-right corner, this far in from both edges: the
// pictures' pops (half as large again for a tenth of a second) stay inside the window too.
constexpr float kHudComboSFXMargin = 10.0f;
// Room between the band's right end and the badge, and between the badge and the picture.
constexpr float kInset = 12.0f;
constexpr float kGap = 6.0f;
// The row of the picture and the badge, and the text's line, as shares of the band's height
// from its top: the picture (56 points high on the 110 of the band) a few points under the band's
// top edge, the text (about 22) clear under it and above the band's lower edge.
constexpr float kPictureRow = 0.345f;
constexpr float kTextRow = 0.764f;
// The text's right end, in from the band's; the text never runs past the band's slanted left
// part (a long word in some languages is drawn smaller).
constexpr float kTextInset = 16.0f;
constexpr float kTextLeftInset = 34.0f;

CCFiniteTimeAction* moveBy(float seconds, float dx, float dy) {
    return CCMoveBy::createWithDurationPosition(seconds, CCPoint(dx, dy));
}

CCFiniteTimeAction* wait(float seconds) {
    return CCDelayTime::createWithDuration(seconds);
}

// The squash that ends every slide: wider, then back.
CCFiniteTimeAction* squash(float seconds) {
    return CCSequence::createWithTwoActions(CCScaleTo::createWithDurationScaleXY(0.1f, 1.4f, 1.0f),
                                            CCScaleTo::createWithDurationScaleXY(seconds, 1.0f, 1.0f));
}

// The pop of the picture and the badge: larger, then back.
CCFiniteTimeAction* hudComboSFXPop(float growSeconds, float shrinkSeconds) {
    return CCSequence::createWithTwoActions(CCScaleTo::createWithDurationScale(growSeconds, 1.5f),
                                            CCScaleTo::createWithDurationScale(shrinkSeconds, 1.0f));
}

template <typename T> void drop(kvengine::CCRetained<T>& node) {
    if (node == nullptr) return;
    node->stopAllActions();
    if (node->getParent() != nullptr) node->removeFromParent(true);
    node.reset();
}

} // namespace

CCSprite* KVHudComboSFX::spriteOf(const char* frame) {
    CCSprite* sprite = nullptr;
    if (kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frame) != nullptr)
        sprite = CCSprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        kvengine::logDebugMessage("KVHudComboSFX: no frame \"%s\"; an empty sprite stands in", frame);
        sprite = new CCSprite();
        if (!sprite->init())
            kvengine::logDebugMessage("KVHudComboSFX: the stand-in sprite could not be set up");
        sprite->autorelease();
    }
    return sprite;
}

bool KVHudComboSFX::init() {
    if (!KVLayer::init()) return false;
    const CCSize w = hudComboSFXWindow();

    // A mission builds its HUD before the level, whose layer loads the stickers' sheet: load its
    // frames here when they are not in the cache yet.
    if (!kvengine::CCSpriteFrameCache::getInstance()->hasSpriteFrame("combo_sticker.png"))
        (void)kvLoadSheetBatch(kStickerSheet, "KVHudComboSFX");

    m_band = spriteOf("combo_sticker.png");
    m_band->setAnchorPoint(CCPoint(1.0f, 1.0f));
    m_band->setPosition(CCPoint(w.width + m_band->getContentSize().width, bandTop()));
    m_band->setOpacity(180);
    m_band->setBlendFunc(kvengine::ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
    addChildAtZ(m_band, 1);

    m_badge = spriteOf("combo_pearls.png");
    m_badge->setOpacity(0);
    m_badge->setPosition(badgePlace());
    addChildAtZ(m_badge, 5);

    m_picture = spriteOf("double_bounce.png");
    m_picture->setPosition(CCPoint(picturePlace().x, w.height + m_picture->getContentSize().height / 2.0f));
    addChildAtZ(m_picture, 10);

    m_points =
        KVLabelWithStroke::createWithStdString("", PRODUCT_FONT->text.c_str(), kFontSize, kOutlineColour[0],
                                               kOutlineColour[1], kOutlineColour[2], kStrokeSize);
    if (m_points == nullptr) {
        kvengine::logDebugMessage("KVHudComboSFX: the points label cannot be made");
        return false;
    }
    m_points->setColor(kvengine::ccColor3B{kTextColour[0], kTextColour[1], kTextColour[2]});
    m_points->setAnchorPoint(CCPoint(1.0f, 0.5f));
    const CCSize label = m_points->getContentSize();
    m_points->setPosition(CCPoint(w.width + label.width, textPlace().y));
    addChildAtZ(m_points, 15);
    m_showing = false;
    return true;
}

void KVHudComboSFX::cleanupBeforeDelete() {
    if (m_points != nullptr) m_points->stopActionsWithOutline();
    drop(m_picture);
    drop(m_badge);
    drop(m_band);
    drop(m_points);
    KVLayer::cleanupBeforeDelete();
}

void KVHudComboSFX::showFrame(kvengine::CCString* frameName) {
    if (frameName == nullptr) return;
    kvengine::CCSpriteFrame* frame =
        kvengine::CCSpriteFrameCache::getInstance()->findSpriteFrameByName(frameName->text.c_str());
    if (frame == nullptr) {
        kvengine::logDebugMessage("KVHudComboSFX: no sticker frame \"%s\"; the picture stays",
                                  frameName->text.c_str());
        return;
    }
    m_picture->setDisplayFrame(frame);
}

void KVHudComboSFX::showCombo(int points, kvengine::CCString* frameName) {
    if (m_picture == nullptr || m_points == nullptr) {
        kvengine::logDebugMessage("KVHudComboSFX::showCombo before init");
        return;
    }
    const CCSize w = hudComboSFXWindow();
    m_picture->stopAllActions();
    m_points->stopActionsWithOutline();
    m_badge->stopAllActions();
    kvengine::CCString* word = kvengine::getLocalizedString("PEARL");
    char text[96];
    std::snprintf(text, sizeof text, "%i %s!", points, word != nullptr ? word->text.c_str() : "");
    if (!m_showing) {
        m_showing = true;
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_COMBO_START, nullptr);
        m_band->stopAllActions();
        m_band->setScale(1.0f);
        m_badge->setScale(1.0f);
        m_badge->setPosition(badgePlace());
        m_badge->runAction(kvengine::CCFadeIn::createWithDuration(0.1f));
        showFrame(frameName);
        const CCPoint pictureAt = picturePlace();
        m_picture->setScale(1.0f);
        m_picture->setPosition(CCPoint(pictureAt.x, w.height + m_picture->getContentSize().height / 2.0f));

        m_band->runAction(CCSequence::createWithTwoActions(
            moveBy(0.3f, bandRight() - m_band->getPosition().x, 0.0f), squash(0.05f)));

        // The picture drops from above the window onto its place on the band.
        const CCPoint from = m_picture->getPosition();
        m_picture->runAction(CCSequence::createWithActions(
            wait(0.3f), moveBy(0.2f, pictureAt.x - from.x, pictureAt.y - from.y),
            hudComboSFXPop(0.1f, 0.08f)));

        m_badge->runAction(CCSequence::createWithActions(
            wait(0.5f), hudComboSFXPop(0.2f, 0.08f), wait(1.0f),
            CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVHudComboSFX::leave))));

        setPointsText(text);
        const CCSize label = m_points->getContentSize();
        m_points->setPosition(CCPoint(w.width + label.width * m_points->getScaleX() + 4.0f, textPlace().y));
        m_points->runActionWithOutline(CCSequence::createWithActions(
            wait(0.3f), moveBy(0.2f, textPlace().x - m_points->getPosition().x, 0.0f), squashText(0.08f)));
        return;
    }

    // A further combo while showing: the picture's animation now carries the exit.
    showFrame(frameName);
    const CCPoint pictureAt = picturePlace();
    const CCPoint from = m_picture->getPosition();
    m_picture->setScale(1.0f);
    m_picture->runAction(CCSequence::createWithActions(
        moveBy(0.1f, pictureAt.x - from.x, pictureAt.y - from.y), hudComboSFXPop(0.1f, 0.08f), wait(1.0f),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVHudComboSFX::leave))));

    setPointsText(text);
    m_points->runActionWithOutline(CCSequence::createWithTwoActions(
        moveBy(0.2f, textPlace().x - m_points->getPosition().x, 0.0f), squashText(0.08f)));

    m_badge->setScale(1.0f);
    m_badge->runAction(CCFadeTo::createWithDurationOpacity(0.1f, 255));
    m_badge->runAction(hudComboSFXPop(0.2f, 0.08f));
}

float KVHudComboSFX::bandRight() {
    return hudComboSFXWindow().width - kHudComboSFXMargin;
}

float KVHudComboSFX::bandTop() {
    return hudComboSFXWindow().height - kHudComboSFXMargin;
}

CCPoint KVHudComboSFX::badgePlace() const {
    const CCSize band = m_band != nullptr ? m_band->getContentSize() : CCSize(0, 0);
    const CCSize badge = m_badge != nullptr ? m_badge->getContentSize() : CCSize(0, 0);
    return CCPoint(bandRight() - kInset - badge.width / 2.0f, bandTop() - band.height * kPictureRow);
}

CCPoint KVHudComboSFX::picturePlace() const {
    const CCSize badge = m_badge != nullptr ? m_badge->getContentSize() : CCSize(0, 0);
    const CCSize picture = m_picture != nullptr ? m_picture->getContentSize() : CCSize(0, 0);
    const CCPoint badgeAt = badgePlace();
    return CCPoint(badgeAt.x - badge.width / 2.0f - kGap - picture.width / 2.0f, badgeAt.y);
}

CCPoint KVHudComboSFX::textPlace() const {
    const CCSize band = m_band != nullptr ? m_band->getContentSize() : CCSize(0, 0);
    return CCPoint(bandRight() - kTextInset, bandTop() - band.height * kTextRow);
}

void KVHudComboSFX::setPointsText(const char* text) {
    m_points->setString(text);
    // Drawn smaller where the words would run past the band's straight part.
    const float room =
        (m_band != nullptr ? m_band->getContentSize().width : 0.0f) - kTextInset - kTextLeftInset;
    const float wide = m_points->getContentSize().width;
    m_textScale = room > 0.0f && wide > room ? room / wide : 1.0f;
    m_points->setScale(m_textScale);
}

CCFiniteTimeAction* KVHudComboSFX::squashText(float seconds) const {
    // The squash of the text, at the scale it is drawn at.
    return CCSequence::createWithTwoActions(
        CCScaleTo::createWithDurationScaleXY(0.1f, 1.4f * m_textScale, m_textScale),
        CCScaleTo::createWithDurationScaleXY(seconds, m_textScale, m_textScale));
}

void KVHudComboSFX::leave() {
    if (m_picture == nullptr || m_points == nullptr) return;
    const CCSize w = hudComboSFXWindow();
    m_picture->runAction(CCSequence::createWithTwoActions(
        moveBy(0.4f, w.width + m_picture->getContentSize().width / 2.0f - m_picture->getPosition().x, 0.0f),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVHudComboSFX::end))));
    m_points->runActionWithOutline(
        moveBy(0.3f, w.width + m_points->getContentSize().width - m_points->getPosition().x + 4.0f, 0.0f));
}

void KVHudComboSFX::end() {
    if (m_picture == nullptr || m_band == nullptr || m_badge == nullptr) return;
    const CCSize w = hudComboSFXWindow();
    m_picture->setPosition(
        CCPoint(m_badge->getPosition().x, w.height + m_picture->getContentSize().height / 2.0f));
    m_showing = false;
    m_band->runAction(moveBy(0.3f, w.width + m_band->getContentSize().width - m_band->getPosition().x, 0.0f));
    m_badge->runAction(CCSequence::createWithTwoActions(kvengine::CCFadeOut::createWithDuration(0.3f),
                                                        CCScaleTo::createWithDurationScale(0.01f, 0.01f)));
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_COMBO_END, nullptr);
}
