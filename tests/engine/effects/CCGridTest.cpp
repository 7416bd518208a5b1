/*
 * Tests tiled grid geometry, the grabber that captures drawing into the grid texture, and several
 * tile actions, under a GL context from GLFixture with the director's window set to 480 x 320
 * points. The fixture's start builds a fresh node and starts an action on it by hand, so tests
 * call update directly with chosen times instead of ticking. The node is cleaned up and released
 * in tearDownWithGL. Tile checks read 12-float quads through tile and originalTile and compare
 * current positions with rest positions.
 */
#include <gtest/gtest.h>

#include "engine/effects/CCGrabber.h"
#include "engine/effects/CCGrid3D.h"
#include "engine/effects/CCTileActions.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCRandom.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCTexture2D.h"
#include "support/GLFixture.h"
#include "tests/engine/files/FilesTestSupport.h"

using namespace kvengine;

namespace {

ccGridSize gridSize(int x, int y) {
    ccGridSize size;
    size.x = x;
    size.y = y;
    return size;
}

// A GL context and a 480 x 320 window for every grid test; grids need a texture.
class GridTest : public kvtest::GLFixture {
protected:
    GridTest() : GLFixture(64, 64) {}
    // Grid steps follow from this size: a 4 x 3 grid gives 480 / 4 = 120 and 320 / 3 ≈ 106.667.
    void setUpWithGL() override { CCDirector::getInstance()->setWinSizeInPoints(CCSize(480, 320)); }
    void tearDownWithGL() override {
        // node exists only in tests that called start.
        if (node) {
            node->cleanup();
            node->release();
        }
    }

    // Runs an action on a fresh node by hand: start, then updates at the given times.
    void start(CCAction* action) {
        node = new CCNode();
        action->startWithTarget(node);
    }
    // The cast assumes the running action installed a tiled grid on node.
    CCTiledGrid3D* tiled() { return static_cast<CCTiledGrid3D*>(node->getGrid()); }

    kvtest::PoolScope pool;
    CCNode* node = nullptr;
};

// 4 x 3 gives 12 quads. Each quad has 4 corners of 3 floats, giving 12 x 12 vertex floats, and 6
// indices, giving 72 indices. The texture is 512 x 512. For quad 5, the indices start at 30 with
// values 20 to 23, which is 5 x 4 onward. Texture x 240 / 512 matches the right edge of column 1.
TEST_F(GridTest, TiledGridCoversTheWindowWithSeparateQuads) {
    CCTiledGrid3D* grid = CCTiledGrid3D::createWithSize(gridSize(4, 3));
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->getTexture()->getPixelsWide(), 512u);
    EXPECT_EQ(grid->getTexture()->getPixelsHigh(), 512u);
    EXPECT_FLOAT_EQ(grid->getStep().x, 120);
    EXPECT_NEAR(grid->getStep().y, 106.667f, 1e-3);
    EXPECT_EQ(grid->vertices().size(), 12u * 12u);
    EXPECT_EQ(grid->indices().size(), 72u);
    EXPECT_FALSE(grid->isActive());
    float c[12];
    grid->tile(1, 2, c); // quad 1 x 3 + 2 = 5
    EXPECT_FLOAT_EQ(c[0], 120);
    EXPECT_NEAR(c[1], 213.333f, 1e-3);
    EXPECT_FLOAT_EQ(c[9], 240);
    EXPECT_NEAR(c[10], 320, 1e-3);
    EXPECT_EQ(grid->indices()[5 * 6], 20);
    EXPECT_EQ(grid->indices()[5 * 6 + 5], 23);
    EXPECT_FLOAT_EQ(grid->texCoordinates()[5 * 8 + 6], 240.0f / 512);
}

// Grids of 0 x 3, -1 x 2 and 200 x 200 are refused with null. Because c[0] starts at 1, seeing 0
// afterwards shows that an out-of-range tile read writes zeros into the output. The ignored
// storeTile logs a message containing "outside".
TEST_F(GridTest, BadSizesAndCellsAreRefused) {
    kvtest::LogCapture log;
    for (ccGridSize size : {gridSize(0, 3), gridSize(-1, 2), gridSize(200, 200)})
        EXPECT_EQ(CCTiledGrid3D::createWithSize(size), nullptr);
    CCTiledGrid3D* grid = CCTiledGrid3D::createWithSize(gridSize(2, 2));
    ASSERT_NE(grid, nullptr);
    float c[12] = {1};
    grid->tile(5, 0, c);
    EXPECT_EQ(c[0], 0.0f);
    grid->storeTile(-1, 0, c); // ignored
    EXPECT_TRUE(log.contains("outside"));
}

