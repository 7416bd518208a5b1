// The whole program on a real X server (Xvfb), its SDL window driven through XTest as a player's
// devices drive it: a mouse sends motion, the pointer of a virtual machine or of a remote desktop
// sends positions (which the game tells from motion by where each report left the pointer). The
// driver stops between the frames the
// test chooses (--control), or between two reads of the window's events within a frame's time
// ("pump"), so every event reaches the game at a known point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "XTestDisplay.h"
#include "support/ChildProcess.h"
#include "support/DriverProgram.h"
#include "support/Required.h"

namespace kvscenetest {

namespace {

enum class Hand { Positions, Motion };

const char* handName(Hand hand) {
    return hand == Hand::Positions ? "positions (a virtual machine's or a remote desktop's pointer)"
                                   : "motion (a mouse)";
}

// What the driver says at a stop (tests/driver/DriverControl.h).
struct GameStatus {
    int frame = 0;
    int turn = 0;
    int dialogue = 0;
    int tapX = 0, tapY = 0;
    int pawnX = -1, pawnY = -1;
    int pulling = 0;
    float stretch = 0.0f;
    int launches = 0;
    float power = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f; // the last launch's, m/s, the map's y up
    int mouseX = 0, mouseY = 0;
    int held = 0;
};

bool parseStatus(const std::string& line, GameStatus& s) {
    return std::sscanf(line.c_str(),
                       "control frame=%d turn=%d dialogue=%d tap=%d,%d pawn=%d,%d pulling=%d stretch=%f "
                       "launches=%d power=%f velocity=%f,%f mouse=%d,%d held=%d",
                       &s.frame, &s.turn, &s.dialogue, &s.tapX, &s.tapY, &s.pawnX, &s.pawnY, &s.pulling,
                       &s.stretch, &s.launches, &s.power, &s.velocityX, &s.velocityY, &s.mouseX, &s.mouseY,
                       &s.held) == 16;
}

constexpr double kDegrees = 180.0 / 3.14159265358979323846;

// Which way the last launch went on the map, degrees.
double launchHeading(const GameStatus& s) {
    return std::atan2(s.velocityY, s.velocityX) * kDegrees;
}

// Which way a pull (dx, dy) window pixels from the kelvo sends it on the map, degrees: away from
// the touch, and the map's y goes up where the window's goes down.
double pullHeading(int dx, int dy) {
    return std::atan2(dy, -dx) * kDegrees;
}

} // namespace

class PointingDevicesProgramTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 600;

    static void SetUpTestSuite() { s_display = XTestDisplay::start(kWidth, kHeight, s_why).release(); }
    static void TearDownTestSuite() {
        delete s_display;
        s_display = nullptr;
    }
    void SetUp() override {
        if (s_display == nullptr) KVTEST_REQUIRED_MISSING("no X server for the test: " << s_why);
    }
    void TearDown() override {
        if (m_game != nullptr) {
            m_game->writeLine("end");
            const int status = m_game->finish();
            EXPECT_EQ(status, 0) << m_program.log();
        }
        if (s_display != nullptr) s_display->pressLeft(false);
    }

    /// The game on M01a in the test's X server; its stops read as they come.
    void startGame() {
        const std::string command =
            "cd '" + m_program.folder + "' && XDG_DATA_HOME='" + m_program.folder +
            "/xdg' SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy DISPLAY=" + s_display->name() + " '" +
            KELVOS_DRIVER + "' --control --mission M01a --size " + std::to_string(kWidth) + "x" +
            std::to_string(kHeight) + " --draw-every 60 2> log.txt";
        m_game = std::make_unique<kvtest::ChildConversation>(command);
        ASSERT_TRUE(m_game->started());
        ASSERT_TRUE(readStatus());
    }
    bool readStatus() {
        std::string line;
        while (m_game->readLine(line))
            if (line.rfind("control ", 0) == 0) return parseStatus(line, now);
        ADD_FAILURE() << "the game ended early:\n" << m_program.log();
        return false;
    }
    /// `frames` more frames of the game, then its status.
    bool frames(int count) { return m_game->writeLine("frames " + std::to_string(count)) && readStatus(); }
    /// The game reads the window's waiting events, as between two frames, then its status (no frame).
    bool pump() { return m_game->writeLine("pump") && readStatus(); }

