/*
 * Tests of CCTexture2D, run inside a GL fixture: pictures are built in memory, uploaded with
 * initWithImage, initWithData or the string initialisers, and the resulting sizes, pixel formats,
 * opaqueness and filters are checked, often by reading level 0 back from GL. The default alpha
 * pixel format and the maximum texture size override are class-wide statics that several tests
 * change, so the fixture's teardown restores both before the next test starts. One test runs the
 * upload under an allocation ceiling and checks both the outcome and the log lines it produced.
 */
#include "engine/textures/CCTexture2D.h"

#include "engine/director/CCDirector.h"
#include "engine/platform/CCGL.h"
#include "engine/textures/CCDecodedImage.h"

#include "MemoryCeiling.h"
#include "TextureFixtures.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace kvengine;

namespace {

class CCTexture2DTest : public kvtest::GLFixture {
protected:
    CCTexture2DTest() : GLFixture(64, 64) {}
    // Restores RGBA8888 as the default format and an override of 0. Without this, a test that set
    // A8, I8 or a 256-texel limit would change how every later test converts or refuses its
    // pictures.
    void tearDownWithGL() override {
        CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA8888);
        CCTexture2D::setMaxTextureSizeOverride(0);
    }

    // Texels of level 0 of a texture, read back in the given GL format and type.
    template <typename T>
    static std::vector<T> readBack(const CCTexture2D& texture, GLenum format, GLenum type, size_t perTexel) {
        // The buffer is sized from the padded texture dimensions, not the content size, so the
        // margins beyond the picture are read back too.
        std::vector<T> out(size_t(texture.getPixelsWide()) * texture.getPixelsHigh() * perTexel);
        glBindTexture(GL_TEXTURE_2D, texture.getName());
        // Pack alignment 1 keeps rows tightly packed. With the default of 4, a 2-texel-wide RGB
        // read would pad each 6-byte row to 8 bytes and run past the vector.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, format, type, out.data());
        return out;
    }

    // Builds a w by h picture filled with one pixel. premultipliedAlpha follows the alpha flag, so
    // a picture with alpha counts as premultiplied and an opaque one does not.
    static CCDecodedImage image(uint32_t w, uint32_t h, bool alpha, std::vector<unsigned char> pixel) {
        CCDecodedImage out;
        out.width = w;
        out.height = h;
        out.hasAlpha = alpha;
        out.premultipliedAlpha = alpha;
        out.bitsPerComponent = 8;
        // The pixel, then what is filled so far copied after itself until the picture is full.
        const size_t total = size_t(w) * h * pixel.size();
        out.pixels.resize(total);
        std::copy(pixel.begin(), pixel.end(), out.pixels.begin());
        // Each pass copies at most as many bytes as are already filled, so the filled length
        // doubles. Example: a 4-byte pixel at 100 x 60 gives 24000 bytes, filled as 4, 8, 16 and
        // so on, and the last pass copies only total - done. When w or h is 0, total is 0 and the
        // loop never runs.
        for (size_t done = pixel.size(); done < total; done *= 2)
            std::copy_n(out.pixels.begin(), std::min(done, total - done), out.pixels.begin() + long(done));
        return out;
    }
};

// 100 x 60 pads to 128 x 64, so maxS = 100/128 = 0.78125 and maxT = 60/64 = 0.9375.
TEST_F(CCTexture2DTest, PadsAPictureToPowersOfTwo) {
    CCDecodedImage picture = image(100, 60, true, {10, 20, 30, 255});
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(std::move(picture)));
    EXPECT_NE(texture->getName(), 0u);
    EXPECT_EQ(texture->getPixelFormat(), kCCPixelFormatRGBA8888);
    EXPECT_EQ(texture->getPixelsWide(), 128u);
    EXPECT_EQ(texture->getPixelsHigh(), 64u);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 100);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().height, 60);
    EXPECT_FLOAT_EQ(texture->getMaxS(), 0.78125f);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 0.9375f);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    // getContentSize divides the pixel size by the director's scale factor (100 / 2 = 50). The
    // director is shared, so the factor is set back to 1 before anything else uses it.
    CCDirector::getInstance()->setContentScaleFactor(2);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 30);
    CCDirector::getInstance()->setContentScaleFactor(1);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 100);
    const auto texels = readBack<unsigned char>(*texture, GL_RGBA, GL_UNSIGNED_BYTE, 4);
    EXPECT_EQ(texels[0], 10);
    // Rows are 128 texels apart in the padded texture, so (59 * 128 + 99) addresses the last
    // picture texel and the next index falls in the margin.
    EXPECT_EQ(texels[(59 * 128 + 99) * 4 + 3], 255);
    EXPECT_EQ(texels[(59 * 128 + 100) * 4 + 3], 0); // right margin
    EXPECT_EQ(texels[(60 * 128 + 0) * 4 + 3], 0);   // bottom margin
    // The texture came from new and is reference counted, so release drops the caller's count.
    texture->release();
}

