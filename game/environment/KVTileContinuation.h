#pragma once

#include <cstdint>

#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCTMXLayer;
class CCTMXTiledMap;
} // namespace kvengine

/// The scenery a tile map draws beyond its own edges, where a window wider or taller than the
/// map shows the plane past them: each tile layer's edge cells continued outward, so that rock
/// running into an edge runs on to the window's edge instead of ending in a cut.
///
/// A tile continues as itself unless its tileset names, in the tile's property
/// "beyond_left", "beyond_right", "beyond_top" or "beyond_bottom", the tile (an id of the same
/// tileset) that lies beyond the map on that side, or "none" for open water: a half tile whose
/// rock touches that side only at a corner ends there, one whose rock fills that side goes on as
/// whole rock. A corner cell beyond two edges takes both steps. A wall that is not rock (kelp,
/// urchins) names "none" on every side and goes on as scenery instead (KVSceneryBeyond).
///
/// The strips are tile layers of the map's tilesets, children of the map beside the layer they
/// continue (each layer's z order): scenery only, which nothing plays on.
class KVTileContinuation {
public:
    /// The name every strip carries, so that it tells itself from the map's own layers.
    static constexpr const char* kStripName = "beyond";

    /// Adds to `map` the strips continuing each of its tile layers `columns` cells to the left and
    /// to the right and `rows` cells above and below (corners included), and the scenery its edge
    /// cells name as far (KVSceneryBeyond). Strips with no tile are left out; strips and scenery
    /// added before are replaced. Nothing for a map that is not orthogonal.
    static void continueMap(kvengine::CCTMXTiledMap* map, int columns, int rows);
    /// continueMap with as many cells as reach over `shown`, a rectangle of the map's own space,
    /// past the map's edges (none when it lies within them), at most kMostCells a side.
    static void continueMapOver(kvengine::CCTMXTiledMap* map, const kvengine::CCRect& shown);
    /// A bound on the cells a side can ask for, whatever a broken size or scale gives.
    static constexpr int kMostCells = 256;
    /// The GID drawn at cell (column, row) of `layer` of `map` (rows counted from the top, as the
    /// layer's cells): the layer's own inside it, its nearest edge cell's continued outside.
    static std::uint32_t gidAt(const kvengine::CCTMXTiledMap* map, const kvengine::CCTMXLayer* layer,
                               int column, int row);
    /// The GID beyond `side` ("left", "right", "top", "bottom") of a cell of `layer` holding `gid`.
    static std::uint32_t gidBeyond(const kvengine::CCTMXTiledMap* map, const kvengine::CCTMXLayer* layer,
                                   std::uint32_t gid, const char* side);
};
