// The whole program from a new profile, by clicks only (kelvos_driver --campaign): the splash, the
// main menu, Play, and on the world map the first missions of the campaign, each started from its
// bubble, played by the computer to its victory, and followed by the way back to the map, where the
// next mission is open and the won one shows its stars. Screenshots are kept in build/screenshots
// (program_campaign_*).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

struct MissionLine {
    std::string mission;
    std::string won;
    int turns = -1;
    int stars = -1;
    int frames = -1;
};

class CampaignProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    CampaignProgramTest() : DriverProgram(KELVOS_DRIVER, "campaign") {}

    /// The "campaign: mission=..." lines of the log, in order.
    std::vector<MissionLine> missions() const {
        std::vector<MissionLine> out;
        std::istringstream in(log());
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("campaign: mission=", 0) != 0) continue;
            MissionLine parsed;
            char mission[32] = {};
            char won[8] = {};
            if (std::sscanf(line.c_str(), "campaign: mission=%31s won=%7s turns=%d stars=%d frames=%d",
                            mission, won, &parsed.turns, &parsed.stars, &parsed.frames) == 5) {
                parsed.mission = mission;
                parsed.won = won;
            }
            out.push_back(parsed);
        }
        return out;
    }
};

TEST_F(CampaignProgramTest, ANewPlayerClicksThroughTheFirstMissionsEachWinOpeningTheNext) {
    // Every 120th frame drawn, and the map each time the hand is back on it.
    ASSERT_EQ(run("--campaign 3 --seed 1 --draw-every 120 --frames 40000 --campaign-shots campaign_map"), 0)
        << log();
    const std::string text = log();
    EXPECT_NE(text.find("campaign: done"), std::string::npos) << text;
    // The road: the menu's Play, then each mission from its own bubble.
    for (const char* click :
         {": Play", ": the bubble of M01a", ": the bubble of M01b", ": the bubble of M01c"})
        EXPECT_NE(text.find(click), std::string::npos) << click;
    const std::vector<MissionLine> played = missions();
    ASSERT_EQ(played.size(), 3u) << text;
    const char* const road[] = {"M01a", "M01b", "M01c"};
    int stars = 0;
    for (size_t i = 0; i < played.size(); ++i) {
        SCOPED_TRACE(road[i]);
        EXPECT_EQ(played[i].mission, road[i]);
        EXPECT_EQ(played[i].won, "yes");
        EXPECT_GT(played[i].turns, 0);
        EXPECT_GT(played[i].frames, 0);
        // Each win is saved with its stars, the ones the map draws under the bubble.
        EXPECT_EQ(savedValue("MissionSolo", road[i], "status_completed"), "1");
        stars += played[i].stars;
        EXPECT_EQ(savedValue("MissionSolo", road[i], "max_star"), std::to_string(played[i].stars));
    }
    EXPECT_GT(stars, 0) << "no star to show";
    // Each win opened the next mission, and only that one.
    EXPECT_EQ(savedValue("MissionSolo", "C0M01", "status_locked"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "C0M02", "status_locked"), "2");
    // The win of M01b started the squad tutorial; its first step (the squad screen) opened M01c.
    EXPECT_NE(savedProfile().find("<key>forcedSteps</key>"), std::string::npos);

    // The map after each win: drawn, the won bubbles with their stars, the title on the next mission.
    std::vector<kvengine::CCDecodedImage> maps(4);
    for (int won = 0; won <= 3; ++won) {
        const std::string name = "campaign_map-" + std::to_string(won) + ".png";
        ASSERT_TRUE(keepShot(name, maps[won])) << name;
        const double brightness = kvtest::meanBrightness(maps[won], 0, 0, maps[won].width, maps[won].height);
        EXPECT_GT(brightness, 15.0) << name;
    }
    EXPECT_GT(differing(maps[2], maps[3], 300, 372, 660, 408), 200)
        << "the title moved on to the next mission";
}

// A road that stops moving ends the run with its own status and says where it stood: the hand gives
// up on the first mission, which cannot end within 600 frames of its bubble.
TEST_F(CampaignProgramTest, ARoadThatStopsMovingEndsTheRunAndSaysWhere) {
    EXPECT_EQ(run("--campaign 1 --seed 1 --draw-every 100000 --campaign-patience 600"), 4) << log();
    const std::string text = log();
    EXPECT_NE(text.find(": the bubble of M01a"), std::string::npos) << text;
    EXPECT_NE(text.find("campaign: stuck at frame "), std::string::npos) << text;
    EXPECT_NE(text.find(": nothing for 600 frames (playing M01a)"), std::string::npos) << text;
    EXPECT_EQ(text.find("campaign: done"), std::string::npos) << text;
    EXPECT_TRUE(missions().empty()) << text;
}

} // namespace
