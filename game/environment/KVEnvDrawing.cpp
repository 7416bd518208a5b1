#include "game/environment/KVEnvDrawing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>

#include "engine/base/CCAffineTransform.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCQuadArrays.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/tilemaps/CCRectCover.h"

using namespace kvengine;

namespace {
class AlphaTest {
public:
    explicit AlphaTest(float dropped) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, dropped);
    }
    ~AlphaTest() { glDisable(GL_ALPHA_TEST); }
    AlphaTest(const AlphaTest&) = delete;
    AlphaTest& operator=(const AlphaTest&) = delete;
};

// The coverage of `texture` at `dropped`, shared with the other nodes drawing it, taken again
// when the texture changed; false when it cannot be read (the caller then draws its quads whole).
bool coverageFor(std::shared_ptr<const KVTexelCoverage>& coverage, CCTexture2D* texture, float dropped,
                 std::vector<ccV3F_C4B_T2F_Quad>& cutFrom) {
    if (texture == nullptr) return false;
    if (coverage == nullptr || coverage->getTextureName() != texture->getName() ||
        coverage->getDroppedAlpha() != dropped) {
        coverage = KVTexelCoverage::sharedFor(texture, dropped);
        cutFrom.clear(); // parts cut by the former grid
    }
    return coverage != nullptr && coverage->isRead();
}

// Indices of `quads` quads of four corners each, as every quad of the engine is drawn: tl, bl, tr
// then br, tr, bl.
const GLuint* quadIndices(size_t quads) {
    static std::vector<GLuint> indices;
    for (size_t quad = indices.size() / 6; quad < quads; ++quad) {
        const GLuint first = static_cast<GLuint>(quad * 4);
        for (GLuint corner : {0u, 1u, 2u, 3u, 2u, 1u})
            indices.push_back(first + corner);
    }
    return indices.data();
}

// The blending of a draw with `blend` under the state the director keeps during a frame, put
// back when it ends. `opaque`: every fragment has alpha 1 (opaque texels, or no texture, under
// vertex colours of alpha 255).
class QuadBlend {
public:
    QuadBlend(const ccBlendFunc& blend, bool opaque) {
        // As a sprite draws: a picture that hides what lies below is drawn without reading it.
        const bool replaces = blend.src == GL_ONE && blend.dst == GL_ZERO;
        m_blendOff = (replaces || (opaque && blendIsReplace(blend, 255, true))) && glIsEnabled(GL_BLEND);
        if (m_blendOff) glDisable(GL_BLEND);
        m_changed = !m_blendOff && blend != kCCPremultipliedBlend;
        if (m_changed) glBlendFunc(blend.src, blend.dst);
    }
    ~QuadBlend() {
        if (m_changed) glBlendFunc(kCCPremultipliedBlend.src, kCCPremultipliedBlend.dst);
        if (m_blendOff) glEnable(GL_BLEND);
    }
    QuadBlend(const QuadBlend&) = delete;
    QuadBlend& operator=(const QuadBlend&) = delete;

private:
    bool m_blendOff = false;
    bool m_changed = false;
};

// Draws `quads` of `texture` (null: their vertex colours alone) with `blend`; `opaque` as for
// QuadBlend.
void drawQuads(const std::vector<ccV3F_C4B_T2F_Quad>& quads, CCTexture2D* texture, const ccBlendFunc& blend,
               bool opaque = false) {
    if (quads.empty()) return;
    const GLuint* indices = quadIndices(quads.size());
    QuadBlend blending(blend, opaque);
    pointArraysAtCorners(&quads.front().tl, texture != nullptr);
    if (texture != nullptr) {
        glBindTexture(GL_TEXTURE_2D, texture->getName());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads.size() * 6), GL_UNSIGNED_INT, indices);
    if (texture == nullptr) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }
}

// Draws quads of untextured corners (four each, in the engine's order) whose colours are given
// exactly, with `blend`; `opaque` as for QuadBlend.
void drawColourQuads(const std::vector<KVColourCorner>& corners, const ccBlendFunc& blend, bool opaque) {
    if (corners.size() < 4) return;
    const size_t quads = corners.size() / 4;
    const GLuint* indices = quadIndices(quads);
    QuadBlend blending(blend, opaque);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisable(GL_TEXTURE_2D);
    glVertexPointer(3, GL_FLOAT, sizeof(KVColourCorner), &corners.front().x);
    glColorPointer(4, GL_FLOAT, sizeof(KVColourCorner), corners.front().colour);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, indices);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnable(GL_TEXTURE_2D);
}

} // namespace

KVGradientSprite* KVGradientSprite::createWithFile(const char* path) {
    auto* sprite = new KVGradientSprite();
    sprite->autorelease();
    return sprite->initWithFile(path) ? sprite : nullptr;
}

