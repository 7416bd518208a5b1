/*
 * Builds text labels that carry a black copy of their text as a child drawn behind them, shifted
 * by kShadowOffsetX and kShadowOffsetY, and keeps that copy in step with the label. Each factory
 * goes through create, which chooses wide or narrow text and boxed or free layout, and
 * initWithText then builds both the label and its shadow from the same arguments. A label whose
 * init fails is still returned, with m_failed set, and refuseWhenFailed logs the first later call
 * made on it. The anchor, opacity and text setters pass their change on to the shadow, and the
 * action helpers reach both nodes.
 */
#include "game/hud/KVLabelWithShadow.h"

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "game/hud/KVCompanionAction.h"

using namespace kvengine;

namespace {
// Boxed labels are always centred horizontally.
constexpr CCTextAlignment kCentred = CCTextAlignment::kCenter;
constexpr ccColor3B kShadowColour{0, 0, 0};
} // namespace

KVLabelWithShadow* KVLabelWithShadow::createWithString(CCString* text, const char* fontName, float fontSize) {
    // The wide form of the text is preferred whenever the string has one; a null text becomes an
    // empty narrow text with no wide form.
    const char16_t* wide = text != nullptr ? text->wideString() : nullptr;
    return create(text != nullptr ? text->c_str() : "", wide, fontName, fontSize, false, 0, 0);
}

KVLabelWithShadow* KVLabelWithShadow::createWithStdString(const std::string& text, const char* fontName,
                                                          float fontSize) {
    return create(text.c_str(), nullptr, fontName, fontSize, false, 0, 0);
}

KVLabelWithShadow* KVLabelWithShadow::createWithStringInBox(CCString* text, const char* fontName,
                                                            float fontSize, float width, float height) {
    const char16_t* wide = text != nullptr ? text->wideString() : nullptr;
    return create(text != nullptr ? text->c_str() : "", wide, fontName, fontSize, true, width, height);
}

KVLabelWithShadow* KVLabelWithShadow::createWithStdStringInBox(const std::string& text, const char* fontName,
                                                               float fontSize, float width, float height) {
    return create(text.c_str(), nullptr, fontName, fontSize, true, width, height);
}

KVLabelWithShadow* KVLabelWithShadow::create(const char* narrow, const char16_t* wide, const char* fontName,
                                             float fontSize, bool boxed, float width, float height) {
    auto* label = new KVLabelWithShadow();
    // Returning null here would crash callers, so a failed label is marked instead and its later
    // setters can refuse to act.
    if (!label->initWithText(narrow, wide, fontName, fontSize, boxed, width, height)) {
        // Callers place and colour what they get back without testing it: keep the object.
        label->m_failed = true;
        logDebugMessage("labels: \"%s\" in \"%s\" cannot be shown", narrow,
                        fontName != nullptr ? fontName : "");
    }
    label->autorelease();
    return label;
}

bool KVLabelWithShadow::initWithText(const char* narrow, const char16_t* wide, const char* fontName,
                                     float fontSize, bool boxed, float width, float height) {
    bool ok = false;
    if (boxed) {
        ok = wide != nullptr ? initWithWideStringDimensions(wide, kCentred, fontName, fontSize, width, height)
                             : initWithStringDimensions(narrow, kCentred, fontName, fontSize, width, height);
    } else {
        ok = wide != nullptr ? initWithWideString(wide, fontName, fontSize)
                             : initWithString(narrow, fontName, fontSize);
    }
    // The engine's init keeps a label whose text it could not render (empty, no texture); an empty
    // text legitimately has no texture, any other text must have one.
    const bool emptyText = wide != nullptr ? wide[0] == u'\0' : (narrow == nullptr || narrow[0] == '\0');
    // For example, "Play" with no texture is a failure, while an empty text with no texture is
    // accepted.
    if (!ok || (getTexture() == nullptr && !emptyText)) return false;

    if (boxed) {
        // The shadow is built from the same text, font, size and box, so it wraps into exactly the
        // same lines as the label.
        m_shadow = wide != nullptr ? CCLabelTTF::createWithWideStringDimensions(wide, kCentred, fontName,
                                                                                fontSize, width, height)
                                   : CCLabelTTF::createWithStringDimensions(narrow, kCentred, fontName,
                                                                            fontSize, width, height);
    } else {
        m_shadow = wide != nullptr ? CCLabelTTF::createWithWideString(wide, fontName, fontSize)
                                   : CCLabelTTF::createWithString(narrow, fontName, fontSize);
    }
    if (m_shadow == nullptr) return true; // the label itself shows; it just has no shadow
    // At z -1 the shadow draws under the label's own text, and as a child it follows the label's
    // position, scale and rotation.
    addChildAtZ(m_shadow, -1);
    m_shadow->setOpacity(255);
    m_shadow->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // The shadow's anchor must already match the label's before it is placed, or the offset would
    // be measured from a different point.
    placeShadow();
    m_shadow->setColor(kShadowColour);
    return true;
}

