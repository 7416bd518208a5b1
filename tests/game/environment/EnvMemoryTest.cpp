// What the scenery of a level costs, and never an allocation failure let out: a texel coverage
// takes a byte a texel of its texture, read once for every node drawing the texture, and the tile
// strips that continue a map past its edges go without what the memory cannot hold. Each case runs
// in a child under a memory ceiling (tests/engine/textures/MemoryCeiling.h), where code that takes
// more than it should fails the test at once instead of taking the memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCRetained.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVTexelCoverage.h"
#include "game/environment/KVTileContinuation.h"
#include "support/GLFixture.h"
#include "support/TestFiles.h"
#include "tests/engine/files/FilesTestSupport.h"
#include "tests/engine/textures/MemoryCeiling.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

using namespace kvengine;

namespace {

// A quad of the whole texture, as a sprite lays it.
ccV3F_C4B_T2F_Quad wholeTextureQuad() {
    ccV3F_C4B_T2F_Quad quad;
    const auto corner = [](float x, float y, float u, float v) {
        return ccV3F_C4B_T2F{ccVertex3F{x, y, 0}, ccColor4B{255, 255, 255, 255}, ccTex2F{u, v}};
    };
    quad.bl = corner(0, 0, 0, 1);
    quad.br = corner(64, 0, 1, 1);
    quad.tl = corner(0, 64, 0, 0);
    quad.tr = corner(64, 64, 1, 0);
    return quad;
}

// Reads a coverage of `width` x `height` texels of `alpha` and trims the whole texture's quad:
// "read" or "not read", the parts the quad came out in, then the log lines.
std::string readCoverageAndSay(const std::vector<uint8_t>& alpha, int width, int height) {
    kvtest::LogCapture log;
    KVTexelCoverage coverage;
    const bool read = coverage.initWithAlpha(alpha.data(), width, height, 0.2f);
    std::vector<ccV3F_C4B_T2F_Quad> parts;
    coverage.trim(wholeTextureQuad(), parts);
    std::string answer =
        std::string(read ? "read" : "not read") + ", " + std::to_string(parts.size()) + " parts";
    return fixtures::withLogLines(answer, log.lines);
}

} // namespace

// A coverage larger than any picture the engine takes is refused before its grid is taken, and
// one whose grid the memory cannot hold is left empty: either way its quads are drawn whole, with
// a line. The grid's allocation failed out of the coverage (std::bad_alloc) and ended the game as a
// level of a thousand weed sprites was drawn.
TEST(TexelCoverageMemory, ACoverageItCannotHoldDrawsItsQuadsWholeWithALine) {
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    const struct {
        const char* what;
        int width, height;
        size_t failingOver; // allocations over this many bytes fail
        const char* logged;
    } cases[] = {
        // One texel row more than the largest picture: 16 MB of grid.
        {"more texels than the largest picture", 4096, 4097, size_t(8) << 20, "largest picture"},
        {"no memory for the grid", 2048, 2048, size_t(1) << 20, "no memory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clear but for one lit texel, made before the child: only the coverage's own memory counts.
        std::vector<uint8_t> alpha(size_t(c.width) * size_t(c.height), 0);
        alpha[size_t(c.width) * 100 + 12] = 255;
        const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(
            c.failingOver, [&] { return readCoverageAndSay(alpha, c.width, c.height); });
        ASSERT_TRUE(run.finished) << run.failure;
        EXPECT_EQ(run.answer.rfind("not read, 1 parts\ntexel coverage: ", 0), 0u) << run.answer;
        EXPECT_NE(run.answer.find(c.logged), std::string::npos) << run.answer;
    }
    // Within the bound and the memory, the same picture is read and cut.
    const int side = 2048;
    std::vector<uint8_t> alpha(size_t(side) * size_t(side), 0);
    alpha[size_t(side) * 100 + 12] = 255;
    EXPECT_EQ(readCoverageAndSay(alpha, side, side), "read, 1 parts");
}

class SharedCoverage : public kvtest::GLFixture {
protected:
    SharedCoverage() : GLFixture(64, 64) {}
    void tearDownWithGL() override { m_texture.reset(); }

    // A 1024 x 1024 texture, clear but for a lit diagonal: a megabyte of coverage.
    CCTexture2D* sheet() {
        constexpr uint32_t kSheetSide = 1024;
        std::vector<uint8_t> texels(size_t(kSheetSide) * kSheetSide * 4, 0);
        for (uint32_t i = 0; i < kSheetSide; ++i)
            for (int channel = 0; channel < 4; ++channel)
                texels[(size_t(i) * kSheetSide + i) * 4 + size_t(channel)] = 255;
        auto* texture = new CCTexture2D();
        const bool made = texture->initWithData(texels.data(), kCCPixelFormatRGBA8888, kSheetSide, kSheetSide,
                                                CCSize(kSheetSide, kSheetSide));
        m_texture.adopt(texture);
        return made ? texture : nullptr;
    }

    CCRetained<CCTexture2D> m_texture;
};

// Every node drawing one texture at one floor holds one coverage: a level lays its weed animation
// hundreds of times beside and below itself on a large map, and each copy read a coverage of its
// own (561 copies of a megabyte each ended the game under a gigabyte of address space). A hundred
// sprites drawn in a child whose address space allows 32 MB more than it holds, then the coverage
// they share: held by each of them and by the caller.
TEST_F(SharedCoverage, TheSpritesOfOneTextureShareOneCoverage) {
    CCTexture2D* texture = sheet();
    ASSERT_NE(texture, nullptr);
    const fixtures::CeilingRun run = fixtures::runUnderMemoryCeiling(size_t(32) << 20, [texture] {
        useFrameDrawingState();
        std::vector<CCRetained<CCSprite>> sprites;
        for (int i = 0; i < 100; ++i) {
            auto* sprite = new KVAlphaTestedSprite();
            if (!sprite->initWithTexture(texture)) return std::string("no sprite");
            sprites.emplace_back().adopt(sprite);
            sprite->setPosition(CCPoint(float(i % 10) * 4, float(i / 10) * 4));
            sprite->setScale(1.0f / 32);
            sprite->visit();
        }
        const std::shared_ptr<const KVTexelCoverage> shared =
            KVTexelCoverage::sharedFor(texture, kEnvDroppedAlpha);
        return std::to_string(shared.use_count()) + " holders";
    });
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.answer, "101 holders");
}

