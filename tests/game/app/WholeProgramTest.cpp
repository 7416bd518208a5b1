// Whole-program tests: the game's real start-up run by kelvos_driver (headless, fixed time step)
// and the game executable itself.
#include <gtest/gtest.h>

#include <cstdlib>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>

#include "AppTestSupport.h"
#include "engine/files/CCFileUtils.h"
#include "engine/platform/CCInstanceLock.h"
#include "engine/textures/CCDecodedImage.h"

namespace fs = std::filesystem;

namespace {

struct Pixel {
    int r, g, b;
};

class WholeProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder =
            kvapptest::dataHome() + "/../" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(folder);
        fs::create_directories(folder + "/xdg");
        folder = fs::canonical(folder).string();
    }
    /// Runs a program with its own data folder, headless; output goes to log.txt.
    int run(const std::string& program, const std::string& arguments, const std::string& extraEnv = "") {
        const std::string command = "cd '" + folder + "' && XDG_DATA_HOME='" + folder +
                                    "/xdg' SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + extraEnv +
                                    " '" + program + "' " + arguments + " > log.txt 2>&1";
        return kvapptest::runCommand(command);
    }
    std::string log() const { return kvapptest::readFile(folder + "/log.txt"); }
    [[nodiscard]] bool loadShot(const std::string& name, kvengine::CCDecodedImage& image) const {
        const std::string bytes = kvapptest::readFile(folder + "/" + name);
        return !bytes.empty() && image.initWithPngData(bytes.data(), bytes.size()) &&
               image.bytesPerPixel() >= 3;
    }
    static Pixel at(const kvengine::CCDecodedImage& image, unsigned x, unsigned y) {
        const size_t bpp = image.bytesPerPixel();
        const unsigned char* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * bpp];
        return {p[0], p[1], p[2]};
    }
    std::string folder;
};

} // namespace

TEST_F(WholeProgramTest, TheSplashHoldsThenGivesWayAndTheProfileIsSavedScrambled) {
    // At 60 frames a second: fully faded in after 1.5 s (frame 90), fading out from 3.5 s
    // (frame ~210), handed over at about 5 s (frame ~300).
    ASSERT_EQ(
        run(KELVOS_DRIVER,
            "--frames 330 --trace-states 1 --shot 150:hold.png --shot 303:after.png --overdraw frames.txt"),
        0)
        << log();
    EXPECT_NE(log().find("frames drawn: 330"), std::string::npos) << log();

    // One line a frame: the picture covers the window once while it shows. After the hand-over
    // the main menu's backdrop covers the window instead.
    std::istringstream lines(kvapptest::readFile(folder + "/frames.txt"));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
        int frame = 0;
        unsigned long long fragments = 0;
        double windows = 0;
        long long cpu = 0, wall = 0;
        ASSERT_EQ(std::sscanf(line.c_str(),
                              "frame %d: %llu fragments (%lf windows), cpu %lld us, wall %lld us", &frame,
                              &fragments, &windows, &cpu, &wall),
                  5)
            << line;
        EXPECT_EQ(frame, ++count);
        EXPECT_NEAR(windows, fragments / (960.0 * 600.0), 0.001) << line;
        if (frame == 150) {
            EXPECT_NEAR(windows, 1.0, 0.01) << line;
        }
    }
    EXPECT_EQ(count, 330);
    const size_t menu = log().find(": current 1 previous 0");
    ASSERT_NE(menu, std::string::npos) << "the main menu state follows: " << log();
    const size_t stateLine = log().rfind("state ", menu);
    ASSERT_NE(stateLine, std::string::npos);
    EXPECT_GT(std::atoi(log().c_str() + stateLine + 6), 303) << "after the splash: " << log();

    kvengine::CCDecodedImage hold;
    ASSERT_TRUE(loadShot("hold.png", hold));
    ASSERT_EQ(hold.width, 960u);
    ASSERT_EQ(hold.height, 600u);
    // The sea at the top is blue and the sand at the bottom is sand-coloured.
    const Pixel sea = at(hold, 40, 60);
    EXPECT_GT(sea.b, 120);
    EXPECT_GT(sea.b, sea.r + 40);
    const Pixel sand = at(hold, 40, 585);
    EXPECT_GT(sand.r, 150);
    EXPECT_GT(sand.r, sand.b + 40);

    kvengine::CCDecodedImage after;
    ASSERT_TRUE(loadShot("after.png", after));
    for (const auto& xy : {std::pair<unsigned, unsigned>{40, 60}, {480, 300}, {40, 585}}) {
        const Pixel p = at(after, xy.first, xy.second);
        EXPECT_LT(p.r + p.g + p.b, 12) << "the picture has faded out at " << xy.first << ", " << xy.second;
    }

    const std::string saved = kvapptest::readFile(folder + "/xdg/Kelvos/SavedSettings.plist");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.find("<?xml"), std::string::npos) << "stored scrambled";
    std::string plain = saved;
    kvengine::unscrambleDataBuffer(reinterpret_cast<unsigned char*>(plain.data()),
                                   static_cast<unsigned>(plain.size()));
    EXPECT_EQ(plain.rfind("<?xml", 0), 0u);
    EXPECT_NE(plain.find("playerProfile"), std::string::npos);
}

