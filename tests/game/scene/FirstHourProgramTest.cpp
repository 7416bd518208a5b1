// A new player's first minutes, by the mouse only, from a fresh profile (kelvos_driver): the splash,
// the main menu revealed and its Play, the first mission's bubble on the world map, then M01a as a
// person plays it, each action waiting for what the window shows (the driver's cues, "@NAME#K+N"):
// every dialogue read page by page and clicked on; a player in a hurry presses Steev as soon as the
// hint's first page shows, pulls him far back and releases him, and presses Vahine while the help
// on her heal shows: each hint steps aside for the pull and comes back, every page read after it.
// Then the turn ended with the HUD's skip button, the game paused with the HUD's pause button and
// resumed with Continue, a second skip. The first crab is knocked out by the driver (a test's
// shortcut: a whole mouse play of M01a takes many turns) so that its pearls reach the player.
//
// Every page read is kept as a picture (build/screenshots/program_firsthour-*): the teaching
// moments of the long pull, the holes, the stamina of a turn, the heal of the kelvo that has it and
// the pearls. Only those frames
// and the pause screen are drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/textures/CCDecodedImage.h"
#include "support/DriverProgram.h"

namespace {

// Window pixels (960 x 600, y from the top) of what the player clicks.
constexpr int kPlayX = 862, kPlayY = 542;     // the main menu's Play
constexpr int kBubbleX = 497, kBubbleY = 263; // M01a's bubble on the world map
constexpr int kSkipX = 870, kSkipY = 32;      // the HUD's skip button
constexpr int kPauseX = 920, kPauseY = 32;    // the HUD's pause button
constexpr int kContinueX = 480, kContinueY = 273;
// Frames a dialogue page is read before the click that turns it.
constexpr int kReading = 40;
constexpr int kLastFrame = 2400;

class FirstHourProgramTest : public ::testing::Test, protected kvtest::DriverProgram {
protected:
    FirstHourProgramTest() : DriverProgram(KELVOS_DRIVER, "firsthour") {}

