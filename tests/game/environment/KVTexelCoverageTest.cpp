#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/base/CCRetained.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTexturePixels.h"
#include "game/environment/KVEnvDrawing.h"
#include "game/environment/KVQuadPoints.h"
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
std::vector<uint8_t> texelCoveragePicture(std::initializer_list<Texel> texels) {
    std::vector<uint8_t> alpha(kSide * kSide, 0);
    for (const Texel& texel : texels)
        alpha[static_cast<size_t>(texel.y * kSide + texel.x)] = texel.alpha;
    return alpha;
}

ccV3F_C4B_T2F texelCoverageVertex(float x, float y, float u, float v) {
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
    quad.bl = texelCoverageVertex(10, 20, 0, 1);
    quad.br = texelCoverageVertex(74, 20, 1, 1);
    quad.tl = texelCoverageVertex(10, 84, 0, 0);
    quad.tr = texelCoverageVertex(74, 84, 1, 0);
    return quad;
}

// The same place showing a frame the sheet turned: u runs up the quad, v to the right.
ccV3F_C4B_T2F_Quad texelCoverageTurned() {
    ccV3F_C4B_T2F_Quad quad;
    quad.bl = texelCoverageVertex(10, 20, 0, 0);
    quad.br = texelCoverageVertex(74, 20, 0, 1);
    quad.tl = texelCoverageVertex(10, 84, 1, 0);
    quad.tr = texelCoverageVertex(74, 84, 1, 1);
    return quad;
}