    /// The hand brings the pointer to (x, y) screen pixels by its device; a mouse's motion goes on
    /// past the screen's edge, where the pointer stops.
    void bring(Hand hand, int x, int y) {
        if (hand == Hand::Positions) {
            s_display->moveTo(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
        } else {
            s_display->moveBy(x - m_handX, y - m_handY);
        }
        m_handX = x;
        m_handY = y;
    }
    /// Where the hand holds the device now: for a mouse, where the pointer stands.
    void takeHold() { s_display->pointer(m_handX, m_handY); }
    void click(Hand hand, int x, int y) {
        bring(hand, x, y);
        ASSERT_TRUE(frames(1));
        s_display->pressLeft(true);
        ASSERT_TRUE(frames(1));
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(1));
    }
    /// Plays on, reading every dialogue by a click on it, until the player's kelvo awaits its move
    /// with no story over it, and, with `afterAStory`, not before a dialogue was read. How many
    /// dialogues were read.
    int playToMove(Hand hand, bool afterAStory) {
        int read = 0;
        for (int i = 0; i < 300 && !(now.turn == 1 && now.dialogue == 0 && (read > 0 || !afterAStory)); ++i) {
            if (now.dialogue == 1) {
                click(hand, now.tapX, now.tapY);
                ++read;
                if (!frames(20)) break;
            } else if (!frames(10)) {
                break;
            }
        }
        return read;
    }
    /// Plays on, reading every dialogue by a click on it, until Steev awaits his first move with the
    /// story M01a opens with read (it comes a moment after he is handed to the player, and would
    /// cancel a pull under way).
    void playToFirstMove(Hand hand) {
        startGame();
        takeHold();
        ASSERT_GT(playToMove(hand, true), 0) << "no story by frame " << now.frame;
        ASSERT_EQ(now.turn, 1) << "Steev's turn did not come by frame " << now.frame;
        ASSERT_EQ(now.dialogue, 0);
    }
    /// After a launch: plays on until the player's kelvo awaits its next move.
    void playToNextMove(Hand hand) {
        const int from = now.frame;
        for (int i = 0; i < 300 && now.turn == 1; ++i)
            ASSERT_TRUE(frames(10));
        playToMove(hand, false);
        ASSERT_EQ(now.turn, 1) << "no next move came from frame " << from << " to " << now.frame;
        ASSERT_EQ(now.dialogue, 0);
    }
    /// How the game reads a press: a frame later; at once ("pump", with no frame between the press
    /// and what the hand does next); or in one go with what the hand sends after it, as a hand's
    /// press-and-throw is read.
    enum class PressRead { NextFrame, AtOnce, WithWhatFollows };
    /// The hand on Steev, then the button down, read as `read` says.
    void pressOnSteev(Hand hand, PressRead read = PressRead::NextFrame) {
        bring(hand, now.pawnX, now.pawnY);
        ASSERT_TRUE(frames(1));
        m_pressX = now.pawnX;
        m_pressY = now.pawnY;
        s_display->pressLeft(true);
        if (read == PressRead::NextFrame) {
            ASSERT_TRUE(frames(1));
        } else if (read == PressRead::AtOnce) {
            ASSERT_TRUE(pump());
        }
    }
    /// Presses on Steev and drags `steps` steps of (dx, dy) pixels, a frame each.
    void pullSteev(Hand hand, int dx, int dy, int steps) {
        pressOnSteev(hand);
        ASSERT_EQ(now.pulling, 1) << "the press at (" << m_pressX << ", " << m_pressY
                                  << ") did not take Steev";
        for (int step = 1; step <= steps; ++step) {
            bring(hand, m_pressX + dx * step, m_pressY + dy * step);
            ASSERT_TRUE(frames(1));
        }
    }

