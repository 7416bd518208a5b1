#include "game/environment/KVSceneryBeyond.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVEnvDrawing.h"

using namespace kvengine;

namespace {

// A property of the tile `gid` of `map` ("" when it has none).
std::string sceneryProperty(const CCTMXTiledMap* map, std::uint32_t gid, const char* name) {
    CCTMXTileProperties* tiles = map != nullptr ? map->getTileProperties() : nullptr;
    CCTMXProperties* properties =
        tiles != nullptr && gid != 0 ? tiles->objectForKey(static_cast<int>(gid)) : nullptr;
    CCString* value = properties != nullptr ? properties->objectForKey(name) : nullptr;
    return value != nullptr ? value->text : std::string();
}

// The frames "<prefix>01.png" ... of the sheet, loaded into the cache; empty (logged) when the
// sheet or its first frame is missing.
std::vector<CCSpriteFrame*> sceneryFrames(const std::string& sheet, const std::string& prefix) {
    std::vector<CCSpriteFrame*> frames;
    CCResourceIndex* index = CCResourceIndex::getInstance();
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    const std::string file = sheet + ".plist";
    if (sheet.empty() || !index->containsFileName(file)) {
        logDebugMessage("scenery beyond the map: no sprite sheet \"%s\" for %s", file.c_str(),
                        prefix.c_str());
        return frames;
    }
    cache->addSpriteFramesWithFile(index->pathForFileName(file).c_str());
    for (int i = 1; i <= 9; ++i) {
        char name[96];
        std::snprintf(name, sizeof name, "%s%02d.png", prefix.c_str(), i);
        CCSpriteFrame* frame = cache->hasSpriteFrame(name) ? cache->findSpriteFrameByName(name) : nullptr;
        if (frame == nullptr) break;
        frames.push_back(frame);
    }
    if (frames.empty()) logDebugMessage("scenery beyond the map: no frame %s01.png", prefix.c_str());
    return frames;
}

// One run of edge cells of one scenery along a side, in the layer's points (y up): `from` to `to`
// along the side, the map's edge at `edge`, the scenery going `outward` (-1 or +1) for `depth`
// points. Along a left or right side the run is a span of y, else of x.
struct SceneryRun {
    bool alongY;
    float from, to, edge, outward, depth;
    std::uint32_t seed;
};

// Where and how one item stands: its centre, its scales and its turn.
struct SceneryItem {
    float x, y, scaleX, scaleY, rotation;
    bool flip;
    std::uint32_t seed;
    float shade; // 1 for the frame's own colours, less for an item standing further back
};

// Point (along, out) of a run: `out` points from the map's edge outward.
void placeOnRun(const SceneryRun& run, float along, float out, SceneryItem& item) {
    const float across = run.edge + run.outward * out;
    item.x = run.alongY ? across : along;
    item.y = run.alongY ? along : across;
}

std::uint32_t mixSeed(std::uint32_t seed, std::uint32_t value) {
    return seed * 0x9E3779B1u ^ (value + 0x7F4A7C15u + (seed << 6) + (seed >> 2));
}

// Upright plants. Beside a left or right side each spans the run's height and a little more, the
// overhang differing from plant to plant; beside a top or bottom side they stand across the run
// and are stacked outward. `size` is a plant's frame in points.
void layStrands(const SceneryRun& run, const CCSize& size, std::vector<SceneryItem>& items) {
    const float spacing = size.width * 0.42f;
    const float span = run.to - run.from;
    int index = 0;
    auto scatterOf = [&run, &index](std::uint32_t part) {
        return KVSceneryBeyond::scatter(mixSeed(mixSeed(run.seed, static_cast<std::uint32_t>(index)), part));
    };
    if (run.alongY) {
        for (float out = spacing * 0.35f; out < run.depth + spacing && index < KVSceneryBeyond::kMostItems;
             ++index) {
            SceneryItem item{};
            // Each strand spans the wall and overhangs both its ends by an uneven few points.
            const float length = span * (1.1f + 0.3f * scatterOf(1));
            item.scaleY = length / size.height;
            item.scaleX = std::clamp(item.scaleY, 0.6f, 1.25f);
            placeOnRun(run, (run.from + run.to) * 0.5f + span * 0.06f * (scatterOf(2) - 0.5f), out, item);
            item.flip = scatterOf(3) < 0.5f;
            item.rotation = 10.0f * (scatterOf(5) - 0.5f);
            item.shade = 0.78f + 0.22f * scatterOf(6);
            item.seed = mixSeed(run.seed, static_cast<std::uint32_t>(index));
            items.push_back(item);
            out += spacing * (0.75f + 0.5f * scatterOf(4));
        }
        return;
    }
    for (float along = run.from + spacing * 0.5f; along < run.to && index < KVSceneryBeyond::kMostItems;) {
        const int columnStart = index;
        for (float out = -size.height * 0.1f * scatterOf(5);
             out < run.depth && index < KVSceneryBeyond::kMostItems; ++index) {
            SceneryItem item{};
            const float scale = 1.1f + 0.4f * scatterOf(1);
            item.scaleY = scale;
            item.scaleX = std::clamp(scale, 0.6f, 1.25f);
            const float length = size.height * scale;
            placeOnRun(run, along + spacing * 0.3f * (scatterOf(2) - 0.5f), out + length * 0.5f, item);
            item.flip = scatterOf(3) < 0.5f;
            item.rotation = 10.0f * (scatterOf(6) - 0.5f);
            item.shade = 0.78f + 0.22f * scatterOf(7);
            item.seed = mixSeed(run.seed, static_cast<std::uint32_t>(index));
            items.push_back(item);
            out += length * 0.82f;
        }
        const std::uint32_t columnSeed = mixSeed(run.seed, 0x51u + static_cast<std::uint32_t>(columnStart));
        along += spacing * (0.75f + 0.5f * KVSceneryBeyond::scatter(columnSeed));
    }
}

// Round things packed over the run's width and outward from the map, in staggered rows, each a
// little off its place, sized and turned its own way. `size` is one thing's frame in points.
void layClumps(const SceneryRun& run, const CCSize& size, std::vector<SceneryItem>& items) {
    const float cell = size.width * 0.72f;
    const float span = run.to - run.from;
    const int lines = std::max(1, static_cast<int>((span - cell * 0.2f) / (cell * 0.85f)));
    const float lineStep = lines > 1 ? (span - cell) / static_cast<float>(lines - 1) : 0.0f;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        const float along = lines > 1 ? run.from + cell * 0.5f + lineStep * static_cast<float>(line)
                                      : (run.from + run.to) * 0.5f;
        for (float out = cell * (line % 2 == 0 ? 0.45f : 0.9f);
             out < run.depth + cell && index < KVSceneryBeyond::kMostItems; out += cell * 0.9f, ++index) {
            const std::uint32_t seed = mixSeed(run.seed, static_cast<std::uint32_t>(index));
            SceneryItem item{};
            item.scaleX = item.scaleY = 0.9f + 0.35f * KVSceneryBeyond::scatter(mixSeed(seed, 1));
            placeOnRun(run, along + cell * 0.36f * (KVSceneryBeyond::scatter(mixSeed(seed, 2)) - 0.5f),
                       out + cell * 0.36f * (KVSceneryBeyond::scatter(mixSeed(seed, 3)) - 0.5f), item);
            item.rotation = 360.0f * KVSceneryBeyond::scatter(mixSeed(seed, 4));
            item.shade = 0.82f + 0.18f * KVSceneryBeyond::scatter(mixSeed(seed, 5));
            item.seed = seed;
            items.push_back(item);
        }
    }
}

} // namespace

