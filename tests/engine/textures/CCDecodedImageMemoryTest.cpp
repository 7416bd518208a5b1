// The memory a decode takes is bounded by the file, not by the size its header declares: each
// decode of a forged file runs in a child under a memory ceiling (MemoryCeiling.h), where asking
// for the declared picture's memory fails the test at once.
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCDecodedImage.h"

#include "MemoryCeiling.h"
#include "TextureFixtures.h"
#include "support/PngBytes.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace kvengine;
using fixtures::Bytes;

namespace {

// Far above what any honest file of these tests needs, far below what the forged ones declare.
constexpr size_t kCeiling = size_t(16) << 20;

// "decoded W x H" of a decode that succeeded.
std::string decodedSize(const CCDecodedImage& image) {
    return "decoded " + std::to_string(image.width) + " x " + std::to_string(image.height);
}

// What a decode or a drawing into `image` gave: `answer`, " with pixels kept" where it failed but
// left pixels behind, then the log lines.
std::string sayWithLog(std::string answer, bool succeeded, const CCDecodedImage& image,
                       const fixtures::LogCapture& log) {
    if (!succeeded && !image.pixels.empty()) answer += " with pixels kept";
    return fixtures::withLogLines(answer, log.lines);
}

// Decodes `file`: "decoded W x H" or "refused", then the log lines.
std::string decodeAndSay(const Bytes& file, int format) {
    fixtures::LogCapture log;
    CCDecodedImage image;
    const bool decoded = image.initWithImageData(file.data(), file.size(), format);
    return sayWithLog(decoded ? decodedSize(image) : "refused", decoded, image, log);
}

// Draws a "W" of `fontSize` in the font `font` into a box of `width` x `height`: "drawn" or "not
// drawn", then the log lines.
std::string drawTextAndSay(int width, int height, const char* font, int fontSize) {
    fixtures::LogCapture log;
    CCDecodedImage image;
    const bool drawn = image.initWithString("W", width, height, 0x33, font, fontSize);
    return sayWithLog(drawn ? "drawn" : "not drawn", drawn, image, log);
}

// Decodes `file` in a child under the ceiling.
fixtures::CeilingRun decodeUnderCeiling(const Bytes& file, int format) {
    return fixtures::runUnderMemoryCeiling(kCeiling, [&file, format] { return decodeAndSay(file, format); });
}

// A file of a case table, and the decoder it goes to.
struct FileCase {
    const char* name;
    Bytes file;
    int format;
};

// Decodes each case in a child under the ceiling: the decode finishes, and its answer begins with
// `begins` and holds `holds` when one is given.
void expectUnderCeiling(const std::vector<FileCase>& cases, const char* begins, const char* holds = nullptr) {
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::CeilingRun run = decodeUnderCeiling(c.file, c.format);
        EXPECT_TRUE(run.finished) << run.failure;
        if (!run.finished) continue;
        EXPECT_EQ(run.answer.rfind(begins, 0), 0u) << run.answer;
        if (holds != nullptr) {
            EXPECT_NE(run.answer.find(holds), std::string::npos) << run.answer;
        }
    }
}

void putBe16(Bytes& out, unsigned value) {
    out.push_back(uint8_t(value >> 8));
    out.push_back(uint8_t(value));
}

