// The whole program along the player's road, run by kelvos_driver with one profile kept from run
// to run: the main menu, Play into the campaign's world map, the chapter list and its one card;
// then the first mission of each part of the campaign played by the computer (--autoplay) to its
// victory screen and back to the world map. Screenshots are kept in build/screenshots
// (program_road_*).
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

class RoadProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    RoadProgramTest() : DriverProgram(KELVOS_DRIVER, "road") {}

    static bool holdsInOrder(const std::vector<int>& seen, const std::vector<int>& wanted) {
        size_t next = 0;
        for (int state : seen)
            if (next < wanted.size() && state == wanted[next]) ++next;
        return next == wanted.size();
    }
    /// The autoplay's result line.
    std::string result() const {
        const std::string text = log();
        const size_t at = text.rfind("autoplay: ");
        return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
    }
    /// A screenshot that is neither black nor blank: the screen drew something.
    void expectDrawn(const std::string& name) const {
        kvengine::CCDecodedImage image;
        ASSERT_TRUE(keepShot(name, image)) << name;
        const double brightness = kvtest::meanBrightness(image, 0, 0, image.width, image.height);
        EXPECT_GT(brightness, 15.0) << name;
        EXPECT_LT(brightness, 230.0) << name;
    }
};

// Menu states of the manager (game/menu/KVMenuManager.h).
constexpr int kMainMenu = 1;
constexpr int kStory = 7;
constexpr int kWorldMap = 9;
constexpr int kInGame = 18;

TEST_F(RoadProgramTest, MenuWorldMapsAndAMissionOfEachPartOfTheCampaignWonAndBackOnTheMap) {
    // The menus: the splash hands over to the main menu, a first click shows its buttons, a second
    // presses Play; then the chapter list, whose one card (the campaign, centred) opens the same
    // world map again.
    ASSERT_EQ(run("--frames 720 --trace-states 1" + tap(330, 865, 541) + tap(340, 865, 541) +
                  shot(450, "road_prologue_map.png") + " --menu-state 470:7" +
                  shot(560, "road_chapters.png") + tap(580, 480, 300) + shot(700, "road_chapter_map.png")),
              0)
        << log();
    EXPECT_TRUE(holdsInOrder(states(), {kMainMenu, kWorldMap, kStory, kWorldMap})) << log();
    for (const char* name : {"road_prologue_map.png", "road_chapters.png", "road_chapter_map.png"})
        expectDrawn(name);
    // The campaign is open; the later missions are shown locked until the one before is won.
    EXPECT_EQ(savedValue("ChapiterSolo", "Prologue", "status_locked"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "M01a", "status_locked"), "0");
    for (const char* mission : {"M01b", "C0M01", "C0M13", "C1M01"})
        EXPECT_EQ(savedValue("MissionSolo", mission, "status_locked"), "2") << mission;
    // The card leads to the map Play opened: the same backdrop and the same first bubble.
    kvengine::CCDecodedImage playMap;
    kvengine::CCDecodedImage cardMap;
    ASSERT_TRUE(keepShot("road_prologue_map.png", playMap));
    ASSERT_TRUE(keepShot("road_chapter_map.png", cardMap));
    EXPECT_LT(differing(playMap, cardMap, 0, 0, 960, 600), 960 * 600 / 20);

    // A mission of each part of the campaign (the lagoon, the coconut reef, the trench), played by
    // the computer and won; 420 frames after the win the
    // victory screen has shown its rows, then the way back to the world map (the loading screen
    // that leaves a mission for it).
    const struct {
        const char* mission;
        const char* seed;
    } legs[] = {{"M01a", "1"}, {"C0M01", "1"}, {"C1M01", "3"}};
    for (const auto& leg : legs) {
        SCOPED_TRACE(leg.mission);
        const std::string prefix = std::string("road_") + leg.mission;
        // Every thirtieth frame drawn (and the screenshots): a mission of thousands of frames stays
        // cheap.
        ASSERT_EQ(run(std::string("--autoplay --mission ") + leg.mission + " --seed " + leg.seed +
                      " --draw-every 30 --trace-states 1" + " --shot w+420:" + prefix +
                      "_victory.png --menu-state w+450:loading:3 --shot w+700:" + prefix + "_map.png"),
                  0)
            << log();
        EXPECT_NE(result().find("result=won"), std::string::npos) << result();
        EXPECT_TRUE(holdsInOrder(states(), {kInGame, kWorldMap})) << log();
        expectDrawn(prefix + "_victory.png");
        expectDrawn(prefix + "_map.png");
        // The win is saved with its stars.
        EXPECT_EQ(savedValue("MissionSolo", leg.mission, "status_completed"), "1");
        EXPECT_EQ(savedValue("MissionSolo", leg.mission, "surviva_locked"), "0") << "the survival star";
    }
}

} // namespace
