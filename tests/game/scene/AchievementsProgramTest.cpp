// Achievements that only play completes, run by kelvos_driver on the shipped missions with the real
// achievement code: the log names each achievement as it completes ("achievement KV... (id)
// completed"). Mission feats (C0M14 won in its first turn by a shot that drops the enemy into a
// pit, one blast on six enemies in C0M17, five melee blows in one move and ten combos there, C0M20
// won with a bounce in every player turn) and the two consumables a player buys or wins and then
// spends in a mission (the kraken that C0M24's first win grants, the miracle tentacle bought in the
// shop and spent on a knocked-out kelvo).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DriverProgram.h"

namespace {

class AchievementsProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    AchievementsProgramTest() : DriverProgram(KELVOS_DRIVER, "achievements") {}

    /// The achievements the last run completed, in order.
    std::vector<std::string> completed() const {
        std::vector<std::string> out;
        const std::string text = log();
        const std::string head = "achievement ";
        for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
            if (at > 0 && text[at - 1] != '\n') continue;
            const size_t end = text.find(' ', at + head.size());
            const size_t line = text.find('\n', at);
            if (end == std::string::npos || text.compare(line - 9, 9, "completed") != 0) continue;
            out.push_back(text.substr(at + head.size(), end - at - head.size()));
        }
        return out;
    }
    /// A tap (down, then up two frames later) at window pixel (x, y) of a 960 x 600 window.
    static std::string tap(int frame, int x, int y) {
        const std::string at = std::to_string(x) + ":" + std::to_string(y);
        return " --event " + std::to_string(frame) + ":down:" + at + " --event " + std::to_string(frame + 2) +
               ":up:" + at;
    }
};

// These runs play later missions as a player who has already met every ability and the pearls:
// the helps a new profile hears on first meeting them would hold the turns the scripts are timed by.
const std::string kHeardHelps = " --heard-help Met_AreaAttack --heard-help Met_DistanceAttack"
                                " --heard-help Met_Dash --heard-help Met_Heal --heard-help Met_Pearls";

// The consumables bar's toggle in the mission's top left corner, and its first button once open
// (the consumables in stock fill the places in the bar's order: the miracle tentacle before the
// kraken).
constexpr int kBarToggleX = 35, kBarToggleY = 34;
constexpr int kFirstConsumableX = 95, kFirstConsumableY = 34;

