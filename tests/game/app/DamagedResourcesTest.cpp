// Damaged content in the resource folder (a file cut short, missing, overwritten): the game
// starts, or stops, with a log line naming the file, never a crash or a hang. The whole program
// runs over a copy of the built resource folder made of links, with the damaged file replaced;
// the content that start-up does not load yet (sheets, fonts, sounds) is loaded directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/files/CCFileUtils.h"
#include "engine/labels/CCLabelBMFont.h"
#include "engine/platform/CCSDLAudioBackend.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "engine/textures/CCTextureCache.h"
#include "support/GLTestContext.h"
#include "support/LeakCheck.h"
#include "support/PngBytes.h"
#include "support/Required.h"
#include "tests/engine/tilemaps/TmxTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Bytes that no reader can take for its format, the same on every run.
std::string noise(size_t size) {
    std::string bytes(size, '\0');
    unsigned x = 20240611u;
    for (char& byte : bytes) {
        x = x * 1103515245u + 12345u;
        byte = static_cast<char>(x >> 16);
    }
    return bytes;
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Replaces a file (a link into the built folder) by its first `size` bytes.
void cutShort(const std::string& path, size_t size) {
    const std::string whole = kvapptest::readFile(path);
    fs::remove(path);
    writeBytes(path, whole.substr(0, size));
}

void overwrite(const std::string& path, size_t size) {
    fs::remove(path);
    writeBytes(path, noise(size));
}

class DamagedResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            kvapptest::dataHome() + "/../" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder);
        folder = fs::canonical(folder).string();
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // A resource folder whose every file is a link to the built one.
    std::string linkedResources(const std::string& name) {
        const std::string root = folder + "/" + name;
        const fs::path source = fs::canonical(KELVOS_RESOURCES_DIR);
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(source)) {
            const fs::path target = root / fs::relative(entry.path(), source);
            if (entry.is_directory())
                fs::create_directories(target);
            else
                fs::create_symlink(entry.path(), target);
        }
        return root;
    }

    // Runs the whole program headless on `resources`, with a data folder of its own beside them,
    // `before` ahead of it on the shell line (limits, environment) and `arguments` after the
    // resource folder; `log` gets all it printed. The time limit turns a hang into a failure
    // (status 124) instead of a stuck suite.
    int runDriver(const std::string& resources, const std::string& arguments, std::string* log,
                  const std::string& before = "") {
        const std::string data = resources + "-xdg";
        fs::create_directories(data);
        const int status = kvapptest::runCommand(
            "cd '" + folder + "' && " + before + "XDG_DATA_HOME='" + data +
            "' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy timeout 300 '" KELVOS_DRIVER
            "' --resources '" +
            resources + "' " + arguments + " > log.txt 2>&1");
        *log = kvapptest::readFile(folder + "/log.txt");
        return status;
    }

    // What goes before the driver on its shell line to run it within the memory a desktop gives
    // the game: a gigabyte of address space, twice what the program takes with the rasterizer's
    // threads and the allocator's arenas held to two (they reserve address space by the machine's
    // core count); under the sanitizers, which reserve terabytes of address space for their shadow
    // memory, no allocation of more than 256 MB.
    static std::string memoryLimit() {
#ifdef KV_TEST_ASAN
        return "ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:max_allocation_size_mb=256:allocator_may_return_null=0\" ";
#else
        return "ulimit -v 1048576 && LP_NUM_THREADS=2 MALLOC_ARENA_MAX=2 ";
#endif
    }

    std::string folder;
};

