#include "game/environment/KVEnvDrawing.h"

#include <cstddef>
#include <cstring>

#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"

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

constexpr ccBlendFunc kPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};

// The coverage of `texture` at `dropped`, read again when the texture changed; false when it
// cannot be read (the caller then draws its quads whole).
bool coverageFor(KVTexelCoverage& coverage, CCTexture2D* texture, float dropped,
                 std::vector<ccV3F_C4B_T2F_Quad>& cutFrom) {
    if (texture == nullptr) return false;
    if (coverage.getTextureName() == texture->getName() && coverage.getDroppedAlpha() == dropped) return true;
    cutFrom.clear(); // parts cut by the former grid
    return coverage.initWithTexture(texture, dropped);
}

// Draws `quads` of `texture` with `blend`, under the state the director keeps during a frame.
void drawQuads(const std::vector<ccV3F_C4B_T2F_Quad>& quads, CCTexture2D* texture, const ccBlendFunc& blend) {
    if (quads.empty()) return;
    static std::vector<GLuint> indices;
    const size_t needed = quads.size() * 6;
    for (size_t quad = indices.size() / 6; quad < quads.size(); ++quad) {
        const GLuint first = static_cast<GLuint>(quad * 4);
        // tl, bl, tr then br, tr, bl, as every quad of the engine is drawn.
        for (GLuint corner : {0u, 1u, 2u, 3u, 2u, 1u})
            indices.push_back(first + corner);
    }
    const bool changeBlend = blend != kPremultiplied;
    if (changeBlend) glBlendFunc(blend.src, blend.dst);
    glBindTexture(GL_TEXTURE_2D, texture != nullptr ? texture->getName() : 0);
    const auto* base = reinterpret_cast<const unsigned char*>(quads.data());
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(ccV3F_C4B_T2F, vertices));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(ccV3F_C4B_T2F, colors));
    glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(ccV3F_C4B_T2F, texCoords));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(needed), GL_UNSIGNED_INT, indices.data());
    if (changeBlend) glBlendFunc(kPremultiplied.src, kPremultiplied.dst);
}
} // namespace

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
        CCSpriteBatchNode::draw();
        return;
    }
    drawQuads(m_parts, getTexture(), m_blendFunc);
}

unsigned long KVAlphaTestedBatchNode::refreshQuads() {
    // As the batch does before drawing: only the queued sprites can be dirty.
    for (CCSprite* sprite : m_updateQueue) {
        sprite->setUpdateSlot(CCSprite::kIndexNotInitialized);
        sprite->updateTransform();
    }
    m_updateQueue.clear();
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