// The texels are uploaded from the picture's own buffer, picture-sized, and the margins from
// zeros: in every format the picture sits in the top-left corner and the rest is transparent black.
TEST_F(CCTexture2DTest, EveryFormatIsPaddedWithTransparentBlack) {
    struct Case {
        const char* name;
        int defaultFormat;
        bool alpha;
        int bitsPerComponent;
        int format;
    } const cases[] = {
        {"RGBA8888", kCCPixelFormatRGBA8888, true, 8, kCCPixelFormatRGBA8888},
        {"RGB888 from alpha", kCCPixelFormatRGB888, true, 8, kCCPixelFormatRGB888},
        {"RGB888", kCCPixelFormatRGBA8888, false, 8, kCCPixelFormatRGB888},
        {"RGB565", kCCPixelFormatRGBA8888, false, 5, kCCPixelFormatRGB565},
        {"RGBA4444", kCCPixelFormatRGBA4444, true, 8, kCCPixelFormatRGBA4444},
        {"RGB5A1", kCCPixelFormatRGB5A1, true, 8, kCCPixelFormatRGB5A1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTexture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        CCDecodedImage picture =
            c.alpha ? image(300, 70, true, {255, 255, 255, 255}) : image(300, 70, false, {255, 255, 255});
        // With no alpha, 5 bits per component selects RGB565 and 8 selects RGB888. With alpha, the
        // default format decides.
        picture.bitsPerComponent = c.bitsPerComponent;
        CCTexture2D texture;
        ASSERT_TRUE(texture.initWithImage(std::move(picture)));
        EXPECT_EQ(texture.getPixelFormat(), c.format);
        // 300 x 70 pads to 512 x 128 in every case.
        ASSERT_EQ(texture.getPixelsWide(), 512u);
        ASSERT_EQ(texture.getPixelsHigh(), 128u);
        const auto texels = readBack<unsigned char>(texture, GL_RGBA, GL_UNSIGNED_BYTE, 4);
        size_t wrong = 0;
        for (uint32_t y = 0; y < 128; ++y) {
            for (uint32_t x = 0; x < 512; ++x) {
                const unsigned char* texel = &texels[(size_t(y) * 512 + x) * 4];
                const bool inside = x < 300 && y < 70;
                // Formats without alpha read back opaque everywhere.
                const bool opaque = c.format == kCCPixelFormatRGB888 || c.format == kCCPixelFormatRGB565;
                const unsigned char colour = inside ? 255 : 0;
                const unsigned char alpha = inside || opaque ? 255 : 0;
                // Only channels 0, 2 and 3 are compared. Because the picture is white, these
                // suffice to tell the picture area from the zeroed margins.
                if (texel[0] != colour || texel[2] != colour || texel[3] != alpha) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// A picture becomes its texture in its own buffer: where no allocation of a megabyte can be had, a
// picture of 1 to 2 MB decoded before becomes its texture in each format, padded or not (the GL keeps
// its texels in memory of its own). The texture used to copy the picture, and the copy's failure
// ended the game as it showed its splash picture. Reading texels back where their memory is not
// there gives none, with a line.
TEST_F(CCTexture2DTest, APictureBecomesItsTextureWithoutACopy) {
    // The test depends on the allocator being able to refuse a request.
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    struct Case {
        const char* name;
        int defaultFormat;
        bool alpha;
        uint32_t width, height;
    } const cases[] = {
        {"RGBA8888, a power of two", kCCPixelFormatRGBA8888, true, 1024, 512},
        {"RGBA8888, padded", kCCPixelFormatRGBA8888, true, 800, 500},
        {"RGB888, padded", kCCPixelFormatRGBA8888, false, 800, 500},
        {"RGB888 from alpha", kCCPixelFormatRGB888, true, 800, 500},
        {"RGBA4444", kCCPixelFormatRGBA4444, true, 800, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCTexture2D::setDefaultAlphaPixelFormat(c.defaultFormat);
        CCDecodedImage picture = c.alpha ? image(c.width, c.height, true, {9, 9, 9, 9})
                                         : image(c.width, c.height, false, {9, 9, 9});
        // Any allocation over 1 MB (1 << 20) fails while the lambda runs. The pictures are 1024 x
        // 512 x 4 = 2 MB or 800 x 500 x 4 = 1.6 MB, so neither a copy of the picture nor a padded
        // buffer of the texture's size could be allocated. The picture is captured by reference
        // and moved inside the lambda.
        const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(size_t(1) << 20, [&picture] {
            fixtures::LogCapture log;
            CCTexture2D texture;
            std::string answer = texture.initWithImage(std::move(picture)) ? "made" : "not made";
            answer += texture.readTexels().empty() ? ", no texels read" : ", texels read";
            return fixtures::withLogLines(answer, log.lines);
        });
        ASSERT_TRUE(run.finished) << run.failure;
        // rfind with position 0 tests for a prefix: the answer must begin with the
        // made-but-unreadable result, followed by the log line from readTexels.
        EXPECT_EQ(run.answer.rfind("made, no texels read\ntexture: no memory to read", 0), 0u) << run.answer;
    }
}

// Each channel is reduced to its top bits. RGBA4444 from 0x12, 0x34, 0x56, 0x78 keeps the high
// nibbles 1, 3, 5, 7, giving 0x1357. In RGB5A1, 255 red gives 31 << 11 = 0xF800 and alpha 127
// clears the alpha bit, while 255 blue gives 31 << 1 = 0x3E and alpha 200 sets the bit, giving
// 0x3F. In RGB565, red plus blue gives 0xF800 | 0x1F = 0xF81F.
TEST_F(CCTexture2DTest, ConvertsToTheDefaultAlphaPixelFormat) {
    struct Case {
        int format;
        std::vector<unsigned char> texel;
        GLenum type;
        uint16_t expected;
    } const cases[] = {
        {kCCPixelFormatRGBA4444, {255, 255, 255, 255}, GL_UNSIGNED_SHORT_4_4_4_4, 0xFFFF},
        {kCCPixelFormatRGB5A1, {255, 0, 0, 127}, GL_UNSIGNED_SHORT_5_5_5_1, 0xF800},
        {kCCPixelFormatRGB5A1, {0, 0, 255, 200}, GL_UNSIGNED_SHORT_5_5_5_1, 0x003F},
        {kCCPixelFormatRGBA4444, {0x12, 0x34, 0x56, 0x78}, GL_UNSIGNED_SHORT_4_4_4_4, 0x1357},
        {kCCPixelFormatRGB565, {255, 0, 255, 255}, GL_UNSIGNED_SHORT_5_6_5, 0xF81F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        CCTexture2D texture;
        ASSERT_TRUE(texture.initWithImage(image(4, 4, true, c.texel)));
        EXPECT_EQ(texture.getPixelFormat(), c.format);
        // The packed 5_6_5 type can only be read with GL_RGB. The other packed types need GL_RGBA.
        const GLenum glFormat = c.format == kCCPixelFormatRGB565 ? GL_RGB : GL_RGBA;
        const auto texels = readBack<uint16_t>(texture, glFormat, c.type, 1);
        EXPECT_EQ(texels[0], c.expected);
        // A 4 x 4 picture needs no padding, so texel 15 is the picture's last texel.
        EXPECT_EQ(texels[15], c.expected);
    }
    // Opaque pictures are RGB888 whatever the default says.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA4444);
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithImage(image(2, 2, false, {1, 2, 3})));
    EXPECT_EQ(texture.getPixelFormat(), kCCPixelFormatRGB888);
    EXPECT_EQ(readBack<unsigned char>(texture, GL_RGB, GL_UNSIGNED_BYTE, 3)[2], 3);
    // A8 pictures keep their four bytes a texel.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatA8);
    CCTexture2D a8;
    ASSERT_TRUE(a8.initWithImage(image(2, 2, true, {9, 9, 9, 9})));
    // When A8 is the default, a picture still comes out as RGBA8888.
    EXPECT_EQ(a8.getPixelFormat(), kCCPixelFormatRGBA8888);
}

TEST_F(CCTexture2DTest, RefusesWhatItCannotUploadBeforeTouchingGL) {
    fixtures::LogCapture log;
    CCTexture2D::setMaxTextureSizeOverride(2048);
    // A height of 3000 exceeds the 2048 override, so init fails with no GL name created and
    // exactly one log line.
    CCDecodedImage tall = image(1, 3000, true, {0, 0, 0, 0});
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initWithImage(std::move(tall)));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_EQ(log.takeCount(), 1u);
    // The caller still owns the texture after a failed init.
    EXPECT_EQ(texture->retainCount(), 1u);
    texture->release();

    // I8 as the default alpha format is refused for pictures, with one log line.
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatI8);
    CCDecodedImage small = image(2, 2, true, {1, 1, 1, 1});
    CCTexture2D grey;
    EXPECT_FALSE(grey.initWithImage(std::move(small)));
    EXPECT_EQ(grey.getName(), 0u);
    EXPECT_EQ(log.takeCount(), 1u);

    // A picture whose texture, padded to powers of two, would have more texels than the largest
    // picture taken: 3000 x 5000 needs 4096 x 8192 (128 MB in RGBA). Refused by its size, before
    // its pixels are looked at, and left as it was.
    CCTexture2D::setMaxTextureSizeOverride(16384);
    CCTexture2D::setDefaultAlphaPixelFormat(kCCPixelFormatRGBA8888);
    // Only 4 bytes of pixels sit behind a claimed size of 3000 x 5000. This passes only if the
    // size check comes before any pixel is read.
    CCDecodedImage large = image(1, 1, true, {1, 2, 3, 4});
    large.width = 3000;
    large.height = 5000;
    CCTexture2D padded;
    EXPECT_FALSE(padded.initWithImage(std::move(large)));
    EXPECT_EQ(padded.getName(), 0u);
    ASSERT_EQ(log.takeCount(), 1u);
    EXPECT_NE(log.lines.back().find("4096 x 8192 texels"), std::string::npos) << log.lines.back();
    // After the refusal the pixels are still in place, which shows std::move alone handed nothing
    // over.
    EXPECT_EQ(large.pixels.size(), 4u);
    CCTexture2D::setMaxTextureSizeOverride(2048);

    CCTexture2D empty;
    // An empty picture, the unknown format 99, and a width of 4096 above the 2048 override each
    // fail and log one line, for a count of 3.
    EXPECT_FALSE(empty.initWithImage(CCDecodedImage()));
    EXPECT_FALSE(empty.initWithData(nullptr, 99, 4, 4, CCSize(4, 4)));
    EXPECT_FALSE(empty.initWithData(nullptr, kCCPixelFormatRGBA8888, 4096, 4, CCSize(4, 4)));
    EXPECT_EQ(empty.getName(), 0u);
    EXPECT_EQ(log.takeCount(), 3u);
}

// Each format's data is sized for 8 x 4 texels at its byte width. Content of 6 x 3 gives maxS =
// 6/8 and maxT = 3/4, both 0.75. Textures made with initWithData never count as premultiplied.
TEST_F(CCTexture2DTest, InitWithDataUploadsEveryTableFormat) {
    const std::pair<int, size_t> formats[] = {
        {kCCPixelFormatRGBA8888, 4}, {kCCPixelFormatRGB888, 3}, {kCCPixelFormatRGB565, 2},
        {kCCPixelFormatA8, 1},       {kCCPixelFormatI8, 1},     {kCCPixelFormatAI88, 2},
        {kCCPixelFormatRGBA4444, 2}, {kCCPixelFormatRGB5A1, 2},
    };
    for (auto [format, bytes] : formats) {
        const std::vector<unsigned char> data(8 * 4 * bytes, 0x7F);
        CCTexture2D texture;
        ASSERT_TRUE(texture.initWithData(data.data(), format, 8, 4, CCSize(6, 3))) << format;
        EXPECT_EQ(texture.getPixelFormat(), format);
        EXPECT_FLOAT_EQ(texture.getMaxS(), 0.75f);
        EXPECT_FLOAT_EQ(texture.getMaxT(), 0.75f);
        EXPECT_FALSE(texture.hasPremultipliedAlpha());
    }
    // I8 uploads as luminance (read back as red).
    const unsigned char grey[4] = {200, 200, 200, 200};
    CCTexture2D texture;
    // I8 is uploaded as luminance, so an RGBA read returns it in the red channel.
    ASSERT_TRUE(texture.initWithData(grey, kCCPixelFormatI8, 2, 2, CCSize(2, 2)));
    EXPECT_EQ(readBack<unsigned char>(texture, GL_RGBA, GL_UNSIGNED_BYTE, 4)[0], 200);
}

TEST_F(CCTexture2DTest, TextTexturesAreSizedToTheTextAndPadded) {
    CCTexture2D texture;
    // A text texture's content size equals the CCDecodedImage drawn from the same string, font and
    // size, and its texel size is that size padded to powers of two.
    ASSERT_TRUE(texture.initWithString("Größe", "Arial", 20));
    CCDecodedImage rendered;
    ASSERT_TRUE(rendered.initWithString("Größe", 0, 0, 0x33, "Arial", 20));
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().width, float(rendered.width));
    EXPECT_FLOAT_EQ(texture.getContentSizeInPixels().height, float(rendered.height));
    EXPECT_EQ(texture.getPixelsWide(), nextPowerOfTwo(rendered.width));
    EXPECT_EQ(texture.getPixelsHigh(), nextPowerOfTwo(rendered.height));
    EXPECT_FALSE(texture.hasPremultipliedAlpha());

    CCTexture2D boxed;
    ASSERT_TRUE(boxed.initWithWideString(u"été", "Arial", 20, CCSize(100.7f, 40.2f), CCTextAlignment::kLeft));
    // The fractional box 100.7 x 40.2 is cut down to 100 x 40, and 100 pads to 128.
    EXPECT_FLOAT_EQ(boxed.getContentSizeInPixels().width, 100);
    EXPECT_FLOAT_EQ(boxed.getContentSizeInPixels().height, 40);
    EXPECT_EQ(boxed.getPixelsWide(), 128u);

    CCTexture2D none;
    EXPECT_FALSE(none.initWithString(nullptr, "Arial", 20));
    // Under a 256 override, a box width of 300 or a box height of 257 is refused, and no GL name
    // is left behind.
    CCTexture2D::setMaxTextureSizeOverride(256);
    EXPECT_FALSE(none.initWithString("a", "Arial", 20, CCSize(300, 10), CCTextAlignment::kCenter));
    EXPECT_FALSE(none.initWithWideString(u"a", "Arial", 20, CCSize(10, 257), CCTextAlignment::kCenter));
    EXPECT_EQ(none.getName(), 0u);
}

TEST_F(CCTexture2DTest, FiltersAreSetOnTheTexture) {
    CCTexture2D texture;
    ASSERT_TRUE(texture.initWithImage(image(2, 2, true, {1, 2, 3, 4})));
    GLint minFilter = 0, magFilter = 0;
    texture.setAliasTexParameters();
    // The queries read whichever texture is bound to GL_TEXTURE_2D, so these checks rely on the
    // setters leaving this texture bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(minFilter, GL_NEAREST);
    EXPECT_EQ(magFilter, GL_LINEAR);
    texture.setAntiAliasTexParameters();
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

} // namespace

// A texture counts as opaque when its format has no alpha, when the picture's alpha is 255
// throughout, or when setOpaque has marked it.
TEST_F(CCTexture2DTest, OpaqueTexelsAreKnownFromTheFormatThePictureOrAMark) {
    struct Case {
        const char* name;
        bool alpha;
        unsigned char lastAlpha; // of the picture's last pixel
        bool opaque;
    };
    const Case cases[] = {
        {"no alpha channel", false, 0, true},
        {"alpha 255 everywhere", true, 255, true},
        {"one pixel at 254", true, 254, false},
        {"one pixel clear", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDecodedImage picture =
            c.alpha ? image(5, 3, true, {10, 20, 30, 255}) : image(5, 3, false, {10, 20, 30});
        // The picture's last byte is the alpha of its last pixel, so a single value of 254 or 0 is
        // enough to make the whole picture non-opaque.
        if (c.alpha) picture.pixels.back() = c.lastAlpha;
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initWithImage(std::move(picture)));
        EXPECT_EQ(texture->isOpaque(), c.opaque);
        texture->setOpaque(true);
        EXPECT_TRUE(texture->isOpaque());
        // A new upload forgets the mark; an RGBA format has no opaque texels of its own.
        const unsigned char texel[4] = {1, 2, 3, 4};
        // Re-initialising with RGBA8888 clears the setOpaque mark, while RGB565 is opaque from its
        // format alone.
        ASSERT_TRUE(texture->initWithData(texel, kCCPixelFormatRGBA8888, 1, 1, CCSize(1, 1)));
        EXPECT_FALSE(texture->isOpaque());
        ASSERT_TRUE(texture->initWithData(texel, kCCPixelFormatRGB565, 1, 1, CCSize(1, 1)));
        EXPECT_TRUE(texture->isOpaque());
        texture->release();
    }
}
