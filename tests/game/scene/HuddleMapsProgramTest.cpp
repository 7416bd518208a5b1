// A multiplayer match on every map of the huddle screen, with two and with four players, played to
// its result screen by kelvos_driver: the set-up screen (entered by the driver, as the mode has no
// door on the main menu), the player-count button, the map chosen with the arrow keys and launched
// from its bubble. The driver's strike hand (--strikes) plays every turn as soon as the board is
// still: it taps the bubble of a kelvo out of sight, strikes the other kelvo nearest a hole from
// its far side, and skips a turn whose strike was not taken. A map that keeps kelvos from its
// holes, or a camera that never settles on a kelvo, leaves the match unfinished. Traces and the
// result screens are kept in build/screenshots (program_huddlemaps_*).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HuddleProgram.h"

namespace {

constexpr int kLaunchFrame = 175;    // the click on the chosen map's bubble
constexpr int kResultFrames = 300;   // from the winner to a settled result screen
constexpr int kLongestMatch = 30000; // frames a match may take at most (500 s of game time)

class HuddleMapsProgramTest : public huddletest::HuddleProgram {
protected:
    HuddleMapsProgramTest() : HuddleProgram("huddlemaps") {}

    /// The driver's arguments: the set-up screen, the player-count button, `rights` presses of the
    /// right arrow (the map list starts on its first map), the bubble, then the strike hand.
    static std::string match(int players, int rights, int seed, const std::string& name) {
        // The carousel turns between two presses.
        std::vector<int> rightFrames;
        for (int press = 0; press < rights; ++press)
            rightFrames.push_back(90 + press * 40);
        return "--seed " + std::to_string(seed) +
               " --draw-every 1000 --tap-dialogues --strikes 300 --trace-states 1 --trace " + name + ".txt" +
               setUpMatch(players, rightFrames, kLaunchFrame) + " --shot @EVENT_GAME_WINNER#1+" +
               std::to_string(kResultFrames - 1) + ":" + name + "_result.png --event @EVENT_GAME_WINNER#1+" +
               std::to_string(kResultFrames) + ":close --frames " + std::to_string(kLongestMatch);
    }
    static int count(const std::vector<std::string>& lines, const std::string& part, int until) {
        int n = 0;
        for (int i = 0; i < until && i < static_cast<int>(lines.size()); ++i)
            n += lines[static_cast<size_t>(i)].find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(HuddleMapsProgramTest, EveryMapEndsOnTheResultScreenWithTwoAndWithFourPlayers) {
    // The maps in the huddle screen's order ("item_number").
    const struct {
        const char* map;
        int rights;
        int seed;          // the respawn points drawn; some draws take The Big Rock's matches much longer
        const char* piece; // an object only this map has: the right map was launched
    } maps[] = {{"caves", 0, 1, "KVVortex"}, {"bigrock", 1, 4, "KVSpikyBall"}, {"race", 2, 1, "KVGeyser"}};
    for (const auto& m : maps)
        for (const int players : {2, 4}) {
            const std::string name = "huddlemaps_" + std::string(m.map) + "_" + std::to_string(players) + "p";
            SCOPED_TRACE(name);
            // A new profile's team has three kelvos: four players need a fourth in the team.
            if (players == 4)
                installProfile("huddle4");
            else
                clearProfile();
            ASSERT_EQ(run(match(players, m.rights, m.seed, name)), 0) << log();
            keep(name + ".txt", "program_" + name + "_trace.txt");
            // The set-up screen (8), the multiplayer maps (9), the launch (17) and the match (18).
            ASSERT_NO_FATAL_FAILURE(expectSetUpRoad());

            const std::vector<std::string> lines = traceLines(name + ".txt");
            const int started = find(lines, " EVENT_TURN_START_PLAYER ");
            ASSERT_GE(started, 0) << log();
            EXPECT_EQ(count(lines, " EVENT_NEW_ACTOR KVKelvoPlayer ", started), players);
            EXPECT_GT(count(lines, " EVENT_NEW_ACTOR " + std::string(m.piece) + " ", started), 0);
            // Kelvos fell and came back; the first player to three points won.
            const int winner = find(lines, " EVENT_GAME_WINNER ");
            ASSERT_GT(winner, started) << "the match did not end in " << kLongestMatch << " frames";
            const int falls = count(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer ", winner);
            EXPECT_GE(falls, 3);
            std::printf("%s: %d turns, %d falls, won at frame %d\n", name.c_str(),
                        count(lines, " EVENT_START_TURN ", winner), falls,
                        frameOf(lines[static_cast<size_t>(winner)]));
            // The result screen: its score table's white title and rows over the darkened board,
            // in the window's upper half.
            kvengine::CCDecodedImage result;
            ASSERT_TRUE(keepShot(name + "_result.png", result));
            EXPECT_GT(whiteInUpperHalf(result), 1500) << "no score table";
        }
}

} // namespace
