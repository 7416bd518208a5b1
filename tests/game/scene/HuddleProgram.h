#pragma once
// What the multiplayer program tests share: the clicks through the set-up screen (entered by the
// driver, as the mode has no door on the main menu) to a launched match, the states that road
// passes, and the result screen's score table.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace huddletest {

class HuddleProgram : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    explicit HuddleProgram(const std::string& prefix) : DriverProgram(KELVOS_DRIVER, prefix) {}

    /// The pointer moved to (x, y), pressed there on `frame` and released on the next.
    static std::string click(int frame, int x, int y) {
        const std::string at = std::to_string(x) + ":" + std::to_string(y);
        return " --event " + std::to_string(frame) + ":move:" + at + tap(frame, x, y);
    }
    /// Driver arguments from the set-up screen to a launched match: the button of `players`, a
    /// press of the right arrow on each of `rightFrames` (the map list starts on its first map),
    /// and the chosen map's bubble clicked on `launchFrame`.
    static std::string setUpMatch(int players, const std::vector<int>& rightFrames, int launchFrame) {
        // The player buttons stand at a quarter, half and three quarters of the window's width.
        const int button = players == 2 ? 240 : 720;
        std::string arguments = " --menu-state 20:8" + click(40, button, 300);
        for (const int frame : rightFrames)
            arguments += " --event " + std::to_string(frame) + ":key:right";
        return arguments + click(launchFrame, 480, 265);
    }
    /// The run went through the set-up screen (8), the multiplayer maps (9), the launch (17) and
    /// the match (18), in that order (needs --trace-states).
    void expectSetUpRoad() const {
        const std::vector<int> road = states();
        const std::vector<int> wanted = {8, 9, 17, 18};
        ASSERT_GE(road.size(), wanted.size()) << log();
        EXPECT_TRUE(std::equal(wanted.begin(), wanted.end(), road.begin())) << log();
    }
    /// The white pixels of the window's upper half, where the result screen's score table shows
    /// its title and rows over the darkened board.
    static int whiteInUpperHalf(const kvengine::CCDecodedImage& result) {
        int white = 0;
        for (unsigned y = 0; y < result.height / 2; ++y)
            for (unsigned x = 0; x < result.width; ++x) {
                const size_t at = (static_cast<size_t>(y) * result.width + x) * result.bytesPerPixel();
                white +=
                    result.pixels[at] > 235 && result.pixels[at + 1] > 235 && result.pixels[at + 2] > 235;
            }
        return white;
    }
};

} // namespace huddletest
