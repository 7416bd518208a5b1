/*
 * Builds TrueType labels and renders them again when their text changes. Each create function
 * makes a new label, runs the matching init and hands the result to finishCreate. The inits set up
 * the sprite, store the box and font, then set the text. Every text change goes through render,
 * which rasterises the text into a new texture and shows all of it. Font size and box are
 * multiplied by the director's content scale, so both are kept in pixels.
 */
#include "engine/labels/CCLabelTTF.h"

#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/textures/CCTexture2D.h"

namespace kvengine {

namespace {

float contentScale() {
    return CCDirector::sharedContentScaleFactor();
}

CCLabelTTF* finishCreate(CCLabelTTF* label, bool ok) {
    // On failure, the label's only reference is released, so the label is destroyed; on success it
    // is autoreleased.
    if (!ok) {
        label->release();
        return nullptr;
    }
    label->autorelease();
    return label;
}

} // namespace

CCLabelTTF* CCLabelTTF::createWithString(const char* text, const char* fontName, float fontSize) {
    auto* label = new CCLabelTTF();
    return finishCreate(label, label->initWithString(text, fontName, fontSize));
}

CCLabelTTF* CCLabelTTF::createWithWideString(const char16_t* text, const char* fontName, float fontSize) {
    auto* label = new CCLabelTTF();
    return finishCreate(label, label->initWithWideString(text, fontName, fontSize));
}

CCLabelTTF* CCLabelTTF::createWithStringDimensions(const char* text, CCTextAlignment alignment,
                                                   const char* fontName, float fontSize, float boxWidth,
                                                   float boxHeight) {
    auto* label = new CCLabelTTF();
    return finishCreate(
        label, label->initWithStringDimensions(text, alignment, fontName, fontSize, boxWidth, boxHeight));
}

CCLabelTTF* CCLabelTTF::createWithWideStringDimensions(const char16_t* text, CCTextAlignment alignment,
                                                       const char* fontName, float fontSize, float boxWidth,
                                                       float boxHeight) {
    auto* label = new CCLabelTTF();
    return finishCreate(
        label, label->initWithWideStringDimensions(text, alignment, fontName, fontSize, boxWidth, boxHeight));
}

void CCLabelTTF::setUp(const char* fontName, float fontSize) {
    m_fontName = fontName ? fontName : "";
    // Points become pixels: a 12-point font at a content scale of 2 is kept as 24.
    m_fontSize = fontSize * contentScale();
}

bool CCLabelTTF::initWithString(const char* text, const char* fontName, float fontSize) {
    if (!CCSprite::init()) return false;
    // Zero dimensions mark a fitted label, for which render uses no box and centred alignment.
    m_dimensions = CCSizeZero;
    setUp(fontName, fontSize);
    setString(text);
    return true;
}

bool CCLabelTTF::initWithWideString(const char16_t* text, const char* fontName, float fontSize) {
    if (!CCSprite::init()) return false;
    m_dimensions = CCSizeZero;
    setUp(fontName, fontSize);
    setWideString(text);
    return true;
}

bool CCLabelTTF::initWithStringDimensions(const char* text, CCTextAlignment alignment, const char* fontName,
                                          float fontSize, float boxWidth, float boxHeight) {
    if (!CCSprite::init()) return false;
    m_alignment = alignment;
    // The box is scaled like the font: 200 x 50 points at scale 2 become 400 x 100 pixels.
    m_dimensions = CCSize(boxWidth * contentScale(), boxHeight * contentScale());
    setUp(fontName, fontSize);
    setString(text);
    return true;
}

bool CCLabelTTF::initWithWideStringDimensions(const char16_t* text, CCTextAlignment alignment,
                                              const char* fontName, float fontSize, float boxWidth,
                                              float boxHeight) {
    if (!CCSprite::init()) return false;
    m_alignment = alignment;
    m_dimensions = CCSize(boxWidth * contentScale(), boxHeight * contentScale());
    setUp(fontName, fontSize);
    setWideString(text);
    return true;
}

void CCLabelTTF::setString(const char* text) {
    const char* shown = text ? text : "";
    // Counters the game sets every frame mostly keep their text: rendering it again would make a
    // texture a frame for the same picture (text rasterised on the main thread, a GL upload).
    if (m_shownTexture.get() != nullptr && getTexture() == m_shownTexture.get() && m_text == shown) return;
    // Reached when the text differs or when the sprite no longer shows the texture held in
    // m_shownTexture, for example after a wide render or a texture set from outside.
    m_text = shown;
    render(false);
}

void CCLabelTTF::setWideString(const char16_t* text) {
    m_wide = text ? std::u16string(text) : std::u16string();
    m_hasWide = true;
    m_text.clear();
    // Each UTF-16 unit keeps only its low byte, so unit 0x0141 gives byte 0x41. Wide text is
    // rendered on every call, with no skip.
    for (char16_t unit : m_wide)
        m_text.push_back(static_cast<char>(unit & 0xFF));
    render(true);
}

void CCLabelTTF::render(bool wide) {
    // A nonzero width or height makes a box. A fitted label ignores m_alignment and centres its
    // text.
    const bool boxed = m_dimensions.width != 0.0f || m_dimensions.height != 0.0f;
    const CCSize box = boxed ? m_dimensions : CCSizeZero;
    const CCTextAlignment alignment = boxed ? m_alignment : CCTextAlignment::kCenter;
    auto* texture = new CCTexture2D();
    const bool ok =
        wide ? texture->initWithWideString(m_wide.c_str(), m_fontName.c_str(), m_fontSize, box, alignment)
             : texture->initWithString(m_text.c_str(), m_fontName.c_str(), m_fontSize, box, alignment);
    // On failure the label shows nothing: no texture, an empty rectangle, and a log line unless
    // the text is empty.
    if (!ok) {
        texture->release();
        m_shownTexture.reset();
        if (!m_text.empty()) logDebugMessage("CCLabelTTF: cannot render \"%s\"", m_text.c_str());
        setTexture(nullptr);
        setTextureRect(CCRectZero);
        return;
    }
    setTexture(texture);
    // Only narrow renders are recorded, so the skip in setString never matches text that is shown
    // from a wide string.
    m_shownTexture.reset(wide ? nullptr : texture);
    texture->release();
    const CCSize size = texture->getContentSize();
    // The sprite shows the whole texture, at the texture's content size.
    setTextureRect(CCRect(0, 0, size.width, size.height));
}

} // namespace kvengine