    /// The button up, then a few frames: one launch more than `launchesBefore`, at full power, the
    /// way the hand pulled from the press (within 2 degrees), and a mouse's pointer back at the press.
    void releaseForAFullLaunchTheHandsWay(int launchesBefore) {
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(3));
        ASSERT_EQ(now.launches, launchesBefore + 1)
            << "the press at (" << m_pressX << ", " << m_pressY << ") launched nothing";
        EXPECT_FLOAT_EQ(now.power, 1.0f);
        const double hand = pullHeading(m_handX - m_pressX, m_handY - m_pressY);
        EXPECT_NEAR(launchHeading(now), hand, 2.0) << "the hand pulled toward " << hand << " degrees";
        int x = 0, y = 0;
        s_display->pointer(x, y);
        EXPECT_EQ(x, m_pressX) << "the pointer did not come back where the pull began";
        EXPECT_EQ(y, m_pressY) << "the pointer did not come back where the pull began";
    }

    static XTestDisplay* s_display;
    static std::string s_why;
    kvtest::DriverProgram m_program{KELVOS_DRIVER, "pointer"};
    std::unique_ptr<kvtest::ChildConversation> m_game;
    GameStatus now;
    int m_handX = 0, m_handY = 0;
    int m_pressX = 0, m_pressY = 0;
};

XTestDisplay* PointingDevicesProgramTest::s_display = nullptr;
std::string PointingDevicesProgramTest::s_why;

// In M01a, a drag of 90 pixels from Steev, sent as positions and as motion: both pulls follow the
// pointer and launch Steev with the same power. A mouse's pointer comes back where the pull began;
// a pointer of positions stays where the device left it, and the game's own pointer with it.
TEST_F(PointingDevicesProgramTest, TheSameDragAsPositionsAndAsMotionLaunchesWithPower) {
    std::vector<float> powers;
    for (Hand hand : {Hand::Positions, Hand::Motion}) {
        SCOPED_TRACE(handName(hand));
        playToFirstMove(hand);
        pullSteev(hand, 15, 0, 6);
        EXPECT_GT(now.stretch, 0.3f) << "the pull did not follow the pointer";
        EXPECT_EQ(now.mouseX, m_pressX + 90);
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(3));
        ASSERT_EQ(now.launches, 1);
        EXPECT_GT(now.power, 0.0f) << "a missed pull";
        powers.push_back(now.power);
        EXPECT_EQ(now.held, 0) << "the pointer is still held";
        int x = 0, y = 0;
        s_display->pointer(x, y);
        EXPECT_EQ(x, hand == Hand::Motion ? m_pressX : m_pressX + 90);
        EXPECT_EQ(y, m_pressY);
        EXPECT_EQ(now.mouseX, x);
        EXPECT_EQ(now.mouseY, y);
        TearDown();
        m_game.reset();
    }
    ASSERT_EQ(powers.size(), 2u);
    EXPECT_NEAR(powers[0], powers[1], 1e-3f);
}

// A pull toward the window's left edge, 280 pixels from Steev: the mouse's motion goes on past the
// edge, where the pointer stops, to a full stretch, launches Steev away at full power and puts the
// pointer back where the pull began. The same drag as positions stops at the edge with the pointer
// and launches away from it all the same.
TEST_F(PointingDevicesProgramTest, AMouseGoesOnPastTheWindowsEdgeAndPositionsStopThere) {
    for (Hand hand : {Hand::Motion, Hand::Positions}) {
        SCOPED_TRACE(handName(hand));
        playToFirstMove(hand);
        pullSteev(hand, -40, 0, 7);
        ASSERT_LT(m_pressX, 280) << "Steev stands too far from the left edge for this pull";
        EXPECT_FLOAT_EQ(now.stretch, 1.0f);
        EXPECT_EQ(now.mouseX, hand == Hand::Motion ? m_pressX - 280 : 0);
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(10));
        ASSERT_EQ(now.launches, 1);
        if (hand == Hand::Motion) {
            EXPECT_FLOAT_EQ(now.power, 1.0f);
        }
        EXPECT_GT(now.pawnX, m_pressX) << "not launched away from the edge";
        int x = 0, y = 0;
        s_display->pointer(x, y);
        EXPECT_EQ(x, hand == Hand::Motion ? m_pressX : 0);
        EXPECT_EQ(y, m_pressY);
        TearDown();
        m_game.reset();
    }
}

