#pragma once
// Where a mostly clear texture has texels that the alpha test keeps. A picture drawn with the
// alpha test over a large part of the window (caustics over the whole level, weed in front of it)
// discards most of its fragments, but a software GL shades every one of them before the test
// throws it away: sending the rasterizer only the parts that can show anything spares that work
// and leaves the picture as it was.

#include <cstdint>
#include <vector>

#include "engine/textures/CCQuad.h"

namespace kvengine {
class CCTexture2D;
}

/// A grid of cells of kCell x kCell texels over a texture, each marked when a texel in it or next
/// to it has an alpha above the floor: bilinear filtering of a point inside a cell reads texels
/// at most one texel past the cell's edge (across the texture's edges too, when it repeats), so
/// every fragment sampled in an unmarked cell fails the test (alpha at or below the floor, times a
/// vertex alpha of at most 1).
class KVTexelCoverage {
public:
    static constexpr int kCell = 8;

    /// Reads the texture's alpha back from GL (the texture is left bound); false, with a log line
    /// naming the texture, when it has no texels to read.
    [[nodiscard]] bool initWithTexture(kvengine::CCTexture2D* texture, float droppedAlpha);
    /// From `alpha`, width x height bytes, rows in the order of the texture coordinate v; false
    /// (logged) for an
    /// empty or missing picture.
    [[nodiscard]] bool initWithAlpha(const uint8_t* alpha, int width, int height, float droppedAlpha);

    /// Appends to `out` the parts of `quad`, a sprite's quad of this texture, that lie over marked
    /// cells: rectangles that follow the quad's transform, one per run of marked cells in a row.
    /// A quad these parts cannot describe exactly (colours that differ between corners, texture
    /// coordinates not along the quad's sides) is appended whole.
    void trim(const kvengine::ccV3F_C4B_T2F_Quad& quad, std::vector<kvengine::ccV3F_C4B_T2F_Quad>& out) const;

    /// Whether the cell at column x, row y (from the texture's origin) is marked.
    bool isMarked(int column, int row) const;
    int getColumns() const { return m_columns; }
    int getRows() const { return m_rows; }
    /// The texture name and floor the grid was read for (0 and -1 before a texture).
    uint32_t getTextureName() const { return m_textureName; }
    float getDroppedAlpha() const { return m_droppedAlpha; }

private:
    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<uint8_t> m_marked;
    uint32_t m_textureName = 0;
    float m_droppedAlpha = -1.0f;
};