// A grey JPEG whose every block is flat (a DC difference of 0, then the end of the block), coded
// with one-bit Huffman codes: `dataBytes` bytes of scan data code 4 blocks a byte in one scan, 8 in
// the DC scan of a progressive picture, the most a Huffman-coded file can. The scan data is
// `dataBytes` zero bytes, then the end marker; `padding` zero bytes follow it.
Bytes flatGreyJpeg(uint32_t width, uint32_t height, bool progressive, size_t dataBytes, size_t padding = 0) {
    Bytes out{0xFF, 0xD8, 0xFF, 0xDB};
    putBe16(out, 67);
    out.push_back(0);
    out.insert(out.end(), 64, 1);
    out.insert(out.end(), {0xFF, uint8_t(progressive ? 0xC2 : 0xC0)});
    putBe16(out, 11);
    out.push_back(8);
    putBe16(out, height);
    putBe16(out, width);
    out.insert(out.end(), {1, 1, 0x11, 0});
    for (uint8_t tableClass : {0x00, 0x10}) {
        out.insert(out.end(), {0xFF, 0xC4});
        putBe16(out, 2 + 17 + 1);
        out.push_back(tableClass);
        out.push_back(1); // one code of one bit: symbol 0
        out.insert(out.end(), 15, 0);
        out.push_back(0);
    }
    out.insert(out.end(), {0xFF, 0xDA});
    putBe16(out, 8);
    // One component, tables 0; a progressive picture's first scan holds the DC coefficients only.
    out.insert(out.end(), {1, 1, 0x00, 0, uint8_t(progressive ? 0 : 63), 0});
    out.insert(out.end(), dataBytes, 0);
    out.insert(out.end(), {0xFF, 0xD9});
    out.insert(out.end(), padding, 0);
    return out;
}

// Zero rows of a 1-bit grey picture `width` wide, as one zlib stream flushed but not ended, so that
// more data can follow in another chunk.
Bytes openZlibStreamOfZeroRows(uint32_t width, uint32_t rows) {
    const Bytes row(1 + (width + 7) / 8, 0);
    kvtest::png::Deflater deflater(Z_BEST_COMPRESSION);
    for (uint32_t y = 0; y < rows; ++y)
        deflater.feed(row);
    deflater.feed({}, Z_SYNC_FLUSH);
    return deflater.bytes();
}

// Files whose headers declare the largest picture taken, 4096 x 4096, with data for almost none of
// it. Each is refused with a line saying why, before the picture's memory is asked for: the pixels
// would be 64 MB for the first, and libjpeg would take 32 MB of coefficients for the progressive one
// as it starts. (Larger pictures are refused for their size alone: CCTextureCacheMemoryTest.)
TEST(CCDecodedImageMemory, AHeaderDeclaringMoreThanTheFileHoldsIsRefusedBeforeItsMemoryIsTaken) {
    const Bytes firstBytes = fixtures::zlibCompress(Bytes(64, 0));
    const std::vector<FileCase> cases = {
        {"RGBA PNG", fixtures::makePngOfChunks(4096, 4096, 6, 8, false, {firstBytes}),
         CCDecodedImage::kFormatPng},
        {"interlaced RGBA PNG", fixtures::makePngOfChunks(4096, 4096, 6, 8, true, {firstBytes}),
         CCDecodedImage::kFormatPng},
        // A bit a pixel becomes three bytes: 2 kB of data would be 48 MB of pixels.
        {"1-bit grey PNG", fixtures::makePngOfChunks(4096, 4096, 0, 1, false, {Bytes(1000, 0)}),
         CCDecodedImage::kFormatPng},
        {"PNG whose only IDAT claims more than the file has",
         [] {
             Bytes file = fixtures::makePngOfChunks(4096, 4096, 6, 8, false, {Bytes(64, 0)});
             file[33 + 1] = 0x7F; // the IDAT's length, now 8 MB
             return file;
         }(),
         CCDecodedImage::kFormatPng},
        {"JPEG", flatGreyJpeg(4096, 4096, false, 100), CCDecodedImage::kFormatJpeg},
        {"progressive JPEG", flatGreyJpeg(4096, 4096, true, 100), CCDecodedImage::kFormatJpeg},
    };
    expectUnderCeiling(cases, "refused\n", "4096 x 4096 needs");
}

