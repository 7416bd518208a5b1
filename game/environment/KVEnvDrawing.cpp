#include "game/environment/KVEnvDrawing.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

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

// The coverage of `texture` at `dropped`, read again when the texture changed; false when it
// cannot be read (the caller then draws its quads whole).
bool coverageFor(KVTexelCoverage& coverage, CCTexture2D* texture, float dropped,
                 std::vector<ccV3F_C4B_T2F_Quad>& cutFrom) {
    if (texture == nullptr) return false;
    if (coverage.getTextureName() == texture->getName() && coverage.getDroppedAlpha() == dropped) return true;
    cutFrom.clear(); // parts cut by the former grid
    return coverage.initWithTexture(texture, dropped);
}

// Draws `quads` of `texture` (null: their vertex colours alone) with `blend`, under the state the
// director keeps during a frame. `opaque`: every fragment has alpha 1 (opaque texels, or no
// texture, under vertex colours of alpha 255).
void drawQuads(const std::vector<ccV3F_C4B_T2F_Quad>& quads, CCTexture2D* texture, const ccBlendFunc& blend,
               bool opaque = false) {
    if (quads.empty()) return;
    static std::vector<GLuint> indices;
    const size_t needed = quads.size() * 6;
    for (size_t quad = indices.size() / 6; quad < quads.size(); ++quad) {
        const GLuint first = static_cast<GLuint>(quad * 4);
        // tl, bl, tr then br, tr, bl, as every quad of the engine is drawn.
        for (GLuint corner : {0u, 1u, 2u, 3u, 2u, 1u})
            indices.push_back(first + corner);
    }
    // As a sprite draws: a picture that hides what lies below is drawn without reading it.
    const bool replaces = blend.src == GL_ONE && blend.dst == GL_ZERO;
    const bool blendOff = (replaces || (opaque && blendIsReplace(blend, 255, true))) && glIsEnabled(GL_BLEND);
    if (blendOff) glDisable(GL_BLEND);
    const bool changeBlend = !blendOff && blend != kCCPremultipliedBlend;
    if (changeBlend) glBlendFunc(blend.src, blend.dst);
    pointArraysAtCorners(&quads.front().tl, texture != nullptr);
    if (texture != nullptr) {
        glBindTexture(GL_TEXTURE_2D, texture->getName());
    } else {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisable(GL_TEXTURE_2D);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(needed), GL_UNSIGNED_INT, indices.data());
    if (texture == nullptr) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnable(GL_TEXTURE_2D);
    }
    if (changeBlend) glBlendFunc(kCCPremultipliedBlend.src, kCCPremultipliedBlend.dst);
    if (blendOff) glEnable(GL_BLEND);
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
    }
    if (m_bands.empty()) {
        CCSprite::draw();
        return;
    }
    const bool opaque = std::all_of(m_bands.begin(), m_bands.end(), [](const ccV3F_C4B_T2F_Quad& band) {
        return band.bl.colors.a == 255 && band.tl.colors.a == 255;
    });
    drawQuads(m_bands, nullptr, m_blendFunc, opaque);
    m_drewBands = true;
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
        m_coverage.trim(getQuad(), m_parts);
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
    const std::vector<ccV3F_C4B_T2F_Quad>& parts = shownParts(hidingRects());
    m_drawnParts = parts.size();
    drawQuads(parts, getTexture(), m_blendFunc);
}

void KVAlphaTestedBatchNode::setOccluders(const std::vector<CCTMXLayer*>& layers) {
    m_occluders.clear();
    for (CCTMXLayer* layer : layers)
        if (layer != nullptr) m_occluders.emplace_back(layer);
    m_hiddenBy.clear();
    m_shownRevision = ~0ul;
}

namespace {

// The topmost ancestor of `node` when it and every ancestor are visible; null otherwise.
const CCNode* visibleRoot(const CCNode* node) {
    const CCNode* root = node;
    for (const CCNode* at = node; at != nullptr; at = at->getParent()) {
        if (!at->isVisible()) return nullptr;
        root = at;
    }
    return root;
}

bool sameRects(const std::vector<CCRect>& a, const std::vector<CCRect>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const CCRect& x, const CCRect& y) {
               return x.origin.x == y.origin.x && x.origin.y == y.origin.y && x.size.width == y.size.width &&
                      x.size.height == y.size.height;
           });
}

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

std::vector<CCRect> KVAlphaTestedBatchNode::hidingRects() {
    std::vector<CCRect> rects;
    if (m_occluders.empty()) return rects;
    const CCNode* root = visibleRoot(this);
    if (root == nullptr) return rects;
    const CCAffineTransform toBatch = worldToNodeTransform();
    for (const CCRetained<CCTMXLayer>& occluder : m_occluders) {
        if (visibleRoot(occluder) != root || !occluder->pictureIsCurrent()) continue;
        const CCAffineTransform t = concatAffineTransform(occluder->nodeToWorldTransform(), toBatch);
        if (t.b != 0 || t.c != 0) continue; // turned or skewed: the rectangles would not stay upright
        for (const CCRect& rect : occluder->getOpaqueRects())
            rects.push_back(applyAffineTransformToRect(rect, t));
    }
    return rects;
}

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
                m_coverage.trim(quad, m_parts);
        m_partsCut = covered;
        ++m_quadsRevision;
    }
    return m_quadsRevision;
}
