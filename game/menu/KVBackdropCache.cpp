#include "game/menu/KVBackdropCache.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCArray.h"
#include "engine/effects/CCGridBase.h"
#include "engine/effects/CCRenderTexture.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCQuadArrays.h"
#include "engine/textures/CCTexture2D.h"
#include "game/environment/KVEnvDrawing.h"

using namespace kvengine;

namespace {

// A picture edge this close inside the caustics' area still covers every pixel centre there.
constexpr float kCoverSlack = 0.25f;

bool gridActive(CCNode* node) {
    CCGridBase* grid = node->getGrid();
    return grid != nullptr && grid->isActive();
}

// The GL modelview matrix under the node's transform.
void matrixOf(CCNode* node, float* matrix) {
    glPushMatrix();
    node->transform();
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    glPopMatrix();
}

// Column-major 4 x 4 matrix times (x, y, z, 1).
void transformPoint(const float* m, const double in[4], double out[4]) {
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

} // namespace

KVBackdropCache::KVBackdropCache() = default;

KVBackdropCache::~KVBackdropCache() = default;

bool KVBackdropCache::State::operator==(const State& other) const {
    return std::memcmp(projection, other.projection, sizeof projection) == 0 &&
           std::memcmp(viewport, other.viewport, sizeof viewport) == 0 &&
           std::memcmp(pictureMatrix, other.pictureMatrix, sizeof pictureMatrix) == 0 &&
           std::memcmp(causticsMatrix, other.causticsMatrix, sizeof causticsMatrix) == 0 &&
           std::memcmp(&pictureQuad, &other.pictureQuad, sizeof pictureQuad) == 0 &&
           pictureTexture == other.pictureTexture && causticsTexture == other.causticsTexture &&
           pictureBlend[0] == other.pictureBlend[0] && pictureBlend[1] == other.pictureBlend[1] &&
           causticsBlend[0] == other.causticsBlend[0] && causticsBlend[1] == other.causticsBlend[1] &&
           causticsRevision == other.causticsRevision && picture == other.picture &&
           caustics == other.caustics && upsideDown == other.upsideDown;
}

bool KVBackdropCache::canCache(CCSprite* picture, KVAlphaTestedBatchNode* caustics) {
    if (picture == nullptr || caustics == nullptr) return false;
    if (!picture->isVisible() || !caustics->isVisible()) return false;
    if (picture->getParent() == nullptr || picture->getParent() != caustics->getParent()) return false;
    // A child of the picture would be drawn into the texture without its changes being seen; the
    // batch's children are its tiles, which its quads show.
    CCArray* children = picture->getChildren();
    if (children != nullptr && children->count() != 0) return false;
    if (gridActive(picture) || gridActive(caustics)) return false;
    // Opaque: what lay under it does not show through, so the texture holds every pixel of its
    // place. A sheet's texture is rarely opaque as a whole; the picture's own texels may be.
    CCTexture2D* texture = picture->getTexture();
    const ccV3F_C4B_T2F_Quad& quad = picture->getQuad();
    if (texture == nullptr) return false;
    if (!blendIsReplace(picture->getBlendFunc(), quad.tl.colors.a, true)) return false;
    if (!texture->isOpaque() && !samplesOpaqueTexels(texture, quad)) return false;
    // Covering the caustics, which would otherwise add light outside the quad drawn.
    const CCAffineTransform t = picture->nodeToParentTransform();
    if (t.b != 0.0f || t.c != 0.0f) return false;
    const CCPoint a = applyAffineTransformToPoint(CCPoint(quad.bl.vertices.x, quad.bl.vertices.y), t);
    const CCPoint b = applyAffineTransformToPoint(CCPoint(quad.tr.vertices.x, quad.tr.vertices.y), t);
    const CCRect lit = caustics->boundingBoxInPixels();
    return std::min(a.x, b.x) <= rectGetMinX(lit) + kCoverSlack &&
           std::max(a.x, b.x) >= rectGetMaxX(lit) - kCoverSlack &&
           std::min(a.y, b.y) <= rectGetMinY(lit) + kCoverSlack &&
           std::max(a.y, b.y) >= rectGetMaxY(lit) - kCoverSlack;
}

bool KVBackdropCache::samplesOpaqueTexels(CCTexture2D* texture, const ccV3F_C4B_T2F_Quad& quad) {
    const unsigned name = texture->getName();
    if (name == m_checkedTexture) {
        // Only the texture coordinates matter: colours and places change nothing here.
        bool same = true;
        const ccV3F_C4B_T2F* a = &quad.tl;
        const ccV3F_C4B_T2F* b = &m_checkedQuad.tl;
        for (int i = 0; i < 4 && same; ++i)
            same = a[i].texCoords.u == b[i].texCoords.u && a[i].texCoords.v == b[i].texCoords.v;
        if (same) return m_checkedOpaque;
    }
    m_checkedTexture = name;
    m_checkedQuad = quad;
    m_checkedOpaque = false;
    const int wide = static_cast<int>(texture->getPixelsWide());
    const int high = static_cast<int>(texture->getPixelsHigh());
    if (wide <= 0 || high <= 0) return false;
    float u0 = quad.tl.texCoords.u, u1 = u0, v0 = quad.tl.texCoords.v, v1 = v0;
    for (const ccV3F_C4B_T2F* corner : {&quad.bl, &quad.tr, &quad.br}) {
        u0 = std::min(u0, corner->texCoords.u);
        u1 = std::max(u1, corner->texCoords.u);
        v0 = std::min(v0, corner->texCoords.v);
        v1 = std::max(v1, corner->texCoords.v);
    }
    // The texels of the quad's rectangle. Their neighbours in the sheet (its transparent padding)
    // are not asked about: filtering mixes a part of one into the outermost pixels only where the
    // picture is drawn larger than its texels, at the window's edges for a full-window picture,
    // over the cleared window that both ways of drawing then show the same.
    const int x0 = std::max(0, static_cast<int>(std::floor(u0 * static_cast<float>(wide))));
    const int x1 = std::min(wide, static_cast<int>(std::ceil(u1 * static_cast<float>(wide))));
    const int y0 = std::max(0, static_cast<int>(std::floor(v0 * static_cast<float>(high))));
    const int y1 = std::min(high, static_cast<int>(std::ceil(v1 * static_cast<float>(high))));
    // The alpha alone: a quarter of the bytes.
    const std::vector<uint8_t> texels = texture->readTexels(true);
    if (texels.empty()) return false;
    for (int y = y0; y < y1; ++y) {
        const uint8_t* row = texels.data() + static_cast<size_t>(y) * static_cast<size_t>(wide);
        for (int x = x0; x < x1; ++x)
            if (row[x] != 255) return false;
    }
    m_checkedOpaque = true;
    return true;
}

bool KVBackdropCache::draw(CCSprite* picture, KVAlphaTestedBatchNode* caustics) {
    if (m_noFramebuffers || !canCache(picture, caustics)) {
        release();
        return false;
    }
    State now;
    glGetFloatv(GL_PROJECTION_MATRIX, now.projection);
    glGetIntegerv(GL_VIEWPORT, now.viewport);
    matrixOf(picture, now.pictureMatrix);
    matrixOf(caustics, now.causticsMatrix);
    now.pictureQuad = picture->getQuad();
    now.pictureTexture = picture->getTexture()->getName();
    const ccBlendFunc pictureBlend = picture->getBlendFunc();
    now.pictureBlend[0] = static_cast<int>(pictureBlend.src);
    now.pictureBlend[1] = static_cast<int>(pictureBlend.dst);
    CCTexture2D* causticsTexture = caustics->getTexture();
    now.causticsTexture = causticsTexture != nullptr ? causticsTexture->getName() : 0;
    const ccBlendFunc causticsBlend = caustics->getBlendFunc();
    now.causticsBlend[0] = static_cast<int>(causticsBlend.src);
    now.causticsBlend[1] = static_cast<int>(causticsBlend.dst);
    now.causticsRevision = caustics->refreshQuads();
    now.picture = picture;
    now.caustics = caustics;
    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    now.upsideDown = target == 0;

    const int wide = now.viewport[2];
    const int high = now.viewport[3];
    if (m_texture != nullptr) {
        const CCSize size = m_texture->getTexture()->getContentSizeInPixels();
        if (size.width != static_cast<float>(wide) || size.height != static_cast<float>(high)) {
            // Drawn into a target of another size (a transition's picture of the scene): this
            // frame goes direct, and the texture is made anew at the next steady size.
            release();
            return false;
        }
    }
    if (m_texture == nullptr && !makeTexture(wide, high)) return false;
    if (m_fills == 0 || !(now == m_filled)) {
        fill(picture, caustics, now);
        m_filled = now;
    }
    drawTexture(m_filled);
    return true;
}

bool KVBackdropCache::makeTexture(int pixelsWide, int pixelsHigh) {
    CCRenderTexture* texture = CCRenderTexture::createWithPixelSize(pixelsWide, pixelsHigh);
    if (texture == nullptr) return false;
    if (!texture->drawsIntoTexture()) {
        // Logged by the render texture; the backdrop is drawn directly from now on.
        m_noFramebuffers = true;
        return false;
    }
    // Sampled texel for pixel: the nearest texel is the one the pixel was drawn into.
    texture->getTexture()->setTexParameters(GL_NEAREST, GL_NEAREST);
    m_texture = texture;
    m_fills = 0;
    return true;
}

void KVBackdropCache::fill(CCSprite* picture, KVAlphaTestedBatchNode* caustics, const State& state) {
    m_texture->beginAsViewport();
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    // Mesa keeps a window's rows from the top and turns what it draws there upside down; its
    // rasteriser's rounding and its rule for pixels on a shared edge follow that orientation. A
    // texture filled the same way up gets, texel for pixel, what the window would have (otherwise
    // a few pixels on the edges of the caustics' tiles come out one level apart). Drawn into
    // another texture (a transition's), it is filled the right way up.
    if (state.upsideDown) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glScalef(1, -1, 1);
        glMultMatrixf(state.projection);
        glMatrixMode(GL_MODELVIEW);
    }
    picture->visit();
    caustics->visit();
    if (state.upsideDown) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
    }
    m_texture->end();
    ++m_fills;
}