// The bounds are those of the formats themselves: files that compress as far as zlib and Huffman
// coding can (a flat picture) still decode, and so does an interlaced picture of a bit a pixel,
// whose 700 bytes fill 4 MB of pixels.
TEST(CCDecodedImageMemory, FilesAsDenseAsTheirCodingAllowsStillDecode) {
    const uint32_t side = 1024;
    Bytes zeros(size_t(1 + side * 4) * side, 0);
    const Bytes png = fixtures::makePngOfChunks(side, side, 6, 8, false, {fixtures::zlibCompress(zeros)});
    // 4 blocks a byte in one scan, 8 in the progressive picture's one scan.
    const size_t blocks = size_t(side / 8) * (side / 8);
    const std::vector<FileCase> cases = {
        {"PNG", png, CCDecodedImage::kFormatPng},
        {"interlaced 1-bit PNG with transparency", kvtest::png::stripedGrey(side, side, 1, true, true),
         CCDecodedImage::kFormatPng},
        {"JPEG", flatGreyJpeg(side, side, false, blocks / 4), CCDecodedImage::kFormatJpeg},
        {"progressive JPEG", flatGreyJpeg(side, side, true, blocks / 8), CCDecodedImage::kFormatJpeg},
    };
    ASSERT_LT(png.size() * 900, zeros.size()) << "zlib packs zeros a thousand to one";
    expectUnderCeiling(cases, "decoded 1024 x 1024");
}

// A PNG of a bit a pixel, 4096 x 4096, whose data holds 400 rows and then breaks: the header's
// picture would be 48 MB once expanded to RGB, the data fills 5 MB of it. The decode fails at the
// break having taken memory for what the data could give, not for the whole picture.
TEST(CCDecodedImageMemory, APictureWhoseDataBreaksOffTakesMemoryForWhatItsDataGives) {
    const Bytes rows = openZlibStreamOfZeroRows(4096, 400);
    // Enough bytes after the break for the whole picture's data, so that only the break stops it;
    // as deflate data they are a block of a kind that does not exist.
    const Bytes broken(2500, 0xFF);
    const Bytes file = fixtures::makePngOfChunks(4096, 4096, 0, 1, false, {rows, broken});
    const fixtures::CeilingRun run = decodeUnderCeiling(file, CCDecodedImage::kFormatPng);
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.answer.rfind("refused\n", 0), 0u) << run.answer;
    EXPECT_NE(run.answer.find("PNG decoding failed"), std::string::npos) << run.answer;
}

// A rectangle of the largest picture taken, 4096 x 4096 with transparency (64 MB whole), takes the
// memory of the rectangle and a row, or for an interlaced picture of the rectangle's rows: the
// window's icon is cut from the splash picture so.
TEST(CCDecodedImageMemory, ARectangleTakesTheMemoryOfTheRectangle) {
    for (const bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "plain");
        const Bytes file = kvtest::png::stripedGrey(4096, 4096, 1, interlaced, true);
        const fixtures::CeilingRun run = fixtures::runUnderMemoryCeiling(kCeiling, [&file] {
            fixtures::LogCapture log;
            CCDecodedImage image;
            const bool decoded = image.initWithPngRegion(file.data(), file.size(), 1984, 1984, 128, 128);
            return sayWithLog(decoded ? decodedSize(image) : "refused", decoded, image, log);
        });
        ASSERT_TRUE(run.finished) << run.failure;
        EXPECT_EQ(run.answer, "decoded 128 x 128");
    }
}

// Where the memory for an honest picture is not there, the decode is refused with a line; the
// allocation's failure never leaves the decoder (in the game it would end the program as it starts,
// its splash picture being read for the window's icon).
TEST(CCDecodedImageMemory, MemoryThatIsNotThereRefusesTheDecode) {
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    const uint32_t side = 1024;
    Bytes zeros(size_t(1 + side * 4) * side, 0);
    const size_t blocks = size_t(side / 8) * (side / 8);
    const std::vector<FileCase> cases = {
        {"PNG", fixtures::makePngOfChunks(side, side, 6, 8, false, {fixtures::zlibCompress(zeros)}),
         CCDecodedImage::kFormatPng},
        {"JPEG", flatGreyJpeg(side, side, false, blocks / 4), CCDecodedImage::kFormatJpeg},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pictures take 4 MB and 3 MB; everything else a decode takes is far smaller.
        const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(
            size_t(1) << 20, [&c] { return decodeAndSay(c.file, c.format); });
        EXPECT_TRUE(run.finished) << run.failure;
        EXPECT_EQ(run.answer.rfind("refused\n", 0), 0u) << run.answer;
        EXPECT_NE(run.answer.find("no memory"), std::string::npos) << run.answer;
    }
}

