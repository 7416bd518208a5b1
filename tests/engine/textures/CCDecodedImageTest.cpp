#include "engine/textures/CCDecodedImage.h"

#include "MemoryCeiling.h"
#include "TextureFixtures.h"
#include "support/PngBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using namespace kvengine;
using fixtures::Bytes;

namespace {

struct PngCase {
    const char* name;
    uint32_t width, height;
    int colorType, bitDepth;
    Bytes rows, palette, trns;
    bool hasAlpha;
    Bytes expected; // decoded pixels
};

std::vector<PngCase> pngCases() {
    return {
        // Colour premultiplied by (a + 1) >> 8; a = 0 clears the colour, a = 255 keeps it.
        {"rgba",
         3,
         1,
         6,
         8,
         {200, 100, 50, 128, 255, 255, 255, 0, 10, 20, 30, 255},
         {},
         {},
         true,
         {100, 50, 25, 128, 0, 0, 0, 0, 10, 20, 30, 255}},
        {"rgb", 2, 1, 2, 8, {1, 2, 3, 250, 251, 252}, {}, {}, false, {1, 2, 3, 250, 251, 252}},
        {"grey becomes rgb", 2, 1, 0, 8, {7, 200}, {}, {}, false, {7, 7, 7, 200, 200, 200}},
        // tRNS on grey: the grey value 9 is transparent, so its colour is premultiplied to 0.
        {"grey with tRNS", 2, 1, 0, 8, {9, 200}, {}, {0, 9}, true, {0, 0, 0, 0, 200, 200, 200, 255}},
        {"grey 1 bit", 8, 1, 0, 1, {0xA0}, {}, {}, false, {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0,
                                                           0,   0,   0,   0, 0, 0, 0,   0,   0,   0, 0, 0}},
        {"palette with tRNS",
         2,
         1,
         3,
         8,
         {1, 0},
         {10, 20, 30, 40, 50, 60},
         {255, 0},
         true,
         {0, 0, 0, 0, 10, 20, 30, 255}},
        {"16-bit rgb stripped",
         1,
         1,
         2,
         16,
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
         {},
         {},
         false,
         {0x12, 0x56, 0x9A}},
        {"grey alpha", 1, 2, 4, 8, {100, 255, 100, 0}, {}, {}, true, {100, 100, 100, 255, 0, 0, 0, 0}},
    };
}

TEST(CCDecodedImagePng, DecodesEveryColourTypeToEightBitRgbOrRgba) {
    for (const PngCase& c : pngCases()) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            fixtures::makePng(c.width, c.height, c.colorType, c.bitDepth, c.rows, c.palette, c.trns);
        CCDecodedImage image;
        ASSERT_TRUE(image.initWithPngData(file.data(), file.size()));
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
        EXPECT_EQ(image.bitsPerComponent, 8);
        EXPECT_EQ(image.hasAlpha, c.hasAlpha);
        EXPECT_TRUE(image.premultipliedAlpha);
        EXPECT_EQ(image.pixels, c.expected);
    }
}

TEST(CCDecodedImagePng, RefusesBadInputWithoutKeepingPixels) {
    const Bytes good = fixtures::makeRgbaPng(4, 4, Bytes(64, 0x80));
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"seven bytes", Bytes(good.begin(), good.begin() + 7)},
        {"not a png", Bytes(100, 'x')},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"cut in the image data", Bytes(good.begin(), good.end() - 20)},
    };
    fixtures::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDecodedImage image;
        image.pixels.assign(3, 1); // must not survive a failed decode
        EXPECT_FALSE(image.initWithPngData(c.data.data(), c.data.size()));
        EXPECT_GE(log.takeCount(), 1u);
        EXPECT_TRUE(image.pixels.empty());
        EXPECT_EQ(image.width, 0u);
    }
    CCDecodedImage image;
    EXPECT_FALSE(image.initWithPngData(nullptr, 100));
    EXPECT_FALSE(image.initWithImageData(good.data(), 0, CCDecodedImage::kFormatPng));
    EXPECT_FALSE(image.initWithImageData(good.data(), good.size(), 2));
    EXPECT_TRUE(image.initWithImageData(good.data(), good.size(), CCDecodedImage::kFormatPng));
}

