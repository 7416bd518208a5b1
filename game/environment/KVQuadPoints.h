#pragma once
// Points and checks on a sprite's quad, shared by the environment's drawing that sends a sprite's
// quad as smaller parts (KVTexelCoverage, KVRowGradient).

#include <algorithm>
#include <cmath>

#include "engine/textures/CCQuad.h"

namespace kvquad {

inline float lerp(float a, float b, float f) {
    return f == 0.0f ? a : f == 1.0f ? b : a + f * (b - a);
}

/// Position and texture coordinates between a and b (the colour is a's).
inline kvengine::ccV3F_C4B_T2F lerp(const kvengine::ccV3F_C4B_T2F& a, const kvengine::ccV3F_C4B_T2F& b,
                                    float f) {
    kvengine::ccV3F_C4B_T2F point = a;
    point.vertices.x = lerp(a.vertices.x, b.vertices.x, f);
    point.vertices.y = lerp(a.vertices.y, b.vertices.y, f);
    point.texCoords.u = lerp(a.texCoords.u, b.texCoords.u, f);
    point.texCoords.v = lerp(a.texCoords.v, b.texCoords.v, f);
    return point;
}

/// The point (s, t) of the quad, s from its left side to its right, t from its bottom to its top.
/// Its corners and sides come out exactly as the quad's own (where the neighbouring quads of a
/// tiled layer meet it), and neighbouring parts computed from the same (s, t) share their corners
/// bit for bit: the rasterizer leaves no seam and draws no pixel twice.
inline kvengine::ccV3F_C4B_T2F pointAt(const kvengine::ccV3F_C4B_T2F_Quad& quad, float s, float t) {
    return lerp(lerp(quad.bl, quad.br, s), lerp(quad.tl, quad.tr, s), t);
}

inline bool near(float a, float b) {
    return std::fabs(a - b) <= 1e-3f * std::max(1.0f, std::max(std::fabs(a), std::fabs(b)));
}

/// Whether tr is where a parallelogram puts it, for positions and texture coordinates, all corners
/// at one depth.
inline bool isParallelogram(const kvengine::ccV3F_C4B_T2F_Quad& q) {
    return near(q.tr.vertices.x, q.br.vertices.x + q.tl.vertices.x - q.bl.vertices.x) &&
           near(q.tr.vertices.y, q.br.vertices.y + q.tl.vertices.y - q.bl.vertices.y) &&
           near(q.tr.texCoords.u, q.br.texCoords.u + q.tl.texCoords.u - q.bl.texCoords.u) &&
           near(q.tr.texCoords.v, q.br.texCoords.v + q.tl.texCoords.v - q.bl.texCoords.v) &&
           q.tl.vertices.z == q.bl.vertices.z && q.tr.vertices.z == q.bl.vertices.z &&
           q.br.vertices.z == q.bl.vertices.z;
}

inline bool sameColours(const kvengine::ccV3F_C4B_T2F_Quad& q) {
    return q.tl.colors == q.bl.colors && q.tr.colors == q.bl.colors && q.br.colors == q.bl.colors;
}

} // namespace kvquad