float KVSceneryBeyond::scatter(std::uint32_t seed) {
    // splitmix32's finaliser: every bit of the seed reaches every bit of the result.
    std::uint32_t z = seed + 0x9E3779B9u;
    z = (z ^ (z >> 16)) * 0x85EBCA6Bu;
    z = (z ^ (z >> 13)) * 0xC2B2AE35u;
    z ^= z >> 16;
    return static_cast<float>(z >> 8) / 16777216.0f;
}

std::string KVSceneryBeyond::sceneryOf(const CCTMXTiledMap* map, std::uint32_t gid) {
    return sceneryProperty(map, gid, "beyond_scenery");
}

void KVSceneryBeyond::clear(CCTMXTiledMap* map) {
    if (map == nullptr) return;
    while (map->getChildByTag(kTag) != nullptr)
        map->removeChildByTag(kTag, true);
}

void KVSceneryBeyond::layBeside(CCTMXTiledMap* map, CCTMXLayer* layer, int columns, int rows) {
    if (map == nullptr || layer == nullptr || layer->getGIDs() == nullptr) return;
    const int wide = static_cast<int>(layer->getLayerSize().width);
    const int high = static_cast<int>(layer->getLayerSize().height);
    const CCSize tile = layer->getMapTileSize();
    if (wide <= 0 || high <= 0 || !(tile.width > 0.0f && tile.height > 0.0f)) return;
    const std::uint32_t* gids = layer->getGIDs();
    auto gidAt = [gids, wide](int column, int row) {
        return gids[static_cast<size_t>(row) * static_cast<size_t>(wide) + static_cast<size_t>(column)];
    };
    KVAlphaTestedBatchNode* batch = nullptr;
    const struct {
        bool alongY;
        int cells;     // edge cells along the side
        int fixed;     // the column (or row) of the side's cells
        int reach;     // cells beyond it
        float outward; // the direction away from the map, along x (left, right) or y (top, bottom)
    } sides[] = {{true, high, 0, columns, -1.0f},
                 {true, high, wide - 1, columns, 1.0f},
                 {false, wide, 0, rows, 1.0f},
                 {false, wide, high - 1, rows, -1.0f}};
    for (int s = 0; s < 4; ++s) {
        const auto& side = sides[s];
        if (side.reach <= 0) continue;
        for (int start = 0; start < side.cells;) {
            auto cellGid = [&side, &gidAt](int i) {
                return side.alongY ? gidAt(side.fixed, i) : gidAt(i, side.fixed);
            };
            const std::uint32_t gid = cellGid(start);
            const std::string prefix = sceneryOf(map, gid);
            int end = start + 1;
            while (end < side.cells && !prefix.empty() && sceneryOf(map, cellGid(end)) == prefix)
                ++end;
            const int first = start, last = end - 1;
            start = end;
            if (prefix.empty()) continue;
            const std::vector<CCSpriteFrame*> frames =
                sceneryFrames(sceneryProperty(map, gid, "beyond_scenery_sheet"), prefix);
            if (frames.empty()) continue;
            SceneryRun run{};
            run.alongY = side.alongY;
            if (side.alongY) {
                // Rows count from the top; points from the bottom.
                run.from = static_cast<float>(high - 1 - last) * tile.height;
                run.to = static_cast<float>(high - first) * tile.height;
                run.edge = side.outward < 0.0f ? 0.0f : static_cast<float>(wide) * tile.width;
                run.depth = static_cast<float>(side.reach) * tile.width;
            } else {
                run.from = static_cast<float>(first) * tile.width;
                run.to = static_cast<float>(last + 1) * tile.width;
                run.edge = side.outward > 0.0f ? static_cast<float>(high) * tile.height : 0.0f;
                run.depth = static_cast<float>(side.reach) * tile.height;
            }
            run.outward = side.outward;
            run.seed =
                mixSeed(mixSeed(static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(first)), gid);
            // Every frame of one scenery is drawn at the first one's size.
            CCSprite* probe = CCSprite::createWithSpriteFrame(frames[0]);
            const CCSize size = probe != nullptr ? probe->getContentSize() : CCSize(0, 0);
            if (!(size.width > 0.0f && size.height > 0.0f)) continue;
            std::vector<SceneryItem> items;
            if (sceneryProperty(map, gid, "beyond_scenery_lay") == "clumps")
                layClumps(run, size, items);
            else
                layStrands(run, size, items);
            if (batch == nullptr) {
                batch = KVAlphaTestedBatchNode::createWithTexture(frames[0]->getTexture());
                if (batch == nullptr) return;
                batch->setTag(kTag);
                batch->setPosition(layer->getPosition());
                map->addChildAtZ(batch, layer->getZOrder());
            }
            for (const SceneryItem& item : items) {
                CCSpriteFrame* frame =
                    frames[static_cast<size_t>(scatter(mixSeed(item.seed, 9)) * frames.size()) %
                           frames.size()];
                if (frame->getTexture() != batch->getTexture()) continue; // one sheet a layer
                CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
                sprite->setPosition(CCPoint(item.x, item.y));
                sprite->setScaleX(item.scaleX);
                sprite->setScaleY(item.scaleY);
                sprite->setRotation(item.rotation);
                sprite->setFlipX(item.flip);
                const auto shade = static_cast<std::uint8_t>(std::clamp(item.shade, 0.0f, 1.0f) * 255.0f);
                sprite->setColor(ccColor3B{shade, shade, shade});
                sprite->setOpacity(static_cast<std::uint8_t>(layer->getLayerOpacity()));
                batch->addChild(sprite);
            }
        }
    }
}
