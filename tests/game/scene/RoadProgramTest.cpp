// The whole program along the player's road, run by kelvos_driver with one profile kept from run
// to run: the main menu, Play into the Prologue's world map, the chapter list and the world maps of
// chapters 1 and 2; then the first mission of each chapter played by the computer (--autoplay) to
// its victory screen and back to the world map. Screenshots are kept in build/screenshots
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

    /// The menu manager's current states, in the order the run entered them.
    std::vector<int> states() const {
        std::vector<int> out;
        std::istringstream in(log());
        for (std::string line; std::getline(in, line);) {
            const size_t at = line.find(": current ");
            if (line.rfind("state ", 0) == 0 && at != std::string::npos) {
                const int state = std::atoi(line.c_str() + at + 10);
                if (out.empty() || out.back() != state) out.push_back(state);
            }
        }
        return out;
    }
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

TEST_F(RoadProgramTest, MenuWorldMapsAndAMissionOfEachChapterWonAndBackOnTheMap) {
    // The menus: the splash hands over to the main menu, a first click shows its buttons, a second
    // presses Play; the chapter list, then chapter 1's card (the second, open from the start).
    // Back on the chapter list, chapter 2's card (the third) lies mostly beyond the window's right
    // edge and the row does not pan: a tap on its visible edge opens it.
    ASSERT_EQ(run("--frames 980 --trace-states 1" + tap(330, 865, 541) + tap(340, 865, 541) +
                  shot(450, "road_prologue_map.png") + " --menu-state 470:7" +
                  shot(560, "road_chapters.png") + tap(580, 730, 300) + shot(700, "road_chapter0_map.png") +
                  " --menu-state 720:7" + tap(830, 915, 300) + shot(960, "road_chapter1_map.png")),
              0)
        << log();
    EXPECT_TRUE(holdsInOrder(states(), {kMainMenu, kWorldMap, kStory, kWorldMap, kStory, kWorldMap}))
        << log();
    for (const char* name :
         {"road_prologue_map.png", "road_chapters.png", "road_chapter0_map.png", "road_chapter1_map.png"})
        expectDrawn(name);
    // Chapter 1 is open, its first mission shown locked until the Prologue is won.
    EXPECT_EQ(savedValue("ChapiterSolo", "Chapter0", "status_locked"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "C0M01", "status_locked"), "2");
    // Chapter 2 is open too, its missions locked until chapter 1's last one is won; its map shows its
    // own first mission: the title under the bubbles is not chapter 1's.
    EXPECT_EQ(savedValue("ChapiterSolo", "Chapter1", "status_locked"), "0");
    EXPECT_EQ(savedValue("MissionSolo", "C1M01", "status_locked"), "2");
    kvengine::CCDecodedImage chapter0Map;
    kvengine::CCDecodedImage chapter1Map;
    ASSERT_TRUE(keepShot("road_chapter0_map.png", chapter0Map));
    ASSERT_TRUE(keepShot("road_chapter1_map.png", chapter1Map));
    EXPECT_GT(differing(chapter0Map, chapter1Map, 300, 372, 660, 408), 200) << "the mission title";
    // Every chapter's map has a backdrop of its own: beside the bubbles, left of the arrows, most of
    // a box of water differs clearly from map to map.
    kvengine::CCDecodedImage prologueMap;
    ASSERT_TRUE(keepShot("road_prologue_map.png", prologueMap));
    const kvengine::CCDecodedImage* maps[] = {&prologueMap, &chapter0Map, &chapter1Map};
    for (int a = 0; a < 3; ++a)
        for (int b = a + 1; b < 3; ++b)
            EXPECT_GT(differing(*maps[a], *maps[b], 0, 100, 120, 350), 120 * 250 / 2)
                << "maps " << a << " and " << b << " share a backdrop";

    // A mission of each chapter, played by the computer and won; 420 frames after the win the
    // victory screen has shown its rows, then the way back to the world map (the loading screen
    // that leaves a mission for it).
    const struct {
        const char* mission;
        const char* chapter;
        const char* seed;
    } legs[] = {{"M01a", "Prologue", "1"}, {"C0M01", "Chapter0", "1"}, {"C1M01", "Chapter1", "3"}};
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