// A slow, careful pull toward the left edge, 2 pixels a frame: the mouse's motion goes on past the
// edge at that speed too, to a full stretch and a launch at full power, and the pointer is put back
// where the pull began.
TEST_F(PointingDevicesProgramTest, ASlowMouseGoesOnPastTheWindowsEdge) {
    playToFirstMove(Hand::Motion);
    pullSteev(Hand::Motion, -2, 0, 140);
    ASSERT_LT(m_pressX, 280) << "Steev stands too far from the left edge for this pull";
    EXPECT_FLOAT_EQ(now.stretch, 1.0f) << "the slow pull stopped at the edge, the touch at " << now.mouseX;
    EXPECT_EQ(now.mouseX, m_pressX - 280);
    s_display->pressLeft(false);
    ASSERT_TRUE(frames(10));
    ASSERT_EQ(now.launches, 1);
    EXPECT_FLOAT_EQ(now.power, 1.0f);
    EXPECT_GT(now.pawnX, m_pressX) << "not launched away from the edge";
    int x = 0, y = 0;
    s_display->pointer(x, y);
    EXPECT_EQ(x, m_pressX);
    EXPECT_EQ(y, m_pressY);
}

// From Steev, one jump of a pointer of positions (a remote desktop, a virtual machine) down and to
// the right onto the window's bottom edge: the touch is the pointer, Steev launches the way the
// same pull half as long inside the window launches him, and the pointer stays where the device
// put it. XTest reports a position's values as the device's raw motion, which no edge stops: taken
// for a mouse's motion, they set the touch far below the window and launched off the pull.
TEST_F(PointingDevicesProgramTest, AJumpOfPositionsOntoTheBottomEdgeLaunchesAsTheSamePullInside) {
    std::vector<double> headings;
    for (bool ontoTheEdge : {false, true}) {
        SCOPED_TRACE(ontoTheEdge ? "one jump onto the bottom edge" : "the same pull, half as long, inside");
        playToFirstMove(Hand::Positions);
        pressOnSteev(Hand::Positions);
        ASSERT_EQ(now.pulling, 1);
        // Three to the right for four down, to the bottom row of pixels.
        const int down = kHeight - 1 - m_pressY;
        const int right = down * 3 / 4;
        ASSERT_LT(m_pressX + right, kWidth) << "Steev stands too far right for this pull";
        const int x = m_pressX + (ontoTheEdge ? right : right / 2);
        const int y = m_pressY + (ontoTheEdge ? down : down / 2);
        bring(Hand::Positions, x, y);
        ASSERT_TRUE(frames(2));
        EXPECT_EQ(now.mouseX, x) << "the touch is not the pointer";
        EXPECT_EQ(now.mouseY, y) << "the touch is not the pointer";
        EXPECT_GT(now.stretch, 0.3f);
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(3));
        ASSERT_EQ(now.launches, 1);
        EXPECT_GT(now.power, 0.0f) << "a missed pull";
        headings.push_back(launchHeading(now));
        int pointerX = 0, pointerY = 0;
        s_display->pointer(pointerX, pointerY);
        EXPECT_EQ(pointerX, x) << "the pointer did not stay where the device put it";
        EXPECT_EQ(pointerY, y) << "the pointer did not stay where the device put it";
        TearDown();
        m_game.reset();
    }
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_NEAR(headings[1], headings[0], 1.0)
        << "inside, Steev launched at " << headings[0] << " degrees; from the edge at " << headings[1];
}