    /// A click on (x, y), `frames` after the `count`-th post of `notification`, released a frame later.
    static std::string clickAfter(const std::string& notification, int count, int frames, int x, int y) {
        const std::string cue = "@" + notification + "#" + std::to_string(count) + "+";
        const std::string at = std::to_string(x) + ":" + std::to_string(y);
        return " --event '" + cue + std::to_string(frames) + ":down:" + at + "' --event '" + cue +
               std::to_string(frames + 1) + ":up:" + at + "'";
    }
    static std::string after(const std::string& option, const std::string& notification, int count,
                             int frames, const std::string& rest) {
        return " " + option + " '@" + notification + "#" + std::to_string(count) + "+" +
               std::to_string(frames) + ":" + rest + "'";
    }
};

TEST_F(FirstHourProgramTest, ANewPlayerReachesTheFirstMissionByClicksAndIsTaughtAsHePlays) {
    const std::string script =
        // The splash gives way to the menu: a click shows it whole, a second presses Play.
        clickAfter("Menu - Main", 1, 1, kPlayX, kPlayY) + clickAfter("Menu - Main", 1, 46, kPlayX, kPlayY) +
        clickAfter("Menu - Map Selection", 1, 45, kBubbleX, kBubbleY) +
        // The opening read; as soon as the hint's first page (the holes) shows, Steev is pressed,
        // pulled far back (down and left) and let go. The hint's pages are read as he swims.
        after("--event", "EVENT_CHATTER_START", 2, 20, "drag-pawn:-200:80") +
        // His move over, the skip button ends his turn.
        clickAfter("EVENT_MOVE_OVER", 1, 60, kSkipX, kSkipY) +
        // Vahine's turn opens with the help on her heal; she is pressed and pulled while it shows.
        after("--event", "EVENT_CHATTER_START", 3, 20, "drag-pawn:-200:0") +
        // After her move, the pause button; the pause screen the frame after; Continue; skip.
        clickAfter("EVENT_MOVE_OVER", 3, 30, kPauseX, kPauseY) +
        after("--shot", "EVENT_MOVE_OVER", 3, 32, "firsthour-pause.png") +
        clickAfter("EVENT_MOVE_OVER", 3, 70, kContinueX, kContinueY) +
        after("--shot", "EVENT_MOVE_OVER", 3, 72, "firsthour-resumed.png") +
        clickAfter("EVENT_MOVE_OVER", 3, 120, kSkipX, kSkipY) +
        // The first knock-out: its pearls fly to the player.
        after("--event", "EVENT_SKIP_TURN", 2, 60, "knock-out:enemy:0");
    ASSERT_EQ(run("--seed 1 --frames " + std::to_string(kLastFrame) +
                  " --draw-every 100000 --trace trace.txt" + " --read-dialogues " + std::to_string(kReading) +
                  " --dialogue-shots firsthour" + script),
              0)
        << log();
    const std::string text = log();
    EXPECT_EQ(text.find("cue never met"), std::string::npos) << text;

    // The road was clicked: the menu, the map, the mission.
    const std::vector<std::string> trace = traceLines();
    const int menu = find(trace, " Menu - Main ");
    const int map = find(trace, " Menu - Map Selection ", menu);
    const int mission = find(trace, " InGame - Game CCString M01a", map);
    ASSERT_GE(menu, 0);
    ASSERT_GT(map, menu);
    ASSERT_GT(mission, map);
    // The pull: grabbed while the hint's first page was shown, in the frame of the press, then
    // launched with some power. The hint stepped aside for it and came back: its pages were all
    // turned after the launch, the last one ending it.
    const int hint = find(trace, " EVENT_CHATTER_START ", find(trace, " EVENT_CHATTER_START ", mission) + 1);
    const int pull = find(trace, " EVENT_PULL_START KVKelvoPlayer", mission);
    ASSERT_GT(hint, mission);
    ASSERT_GT(pull, hint);
    EXPECT_EQ(frameOf(trace[static_cast<size_t>(pull)]), frameOf(trace[static_cast<size_t>(hint)]) + 20)
        << "the press on the kelvo was not taken while the hint was shown";
    const int turned = find(trace, " EVENT_CHATTER_NEXT ", hint);
    EXPECT_TRUE(turned < 0 || turned > pull) << "a page was turned before the press";
    const int launch = find(trace, " EVENT_KELVO_LAUNCHED CCObject ", pull);
    ASSERT_GT(launch, pull);
    const std::string& launched = trace[static_cast<size_t>(launch)];
    EXPECT_GT(std::atof(launched.substr(launched.rfind(' ') + 1).c_str()), 0.0) << launched;
    // Each hint pressed beside came back after the launch and was read to its end: M01a's pages on
    // the holes and the stamina, but not the one that asks for the pull just made; then Vahine's
    // help on her heal.
    const int read = find(trace, " EVENT_END_SPEECH CCString M01a_chatlt", mission);
    ASSERT_GT(read, launch) << "the press ended the hint";
    int pagesAfter = 0;
    for (int at = find(trace, " EVENT_CHATTER_NEXT ", launch); at >= 0 && at <= read;
         at = find(trace, " EVENT_CHATTER_NEXT ", at + 1))
        ++pagesAfter;
    EXPECT_EQ(pagesAfter, 2) << "the hint's pages were not all read after the pull";
    EXPECT_TRUE(file("firsthour-M01a_chatlt-3-1.png").empty())
        << "the page asking for the pull showed after it";
    const int healHelp = find(trace, " EVENT_CHATTER_START ", read + 1);
    const int vahine = find(trace, " EVENT_KELVO_LAUNCHED CCObject ", healHelp);
    const int healRead = find(trace, " EVENT_END_SPEECH CCString Tutos_chatfh", healHelp);
    ASSERT_GT(healHelp, read);
    ASSERT_GT(vahine, healHelp);
    EXPECT_GT(healRead, vahine) << "the press on Vahine ended the help on her heal";
    EXPECT_GT(find(trace, " EVENT_CHATTER_NEXT ", vahine), vahine);
    // The skip button ended a turn: the next kelvo's turn starts.
    const int skip = find(trace, " EVENT_SKIP_TURN ", launch);
    ASSERT_GT(skip, launch);
    EXPECT_GT(find(trace, " EVENT_START_TURN KVKelvoPlayer", skip), skip);
    // The pause screen opened on the frame after the click, and the game went on after Continue.
    const int pause = find(trace, " InGame - Pause ", skip);
    ASSERT_GT(pause, skip);
    EXPECT_GT(find(trace, " EVENT_SKIP_TURN ", pause), pause) << "the game did not go on after Continue";
    kvengine::CCDecodedImage paused;
    kvengine::CCDecodedImage resumed;
    ASSERT_TRUE(keepShot("firsthour-pause.png", paused));
    ASSERT_TRUE(keepShot("firsthour-resumed.png", resumed));
    // The pause screen's buttons stand in the middle of the window; gone once resumed.
    EXPECT_GT(differing(paused, resumed, 380, 250, 580, 400), 2000);

    // Each teaching moment was on screen, whole, and is kept to be looked at: the dialogue and its
    // step and page, what it teaches.
    struct Moment {
        const char* page;
        const char* teaches;
    };
    const Moment moments[] = {
        {"M01a_chatin-4-1", "pull far back: the farther, the harder"},
        {"M01a_chatlt-1-1", "the holes"},
        {"M01a_chatlt-2-1", "the stamina of a launch; the first launch of a turn is the strongest"},
        {"Tutos_chatfh-1-1", "the heal of the kelvo that has it"},
        {"Tutos_chatfp-1-1", "pearls from knocked-out crabs"},
    };
    for (const Moment& moment : moments) {
        SCOPED_TRACE(std::string(moment.page) + ": " + moment.teaches);
        kvengine::CCDecodedImage picture;
        ASSERT_TRUE(keepShot("firsthour-" + std::string(moment.page) + ".png", picture));
        // The dialogue box in the lower half is drawn over the level, not a blank window.
        EXPECT_GT(kvtest::meanBrightness(picture, 200, 300, 760, 560), 25.0);
    }
    // The helps of the first meetings were heard to their end, each once.
    for (const char* help : {"Tutos_chatfh", "Tutos_chatfp"}) {
        const int heard = find(trace, std::string(" EVENT_END_SPEECH CCString ") + help);
        EXPECT_GE(heard, 0) << help;
        EXPECT_LT(find(trace, std::string(" EVENT_END_SPEECH CCString ") + help, heard + 1), 0) << help;
    }
}

// A player who leaves M01a's hint unread plays on (a slow reader: each page is looked at for 150
// frames): Steev is pulled as soon as the hint's first page shows, his turn skipped once he rests,
// and Vahine's turn begins while that first page still shows, unread. The help on her heal takes the
// hint's place at once; once it is read, the hint shows again at its first page and is read to its
// end, its page asking for the pull passed over (Steev was launched with power). Before, a help
// that came while a hint showed was dropped: M01a never told of Vahine's heal.
TEST_F(FirstHourProgramTest, AHelpReachesAPlayerWhoLeavesTheHintUnreadAndTheHintComesBackAfterIt) {
    const std::string script = after("--event", "EVENT_CHATTER_START", 2, 20, "drag-pawn:-200:80") +
                               after("--event", "EVENT_MOVE_OVER", 1, 10, "skip-turn") +
                               after("--shot", "EVENT_CHATTER_START", 3, 30, "unread-help.png");
    ASSERT_EQ(run("--seed 1 --mission M01a --frames 2000 --draw-every 100000 --trace trace.txt"
                  " --read-dialogues 150 --dialogue-shots unread" +
                  script),
              0)
        << log();
    const std::string text = log();
    EXPECT_EQ(text.find("cue never met"), std::string::npos) << text;

    const std::vector<std::string> trace = traceLines();
    const int story = find(trace, " EVENT_END_SPEECH CCString M01a_chatin");
    const int hint = find(trace, " EVENT_CHATTER_START ", story);
    const int vahine = find(trace, " EVENT_START_TURN KVKelvoPlayer", hint);
    const int help = find(trace, " EVENT_CHATTER_START ", hint + 1);
    ASSERT_GT(story, 0);
    ASSERT_GT(hint, story);
    ASSERT_GT(vahine, hint);
    ASSERT_GT(help, hint) << "no help came while the hint showed";
    const int turned = find(trace, " EVENT_CHATTER_NEXT ", hint);
    EXPECT_TRUE(turned < 0 || turned > vahine) << "the hint's first page was turned before Vahine's turn";
    EXPECT_EQ(frameOf(trace[static_cast<size_t>(help)]), frameOf(trace[static_cast<size_t>(vahine)]))
        << "the help on her heal did not come as her turn began";
    const int helpRead = find(trace, " EVENT_END_SPEECH CCString Tutos_chatfh", help);
    ASSERT_GT(helpRead, help);
    const int hintRead = find(trace, " EVENT_END_SPEECH CCString M01a_chatlt", hint);
    ASSERT_GT(hintRead, helpRead) << "the hint ended before the help was read, or never came back";
    int pagesAfter = 0;
    for (int at = find(trace, " EVENT_CHATTER_NEXT ", helpRead + 1); at >= 0 && at <= hintRead;
         at = find(trace, " EVENT_CHATTER_NEXT ", at + 1))
        ++pagesAfter;
    EXPECT_EQ(pagesAfter, 2) << "the hint's holes and stamina were not read after the help";
    EXPECT_NE(text.find("\"M01a_chatlt\" is put by at step 1 for a lesson"), std::string::npos) << text;
    EXPECT_NE(text.find("\"M01a_chatlt\" shows again at step 1 after the lesson"), std::string::npos) << text;
    // The help over the play, and the pages read (build/screenshots/program_unread-*).
    for (const char* shot :
         {"unread-help.png", "unread-Tutos_chatfh-1-1.png", "unread-M01a_chatlt-1-1.png"}) {
        SCOPED_TRACE(shot);
        kvengine::CCDecodedImage picture;
        ASSERT_TRUE(keepShot(shot, picture));
        EXPECT_GT(kvtest::meanBrightness(picture, 200, 300, 760, 560), 25.0);
    }
}

// The squad tutorial after the first win of M01b (the profile as that win leaves it, with pearls
// for Clint), by the mouse alone. A player in a hurry first opens the squad and leaves it at once:
// the lesson shown there is left unread, so the next mission stays closed. Then the tutorial: the
// map's Squad button, the squad's lesson shown again (a click beside it first puts it aside for a
// moment), read; Shop, Clint's icon and his price, Recruit; over the "Clint joins your team!" pop-up
// the hint is turned by a click on its arrow and OK is pressed; Back, Clint's card dragged onto the
// free place, Vahine dragged onto the last one. Every dialogue of the tutorial is read to its end,
// its pages kept as pictures (build/screenshots/program_squad-*).
TEST_F(FirstHourProgramTest, TheSquadTutorialIsPlayedByClicks) {
    installProfile("squadtutorial");
    // Window pixels (960 x 600, y from the top).
    constexpr int kTopRightX = 800, kTopY = 40; // the map's Squad, the troops' Shop
    constexpr int kBackX = 160;
    constexpr int kClintIconX = 596, kClintIconY = 354;
    constexpr int kBuyX = 361, kBuyY = 480;
    constexpr int kHintArrowX = 652,
                  kHintArrowY = 71; // the hint moved above the pop-up, clear of the price under it
    constexpr int kOkX = 480, kOkY = 395;
    constexpr int kClintCardX = 332, kCardY = 462;
    constexpr int kSlotY = 290, kVahineSlotX = 438, kLastSlotX = 618;
    auto drag = [](const std::string& notification, int count, int frames, int fromX, int fromY, int toX,
                   int toY) {
        const std::string cue = "@" + notification + "#" + std::to_string(count) + "+";
        auto at = [](int x, int y) { return std::to_string(x) + ":" + std::to_string(y); };
        std::string events = " --event '" + cue + std::to_string(frames) + ":down:" + at(fromX, fromY) + "'";
        for (int i = 1; i <= 20; ++i)
            events += " --event '" + cue + std::to_string(frames + i) +
                      ":move:" + at(fromX + (toX - fromX) * i / 20, fromY + (toY - fromY) * i / 20) + "'";
        return events + " --event '" + cue + std::to_string(frames + 21) + ":up:" + at(toX, toY) + "'";
    };
    // Squad, and Back half a second later, while the lesson shows.
    const std::string toTheSquad = clickAfter("Menu - Main", 1, 1, kPlayX, kPlayY) +
                                   clickAfter("Menu - Main", 1, 46, kPlayX, kPlayY) +
                                   clickAfter("Menu - Map Selection", 1, 40, kTopRightX, kTopY);
    ASSERT_EQ(run("--seed 1 --frames 500 --draw-every 100000 --trace hurry.txt" + toTheSquad +
                  clickAfter("Menu - Squad", 1, 30, kBackX, kTopY)),
              0)
        << log();
    const std::vector<std::string> hurry = traceLines("hurry.txt");
    const int shown = find(hurry, " EVENT_CHATTER_START ", find(hurry, " Menu - Squad "));
    const int left = find(hurry, " Menu - Map Selection ", shown);
    ASSERT_GT(shown, 0);
    ASSERT_GT(left, shown) << "Back did not lead to the map";
    EXPECT_NE(log().find("\"Tutos_chatsq\" ends unread"), std::string::npos) << log();
    EXPECT_NE(savedValue("MissionSolo", "M01c", "status_locked"), "0")
        << "the next mission opened on a lesson left unread";

    const std::string script =
        toTheSquad +
        // A click on the water beside the lesson's first page, then the lesson read to its end.
        clickAfter("EVENT_CHATTER_START", 1, 20, 480, 100) +
        // The squad's hint read: to the shop, Clint, his price, Recruit.
        clickAfter("EVENT_END_SPEECH", 1, 55, kTopRightX, kTopY) +
        clickAfter("EVENT_END_SPEECH", 1, 155, kClintIconX, kClintIconY) +
        clickAfter("EVENT_END_SPEECH", 1, 235, kBuyX, kBuyY) +
        clickAfter("EVENT_END_SPEECH", 1, 275, kBuyX, kBuyY) +
        // The welcome hint over the pop-up: its arrow, then OK, then back to the squad.
        clickAfter("Menu - Buy - Item", 1, 10, kHintArrowX, kHintArrowY) +
        clickAfter("Menu - Buy - Item", 1, 30, kOkX, kOkY) +
        clickAfter("EVENT_POP_UP_CLOSED", 1, 50, kBackX, kTopY) +
        drag("Menu - Squad", 2, 60, kClintCardX, kCardY, kLastSlotX, kSlotY) +
        drag("EVENT_END_SPEECH", 3, 30, kVahineSlotX, kSlotY, kLastSlotX, kSlotY);
    ASSERT_EQ(run("--seed 1 --frames 1400 --draw-every 100000 --trace trace.txt --read-dialogues " +
                  std::to_string(kReading) + " --dialogue-shots squad" + script),
              0)
        << log();
    EXPECT_EQ(log().find("cue never met"), std::string::npos) << log();

    // Each step's dialogue ended, in the tutorial's order, each once.
    const std::vector<std::string> trace = traceLines();
    int previous = -1;
    for (const char* dialogue : {"Tutos_chatsq", "Tutos_chatrc", "Tutos_chatpl", "Tutos_chatlp"}) {
        SCOPED_TRACE(dialogue);
        const int ended = find(trace, std::string(" EVENT_END_SPEECH CCString ") + dialogue);
        EXPECT_GT(ended, previous);
        EXPECT_LT(find(trace, std::string(" EVENT_END_SPEECH CCString ") + dialogue, ended + 1), 0);
        previous = ended;
    }
    // The click on the hint's arrow turned it at once, over the pop-up; OK then closed the pop-up.
    const int bought = find(trace, " Menu - Buy - Item");
    const int welcomed = find(trace, " EVENT_END_SPEECH CCString Tutos_chatrc", bought);
    ASSERT_GT(bought, 0);
    ASSERT_GT(welcomed, bought);
    EXPECT_EQ(frameOf(trace[static_cast<size_t>(welcomed)]),
              frameOf(trace[static_cast<size_t>(bought)]) + 10);
    EXPECT_GT(find(trace, " EVENT_POP_UP_CLOSED ", welcomed), welcomed);
    // The click beside the lesson did not end it: it was read after the click, and its reading
    // opened the next mission.
    const int lesson = find(trace, " EVENT_CHATTER_START ");
    const int lessonRead = find(trace, " EVENT_END_SPEECH CCString Tutos_chatsq");
    ASSERT_GT(lesson, 0);
    EXPECT_GT(frameOf(trace[static_cast<size_t>(lessonRead)]),
              frameOf(trace[static_cast<size_t>(lesson)]) + 21);
    EXPECT_EQ(savedValue("MissionSolo", "M01c", "status_locked"), "0");
    // The squad the player made is the one saved: Clint recruited and in, Vahine last.
    EXPECT_EQ(savedCreatureValue("clint", "status_locked"), "0");
    EXPECT_EQ(savedCreatureValue("clint", "status_selected"), "1");
    EXPECT_EQ(savedCreatureValue("vahine", "turnSpeed"), "4");
    // Every page read is kept, whole, over its screen.
    for (const char* page : {"Tutos_chatsq-1-1", "Tutos_chatsq-2-1", "Tutos_chatrc-1-1", "Tutos_chatpl-1-1",
                             "Tutos_chatlp-1-1"}) {
        kvengine::CCDecodedImage picture;
        EXPECT_TRUE(keepShot("squad-" + std::string(page) + ".png", picture)) << page;
    }
}

} // namespace
