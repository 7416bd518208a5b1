#pragma once
// A picture that changes only from row to row: every texel of a row is one colour, as in the
// levels' backdrops of open water (a vertical gradient stretched over the window). Sampling such a
// texture with bilinear filtering gives, along the quad's height, a piecewise linear colour with a
// knot at each row's centre, and nothing across: bands of vertex colours give the same picture,
// and a software GL interpolates a colour for a fraction of what sampling a texture costs it (over
// a full window, the sampling was a third of a mission frame). Rows that a straight line gives to
// within a step of a channel share one band, so a smooth gradient of hundreds of rows makes a
// handful of bands.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/textures/CCQuad.h"

namespace kvengine {
class CCTexture2D;
}

/// The rows of a texture whose rows are each of one colour, and the bands that draw it.
class KVRowGradient {
public:
    /// Past this many rows between a quad's edges (a texture repeated over and over), no bands.
    static constexpr int kMostKnots = 4096;

    /// From `rgba`: width x height texels of 4 bytes, rows in the order of the texture coordinate
    /// v. `repeatsRows`: the texture repeats along v (its first and last rows blend at its edges)
    /// rather than clamping to them. False, with a log line, for an empty picture; false without
    /// one for a picture whose rows are not each of one colour.
    [[nodiscard]] bool initWithTexels(const uint8_t* rgba, int width, int height, bool repeatsRows);
    /// The same from the texture's texels and wrap mode read back from GL (the texture is left
    /// bound). False also for a texture not filtered linearly both ways (nearest filtering steps
    /// from row to row; mipmaps blend other pictures in).
    [[nodiscard]] bool initWithTexture(kvengine::CCTexture2D* texture);

    /// Appends to `out` bands that cover `quad`, a sprite's quad of this texture, whose vertex
    /// colours, interpolated, give what the texture sampled and modulated by the quad's colour
    /// gives, to within a step of a channel at each row. False, with nothing appended, for a quad they cannot
    /// describe: corners of different colours, not a parallelogram, v changing across the quad's
    /// width (a frame turned in its sheet) or not at all, or too many rows.
    bool bands(const kvengine::ccV3F_C4B_T2F_Quad& quad,
               std::vector<kvengine::ccV3F_C4B_T2F_Quad>& out) const;

    int getRows() const { return static_cast<int>(m_rows.size()); }

private:
    using Colour = std::array<float, 4>;
    /// The colour sampled at row coordinate r (row k's centre at r = k).
    Colour sample(double r) const;

    std::vector<Colour> m_rows;
    bool m_repeats = false;
};