// The shared coverage is the texture's at its floor: another floor reads its own. Once no one
// holds it, it lets its texture go.
TEST_F(SharedCoverage, ACoverageIsTheTexturesAtItsFloorAndLetsItGo) {
    CCTexture2D* texture = sheet();
    ASSERT_NE(texture, nullptr);
    const unsigned heldBefore = texture->retainCount();
    std::shared_ptr<const KVTexelCoverage> first = KVTexelCoverage::sharedFor(texture, 0.05f);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isRead());
    EXPECT_TRUE(first->isLit(5, 5));
    EXPECT_FALSE(first->isLit(5, 6));
    EXPECT_EQ(KVTexelCoverage::sharedFor(texture, 0.05f), first);
    std::shared_ptr<const KVTexelCoverage> other = KVTexelCoverage::sharedFor(texture, 0.5f);
    EXPECT_NE(other, first);
    EXPECT_EQ(other->getDroppedAlpha(), 0.5f);
    EXPECT_EQ(texture->retainCount(), heldBefore + 2);
    first.reset();
    other.reset();
    EXPECT_EQ(texture->retainCount(), heldBefore);
    EXPECT_EQ(KVTexelCoverage::sharedFor(nullptr, 0.05f), nullptr);
}

class StripsWithoutMemory : public kvtest::GLFixture {
protected:
    StripsWithoutMemory() : GLFixture(64, 64) {}
    void setUpWithGL() override { folder = kvtest::makeTempFolder("env-strips"); }
    void tearDownWithGL() override {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    kvtest::PoolScope pool;
    std::string folder;
};

// A strip continuing a map past its edge that the memory cannot hold is left out, with a line: the
// level's art ends there. A map of 16 x 16 cells continued 256 cells each way asks for strips of
// 256 x 528 cells beside it, 540 kB of cells each; where every allocation over 512 kB fails, their
// std::bad_alloc left the continuation and ended the game as the level was laid out. The strips
// above and below, of 16 x 256 cells, are laid.
TEST_F(StripsWithoutMemory, AStripTheMemoryCannotHoldIsLeftOutWithALine) {
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    CCTMXLayer* rock = kvtest::writeRockLayer(folder, 16, 16, std::vector<std::uint32_t>(16 * 16, 1));
    ASSERT_NE(rock, nullptr);
    auto* map = static_cast<CCTMXTiledMap*>(rock->getParent());
    const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(std::size_t(512) << 10, [map] {
        kvtest::LogCapture log;
        KVTileContinuation::continueMap(map, 256, 256);
        int strips = 0;
        for (unsigned i = 0; i < map->getChildren()->count(); ++i) {
            auto* layer = dynamic_cast<CCTMXLayer*>(map->getChildren()->objectAtIndex(i));
            strips += layer != nullptr && layer->getLayerName() == KVTileContinuation::kStripName ? 1 : 0;
        }
        std::string answer = std::to_string(strips) + " strips";
        return fixtures::withLogLines(answer, log.lines);
    });
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.answer,
              "2 strips\n"
              "tile continuation: no memory for a strip of 256 x 528 cells beside layer 'rock'; the "
              "level's art ends there\n"
              "tile continuation: no memory for a strip of 256 x 528 cells beside layer 'rock'; the "
              "level's art ends there");
}