TEST(CCDecodedImagePng, RefusesPicturesLargerThanTheLimitBeforeDecoding) {
    // The header claims 70000 x 1; the limit stops it before any row is allocated.
    const Bytes huge = fixtures::makePng(70000, 1, 0, 8, Bytes(70000, 0));
    CCDecodedImage image;
    EXPECT_FALSE(image.initWithPngData(huge.data(), huge.size()));
    const Bytes wide = fixtures::makeRgbaPng(65, 2, Bytes(65 * 2 * 4, 0xFF));
    EXPECT_FALSE(image.initWithPngData(wide.data(), wide.size(), 64));
    EXPECT_TRUE(image.initWithPngData(wide.data(), wide.size(), 65));
    EXPECT_EQ(image.width, 65u);
}

// A file of 57 bytes that declares an ancillary chunk of a gigabyte (a text, a suggested palette,
// Exif data, a calibration, a colour profile) is refused at once, without the library asking for
// the size it declares: every chunk the picture does not need is skipped unread. The same kinds of
// chunk in a whole file leave its pixels as they are.
TEST(CCDecodedImagePng, AChunkDeclaringAGigabyteIsSkippedNotAllocated) {
    const Bytes picture = fixtures::makeRgbaPng(2, 1, {200, 100, 50, 128, 10, 20, 30, 255});
    CCDecodedImage plain;
    ASSERT_TRUE(plain.initWithPngData(picture.data(), picture.size()));
    const std::string text("Software\0Kelvos", 15);
    for (const char* type : {"tEXt", "zTXt", "iTXt", "sPLT", "eXIf", "pCAL", "sCAL", "iCCP"}) {
        SCOPED_TRACE(type);
        Bytes file(picture.begin(), picture.begin() + 33); // the signature and the header
        for (unsigned char byte : {0x40, 0x00, 0x00, 0x00})
            file.push_back(byte);
        file.insert(file.end(), type, type + 4);
        const std::string start("Comment\0\0x\x9c\x01\x02\x03\x04\x05\x06", 16);
        file.insert(file.end(), start.begin(), start.end());
        ASSERT_EQ(file.size(), 57u);
        // In a child under a memory ceiling: a decoder that took the declared gigabyte would take
        // it whole, for tens of seconds under the sanitizers; there it fails at once.
        const fixtures::CeilingRun run = fixtures::runUnderMemoryCeiling(size_t(64) << 20, [&file] {
            fixtures::LogCapture log;
            CCDecodedImage image;
            std::string answer = image.initWithPngData(file.data(), file.size()) ? "decoded" : "refused";
            if (!image.pixels.empty()) answer += " with pixels";
            return fixtures::withLogLines(answer, log.lines);
        });
        EXPECT_TRUE(run.finished) << run.failure;
        if (run.finished) {
            EXPECT_EQ(run.answer.rfind("refused\n", 0), 0u) << run.answer;
            EXPECT_NE(run.answer.find("PNG decoding failed"), std::string::npos) << run.answer;
            EXPECT_EQ(run.answer.find("refused to take"), std::string::npos) << run.answer;
        }
        const Bytes whole = fixtures::withChunkAfterHeader(picture, type, Bytes(text.begin(), text.end()));
        CCDecodedImage image;
        ASSERT_TRUE(image.initWithPngData(whole.data(), whole.size()));
        EXPECT_EQ(image.pixels, plain.pixels);
    }
}