// A flick at the press: the game reads the press, and the mouse's motion comes a few milliseconds
// later, before any frame, three reports out to the left and a little up, 300 pixels past Steev and
// past the window's left edge. The touch goes where the pointer would stand on a screen without
// edges, to a full stretch; Steev launches at full power the way the hand pulled, and the pointer
// comes back where the pull began. When the pointer was held only once a frame had handed the press
// to the pull, the flick's motion was taken for the pointer's positions and stopped at the edge: the
// touch on the edge, Steev launched some ten degrees off the hand, the pointer left on the edge.
TEST_F(PointingDevicesProgramTest, AFlickAtThePressGoesOnPastTheEdgeAndPutsThePointerBack) {
    playToFirstMove(Hand::Motion);
    pressOnSteev(Hand::Motion, PressRead::AtOnce);
    constexpr int kReports = 3, kStepX = -100, kStepY = -20;
    ASSERT_LT(m_pressX, -kReports * kStepX - 100) << "Steev stands too far from the left edge for this flick";
    for (int report = 1; report <= kReports; ++report)
        bring(Hand::Motion, m_pressX + kStepX * report, m_pressY + kStepY * report);
    ASSERT_TRUE(frames(1));
    ASSERT_EQ(now.pulling, 1) << "the press at (" << m_pressX << ", " << m_pressY << ") did not take Steev";
    EXPECT_NEAR(now.mouseX, m_handX, 2) << "the touch is not where the hand would put the pointer";
    EXPECT_NEAR(now.mouseY, m_handY, 2) << "the touch is not where the hand would put the pointer";
    EXPECT_FLOAT_EQ(now.stretch, 1.0f);
    ASSERT_TRUE(frames(1));
    releaseForAFullLaunchTheHandsWay(0);
}

// A flick sent with the press: the button goes down and the hand throws at once, twenty reports of
// about twenty units each out to the left and a little up, past the window's left edge, and the
// game reads the press and the whole throw in one go, as it reads a real hand's press-and-throw. The
// touch goes where the pointer would stand on a screen without edges, to a full stretch; Steev
// launches at full power the way the hand pulled, and the pointer comes back where the pull began.
// The release may come in the same go as well, the pull never seen on its own.
TEST_F(PointingDevicesProgramTest, AFlickSentWithThePressGoesOnPastTheEdgeAndPutsThePointerBack) {
    // A hand's reports are never quite alike: 400 units to the left, 72 up, the last eight straight
    // along, into the edge that has stopped the pointer by then, where they move no pointer.
    static const int kThrow[][2] = {{-19, -6}, {-21, -5}, {-20, -7}, {-22, -6}, {-18, -6},
                                    {-20, -5}, {-21, -7}, {-19, -6}, {-20, -6}, {-22, -5},
                                    {-18, -7}, {-20, -6}, {-21, 0},  {-19, 0},  {-20, 0},
                                    {-22, 0},  {-18, 0},  {-20, 0},  {-19, 0},  {-21, 0}};
    int throwX = 0;
    for (const auto& report : kThrow)
        throwX += report[0];
    playToFirstMove(Hand::Motion);
    for (bool releasedWithTheThrow : {false, true}) {
        SCOPED_TRACE(releasedWithTheThrow ? "the release read with the press and the throw"
                                          : "the release read a frame after the throw");
        if (releasedWithTheThrow) {
            takeHold();
            ASSERT_NO_FATAL_FAILURE(playToNextMove(Hand::Motion));
        }
        pressOnSteev(Hand::Motion, PressRead::WithWhatFollows);
        ASSERT_LT(m_pressX, -throwX - 100) << "Steev stands too far from the left edge for this flick";
        for (const auto& report : kThrow)
            bring(Hand::Motion, m_handX + report[0], m_handY + report[1]);
        if (!releasedWithTheThrow) {
            ASSERT_TRUE(frames(1));
            ASSERT_EQ(now.pulling, 1)
                << "the press at (" << m_pressX << ", " << m_pressY << ") did not take Steev";
            EXPECT_EQ(now.mouseX, m_handX) << "the touch is not where the hand would put the pointer";
            EXPECT_EQ(now.mouseY, m_handY) << "the touch is not where the hand would put the pointer";
            EXPECT_FLOAT_EQ(now.stretch, 1.0f);
        }
        releaseForAFullLaunchTheHandsWay(now.launches);
    }
}

