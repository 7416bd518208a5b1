// The missions' scripted moments in the whole program, run by kelvos_driver: a dash clicked by the
// player changes the objective of C0M17; the lookout's dialogue in C0M22 opens the grotto that the
// autoplay then reaches; Kiwa joins the squad of C0M23 at the third turn; a kelvo lost in C0M14
// fails the mission although another is still on the board. Traces and a screenshot are kept in
// build/screenshots (program_rules_*).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

class MissionRulesProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    MissionRulesProgramTest() : DriverProgram(KELVOS_DRIVER, "rules") {}

    static int frameOf(const std::vector<std::string>& lines, int at) {
        return at < 0 ? -1 : std::atoi(lines[static_cast<size_t>(at)].c_str());
    }
    /// The autoplay's result line.
    std::string result() const {
        const std::string text = log();
        const size_t at = text.rfind("autoplay: ");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }
};

TEST_F(MissionRulesProgramTest, ADashClickedInFlightChangesTheObjective) {
    // Steev and Vahine skip; Kiwa is pulled and launched, and a click while it swims dashes.
    ASSERT_EQ(run("--mission C0M17 --seed 1 --frames 400 --draw-every 100 --tap-dialogues --trace dash.txt"
                  " --event 200:skip-turn --event 260:skip-turn --event 330:drag-pawn:-150:0"
                  " --event 339:move:480:100" +
                  tap(339, 480, 100) + shot(395, "rules_dash.png")),
              0)
        << log();
    keep("dash.txt", "program_rules_dash_trace.txt");
    const std::vector<std::string> lines = traceLines("dash.txt");
    const int dash = find(lines, " EVENT_DASH KVKelvoPlayer ");
    ASSERT_GT(dash, 0) << log();
    const int active = find(lines, " EVENT_DASH_ACTIVE ", dash);
    ASSERT_GT(active, dash);
    const int objective = find(lines, " EVENT_MISSION_OBJECTIVE ", active);
    EXPECT_EQ(frameOf(lines, objective), frameOf(lines, active)) << "the objective follows the dash";
    kvengine::CCDecodedImage picture;
    EXPECT_TRUE(keepShot("rules_dash.png", picture));
}

TEST_F(MissionRulesProgramTest, TheGrottoOpensWhenTheLookoutHasSpokenAndIsReached) {
    ASSERT_EQ(run("--autoplay --mission C0M22 --seed 1 --draw-every 1000 --trace grotto.txt"), 0) << log();
    EXPECT_NE(result().find("result=won"), std::string::npos) << result();
    const std::vector<std::string> lines = traceLines("grotto.txt");
    const int spoken = find(lines, " EVENT_END_SPEECH CCString C0M22_chatlt");
    ASSERT_GE(spoken, 0) << log();
    // Nothing opened the grotto before; it opens right after the dialogue and is reached later.
    const int opened = find(lines, " EVENT_TRIGGER_ENABLE KVTriggerEvent");
    ASSERT_GT(opened, spoken);
    EXPECT_LE(frameOf(lines, opened) - frameOf(lines, spoken), 1);
    EXPECT_GT(find(lines, " EVENT_TRIGGER_TRIGGERED KVTriggerEvent", opened), opened);
}

TEST_F(MissionRulesProgramTest, KiwaJoinsTheSquadAtTheThirdTurn) {
    ASSERT_EQ(run("--autoplay --mission C0M23 --seed 1 --draw-every 1000 --trace friend.txt"), 0) << log();
    EXPECT_NE(result().find("result=won"), std::string::npos) << result();
    const std::vector<std::string> lines = traceLines("friend.txt");
    int third = -1;
    for (int turn = 0, at = -1; turn < 3; ++turn) {
        at = find(lines, " EVENT_TURN_START_PLAYER ", at + 1);
        ASSERT_GE(at, 0) << "turn " << turn + 1;
        third = at;
    }
    const int joined = find(lines, " EVENT_NEW_ACTOR KVKelvoPlayer ", third);
    ASSERT_GT(joined, third);
    EXPECT_LE(frameOf(lines, joined) - frameOf(lines, third), 1);
    EXPECT_EQ(find(lines, " EVENT_NEW_ACTOR KVKelvoPlayer ", find(lines, " EVENT_TURN_START_PLAYER ") + 1),
              joined)
        << "nobody joined before the third turn";
}

TEST_F(MissionRulesProgramTest, AKelvoLostFailsTheShrimpRace) {
    ASSERT_EQ(run("--mission C0M14 --seed 1 --frames 500 --draw-every 100 --tap-dialogues --trace lost.txt"
                  " --event 200:knock-out:player:0"),
              0)
        << log();
    const std::vector<std::string> lines = traceLines("lost.txt");
    const int removed = find(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer ");
    ASSERT_GT(removed, 0) << log();
    const int verdict = find(lines, " EVENT_LOOSE_DANCE ", removed);
    ASSERT_GT(verdict, removed) << "one kelvo lost is the defeat";
    EXPECT_LT(find(lines, " EVENT_VICTORY_DANCE "), 0);
}

} // namespace
