// The whole program, run by kelvos_driver on M01a with SDL's "disk" audio driver, which writes the
// mixed sound to a file instead of a sound card: a mission has music, so the sound the player
// hears goes on between the effects instead of falling silent once the menu's theme stops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/DriverProgram.h"

namespace {

// The mixer's output: 44100 frames a second, 16-bit stereo.
constexpr size_t kFrameRate = 44100;
constexpr size_t kChannels = 2;
// Windows of 50 ms; one is silent when no sample of it reaches this level.
constexpr size_t kWindow = kFrameRate / 20 * kChannels;
constexpr int kQuiet = 64;

class MusicProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    MusicProgramTest() : DriverProgram(KELVOS_DRIVER, "music") {}
};

TEST_F(MusicProgramTest, AMissionPlaysMusicSoItsSoundNeverFallsSilent) {
    // The game makes its resource folder the current directory: the file is named in full. The
    // disk driver writes at the pace of a sound card from the moment the game opens it, so the run
    // is paced: its frames take at least their game time, and the sound covers all ten seconds
    // however quick the machine.
    ASSERT_EQ(run("--mission M01a --seed 1 --frames 600 --paced --draw-every 100000",
                  "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + folder + "/sound.raw'"),
              0)
        << log();
    const std::string bytes = file("sound.raw");
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                               (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    // The loudest sample of each window, up to the last tenth of a second (the shutdown stops the
    // sound before the driver closes).
    std::vector<int> loudest;
    for (size_t at = 0; at + kWindow <= samples.size(); at += kWindow) {
        int peak = 0;
        for (size_t i = at; i < at + kWindow; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        loudest.push_back(peak);
    }
    if (loudest.size() >= 2) loudest.resize(loudest.size() - 2);
    size_t first = 0;
    while (first < loudest.size() && loudest[first] < kQuiet)
        ++first;
    // From the first sound of the mission on, there is always something to hear.
    ASSERT_GE(loudest.size(), first + 4) << "the disk driver wrote " << bytes.size() << " bytes";
    std::string silent;
    for (size_t i = first; i < loudest.size(); ++i)
        if (loudest[i] < kQuiet) silent += " " + std::to_string(i * 50) + " ms";
    EXPECT_EQ(silent, "") << "silent windows of the " << loudest.size() << " (from " << first * 50 << " ms):";
}

} // namespace
