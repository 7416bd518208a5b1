// The whole program, run by kelvos_driver: in M01c the player knocks out the guard crab, taps the
// pearl it leaves and skips to the second player turn, when the nest sends a crab in that
// flashes; in C0M13 the player zooms out with the keyboard and the enemies' markers show.
// Screenshots are kept in build/screenshots (program_pickups_*).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

class PickupsProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    PickupsProgramTest() : DriverProgram(KELVOS_DRIVER, "pickups") {}
    /// Pixels of the marker's yellow (the tint (255, 255, 0) over the white art) in the box
    /// [x0, x1) x [y0, y1), from the top left.
    static int yellowPixels(const kvengine::CCDecodedImage& image, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const size_t at = (static_cast<size_t>(y) * image.width + x) * image.bytesPerPixel();
                count +=
                    image.pixels[at] > 200 && image.pixels[at + 1] > 200 && image.pixels[at + 2] < 90 ? 1 : 0;
            }
        return count;
    }
};

TEST_F(PickupsProgramTest, APearlIsTappedAndACrabFromTheNestFlashesIn) {
    // The guard crab is knocked out in the first turn; the three kelvos skip to the second turn. The
    // helps a new profile hears (the pearls, then the heal and the dash as those kelvos' turns
    // begin) are tapped through by the driver.
    ASSERT_EQ(run("--mission M01c --seed 3 --frames 250 --tap-dialogues --trace trace.txt"
                  " --event 80:knock-out:enemy:0"
                  " --event 84:tap-pickup --event 160:skip-turn --event 200:skip-turn --event 240:skip-turn"
                  " --shot 238:pickups_before.png --shot 247:pickups_flash.png"),
              0)
        << log();
    keep("trace.txt", "program_pickups_trace.txt");
    const std::vector<std::string> lines = traceLines();
    const int pearl = find(lines, " EVENT_NEW_ACTOR KVPearl ");
    ASSERT_GE(pearl, 0) << file("trace.txt");
    const int tap = find(lines, " EVENT_SINGLE_TAP ", pearl);
    ASSERT_GT(tap, pearl) << log();
    EXPECT_EQ(frameOf(lines[tap]), 85) << "the tap on the pearl is the game's";
    EXPECT_EQ(find(lines, "EVENT_USELESS_TAP_DURING_AI_TURN"), -1);
    const int spawn = find(lines, " EVENT_NEW_ACTOR KVCrab ", tap);
    ASSERT_GT(spawn, tap) << file("trace.txt");
    EXPECT_EQ(frameOf(lines[spawn]), 243);

    // The flash over the nest (under the gate, on the right) is white.
    kvengine::CCDecodedImage before;
    kvengine::CCDecodedImage flash;
    ASSERT_TRUE(keepShot("pickups_before.png", before));
    ASSERT_TRUE(keepShot("pickups_flash.png", flash));
    EXPECT_GT(kvtest::meanBrightness(flash, 820, 395, 870, 435),
              kvtest::meanBrightness(before, 820, 395, 870, 435) + 60.0);
}

TEST_F(PickupsProgramTest, ZoomingOutWithTheKeyboardShowsTheEnemyMarkers) {
    // The opening dialogue is tapped through, then ten presses of the minus key, one a frame.
    std::string play =
        "--mission C0M13 --seed 3 --frames 252 --shot 198:pickups_near.png --shot 250:pickups_far.png";
    for (int frame = 140; frame <= 185; frame += 15)
        play += " --event " + std::to_string(frame) + ":down:480:300 --event " + std::to_string(frame + 1) +
                ":up:480:300";
    for (int frame = 200; frame < 210; ++frame)
        play += " --event " + std::to_string(frame) + ":key:minus";
    ASSERT_EQ(run(play), 0) << log();
    kvengine::CCDecodedImage near;
    kvengine::CCDecodedImage far;
    ASSERT_TRUE(keepShot("pickups_near.png", near));
    ASSERT_TRUE(keepShot("pickups_far.png", far));
    // The right of the window, where the crab and the shrimp are (the kelvos are on the left).
    const int nearYellow = yellowPixels(near, 400, 100, 960, 600);
    const int farYellow = yellowPixels(far, 400, 100, 960, 600);
    EXPECT_GT(farYellow, nearYellow + 200) << "the markers ring the crab and the shrimp";
}

} // namespace