TEST_F(GridTest, ReuseCountKeepsTheCurrentShapeThatManyTimes) {
    CCTiledGrid3D* grid = CCTiledGrid3D::createWithSize(gridSize(2, 2));
    ASSERT_NE(grid, nullptr);
    // Each keepCurrentVertices call copies the current shape into the rest shape and lowers the
    // count by one until it reaches 0. With 2, rounds 0 and 1 copy and round 2 does not.
    grid->setReuseGrid(2);
    float moved[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int round = 0; round < 3; ++round) {
        moved[0] = static_cast<float>(100 + round);
        grid->storeTile(0, 0, moved);
        grid->keepCurrentVertices();
    }
    float rest[12];
    grid->originalTile(0, 0, rest);
    EXPECT_EQ(rest[0], 101.0f); // kept in rounds 0 and 1 only
    EXPECT_EQ(grid->getReuseGrid(), 0);
}

// For each version code the frame is cleared to red. beginCapture clears the target, reading red 0
// at (10, 10), and masks alpha writes only when the code is above 1, so codes 0 and 1 leave the
// red and the mask alone. endCapture must restore alpha writes in every case.
TEST_F(GridTest, CaptureClearsOnlyWithANewEnoughContext) {
    CCTiledGrid3D* grid = CCTiledGrid3D::createWithSize(gridSize(2, 2));
    ASSERT_NE(grid, nullptr);
    for (int code : {0, 1, 3}) {
        SCOPED_TRACE(code);
        glClearColor(1, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        grid->getGrabber()->setGLVersionCode(code);
        grid->getGrabber()->beginCapture(grid->getTexture());
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_EQ(gl.pixel(10, 10).r, code > 1 ? 0 : 255);
        EXPECT_EQ(mask[3] == GL_FALSE, code > 1);
        grid->getGrabber()->endCapture(grid->getTexture());
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        EXPECT_TRUE(mask[3]);
    }
}

// A green layer is drawn through an active fade-out grid, and the grid texture is then read back.
// The buffer is prefilled with 7, so counting all zeros shows that every texel was read and is
// empty. CCStopGrid then deactivates the grid.
TEST_F(GridTest, DrawingThroughAGridLeavesItsTextureEmpty) {
    start(CCFadeOutTRTiles::createWithSizeDuration(gridSize(2, 2), 1));
    ASSERT_NE(node->getGrid(), nullptr);
    EXPECT_TRUE(node->getGrid()->isActive());
    CCLayerColor* layer = CCLayerColor::createWithColor(ccColor4B{0, 255, 0, 255}, 32, 32);
    node->addChild(layer);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    node->visit();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    std::vector<unsigned char> texels(512 * 512 * 4, 7);
    glBindTexture(GL_TEXTURE_2D, node->getGrid()->getTexture()->getName());
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(std::count(texels.begin(), texels.end(), 0), static_cast<long>(texels.size()));
    CCStopGrid::create()->startWithTarget(node);
    EXPECT_FALSE(node->getGrid()->isActive());
}

// order lists cells as x * 4 + y. At t = 0.5 on 16 tiles, the first 8 of the order are hidden,
// which here means corner c[9], c[10] is at 0.
TEST_F(GridTest, TurnOffTilesHidesTheFirstPartOfItsOrder) {
    auto* action = new CCTurnOffTiles();
    action->autorelease();
    ASSERT_TRUE(action->initWithSeed(5, gridSize(4, 4), 1));
    start(action);
    std::vector<int> order = action->order();
    action->update(0.5f);
    for (int k = 0; k < 16; ++k) {
        float c[12];
        tiled()->tile(order[k] / 4, order[k] % 4, c);
        bool hidden = c[9] == 0.0f && c[10] == 0.0f;
        EXPECT_EQ(hidden, k < 8) << k;
    }
    // The same seed gives the same order; -1 continues the random sequence instead.
    auto* again = new CCTurnOffTiles();
    again->autorelease();
    ASSERT_TRUE(again->initWithSeed(5, gridSize(4, 4), 1));
    again->startWithTarget(node);
    EXPECT_EQ(again->order(), order);
}

TEST_F(GridTest, FadeOutTilesShrinkByTheirTest) {
    auto* action = CCFadeOutTRTiles::createWithSizeDuration(gridSize(4, 4), 1);
    start(action);
    EXPECT_FLOAT_EQ(action->testFunc(3, 3, 0), 1);
    // Tile (3, 3) scores 1 at t = 0 and (6 / 8)^6 at t = 1, below 1, so at t = 1 it shrinks. Tile
    // (0, 0) scores 0 and is hidden.
    EXPECT_NEAR(action->testFunc(3, 3, 1), std::pow(6.0 / 8.0, 6), 1e-6);
    action->update(1);
    float c[12], rest[12];
    tiled()->tile(3, 3, c);
    tiled()->originalTile(3, 3, rest);
    EXPECT_GT(c[0], rest[0]); // shrunk towards its centre
    EXPECT_LT(c[9], rest[9]);
    tiled()->tile(0, 0, c); // test 0: hidden
    EXPECT_EQ(c[9], 0.0f);
}

TEST_F(GridTest, ShakyTilesWithNoRangeStayAtRestAndShatteredMoveOnce) {
    auto* shaky = new CCShakyTiles3D();
    shaky->autorelease();
    // A range of 0 gives no offset, so even with the shake on, every tile stays equal to its rest
    // quad.
    ASSERT_TRUE(shaky->initWithRange(0, true, gridSize(3, 3), 1));
    start(shaky);
    shaky->update(0.5f);
    float c[12], rest[12];
    tiled()->tile(2, 1, c);
    tiled()->originalTile(2, 1, rest);
    EXPECT_EQ(std::vector<float>(c, c + 12), std::vector<float>(rest, rest + 12));

    auto* shattered = new CCShatteredTiles3D();
    shattered->autorelease();
    ASSERT_TRUE(shattered->initWithRange(5, false, gridSize(3, 3), 1));
    // Seeded before start so the shattered offsets are reproducible.
    CCRandom::seed(11);
    shattered->startWithTarget(node);
    shattered->update(0.1f);
    std::vector<float> once = tiled()->vertices();
    shattered->update(0.9f);
    // The shattered offsets are applied once. The later update leaves the vertices as they were,
    // and each offset stays within the range of 5.
    EXPECT_EQ(tiled()->vertices(), once);
    tiled()->originalTile(0, 0, rest);
    tiled()->tile(0, 0, c);
    EXPECT_LE(std::fabs(c[0] - rest[0]), 5.0f);
}

// The first grid gets a reuse count of 1. A 3 x 3 action neither replaces it nor uses up the
// count. A matching 2 x 2 action reuses it and brings the count down to 0.
TEST_F(GridTest, GridOfAnotherSizeWithReuseCountIsLeftAlone) {
    start(CCFadeOutTRTiles::createWithSizeDuration(gridSize(2, 2), 1));
    CCGridBase* first = node->getGrid();
    first->setReuseGrid(1);
    CCFadeOutTRTiles::createWithSizeDuration(gridSize(3, 3), 1)->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), first);
    EXPECT_EQ(first->getReuseGrid(), 1);
    CCFadeOutTRTiles::createWithSizeDuration(gridSize(2, 2), 1)->startWithTarget(node);
    EXPECT_EQ(node->getGrid(), first);
    EXPECT_EQ(first->getReuseGrid(), 0);
}

