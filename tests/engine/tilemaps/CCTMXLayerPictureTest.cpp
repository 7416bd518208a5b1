// A tile layer draws its tiles from a picture of them: the window must show what the tiles
// themselves show, the tiles' edges read the map's next tile (not the tileset's), and a changed
// quad shows at once.
#include <gtest/gtest.h>

#include "engine/tilemaps/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "support/GLFixture.h"
#include "support/TestFiles.h"
#include "tests/engine/files/FilesTestSupport.h"
#include "tests/engine/textures/MemoryCeiling.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

using namespace kvengine;

namespace {

constexpr int kTile = 8;                          // texels a side
constexpr int kWindowWide = 96, kWindowHigh = 64; // pixels
const kvtest::RGBA kBackdrop{20, 40, 90, 255};

// The tileset: 4 x 2 tiles of 8 x 8 texels. Tile k (GID k + 1) has its own colour, shaded across
// the tile so that a texel read from the wrong place shows; tile 3 is half transparent and tile
// 5 is one flat colour between tiles 4 and 6 of strong, different colours.
std::vector<std::uint8_t> tilesetTexels() {
    std::vector<std::uint8_t> rgba(4 * kTile * 2 * kTile * 4);
    for (int y = 0; y < 2 * kTile; ++y) {
        for (int x = 0; x < 4 * kTile; ++x) {
            const int k = (y / kTile) * 4 + x / kTile, tx = x % kTile, ty = y % kTile;
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * 4 * kTile + x) * 4];
            texel[0] = static_cast<std::uint8_t>(30 * k + 12 * tx);
            texel[1] = static_cast<std::uint8_t>(200 - 20 * ty);
            texel[2] = static_cast<std::uint8_t>(40 + 25 * k);
            texel[3] = k == 3 ? 128 : 255;
            if (k == 4 || k == 6) {
                texel[0] = k == 4 ? 255 : 0;
                texel[1] = 0;
                texel[2] = k == 6 ? 255 : 0;
            }
            if (k == 5) {
                texel[0] = 90;
                texel[1] = 160;
                texel[2] = 60;
            }
        }
    }
    return rgba;
}

int maxStep(const std::uint8_t* a, const std::uint8_t* b) {
    int step = 0;
    for (int c = 0; c < 4; ++c)
        step = std::max(step, std::abs(int(a[c]) - int(b[c])));
    return step;
}

class TMXLayerPictureTest : public kvtest::GLFixture {
protected:
    TMXLayerPictureTest() : GLFixture(kWindowWide, kWindowHigh) {}
    void setUpWithGL() override {
        useFrameDrawingState();
        folder = kvtest::makeTempFolder("tmx-picture");
        ASSERT_TRUE(kvtest::writeRgbaPng(folder + "/tiles.png", 4 * kTile, 2 * kTile, tilesetTexels()));
    }
    void tearDownWithGL() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    // The layer "ground" of a map of `wide` x `high` cells of 8 x 8 texels with these GIDs (top row
    // first).
    CCTMXLayer* layer(const char* orientation, int wide, int high, const std::vector<std::uint32_t>& gids) {
        const std::string path = folder + "/map" + std::to_string(++maps) + ".tmx";
        const std::string w = std::to_string(wide), h = std::to_string(high);
        kvtest::writeBytes(path, std::string("<map version=\"1.0\" orientation=\"") + orientation +
                                     "\" width=\"" + w + "\" height=\"" + h +
                                     "\" tilewidth=\"8\" tileheight=\"8\">" +
                                     "<tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\">"
                                     "<image source=\"tiles.png\"/></tileset>"
                                     "<layer name=\"ground\" width=\"" +
                                     w + "\" height=\"" + h + "\">" +
                                     kvtest::dataElement(gids, kvtest::TmxData::Base64) + "</layer></map>");
        CCTMXTiledMap* map = CCTMXTiledMap::createWithFile(path.c_str());
        EXPECT_NE(map, nullptr);
        return map != nullptr ? map->layerNamed("ground") : nullptr;
    }