void KVLabelWithShadow::cleanupBeforeDelete() {
    // The shadow is dropped before the base cleanup runs.
    m_shadow.reset();
    CCLabelTTF::cleanupBeforeDelete();
}

// The shadow is placed at the label's anchor point in the label's own space, plus the offset. For
// a 100 x 20 label anchored at (0.5, 0.5), it lands at (50 + kShadowOffsetX, 10 + kShadowOffsetY).
void KVLabelWithShadow::placeShadow() {
    const CCSize size = getContentSize();
    const CCPoint anchor = getAnchorPoint();
    m_shadow->setPosition(
        CCPoint(size.width * anchor.x + kShadowOffsetX, size.height * anchor.y + kShadowOffsetY));
}

// Returns true only for a label whose init failed, and logs just the first such call on that
// label.
bool KVLabelWithShadow::refuseWhenFailed(const char* operation) {
    if (!m_failed) return false;
    if (!m_failureLogged) {
        m_failureLogged = true;
        logDebugMessage("labels: %s ignored on a label whose text could not be shown (\"%s\")", operation,
                        getString());
    }
    return true;
}

void KVLabelWithShadow::setPosition(const CCPoint& position) {
    // The shadow is a child: it moves with the label.
    CCLabelTTF::setPosition(position);
}

void KVLabelWithShadow::setAnchorPoint(const CCPoint& point) {
    if (refuseWhenFailed("setAnchorPoint")) return;
    CCLabelTTF::setAnchorPoint(point);
    // The base class's init can call this before any shadow exists.
    if (m_shadow == nullptr) return; // still being initialised
    m_shadow->setAnchorPoint(point);
    placeShadow();
}

void KVLabelWithShadow::setOpacity(uint8_t opacity) {
    if (refuseWhenFailed("setOpacity")) return;
    CCLabelTTF::setOpacity(opacity);
    if (m_shadow != nullptr) m_shadow->setOpacity(opacity);
}

void KVLabelWithShadow::setString(const char* text) {
    refuseWhenFailed("setString");
    CCLabelTTF::setString(text);
    if (m_shadow == nullptr) return;
    m_shadow->setString(text);
    // New text changes the content size, so the shadow is placed again from the new size.
    placeShadow();
}

void KVLabelWithShadow::setWideString(const char16_t* text) {
    refuseWhenFailed("setWideString");
    CCLabelTTF::setWideString(text);
    if (m_shadow == nullptr) return;
    m_shadow->setWideString(text);
    placeShadow();
}

CCAction* KVLabelWithShadow::runActionWithOutline(CCAction* action) {
    return kvhud::runActionWithCompanion(this, m_shadow, action);
}

void KVLabelWithShadow::stopActionsWithOutline() {
    CCActionManager* manager = CCActionManager::getInstance();
    // The shadow is null when it could not be created, so only the label is cleared in that case.
    if (m_shadow != nullptr) manager->removeAllActionsFromTarget(m_shadow);
    manager->removeAllActionsFromTarget(this);
}
