// Every built level with its environment stack on a full-screen view over a desktop wider (32:9,
// 21:9) or taller (5:4) than its design: wherever the camera stands, the level's art runs on to the
// window's edges. Rock that meets an edge of a tile map (the level's own or the scenery's) goes on
// at that height to the window's edge, a kelp or urchin wall goes on as kelp or urchins (never as
// a block of its own tile), and the frame animations span the window and reach down past its
// bottom, instead of ending in a cut with plain water beyond. Node trees only: nothing is drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "EnvFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCFileUtils.h"
#include "engine/nodes/CCLayer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXObjectGroup.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/app/AppDelegate.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"
#include "game/environment/KVEnvLayer.h"
#include "game/environment/KVEnvLayerManager.h"
#include "game/environment/KVSceneryBeyond.h"
#include "game/environment/KVTileContinuation.h"
#include "support/DesktopWindow.h"

using namespace kvengine;

namespace {

struct Desktop {
    const char* name;
    int width, height;
};
// The widest desktop the game is made for, a common wide one, and the tallest.
const Desktop kDesktops[] = {{"32x9", 3840, 1080}, {"21x9", 2560, 1080}, {"5x4", 1280, 1024}};

// The levels of the built resource folder, by name.
std::vector<std::string> levelNames() {
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(KELVOS_RESOURCES_DIR) + "/levels"))
        if (entry.path().extension() == ".tmx") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The tile of `map` drawn at the world point: the GID of a non-empty cell of one of its tile
// layers, 0 for none.
std::uint32_t tileGidAt(CCTMXTiledMap* map, const CCPoint& world) {
    CCArray* children = map->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* layer = dynamic_cast<CCTMXLayer*>(children->objectAtIndex(i));
        if (layer == nullptr || !layer->isVisible() || layer->getGIDs() == nullptr) continue;
        const CCPoint local = layer->convertToNodeSpace(world);
        const CCSize tile = layer->getMapTileSize();
        const int wide = static_cast<int>(layer->getLayerSize().width);
        const int high = static_cast<int>(layer->getLayerSize().height);
        const int column = static_cast<int>(std::floor(local.x / tile.width));
        const int row = high - 1 - static_cast<int>(std::floor(local.y / tile.height));
        if (column < 0 || row < 0 || column >= wide || row >= high) continue;
        if (const std::uint32_t gid = layer->getGIDs()[static_cast<size_t>(row) * wide + column]) return gid;
    }
    return 0;
}

bool tileDrawnAt(CCTMXTiledMap* map, const CCPoint& world) {
    return tileGidAt(map, world) != 0;
}

// Whether a wall object of `map` that is not rock (a "SpikyWall", or one marked "isStickyWall")
// covers the point of the map's own space.
bool wallCovers(CCTMXTiledMap* map, const CCPoint& point) {
    CCMutableArray<CCTMXObjectGroup*>* groups = map->getObjectGroups();
    for (unsigned g = 0; groups != nullptr && g < groups->count(); ++g) {
        CCMutableArray<CCTMXObject*>* objects = groups->objectAtIndex(g)->getObjects();
        for (unsigned o = 0; objects != nullptr && o < objects->count(); ++o) {
            CCTMXObject* object = objects->objectAtIndex(o);
            auto number = [object](const char* key) {
                CCString* value = object->objectForKey(key);
                return value != nullptr ? value->toFloat() : 0.0f;
            };
            CCString* name = object->objectForKey("name");
            const bool wall =
                (name != nullptr && name->text == "SpikyWall") || number("isStickyWall") != 0.0f;
            if (wall && point.x > number("x") && point.x < number("x") + number("width") &&
                point.y > number("y") && point.y < number("y") + number("height"))
                return true;
        }
    }
    return false;
}

// Whether a sprite of the scenery laid beyond `map`'s edges covers the world point (by its
// frame's rectangle).
bool sceneryDrawnAt(CCTMXTiledMap* map, const CCPoint& world) {
    CCArray* children = map->getChildren();
    for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
        auto* batch = static_cast<CCNode*>(children->objectAtIndex(i));
        if (batch->getTag() != KVSceneryBeyond::kTag || !batch->isVisible() ||
            batch->getChildren() == nullptr)
            continue;
        for (unsigned s = 0; s < batch->getChildren()->count(); ++s) {
            auto* sprite = static_cast<CCSprite*>(batch->getChildren()->objectAtIndex(s));
            const CCPoint local = sprite->convertToNodeSpace(world);
            const CCSize size = sprite->getContentSize();
            if (local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height) return true;
        }
    }
    return false;
}