TEST_F(AchievementsProgramTest, MissionFeatsCompleteTheirAchievementsInPlay) {
    const struct {
        std::vector<std::string> achievements;
        const char* what;
        const char* feat; // a line of the trace that the play must reach
        std::string arguments;
    } runs[] = {
        // Steev and Vahine pass; Clint, above the lone shrimp, shoots it down into the pit below
        // it: the hit enemy falls within the move, and the mission is won in the first player turn.
        {{"KVAchievementDontRunNearThePool", "KVAchievementPolePosition"},
         "C0M14 won in the first player turn by a shot into the pit",
         " EVENT_GAME_PLAYER_WIN ",
         "--mission C0M14 --seed 1 --tap-dialogues --frames 700 --draw-every 1000"
         " --event 330:skip-turn --event 350:skip-turn" +
             tap(380, 492, 460)},
        // Steev swims into the heart of the ring of crabs and shrimps in six launches (the last a
        // short one) and blasts all six with his area attack, a tap on a crab of the ring.
        {{"KVAchievementSeafoodPorridge"},
         "C0M17: one blast hits six enemies",
         " EVENT_AOE_TRIGGERED KVKelvoPlayer ",
         "--mission C0M17 --seed 1 --tap-dialogues --frames 780 --draw-every 1000 --event 70:drag-pawn:-250:0"
         " --event 180:drag-pawn:-250:0 --event 290:drag-pawn:-250:0 --event 400:drag-pawn:-250:0"
         " --event 510:drag-pawn:-250:0 --event 620:drag-pawn:-160:0" +
             tap(740, 537, 210)},
        // Steev swims up into the ceiling, Vahine down onto the floor, Steev bounces off the ceiling
        // again; the crabs behind their rocks cannot answer, and are knocked out during his move.
        {{"KVAchievementLetsBounce"},
         "C0M20 won with a bounce in every player turn",
         " EVENT_GAME_PLAYER_WIN ",
         "--mission C0M20 --seed 1 --tap-dialogues --frames 760 --draw-every 1000 --event 70:drag-pawn:0:250"
         " --event 160:drag-pawn:0:250 --event 250:drag-pawn:0:250 --event 340:skip-turn --event "
         "350:drag-pawn:0:-250 --event 440:drag-pawn:0:-250 --event 530:skip-turn --event 550:drag-pawn:0:250"
         " --event 570:knock-out:enemy:0 --event 571:knock-out:enemy:1 --event 572:knock-out:enemy:2"},
    };
    for (const auto& row : runs) {
        SCOPED_TRACE(row.what);
        clearProfile();
        ASSERT_EQ(run(row.arguments + kHeardHelps + " --trace trace.txt"), 0) << log();
        const std::vector<std::string> lines = traceLines();
        ASSERT_GE(find(lines, row.feat), 0) << row.feat;
        EXPECT_EQ(completed(), row.achievements) << log();
    }
    // In the last run, C0M20, the bounces were the kelvos' own, one in each of the three player turns.
    const std::vector<std::string> lines = traceLines();
    int turns = 0;
    int bounced = 0;
    bool bounce = false;
    for (const std::string& line : lines) {
        if (line.find(" EVENT_START_TURN KVKelvoPlayer ") != std::string::npos) {
            ++turns;
            bounce = false;
        } else if (!bounce &&
                   line.find(" EVENT_PAWN_BOUNCE_FOR_ACHIEVEMENT KVKelvoPlayer ") != std::string::npos) {
            bounce = true;
            ++bounced;
        }
    }
    EXPECT_EQ(turns, 3);
    EXPECT_EQ(bounced, 3);
    EXPECT_LT(find(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer "), 0) << "no kelvo lost";
}

// Kiwa alone strikes C0M17's parade, Steev and Vahine passing their turns. In her first turn she
// swims toward the ring, then launches into its open side, slightly upward, and dashes twice in
// flight (a tap anywhere on the water while the kelvo moves), knocking into the crabs and shrimps
// five times in one move; a third launch, downward, strikes two more. In the second round she
// launches at the crabs that came for her, dashing twice again, and then once more upward: ten
// combos in the mission.
TEST_F(AchievementsProgramTest, KiwasMeleeChainsInC0M17CompleteKungFuKelvoAndKelvoCalibur) {
    ASSERT_EQ(
        run("--mission C0M17 --seed 1 --tap-dialogues --frames 1440 --draw-every 1000 --trace trace.txt" +
            kHeardHelps +
            " --event 70:skip-turn --event 90:skip-turn --event 110:drag-pawn:-250:0"
            " --event 230:drag-pawn:-246:43" +
            tap(251, 900, 560) + tap(259, 900, 560) +
            " --event 385:drag-pawn:43:246 --event 470:skip-turn --event 1245:skip-turn"
            " --event 1265:skip-turn --event 1300:drag-pawn:217:125" +
            tap(1314, 900, 560) + tap(1322, 900, 560) + " --event 1412:drag-pawn:0:250"),
        0)
        << log();
    const std::vector<std::string> lines = traceLines();
    // The blows are the physics' melee hits of the kelvo whose turn it is, five of them in her
    // second move; the combos are hers too.
    auto isKiwas = [](const std::string& line, const char* type) {
        return line.find(std::string(" EVENT_ACTION KVActionEvent ") + type + " ") != std::string::npos &&
               line.find(" actor=kiwa ") != std::string::npos;
    };
    int launches = 0;
    int secondMoveHits = 0;
    int dashes = 0;
    int combos = 0;
    bool moving = false;
    for (const std::string& line : lines) {
        if (line.find(" EVENT_KELVO_LAUNCHED ") != std::string::npos) {
            ++launches;
            moving = true;
        }
        if (line.find(" EVENT_MOVE_OVER ") != std::string::npos) moving = false;
        if (line.find(" EVENT_DASH KVKelvoPlayer ") != std::string::npos) ++dashes;
        if (moving && launches == 2 && isKiwas(line, "type=3")) ++secondMoveHits;
        if (isKiwas(line, "type=7")) ++combos;
    }
    EXPECT_EQ(dashes, 4);
    EXPECT_GE(secondMoveHits, 5);
    EXPECT_GE(combos, 10);
    EXPECT_GE(find(lines, " EVENT_ACHIEVEMENT_KUNG_FU_KELVO KVConditionComboMeleeAchievement "), 0);
    EXPECT_EQ(completed(),
              (std::vector<std::string>{"KVAchievementKungFuKelvo", "KVAchievementKelvoCalibur"}))
        << log();
}

TEST_F(AchievementsProgramTest, AMiracleTentacleAndAKrakenBoughtInTheShopAreSpentInAMission) {
    // Both bought with pearls in the shop's Stuff tab: each takes its icon, two presses of the buy
    // button and the pop-up's OK.
    ASSERT_EQ(run("--frames 420 --pearls 3000 --menu-state 5:11 --trace trace.txt" + kHeardHelps +
                  tap(50, 800, 40) + tap(100, 585, 138) + tap(140, 667, 332) + tap(170, 371, 480) +
                  tap(210, 371, 480) + tap(250, 480, 394) + tap(290, 738, 332) + tap(320, 371, 480) +
                  tap(360, 371, 480) + tap(400, 480, 394)),
              0)
        << log();
    std::vector<std::string> lines = traceLines();
    ASSERT_GE(find(lines, " Menu - Buy - Consumable CCString miracle_tentacle_final"), 0) << log();
    ASSERT_GE(find(lines, " Menu - Buy - Consumable CCString mighty_kraken"), 0) << log();
    EXPECT_TRUE(completed().empty()) << log();

    // In C0M25 a kelvo is knocked out; the bar's first button, the miracle tentacle, brings it
    // back. The bar stays open with the kraken now first, and the kraken is called.
    ASSERT_EQ(
        run("--mission C0M25 --seed 1 --tap-dialogues --frames 560 --draw-every 1000 --trace trace.txt" +
            kHeardHelps + " --event 80:knock-out:player:1" + tap(300, kBarToggleX, kBarToggleY) +
            tap(340, kFirstConsumableX, kFirstConsumableY) + tap(520, kFirstConsumableX, kFirstConsumableY)),
        0)
        << log();
    lines = traceLines();
    const int knocked = find(lines, " EVENT_REMOVE_ACTOR KVKelvoPlayer ");
    const int miracle = find(lines, " EVENT_MIRACLE_TENTACLE_TRIGGERED ");
    ASSERT_GE(knocked, 0);
    ASSERT_GT(miracle, knocked);
    EXPECT_GT(find(lines, " EVENT_SPAWN_PAWN ", miracle), miracle) << "the kelvo comes back";
    EXPECT_GT(find(lines, " EVENT_KRAKEN_TRIGGERED ", miracle), miracle) << "the kraken is called";
    EXPECT_EQ(completed(), (std::vector<std::string>{"KVAchievementHolyKelvo", "KVAchievementTolpeWasRight"}))
        << log();
}

} // namespace