void KVBackdropCache::drawTexture(const State& state) const {
    CCTexture2D* texture = m_texture->getTexture();
    // Each corner of the picture's quad goes where the picture's own corner went; its texture
    // coordinate is the texel that pixel was drawn into (the texture's rows run upwards, as the
    // viewport's do, or downwards when it was filled upside down).
    ccV3F_C4B_T2F_Quad quad = state.pictureQuad;
    const double wide = texture->getPixelsWide();
    const double high = texture->getPixelsHigh();
    for (ccV3F_C4B_T2F* corner : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
        const double local[4] = {corner->vertices.x, corner->vertices.y, corner->vertices.z, 1.0};
        double eye[4];
        double clip[4];
        transformPoint(state.pictureMatrix, local, eye);
        transformPoint(state.projection, eye, clip);
        const double w = clip[3] != 0.0 ? clip[3] : 1.0;
        const double x = (clip[0] / w + 1.0) / 2.0 * state.viewport[2];
        const double ndcY = state.upsideDown ? -clip[1] / w : clip[1] / w;
        const double y = (ndcY + 1.0) / 2.0 * state.viewport[3];
        corner->texCoords = ccTex2F{static_cast<float>(x / wide), static_cast<float>(y / high)};
        corner->colors = ccColor4B{255, 255, 255, 255};
    }
    glPushMatrix();
    glLoadMatrixf(state.pictureMatrix);
    const bool blending = glIsEnabled(GL_BLEND) != 0;
    if (blending) glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    pointArraysAtCorners(&quad.tl);
    // The strip of the sprite's own draw: the same two triangles cover the same pixels.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    if (blending) glEnable(GL_BLEND);
    glPopMatrix();
}

void KVBackdropCache::release() {
    m_texture.reset();
    m_fills = 0;
}

bool KVBackdropCache::hasTexture() const {
    return m_texture != nullptr;
}
