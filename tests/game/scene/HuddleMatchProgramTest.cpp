// Multiplayer matches of the whole program, run by kelvos_driver: the multiplayer set-up screen
// (entered by the driver, as the mode has no door on the main menu), the two- or four-player
// button, the world map of the multiplayer maps, "The Big Rock" chosen with the arrow key and
// launched from its bubble (four players bring a team of four). Each turn the current kelvo makes three
// strikes a player would try (the driver's "push": the nearest pawn it can knock into a hole) and skips.
// Kelvos fall, come back at a respawn point, and the first player to 3 points ends the match on the result
// screen. Trace and screenshots are kept in build/screenshots (program_huddle_*). A two-player match
// on "The Current Race", a corridor lower than the window, hands every turn over without skips.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "HuddleProgram.h"

namespace {

constexpr int kFirstTurnFrame = 450;
constexpr int kTurnFrames = 430;                     // three strikes 130 frames apart, the skip 400 frames in
constexpr int kHuddleMatchProgramResultFrames = 300; // from the verdict to a settled result screen

class HuddleMatchProgramTest : public huddletest::HuddleProgram {
protected:
    HuddleMatchProgramTest() : HuddleProgram("huddle") {}

    /// The driver's arguments for a match of `players` on The Big Rock over `turns` turns.
    static std::string match(int players, int seed, int turns, const std::string& name) {
        std::string arguments = "--seed " + std::to_string(seed) + " --draw-every 500 --tap-dialogues" +
                                " --trace-states 1 --trace " + name + ".txt" + setUpMatch(players, {90}, 130);
        for (int turn = 0; turn < turns; ++turn) {
            const int start = kFirstTurnFrame + turn * kTurnFrames;
            for (int strike = 0; strike < 3; ++strike)
                arguments += " --event " + std::to_string(start + strike * 130) + ":push:300";
            arguments += " --event " + std::to_string(start + 400) + ":skip-turn";
        }
        const int last = kFirstTurnFrame + turns * kTurnFrames;
        return arguments + " --frames " + std::to_string(last + kHuddleMatchProgramResultFrames);
    }
    static int count(const std::vector<std::string>& lines, const std::string& part) {
        int n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }
};

TEST_F(HuddleMatchProgramTest, TwoAndFourPlayerMatchesEndOnTheResultScreenAfterFallsAndRespawns) {
    // A new profile's team has three kelvos: four players need a fourth in the team.
    const struct {
        int players;
        int seed;
        int turns;
        const char* profile;
    } matches[] = {{2, 2, 46, nullptr}, {4, 2, 55, "huddle4"}};
    for (const auto& m : matches) {
        const std::string name = "huddle_" + std::to_string(m.players) + "p";
        SCOPED_TRACE(name);
        const int end = kFirstTurnFrame + m.turns * kTurnFrames;
        if (m.profile != nullptr)
            installProfile(m.profile);
        else
            clearProfile();
        ASSERT_EQ(run(match(m.players, m.seed, m.turns, name) +
                      shot(end + kHuddleMatchProgramResultFrames - 1, name + "_result.png")),
                  0)
            << log();
        keep(name + ".txt", "program_" + name + "_trace.txt");
        // Set-up screen (8), the multiplayer maps (9), the launch (17) and the match (18).
        ASSERT_NO_FATAL_FAILURE(expectSetUpRoad());

        const std::vector<std::string> lines = traceLines(name + ".txt");
        // One kelvo per player at the start.
        const int started = find(lines, " EVENT_TURN_START_PLAYER ");
        ASSERT_GE(started, 0) << log();
        int first = 0;
        for (int i = 0; i < started; ++i)
            first +=
                lines[static_cast<size_t>(i)].find(" EVENT_NEW_ACTOR KVKelvoPlayer ") != std::string::npos;
        EXPECT_EQ(first, m.players);
        // A fall takes the kelvo off the board and the next frame a new one of its player stands
        // at a respawn point.
        const int fall = find(lines, " EVENT_PAWN_FALL KVKelvoPlayer ");
        ASSERT_GT(fall, started) << "no fall";
        const int removed = find(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer ", fall);
        ASSERT_GT(removed, fall);
        const int back = find(lines, " EVENT_NEW_ACTOR KVKelvoPlayer ", removed);
        ASSERT_GT(back, removed) << "no respawn";
        EXPECT_LE(frameOf(lines[static_cast<size_t>(back)]) - frameOf(lines[static_cast<size_t>(removed)]),
                  1);
        EXPECT_EQ(count(lines, " EVENT_NEW_ACTOR KVKelvoPlayer "),
                  m.players + count(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer "))
            << "every kelvo that left came back";
        // The verdict, then the winner, before the run's end.
        const int verdict = find(lines, " EVENT_LOOSE_DANCE ");
        ASSERT_GT(verdict, fall) << "the match did not end";
        const int winner = find(lines, " EVENT_GAME_WINNER ", verdict);
        ASSERT_GT(winner, verdict);
        EXPECT_LT(frameOf(lines[static_cast<size_t>(winner)]), end);
        // The result screen: its score table's white title and rows over the darkened board, in
        // the window's upper half.
        kvengine::CCDecodedImage result;
        ASSERT_TRUE(keepShot(name + "_result.png", result));
        EXPECT_GT(whiteInUpperHalf(result), 1500) << "no score table";
    }
}

// The corridor of "The Current Race" is lower than the window: the view keeps it in the middle and
// still follows along it, so the second player's kelvo at the far end is handed over and the turns
// go on by the strikes alone. The view used to stay on the first kelvo: the second turn never
// started and the match stalled.
TEST_F(HuddleMatchProgramTest, TurnsGoOnOnAMapLowerThanTheWindow) {
    clearProfile();
    // Map_Race1 is two to the right of the first multiplayer map; a push every 130 frames, and no
    // skip: a turn ends when its kelvo's strikes are spent.
    std::string arguments =
        "--seed 2 --draw-every 500 --tap-dialogues --trace race.txt" + setUpMatch(2, {90, 105}, 130);
    for (int strike = 0; strike < 16; ++strike)
        arguments += " --event " + std::to_string(kFirstTurnFrame + strike * 130) + ":push:300";
    ASSERT_EQ(run(arguments + " --frames 2600"), 0) << log();
    keep("race.txt", "program_huddle_race_trace.txt");
    const std::vector<std::string> lines = traceLines("race.txt");
    ASSERT_EQ(count(lines, " EVENT_NEW_ACTOR KVGeyser "), 3) << "not The Current Race\n" << log();
    // Two turns of each player.
    EXPECT_GE(count(lines, " EVENT_END_TURN "), 4) << log();
    EXPECT_GE(count(lines, " EVENT_TURN_START_PLAYER "), 2) << log();
}

} // namespace
