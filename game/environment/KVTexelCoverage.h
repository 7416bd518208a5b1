#pragma once
// Where a mostly clear texture has texels that the alpha test keeps. A picture drawn with the
// alpha test over a large part of the window (caustics over the whole level, weed in front of it)
// discards most of its fragments, but a software GL shades every one of them before the test
// throws it away: sending the rasterizer only the parts that can show anything spares that work
// and leaves the picture as it was (but that a filtered texel can round one step apart, where a
// part's triangles interpolate from other corners than the whole quad's).

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/textures/CCQuad.h"

namespace kvengine {
class CCTexture2D;
}

/// The texels of a texture whose alpha is above a floor, and the parts of a sprite's quad where
/// a bilinear sample can read one of them. A sample at texel coordinate u reads the texels whose
/// centres lie within one texel of it, so a lit texel x reaches the samples in x - 0.5 .. x + 1.5
/// (across the texture's edges too, when it repeats); every other fragment fails the alpha test
/// (alpha at or below the floor, times a vertex alpha of at most 1).
/// The parts follow the lit texels in strips: for each half-texel-offset row of samples (a band)
/// the spans they need, and down the rows, trapezoids whose slanted sides follow a run of spans
/// as it drifts along a line of light. A trapezoid grows over another band while what it adds
/// beyond the spans stays under kSlack texels: a software GL pays for each triangle about what
/// it pays for a hundred fragments, so a part covers a little more than it must rather than
/// splitting. Parts never overlap (the picture is often added over the scene): each stays within
/// half the gap to the next span of its band, and the parts of one run meet on a band's edge.
///
/// A coverage takes a byte a texel: a sheet of 1024 x 1024 takes a megabyte. The nodes drawing one
/// texture share its coverage (`sharedFor`): a level lays the same animation dozens of times.
/// Where the memory is not there, or the picture is larger than any the engine takes
/// (CCDecodedImage::kMaxImagePixels), the coverage is left empty with a log line and its quads
/// are drawn whole: no allocation failure leaves it.
class KVTexelCoverage {
public:
    /// What a trapezoid may cover beyond the spans it must, in texels.
    static constexpr float kSlack = 64.0f;

    /// Reads the texture's alpha back from GL (the texture is left bound); false, with a log line
    /// naming the texture, when it has no texels to read or no memory for them.
    [[nodiscard]] bool initWithTexture(kvengine::CCTexture2D* texture, float droppedAlpha);
    /// From `alpha`, width x height bytes, rows in the order of the texture coordinate v; false
    /// (logged) for an empty or missing picture, one of more texels than the largest picture
    /// taken, or no memory for its grid.
    [[nodiscard]] bool initWithAlpha(const uint8_t* alpha, int width, int height, float droppedAlpha);

    /// The coverage of `texture` at `droppedAlpha`, read once and shared by every caller while any
    /// of them holds it (it holds the texture, so that no other texture can take its place
    /// meanwhile); read again for a texture under another GL name. Null for a null texture. One
    /// that could not be read (logged once) is empty: it trims nothing.
    static std::shared_ptr<const KVTexelCoverage> sharedFor(kvengine::CCTexture2D* texture,
                                                            float droppedAlpha);
    /// Whether the texels were read: without them, `trim` hands every quad back whole.
    bool isRead() const { return !m_lit.empty(); }

    /// Appends to `out` the parts of `quad`, a sprite's quad of this texture, that a sample above
    /// the floor can fall in: trapezoids that follow the quad's transform (see the class). A quad
    /// these parts cannot describe exactly (colours that differ between corners, texture
    /// coordinates not along the quad's sides or past the texture) is appended whole.
    void trim(const kvengine::ccV3F_C4B_T2F_Quad& quad, std::vector<kvengine::ccV3F_C4B_T2F_Quad>& out) const;

    /// Whether the texel at column x, row y (from the texture's origin) is above the floor.
    bool isLit(int x, int y) const;
    int getWidth() const { return m_width; }
    int getHeight() const { return m_height; }
    /// The texture name and floor the texels were read for (0 and -1 before a texture).
    uint32_t getTextureName() const { return m_textureName; }
    float getDroppedAlpha() const { return m_droppedAlpha; }

private:
    /// A trapezoid in texels: from v = vLow, u = left0 .. right0, to v = vHigh, u = left1 .. right1.
    struct Piece {
        float vLow, vHigh, left0, right0, left1, right1;
    };
    /// The pieces of one rectangle of the texture, kept: a sheet's frames are cut again and again.
    struct Cut {
        float uMin, vMin, uMax, vMax;
        std::vector<Piece> pieces;
    };
    const std::vector<Piece>& piecesFor(float uMin, float vMin, float uMax, float vMax) const;
    void cutPieces(float uMin, float vMin, float uMax, float vMax, std::vector<Piece>& pieces) const;

    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_lit; // m_width x m_height, 1 above the floor
    uint32_t m_textureName = 0;
    float m_droppedAlpha = -1.0f;
    mutable std::vector<Cut> m_cuts;
};