void KVGradientSprite::draw() {
    m_drewBands = false;
    CCTexture2D* texture = getTexture();
    if (texture == nullptr || blendShowsNothing(m_blendFunc, getQuad().tl.colors)) {
        CCSprite::draw();
        return;
    }
    if (m_readFrom.get() != texture) {
        m_readFrom.reset(texture);
        m_isGradient = m_gradient.initWithTexture(texture);
        m_cutFrom.clear();
    }
    if (!m_isGradient) {
        CCSprite::draw();
        return;
    }
    // The quad is in the sprite's own space: it changes with the picture shown or its colour, not
    // as the layer moves, so the bands are made again only then.
    if (m_cutFrom.size() != 1 || std::memcmp(&m_cutFrom[0], &getQuad(), sizeof(ccV3F_C4B_T2F_Quad)) != 0) {
        m_cutFrom.assign(1, getQuad());
        m_bands.clear();
        if (!m_gradient.bands(getQuad(), m_bands)) m_bands.clear();
        ++m_bandsRevision;
    }
    if (m_bands.empty()) {
        CCSprite::draw();
        return;
    }
    const bool opaque = std::all_of(m_bands.begin(), m_bands.end(), [](const ccV3F_C4B_T2F_Quad& band) {
        return band.bl.colors.a == 255 && band.tl.colors.a == 255;
    });
    const std::vector<KVColourCorner>* shown =
        m_occluders.empty() ? nullptr : shownBands(CCTMXLayer::hidingRects(this, m_occluders));
    if (shown != nullptr) {
        drawColourQuads(*shown, m_blendFunc, opaque);
        m_drawnBands = shown->size() / 4;
    } else {
        drawQuads(m_bands, nullptr, m_blendFunc, opaque);
        m_drawnBands = m_bands.size();
    }
    m_drewBands = true;
}

void KVGradientSprite::setOccluders(const std::vector<CCTMXLayer*>& layers) {
    m_occluders = CCTMXLayer::heldOccluders(layers, this);
    m_hiddenBy.clear();
    m_shownRevision = ~0ul;
}

const std::vector<KVColourCorner>* KVGradientSprite::shownBands(const std::vector<CCRect>& hiding) {
    if (hiding.empty()) return nullptr;
    if (m_shownRevision == m_bandsRevision && sameRects(hiding, m_hiddenBy))
        return m_bandsShowable ? &m_shownBands : nullptr;
    m_hiddenBy = hiding;
    m_shownRevision = m_bandsRevision;
    m_shownBands.clear();
    m_bandsShowable = false;
    auto sameColour = [](const ccColor4B& a, const ccColor4B& b) {
        return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
    };
    for (const ccV3F_C4B_T2F_Quad& band : m_bands) {
        if (!isUprightQuad(band) || !sameColour(band.tl.colors, band.tr.colors) ||
            !sameColour(band.bl.colors, band.br.colors))
            return nullptr;
        const float left = band.bl.vertices.x, bottom = band.bl.vertices.y;
        const float width = band.br.vertices.x - left, height = band.tl.vertices.y - bottom;
        const std::optional<std::vector<CCRect>> pieces =
            disjointCoverWithout({CCRect(left, bottom, width, height)}, hiding);
        if (!pieces) return nullptr;
        // The colour is interpolated along y between the band's bottom and top, as GL does.
        const ccColor4B& low = band.bl.colors;
        const ccColor4B& high = band.tl.colors;
        auto corner = [&](float x, float y) {
            const double t = (double(y) - bottom) / height;
            KVColourCorner c{x, y, band.bl.vertices.z, {}};
            const GLubyte lows[4] = {low.r, low.g, low.b, low.a}, highs[4] = {high.r, high.g, high.b, high.a};
            for (int k = 0; k < 4; ++k)
                c.colour[k] = float((lows[k] + (double(highs[k]) - lows[k]) * t) / 255.0);
            return c;
        };
        for (const CCRect& piece : *pieces) {
            const float x0 = piece.origin.x, y0 = piece.origin.y;
            const float x1 = x0 + piece.size.width, y1 = y0 + piece.size.height;
            for (const KVColourCorner& c : {corner(x0, y1), corner(x0, y0), corner(x1, y1), corner(x1, y0)})
                m_shownBands.push_back(c);
        }
    }
    m_bandsShowable = true;
    return &m_shownBands;
}

KVAlphaTestedSprite* KVAlphaTestedSprite::createWithSpriteFrame(CCSpriteFrame* frame) {
    if (frame == nullptr) return nullptr;
    auto* sprite = new KVAlphaTestedSprite();
    sprite->autorelease();
    return sprite->initWithSpriteFrame(frame) ? sprite : nullptr;
}

