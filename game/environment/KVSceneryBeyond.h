#pragma once

#include <cstdint>
#include <string>

namespace kvengine {
class CCTMXLayer;
class CCTMXTiledMap;
} // namespace kvengine

/// Scenery laid beyond a tile map's edges where the map's edge cells hold a wall that is not rock:
/// a kelp wall goes on as a stand of kelp, an urchin wall as urchins, with the ragged ends living
/// things have, instead of as a block of its own tile repeated out to the window's edge.
///
/// A tile names its scenery in its tileset's properties:
///   "beyond_scenery"        the frames' prefix: "<prefix>01.png", "<prefix>02.png" ... (up to 9)
///   "beyond_scenery_sheet"  the sprite sheet holding them (loaded by name through the index)
///   "beyond_scenery_lay"    "strands": upright plants, each as long as the wall is high, side by
///                           side outward from the map; "clumps": round things packed over the
///                           wall's width, outward from the map
/// and, as every tile that should not go on as itself, "beyond_<side>" "none" (KVTileContinuation).
///
/// Each run of edge cells of one scenery along a side of a layer gets its scenery from the map's
/// edge out as far as the continuation reaches, placed the same way on every load (each item's
/// place, size, frame and turn come from its index, not from the random numbers). The scenery of
/// a layer is a sprite batch child of the map beside it (the layer's z order), tagged kTag.
class KVSceneryBeyond {
public:
    /// The tag of the batches, so that they tell themselves from the map's own children.
    static constexpr int kTag = 0x5CE7;
    /// A bound on the items one run lays, whatever a broken size gives.
    static constexpr int kMostItems = 2048;

    /// Lays the scenery of `layer`'s edge cells `columns` cells to the left and to the right of
    /// `map` and `rows` cells above and below it. Nothing for cells naming none, or whose sheet or
    /// frames cannot be found (logged).
    static void layBeside(kvengine::CCTMXTiledMap* map, kvengine::CCTMXLayer* layer, int columns, int rows);
    /// Takes away what layBeside laid on `map`.
    static void clear(kvengine::CCTMXTiledMap* map);
    /// The scenery's prefix a tile names ("" for none).
    static std::string sceneryOf(const kvengine::CCTMXTiledMap* map, std::uint32_t gid);
    /// A number in [0, 1) that depends on `seed` alone: the scenery's places, sizes and turns.
    static float scatter(std::uint32_t seed);
};