TEST_F(GridTest, SplitAndShuffleMoveWholeTiles) {
    auto* split = CCSplitRows::createWithRowsDuration(2, 1);
    start(split);
    split->update(0.5f);
    float c[12], rest[12];
    tiled()->tile(0, 1, c);
    tiled()->originalTile(0, 1, rest);
    EXPECT_FLOAT_EQ(c[0] - rest[0], 240); // odd row to the right by half the width

    auto* shuffle = new CCShuffleTiles();
    shuffle->autorelease();
    ASSERT_TRUE(shuffle->initWithSeed(3, gridSize(2, 2), 1));
    // Without a reuse count, the 2 x 2 shuffle replaces the split grid, so tiled() now returns the
    // shuffle's grid.
    shuffle->startWithTarget(node); // replaces the grid (no reuse count)
    shuffle->update(1);
    // At t = 1 every tile sits on the rest place of the cell its order names.
    for (int cell = 0; cell < 4; ++cell) {
        int target = shuffle->order()[cell];
        tiled()->tile(cell / 2, cell % 2, c);
        tiled()->originalTile(target / 2, target % 2, rest);
        EXPECT_NEAR(c[0], rest[0], 1) << cell;
        EXPECT_NEAR(c[1], rest[1], 1) << cell;
    }
}

} // namespace