// Whether the tile `gid` of `map` fills its cell's side toward `side`: it names nothing else to
// lie beyond it there ("beyond_<side>"), so the rock goes on past the map's edge on that side.
bool fillsSide(CCTMXTiledMap* map, std::uint32_t gid, const std::string& side) {
    if (gid == 0) return false;
    CCTMXProperties* properties = map->getTileProperties() != nullptr
                                      ? map->getTileProperties()->objectForKey(static_cast<int>(gid))
                                      : nullptr;
    return properties == nullptr || properties->objectForKey("beyond_" + side) == nullptr;
}

class EnvBeyondEdges : public envtest::EnvFixture, public ::testing::WithParamInterface<Desktop> {
protected:
    void setUpWithGL() override {
        EnvFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        // As the game starts on the desktop: its shape chooses the design, full screen.
        const Desktop desktop = GetParam();
        CCDirector::wideScreen =
            AppDelegate::isWideScreen(static_cast<float>(desktop.width), static_cast<float>(desktop.height))
                ? 1
                : 0;
        auto* view = new CCEGLView(std::make_unique<kvtest::DesktopWindow>(desktop.width, desktop.height));
        view->setFullScreen(true);
        ASSERT_TRUE(view->create("beyond", 600, CCDirector::wideScreen != 0 ? 960 : 800));
        director->setOpenGLView(view);
        director->updateOrientation();
        window = director->getVisibleRect();
    }

    // The faults of the level's art with the camera where it stands, each told as `where`.
    void checkEdges(const std::string& where) {
        CCMutableArray<KVEnvLayer*>* layers = KVEnvLayerManager::getInstance()->getLayers();
        for (unsigned i = 0; i < layers->count(); ++i) {
            KVEnvLayer* layer = layers->objectAtIndex(i);
            const std::string what =
                where + ", " + (layer->getName() != nullptr ? layer->getName()->c_str() : "main");
            if (layer->getKind() == KVEnvLayer::kMain) {
                CCArray* children = layer->getNode()->getChildren();
                for (unsigned c = 0; children != nullptr && c < children->count(); ++c)
                    if (auto* map = dynamic_cast<CCTMXTiledMap*>(children->objectAtIndex(c)))
                        checkMap(map, what);
            } else if (layer->getKind() == KVEnvLayer::kTmx) {
                checkMap(static_cast<CCTMXTiledMap*>(layer->getNode()), what);
            } else if (layer->getKind() == KVEnvLayer::kSpriteAnim && layer->getNode()->isVisible()) {
                checkSpans(layer->getNode(), what);
            }
        }
    }