// The alpha a bilinear sample at texel coordinates (u, v) reads, the texture repeating.
float sampledAlpha(const std::vector<uint8_t>& alpha, float u, float v) {
    const float x = u - 0.5f, y = v - 0.5f;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    const auto at = [&](int tx, int ty) {
        return static_cast<float>(alpha[static_cast<size_t>(((ty % kSide + kSide) % kSide) * kSide +
                                                            ((tx % kSide + kSide) % kSide))]);
    };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
           (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Whether (x, y) lies inside the convex quad (corners bl, br, tr, tl in turn), or on its edge.
bool texelCoverageInside(const ccV3F_C4B_T2F_Quad& q, float x, float y) {
    const ccV3F_C4B_T2F* ring[] = {&q.bl, &q.br, &q.tr, &q.tl};
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; ++i) {
        const ccVertex3F& a = ring[i]->vertices;
        const ccVertex3F& b = ring[(i + 1) % 4]->vertices;
        const float cross = (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x);
        positive += cross > 1e-4f ? 1 : 0;
        negative += cross < -1e-4f ? 1 : 0;
    }
    return positive == 0 || negative == 0;
}

float area(const ccV3F_C4B_T2F_Quad& q) {
    const ccV3F_C4B_T2F* ring[] = {&q.bl, &q.br, &q.tr, &q.tl};
    float twice = 0;
    for (int i = 0; i < 4; ++i) {
        const ccVertex3F& a = ring[i]->vertices;
        const ccVertex3F& b = ring[(i + 1) % 4]->vertices;
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
}

} // namespace

TEST(TexelCoverage, EverySampleAboveTheFloorFallsInExactlyOnePart) {
    // Lines of light as the caustics draw them (a diagonal, a steep one, a crossing, a line along
    // the texture's edge that wraps) and single texels, each against a sampler of the whole quad.
    std::vector<uint8_t> web(kSide * kSide, 0);
    for (int i = 0; i < kSide; ++i) {
        web[static_cast<size_t>(i * kSide + i)] = 200;                            // diagonal
        web[static_cast<size_t>(i * kSide + (i / 3 + 20) % kSide)] = 120;         // steep, crossing it
        web[static_cast<size_t>(((i * 2) % kSide) * kSide + 5)] = 90;             // dotted column
        web[static_cast<size_t>(i)] = static_cast<uint8_t>(i % 4 == 0 ? 0 : 255); // top row, broken
    }
    const struct {
        const char* name;
        std::vector<uint8_t> alpha;
        ccV3F_C4B_T2F_Quad quad;
    } cases[] = {
        {"clear", texelCoveragePicture({}), upright()},
        {"at the floor", texelCoveragePicture({{12, 20, 51}}), upright()},
        {"one texel", texelCoveragePicture({{12, 20, 52}}), upright()},
        {"at the texture's corner, wrapping", texelCoveragePicture({{0, 0, 255}}), upright()},
        {"two texels a gap apart", texelCoveragePicture({{10, 10, 255}, {13, 10, 255}, {11, 12, 255}}),
         upright()},
        {"a web of lines", web, upright()},
        {"a web of lines, turned", web, texelCoverageTurned()},
    };
    for (const auto& c : cases) {
        KVTexelCoverage coverage;
        ASSERT_TRUE(coverage.initWithAlpha(c.alpha.data(), kSide, kSide, 0.2f)) << c.name;
        std::vector<ccV3F_C4B_T2F_Quad> parts;
        coverage.trim(c.quad, parts);
        // Samples off the pixel grid of any part's edge: eight a texel each way.
        int lit = 0, missed = 0, twice = 0;
        for (int j = 0; j < kSide * 8; ++j) {
            for (int i = 0; i < kSide * 8; ++i) {
                const float s = (static_cast<float>(i) + 0.37f) / (kSide * 8);
                const float t = (static_cast<float>(j) + 0.61f) / (kSide * 8);
                const ccV3F_C4B_T2F point = kvquad::pointAt(c.quad, s, t);
                int in = 0;
                for (const ccV3F_C4B_T2F_Quad& part : parts)
                    in += texelCoverageInside(part, point.vertices.x, point.vertices.y) ? 1 : 0;
                twice += in > 1 ? 1 : 0;
                if (!(sampledAlpha(c.alpha, point.texCoords.u * kSide, point.texCoords.v * kSide) > 51.0f))
                    continue;
                ++lit;
                missed += in == 0 ? 1 : 0;
            }
        }
        EXPECT_EQ(missed, 0) << c.name << ": " << lit << " samples above the floor";
        EXPECT_EQ(twice, 0) << c.name;
        // Parts follow the light: what they cover stays near what can show.
        float covered = 0;
        for (const ccV3F_C4B_T2F_Quad& part : parts)
            covered += area(part);
        const float sampleArea = area(c.quad) / (kSide * 8 * kSide * 8);
        const float texelArea = area(c.quad) / (kSide * kSide);
        EXPECT_LE(covered, 3 * static_cast<float>(lit) * sampleArea + KVTexelCoverage::kSlack * texelArea)
            << c.name;
        const bool anyAbove = std::any_of(c.alpha.begin(), c.alpha.end(), [](uint8_t a) { return a > 51; });
        EXPECT_EQ(parts.empty(), !anyAbove) << c.name;
    }
}

TEST(TexelCoverage, AnEmptyPictureIsRefused) {
    KVTexelCoverage coverage;
    EXPECT_FALSE(coverage.initWithAlpha(nullptr, kSide, kSide, 0.2f));
    const std::vector<uint8_t> alpha = texelCoveragePicture({});
    EXPECT_FALSE(coverage.initWithAlpha(alpha.data(), 0, kSide, 0.2f));
    // Without a grid, quads are drawn whole.
    std::vector<ccV3F_C4B_T2F_Quad> parts;
    coverage.trim(upright(), parts);
    EXPECT_EQ(parts.size(), 1u);
}

TEST(TexelCoverage, OneTexelIsOnePartWhereverTheFrameLies) {
    // Texel (12, 20) reaches the samples with u in 11.5..13.5 and v in 19.5..21.5.
    const std::vector<uint8_t> alpha = texelCoveragePicture({{12, 20, 255}});
    KVTexelCoverage coverage;
    ASSERT_TRUE(coverage.initWithAlpha(alpha.data(), kSide, kSide, 0.2f));
    const struct {
        const char* name;
        ccV3F_C4B_T2F_Quad quad;
        float x0, y0, x1, y1; // the part on the window
    } cases[] = {
        // u -> x 10 + 2u: 33..37; v -> y 84 - 2v: 45..41 (v grows downwards).
        {"upright", upright(), 33, 45, 37, 41},
        // u runs up: y 20 + 2u: 43..47; v runs right: x 10 + 2v: 49..53.
        {"turned", texelCoverageTurned(), 49, 43, 53, 47},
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
    const std::vector<uint8_t> alpha = texelCoveragePicture({});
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

        // A part left out or drawn twice shows as light missing or doubled. The parts' triangles
        // interpolate the texture coordinates from other corners than the whole quad's, so a
        // filtered texel can round one step apart now and then.
        int lit = 0, roundedApart = 0, different = 0;
        for (size_t i = 0; i + 3 < cut.size(); i += 4) { // RGBA, alpha not compared
            lit += reference[i] > 0 ? 1 : 0;
            int apart = 0;
            for (size_t channel = i; channel < i + 3; ++channel)
                apart = std::max(
                    apart, std::abs(static_cast<int>(cut[channel]) - static_cast<int>(reference[channel])));
            roundedApart += apart == 1 ? 1 : 0;
            different += apart > 1 ? 1 : 0;
        }
        EXPECT_GT(lit, 200) << rotation;
        EXPECT_EQ(different, 0) << rotation;
        EXPECT_LE(roundedApart, lit / 50) << rotation;
    }
}