// A mouse the server accelerates as the hand changes speed by the edge: slowly toward the left edge,
// 2 units a report that go unaccelerated, then fast, 6 units a report at ten times, out past the
// edge, where the pointer stops; then back the same way, the same reports in reverse. The hand is
// back where it pressed, so the release launches nothing (a missed pull) and the pointer comes back
// to the press, though the fast way back left it far from there. (Xvfb accelerates no XTest motion:
// the server's acceleration is played by XTestDisplay, and its raw reports carry the motion before
// it, so here the touch follows the unaccelerated motion; the view's own tests check the gains.)
TEST_F(PointingDevicesProgramTest, AnAcceleratedMouseOutPastTheEdgeAndBackTheSameWayLaunchesNothing) {
    struct Reports {
        int dx, dy;   // units a report
        double gain;  // the server's acceleration at that speed
        int count;    // reports
        int perFrame; // reports the game reads a frame
    };
    const Reports kWayOut[] = {{-2, -1, 1.0, 30, 1}, {-6, -1, 10.0, 6, 2}};
    double handX = 0.0, handY = 0.0; // the hand from the press, accelerated
    int unitsX = 0, unitsY = 0;      // and as the raw reports under Xvfb say
    const auto send = [&](const Reports& reports, int sign) {
        for (int report = 1; report <= reports.count; ++report) {
            s_display->moveByAccelerated(sign * reports.dx, sign * reports.dy, reports.gain);
            handX += sign * reports.dx * reports.gain;
            handY += sign * reports.dy * reports.gain;
            unitsX += sign * reports.dx;
            unitsY += sign * reports.dy;
            if (report % reports.perFrame == 0 || report == reports.count) {
                ASSERT_TRUE(frames(1));
            }
        }
    };
    playToFirstMove(Hand::Motion);
    pressOnSteev(Hand::Motion);
    ASSERT_EQ(now.pulling, 1) << "the press at (" << m_pressX << ", " << m_pressY << ") did not take Steev";
    for (const Reports& reports : kWayOut)
        ASSERT_NO_FATAL_FAILURE(send(reports, 1));
    int x = 0, y = 0;
    s_display->pointer(x, y);
    ASSERT_LT(m_pressX + handX, -100.0) << "the hand went only to " << m_pressX + handX << " past the edge";
    ASSERT_EQ(x, 0) << "the pointer did not stop at the left edge";
    ASSERT_EQ(y, m_pressY + static_cast<int>(handY)) << "the pointer did not stop at the left edge";
    EXPECT_EQ(now.pulling, 1);
    EXPECT_EQ(now.held, 1);
    EXPECT_EQ(now.mouseX, m_pressX + unitsX) << "the touch did not go out with the mouse's reports";
    EXPECT_EQ(now.mouseY, m_pressY + unitsY) << "the touch did not go out with the mouse's reports";
    EXPECT_GT(now.stretch, 0.3f);
    for (auto reports = std::rbegin(kWayOut); reports != std::rend(kWayOut); ++reports)
        ASSERT_NO_FATAL_FAILURE(send(*reports, -1));
    ASSERT_EQ(handX, 0.0);
    ASSERT_EQ(handY, 0.0);
    s_display->pointer(x, y);
    ASSERT_GT(x, m_pressX + 100) << "the fast way back did not take the pointer away from the press";
    EXPECT_EQ(now.mouseX, m_pressX) << "the touch is not back where the hand is";
    EXPECT_EQ(now.mouseY, m_pressY) << "the touch is not back where the hand is";
    EXPECT_FLOAT_EQ(now.stretch, 0.0f);
    s_display->pressLeft(false);
    ASSERT_TRUE(frames(3));
    ASSERT_EQ(now.launches, 1) << "the missed pull posts its launch of no power";
    EXPECT_EQ(now.power, 0.0f) << "Steev launched off a pull the hand took back";
    EXPECT_EQ(now.pawnX, m_pressX) << "Steev moved";
    EXPECT_EQ(now.pawnY, m_pressY) << "Steev moved";
    s_display->pointer(x, y);
    EXPECT_EQ(x, m_pressX) << "the pointer did not come back where the pull began";
    EXPECT_EQ(y, m_pressY) << "the pointer did not come back where the pull began";
}

