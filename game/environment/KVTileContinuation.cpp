/*
 * Extends every tile layer of an orthogonal map past its edges with extra layers named kStripName,
 * whose cells repeat the nearest edge cell or the tile that cell's "beyond_<side>" property names.
 * continueMapOver turns the shown rectangle into a count of cells past the map. It then calls
 * continueMap, which first removes the strips and scenery a previous call laid, so calls can be
 * repeated. For each layer it then builds four strips through makeStrip, filled cell by cell from
 * gidAt, and lays KVSceneryBeyond's scenery beside the layer.
 */
#include "game/environment/KVTileContinuation.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVSceneryBeyond.h"

using namespace kvengine;

// A missing property keeps the edge tile, "none" empties the cell, and a number is a tile id
// within the layer's tileset. For example, with firstGID 1, "beyond_left" "5" gives gid 6. A
// negative number or a layer without a tileset keeps the edge tile.
std::uint32_t KVTileContinuation::gidBeyond(const CCTMXTiledMap* map, const CCTMXLayer* layer,
                                            std::uint32_t gid, const char* side) {
    CCTMXTileProperties* tiles = map != nullptr ? map->getTileProperties() : nullptr;
    // Gid 0 is an empty cell and has no properties, so an empty cell stays empty on every side.
    CCTMXProperties* properties =
        tiles != nullptr && gid != 0 ? tiles->objectForKey(static_cast<int>(gid)) : nullptr;
    CCString* beyond =
        properties != nullptr ? properties->objectForKey(std::string("beyond_") + side) : nullptr;
    if (beyond == nullptr) return gid;
    if (beyond->text == "none") return 0;
    const int id = beyond->toInt();
    CCTMXTilesetInfo* tileset = layer != nullptr ? layer->getTileset() : nullptr;
    return tileset != nullptr && id >= 0 ? tileset->firstGID + static_cast<std::uint32_t>(id) : gid;
}

// A cell outside the layer takes the gid of the clamped edge cell, passed through gidBeyond once
// for each side it lies past.
std::uint32_t KVTileContinuation::gidAt(const CCTMXTiledMap* map, const CCTMXLayer* layer, int column,
                                        int row) {
    const int wide = static_cast<int>(layer->getLayerSize().width);
    const int high = static_cast<int>(layer->getLayerSize().height);
    const std::uint32_t* gids = layer->getGIDs();
    if (wide <= 0 || high <= 0 || gids == nullptr) return 0;
    const int edgeColumn = std::clamp(column, 0, wide - 1);
    const int edgeRow = std::clamp(row, 0, high - 1);
    std::uint32_t gid = gids[static_cast<std::size_t>(edgeRow) * static_cast<std::size_t>(wide) +
                             static_cast<std::size_t>(edgeColumn)];
    if (column < 0) gid = gidBeyond(map, layer, gid, "left");
    if (column >= wide) gid = gidBeyond(map, layer, gid, "right");
    // At a corner, such as (-1, -1), the top rule is looked up on what the left rule gave. If that
    // was 0, the cell stays empty.
    if (row < 0) gid = gidBeyond(map, layer, gid, "top");
    if (row >= high) gid = gidBeyond(map, layer, gid, "bottom");
    return gid;
}

