#include "engine/textures/CCTexturePixels.h"

#include "engine/textures/CCDecodedImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

using namespace kvengine;

namespace {

TEST(CCTexturePixels, NextPowerOfTwo) {
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 0},           {1, 1},    {2, 2},       {3, 4},
        {64, 64},         {65, 128}, {3000, 4096}, {0x80000000u, 0x80000000u},
        {0x80000001u, 0},
    };
    for (auto [in, out] : cases)
        EXPECT_EQ(nextPowerOfTwo(in), out) << in;
}

TEST(CCTexturePixels, RepacksTexelsToSixteenBits) {
    struct Case {
        int format;
        uint8_t r, g, b, a;
        uint16_t expected;
    } const cases[] = {
        {kCCPixelFormatRGBA4444, 255, 255, 255, 255, 0xFFFF},
        {kCCPixelFormatRGBA4444, 0x12, 0x34, 0x56, 0x78, 0x1357},
        {kCCPixelFormatRGB5A1, 255, 0, 0, 127, 0xF800},
        {kCCPixelFormatRGB5A1, 255, 0, 0, 128, 0xF801},
        {kCCPixelFormatRGB5A1, 0, 255, 0, 255, 0x07C1},
        {kCCPixelFormatRGB565, 255, 255, 255, 0, 0xFFFF},
        {kCCPixelFormatRGB565, 8, 4, 8, 255, 0x0821},
        {kCCPixelFormatRGB565, 0, 255, 0, 0, 0x07E0},
    };
    for (const Case& c : cases) {
        CCDecodedImage image;
        image.width = image.height = 1;
        image.hasAlpha = true;
        image.pixels = {c.r, c.g, c.b, c.a};
        std::vector<unsigned char> out;
        ASSERT_TRUE(convertImageToTexels(std::move(image), c.format, &out));
        ASSERT_EQ(out.size(), 2u);
        uint16_t v = 0;
        std::memcpy(&v, out.data(), 2);
        EXPECT_EQ(v, c.expected) << "format " << c.format << " texel " << int(c.r) << "," << int(c.g) << ","
                                 << int(c.b) << "," << int(c.a);
    }
}

CCDecodedImage filledImage(uint32_t w, uint32_t h, bool alpha, unsigned char value) {
    CCDecodedImage image;
    image.width = w;
    image.height = h;
    image.hasAlpha = alpha;
    image.bitsPerComponent = 8;
    image.pixels.assign(size_t(w) * h * (alpha ? 4 : 3), value);
    return image;
}

// A picture may be 64 MB: its texels are made in its own buffer, which the texture then uploads.
TEST(CCTexturePixels, ConvertsInThePicturesOwnBuffer) {
    struct Case {
        const char* name;
        bool alpha;
        int format;
        std::vector<unsigned char> pixels; // of a 3 x 1 picture
        std::vector<unsigned char> texels;
    };
    const Case cases[] = {
        {"RGBA as it is",
         true,
         kCCPixelFormatRGBA8888,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {"RGB as it is",
         false,
         kCCPixelFormatRGB888,
         {1, 2, 3, 4, 5, 6, 7, 8, 9},
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"RGBA losing its alpha bytes",
         true,
         kCCPixelFormatRGB888,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
         {1, 2, 3, 5, 6, 7, 9, 10, 11}},
        {"RGB to 16 bits",
         false,
         kCCPixelFormatRGB565,
         {0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0, 0},
         {0xFF, 0xFF, 0, 0, 0x00, 0xF8}},
        {"RGBA to 16 bits",
         true,
         kCCPixelFormatRGBA4444,
         {0xFF, 0, 0, 0xFF, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0x80},
         {0x0F, 0xF0, 0x00, 0x0F, 0xF8, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDecodedImage image = filledImage(3, 1, c.alpha, 0);
        image.pixels = c.pixels;
        const unsigned char* const buffer = image.pixels.data();
        std::vector<unsigned char> out;
        ASSERT_TRUE(convertImageToTexels(std::move(image), c.format, &out));
        EXPECT_EQ(out, c.texels);
        EXPECT_EQ(out.data(), buffer) << "the texels are the picture's own buffer";
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0u);
    }
}

TEST(CCTexturePixels, RefusesPairingsItCannotConvert) {
    std::vector<unsigned char> out{1};
    const CCDecodedImage alpha = filledImage(2, 2, true, 1);
    const CCDecodedImage opaque = filledImage(2, 2, false, 1);
    CCDecodedImage broken = alpha;
    broken.pixels.pop_back();
    const struct {
        const char* name;
        const CCDecodedImage& image;
        int format;
    } cases[] = {
        {"alpha to I8", alpha, kCCPixelFormatI8},
        {"alpha to AI88", alpha, kCCPixelFormatAI88},
        {"alpha to an unknown format", alpha, 42},
        {"opaque to RGBA4444", opaque, kCCPixelFormatRGBA4444},
        {"opaque to RGBA8888", opaque, kCCPixelFormatRGBA8888},
        {"pixels short of the picture", broken, kCCPixelFormatRGBA8888},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCDecodedImage image = c.image;
        EXPECT_FALSE(convertImageToTexels(std::move(image), c.format, &out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(image.pixels, c.image.pixels) << "a picture refused is left as it was";
        EXPECT_EQ(image.width, 2u);
    }
}

} // namespace