// An interlaced picture comes in seven passes, each across the whole picture; 7 x 5 leaves some
// passes without a column or a row, which have no data at all.
TEST(CCDecodedImagePng, AnInterlacedPictureDecodesAsItsPlainTwin) {
    const uint32_t w = 7, h = 5;
    Bytes rgba(w * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 29 + 7);
    const Bytes interlaced = fixtures::makeInterlacedRgbaPng(w, h, rgba);
    const Bytes plain = fixtures::makeRgbaPng(w, h, rgba);
    CCDecodedImage expected, image;
    ASSERT_TRUE(expected.initWithPngData(plain.data(), plain.size()));
    ASSERT_TRUE(image.initWithPngData(interlaced.data(), interlaced.size()));
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.pixels, expected.pixels);
}

// A rectangle of a picture decodes to the pixels the whole picture has there, whatever the kind of
// picture: rows read one at a time, or the passes of an interlaced one each across the rectangle's
// rows. A rectangle that does not lie inside the picture is refused with a line.
TEST(CCDecodedImagePng, ARectangleDecodesAsThatPartOfTheWholePicture) {
    const uint32_t w = 37, h = 29;
    Bytes rgba(size_t(w) * h * 4);
    for (size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<unsigned char>(i * 29 + 7);
    Bytes bits(size_t((w + 7) / 8) * h);
    for (size_t i = 0; i < bits.size(); ++i)
        bits[i] = static_cast<unsigned char>(i * 53 + 11);
    const struct {
        const char* name;
        Bytes file;
    } files[] = {
        {"RGBA", fixtures::makeRgbaPng(w, h, rgba)},
        {"interlaced RGBA", fixtures::makeInterlacedRgbaPng(w, h, rgba)},
        {"1-bit grey with transparency", fixtures::makePng(w, h, 0, 1, bits, {}, {0, 1})},
        {"interlaced 2-bit grey", kvtest::png::stripedGrey(w, h, 2, true, false)},
    };
    struct Rectangle {
        uint32_t left, top, width, height;
    };
    const Rectangle inside[] = {
        {0, 0, w, h}, {5, 3, 10, 7}, {w - 1, h - 1, 1, 1}, {0, h - 1, w, 1}, {17, 0, 3, h}};
    const Rectangle outside[] = {
        {w - 5, 0, 10, 1}, {0, h - 2, 1, 3}, {0, 0, 0, 1}, {w, 0, 1, 1}, {1, 1, 0xFFFFFFFFu, 1}};
    fixtures::LogCapture log;
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        CCDecodedImage whole;
        ASSERT_TRUE(whole.initWithPngData(f.file.data(), f.file.size()));
        const size_t bpp = whole.bytesPerPixel();
        for (const Rectangle& r : inside) {
            SCOPED_TRACE(std::to_string(r.left) + ", " + std::to_string(r.top));
            Bytes expected;
            for (uint32_t y = r.top; y < r.top + r.height; ++y) {
                const auto row = whole.pixels.begin() + long((size_t(y) * w + r.left) * bpp);
                expected.insert(expected.end(), row, row + long(r.width * bpp));
            }
            CCDecodedImage part;
            ASSERT_TRUE(
                part.initWithPngRegion(f.file.data(), f.file.size(), r.left, r.top, r.width, r.height));
            EXPECT_EQ(part.width, r.width);
            EXPECT_EQ(part.height, r.height);
            EXPECT_EQ(part.hasAlpha, whole.hasAlpha);
            EXPECT_TRUE(part.premultipliedAlpha);
            EXPECT_EQ(part.pixels, expected);
        }
        for (const Rectangle& r : outside) {
            CCDecodedImage part;
            part.pixels.assign(3, 1);
            EXPECT_FALSE(
                part.initWithPngRegion(f.file.data(), f.file.size(), r.left, r.top, r.width, r.height));
            EXPECT_TRUE(part.pixels.empty());
            EXPECT_EQ(log.takeCount(), 1u);
        }
    }
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(CCDecodedImage::readPngSize(files[1].file.data(), files[1].file.size(), &width, &height));
    EXPECT_EQ(width, w);
    EXPECT_EQ(height, h);
    EXPECT_FALSE(CCDecodedImage::readPngSize(files[1].file.data(), 20, &width, &height));
    EXPECT_FALSE(CCDecodedImage::readPngSize(rgba.data(), rgba.size(), &width, &height));
}

