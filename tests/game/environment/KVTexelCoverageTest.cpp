#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/CCRetained.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVTexelCoverage.h"
#include "support/GLFixture.h"

using namespace kvengine;

namespace {

constexpr int kSide = 32;

// A kSide x kSide alpha picture, clear but for the texels given (x, y, alpha).
struct Texel {
    int x, y;
    uint8_t alpha;
};
std::vector<uint8_t> picture(std::initializer_list<Texel> texels) {
    std::vector<uint8_t> alpha(kSide * kSide, 0);
    for (const Texel& texel : texels)
        alpha[static_cast<size_t>(texel.y * kSide + texel.x)] = texel.alpha;
    return alpha;
}

ccV3F_C4B_T2F vertex(float x, float y, float u, float v) {
    ccV3F_C4B_T2F point;
    point.vertices = ccVertex3F{x, y, 0};
    point.colors = ccColor4B{255, 255, 255, 255};
    point.texCoords = ccTex2F{u, v};
    return point;
}

// The whole texture drawn at (10, 20), scale 2, as a sprite lays it: v grows downwards in the
// picture, so the bottom corners have v = 1.
ccV3F_C4B_T2F_Quad upright() {
    ccV3F_C4B_T2F_Quad quad;
    quad.bl = vertex(10, 20, 0, 1);
    quad.br = vertex(74, 20, 1, 1);
    quad.tl = vertex(10, 84, 0, 0);
    quad.tr = vertex(74, 84, 1, 0);
    return quad;
}

// The same place showing a frame the sheet turned: u runs up the quad, v to the right.
ccV3F_C4B_T2F_Quad turned() {
    ccV3F_C4B_T2F_Quad quad;
    quad.bl = vertex(10, 20, 0, 0);
    quad.br = vertex(74, 20, 0, 1);
    quad.tl = vertex(10, 84, 1, 0);
    quad.tr = vertex(74, 84, 1, 1);
    return quad;
}

} // namespace

TEST(TexelCoverage, MarksTheCellsABilinearSampleCanReachAboveTheFloor) {
    const struct {
        const char* name;
        std::vector<uint8_t> alpha;
        std::vector<std::pair<int, int>> marked; // every marked cell (column, row)
    } cases[] = {
        {"clear", picture({}), {}},
        {"at the floor", picture({{12, 20, 51}}), {}},
        {"inside a cell", picture({{12, 20, 52}}), {{1, 2}}},
        {"at a corner of a cell", picture({{15, 8, 255}}), {{1, 0}, {2, 0}, {1, 1}, {2, 1}}},
        {"at the texture's corner, wrapping", picture({{0, 0, 255}}), {{0, 0}, {3, 0}, {0, 3}, {3, 3}}},
    };
    for (const auto& c : cases) {
        KVTexelCoverage coverage;
        ASSERT_TRUE(coverage.initWithAlpha(c.alpha.data(), kSide, kSide, 0.2f)) << c.name;
        ASSERT_EQ(coverage.getColumns(), 4);
        ASSERT_EQ(coverage.getRows(), 4);
        int count = 0;
        for (int row = 0; row < 4; ++row)
            for (int column = 0; column < 4; ++column)
                count += coverage.isMarked(column, row) ? 1 : 0;
        EXPECT_EQ(count, static_cast<int>(c.marked.size())) << c.name;
        for (const auto& cell : c.marked)
            EXPECT_TRUE(coverage.isMarked(cell.first, cell.second))
                << c.name << " " << cell.first << "," << cell.second;
    }
}

TEST(TexelCoverage, AnEmptyPictureIsRefused) {
    KVTexelCoverage coverage;
    EXPECT_FALSE(coverage.initWithAlpha(nullptr, kSide, kSide, 0.2f));
    const std::vector<uint8_t> alpha = picture({});
    EXPECT_FALSE(coverage.initWithAlpha(alpha.data(), 0, kSide, 0.2f));
    // Without a grid, quads are drawn whole.
    std::vector<ccV3F_C4B_T2F_Quad> parts;
    coverage.trim(upright(), parts);
    EXPECT_EQ(parts.size(), 1u);
}

TEST(TexelCoverage, KeepsOnlyThePartsOverMarkedCellsWhereverTheFrameLies) {
    // Texel (12, 20) marks cell column 1 (u 8..16), row 2 (v 16..24).
    const std::vector<uint8_t> alpha = picture({{12, 20, 255}});
    KVTexelCoverage coverage;
    ASSERT_TRUE(coverage.initWithAlpha(alpha.data(), kSide, kSide, 0.2f));
    const struct {
        const char* name;
        ccV3F_C4B_T2F_Quad quad;
        float x0, y0, x1, y1; // the part on the window
    } cases[] = {
        // u 8..16 -> x 10 + 16..32; v 16..24 -> y 84 - 32..48 (v grows downwards).
        {"upright", upright(), 26, 36, 42, 52},
        // u 8..16 runs up: y 20 + 16..32; v 16..24 runs right: x 10 + 32..48.
        {"turned", turned(), 42, 36, 58, 52},
    };
    for (const auto& c : cases) {
        std::vector<ccV3F_C4B_T2F_Quad> parts;
        coverage.trim(c.quad, parts);
        ASSERT_EQ(parts.size(), 1u) << c.name;
        const ccV3F_C4B_T2F_Quad& part = parts[0];
        EXPECT_FLOAT_EQ(part.bl.vertices.x, c.x0) << c.name;
        EXPECT_FLOAT_EQ(part.bl.vertices.y, c.y0) << c.name;
        EXPECT_FLOAT_EQ(part.tr.vertices.x, c.x1) << c.name;
        EXPECT_FLOAT_EQ(part.tr.vertices.y, c.y1) << c.name;
        // Every corner shows the texel the whole quad shows there.
        for (const ccV3F_C4B_T2F* corner : {&part.bl, &part.br, &part.tl, &part.tr}) {
            const float s = (corner->vertices.x - 10) / 64, t = (corner->vertices.y - 20) / 64;
            const float u = c.quad.bl.texCoords.u + s * (c.quad.br.texCoords.u - c.quad.bl.texCoords.u) +
                            t * (c.quad.tl.texCoords.u - c.quad.bl.texCoords.u);
            const float v = c.quad.bl.texCoords.v + s * (c.quad.br.texCoords.v - c.quad.bl.texCoords.v) +
                            t * (c.quad.tl.texCoords.v - c.quad.bl.texCoords.v);
            EXPECT_FLOAT_EQ(corner->texCoords.u, u) << c.name;
            EXPECT_FLOAT_EQ(corner->texCoords.v, v) << c.name;
            EXPECT_EQ(corner->colors, c.quad.bl.colors) << c.name;
        }
    }
}