    // The window after drawing the node (a layer, or a scene of them) over the backdrop.
    std::vector<std::uint8_t> drawn(CCNode* tiles, const kvtest::RGBA& backdrop = kBackdrop) {
        glClearColor(backdrop.r / 255.0f, backdrop.g / 255.0f, backdrop.b / 255.0f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        tiles->visit();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl.readAll();
    }

    kvtest::PoolScope pool;
    std::string folder;
    int maps = 0;
};

// Six by four cells with holes, a half-transparent tile and every tile of the set.
const std::vector<std::uint32_t> kCells = {1, 2, 3, 0, 4, 5, //
                                           6, 7, 8, 1, 0, 0, //
                                           0, 4, 4, 2, 3, 6, //
                                           8, 8, 0, 7, 5, 1};
// Mostly opaque, with a hole and a half-transparent tile (GID 4).
const std::vector<std::uint32_t> kSolid = {1, 2, 1, 2, 1, 2, 1, 2, //
                                           2, 1, 2, 0, 2, 1, 2, 1, //
                                           1, 2, 1, 2, 1, 2, 4, 2, //
                                           2, 1, 2, 1, 2, 1, 2, 1, //
                                           1, 2, 1, 2, 1, 2, 1, 2};

TEST_F(TMXLayerPictureTest, TheWindowShowsWhatTheTilesShowAwayFromTheirEdges) {
    struct Case {
        const char* name;
        float x, y, scale;
        bool exact; // tiles on whole pixels, texel for texel: the edges too
    } cases[] = {
        {"texel for texel", 5, 3, 1.0f, true},
        {"between pixels", 5.4f, 3.7f, 1.0f, false},
        {"magnified", 2.3f, 1.5f, 1.75f, false},
        {"minified", 7, 6, 0.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTMXLayer* tiles = layer("orthogonal", 6, 4, kCells);
        ASSERT_NE(tiles, nullptr);
        tiles->setPosition(CCPoint(c.x, c.y));
        tiles->setScale(c.scale);
        tiles->setKeepsPicture(false);
        const std::vector<std::uint8_t> quads = drawn(tiles);
        EXPECT_FALSE(tiles->drewPicture());
        tiles->setKeepsPicture(true);
        const std::vector<std::uint8_t> picture = drawn(tiles);
        EXPECT_TRUE(tiles->drewPicture());
        EXPECT_EQ(drawn(tiles), picture) << "drawn again from the same picture";

        int compared = 0;
        for (int y = 0; y < kWindowHigh; ++y) {
            for (int x = 0; x < kWindowWide; ++x) {
                // Window pixel centre in cell units; pixels within a pixel of a cell edge read
                // the neighbouring tile, which only the picture reads from the map.
                const float cx = (x + 0.5f - c.x) / (kTile * c.scale),
                            cy = (y + 0.5f - c.y) / (kTile * c.scale);
                const float margin = 1.0f / (kTile * c.scale);
                const bool nearEdge =
                    std::abs(cx - std::round(cx)) < margin || std::abs(cy - std::round(cy)) < margin;
                if (nearEdge && !c.exact) continue;
                const std::size_t at = (static_cast<std::size_t>(y) * kWindowWide + x) * 4;
                ASSERT_LE(maxStep(&quads[at], &picture[at]), 1) << "pixel " << x << "," << y;
                ++compared;
            }
        }
        EXPECT_GT(compared, kWindowWide * kWindowHigh / 5);
    }
}

TEST_F(TMXLayerPictureTest, ATileEdgeReadsTheNextTileOfTheMapNotOfTheTileset) {
    // Two cells of the flat tile 5, whose tileset neighbours are red and blue: wherever the layer
    // lies and whatever its scale, the cells show one flat colour up to their outer edges.
    const std::uint8_t flat[4] = {90, 160, 60, 255};
    for (float scale : {1.0f, 1.5f, 0.75f, 2.25f}) {
        SCOPED_TRACE(scale);
        CCTMXLayer* tiles = layer("orthogonal", 2, 2, {6, 6, 6, 6});
        ASSERT_NE(tiles, nullptr);
        tiles->setPosition(CCPoint(10.3f, 6.6f));
        tiles->setScale(scale);
        const std::vector<std::uint8_t> window = drawn(tiles);
        ASSERT_TRUE(tiles->drewPicture());
        const float side = 2 * kTile * scale;
        int inside = 0;
        for (int y = 0; y < kWindowHigh; ++y) {
            for (int x = 0; x < kWindowWide; ++x) {
                const float px = x + 0.5f - 10.3f, py = y + 0.5f - 6.6f;
                if (px < 1.5f || py < 1.5f || px > side - 1.5f || py > side - 1.5f) continue;
                ASSERT_LE(maxStep(&window[(static_cast<std::size_t>(y) * kWindowWide + x) * 4], flat), 1)
                    << "pixel " << x << "," << y;
                ++inside;
            }
        }
        EXPECT_GT(inside, 0);
    }
}

TEST_F(TMXLayerPictureTest, AChangedQuadShowsAtOnce) {
    CCTMXLayer* tiles = layer("orthogonal", 6, 4, kCells);
    ASSERT_NE(tiles, nullptr);
    tiles->setPosition(CCPoint(4, 4));
    const std::vector<std::uint8_t> before = drawn(tiles);
    ASSERT_TRUE(tiles->drewPicture());
    // Quad 0 is the top-left cell's tile (4..12, 28..36 in the window): taken away, then the
    // next quad moved over its place.
    CCTextureAtlas* atlas = tiles->getTextureAtlas();
    ccV3F_C4B_T2F_Quad second = atlas->getQuads()[1];
    atlas->removeQuadAtIndex(0);
    const std::vector<std::uint8_t> removed = drawn(tiles);
    EXPECT_TRUE(tiles->drewPicture());
    const std::size_t corner = (static_cast<std::size_t>(31) * kWindowWide + 7) * 4;
    EXPECT_EQ(removed[corner], kBackdrop.r);
    EXPECT_EQ(removed[corner + 1], kBackdrop.g);
    EXPECT_EQ(removed[corner + 2], kBackdrop.b);
    const std::size_t next = (static_cast<std::size_t>(31) * kWindowWide + 15) * 4;
    EXPECT_EQ(maxStep(&removed[next], &before[next]), 0) << "the other tiles stay";

    for (ccV3F_C4B_T2F* vertex : {&second.tl, &second.bl, &second.tr, &second.br})
        vertex->vertices.x -= kTile;
    atlas->updateQuad(second, 0);
    const std::vector<std::uint8_t> moved = drawn(tiles);
    const std::size_t was = (static_cast<std::size_t>(31) * kWindowWide + 7) * 4;
    EXPECT_EQ(maxStep(&moved[was], &before[next]), 0) << "tile 2 now in the first cell";
    EXPECT_EQ(moved[next], kBackdrop.r) << "and gone from the second";
}

TEST_F(TMXLayerPictureTest, LayersThatAreNotUprightGridsDrawTheirQuads) {
    for (const char* orientation : {"isometric", "hexagonal"}) {
        SCOPED_TRACE(orientation);
        CCTMXLayer* tiles = layer(orientation, 6, 4, kCells);
        ASSERT_NE(tiles, nullptr);
        tiles->setPosition(CCPoint(30, 20));
        const std::vector<std::uint8_t> window = drawn(tiles);
        EXPECT_FALSE(tiles->drewPicture());
        int tilePixels = 0;
        for (std::size_t at = 0; at < window.size(); at += 4)
            tilePixels +=
                window[at] != kBackdrop.r || window[at + 1] != kBackdrop.g || window[at + 2] != kBackdrop.b;
        EXPECT_GT(tilePixels, 6 * 4 * kTile * kTile / 4) << "the tiles are drawn";
    }
}

// Whether the centre of window pixel (x, y) lies inside one of `rects` in the layer's space.
bool centreInside(CCTMXLayer* tiles, const std::vector<CCRect>& rects, int x, int y) {
    const CCAffineTransform toWindow = tiles->nodeToWorldTransform();
    for (const CCRect& rect : rects) {
        const CCRect on = applyAffineTransformToRect(rect, toWindow);
        if (x + 0.5f > on.origin.x && x + 0.5f < on.origin.x + on.size.width && y + 0.5f > on.origin.y &&
            y + 0.5f < on.origin.y + on.size.height)
            return true;
    }
    return false;
}

// A scene of the two layers' maps, `front` drawn over `back`.
CCRetained<CCNode> backAndFront(CCTMXLayer* back, CCTMXLayer* front) {
    CCRetained<CCNode> scene;
    scene.adopt(new CCNode());
    scene->addChildAtZ(back->getParent(), 0);
    scene->addChildAtZ(front->getParent(), 1);
    return scene;
}

struct Placement {
    const char* name;
    float x, y, scale;
};
const Placement kPlacements[] = {
    {"texel for texel", 5, 3, 1.0f},
    {"between pixels", 5.4f, 3.7f, 1.0f},
    {"magnified", 2.3f, 1.5f, 1.75f},
    {"minified", 7.6f, 6.2f, 0.5f},
};

TEST_F(TMXLayerPictureTest, OpaqueRectsHideWhatLiesBehindAtAnyScale) {
    // Over a black and over a white window, every pixel whose centre an opaque rectangle covers
    // is the same: nothing behind shows through, not even where filtering reaches past a cell.
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        CCTMXLayer* tiles = layer("orthogonal", 8, 5, kSolid);
        ASSERT_NE(tiles, nullptr);
        tiles->setPosition(CCPoint(p.x, p.y));
        tiles->setScale(p.scale);
        const std::vector<std::uint8_t> overBlack = drawn(tiles, kvtest::RGBA{0, 0, 0, 255});
        const std::vector<std::uint8_t> overWhite = drawn(tiles, kvtest::RGBA{255, 255, 255, 255});
        ASSERT_TRUE(tiles->pictureIsCurrent());
        const std::vector<CCRect>& opaque = tiles->getOpaqueRects();
        int hidden = 0;
        for (int y = 0; y < kWindowHigh; ++y) {
            for (int x = 0; x < kWindowWide; ++x) {
                if (!centreInside(tiles, opaque, x, y)) continue;
                const std::size_t at = (static_cast<std::size_t>(y) * kWindowWide + x) * 4;
                ASSERT_EQ(maxStep(&overBlack[at], &overWhite[at]), 0) << "pixel " << x << "," << y;
                ++hidden;
            }
        }
        // The cells next to the hole and the half-transparent tile are left out; of 40 cells, over
        // 20 hide (fewer of the magnified map fit the window).
        EXPECT_GT(hidden,
                  std::min(int(20 * kTile * kTile * p.scale * p.scale), kWindowWide * kWindowHigh / 2));
    }
}

TEST_F(TMXLayerPictureTest, ALayerLeavesOutWhatTheOpaqueLayersOverItHide) {
    // A layer with holes and a half-transparent tile behind a mostly opaque one, the two moved and
    // scaled apart as layers of different depths are.
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        CCTMXLayer* back = layer("orthogonal", 6, 4, kCells);
        CCTMXLayer* front = layer("orthogonal", 8, 5, kSolid);
        ASSERT_NE(back, nullptr);
        ASSERT_NE(front, nullptr);
        CCRetained<CCNode> scene = backAndFront(back, front);
        back->getParent()->setPosition(CCPoint(p.x, p.y));
        back->getParent()->setScale(p.scale);
        front->getParent()->setPosition(CCPoint(p.y, p.x * 0.5f));
        front->getParent()->setScale(p.scale * 1.25f);

        drawn(scene);
        const std::vector<std::uint8_t> whole = drawn(scene);
        const std::size_t allRects = back->getDrawnRectCount();
        back->setOccluders({front});
        drawn(scene);
        const std::vector<std::uint8_t> culled = drawn(scene);
        int differ = 0;
        for (std::size_t at = 0; at < whole.size(); at += 4) {
            ASSERT_LE(maxStep(&whole[at], &culled[at]), 1)
                << "pixel " << at / 4 % kWindowWide << "," << at / 4 / kWindowWide;
            differ += maxStep(&whole[at], &culled[at]) != 0;
        }
        EXPECT_LE(differ, 4) << "a step where the cut rectangles interpolate the picture from other corners";
        EXPECT_NE(back->getDrawnRectCount(), allRects) << "the back layer was cut";

        // Hidden, moved off or turned, the front layer hides nothing; back, it hides again.
        const std::size_t cut = back->getDrawnRectCount();
        front->setVisible(false);
        drawn(scene);
        EXPECT_EQ(back->getDrawnRectCount(), allRects);
        front->setVisible(true);
        front->getParent()->setRotation(10);
        drawn(scene);
        EXPECT_EQ(back->getDrawnRectCount(), allRects);
        front->getParent()->setRotation(0);
        drawn(scene);
        EXPECT_EQ(back->getDrawnRectCount(), cut);
    }
}

