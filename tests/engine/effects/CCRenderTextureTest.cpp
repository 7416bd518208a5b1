/*
 * Checks that a render texture allocates a texture for a size given in points or in pixels,
 * refuses sizes it cannot make, and sends drawing done between begin and end into the texture
 * instead of the window. The fixture opens a 64 by 64 GL context and sets the window to 64 by 64
 * points. On teardown it puts the content scale back to 1, since tests change it. Results are read
 * back with readTexels, whose row 0 is the bottom of what was drawn.
 */
#include <gtest/gtest.h>

#include "engine/effects/CCRenderTexture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "support/GLFixture.h"
#include "tests/engine/files/FilesTestSupport.h"

using namespace kvengine;

namespace {

class RenderTextureTest : public kvtest::GLFixture {
protected:
    RenderTextureTest() : GLFixture(64, 64) {}
    void setUpWithGL() override { CCDirector::getInstance()->setWinSizeInPoints(CCSize(64, 64)); }
    void tearDownWithGL() override { CCDirector::getInstance()->setContentScaleFactor(1.0f); }
    kvtest::PoolScope pool;
};

// The pixel size is the point size times the scale, each side padded up to a power of two: 65 by 1
// gives 128 by 1, and 100 by 30 at scale 2 gives 200 by 60 inside 256 by 64. The sprite keeps the
// point size and is flipped by a y scale of -1.
TEST_F(RenderTextureTest, TextureIsPaddedToPowersOfTwoAndShownUpsideDown) {
    struct Case {
        float scale;
        int width, height;
        unsigned wide, high;
        float contentW, contentH;
    } cases[] = {
        {1, 100, 30, 128, 32, 100, 30},
        {1, 64, 64, 64, 64, 64, 64},
        {1, 65, 1, 128, 1, 65, 1},
        {2, 100, 30, 256, 64, 200, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width * c.scale);
        CCDirector::getInstance()->setContentScaleFactor(c.scale);
        CCRenderTexture* render = CCRenderTexture::createWithWidthHeight(c.width, c.height);
        ASSERT_NE(render, nullptr);
        CCTexture2D* texture = render->getTexture();
        EXPECT_EQ(texture->getPixelsWide(), c.wide);
        EXPECT_EQ(texture->getPixelsHigh(), c.high);
        EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, c.contentW);
        EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().height, c.contentH);
        CCSprite* sprite = render->getSprite();
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getParent(), render);
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, static_cast<float>(c.width));
        EXPECT_FLOAT_EQ(sprite->getContentSize().height, static_cast<float>(c.height));
        EXPECT_FLOAT_EQ(sprite->getScaleY(), -1);
    }
}

TEST_F(RenderTextureTest, BadSizesGiveNull) {
    kvtest::LogCapture log;
    EXPECT_EQ(CCRenderTexture::createWithWidthHeight(0, 10), nullptr);
    EXPECT_EQ(CCRenderTexture::createWithWidthHeight(10, -3), nullptr);
    // Zero, negative and very large sides are all refused and logged.
    EXPECT_EQ(CCRenderTexture::createWithWidthHeight(1 << 20, 4), nullptr);
    EXPECT_TRUE(log.contains("cannot be made"));
}

TEST_F(RenderTextureTest, DrawingBetweenBeginAndEndReachesTheTextureAndNotTheWindow) {
    CCRenderTexture* render = CCRenderTexture::createWithWidthHeight(32, 32);
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(render->drawsIntoTexture()) << "the test context has frame-buffer objects";
    // The window is cleared to opaque black, so any drawing that leaked into it would show.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    render->begin();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // A red square over the lower-left quarter of the texture: window points (0..16, 0..16).
    CCLayerColor::createWithColor(ccColor4B{255, 0, 0, 255}, 16, 16)->draw();
    render->end();
    GLint after[4];
    glGetIntegerv(GL_VIEWPORT, after);
    // end() gives back the 64 by 64 window viewport.
    EXPECT_EQ(after[2], 64);
    EXPECT_EQ(after[3], 64);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(gl.pixel(4, 4), (kvtest::RGBA{0, 0, 0, 255})) << "the window is left alone";

    const std::vector<uint8_t> texels = render->getTexture()->readTexels();
    ASSERT_EQ(texels.size(), 32u * 32u * 4u);
    // Rows of 32 texels at 4 bytes each, so texel (x, y) starts at (y × 32 + x) × 4; byte 0 is red
    // and byte 3 is alpha.
    auto texel = [&texels](int x, int y) { return &texels[(static_cast<size_t>(y) * 32 + x) * 4]; };
    EXPECT_EQ(texel(2, 2)[0], 255);
    EXPECT_EQ(texel(2, 2)[3], 255);
    EXPECT_EQ(texel(15, 15)[0], 255);
    // (20, 4) lies right of the 16 by 16 square and (4, 20) above it; with (2, 2) red, this shows
    // row 0 is the square's bottom edge.
    EXPECT_EQ(texel(20, 4)[3], 0) << "nothing drawn there: still transparent";
    EXPECT_EQ(texel(4, 20)[3], 0);
}