void KVAlphaTestedSprite::draw() {
    AlphaTest test(kEnvDroppedAlpha);
    const ccColor4B& color = getQuad().tl.colors;
    if (blendShowsNothing(m_blendFunc, color)) return;
    if (!coverageFor(m_coverage, getTexture(), kEnvDroppedAlpha, m_cutFrom)) {
        CCSprite::draw();
        return;
    }
    // The quad is in the sprite's own space: it changes with the frame shown, not as the layer
    // moves, so its parts are cut again only then.
    if (m_cutFrom.size() != 1 || std::memcmp(&m_cutFrom[0], &getQuad(), sizeof(ccV3F_C4B_T2F_Quad)) != 0) {
        m_cutFrom.assign(1, getQuad());
        m_parts.clear();
        m_coverage->trim(getQuad(), m_parts);
    }
    drawQuads(m_parts, getTexture(), m_blendFunc);
}

KVAlphaTestedBatchNode* KVAlphaTestedBatchNode::createWithTexture(CCTexture2D* texture, float droppedAlpha) {
    if (texture == nullptr) return nullptr;
    auto* batch = new KVAlphaTestedBatchNode();
    batch->m_droppedAlpha = droppedAlpha;
    batch->autorelease();
    return batch->initWithTexture(texture, kDefaultCapacity) ? batch : nullptr;
}

void KVAlphaTestedBatchNode::draw() {
    CCTextureAtlas* atlas = getTextureAtlas();
    if (atlas == nullptr || atlas->getTotalQuads() == 0) return;
    AlphaTest test(m_droppedAlpha);
    refreshQuads();
    if (!m_partsCut) {
        m_drawnParts = atlas->getTotalQuads();
        CCSpriteBatchNode::draw();
        return;
    }
    const std::vector<ccV3F_C4B_T2F_Quad>& parts = shownParts(CCTMXLayer::hidingRects(this, m_occluders));
    m_drawnParts = parts.size();
    drawQuads(parts, getTexture(), m_blendFunc);
}

void KVAlphaTestedBatchNode::setOccluders(const std::vector<CCTMXLayer*>& layers) {
    m_occluders = CCTMXLayer::heldOccluders(layers, this);
    m_hiddenBy.clear();
    m_shownRevision = ~0ul;
}

namespace {

// Whether the part lies wholly inside the union of `rects`, which do not overlap one another: the
// rectangles then cover as much of the part's bounding box as the box's area.
bool hidden(const ccV3F_C4B_T2F_Quad& part, const std::vector<CCRect>& rects) {
    float left = part.tl.vertices.x, right = left, bottom = part.tl.vertices.y, top = bottom;
    for (const ccV3F_C4B_T2F* corner : {&part.bl, &part.tr, &part.br}) {
        left = std::min(left, corner->vertices.x);
        right = std::max(right, corner->vertices.x);
        bottom = std::min(bottom, corner->vertices.y);
        top = std::max(top, corner->vertices.y);
    }
    const double area = double(right - left) * double(top - bottom);
    double covered = 0;
    for (const CCRect& rect : rects) {
        const double wide =
            double(std::min(right, rect.origin.x + rect.size.width)) - std::max(left, rect.origin.x);
        const double high =
            double(std::min(top, rect.origin.y + rect.size.height)) - std::max(bottom, rect.origin.y);
        if (wide > 0 && high > 0) covered += wide * high;
    }
    return covered >= area * (1 - 1e-6);
}

} // namespace

const std::vector<ccV3F_C4B_T2F_Quad>& KVAlphaTestedBatchNode::shownParts(const std::vector<CCRect>& hiding) {
    if (hiding.empty()) return m_parts;
    if (m_shownRevision != m_quadsRevision || !sameRects(hiding, m_hiddenBy)) {
        m_hiddenBy = hiding;
        m_shownRevision = m_quadsRevision;
        m_shownParts.clear();
        // Rectangles of two layers may overlap; their cover does not.
        const std::vector<CCRect> cover = disjointCover(hiding);
        for (const ccV3F_C4B_T2F_Quad& part : m_parts)
            if (!hidden(part, cover)) m_shownParts.push_back(part);
    }
    return m_shownParts;
}

unsigned long KVAlphaTestedBatchNode::refreshQuads() {
    // As the batch does before drawing.
    updateQueuedSprites();
    CCTextureAtlas* atlas = getTextureAtlas();
    if (atlas == nullptr) return m_quadsRevision;
    const bool covered = coverageFor(m_coverage, getTexture(), m_droppedAlpha, m_cutFrom);
    // The atlas holds the quads in the batch's own space: they change with the frames shown, not
    // as the layer moves, so their parts are cut again only then.
    const ccV3F_C4B_T2F_Quad* quads = atlas->getQuads();
    const size_t count = atlas->getTotalQuads();
    if (covered != m_partsCut || m_cutFrom.size() != count ||
        (count != 0 && std::memcmp(m_cutFrom.data(), quads, count * sizeof(ccV3F_C4B_T2F_Quad)) != 0)) {
        m_cutFrom.assign(quads, quads + count);
        m_parts.clear();
        if (covered)
            for (const ccV3F_C4B_T2F_Quad& quad : m_cutFrom)
                m_coverage->trim(quad, m_parts);
        m_partsCut = covered;
        ++m_quadsRevision;
    }
    return m_quadsRevision;
}
