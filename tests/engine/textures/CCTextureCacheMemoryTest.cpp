// A picture file on its way to the screen through the texture cache takes no more memory than the
// largest picture the game accepts, whatever its header declares and however densely its data is
// packed: each load runs in a child under a memory ceiling (MemoryCeiling.h), where asking for
// more fails the test at once instead of taking a gigabyte (and tens of seconds under the
// sanitizers).
#include "engine/files/CCFileUtils.h"
#include "engine/textures/CCDecodedImage.h"
#include "engine/textures/CCTexture2D.h"
#include "engine/textures/CCTextureCache.h"

#include "MemoryCeiling.h"
#include "TextureCacheFixture.h"
#include "support/PngBytes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace kvengine;
using fixtures::Bytes;

namespace {

// Half the largest picture taken (4096 x 4096 at 4 bytes); far below what the files declare.
constexpr size_t kCacheCeiling = size_t(32) << 20;

class CCTextureCacheMemoryTest : public fixtures::TextureCacheFolderTest {
protected:
    // Loads the file through the cache in a child under the ceiling: "loaded W x H" or "refused",
    // then the log lines.
    fixtures::CeilingRun loadUnderCeiling(const std::string& path) {
        CCTextureCache* const shared = cache;
        return fixtures::runUnderMemoryCeiling(kCacheCeiling, [shared, &path] {
            fixtures::LogCapture log;
            CCTexture2D* texture = shared->addImage(path.c_str());
            std::string answer = texture != nullptr ? "loaded " + std::to_string(texture->getPixelsWide()) +
                                                          " x " + std::to_string(texture->getPixelsHigh())
                                                    : std::string("refused");
            return fixtures::withLogLines(answer, log.lines);
        });
    }

    struct CacheFileCase {
        std::string name;
        Bytes file;
        // What the refusal says.
        const char* reason;
    };

    // Each file is refused in the child, within the ceiling, with the reason and its name logged.
    void expectRefusedUnderCeiling(const std::vector<CacheFileCase>& cases) {
        for (const CacheFileCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = write(c.name, c.file);
            const fixtures::CeilingRun run = loadUnderCeiling(path);
            EXPECT_TRUE(run.finished) << run.failure;
            if (!run.finished) continue;
            EXPECT_EQ(run.answer.rfind("refused\n", 0), 0u) << run.answer;
            EXPECT_NE(run.answer.find(c.reason), std::string::npos) << run.answer;
            EXPECT_NE(run.answer.find(c.name), std::string::npos) << run.answer;
        }
    }
};

// Valid pictures whose data is all there, larger than any the game draws: 15 kB of a bit a pixel
// with transparency decode to 256 MB of RGBA, 14 kB interlaced to 96 MB of RGB. Each is refused
// before its pixels are taken; the game's own PNG pictures are at most 1024 x 1024, its sheets
// 4096 x 2048.
TEST_F(CCTextureCacheMemoryTest, AValidPictureLargerThanTheLargestTakenIsRefused) {
    const std::vector<CacheFileCase> cases = {
        {"dense-8192-1bit-trns.png", kvtest::png::stripedGrey(8192, 8192, 1, false, true), "pixels"},
        {"dense-4096x8192-1bit-interlaced.png", kvtest::png::stripedGrey(4096, 8192, 1, true, false),
         "pixels"},
    };
    ASSERT_LT(cases[0].file.size(), 20000u) << "a few kilobytes hold the whole picture";
    expectRefusedUnderCeiling(cases);
}

// Interlaced pictures of 1, 2 and 4 bits a pixel whose image data is missing: zero bytes where the
// compressed stream should be, as many as the packed rows could be compressed into. An interlaced
// picture takes its whole memory before its first row is read, so the data is counted first: the
// decoder used to zero-fill the expanded picture (a gigabyte for 16384 x 16384, 48 MB for 4096 x
// 4096) before it found nothing there.
TEST_F(CCTextureCacheMemoryTest, AnInterlacedLowDepthPictureWithoutItsDataIsRefusedBeforeItsMemoryIsTaken) {
    std::vector<CacheFileCase> cases;
    for (const uint32_t side : {16384u, 4096u}) {
        for (const int bits : {1, 2, 4}) {
            const size_t packed = size_t(side) * side * unsigned(bits) / 8;
            const Bytes file =
                fixtures::makePngOfChunks(side, side, 0, bits, true, {Bytes(packed / 1000 + 1024, 0)});
            // The picture is larger than any taken, or its data is not there.
            const char* reason = side > 4096 ? "pixels" : "image data";
            cases.push_back(
                {"lying-" + std::to_string(side) + "-" + std::to_string(bits) + "bit.png", file, reason});
        }
    }
    expectRefusedUnderCeiling(cases);
}

} // namespace