    // Each row (column) of the map's own layers whose edge cell holds rock filling its outer side
    // has a tile drawn at the window's edge on that side, where the window shows that row.
    void checkMap(CCTMXTiledMap* map, const std::string& what) {
        CCArray* children = map->getChildren();
        const float inset = 0.5f;
        const float left = rectGetMinX(window) + inset, right = rectGetMaxX(window) - inset;
        const float bottom = rectGetMinY(window) + inset, top = rectGetMaxY(window) - inset;
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* layer = dynamic_cast<CCTMXLayer*>(children->objectAtIndex(i));
            if (layer == nullptr || layer->getLayerName() == "beyond" || layer->getGIDs() == nullptr)
                continue;
            const int wide = static_cast<int>(layer->getLayerSize().width);
            const int high = static_cast<int>(layer->getLayerSize().height);
            const CCSize tile = layer->getMapTileSize();
            auto gid = [&](int column, int row) {
                return layer->getGIDs()[static_cast<size_t>(row) * wide + column];
            };
            // Only where the window shows past the layer's edge on that side.
            const CCPoint from = layer->convertToWorldSpace(CCPoint(0, 0));
            const CCPoint to = layer->convertToWorldSpace(CCPoint(wide * tile.width, high * tile.height));
            // A wall that is not rock (the level's spiky and sticky walls, by its objects) goes on
            // as scenery out to the window's edge over the rows, or columns, inside its run (its
            // ends are its own), never as a block of its own tile.
            auto wallAt = [&](int column, int row) {
                return column >= 0 && row >= 0 && column < wide && row < high &&
                       wallCovers(map,
                                  CCPoint((column + 0.5f) * tile.width, (high - row - 0.5f) * tile.height));
            };
            auto checkScenery = [&](int column, int row, const CCPoint& at, const char* side) {
                if (!wallAt(column, row)) return;
                const bool alongY = side[0] == 'l' || side[0] == 'r';
                const std::string where =
                    what + ": the wall at " +
                    (alongY ? "row " + std::to_string(row) : "column " + std::to_string(column)) +
                    " of layer " + layer->getLayerName();
                if (tileGidAt(map, at) == gid(column, row))
                    faults.push_back(where + " goes on past the " + side +
                                     " edge as a block of its own tile");
                const bool inside = alongY ? wallAt(column, row - 1) && wallAt(column, row + 1)
                                           : wallAt(column - 1, row) && wallAt(column + 1, row);
                if (inside && !sceneryDrawnAt(map, at))
                    faults.push_back(where + ": its scenery ends before the window's " + side + " edge");
            };
            for (int row = 0; row < high; ++row) {
                const float y = layer->convertToWorldSpace(CCPoint(0, (high - row - 0.5f) * tile.height)).y;
                if (y < bottom || y > top) continue;
                if (from.x > left) checkScenery(0, row, CCPoint(left, y), "left");
                if (to.x < right) checkScenery(wide - 1, row, CCPoint(right, y), "right");
                if (from.x > left && fillsSide(map, gid(0, row), "left") &&
                    !tileDrawnAt(map, CCPoint(left, y)))
                    faults.push_back(what + ": row " + std::to_string(row) + " of layer " +
                                     layer->getLayerName() + " ends before the window's left edge");
                if (to.x < right && fillsSide(map, gid(wide - 1, row), "right") &&
                    !tileDrawnAt(map, CCPoint(right, y)))
                    faults.push_back(what + ": row " + std::to_string(row) + " of layer " +
                                     layer->getLayerName() + " ends before the window's right edge");
            }
            for (int column = 0; column < wide; ++column) {
                const float x = layer->convertToWorldSpace(CCPoint((column + 0.5f) * tile.width, 0)).x;
                if (x < left || x > right) continue;
                if (from.y > bottom) checkScenery(column, high - 1, CCPoint(x, bottom), "bottom");
                if (to.y < top) checkScenery(column, 0, CCPoint(x, top), "top");
                if (from.y > bottom && fillsSide(map, gid(column, high - 1), "bottom") &&
                    !tileDrawnAt(map, CCPoint(x, bottom)))
                    faults.push_back(what + ": column " + std::to_string(column) + " of layer " +
                                     layer->getLayerName() + " ends above the window's bottom edge");
                if (to.y < top && fillsSide(map, gid(column, 0), "top") && !tileDrawnAt(map, CCPoint(x, top)))
                    faults.push_back(what + ": column " + std::to_string(column) + " of layer " +
                                     layer->getLayerName() + " ends below the window's top edge");
            }
        }
    }

    // The animation and its copies span the window from side to side, and its plants, rising
    // from its foot, reach down past the window's bottom with the frames laid under it (the
    // manager leaves a moving layer's node without a size: the picture's is its frame's).
    void checkSpans(CCNode* node, const std::string& what) {
        float low = 1e9f, high = -1e9f, bottom = 1e9f;
        auto take = [&low, &high, &bottom](CCNode* sprite) {
            const float wide = static_cast<CCSprite*>(sprite)->getTextureRect().size.width;
            for (float x : {0.0f, wide}) {
                const CCPoint at = sprite->convertToWorldSpace(CCPoint(x, 0));
                low = std::min(low, at.x);
                high = std::max(high, at.x);
                bottom = std::min(bottom, at.y);
            }
        };
        take(node);
        CCArray* children = node->getChildren();
        for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
            auto* copy = dynamic_cast<CCSprite*>(children->objectAtIndex(i));
            if (copy != nullptr && copy->isVisible()) take(copy);
        }
        if (low > rectGetMinX(window) + 0.5f || high < rectGetMaxX(window) - 0.5f)
            faults.push_back(what + ": spans " + std::to_string(low) + " to " + std::to_string(high) +
                             " of the window's " + std::to_string(rectGetMinX(window)) + " to " +
                             std::to_string(rectGetMaxX(window)));
        if (bottom > rectGetMinY(window) + 0.5f)
            faults.push_back(what + ": its foot stands at " + std::to_string(bottom) +
                             ", above the window's bottom " + std::to_string(rectGetMinY(window)));
    }

    CCRect window;
    std::vector<std::string> faults;
};