// A text box larger than the largest picture taken, 16384 x 2048: its coverage alone would take
// 32 MB and its picture 128 MB. It is refused before either is taken.
TEST(CCDecodedImageMemory, ATextBoxLargerThanTheLargestPictureIsRefused) {
    const fixtures::CeilingRun run =
        fixtures::runUnderMemoryCeiling(kCeiling, [] { return drawTextAndSay(16384, 2048, "Arial", 20); });
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_EQ(run.answer.rfind("not drawn\n", 0), 0u) << run.answer;
    EXPECT_NE(run.answer.find("too large"), std::string::npos) << run.answer;
}

// Where the memory for a text's picture is not there (a box of 1000 x 1000 takes a megabyte of
// coverage and four of pixels), the text is not drawn, with a line; the failure never leaves the
// renderer, which labels reach from every screen.
TEST(CCDecodedImageMemory, MemoryThatIsNotThereLeavesATextUndrawn) {
    if (!fixtures::allocationsCanBeMadeToFail())
        GTEST_SKIP() << "the sanitizers' allocator cannot fail a request; the plain build runs this";
    for (const size_t ceiling : {size_t(512) << 10, size_t(2) << 20}) {
        SCOPED_TRACE(ceiling);
        const fixtures::CeilingRun run = fixtures::runWithAllocationsFailingOver(
            ceiling, [] { return drawTextAndSay(1000, 1000, "Arial", 20); });
        ASSERT_TRUE(run.finished) << run.failure;
        EXPECT_EQ(run.answer.rfind("not drawn\n", 0), 0u) << run.answer;
        EXPECT_NE(run.answer.find("no memory"), std::string::npos) << run.answer;
    }
}

// A font file whose units per em say 16 instead of 2048 (two bytes changed): FreeType would draw
// its "W" at 200 pixels into a bitmap of 287 MB, in a box of 64 x 64. The glyph is left out with a
// line instead.
TEST(CCDecodedImageMemory, AFontWhoseGlyphsAreHugeDrawsWithoutThem) {
    namespace fs = std::filesystem;
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf", std::ios::binary);
    Bytes font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(font.size(), 12u);
    bool patched = false;
    // The table directory: 16 bytes a table, its tag first and its offset at 8.
    const unsigned tables = unsigned(font[4]) << 8 | font[5];
    for (unsigned i = 0; i < tables && 12 + 16 * (i + 1) <= font.size(); ++i) {
        const unsigned char* record = &font[12 + 16 * i];
        if (std::string(record, record + 4) != "head") continue;
        const size_t head =
            size_t(record[8]) << 24 | size_t(record[9]) << 16 | size_t(record[10]) << 8 | record[11];
        ASSERT_LT(head + 20, font.size());
        font[head + 18] = 0; // unitsPerEm
        font[head + 19] = 16;
        patched = true;
    }
    ASSERT_TRUE(patched);
    // Font files are named relative to the program's folder.
    std::string dir = resourceRootPath() + "kelvos-huge-glyphs-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    ASSERT_TRUE(fixtures::writeFile(dir + "/Huge.ttf", font));
    const std::string relative = dir.substr(resourceRootPath().size()) + "/Huge.ttf";
    const fixtures::CeilingRun run = fixtures::runUnderMemoryCeiling(
        kCeiling, [&relative] { return drawTextAndSay(64, 64, relative.c_str(), 200); });
    std::error_code error;
    fs::remove_all(dir, error);
    ASSERT_TRUE(run.finished) << run.failure;
    EXPECT_NE(run.answer.find("FreeType refused"), std::string::npos) << run.answer;
}

} // namespace