// A progressive picture holds the same coefficients as the baseline one, so it decodes to the same
// pixels.
TEST(CCDecodedImageJpeg, AProgressivePictureDecodesAsItsBaselineTwin) {
    Bytes samples(48 * 40 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>((i * 37) ^ (i >> 4));
    const Bytes baseline = fixtures::makeJpeg(48, 40, 3, samples);
    const Bytes progressive = fixtures::makeJpeg(48, 40, 3, samples, false, true);
    ASSERT_NE(baseline, progressive);
    CCDecodedImage expected, image;
    ASSERT_TRUE(expected.initWithJpegData(baseline.data(), baseline.size()));
    ASSERT_TRUE(image.initWithJpegData(progressive.data(), progressive.size()));
    EXPECT_EQ(image.width, 48u);
    EXPECT_EQ(image.height, 40u);
    EXPECT_EQ(image.pixels, expected.pixels);
}

TEST(CCDecodedImageJpeg, DecodesGreyAndColourToRgb) {
    const Bytes grey = fixtures::makeJpeg(16, 8, 1, Bytes(16 * 8, 128));
    CCDecodedImage image;
    ASSERT_TRUE(image.initWithImageData(grey.data(), grey.size(), CCDecodedImage::kFormatJpeg));
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    EXPECT_FALSE(image.hasAlpha);
    EXPECT_FALSE(image.premultipliedAlpha);
    EXPECT_EQ(image.bitsPerComponent, 8);
    ASSERT_EQ(image.pixels.size(), 16u * 8u * 3u);
    for (unsigned char v : image.pixels)
        EXPECT_NEAR(v, 128, 1);

    Bytes red;
    for (int i = 0; i < 8 * 8; ++i)
        red.insert(red.end(), {255, 0, 0});
    const Bytes colour = fixtures::makeJpeg(8, 8, 3, red);
    ASSERT_TRUE(image.initWithJpegData(colour.data(), colour.size()));
    ASSERT_EQ(image.pixels.size(), 8u * 8u * 3u);
    for (size_t i = 0; i < image.pixels.size(); i += 3) {
        EXPECT_NEAR(image.pixels[i], 255, 3);
        EXPECT_NEAR(image.pixels[i + 1], 0, 3);
        EXPECT_NEAR(image.pixels[i + 2], 0, 3);
    }
}

TEST(CCDecodedImageJpeg, RefusesBadInputWithoutEndingTheProcess) {
    // Varied samples, so that the entropy-coded data is long enough to cut in the middle.
    Bytes samples(32 * 32 * 3);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>((i * 37) ^ (i >> 5));
    const Bytes good = fixtures::makeJpeg(32, 32, 3, samples);
    Bytes garbled = good;
    for (size_t i = good.size() / 2; i < good.size() - 2; ++i)
        garbled[i] = 0xFF;
    // The entropy-coded data of the one scan starts after the SOS segment and ends at EOI.
    size_t scan = 0;
    for (size_t i = 0; i + 3 < good.size(); ++i) {
        if (good[i] == 0xFF && good[i + 1] == 0xDA) {
            scan = i + 2 + (size_t(good[i + 2]) << 8 | good[i + 3]);
            break;
        }
    }
    ASSERT_GT(scan, 0u);
    ASSERT_GT(good.size(), scan + 64);
    Bytes flipped = good; // one damaged byte in the scan data
    flipped[scan + 20] ^= 0xFF;
    struct Case {
        const char* name;
        Bytes data;
    } cases[] = {
        {"rgb coded", fixtures::makeJpeg(8, 8, 3, Bytes(8 * 8 * 3, 90), true)},
        {"cmyk", fixtures::makeJpeg(8, 8, 4, Bytes(8 * 8 * 4, 90))},
        {"not a jpeg", Bytes(64, 'x')},
        {"header only", Bytes(good.begin(), good.begin() + 2)},
        {"cut in the tables", Bytes(good.begin(), good.begin() + 100)},
        // libjpeg would pad these out with grey rows and call them whole pictures.
        {"cut in the scan", Bytes(good.begin(), good.begin() + static_cast<long>((scan + good.size()) / 2))},
        {"cut a byte into the scan's last bits", Bytes(good.begin(), good.end() - 3)},
        {"scan data overwritten", garbled},
    };
    fixtures::LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCDecodedImage image;
        EXPECT_FALSE(image.initWithJpegData(c.data.data(), c.data.size()));
        EXPECT_GE(log.takeCount(), 1u);
        EXPECT_TRUE(image.pixels.empty());
    }
    // A damaged byte inside the scan may still decode as valid codes (no warning to go on), but
    // the result is a whole picture or a clean failure.
    CCDecodedImage image;
    if (image.initWithJpegData(flipped.data(), flipped.size())) {
        EXPECT_EQ(image.pixels.size(), 32u * 32u * 3u);
    }
    EXPECT_TRUE(image.initWithJpegData(good.data(), good.size()));
    const Bytes whole = image.pixels;
    // Complete but for its end marker: every row is there, so it is the same picture, noted once.
    const Bytes noEnd(good.begin(), good.end() - 2);
    log.takeCount();
    CCDecodedImage unended;
    EXPECT_TRUE(unended.initWithJpegData(noEnd.data(), noEnd.size()));
    EXPECT_EQ(unended.pixels, whole);
    EXPECT_EQ(log.takeCount(), 1u);
    const Bytes big = fixtures::makeJpeg(40, 8, 1, Bytes(40 * 8, 1));
    EXPECT_FALSE(image.initWithJpegData(big.data(), big.size(), 32));
}