TEST_F(RenderTextureTest, APixelSizedTextureTakesWhatTheViewportWouldShowAndGivesTheViewportBack) {
    // Two pixels a point, and a viewport of 40 x 24 pixels off the window's corner, as a window
    // that shows the picture at another zoom or with borders has.
    CCDirector::getInstance()->setContentScaleFactor(2.0f);
    // Unlike createWithWidthHeight, the size is taken in pixels as given, with neither the point
    // scale nor power-of-two padding.
    CCRenderTexture* render = CCRenderTexture::createWithPixelSize(40, 24);
    ASSERT_NE(render, nullptr);
    // Not padded: the test's 2.1 context takes textures of any size.
    EXPECT_EQ(render->getTexture()->getPixelsWide(), 40u);
    EXPECT_EQ(render->getTexture()->getPixelsHigh(), 24u);
    EXPECT_FLOAT_EQ(render->getTexture()->getContentSizeInPixels().width, 40);
    EXPECT_FLOAT_EQ(render->getTexture()->getContentSizeInPixels().height, 24);
    ASSERT_TRUE(render->drawsIntoTexture());
    {
        kvtest::LogCapture log;
        EXPECT_EQ(CCRenderTexture::createWithPixelSize(0, 24), nullptr);
        EXPECT_EQ(CCRenderTexture::createWithPixelSize(40, 1 << 20), nullptr);
        EXPECT_TRUE(log.contains("cannot be made"));
    }

    // The viewport starts at (3, 5), so the texture must line up with the viewport, not with the
    // window.
    glViewport(3, 5, 40, 24);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 40, 0, 24, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // beginAsViewport keeps the projection set above and maps the viewport's 40 by 24 pixels onto
    // the 40 by 24 texels.
    render->beginAsViewport();
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // Red over 5 x 3 points: x 0..10, y 0..6 of the projection, 10 x 6 pixels of the viewport.
    CCLayerColor::createWithColor(ccColor4B{255, 0, 0, 255}, 5, 3)->draw();
    render->end();
    GLint after[4];
    glGetIntegerv(GL_VIEWPORT, after);
    // The viewport comes back with its offset, not just its size.
    EXPECT_EQ(after[0], 3);
    EXPECT_EQ(after[1], 5);
    EXPECT_EQ(after[2], 40);
    EXPECT_EQ(after[3], 24);
    // (6, 8) is the viewport's (3, 3), which the red rectangle covers, so it would be red had
    // drawing reached the window.
    EXPECT_EQ(gl.pixel(6, 8), (kvtest::RGBA{0, 0, 0, 255})) << "the window is left alone";

    const std::vector<uint8_t> texels = render->getTexture()->readTexels();
    ASSERT_EQ(texels.size(), 40u * 24u * 4u);
    auto texel = [&texels](int x, int y) { return &texels[(static_cast<size_t>(y) * 40 + x) * 4]; };
    auto red = [&texel](int x, int y) { return texel(x, y)[0]; };
    EXPECT_EQ(red(0, 0), 255);
    EXPECT_EQ(red(9, 5), 255);
    // Red stops after column 9 and row 5, matching the 10 by 6 pixels.
    EXPECT_EQ(red(10, 5), 0) << "one texel a pixel, from the viewport's corner";
    EXPECT_EQ(red(9, 6), 0);
    EXPECT_EQ(texel(39, 23)[3], 0) << "made transparent";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

} // namespace