TEST(TexelCoverage, QuadsItCannotCutAreKeptWhole) {
    const std::vector<uint8_t> alpha = picture({});
    KVTexelCoverage coverage;
    ASSERT_TRUE(coverage.initWithAlpha(alpha.data(), kSide, kSide, 0.2f));
    ccV3F_C4B_T2F_Quad skewed = upright();
    skewed.tr.vertices.x += 5; // not a parallelogram
    ccV3F_C4B_T2F_Quad shaded = upright();
    shaded.tr.colors = ccColor4B{0, 0, 0, 255}; // colours blend across the quad
    ccV3F_C4B_T2F_Quad repeating = upright();
    repeating.br.texCoords.u = repeating.tr.texCoords.u = 2; // past the texture
    for (const ccV3F_C4B_T2F_Quad& quad : {skewed, shaded, repeating}) {
        std::vector<ccV3F_C4B_T2F_Quad> parts;
        coverage.trim(quad, parts);
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_FLOAT_EQ(parts[0].tr.vertices.x, quad.tr.vertices.x);
    }
    // A clear picture in a quad it can cut leaves nothing to draw.
    std::vector<ccV3F_C4B_T2F_Quad> parts;
    coverage.trim(upright(), parts);
    EXPECT_TRUE(parts.empty());
}

// --- on the window ----------------------------------------------------------------------------

class TrimmedDrawing : public kvtest::GLFixture {
protected:
    TrimmedDrawing() : GLFixture(96, 96) {}

    // A texture of faint water with a few bright strokes, the texels given by their index.
    CCTexture2D* strokes() {
        std::vector<uint8_t> texels(kSide * kSide * 4);
        for (int i = 0; i < kSide * kSide; ++i) {
            const int x = i % kSide, y = i / kSide;
            const bool stroke = (x == y && x < 20) || (y == 27 && x > 3 && x < 9) || (x == 30 && y > 10);
            const uint8_t a = stroke ? 220 : static_cast<uint8_t>((x * 7 + y * 3) % 10);
            texels[static_cast<size_t>(i) * 4 + 0] = a;
            texels[static_cast<size_t>(i) * 4 + 1] = static_cast<uint8_t>(a * (x + 1) / kSide);
            texels[static_cast<size_t>(i) * 4 + 2] = static_cast<uint8_t>(a * (y + 1) / kSide);
            texels[static_cast<size_t>(i) * 4 + 3] = a;
        }
        auto* texture = new CCTexture2D();
        const bool made =
            texture->initWithData(texels.data(), kCCPixelFormatRGBA8888, kSide, kSide, CCSize(kSide, kSide));
        m_textures.emplace_back(texture);
        texture->release();
        return made ? texture : nullptr;
    }

    // The window's pixels after drawing `sprite` over black, centred, scale 2.6, rotated or not.
    std::vector<uint8_t> draw(CCSprite* sprite, float rotation) {
        clear();
        useFrameDrawingState();
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        sprite->setPosition(CCPoint(48, 47));
        sprite->setScale(2.6f);
        sprite->setRotation(rotation);
        sprite->setBlendFunc(ccBlendFunc{GL_SRC_ALPHA, GL_ONE});
        sprite->visit();
        return gl.readAll();
    }

    void tearDownWithGL() override { m_textures.clear(); }

    std::vector<CCRetained<CCTexture2D>> m_textures;
};

TEST_F(TrimmedDrawing, TheTrimmedSpriteShowsWhatTheAlphaTestLetThrough) {
    CCTexture2D* texture = strokes();
    ASSERT_NE(texture, nullptr);
    for (float rotation : {0.0f, 90.0f, 33.0f}) {
        auto* trimmed = new KVAlphaTestedSprite();
        ASSERT_TRUE(trimmed->initWithTexture(texture));
        const std::vector<uint8_t> cut = draw(trimmed, rotation);
        trimmed->release();

        // The reference: the plain sprite, every fragment sent, under the same test.
        auto* whole = new CCSprite();
        ASSERT_TRUE(whole->initWithTexture(texture));
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_GREATER, kEnvDroppedAlpha);
        const std::vector<uint8_t> reference = draw(whole, rotation);
        glDisable(GL_ALPHA_TEST);
        whole->release();

        int lit = 0, different = 0;
        for (size_t i = 0; i + 3 < cut.size(); i += 4) { // RGBA, alpha not compared
            lit += reference[i] > 0 ? 1 : 0;
            different +=
                (cut[i] != reference[i] || cut[i + 1] != reference[i + 1] || cut[i + 2] != reference[i + 2])
                    ? 1
                    : 0;
        }
        EXPECT_GT(lit, 200) << rotation;
        EXPECT_EQ(different, 0) << rotation;
    }
}