TEST_F(WholeProgramTest, ClosingDuringTheSplashEndsCleanlyWithoutMakingAProfile) {
    // Closed in the first frame, before the splash made the shared objects.
    ASSERT_EQ(run(KELVOS_DRIVER, "--frames 10 --event 1:close"), 0) << log();
    EXPECT_FALSE(fs::exists(folder + "/xdg/Kelvos/SavedSettings.plist")) << log();
}

TEST_F(WholeProgramTest, InputDuringTheSplashIsHarmless) {
    ASSERT_EQ(run(KELVOS_DRIVER,
                  "--frames 40 --event 5:down:480:300 --event 6:move:500:320 --event 7:up:500:320 "
                  "--event 8:key:escape --event 9:key:space --event 10:key:left"),
              0)
        << log();
}

TEST_F(WholeProgramTest, AMissingResourceFolderShowsNothingAndStillReachesTheMenu) {
    fs::create_directories(folder + "/empty");
    ASSERT_EQ(run(KELVOS_DRIVER, "--resources '" + folder + "/empty' --frames 330 --trace-states 1"), 0)
        << log();
    EXPECT_NE(log().find("splash.png"), std::string::npos) << "the missing picture is reported: " << log();
    // Without settings the introduction is not switched off: there is no video, the menu follows.
    EXPECT_NE(log().find("no introduction video"), std::string::npos) << log();
    EXPECT_NE(log().find(": current 1 previous 22"), std::string::npos) << log();
}

TEST_F(WholeProgramTest, TheGameRefusesToRunTwiceForOneUser) {
    kvengine::CCInstanceLock first;
    ASSERT_EQ(first.acquire(folder + "/xdg/Kelvos/instance.lock"), kvengine::CCInstanceLock::kAcquired);
    EXPECT_EQ(run(KELVOS_GAME, ""), 0);
    EXPECT_EQ(log(), "") << "silent";
    // A copy under another file name meets the same lock.
    fs::copy_file(KELVOS_GAME, folder + "/another-name");
    EXPECT_EQ(run(folder + "/another-name", ""), 0);
    EXPECT_EQ(log(), "");
}

TEST_F(WholeProgramTest, NoWindowMeansAMessageAndAFailureStatus) {
    const int status = run(KELVOS_GAME, "", "SDL_VIDEODRIVER=no-such-driver");
    EXPECT_NE(status, 0);
    EXPECT_NE(log().find("cannot open the game window"), std::string::npos) << log();
}