// Alpha of pixel (x, y) of a w-wide 32-bit image.
unsigned char& alphaAt(Bytes& pixels, uint32_t w, uint32_t x, uint32_t y) {
    return pixels[(y * w + x) * 4 + 3];
}

TEST(SmoothAlphaChannel, WeighsSelfLeftAboveTwiceAndRightBelowOnce) {
    Bytes pixels(5 * 5 * 4, 0);
    alphaAt(pixels, 5, 2, 2) = 255;
    pixels[(2 * 5 + 2) * 4] = 77; // a colour byte, which the filter leaves alone
    smoothAlphaChannel(5, pixels.data(), 5);
    EXPECT_EQ(alphaAt(pixels, 5, 2, 2), 63); // floor(2 x 255 / 8)
    EXPECT_EQ(alphaAt(pixels, 5, 3, 2), 63); // its left neighbour is opaque
    EXPECT_EQ(alphaAt(pixels, 5, 2, 3), 63); // its upper neighbour is opaque
    EXPECT_EQ(alphaAt(pixels, 5, 1, 2), 31); // its right neighbour is opaque
    EXPECT_EQ(alphaAt(pixels, 5, 2, 1), 31); // its lower neighbour is opaque
    EXPECT_EQ(alphaAt(pixels, 5, 1, 1), 0);
    EXPECT_EQ(pixels[(2 * 5 + 2) * 4], 77);

    // Border pixels keep their values, and so do images too small to have an interior.
    Bytes border(3 * 3 * 4, 0);
    alphaAt(border, 3, 0, 1) = 200;
    smoothAlphaChannel(3, border.data(), 3);
    EXPECT_EQ(alphaAt(border, 3, 0, 1), 200);
    EXPECT_EQ(alphaAt(border, 3, 1, 1), 50); // 2 x 200 / 8
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{2, 5}, {5, 2}}) {
        Bytes small(w * h * 4, 0);
        for (size_t i = 3; i < small.size(); i += 4)
            small[i] = uint8_t(i);
        const Bytes before = small;
        smoothAlphaChannel(h, small.data(), w);
        EXPECT_EQ(small, before);
    }
}

} // namespace