// A remote desktop's pointer (XTest's positions) pulls Steev onto each of the window's four edges
// and into two of its corners, in one jump or in steps a frame apart, one pull a turn: the touch is
// the pointer, wherever on the edge, Steev launches along the pointer's pull, and the pointer stays
// where the device put it. Into the bottom right corner the pointer stands where a motion of the
// same numbers would have stopped it as well, so nothing in that report tells a position from a
// motion: the device's reports before it tell.
TEST_F(PointingDevicesProgramTest, PositionsOntoEveryEdgeLaunchAlongThePointersPull) {
    struct Pull {
        const char* name;
        int x, y;  // screen pixels
        int steps; // positions from Steev, the last at (x, y), a frame apart
    };
    const Pull kPulls[] = {
        {"onto the left edge in one jump", 0, 120, 1},
        {"onto the top edge in steps", kWidth / 2, 0, 4},
        {"onto the right edge in one jump", kWidth - 1, 420, 1},
        {"onto the bottom edge in steps", 300, kHeight - 1, 4},
        {"into the top left corner in steps", 0, 0, 3},
        {"into the bottom right corner in one jump", kWidth - 1, kHeight - 1, 1},
    };
    playToFirstMove(Hand::Positions);
    for (const Pull& pull : kPulls) {
        SCOPED_TRACE(pull.name);
        if (&pull != &kPulls[0]) {
            ASSERT_NO_FATAL_FAILURE(playToNextMove(Hand::Positions));
        }
        pressOnSteev(Hand::Positions);
        ASSERT_EQ(now.pulling, 1) << "the press at (" << m_pressX << ", " << m_pressY
                                  << ") did not take Steev";
        const int dx = pull.x - m_pressX, dy = pull.y - m_pressY;
        ASSERT_GT(std::hypot(dx, dy), 120.0)
            << "Steev stands too near (" << pull.x << ", " << pull.y << ") for this pull";
        for (int step = 1; step <= pull.steps; ++step) {
            bring(Hand::Positions, m_pressX + dx * step / pull.steps, m_pressY + dy * step / pull.steps);
            ASSERT_TRUE(frames(1));
        }
        EXPECT_EQ(now.mouseX, pull.x) << "the touch is not the pointer";
        EXPECT_EQ(now.mouseY, pull.y) << "the touch is not the pointer";
        EXPECT_GT(now.stretch, 0.3f);
        const int launches = now.launches;
        s_display->pressLeft(false);
        ASSERT_TRUE(frames(3));
        ASSERT_EQ(now.launches, launches + 1);
        EXPECT_GT(now.power, 0.0f) << "a missed pull";
        const double along = pullHeading(dx, dy);
        EXPECT_NEAR(launchHeading(now), along, 1.0) << "the pointer pulled toward " << along << " degrees";
        int x = 0, y = 0;
        s_display->pointer(x, y);
        EXPECT_EQ(x, pull.x) << "the pointer did not stay where the device put it";
        EXPECT_EQ(y, pull.y) << "the pointer did not stay where the device put it";
    }
}

// A pull at full stretch when the window loses the input focus (another window, a desktop
// shortcut) is cancelled: nothing is launched, and the release that comes later does nothing.
TEST_F(PointingDevicesProgramTest, APullThatLosesTheFocusLaunchesNothing) {
    playToFirstMove(Hand::Motion);
    pullSteev(Hand::Motion, 30, 0, 6);
    ASSERT_FLOAT_EQ(now.stretch, 1.0f);
    s_display->takeFocusAway();
    ASSERT_TRUE(frames(2));
    EXPECT_EQ(now.pulling, 0);
    EXPECT_EQ(now.held, 0);
    ASSERT_EQ(now.launches, 1) << "the cancelled pull posts its launch of no power";
    EXPECT_EQ(now.power, 0.0f) << "launched as the focus went";
    s_display->pressLeft(false);
    ASSERT_TRUE(frames(5));
    EXPECT_EQ(now.launches, 1);
}

} // namespace kvscenetest
