/*
 * Builds colour layers and draws each as one untextured quad. Corner colours and pixel vertices
 * are kept as arrays ready for glColorPointer and glVertexPointer. updateColor refreshes the
 * colours after every colour or opacity change, and setContentSize refreshes the vertices. draw
 * picks the effective blend pair and skips a layer that would change nothing. It turns blending
 * off for an opaque layer and restores the GL state it touched.
 */
#include "engine/nodes/CCLayerColor.h"

#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"

namespace kvengine {

namespace {
template <class T> T* finish(T* layer, bool ok) {
    if (!ok) {
        // A layer whose init failed is deleted directly rather than released.
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}
} // namespace

CCLayerColor* CCLayerColor::createWithColor(const ccColor4B& color, float width, float height) {
    auto* layer = new CCLayerColor();
    return finish(layer, layer->initWithColorAndSize(color, width, height));
}

CCLayerColor* CCLayerColor::createCoveringWindow(const ccColor4B& color) {
    auto* layer = new CCLayerColor();
    // The layer is created at size zero, and coverWindow then sets its real size and position.
    if (!layer->initWithColorAndSize(color, 0, 0)) return finish(layer, false);
    layer->coverWindow();
    return finish(layer, true);
}

void CCLayerColor::coverWindow() {
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    setContentSize(shown.size);
    // A layer is placed by its lower-left corner unless it was asked to turn about its anchor.
    const CCPoint anchor = isRelativeAnchorPoint() ? getAnchorPoint() : CCPoint(0, 0);
    // Take a visible rect at (-40, 0) of size 1040 x 600. A relative anchor of (0.5, 0.5) gives
    // the position (480, 300); without a relative anchor the position is (-40, 0).
    setPosition(
        CCPoint(shown.origin.x + anchor.x * shown.size.width, shown.origin.y + anchor.y * shown.size.height));
}

bool CCLayerColor::initWithColorAndSize(const ccColor4B& color, float width, float height) {
    m_color = ccColor3B{color.r, color.g, color.b};
    m_opacity = color.a;
    m_blendFunc = ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    // Indices 0 and 1, the bottom-left corner, are never written again, so that corner stays at
    // the origin.
    for (float& v : m_vertices)
        v = 0.0f;
    updateColor();
    setContentSize(CCSize(width, height));
    return true;
}

bool CCLayerColor::initWithColor(const ccColor4B& color) {
    const CCSize size = CCDirector::getInstance()->getWinSize();
    return initWithColorAndSize(color, size.width, size.height);
}

void CCLayerColor::updateColor() {
    // Four corners of four bytes each fill all 16 entries with the same colour and opacity.
    for (int corner = 0; corner < 4; ++corner) {
        m_cornerColors[corner * 4 + 0] = m_color.r;
        m_cornerColors[corner * 4 + 1] = m_color.g;
        m_cornerColors[corner * 4 + 2] = m_color.b;
        m_cornerColors[corner * 4 + 3] = m_opacity;
    }
}

void CCLayerColor::setContentSize(const CCSize& size) {
    // Vertices are in pixels while the size stays in points: 100 x 50 at scale 2 puts the right
    // edge at x 200 and the top at y 100.
    const float f = CCDirector::sharedContentScaleFactor();
    const float w = size.width * f;
    const float h = size.height * f;
    m_vertices[2] = w; // bottom-right
    m_vertices[3] = 0.0f;
    m_vertices[4] = 0.0f; // top-left
    m_vertices[5] = h;
    m_vertices[6] = w; // top-right
    m_vertices[7] = h;
    CCLayer::setContentSize(size);
}

void CCLayerColor::setColor(const ccColor3B& color) {
    m_color = color;
    updateColor();
}

void CCLayerColor::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    updateColor();
}

// The pair actually used: the default pair draws a translucent colour with straight alpha.
ccBlendFunc CCLayerColor::effectiveBlendFunc() const {
    if (m_blendFunc.src == GL_ONE && m_blendFunc.dst == GL_ONE_MINUS_SRC_ALPHA && m_opacity != 255)
        return ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    return m_blendFunc;
}

void CCLayerColor::draw() {
    // A layer faded out (every corner leaves the picture unchanged) costs nothing; an opaque one
    // is drawn without reading the pixels under it.
    const ccBlendFunc blend = effectiveBlendFunc();
    bool nothing = true;
    bool opaque = true;
    for (int corner = 0; corner < 4; ++corner) {
        const uint8_t* c = m_cornerColors + corner * 4;
        const ccColor4B color{c[0], c[1], c[2], c[3]};
        nothing = nothing && blendShowsNothing(blend, color);
        opaque = opaque && blendIsReplace(blend, color.a, true);
    }
    if (nothing) return;
    // Blending is turned off only when it was on, so it is enabled again only in that case.
    const bool blendOff = opaque && glIsEnabled(GL_BLEND);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(2, GL_FLOAT, 0, m_vertices);
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_cornerColors);

    // The blend pair is set only when it differs from the default, and the default pair is set
    // back after the draw.
    const bool blendChanged = !blendOff && (blend.src != GL_ONE || blend.dst != GL_ONE_MINUS_SRC_ALPHA);
    if (blendOff) glDisable(GL_BLEND);
    if (blendChanged) glBlendFunc(blend.src, blend.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (blendChanged) glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (blendOff) glEnable(GL_BLEND);

    // Texture coordinates and 2D texturing are turned back on after the draw, whatever state they
    // were in before it.
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

} // namespace kvengine
