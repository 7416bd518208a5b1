#pragma once
// Where the GL reads the engine's quads from.

#include <cstddef>

#include "engine/platform/CCGL.h"
#include "engine/textures/CCQuad.h"

namespace kvengine {

/// Points the GL's vertex, colour and (unless `texCoords` is false) texture-coordinate arrays at
/// `corners`, corners of quads one after another as ccV3F_C4B_T2F_Quad lays them out.
inline void pointArraysAtCorners(const ccV3F_C4B_T2F* corners, bool texCoords = true) {
    const auto* base = reinterpret_cast<const unsigned char*>(corners);
    constexpr GLsizei stride = sizeof(ccV3F_C4B_T2F);
    glVertexPointer(3, GL_FLOAT, stride, base + offsetof(ccV3F_C4B_T2F, vertices));
    glColorPointer(4, GL_UNSIGNED_BYTE, stride, base + offsetof(ccV3F_C4B_T2F, colors));
    if (texCoords) glTexCoordPointer(2, GL_FLOAT, stride, base + offsetof(ccV3F_C4B_T2F, texCoords));
}

} // namespace kvengine