TEST_F(TMXLayerPictureTest, ALayerWhollyHiddenDrawsNothing) {
    CCTMXLayer* back = layer("orthogonal", 1, 1, {1});
    CCTMXLayer* front = layer("orthogonal", 8, 5, kSolid);
    ASSERT_NE(back, nullptr);
    ASSERT_NE(front, nullptr);
    CCRetained<CCNode> scene = backAndFront(back, front);
    back->getParent()->setPosition(CCPoint(3.5f, 3.25f)); // under the front's bottom-left opaque cells
    back->setOccluders({front});
    drawn(scene);
    drawn(scene);
    EXPECT_TRUE(back->drewPicture());
    EXPECT_EQ(back->getDrawnRectCount(), 0u);
}

} // namespace

// The pictures of all layers alive together take at most kMaxAllPicturesBytes: a layer whose
// picture would take them past it draws its tiles one by one, with a line, and the memory a layer
// lets go of serves the next. Each layer here spans 64 x 64 cells of 64 texels, a picture of 4096
// x 4096 texels (64 MB): a map within its limits has up to eight such layers, and each took its
// picture whatever the others held (eight of them took half a gigabyte, and under a gigabyte of
// address space their textures failed and the game drew its next frames on what was left).
TEST_F(TMXLayerPictureTest, ThePicturesOfAllLayersTogetherStayWithinTheirBound) {
    ASSERT_TRUE(kvtest::writeSolidPng(folder + "/large.png", 128, 64, 90, 160, 60));
    // A tile in two opposite corners: the picture spans the layer, with little to draw into it.
    std::vector<std::uint32_t> corners(64 * 64, 0);
    corners.front() = corners.back() = 1;
    const std::string path = folder + "/large.tmx";
    kvtest::writeBytes(path,
                       "<map orientation=\"orthogonal\" width=\"64\" height=\"64\" tilewidth=\"64\" "
                       "tileheight=\"64\"><tileset firstgid=\"1\" name=\"t\" tilewidth=\"64\" "
                       "tileheight=\"64\"><image source=\"large.png\"/></tileset><layer name=\"ground\" "
                       "width=\"64\" height=\"64\">" +
                           kvtest::dataElement(corners, kvtest::TmxData::Zlib) + "</layer></map>");
    const std::size_t picture = std::size_t(4096) * 4096 * 4;
    ASSERT_EQ(2 * picture, CCTMXLayer::kMaxAllPicturesBytes);
    ASSERT_EQ(CCTMXLayer::allPicturesBytes(), 0u);
    std::vector<CCRetained<CCTMXTiledMap>> held;
    // Draws a new map's layer, a texel a tile: whether it drew from a picture.
    const auto drawNewLayer = [&] {
        // Held here alone, so that it goes when it is let go.
        kvtest::PoolScope made;
        auto* map = new CCTMXTiledMap();
        held.emplace_back().adopt(map);
        CCTMXLayer* tiles = map->initWithFile(path.c_str()) ? map->layerNamed("ground") : nullptr;
        if (tiles == nullptr) return false;
        tiles->setScale(1.0f / 64);
        drawn(tiles);
        return tiles->drewPicture();
    };
    kvtest::LogCapture log;
    EXPECT_TRUE(drawNewLayer());
    EXPECT_TRUE(drawNewLayer());
    EXPECT_EQ(CCTMXLayer::allPicturesBytes(), 2 * picture);
    EXPECT_FALSE(log.contains("one by one"));
    EXPECT_FALSE(drawNewLayer()) << "a third picture passes the bound";
    EXPECT_TRUE(log.contains("layer 'ground' draws its tiles one by one"));
    EXPECT_EQ(CCTMXLayer::allPicturesBytes(), 2 * picture);
    ASSERT_NE(held[2]->layerNamed("ground"), nullptr);
    EXPECT_EQ(held[2]->layerNamed("ground")->getTextureAtlas()->getTotalQuads(), 2u) << "its tiles are drawn";

    held.front().reset(); // its layer goes, and its picture with it
    EXPECT_EQ(CCTMXLayer::allPicturesBytes(), picture);
    EXPECT_TRUE(drawNewLayer());
    held.clear();
}

// The picture only spares drawing time: a layer whose picture finds no memory draws its tiles one
// by one from then on, with a line, and does not ask for it again. A layer of 128 x 128 cells
// copies its 1.5 MB of quads to know when its picture is stale; drawn where every allocation over
// a megabyte fails, that copy's std::bad_alloc left the layer's drawing and ended the game.
TEST_F(TMXLayerPictureTest, ALayerWhosePictureFindsNoMemoryDrawsItsTiles) {
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    CCTMXLayer* tiles = layer("orthogonal", 128, 128, std::vector<std::uint32_t>(128 * 128, 1));
    ASSERT_NE(tiles, nullptr);
    tiles->setScale(1.0f / 16);
    const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(std::size_t(1) << 20, [&] {
        kvtest::LogCapture log;
        drawn(tiles);
        const bool first = tiles->drewPicture();
        drawn(tiles);
        std::string answer = std::string(first || tiles->drewPicture() ? "picture" : "tiles") +
                             (tiles->keepsPicture() ? ", keeps" : ", keeps none");
        return fixtures::withLogLines(answer, log.lines);
    });
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.answer,
              "tiles, keeps none\nCCTMXLayer: layer 'ground' draws its tiles one by one: no memory "
              "for its picture");
}