namespace {

// A strip of `wide` x `high` cells whose top-left cell is the layer's cell (column, row), laid at
// that cell's place beside the layer; null when it holds no tile.
CCTMXLayer* makeStrip(CCTMXTiledMap* map, CCTMXLayer* layer, int column, int row, int wide, int high) {
    if (wide <= 0 || high <= 0) return nullptr;
    auto* gids =
        new (std::nothrow) std::uint32_t[static_cast<std::size_t>(wide) * static_cast<std::size_t>(high)];
    // Without memory the strip is skipped and the map simply ends at that side; nothing is thrown.
    if (gids == nullptr) {
        logDebugMessage(
            "tile continuation: no memory for a strip of %d x %d cells beside layer '%s'; the level's "
            "art ends there",
            wide, high, layer->getLayerName().c_str());
        return nullptr;
    }
    bool any = false;
    for (int y = 0; y < high; ++y) {
        for (int x = 0; x < wide; ++x) {
            const std::uint32_t gid = KVTileContinuation::gidAt(map, layer, column + x, row + y);
            gids[static_cast<std::size_t>(y) * static_cast<std::size_t>(wide) + static_cast<std::size_t>(x)] =
                gid;
            any = any || gid != 0;
        }
    }
    auto* info = new CCTMXLayerInfo();
    info->name = KVTileContinuation::kStripName;
    info->layerSize = CCSize(static_cast<float>(wide), static_cast<float>(high));
    info->gids = gids; // the info frees them until a layer takes them over
    info->opacity = layer->getLayerOpacity();
    info->setProperties(layer->getProperties());
    auto* mapInfo = new CCTMXMapInfo();
    mapInfo->tileSize = map->getTileSize();
    mapInfo->orientation = map->getMapOrientation();
    // A strip whose cells are all empty is not made, so a side that continues as "none" adds no
    // layer.
    CCTMXLayer* strip =
        any ? CCTMXLayer::createWithTilesetLayerMapInfo(layer->getTileset(), info, mapInfo) : nullptr;
    // The infos are released whether or not a strip was made.
    info->release();
    mapInfo->release();
    if (strip == nullptr) return nullptr;
    strip->setupTiles();
    // Cell (column, row) of the layer has its bottom-left corner there; the strip's bottom row
    // lies `high` - 1 rows below its top one.
    const CCSize tile = layer->getMapTileSize();
    const float layerHigh = layer->getLayerSize().height;
    const CCPoint at = layer->getPosition();
    // Tile rows count down from the top while node y counts up. With a layer 10 rows high, the top
    // strip (row -2, 2 rows high) sits at 10 tiles up, the layer's top edge. The bottom strip (row
    // 10, 2 rows high) sits 2 tiles below the layer's bottom edge.
    strip->setPosition(CCPoint(at.x + static_cast<float>(column) * tile.width,
                               at.y + (layerHigh - static_cast<float>(row + high)) * tile.height));
    return strip;
}

} // namespace

void KVTileContinuation::continueMap(CCTMXTiledMap* map, int columns, int rows) {
    // Strips are placed in straight rows and columns of tiles, so only orthogonal maps are
    // continued.
    if (map == nullptr || map->getMapOrientation() != kCCTMXOrientationOrtho) return;
    std::vector<CCTMXLayer*> layers, strips;
    if (CCArray* children = map->getChildren()) {
        for (unsigned i = 0; i < children->count(); ++i) {
            auto* layer = dynamic_cast<CCTMXLayer*>(children->objectAtIndex(i));
            if (layer == nullptr) continue;
            (layer->getLayerName() == kStripName ? strips : layers).push_back(layer);
        }
    }
    // Strips from an earlier call are found by name and removed, so that strips are not stacked on
    // top of old ones.
    for (CCTMXLayer* strip : strips)
        map->removeChild(strip, true);
    KVSceneryBeyond::clear(map);
    // Negative counts are treated as zero, which makes makeStrip skip the sides.
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    for (CCTMXLayer* layer : layers) {
        const int wide = static_cast<int>(layer->getLayerSize().width);
        const int high = static_cast<int>(layer->getLayerSize().height);
        // The sides reach over the corners; above and below, only the layer's own width.
        CCTMXLayer* made[] = {makeStrip(map, layer, -columns, -rows, columns, high + 2 * rows),
                              makeStrip(map, layer, wide, -rows, columns, high + 2 * rows),
                              makeStrip(map, layer, 0, -rows, wide, rows),
                              makeStrip(map, layer, 0, high, wide, rows)};
        // Strips take their layer's z order, so they draw in the same place among the layers as
        // the layer they continue.
        for (CCTMXLayer* strip : made)
            if (strip != nullptr) map->addChildAtZ(strip, layer->getZOrder());
        KVSceneryBeyond::layBeside(map, layer, columns, rows);
    }
}

void KVTileContinuation::continueMapOver(CCTMXTiledMap* map, const CCRect& shown) {
    if (map == nullptr) return;
    const float scale = CCDirector::sharedContentScaleFactor();
    // The map's tile size is divided by the content scale factor so that it is in the same units
    // as `shown`.
    const CCSize tile(map->getTileSize().width / scale, map->getTileSize().height / scale);
    if (!(tile.width > 0.0f && tile.height > 0.0f)) return;
    const float wide = map->getMapSize().width * tile.width;
    const float high = map->getMapSize().height * tile.height;
    auto cells = [](float past, float size) {
        const float count = std::ceil(past / size);
        if (!(count > 0.0f)) return 0; // inside the map (or no number)
        return count < static_cast<float>(kMostCells) ? static_cast<int>(count) : kMostCells;
    };
    // One count serves both sides: the farther overhang wins. With 32-point tiles, a rectangle
    // reaching 50 points left of the map and 10 points past its right gets ceil(50 / 32) = 2
    // columns on each side.
    continueMap(map, cells(std::max(-rectGetMinX(shown), rectGetMaxX(shown) - wide), tile.width),
                cells(std::max(-rectGetMinY(shown), rectGetMaxY(shown) - high), tile.height));
}