// Every level, with the camera at each end of its map, at zoom 1 and at the zoom the camera zooms
// out to (on a level larger than the window both ways).
TEST_P(EnvBeyondEdges, TheLevelsArtReachesTheWindowsEdgesWhereverTheCameraStands) {
    const std::vector<std::string> levels = levelNames();
    ASSERT_FALSE(levels.empty());
    for (const std::string& level : levels) {
        CCTMXTiledMap* map = CCTMXTiledMap::createWithFile(
            (std::string(KELVOS_RESOURCES_DIR) + "/levels/" + level + ".tmx").c_str());
        ASSERT_NE(map, nullptr) << level;
        const CCSize size = KVEnvLayer::levelSizeInPoints(map);
        auto* layer = new CCLayer();
        ASSERT_TRUE(layer->init());
        layer->setTouchSize(size);
        layer->addChildAtZ(map, -1000);
        // As the game builds a mission: the camera takes the gameplay layer, then the layers load.
        auto* camera = new KVCamera();
        ASSERT_TRUE(camera->attachToLayer(layer));
        KVEnvLayerManager::getInstance()->loadLayersNamed(level + "_ENV", "default_ENV", layer, map);
        CCNotificationCenter::getInstance()->postNotification(EVENT_POST_LOAD_GAME);
        const struct {
            const char* name;
            CCPoint look;
        } ends[] = {{"left", {0, size.height / 2}},
                    {"right", {size.width, size.height / 2}},
                    {"bottom", {size.width / 2, 0}},
                    {"top", {size.width / 2, size.height}}};
        for (float zoom : {1.0f, camera->getFitZoom()}) {
            camera->setZoom(zoom);
            for (const auto& end : ends) {
                camera->centreOn(end.look);
                camera->clampToMap();
                checkEdges(level + " at the " + end.name + " end, zoom " + std::to_string(zoom));
            }
        }
        CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
        camera->release();
        layer->release();
        if (KVCameraManager* manager = KVCameraManager::existingInstance()) manager->release();
    }
    // One line each, up to a screenful: a level that lost its edges loses them on every row.
    std::string told;
    for (size_t i = 0; i < faults.size() && i < 40; ++i)
        told += faults[i] + "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " rows, columns and pictures stop short:\n" << told;
}

INSTANTIATE_TEST_SUITE_P(Desktops, EnvBeyondEdges, ::testing::ValuesIn(kDesktops),
                         [](const ::testing::TestParamInfo<Desktop>& param) {
                             return std::string(param.param.name);
                         });

using EnvTileSeams = envtest::EnvFixture;

// Each tile of the levels' and the scenery's tile sets, continued past a map's edge as its
// properties say, meets what lies beyond without a seam: the tile beyond is opaque along the side
// it shares where the edge tile is, and open water lies only past a side the tile's rock leaves
// clear but for a corner. Read from the built tile pictures.
TEST_F(EnvTileSeams, WhatLiesBeyondEachTileMeetsItsSide) {
    const char* const maps[] = {"levels/M01a.tmx", "environment/env_reef.tmx", "environment/env_trench.tmx"};
    const char* const sides[] = {"left", "right", "top", "bottom"};
    for (const char* file : maps) {
        SCOPED_TRACE(file);
        CCTMXTiledMap* map =
            CCTMXTiledMap::createWithFile((std::string(KELVOS_RESOURCES_DIR) + "/" + file).c_str());
        ASSERT_NE(map, nullptr);
        CCTMXLayer* layer = dynamic_cast<CCTMXLayer*>(map->getChildren()->objectAtIndex(0));
        ASSERT_NE(layer, nullptr);
        CCTMXTilesetInfo* tileset = layer->getTileset();
        unsigned size = 0;
        char* data = readFileData(&size, tileset->imagePath.c_str(), "rb");
        ASSERT_NE(data, nullptr) << tileset->imagePath;
        CCDecodedImage image;
        const bool decoded = image.initWithPngData(data, size);
        delete[] data;
        ASSERT_TRUE(decoded && image.hasAlpha) << tileset->imagePath;
        const int t = static_cast<int>(tileset->tileSize.width);
        const int tiles = static_cast<int>(image.width) / t;
        // Whether texel `i` of a side of tile `index` (along it: left to right, top to bottom)
        // is opaque; `outer` names the side.
        auto opaque = [&](int index, int side, int i) {
            const int x = index * t + (side == 0 ? 0 : side == 1 ? t - 1 : i);
            const int y = side == 2 ? 0 : side == 3 ? t - 1 : i;
            return image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 4 + 3] >
                   127;
        };
        constexpr int kStray = 4; // texels of a corner or of the edges' smoothing
        for (int index = 0; index < tiles; ++index) {
            // A wall that names scenery goes on as that scenery, not as tiles (EnvBeyondEdges).
            if (!KVSceneryBeyond::sceneryOf(map, tileset->firstGID + index).empty()) continue;
            for (int side = 0; side < 4; ++side) {
                const std::uint32_t beyond =
                    KVTileContinuation::gidBeyond(map, layer, tileset->firstGID + index, sides[side]);
                const int facing = side ^ 1; // left and right, top and bottom
                int faults = 0;
                for (int i = 0; i < t; ++i) {
                    if (beyond == 0)
                        faults += opaque(index, side, i) ? 1 : 0;
                    else
                        faults += opaque(index, side, i) !=
                                          opaque(static_cast<int>(beyond - tileset->firstGID), facing, i)
                                      ? 1
                                      : 0;
                }
                EXPECT_LE(faults, kStray)
                    << "tile " << index << " past its " << sides[side] << " side: "
                    << (beyond == 0 ? std::string("water")
                                    : "tile " + std::to_string(beyond - tileset->firstGID));
            }
        }
    }
}

} // namespace
