// Multiplayer matches on every map of the huddle screen, with two and with four players, played to
// their result screens by kelvos_driver: the set-up screen (entered by the driver, as the mode has no
// door on the main menu), the player-count button, the map chosen with the arrow keys and launched
// from its bubble. The driver's strike hand (--strikes) plays every turn as soon as the board is
// still: it taps the bubble of a kelvo out of sight, strikes the other kelvo nearest a hole from its
// far side, and skips a turn whose strike was not taken. Several plays per map and player count
// (the seed draws the respawn points; the strike's length changes every blow): a map that keeps
// kelvos from its holes, or a camera that never hands a kelvo over, leaves a match unfinished.
// The runs draw nothing but the result screen. Traces and result screens are kept in
// build/screenshots (program_huddlemaps_*). One suite per map, so that ctest plays the maps side by
// side.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "HuddleProgram.h"

namespace {

constexpr int kLaunchFrame = 175;    // the click on the chosen map's bubble
constexpr int kResultFrames = 300;   // from the winner to a settled result screen
constexpr int kLongestMatch = 30000; // frames a match may take at most (500 s of game time)

/// One match: the player count, the seed and the strike hand's pull length.
struct HuddleMapsProgramPlay {
    int players;
    int seed;
    int length;
};

class HuddleMapsProgramTest : public huddletest::HuddleProgram {
protected:
    HuddleMapsProgramTest() : HuddleProgram("huddlemaps") {}

    /// Plays each of `plays` on the map `rights` presses of the right arrow from the first one,
    /// whose own piece (an object only this map has) is `piece`, and checks it ended on the result
    /// screen.
    void playMap(const std::string& map, int rights, const std::string& piece,
                 std::initializer_list<HuddleMapsProgramPlay> plays) {
        for (const HuddleMapsProgramPlay& play : plays) {
            const std::string name = "huddlemaps_" + map + "_" + std::to_string(play.players) + "p_seed" +
                                     std::to_string(play.seed) + "_" + std::to_string(play.length);
            SCOPED_TRACE(name);
            // A new profile's team has three kelvos: four players need a fourth in the team.
            if (play.players == 4)
                installProfile("huddle4");
            else
                clearProfile();
            ASSERT_EQ(run(match(play, rights, name)), 0) << log();
            keep(name + ".txt", "program_" + name + "_trace.txt");
            // The set-up screen (8), the multiplayer maps (9), the launch (17) and the match (18).
            ASSERT_NO_FATAL_FAILURE(expectSetUpRoad());

            const std::vector<std::string> lines = traceLines(name + ".txt");
            const int started = find(lines, " EVENT_TURN_START_PLAYER ");
            ASSERT_GE(started, 0) << log();
            EXPECT_EQ(count(lines, " EVENT_NEW_ACTOR KVKelvoPlayer ", started), play.players);
            EXPECT_GT(count(lines, " EVENT_NEW_ACTOR " + piece + " ", started), 0) << "not the map " << map;
            // Whenever the camera found the kelvo of the turn out of play, it brought it back
            // into play (a tap on its bubble does).
            const int lost = find(lines, " EVENT_CAM_UNPLAYABLE ");
            for (int at = lost; at >= 0; at = find(lines, " EVENT_CAM_UNPLAYABLE ", at + 1))
                EXPECT_GT(find(lines, " EVENT_CAM_PLAYABLE ", at), at)
                    << "the kelvo of the turn was never handed over after " << lines[static_cast<size_t>(at)];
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

private:
    /// The driver's arguments: the set-up screen, the player-count button, `rights` presses of the
    /// right arrow (the map list starts on its first map), the bubble, then the strike hand.
    static std::string match(const HuddleMapsProgramPlay& play, int rights, const std::string& name) {
        // The carousel turns between two presses.
        std::vector<int> rightFrames;
        for (int press = 0; press < rights; ++press)
            rightFrames.push_back(90 + press * 40);
        return "--seed " + std::to_string(play.seed) + " --draw-every 100000 --tap-dialogues --strikes " +
               std::to_string(play.length) + " --trace-states 1 --trace " + name + ".txt" +
               setUpMatch(play.players, rightFrames, kLaunchFrame) + " --shot @EVENT_GAME_WINNER#1+" +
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

// The maps in the huddle screen's order ("item_number"). On The Twin Caves with four players and on
// The Big Rock with two and four, some of the plays never ended on the maps' old designs: kelvos
// driven to the walls, the sea bed and the surface sat beside holes that lay out in the open water.
class HuddleTwinCavesProgramTest : public HuddleMapsProgramTest {};
class HuddleBigRockProgramTest : public HuddleMapsProgramTest {};
class HuddleCurrentRaceProgramTest : public HuddleMapsProgramTest {};

TEST_F(HuddleTwinCavesProgramTest, EveryPlayEndsOnTheResultScreen) {
    playMap("caves", 0, "KVVortex", {{2, 1, 350}, {2, 2, 250}, {4, 2, 300}, {4, 4, 300}});
}

TEST_F(HuddleBigRockProgramTest, EveryPlayEndsOnTheResultScreen) {
    playMap("bigrock", 1, "KVSpikyBall", {{2, 2, 300}, {2, 1, 250}, {4, 2, 300}, {4, 2, 350}, {4, 3, 350}});
}

// Seed 3 with two players hands the turn, at frame 15,096, to a kelvo in the corridor's upper-left
// corner, a few points beyond the camera's margin: the view has to go to the map's very edge to
// bring her into play.
TEST_F(HuddleCurrentRaceProgramTest, EveryPlayEndsOnTheResultScreen) {
    playMap("race", 2, "KVGeyser", {{2, 3, 300}, {2, 1, 300}, {4, 5, 300}, {4, 3, 350}});
}

} // namespace
