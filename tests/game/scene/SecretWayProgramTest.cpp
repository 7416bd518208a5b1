// The secret current of C1M02 in the whole program, run by kelvos_driver as a player finds it: a
// profile that has won the campaign up to C1M01, the main menu's Play, the world map's current
// bubble (C1M02), then every kelvo swum by pulls along the trench to its deepest corner (the
// driver's --swim-route), where the hidden trigger starts the current's dialogue and its end
// carries the squad back to the world map. The mission counts as played and C1M03 opens: the
// map's next arrow and the bubble it brings to the middle launch it. The map after the return is
// kept in build/screenshots (program_secret_map.png).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

// Menu states of the manager (game/menu/KVMenuManager.h).
constexpr int kSecretWayProgramWorldMap = 9;
constexpr int kLaunch = 17;
constexpr int kSecretWayProgramInGame = 18;

class SecretWayProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    SecretWayProgramTest() : DriverProgram(KELVOS_DRIVER, "secret") {}
};

TEST_F(SecretWayProgramTest, TheSecretCurrentCarriesTheSquadBackToTheMapWithTheNextMissionOpen) {
    installProfile("trench");
    // The splash hands over to the main menu: a first click shows its buttons, a second presses
    // Play; the world map opens on the next mission's bubble, in the middle. From the top of the
    // trench down past the rock island to the corner beside the right wall (map points).
    const std::string route = "480,160;600,420;620,620;690,760;688,848";
    // Back on the map, the next arrow and the bubble it brings to the middle: C1M03 launches.
    const std::string after = " @EVENT_TRIGGER_TRIGGERED#1+";
    ASSERT_EQ(
        run("--seed 1 --frames 6000 --draw-every 500 --tap-dialogues --trace-states 1 --trace secret.txt" +
            tap(330, 865, 541) + tap(340, 865, 541) + tap(500, 480, 265) + " --strikes 300 --swim-route \"" +
            route + "\" --shot" + after + "180:secret_map.png --event" + after + "200:move:800:390 --event" +
            after + "200:down:800:390 --event" + after + "201:up:800:390 --event" + after +
            "260:move:480:265 --event" + after + "260:down:480:265 --event" + after +
            "261:up:480:265 --event" + after + "500:close"),
        0)
        << log();
    keep("secret.txt", "program_secret_trace.txt");
    // The map, the mission launched from it, played, and the map again.
    const std::vector<int> road = states();
    const std::vector<int> wanted = {kSecretWayProgramWorldMap, kLaunch, kSecretWayProgramInGame,
                                     kSecretWayProgramWorldMap, kLaunch, kSecretWayProgramInGame};
    size_t next = 0;
    for (int state : road)
        if (next < wanted.size() && state == wanted[next]) ++next;
    EXPECT_EQ(next, wanted.size()) << log();

    const std::vector<std::string> lines = traceLines("secret.txt");
    // The kelvos were swum there by pulls: launches before the trigger, and no verdict at all.
    const int triggered = find(lines, " EVENT_TRIGGER_TRIGGERED ");
    ASSERT_GT(triggered, 0) << "the secret current was not found";
    EXPECT_GT(find(lines, " EVENT_PULL_RELEASE "), 0);
    EXPECT_LT(find(lines, " EVENT_PULL_RELEASE "), triggered);
    const int spoken = find(lines, " EVENT_END_SPEECH CCString C1M02_chatsc", triggered);
    EXPECT_GT(spoken, triggered);
    EXPECT_EQ(find(lines, " EVENT_GAME_WINNER "), -1) << "the mission was won, not left";
    EXPECT_EQ(find(lines, " EVENT_LOOSE_DANCE "), -1);
    // The second mission is C1M03, the field of anchors (C1M02 has none).
    EXPECT_EQ(find(lines, " EVENT_NEW_ACTOR KVAnchor "), find(lines, " EVENT_NEW_ACTOR KVAnchor ", spoken));
    EXPECT_GT(find(lines, " EVENT_NEW_ACTOR KVAnchor ", spoken), spoken);

    // The mission counts as played, not won, and the next one is open.
    EXPECT_EQ(savedValue("MissionSolo", "C1M02", "status_played"), "1");
    EXPECT_EQ(savedValue("MissionSolo", "C1M02", "status_completed"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "C1M03", "status_locked"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "C1M04", "status_locked"), "2");
    kvengine::CCDecodedImage map;
    ASSERT_TRUE(keepShot("secret_map.png", map));
    const double brightness =
        kvtest::meanBrightness(map, 0, 0, static_cast<int>(map.width), static_cast<int>(map.height));
    EXPECT_GT(brightness, 15.0);
    EXPECT_LT(brightness, 230.0);
}

} // namespace