TEST_F(WholeProgramTest, WithoutAScreenDensityTheDesktopsShapeChoosesTheDesignSize) {
    // Virtual machines, remote desktops and virtual frame buffers tell no density: the desktop's
    // pixels are then taken as square. Wider than 3:2 gets the wide design.
    struct Case {
        const char* desktop;
        const char* design;
    };
    const Case cases[] = {
        {"1920x1080", "design size: 960 x 600"}, // 16:9
        {"1920x1200", "design size: 960 x 600"}, // 16:10
        {"1024x768", "design size: 800 x 600"},  // 4:3
    };
    for (const Case& c : cases) {
        ASSERT_EQ(run(KELVOS_DRIVER, std::string("--frames 1 --size ") + c.desktop), 0) << log();
        EXPECT_NE(log().find(c.design), std::string::npos) << c.desktop << ": " << log();
    }
}

// On a 21:9 desktop the wide design keeps its shape in the middle (1935 pixels of the 2560, 312
// either side) and the window shows the plane around it. Under every scene lies the game's water, a
// steady gradient: before the splash has faded in it fills the window, never black, the same on
// both sides. Each scene's own art reaches the window's edges over it (the splash, drawn as wide as
// the menus' sea, a menu screen, a mission's level and scenery): beside the frame it shows that
// art, not a band of the water (the splash stood between bands of it for its first seconds).
TEST_F(WholeProgramTest, OnA21To9DesktopWhatLiesBesideThePictureIsSteadyWaterOrTheScenesOwnArt) {
    const std::string wide = "--size 2560x1080 --draw-every 1000 ";
    // Far into both bands, at heights from the top to the bottom of the desktop.
    const unsigned columns[] = {20, 150, 290, 2270, 2400, 2540};
    const unsigned rows[] = {5, 300, 540, 800, 1075};

    ASSERT_EQ(run(KELVOS_DRIVER, wide + "--frames 150 --shot 1:water.png --shot 150:hold.png"), 0) << log();
    EXPECT_NE(log().find("design size: 960 x 600"), std::string::npos) << log();
    kvengine::CCDecodedImage water, hold;
    ASSERT_TRUE(loadShot("water.png", water));
    ASSERT_TRUE(loadShot("hold.png", hold));
    ASSERT_EQ(hold.width, 2560u);
    ASSERT_EQ(hold.height, 1080u);
    auto distance = [](const Pixel& a, const Pixel& b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    // The splash fades in: the picture itself changes between the two frames.
    EXPECT_GT(distance(at(water, 1280, 540), at(hold, 1280, 540)) +
                  distance(at(water, 400, 100), at(hold, 400, 100)),
              60);
    for (unsigned y : rows) {
        for (unsigned x : columns) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const Pixel band = at(water, x, y);
            EXPECT_GT(band.r + band.g + band.b, 60) << "not black";
            EXPECT_GT(band.b, band.r + 40) << "water blue";
            // Left and right alike.
            EXPECT_LE(distance(band, at(water, 2559 - x, y)), 3);
        }
    }
    const Pixel top = at(water, 150, 5);
    const Pixel bottom = at(water, 150, 1075);
    EXPECT_GT(top.b, bottom.b + 40) << "lighter water above, the deep below";
    const Pixel steadyLeft = at(water, 150, 540);

    // The splash held, a menu screen and a mission: their own art covers the desktop to its edges,
    // not the water under it.
    struct Case {
        const char* name;
        const char* arguments; ///< null: the splash's picture above
    };
    const Case cases[] = {
        {"splash", nullptr},
        {"options", "--frames 30 --menu-state 2:4 --shot 30:scene.png"},
        {"mission", "--frames 120 --mission M01a --seed 1 --shot 120:scene.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kvengine::CCDecodedImage shot;
        if (c.arguments != nullptr) {
            ASSERT_EQ(run(KELVOS_DRIVER, wide + c.arguments), 0) << log();
            ASSERT_TRUE(loadShot("scene.png", shot));
        }
        const kvengine::CCDecodedImage& image = c.arguments != nullptr ? shot : hold;
        ASSERT_EQ(image.width, 2560u);
        unsigned looked = 0, bare = 0, black = 0;
        for (unsigned y = 2; y < image.height; y += 8)
            for (unsigned x : columns) {
                const Pixel p = at(image, x, y);
                const Pixel band = at(water, x, y);
                ++looked;
                if (distance(p, band) <= 6) ++bare;
                if (p.r + p.g + p.b < 12) ++black;
            }
        EXPECT_LT(bare, looked / 10) << bare << " of " << looked
                                     << " pixels beside the frame are the bands' water " << steadyLeft.r
                                     << "," << steadyLeft.g << "," << steadyLeft.b;
        EXPECT_LT(black, looked / 100) << black << " of " << looked << " pixels beside the frame are black";
        // Art, not a band of tones: along a row beside the frame the picture changes (a band taken
        // from the picture's edge had one colour a row).
        for (unsigned x0 : {20u, 2270u}) {
            unsigned lines = 0, varied = 0;
            for (unsigned y = 0; y < image.height; y += 4) {
                int low = 1000, high = -1;
                for (unsigned x = x0; x <= x0 + 270; x += 10) {
                    const Pixel p = at(image, x, y);
                    low = std::min(low, p.r + p.g + p.b);
                    high = std::max(high, p.r + p.g + p.b);
                }
                ++lines;
                if (high - low > 8) ++varied;
            }
            EXPECT_GT(varied, lines / 4) << "beside the frame from " << x0 << ": " << varied << " of "
                                         << lines << " rows show the scene's art";
        }
    }
}

TEST_F(WholeProgramTest, TheFirstMissionLaunchShowsTheLoadingPictureFromTheFrameAfterTheClick) {
    // A new player: the splash, Play on the main menu (a click shows its buttons, a second presses
    // Play), then a click on the Prologue's first mission bubble on frame 470. Every frame from then
    // on shows the loading picture, until the mission takes over: never a black screen.
    const int frames[] = {472, 473, 480, 490, 500};
    std::string shots;
    for (int frame : frames)
        shots += " --shot " + std::to_string(frame) + ":launch" + std::to_string(frame) + ".png";
    ASSERT_EQ(run(KELVOS_DRIVER, "--frames 500 --draw-every 50 --trace-states 1"
                                 " --event 330:down:865:541 --event 331:up:865:541"
                                 " --event 340:down:865:541 --event 341:up:865:541"
                                 " --event 470:move:495:265 --event 470:down:495:265 --event 471:up:495:265" +
                                     shots),
              0)
        << log();
    EXPECT_NE(log().find(": current 18 "), std::string::npos) << "the mission did not start: " << log();
    for (int frame : frames) {
        kvengine::CCDecodedImage image;
        const std::string name = "launch" + std::to_string(frame) + ".png";
        ASSERT_TRUE(loadShot(name, image)) << name;
        double sum = 0;
        for (unsigned y = 0; y < image.height; y += 10)
            for (unsigned x = 0; x < image.width; x += 10) {
                const Pixel p = at(image, x, y);
                sum += (p.r + p.g + p.b) / 3.0;
            }
        const double mean = sum / ((image.height / 10) * (image.width / 10));
        EXPECT_GT(mean, 40.0) << "frame " << frame << " is nearly black";
        // The picture stands in its place from the first frame: its left part is not uncovered.
        double left = 0;
        for (unsigned y = 100; y < 400; y += 10)
            for (unsigned x = 20; x < 220; x += 10) {
                const Pixel p = at(image, x, y);
                left += (p.r + p.g + p.b) / 3.0;
            }
        EXPECT_GT(left / (30 * 20), 40.0) << "frame " << frame << ": the picture's left part is black";
    }
}
