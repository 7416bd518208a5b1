/*
 * Keeps quads in a malloc'd array beside a matching array of 16-bit vertex indices and draws them
 * with one glDrawElements call. initWithTexture and resizeCapacity size both arrays for at least
 * one quad and fill the indices for every quad of the capacity. updateQuad, insertQuad and
 * removeQuadAtIndex move quads within the array and adjust the count in use, refusing out-of-range
 * indices with a log line. freeBuffers is where both arrays are released, both on destruction and
 * after an allocation fails.
 */
#include "engine/textures/CCTextureAtlas.h"

#include "engine/base/CCLog.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCQuadArrays.h"
#include "engine/textures/CCTexture2D.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kvengine {

CCTextureAtlas::~CCTextureAtlas() {
    freeBuffers();
}

void CCTextureAtlas::freeBuffers() {
    std::free(m_quads);
    std::free(m_indices);
    m_quads = nullptr;
    m_indices = nullptr;
}

bool CCTextureAtlas::initWithTexture(CCTexture2D* texture, uint32_t capacity) {
    // Checked before anything is touched, so an oversized request leaves the texture and buffers
    // as they were.
    if (capacity > kMaxCapacity) {
        logDebugMessage("texture atlas: %u quads exceed the %u that 16-bit indices reach", capacity,
                        kMaxCapacity);
        return false;
    }
    setTexture(texture);
    freeBuffers();
    m_capacity = capacity;
    m_totalQuads = 0;
    // Room for at least one quad, so that an atlas made empty still has buffers to grow from.
    const size_t room = std::max<uint32_t>(capacity, 1);
    m_quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::calloc(room, sizeof(ccV3F_C4B_T2F_Quad)));
    m_indices = static_cast<uint16_t*>(std::calloc(room * 6, sizeof(uint16_t)));
    // calloc zeroes the quads, so slots first reached by a later updateQuad start as all-zero
    // quads. If either allocation fails, both buffers and the texture are dropped, leaving
    // capacity 0.
    if (m_quads == nullptr || m_indices == nullptr) {
        logDebugMessage("texture atlas: no memory for %u quads", capacity);
        freeBuffers();
        m_capacity = 0;
        setTexture(nullptr);
        return false;
    }
    fillIndices();
    return true;
}

// Quad i owns vertices 4i to 4i+3 and two triangles that share base+1 and base+2; quad 2 gets 8,
// 9, 10, 11, 10, 9. The last quad of kMaxCapacity is quad 16383, which starts at 65532, so base +
// 3 = 65535 still fits in 16 bits.
void CCTextureAtlas::fillIndices() {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        uint16_t* q = m_indices + size_t(i) * 6;
        const uint16_t base = uint16_t(i * 4);
        q[0] = base;
        q[1] = uint16_t(base + 1);
        q[2] = uint16_t(base + 2);
        q[3] = uint16_t(base + 3);
        q[4] = uint16_t(base + 2);
        q[5] = uint16_t(base + 1);
    }
}

void CCTextureAtlas::setTexture(CCTexture2D* texture) {
    m_texture = texture;
}

void CCTextureAtlas::setQuads(ccV3F_C4B_T2F_Quad* quads) {
    if (quads == m_quads) return;
    std::free(m_quads);
    m_quads = quads;
}

void CCTextureAtlas::updateQuad(const ccV3F_C4B_T2F_Quad& quad, uint32_t index) {
    if (m_quads == nullptr || index >= m_capacity) {
        logDebugMessage("texture atlas: update at %u outside a capacity of %u", index, m_capacity);
        return;
    }
    m_quads[index] = quad;
    // Writing past the quads in use extends the count. With 3 in use, an update at 7 leaves 8 in
    // use, and quads 3 to 6 keep whatever the buffer held.
    m_totalQuads = std::max(m_totalQuads, index + 1);
}

void CCTextureAtlas::insertQuad(const ccV3F_C4B_T2F_Quad& quad, uint32_t index) {
    // An index equal to m_totalQuads appends. The full-atlas check keeps the memmove's last target
    // slot, m_totalQuads, inside the capacity.
    if (m_quads == nullptr || m_totalQuads >= m_capacity || index > m_totalQuads) {
        logDebugMessage("texture atlas: insertion at %u refused (%u of %u quads in use)", index, m_totalQuads,
                        m_capacity);
        return;
    }
    std::memmove(m_quads + index + 1, m_quads + index,
                 size_t(m_totalQuads - index) * sizeof(ccV3F_C4B_T2F_Quad));
    m_quads[index] = quad;
    ++m_totalQuads;
}

void CCTextureAtlas::removeQuadAtIndex(uint32_t index) {
    if (m_quads == nullptr || index >= m_totalQuads) {
        logDebugMessage("texture atlas: removal at %u with %u quads in use", index, m_totalQuads);
        return;
    }
    std::memmove(m_quads + index, m_quads + index + 1,
                 size_t(m_totalQuads - index - 1) * sizeof(ccV3F_C4B_T2F_Quad));
    --m_totalQuads;
}

bool CCTextureAtlas::resizeCapacity(uint32_t capacity) {
    if (capacity == m_capacity && m_quads != nullptr) return true;
    if (capacity > kMaxCapacity) {
        logDebugMessage("texture atlas: %u quads exceed the %u that 16-bit indices reach", capacity,
                        kMaxCapacity);
        return false;
    }
    const size_t room = std::max<uint32_t>(capacity, 1);
    auto* quads = static_cast<ccV3F_C4B_T2F_Quad*>(std::realloc(m_quads, room * sizeof(ccV3F_C4B_T2F_Quad)));
    // Each pointer is stored as soon as its realloc succeeds, so freeBuffers below releases the
    // block that now holds the data, not one that realloc already moved.
    if (quads != nullptr) m_quads = quads;
    auto* indices = static_cast<uint16_t*>(std::realloc(m_indices, room * 6 * sizeof(uint16_t)));
    if (indices != nullptr) m_indices = indices;
    if (quads == nullptr || indices == nullptr) {
        logDebugMessage("texture atlas: no memory for %u quads", capacity);
        freeBuffers();
        m_capacity = 0;
        m_totalQuads = 0;
        return false;
    }
    m_capacity = capacity;
    // Quads in use beyond a smaller capacity are dropped; fillIndices then covers the whole new
    // capacity.
    m_totalQuads = std::min(m_totalQuads, capacity);
    fillIndices();
    return true;
}

void CCTextureAtlas::drawQuads(uint32_t count) {
    // Clamped to the capacity, not the quads in use, so this can draw allocated quads past
    // getTotalQuads(). Each quad takes 6 indices, and texture 0 is bound when there is no texture.
    count = std::min(count, m_capacity);
    if (count == 0 || m_quads == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, m_texture != nullptr ? m_texture->getName() : 0);
    pointArraysAtCorners(&m_quads[0].tl);
    glDrawElements(GL_TRIANGLES, GLsizei(count * 6), GL_UNSIGNED_SHORT, m_indices);
}

} // namespace kvengine