TEST_F(DamagedResourcesTest, TheGameStartsAndNamesTheDamagedFile) {
    struct Case {
        const char* what;
        std::function<void(const std::string&)> damage;
        const char* logged;
    } cases[] = {
        {"splash picture cut short", [](const std::string& r) { cutShort(r + "/images/splash.png", 2000); },
         "splash.png"},
        {"settings missing", [](const std::string& r) { fs::remove(r + "/data/gameSetup.plist"); },
         "gameSetup.plist"},
        {"data table missing", [](const std::string& r) { fs::remove(r + "/data/params/kelvoStats.plist"); },
         "kelvoStats.plist"},
        {"data table overwritten",
         [](const std::string& r) { overwrite(r + "/data/params/helmets.plist", 900); }, "helmets.plist"},
        {"language tables overwritten",
         [](const std::string& r) {
             for (const char* language : {"English", "fr", "es", "de", "it"})
                 overwrite(r + "/" + language + ".lproj/localizable.strings", 3001);
         },
         "localizable.strings"},
        {"sound project cut short", [](const std::string& r) { cutShort(r + "/sounds/kelvos.fev", 700); },
         "kelvos.fev"},
        {"music project overwritten",
         [](const std::string& r) { overwrite(r + "/sounds/kelvos_music.fev", 400); }, "kelvos_music.fev"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string resources = linkedResources(std::string("r") + std::to_string(&c - cases));
        c.damage(resources);
        std::string log;
        const int status = runDriver(resources, "--frames 120", &log);
        EXPECT_EQ(status, 0) << log;
        EXPECT_NE(log.find("frames drawn: 120"), std::string::npos) << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
}

// A well-formed PNG of a few dozen bytes whose header declares 16384 x 16384 RGBA: a gigabyte of
// pixels that its few bytes of image data could never fill.
std::string pngDeclaringAGigabyte() {
    const kvtest::png::Bytes oneZeroByte = {0x78, 0x9c, 0x63, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01};
    const kvtest::png::Bytes file =
        kvtest::png::file(kvtest::png::header(16384, 16384, 8, 6, false), {{"IDAT", oneZeroByte}});
    return std::string(file.begin(), file.end());
}

// A valid PNG of 8192 x 8193 grey pixels of a bit each with a transparent grey, whose 15 kB of data
// really fill it: 256 MB once decoded to RGBA, in a texture padded to 8192 x 16384 (512 MB).
std::string denseSplashPng() {
    const kvtest::png::Bytes file = kvtest::png::stripedGrey(8192, 8193, 1, false, true);
    return std::string(file.begin(), file.end());
}

// The splash picture is decoded at start-up for the window's icon and the splash screen: one that
// declares far more than it holds, and a valid one far larger than any picture the game takes, are
// refused with a log line, and the game starts within the memory a desktop gives it. The program
// runs under a memory limit (an address-space limit, or under the sanitizers the largest allocation
// they allow), so that a decoder that reserves what the header declares fails here at once instead
// of zero-filling a gigabyte. The valid one used to be decoded, then copied into its padded texture,
// whose allocation failed (std::bad_alloc, status 134) before the first frame.
TEST_F(DamagedResourcesTest, ASplashLargerThanAnyPictureTakenIsRefusedWithinTheMemoryLimit) {
    const struct {
        const char* what;
        std::string splash;
    } cases[] = {
        {"declaring a gigabyte", pngDeclaringAGigabyte()},
        {"a valid 8192 x 8193 picture", denseSplashPng()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string resources = linkedResources(std::string("r") + std::to_string(&c - cases));
        fs::remove(resources + "/images/splash.png");
        // The resource folder holds its pictures scrambled, as the content tool writes them.
        std::string splash = c.splash;
        kvengine::scrambleDataBuffer(reinterpret_cast<unsigned char*>(splash.data()),
                                     static_cast<unsigned>(splash.size()));
        writeBytes(resources + "/images/splash.png", splash);
        std::string log;
        const int status = runDriver(resources, "--frames 120", &log, memoryLimit());
        EXPECT_EQ(status, 0) << log;
        EXPECT_NE(log.find("frames drawn: 120"), std::string::npos) << log;
        EXPECT_NE(log.find("splash.png"), std::string::npos) << log;
    }
}

// The six cursor pictures are decoded as the window opens, held to the bounds of every picture the
// game takes: ones that declare far more than they hold, or larger than any picture taken, are
// refused before their memory is taken, as a damaged one is, and the game starts without those
// cursors within the memory a desktop gives it, with a line naming each file. The decoder's line
// named none, and the cursors' loading said nothing.
TEST_F(DamagedResourcesTest, CursorPicturesLargerThanAnyPictureTakenAreRefusedWithinTheMemoryLimit) {
    const std::string built =
        kvapptest::readFile(std::string(KELVOS_RESOURCES_DIR) + "/images/cursors/open.png");
    ASSERT_GT(built.size(), 100u);
    const struct {
        const char* what;
        std::string cursor;
        bool scrambled; // as the content tool writes pictures
    } cases[] = {
        {"declaring a gigabyte", pngDeclaringAGigabyte(), false},
        {"a valid 8192 x 8193 picture", denseSplashPng(), false},
        {"cut short", built.substr(0, 100), true},
    };
    const char* const cursors[] = {"open.png",           "open_grab.png", "pinch.png",
                                   "pinch_released.png", "point.png",     "point_pressed.png"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string resources = linkedResources(std::string("r") + std::to_string(&c - cases));
        std::string cursor = c.cursor;
        if (!c.scrambled)
            kvengine::scrambleDataBuffer(reinterpret_cast<unsigned char*>(cursor.data()),
                                         static_cast<unsigned>(cursor.size()));
        for (const char* name : cursors) {
            fs::remove(resources + "/images/cursors/" + name);
            writeBytes(resources + "/images/cursors/" + name, cursor);
        }
        std::string log;
        const int status = runDriver(resources, "--frames 120", &log, memoryLimit());
        EXPECT_EQ(status, 0) << log;
        EXPECT_NE(log.find("frames drawn: 120"), std::string::npos) << log;
        for (const char* name : cursors)
            EXPECT_NE(log.find(std::string("cursor picture ") + name), std::string::npos) << name << "\n"
                                                                                          << log;
    }
}

// A mission whose level is missing fails to load while it fades in: the player lands on the
// world map (state 9) with a message pop-up (24, kind 8) saying so, instead of a loading screen
// that never ends.
TEST_F(DamagedResourcesTest, AMissionThatFailsToLoadLeadsBackToTheMapWithAMessage) {
    const std::string resources = linkedResources("r");
    fs::remove(resources + "/levels/M01a.tmx");
    std::string log;
    const int status = runDriver(
        resources, "--mission M01a --frames 100 --draw-every 1000 --trace-states 1 --shot 100:map.png", &log);
    EXPECT_EQ(status, 0) << log;
    EXPECT_NE(log.find("frames drawn: 100"), std::string::npos) << log;
    EXPECT_NE(log.find("M01a"), std::string::npos) << "the failed mission is named: " << log;
    const size_t map = log.find(": current 9 previous");
    ASSERT_NE(map, std::string::npos) << "back on the world map: " << log;
    EXPECT_NE(log.find(": current 24 previous 9 pop-up 8", map), std::string::npos) << log;
}

// The built level C0M01 made `wide` x `high` cells, map and reef layer alike, rock filling its
// lowest quarter: a valid file of a few kilobytes, as the content tool writes it.
std::string levelOfCells(const std::string& built, int wide, int high) {
    std::string level = built;
    const std::string shipped = "width=\"30\" height=\"19\"";
    const std::string declared =
        "width=\"" + std::to_string(wide) + "\" height=\"" + std::to_string(high) + "\"";
    int replaced = 0;
    for (size_t at = level.find(shipped); at != std::string::npos; at = level.find(shipped, at), ++replaced)
        level.replace(at, shipped.size(), declared);
    const size_t data = level.find("<data "), end = level.find("</data>");
    if (replaced != 2 || data == std::string::npos || end == std::string::npos) return "";
    std::vector<uint32_t> cells(size_t(wide) * size_t(high), 0);
    std::fill(cells.begin() + std::ptrdiff_t(size_t(wide) * size_t(high - high / 4)), cells.end(), 1u);
    level.replace(data, end + 7 - data, kvtest::dataElement(cells, kvtest::TmxData::Zlib));
    return level;
}

// A level whose map costs more than a map may (300 x 190 or 2048 x 2048 cells, a valid file of
// 4 and 25 kB) is refused with a line naming the limit, and the player lands on the world map with
// a message, as for a missing level, within the memory a desktop gives the game. The larger one
// ended the game (std::bad_alloc, status 134) as its first frames laid the level's weed hundreds of
// times around it; the smaller one was played with its reef layer dropped for want of an atlas. A
// level at the limits, 128 x 128 cells of 64 pixels, is played within the same memory.
TEST_F(DamagedResourcesTest, ALevelMapPastTheMapLimitsIsRefusedWithinTheMemoryLimit) {
    const std::string built = kvapptest::readFile(std::string(KELVOS_RESOURCES_DIR) + "/levels/C0M01.tmx");
    ASSERT_FALSE(built.empty());
    const struct {
        const char* what;
        int wide, high;
        bool refused;
    } cases[] = {
        {"300 x 190 cells", 300, 190, true},
        {"2048 x 2048 cells", 2048, 2048, true},
        {"at the limits, 128 x 128 cells", 128, 128, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string resources = linkedResources(std::string("r") + std::to_string(&c - cases));
        const std::string level = levelOfCells(built, c.wide, c.high);
        ASSERT_FALSE(level.empty()) << "the built C0M01.tmx is not the 30 x 19 level it was";
        fs::remove(resources + "/levels/C0M01.tmx");
        writeBytes(resources + "/levels/C0M01.tmx", level);
        std::string log;
        // Every frame drawn: the scenery around a level is laid, and read, as it is first drawn.
        const int status =
            runDriver(resources, "--mission C0M01 --frames 120 --trace-states 1", &log, memoryLimit());
        EXPECT_EQ(status, 0) << log;
        EXPECT_NE(log.find("frames drawn: 120"), std::string::npos) << log;
        const size_t refusal =
            log.find("C0M01.tmx' refused: the map of " + std::to_string(c.wide) + " x " +
                     std::to_string(c.high) + " cells of 64 x 64 pixels has more than the 16384 cells");
        const size_t map = log.find(": current 9 previous");
        if (c.refused) {
            EXPECT_NE(refusal, std::string::npos) << log;
            EXPECT_NE(map, std::string::npos) << "back on the world map: " << log;
            if (map != std::string::npos) {
                EXPECT_NE(log.find(": current 24 previous 9 pop-up 8", map), std::string::npos) << log;
            }
        } else {
            EXPECT_EQ(log.find("refused"), std::string::npos) << log;
            EXPECT_NE(log.find(": current 18 previous"), std::string::npos) << "in the mission: " << log;
            EXPECT_EQ(map, std::string::npos) << log;
        }
    }
}

// Sheets, fonts and sounds are loaded by the screens: each damaged one is refused with a log line
// and leaves nothing half-made behind.
TEST_F(DamagedResourcesTest, DamagedSheetsFontsAndSoundsAreRefusedOutLoud) {
    kvtest::GLTestContext gl;
    if (!gl.open(64, 64)) KVTEST_REQUIRED_MISSING("no OpenGL context");
    kvengine::CCAutoreleasePoolStack::getInstance().push();
    const std::string resources = linkedResources("r");

    std::vector<std::string> sheets;
    for (const fs::directory_entry& entry : fs::directory_iterator(resources + "/sheets"))
        if (entry.path().extension() == ".plist") sheets.push_back(entry.path().string());
    ASSERT_FALSE(sheets.empty());
    kvengine::CCSpriteFrameCache* frames = kvengine::CCSpriteFrameCache::getInstance();
    for (size_t i = 0; i < sheets.size(); ++i) {
        const std::string& plist = sheets[i];
        SCOPED_TRACE(plist);
        const std::string picture = plist.substr(0, plist.size() - 6) + ".pvr.ccz";
        // Alternately the description and the picture: cut short, or overwritten.
        const std::string& damaged = i % 2 == 0 ? plist : picture;
        if (i % 4 < 2)
            cutShort(damaged, fs::file_size(damaged) / 2);
        else
            overwrite(damaged, 4096);
        kvapptest::LogCapture log;
        frames->addSpriteFramesWithFile(plist.c_str());
        EXPECT_TRUE(log.contains(fs::path(damaged).filename().string()))
            << (log.lines.empty() ? "" : log.lines[0]);
        EXPECT_EQ(frames->frameCount(), 0u);
    }
    kvengine::CCTextureCache::getInstance()->removeAllTextures();

    for (const char* font : {"times32.fnt", "junction12.fnt"}) {
        SCOPED_TRACE(font);
        const std::string fnt = resources + "/fonts/" + font;
        const std::string name(font, std::string(font).size() - 4);
        cutShort(resources + "/fonts/" + name + ".png", 300);
        cutShort(resources + "/fonts/" + name + "-hd.png", 300);
        kvapptest::LogCapture log;
        EXPECT_EQ(kvengine::CCLabelBMFont::createWithString("Kelvos", fnt.c_str()), nullptr);
        EXPECT_TRUE(log.contains(name));
        overwrite(fnt, 500);
        kvengine::CCLabelBMFont::purgeCachedData();
        EXPECT_EQ(kvengine::CCLabelBMFont::createWithString("Kelvos", fnt.c_str()), nullptr);
        EXPECT_TRUE(log.contains(font));
    }

    kvengine::CCSDLAudioBackend audio(4);
    ASSERT_TRUE(audio.isOpen());
    const std::string sound = resources + "/sounds/sfx/Pawn_bounce.wav";
    cutShort(sound, 30);
    kvapptest::LogCapture log;
    EXPECT_EQ(audio.loadSound(sound), 0u);
    overwrite(sound, 5000);
    EXPECT_EQ(audio.loadSound(sound), 0u);
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_TRUE(log.contains("Pawn_bounce.wav"));
    kvengine::CCAutoreleasePoolStack::getInstance().pop();
}

} // namespace
