// The window's icon is the square of the splash picture around its kelvo: found from the picture's
// middle, and decoded alone, from the rows down to its last.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCDecodedImage.h"
#include "game/app/KVWindowIcon.h"
#include "support/PngBytes.h"

namespace {

using IconBytes = kvtest::png::Bytes;

// A pixel of the test's splash pictures, different at every place the icon could be cut from.
void splashPixel(uint32_t x, uint32_t y, unsigned char* rgb) {
    rgb[0] = static_cast<unsigned char>(x);
    rgb[1] = static_cast<unsigned char>(y);
    rgb[2] = static_cast<unsigned char>((x >> 8) | (y >> 8) << 4);
}

// An RGB splash picture of splashPixel. With `rowsGiven` below the height, its data breaks off
// after that many rows: the rest of its image data is bytes no inflater takes.
IconBytes splashPng(uint32_t width, uint32_t height, uint32_t rowsGiven) {
    kvtest::png::Deflater deflater(Z_BEST_SPEED);
    IconBytes row(1 + size_t(width) * 3);
    const uint32_t rows = rowsGiven < height ? rowsGiven : height;
    for (uint32_t y = 0; y < rows; ++y) {
        row[0] = 0;
        for (uint32_t x = 0; x < width; ++x)
            splashPixel(x, y, &row[1 + size_t(x) * 3]);
        deflater.feed(row);
    }
    deflater.feed({}, rows < height ? Z_SYNC_FLUSH : Z_FINISH);
    IconBytes compressed = deflater.bytes();
    if (rows < height) compressed.insert(compressed.end(), size_t(width) * height, 0xFF);
    return kvtest::png::file(kvtest::png::header(width, height, 8, 2, false), {{"IDAT", compressed}});
}

class KVWindowIconTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = kvapptest::dataHome() + "/../window-icon";
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
    // Written scrambled, as the content tool writes pictures and the file layer reads them.
    std::string write(const std::string& name, IconBytes bytes) {
        kvengine::scrambleDataBuffer(bytes.data(), static_cast<unsigned>(bytes.size()));
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string folder;
};

// The square at 366, 291 of the 960 x 600 picture, and in a picture drawn wider or taller around
// the same middle, the square at the same place from the middle. A picture whose data breaks off
// below the square still gives it: only the rows down to the square's last are read.
TEST_F(KVWindowIconTest, TheSquareAroundTheKelvoIsCutFromTheMiddle) {
    struct Case {
        const char* name;
        uint32_t width, height, rowsGiven;
        uint32_t left, top; // where the square is
    } const cases[] = {
        {"the splash picture", 960, 600, 600, 366, 291},
        {"drawn wide", 2560, 600, 600, 1166, 291},
        {"drawn taller", 960, 1080, 1080, 366, 531},
        {"data breaking off below the square", 960, 600, 420, 366, 291},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write("splash.png", splashPng(c.width, c.height, c.rowsGiven));
        IconBytes rgba;
        ASSERT_TRUE(kvWindowIconPixels(path, &rgba));
        ASSERT_EQ(rgba.size(), 128u * 128u * 4u);
        size_t wrong = 0;
        for (uint32_t y = 0; y < 128; ++y) {
            for (uint32_t x = 0; x < 128; ++x) {
                unsigned char expected[3];
                splashPixel(c.left + x, c.top + y, expected);
                const unsigned char* got = &rgba[(size_t(y) * 128 + x) * 4];
                if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2] || got[3] != 255)
                    ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
    // The whole of the last picture is beyond decoding.
    const IconBytes broken = splashPng(960, 600, 420);
    kvapptest::LogCapture log;
    kvengine::CCDecodedImage whole;
    EXPECT_FALSE(whole.initWithPngData(broken.data(), broken.size()));
}

TEST_F(KVWindowIconTest, APictureWithoutTheSquareGivesNoIcon) {
    const std::string cases[] = {
        write("small.png", splashPng(200, 600, 600)),
        write("short.png", splashPng(960, 100, 100)),
        write("broken-in-the-square.png", splashPng(960, 600, 300)),
        write("not-a-picture.png", IconBytes(500, 'x')),
        folder + "/missing.png",
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        kvapptest::LogCapture log;
        IconBytes rgba(3, 1);
        EXPECT_FALSE(kvWindowIconPixels(path, &rgba));
        EXPECT_TRUE(rgba.empty());
        EXPECT_TRUE(log.contains("no window icon")) << (log.lines.empty() ? "" : log.lines.back());
    }
}

} // namespace
