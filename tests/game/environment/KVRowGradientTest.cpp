/*
 * These tests check the row gradient. A picture whose rows are each one colour is turned into a
 * few colour-interpolated bands over a sprite's quad, and those bands must match what bilinear
 * sampling of the texture gives. The first tests compare band colours against a CPU model of the
 * filter and check which pictures and quads are refused. The window tests draw a KVGradientSprite
 * and a plain CCSprite from the same texture and compare pixels. They then set opaque tile-map
 * layers as occluders and check that bands are cut around them without changing the image.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"
#include "engine/tilemaps/CCTMXLayer.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVRowGradient.h"
#include "support/GLFixture.h"
#include "support/TestFiles.h"
#include "tests/engine/files/FilesTestSupport.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

using namespace kvengine;

namespace {

// The texture is 4 columns by 64 rows. All columns of a row hold the same texel, so the picture
// qualifies as a row gradient.
constexpr int kColumns = 4;
constexpr int kRows = 64;

// A backdrop of kRows rows, each of one colour: a long smooth ramp, a bend, a hard step and a
// last stretch in which only alpha and blue move.
std::vector<uint8_t> rowGradientBackdrop(bool oneTexelOff = false) {
    std::vector<uint8_t> texels;
    for (int y = 0; y < kRows; ++y) {
        uint8_t rgba[4];
        // Rows 0 to 29 step linearly: red rises 5 per row, green falls 3 and blue rises 2.5.
        if (y < 30) {
            rgba[0] = static_cast<uint8_t>(40 + y * 5);
            rgba[1] = static_cast<uint8_t>(200 - y * 3);
            rgba[2] = static_cast<uint8_t>(std::lround(100 + 2.5 * y));
            rgba[3] = 255;
        } else if (y < 45) {
            rgba[0] = static_cast<uint8_t>(185 - (y - 30) * 9);
            rgba[1] = 110;
            rgba[2] = static_cast<uint8_t>(std::lround(175 + 0.4 * (y - 30) * (y - 30)));
            rgba[3] = 255;
        } else {
            // At row 45 red drops from 59 (185 - 14 x 9 at row 44) to 12, and green from 110 to
            // 90: the hard step.
            rgba[0] = 12;
            rgba[1] = static_cast<uint8_t>(y * 2);
            rgba[2] = static_cast<uint8_t>(255 - (y - 45) * 4);
            rgba[3] = static_cast<uint8_t>(255 - (y - 45) * 7);
        }
        for (int x = 0; x < kColumns; ++x)
            texels.insert(texels.end(), rgba, rgba + 4);
    }
    // Flips the low bit of the green channel of column 3 in row 20, so that one row is no longer a
    // single colour.
    if (oneTexelOff) texels[(static_cast<size_t>(20) * kColumns + 3) * 4 + 1] ^= 1;
    return texels;
}

ccV3F_C4B_T2F vertex(float x, float y, float u, float v, ccColor4B colour) {
    ccV3F_C4B_T2F point;
    point.vertices = ccVertex3F{x, y, 0};
    point.colors = colour;
    point.texCoords = ccTex2F{u, v};
    return point;
}

// A quad 300 units high over the texture's rows vBottom..vTop, leaning to the right (a
// parallelogram, as a skewed sprite's), tinted.
ccV3F_C4B_T2F_Quad quadOver(float vBottom, float vTop, ccColor4B tint = {255, 255, 255, 255}) {
    // The bottom edge is at y 20 and the top at y 320, with the top shifted 30 to the right. u
    // runs 0 to 1 across the quad, and v is constant along each edge.
    ccV3F_C4B_T2F_Quad quad;
    quad.bl = vertex(10, 20, 0, vBottom, tint);
    quad.br = vertex(90, 20, 1, vBottom, tint);
    quad.tl = vertex(40, 320, 0, vTop, tint);
    quad.tr = vertex(120, 320, 1, vTop, tint);
    return quad;
}

// What bilinear filtering of the picture gives at texture coordinate v, modulated by `tint`.
float sampled(const std::vector<uint8_t>& texels, bool repeats, double v, int channel, uint8_t tint) {
    // Row centres sit at v = (k + 0.5) / kRows, so r is the fractional row index. For example, v =
    // 0.5 gives r = 31.5, halfway between rows 31 and 32.
    const double r = v * kRows - 0.5;
    const auto row = [&](long k) {
        // With repeating rows, the index wraps (-1 becomes 63), so the bottom and top rows blend
        // with each other at the edges. The clamp that follows is then a no-op.
        if (repeats) k = ((k % kRows) + kRows) % kRows;
        k = std::clamp<long>(k, 0, kRows - 1);
        return float(texels[(static_cast<size_t>(k) * kColumns) * 4 + static_cast<size_t>(channel)]);
    };
    const double below = std::floor(r);
    const float f = static_cast<float>(r - below);
    const float a = row(static_cast<long>(below)), b = row(static_cast<long>(below) + 1);
    // Clamped sampling is flat outside the outer row centres, that is for r <= 0 or r >= 63.
    const float value = (!repeats && r <= 0)           ? row(0)
                        : (!repeats && r >= kRows - 1) ? row(kRows - 1)
                                                       : a + f * (b - a);
    // The tint scales each channel, and 255 leaves it unchanged.
    return value * tint / 255.0f;
}

uint8_t channelOf(const ccColor4B& colour, int channel) {
    return channel == 0 ? colour.r : channel == 1 ? colour.g : channel == 2 ? colour.b : colour.a;
}

} // namespace

TEST(RowGradient, BandsGiveWhatSamplingTheTextureGives) {
    const std::vector<uint8_t> texels = rowGradientBackdrop();
    const struct {
        const char* name;
        bool repeats;
        float vBottom, vTop;
        ccColor4B tint;
    } cases[] = {
        {"the whole picture as a sprite lays it", false, 1.0f, 0.0f, {255, 255, 255, 255}},
        {"the whole picture, repeating rows blend at its edges", true, 1.0f, 0.0f, {255, 255, 255, 255}},
        {"upside down", false, 0.0f, 1.0f, {255, 255, 255, 255}},
        {"a part of it, tinted and faded", false, 0.7f, 0.15f, {200, 255, 90, 128}},
        {"more than the picture, repeated", true, 1.6f, -0.3f, {255, 255, 255, 255}},
        {"more than the picture, clamped", false, 1.6f, -0.3f, {255, 255, 255, 255}},
    };
    // Each case builds the gradient from the texels and bands the quad. It then checks that the
    // bands tile the quad and that the interpolated colours stay within 1 of the model.
    for (const auto& c : cases) {
        KVRowGradient gradient;
        ASSERT_TRUE(gradient.initWithTexels(texels.data(), kColumns, kRows, c.repeats)) << c.name;
        const ccV3F_C4B_T2F_Quad quad = quadOver(c.vBottom, c.vTop, c.tint);
        std::vector<ccV3F_C4B_T2F_Quad> bands;
        ASSERT_TRUE(gradient.bands(quad, bands)) << c.name;
        ASSERT_FALSE(bands.empty()) << c.name;
        // Far fewer bands than rows: straight stretches share one.
        EXPECT_LT(bands.size(), size_t(kRows / 2)) << c.name;
        // The bands tile the quad from its bottom edge to its top, each a parallelogram along it.
        EXPECT_EQ(bands.front().bl.vertices.y, quad.bl.vertices.y) << c.name;
        // The last band's top-right corner is the quad's top-right corner, so the bands reach the
        // top edge exactly.
        EXPECT_EQ(bands.back().tr.vertices.x, quad.tr.vertices.x) << c.name;
        float worst = 0;
        for (size_t i = 0; i < bands.size(); ++i) {
            const ccV3F_C4B_T2F_Quad& band = bands[i];
            if (i > 0) {
                EXPECT_EQ(band.bl.vertices.y, bands[i - 1].tl.vertices.y) << c.name;
                EXPECT_EQ(band.bl.vertices.x, bands[i - 1].tl.vertices.x) << c.name;
            }
            // The band's fractions of the quad's 300-unit height, 0 at y 20 and 1 at y 320, map
            // linearly to v between vBottom and vTop.
            const float tLow = (band.bl.vertices.y - 20.0f) / 300.0f,
                        tHigh = (band.tl.vertices.y - 20.0f) / 300.0f;
            // Interpolating the band's colours, at points through it, against the texture.
            for (int step = 0; step <= 16; ++step) {
                // 17 points for each band, both of its edges included.
                const float f = step / 16.0f;
                const double t = tLow + f * (tHigh - tLow);
                const double v = c.vBottom + t * (c.vTop - c.vBottom);
                for (int ch = 0; ch < 4; ++ch) {
                    const float low = channelOf(band.bl.colors, ch), high = channelOf(band.tl.colors, ch);
                    const float drawn = low + f * (high - low);
                    const float expected = sampled(texels, c.repeats, v, ch, channelOf(c.tint, ch));
                    worst = std::max(worst, std::fabs(drawn - expected));
                }
            }
        }
        EXPECT_LE(worst, 1.0f) << c.name;
    }
}

TEST(RowGradient, PicturesAndQuadsItCannotDrawAreRefused) {
    KVRowGradient gradient;
    // A picture whose rows are not each of one colour, and an empty one.
    const std::vector<uint8_t> off = rowGradientBackdrop(true);
    EXPECT_FALSE(gradient.initWithTexels(off.data(), kColumns, kRows, false));
    EXPECT_FALSE(gradient.initWithTexels(nullptr, kColumns, kRows, false));
    EXPECT_FALSE(gradient.initWithTexels(off.data(), 0, kRows, false));
    std::vector<ccV3F_C4B_T2F_Quad> bands;
    // A gradient whose initialisations have all been refused has no picture to band.
    EXPECT_FALSE(gradient.bands(quadOver(1, 0), bands)) << "no picture";

    const std::vector<uint8_t> texels = rowGradientBackdrop();
    ASSERT_TRUE(gradient.initWithTexels(texels.data(), kColumns, kRows, false));
    ccV3F_C4B_T2F_Quad shaded = quadOver(1, 0);
    shaded.tr.colors = ccColor4B{255, 0, 0, 255};
    ccV3F_C4B_T2F_Quad turned = quadOver(1, 0);
    // v changes across the quad, not only from bottom to top, so rows are not horizontal in it.
    turned.br.texCoords.v = 0.5f; // v changes across the quad: a frame the sheet turned
    turned.tr.texCoords.v = -0.5f;
    // Both edges have the same v, so the quad covers no range of rows.
    ccV3F_C4B_T2F_Quad flat = quadOver(0.5f, 0.5f);
    ccV3F_C4B_T2F_Quad bent = quadOver(1, 0);
    bent.tr.vertices.x += 30; // not a parallelogram
    // v runs from 1 down past 0 by kMostKnots / kRows, covering 64 + kMostKnots rows. That is more
    // knots than the limit allows.
    ccV3F_C4B_T2F_Quad endless = quadOver(1, -float(KVRowGradient::kMostKnots) / kRows);
    for (const ccV3F_C4B_T2F_Quad& quad : {shaded, turned, flat, bent, endless}) {
        EXPECT_FALSE(gradient.bands(quad, bands));
        // A refused quad also leaves the output vector empty.
        EXPECT_TRUE(bands.empty());
    }
}

// --- on the window ----------------------------------------------------------------------------

class GradientDrawing : public kvtest::GLFixture {
protected:
    GradientDrawing() : GLFixture(96, 96) {}

    CCTexture2D* texture(const std::vector<uint8_t>& texels) {
        // The texture stays in m_textures until tearDownWithGL clears the list. On a failed init
        // it is still kept there, but nullptr is returned.
        auto* made = new CCTexture2D();
        const bool ok = made->initWithData(texels.data(), kCCPixelFormatRGBA8888, kColumns, kRows,
                                           CCSize(kColumns, kRows));
        m_textures.emplace_back(made);
        made->release();
        return ok ? made : nullptr;
    }

    // The window's pixels after drawing `sprite` stretched over it, over dark red.
    std::vector<uint8_t> draw(CCSprite* sprite) {
        // The dark red clear colour makes any pixel the sprite fails to cover show up as a
        // difference.
        glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        useFrameDrawingState();
        sprite->setAnchorPoint(CCPoint(0, 0));
        sprite->setPosition(CCPoint(0, 0));
        // Scales of 24 and 1.5 stretch the 4 x 64 texture over the whole 96 x 96 window.
        sprite->setScaleX(96.0f / kColumns);
        sprite->setScaleY(96.0f / kRows);
        sprite->visit();
        return gl.readAll();
    }

    void tearDownWithGL() override { m_textures.clear(); }

    std::vector<CCRetained<CCTexture2D>> m_textures;
};

TEST_F(GradientDrawing, TheBandsShowWhatTheTexturedSpriteShows) {
    const struct {
        const char* name;
        std::vector<uint8_t> texels;
        GLint wrap;
        uint8_t opacity;
        bool bands;
    } cases[] = {
        {"a gradient, rows repeating", rowGradientBackdrop(), GL_REPEAT, 255, true},
        {"a gradient, rows clamped", rowGradientBackdrop(), GL_CLAMP_TO_EDGE, 255, true},
        {"a gradient, faded", rowGradientBackdrop(), GL_CLAMP_TO_EDGE, 150, true},
        {"a picture with one texel off", rowGradientBackdrop(true), GL_CLAMP_TO_EDGE, 255, false},
    };
    for (const auto& c : cases) {
        CCTexture2D* picture = texture(c.texels);
        ASSERT_NE(picture, nullptr);
        glBindTexture(GL_TEXTURE_2D, picture->getName());
        // The T wrap is set on the texture that both sprites draw from, so each case compares
        // repeating or clamped rows under the same GL sampling.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, c.wrap);

        auto* gradient = new KVGradientSprite();
        ASSERT_TRUE(gradient->initWithTexture(picture));
        gradient->setOpacity(c.opacity);
        const std::vector<uint8_t> banded = draw(gradient);
        // The picture with one texel off must make the gradient sprite draw as a plain sprite
        // instead of drawing bands.
        EXPECT_EQ(gradient->drewBands(), c.bands) << c.name;
        gradient->release();

        auto* plain = new CCSprite();
        ASSERT_TRUE(plain->initWithTexture(picture));
        plain->setOpacity(c.opacity);
        const std::vector<uint8_t> reference = draw(plain);
        plain->release();

        int worst = 0, differing = 0;
        for (size_t i = 0; i + 3 < banded.size(); i += 4) { // RGBA, alpha not compared
            int d = 0;
            for (size_t ch = 0; ch < 3; ++ch)
                d = std::max(d, std::abs(int(banded[i + ch]) - int(reference[i + ch])));
            worst = std::max(worst, d);
            differing += d > 0 ? 1 : 0;
        }
        // One step of a channel at most: interpolated colours and filtered texels are rounded
        // apart. A picture the bands cannot show is drawn as the plain sprite draws it.
        EXPECT_LE(worst, 1) << c.name;
        if (!c.bands) {
            EXPECT_EQ(differing, 0) << c.name;
        }
    }
}

TEST_F(GradientDrawing, TheBandsLeaveOutWhatOpaqueTilesOverThemHide) {
    // Rock of 6 x 5 opaque tiles with a hole and a half-transparent tile, over the gradient.
    kvtest::PoolScope pool;
    const std::string folder = kvtest::makeTempFolder("gradient-occlusion");
    // A row-major grid of 6 x 5 tile ids.
    CCTMXLayer* rock = kvtest::writeRockLayer(folder, 6, 5, {1, 1, 1, 1, 1, 1, //
                                                             1, 1, 0, 1, 1, 1, //
                                                             1, 1, 1, 1, 2, 1, //
                                                             1, 1, 1, 1, 1, 1, //
                                                             1, 1, 1, 1, 1, 1});
    ASSERT_NE(rock, nullptr);
    // The rock layer's parent is the tile-map node, and that node is what gets scaled, positioned
    // and added to the scene.
    CCNode* map = rock->getParent();

    CCTexture2D* picture = texture(rowGradientBackdrop());
    ASSERT_NE(picture, nullptr);
    auto* gradient = new KVGradientSprite();
    ASSERT_TRUE(gradient->initWithTexture(picture));
    gradient->autorelease();
    gradient->setAnchorPoint(CCPoint(0, 0));
    gradient->setScaleX(96.0f / kColumns);
    gradient->setScaleY(96.0f / kRows);
    CCRetained<CCNode> scene;
    scene.adopt(new CCNode());
    // The gradient sits at z 0 under the map at z 1, so the rock draws over it.
    scene->addChildAtZ(gradient, 0);
    scene->addChildAtZ(map, 1);
    useFrameDrawingState();
    auto frame = [&] {
        glClearColor(0.5f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        scene->visit();
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return gl.readAll();
    };

    for (float scale : {1.0f, 1.3f, 2.0f}) {
        SCOPED_TRACE(scale);
        map->setScale(scale);
        // A fractional position keeps the tile edges from lining up with pixel boundaries.
        map->setPosition(CCPoint(10.5f, 12.25f));
        // With no occluders, the band count is that of the uncut gradient.
        gradient->setOccluders({});
        frame();
        const std::vector<uint8_t> whole = frame();
        ASSERT_TRUE(gradient->drewBands());
        const size_t bands = gradient->getDrawnBandCount();
        gradient->setOccluders({rock});
        const std::vector<uint8_t> culled = frame();
        EXPECT_GT(gradient->getDrawnBandCount(), bands) << "the bands are cut around the rock";
        // The cut corners' colours are exact: a row whose colour lies halfway between two steps
        // may round to the other one, nothing more.
        for (size_t i = 0; i < whole.size(); i += 4) {
            int d = 0;
            for (size_t ch = 0; ch < 4; ++ch)
                d = std::max(d, std::abs(int(whole[i + ch]) - int(culled[i + ch])));
            // The byte offset becomes pixel coordinates: i / 4 % 96 is x and i / 4 / 96 is y.
            ASSERT_LE(d, 1) << "pixel " << i / 4 % 96 << "," << i / 4 / 96;
        }

        // A hidden rock must cut nothing, so the band count returns to the uncut one.
        rock->setVisible(false);
        frame();
        EXPECT_EQ(gradient->getDrawnBandCount(), bands) << "hidden, the rock hides nothing";
        rock->setVisible(true);
    }

    // The rock's two opaque bottom rows over the whole window: no band is left to draw.
    map->setPosition(CCPoint(0, 0));
    map->setScale(6);
    frame();
    EXPECT_EQ(gradient->getDrawnBandCount(), 0u);

    // The scene is dropped before the folder the map was read from is deleted.
    scene.reset();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}
