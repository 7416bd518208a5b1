// The caustics leave out the parts that the level's opaque tiles, drawn over them, hide: the
// window must not change, and the parts come back as soon as the tiles stop hiding them.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureAtlas.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVEnvDrawing.h"
#include "support/GLFixture.h"
#include "support/TestFiles.h"
#include "tests/engine/files/FilesTestSupport.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

using namespace kvengine;

namespace {

constexpr int kWide = 48, kHigh = 32; // the window, pixels

class CausticsOcclusion : public kvtest::GLFixture {
protected:
    CausticsOcclusion() : GLFixture(kWide, kHigh) {}

    void setUpWithGL() override {
        useFrameDrawingState();
        folder = kvtest::makeTempFolder("caustics-occlusion");
        // 6 x 4 cells over the window: the left four columns opaque (the top-left cell left
        // empty), the right two half transparent. What hides the caustics are the opaque cells
        // away from the empty one and from the half-transparent columns, whose texels filtering
        // blends in: about a third of the window.
        rock = kvtest::writeRockLayer(folder, 6, 4, {0, 1, 1, 1, 2, 2, //
                                                     1, 1, 1, 1, 2, 2, //
                                                     1, 1, 1, 1, 2, 2, //
                                                     1, 1, 1, 1, 2, 2});
        ASSERT_NE(rock, nullptr);
        CCNode* map = rock->getParent();

        // Light in thin lines: every third column and every fifth row of a 64 x 64 texture.
        std::vector<std::uint8_t> texels(64 * 64 * 4);
        for (int i = 0; i < 64 * 64; ++i) {
            const std::uint8_t a = (i % 64) % 3 == 0 || (i / 64) % 5 == 0 ? 200 : 0;
            for (int c = 0; c < 4; ++c)
                texels[std::size_t(i) * 4 + c] = a;
        }
        light.adopt(new CCTexture2D());
        ASSERT_TRUE(light->initWithData(texels.data(), kCCPixelFormatRGBA8888, 64, 64, CCSize(64, 64)));
        caustics = KVAlphaTestedBatchNode::createWithTexture(light, 0.2f);
        ASSERT_NE(caustics, nullptr);
        caustics->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
        auto* sprite = new CCSprite();
        ASSERT_TRUE(sprite->initWithTexture(light));
        sprite->autorelease();
        sprite->setAnchorPoint(CCPoint(0, 0));
        sprite->setScale(0.75f); // 48 x 48 over the 48 x 32 window
        caustics->addChild(sprite);

        // The caustics first, the rock over them.
        scene.adopt(new CCNode());
        scene->addChildAtZ(caustics, 0);
        scene->addChildAtZ(map, 1);
    }
    void tearDownWithGL() override {
        scene.reset();
        light.reset();
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }

    std::vector<std::uint8_t> frame() {
        clear();
        scene->visit();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl.readAll();
    }

    kvtest::PoolScope pool;
    std::string folder;
    CCRetained<CCNode> scene;
    CCRetained<CCTexture2D> light;
    CCTMXLayer* rock = nullptr;
    KVAlphaTestedBatchNode* caustics = nullptr;
};

TEST_F(CausticsOcclusion, PartsUnderOpaqueTilesAreLeftOutAndTheWindowIsTheSame) {
    frame();
    const std::vector<std::uint8_t> whole = frame();
    const size_t allParts = caustics->getDrawnPartCount();
    ASSERT_GT(allParts, 0u);
    ASSERT_TRUE(rock->drewPicture());

    caustics->setOccluders({rock});
    const std::vector<std::uint8_t> culled = frame();
    EXPECT_EQ(culled, whole);
    const size_t shown = caustics->getDrawnPartCount();
    EXPECT_LT(shown, allParts * 7 / 8) << "a third of the window is hidden by opaque rock";
    EXPECT_GT(shown, allParts / 2) << "the rest is not";
    EXPECT_EQ(frame(), whole);
    EXPECT_EQ(caustics->getDrawnPartCount(), shown);
}

TEST_F(CausticsOcclusion, PartsComeBackWhenTheTilesStopHidingThem) {
    caustics->setOccluders({rock});
    frame();
    frame();
    const size_t shown = caustics->getDrawnPartCount();
    struct Case {
        const char* name;
        std::function<void()> change, undo;
    } cases[] = {
        {"the rock hidden", [&] { rock->setVisible(false); }, [&] { rock->setVisible(true); }},
        {"the rock moved out of the scene",
         [&] {
             rock->getParent()->retain();
             scene->removeChild(rock->getParent(), false);
         },
         [&] {
             CCNode* map = rock->getParent();
             scene->addChildAtZ(map, 1);
             map->release();
         }},
        {"the rock turned", [&] { rock->setRotation(30); }, [&] { rock->setRotation(0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        frame();
        EXPECT_GT(caustics->getDrawnPartCount(), shown);
        c.undo();
        frame();
        frame();
        EXPECT_EQ(caustics->getDrawnPartCount(), shown);
    }

    // A tile taken away: the rock's picture no longer shows its quads, so until it is made again
    // (when the rock draws, after the caustics) nothing is left out; then the cell it left is lit.
    rock->getTextureAtlas()->removeQuadAtIndex(0);
    frame();
    EXPECT_GT(caustics->getDrawnPartCount(), shown);
    frame();
    EXPECT_GT(caustics->getDrawnPartCount(), shown);
    EXPECT_LT(caustics->getDrawnPartCount(), shown * 2);
}

} // namespace
