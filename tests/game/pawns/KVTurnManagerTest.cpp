#include "PawnTestSupport.h"

#include <algorithm>

#include "game/chatter/KVChatterManager.h"
#include "game/pawns/KVPawnController.h"
#include "game/pawns/KVTurnManager.h"

using pawntest::fighterStats;
using pawntest::LogCapture;
using pawntest::PawnWorldTest;
using pawntest::TestPawn;
using pawntest::Trace;
using Lines = std::vector<std::string>;

namespace {

// Something a move must wait for (a rolling coconut, a view's animation): busy when started, idle
// after its frames. Started twice, it waits for two things (two reasons) and must answer both.
class BusyThing : public KVObject {
public:
    CC_DECLARE_CLASS_NAME(BusyThing, KVObject)

    void start(int frames) {
        m_idleAt.push_back(frames);
        KVBusyReason::announce(this, reasonOf(m_idleAt.size() - 1).c_str());
    }
    void update(float dt) override {
        (void)dt;
        for (size_t i = 0; i < m_idleAt.size(); ++i)
            if (m_idleAt[i] > 0 && --m_idleAt[i] == 0) KVBusyReason::answer(this, reasonOf(i).c_str());
    }
    static std::string reasonOf(size_t job) { return "job " + std::to_string(job); }

private:
    std::vector<int> m_idleAt;
};

class KVTurnManagerTest : public PawnWorldTest {
protected:
    void SetUp() override {
        PawnWorldTest::SetUp();
        turns = new KVTurnManager();
        trace = new Trace({EVENT_TURN_START_PLAYER, EVENT_TURN_START_ENEMY, EVENT_SET_CAMERA_TO_OBJECT,
                           EVENT_START_TURN, EVENT_MOVE_OVER_BEFORE_BUFFER, EVENT_MOVE_OVER,
                           EVENT_END_TURN_BEFORE_BUFFER, EVENT_END_TURN, EVENT_SHOW_SKIP_TURN,
                           EVENT_AUTO_FOCUS_REQUEST, EVENT_PLAYER_MOVE_REMAINING, EVENT_PAWN_SELECTED,
                           EVENT_PAWN_UNSELECTED, EVENT_PAWN_ON_SCREEN, EVENT_PAWN_OUT_OF_SCREEN});
        trace->name(turns, "turns");
    }
    void TearDown() override {
        for (BusyThing* thing : busy)
            thing->release();
        trace->release();
        turns->release();
        if (KVChatterManager* dialogues = KVChatterManager::existingInstance()) dialogues->release();
        PawnWorldTest::TearDown();
    }

    TestPawn* add(const char* label, float x, float y, const char* speed, bool enemy = false,
                  bool ai = false) {
        TestPawn* pawn = makePawn(label, x, y, fighterStats({{"Speed", speed}}), enemy, ai);
        trace->name(pawn, label);
        return pawn;
    }
    BusyThing* addBusyThing() {
        auto* thing = new BusyThing();
        busy.push_back(thing);
        return thing;
    }

    /// One frame of the game model: the world, the actors, then the turn manager.
    void frame() {
        ++trace->frame;
        physics->update(pawntest::kFrame);
        for (KVPawn* pawn : pawns)
            pawn->update(pawntest::kFrame);
        for (BusyThing* thing : busy)
            thing->update(pawntest::kFrame);
        turns->update(pawntest::kFrame);
        drainPool();
    }
    /// Frames until `line` has been posted (at most `limit`); the frame it came in, or -1.
    int runUntil(const std::string& line, int limit = 600) {
        const size_t seen = trace->lines.size();
        for (int i = 0; i < limit; ++i) {
            frame();
            for (size_t k = seen; k < trace->lines.size(); ++k)
                if (trace->lines[k] == line) return trace->frames[k];
        }
        return -1;
    }
    /// A small slow launch along -y (or +x for `sideways`), as a pull would give; it comes to rest
    /// within a few frames, a few centimetres away.
    static void nudge(KVPawn* pawn, bool sideways = false) {
        launch(pawn, 0.03f, sideways ? 1.0f : 0.0f, sideways ? 0.0f : -1.0f);
    }
    Lines linesSince(size_t from) const {
        return Lines(trace->lines.begin() + static_cast<long>(from), trace->lines.end());
    }

    KVTurnManager* turns = nullptr;
    Trace* trace = nullptr;
    std::vector<BusyThing*> busy;
};

// A whole scripted match: three kelvos (Speed 5, 3, 3, registered in that order) and three
// computer crabs, one 11 m from every kelvo, one 10.9 m from the nearest.
TEST_F(KVTurnManagerTest, AScriptedMatchPassesTheTurnsInOrder) {
    TestPawn* p5 = add("p5", 0.0f, 0.0f, "5");
    TestPawn* p3a = add("p3a", 0.0f, -3.0f, "3");
    TestPawn* p3b = add("p3b", 0.0f, -6.0f, "3");
    TestPawn* far = add("far", -11.0f, 0.0f, "1", true, true);
    TestPawn* near = add("near", 10.9f, 0.0f, "2", true, true);
    TestPawn* close = add("close", 5.0f, -3.0f, "3", true, true);
    p3b->setStamina(90);
    KVChatterManager* dialogues = KVChatterManager::getInstance();

    turns->startFirstTurn();
    EXPECT_EQ(trace->lines,
              (Lines{"EVENT_TURN_START_PLAYER -", "EVENT_SET_CAMERA_TO_OBJECT p3a", "EVENT_START_TURN p3a",
                     "EVENT_PAWN_SELECTED p3a", "EVENT_SHOW_SKIP_TURN turns"}));
    // Until the camera reports that it is ready, nothing is decided.
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(trace->lines.size(), 5u);
    post(EVENT_CAM_PLAYABLE);

    // p3a moves; two other objects are busy (one announced twice) and a dialogue runs: the move
    // ends only when all of them are done.
    size_t mark = trace->lines.size();
    nudge(p3a);
    p3a->setStamina(75);
    BusyThing* coconut = addBusyThing();
    BusyThing* geyser = addBusyThing();
    coconut->start(40);
    geyser->start(20);
    geyser->start(45);
    dialogues->setChatterRunning(true);
    post(EVENT_CHATTER_START);
    for (int i = 0; i < 59; ++i)
        frame();
    EXPECT_FALSE(turns->isAllIdle());
    EXPECT_EQ(turns->getBusyCount(), 0u);
    dialogues->setChatterRunning(false);
    post(EVENT_END_SPEECH);
    const int speechEnded = trace->frame;
    const int endOfP3a = runUntil("EVENT_END_TURN_BEFORE_BUFFER p3a");
    EXPECT_EQ(endOfP3a, speechEnded + 1);
    frame();
    EXPECT_EQ(linesSince(mark), (Lines{"EVENT_PAWN_UNSELECTED p3a", "EVENT_END_TURN_BEFORE_BUFFER p3a",
                                       "EVENT_END_TURN p3a", "EVENT_START_TURN p3b", "EVENT_MOVE_OVER -",
                                       "EVENT_PAWN_SELECTED p3b", "EVENT_SHOW_SKIP_TURN turns"}));
    EXPECT_EQ(p3b->getStamina(), 100); // 90 + 25 regained, capped at 100

    // p3b moves without spending stamina: another move for it.
    mark = trace->lines.size();
    nudge(p3b);
    ASSERT_NE(runUntil("EVENT_MOVE_OVER -"), -1);
    EXPECT_EQ(linesSince(mark),
              (Lines{"EVENT_PAWN_UNSELECTED p3b", "EVENT_MOVE_OVER_BEFORE_BUFFER -", "EVENT_MOVE_OVER -",
                     "EVENT_PAWN_SELECTED p3b", "EVENT_SHOW_SKIP_TURN turns"}));

    // p3b's second move: it leaves the board while moving. Its end of turn names nobody and no
    // "EVENT_END_TURN" follows for it.
    mark = trace->lines.size();
    nudge(p3b);
    p3b->setStamina(50);
    frame();
    post(EVENT_REMOVE_ACTOR, p3b);
    ASSERT_NE(runUntil("EVENT_START_TURN p5"), -1);
    frame();
    EXPECT_EQ(linesSince(mark),
              (Lines{"EVENT_PAWN_UNSELECTED p3b", "EVENT_END_TURN_BEFORE_BUFFER -", "EVENT_START_TURN p5",
                     "EVENT_MOVE_OVER -", "EVENT_PAWN_SELECTED p5", "EVENT_SHOW_SKIP_TURN turns"}));

    // p5 ends the player side; the enemies start: the crab 11 m away is passed without a turn, the
    // one 10.9 m away plays.
    mark = trace->lines.size();
    nudge(p5);
    p5->setStamina(75);
    ASSERT_NE(runUntil("EVENT_START_TURN near"), -1);
    frame();
    EXPECT_EQ(linesSince(mark),
              (Lines{"EVENT_PAWN_UNSELECTED p5", "EVENT_END_TURN_BEFORE_BUFFER p5", "EVENT_END_TURN p5",
                     "EVENT_TURN_START_ENEMY -", "EVENT_END_TURN far", "EVENT_START_TURN near",
                     "EVENT_MOVE_OVER -", "EVENT_PAWN_SELECTED near"}));
    EXPECT_EQ(trace->count("EVENT_START_TURN far"), 0);
    EXPECT_FALSE(far->isTurnActive());

    // near moves; then close, whose brain finds nothing and skips while the camera glides
    // elsewhere: the next turn asks the camera to focus and the pawn is selected when the camera
    // is ready.
    mark = trace->lines.size();
    nudge(near, true);
    near->setStamina(75);
    ASSERT_NE(runUntil("EVENT_START_TURN close"), -1);
    frame();
    post(EVENT_CAM_UNPLAYABLE);
    post(EVENT_SKIP_TURN);
    ASSERT_NE(runUntil("EVENT_START_TURN p3a"), -1);
    for (int i = 0; i < 5; ++i)
        frame();
    post(EVENT_CAM_PLAYABLE);
    EXPECT_EQ(
        linesSince(mark),
        (Lines{"EVENT_PAWN_UNSELECTED near", "EVENT_END_TURN_BEFORE_BUFFER near", "EVENT_END_TURN near",
               "EVENT_START_TURN close", "EVENT_MOVE_OVER -", "EVENT_PAWN_SELECTED close",
               "EVENT_PAWN_UNSELECTED close", "EVENT_END_TURN_BEFORE_BUFFER close", "EVENT_END_TURN close",
               "EVENT_TURN_START_PLAYER -", "EVENT_START_TURN p3a", "EVENT_MOVE_OVER -",
               "EVENT_AUTO_FOCUS_REQUEST -", "EVENT_PAWN_SELECTED p3a", "EVENT_SHOW_SKIP_TURN turns"}));
    EXPECT_EQ(p3a->getStamina(), 100);

    // Every "..._BEFORE_BUFFER" comes exactly one frame before its partner.
    for (size_t i = 0; i < trace->lines.size(); ++i) {
        const std::string& line = trace->lines[i];
        if (line.find("_BEFORE_BUFFER") == std::string::npos) continue;
        const std::string partner = line.find("MOVE_OVER") != std::string::npos ? "EVENT_MOVE_OVER -"
                                    : line == "EVENT_END_TURN_BEFORE_BUFFER -"
                                        ? "EVENT_START_TURN"
                                        : "EVENT_END_TURN " + line.substr(line.rfind(' ') + 1);
        size_t k = i + 1;
        while (k < trace->lines.size() && trace->lines[k].compare(0, partner.size(), partner) != 0)
            ++k;
        ASSERT_LT(k, trace->lines.size()) << line;
        EXPECT_EQ(trace->frames[k], trace->frames[i] + 1) << line << "\n" << trace->dump();
    }
    (void)close;
}

// The first tick of an ending is remembered while the manager waits: the second completes what
// the decision gives by then, without a buffer notification of its own.
TEST_F(KVTurnManagerTest, AWaitBetweenTheTwoTicksCompletesTheLaterDecision) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    add("mate", 0.0f, -3.0f, "2");
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    nudge(kelvo);
    ASSERT_NE(runUntil("EVENT_MOVE_OVER_BEFORE_BUFFER -"), -1);
    post(SCREEN_INGAME_PAUSE); // the pause screen opens between the ticks
    const size_t mark = trace->lines.size();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(trace->lines.size(), mark);
    post(EVENT_SKIP_TURN);
    turns->setPaused(false); // Continue
    frame();
    EXPECT_EQ(linesSince(mark), (Lines{"EVENT_END_TURN kelvo", "EVENT_START_TURN mate", "EVENT_MOVE_OVER -",
                                       "EVENT_PAWN_SELECTED mate", "EVENT_SHOW_SKIP_TURN turns"}));

    // A decided match stops the manager for good.
    post(EVENT_VICTORY_DANCE);
    post(EVENT_SKIP_TURN);
    const size_t frozenMark = trace->lines.size();
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(trace->lines.size(), frozenMark);
}

// The camera loses the pawn while its move runs (it follows what the move set going) and finds it
// again once everything rests: the decision comes, on the kelvo's turn and on the crab's. The pawn
// used to be selected again as though its move were still to come: the turn waited for a move more
// (a computer pawn made it, a second attack in one turn) and the decision never came between.
TEST_F(KVTurnManagerTest, APawnThatMovedWhileTheCameraLostItIsNotHandedAMoveMore) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    TestPawn* crab = add("crab", 6.0f, 0.0f, "1", true, true);
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    for (TestPawn* pawn : {kelvo, crab}) {
        SCOPED_TRACE(trace->labelOf(pawn));
        ASSERT_TRUE(pawn->isSelected());
        nudge(pawn);
        pawn->setStamina(50);
        frame();
        post(EVENT_CAM_UNPLAYABLE);
        for (int i = 0; i < 30; ++i)
            frame();
        ASSERT_FALSE(pawn->isInAction());
        const size_t mark = trace->lines.size();
        post(EVENT_CAM_PLAYABLE);
        frame();
        frame();
        const Lines since = linesSince(mark);
        ASSERT_FALSE(since.empty());
        EXPECT_EQ(since.front(), "EVENT_END_TURN_BEFORE_BUFFER " + trace->labelOf(pawn)) << trace->dump();
        EXPECT_EQ(std::count(since.begin(), since.end(), "EVENT_PAWN_SELECTED " + trace->labelOf(pawn)), 0);
    }
}

// Stamina spent, but an attack charge and an opponent in range in a solo mission: the kelvo keeps
// its turn and the HUD learns that only the attack is left.
TEST_F(KVTurnManagerTest, AnAttackLeftKeepsTheTurnWithoutStamina) {
    TestPawn* bomber =
        makePawn("bomber", 0.0f, 0.0f, fighterStats({{"hasAOEAttack", "YES"}, {"Range AoE", "160"}}));
    trace->name(bomber, "bomber");
    add("crab", 3.0f, 0.0f, "9", true, true);
    auto* controller = new KVPawnController();
    ASSERT_TRUE(controller->initWithPawn(bomber));
    bomber->setController(controller);
    controller->release();
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    nudge(bomber, false);
    bomber->setStamina(0);
    const size_t mark = trace->lines.size();
    ASSERT_NE(runUntil("EVENT_MOVE_OVER -"), -1);
    EXPECT_EQ(linesSince(mark), (Lines{"EVENT_PAWN_UNSELECTED bomber", "EVENT_MOVE_OVER_BEFORE_BUFFER -",
                                       "EVENT_MOVE_OVER -", "EVENT_PAWN_SELECTED bomber",
                                       "EVENT_SHOW_SKIP_TURN turns", "EVENT_PLAYER_MOVE_REMAINING bomber"}));
}

// Two computer-driven sides 20 m apart: nobody can ever play. The search ends after both sides
// were tried, no turn starts, the frames go on, and play resumes once a pawn can act again.
TEST_F(KVTurnManagerTest, WhenNobodyCanPlayNoTurnStartsAndTheFramesGoOn) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1", false, true);
    TestPawn* crab = add("crab", 20.0f, 0.0f, "1", true, true);
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    LogCapture log;
    size_t mark = trace->lines.size();
    post(EVENT_SKIP_TURN); // the kelvo's brain finds nothing
    for (int i = 0; i < 600; ++i)
        frame();
    EXPECT_EQ(linesSince(mark),
              (Lines{"EVENT_PAWN_UNSELECTED kelvo", "EVENT_END_TURN_BEFORE_BUFFER kelvo",
                     "EVENT_END_TURN kelvo", "EVENT_TURN_START_ENEMY -", "EVENT_END_TURN crab",
                     "EVENT_TURN_START_PLAYER -", "EVENT_END_TURN kelvo"}));
    EXPECT_TRUE(log.contains("no pawn of either side can play"));
    EXPECT_EQ(turns->getCurrentPawn(), nullptr);

    mark = trace->lines.size();
    crab->getBody()->SetTransform(b2Vec2(9.0f, 0.0f), 0.0f);
    frame();
    EXPECT_EQ(linesSince(mark), (Lines{"EVENT_TURN_START_ENEMY -", "EVENT_START_TURN crab",
                                       "EVENT_MOVE_OVER -", "EVENT_PAWN_SELECTED crab"}));
    (void)kelvo;
}

TEST_F(KVTurnManagerTest, SidesWithoutPawnsOrTurnsGiveWayAndWeakPointsNeverPlay) {
    TestPawn* eye = add("eye", 0.0f, 0.0f, "1", true, true);
    eye->weakPoint = true;
    TestPawn* boss = add("boss", 3.0f, 0.0f, "4", true, true);
    turns->startFirstTurn(); // no player pawns: the enemy side starts
    EXPECT_EQ(trace->lines, (Lines{"EVENT_TURN_START_ENEMY -", "EVENT_SET_CAMERA_TO_OBJECT boss",
                                   "EVENT_START_TURN boss", "EVENT_PAWN_SELECTED boss"}));
    EXPECT_FALSE(turns->getCurrentSide());
    EXPECT_EQ(turns->getQueue()->count(), 1u);
    // With the player side empty an enemy plays without asking its brain.
    boss->canActAnswer = false;
    EXPECT_TRUE(turns->canPawnPlay(boss));
    EXPECT_FALSE(turns->canPawnPlay(nullptr));
}

// A busy actor that leaves the board never says it is idle: all its announcements go with it.
TEST_F(KVTurnManagerTest, ARemovedActorIsNoLongerWaitedFor) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    BusyThing* thing = addBusyThing();
    thing->start(1000);
    thing->start(1000);
    EXPECT_EQ(turns->getBusyCount(), 2u);
    post(EVENT_NOTIFY_IN_ACTION, nullptr); // nobody: ignored
    post(EVENT_REMOVE_ACTOR, thing);
    EXPECT_EQ(turns->getBusyCount(), 0u);
    EXPECT_TRUE(turns->isAllIdle());
    (void)kelvo;
}

// A notice is one per announcer and reason: the same thing announced twice needs one answer, two
// things two; an answer for another reason ends nothing. A view's notice is its pawn's: the pawn
// leaving the board ends it (a dying kelvo's view used to hold the turn for good once the kelvo was
// gone).
TEST_F(KVTurnManagerTest, ANoticeIsOnePerAnnouncerAndReasonAndGoesWithItsPawn) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    TestPawn* mate = add("mate", 0.0f, -3.0f, "2");
    BusyThing* view = addBusyThing();
    BusyThing* mateView = addBusyThing();
    turns->startFirstTurn();

    KVBusyReason::announce(view, "hidden-star pose", kelvo);
    KVBusyReason::announce(view, "hidden-star pose", kelvo);
    EXPECT_EQ(turns->getBusyCount(), 1u);
    KVBusyReason::answer(view, "hidden-star pose");
    EXPECT_EQ(turns->getBusyCount(), 0u);
    EXPECT_TRUE(turns->isAllIdle());

    KVBusyReason::announce(view, "knock-out", kelvo);
    KVBusyReason::announce(view, "hidden-star pose", kelvo);
    KVBusyReason::announce(mateView, "knock-out", mate);
    EXPECT_EQ(turns->getBusyCount(), 3u);
    KVBusyReason::answer(view, "fall");
    post(EVENT_NOTIFY_IDLE, view);
    EXPECT_EQ(turns->getBusyCount(), 3u) << "answers for other reasons end nothing";
    KVBusyReason::answer(view, "knock-out");
    EXPECT_EQ(turns->getBusyCount(), 2u);
    EXPECT_FALSE(turns->isAllIdle());

    post(EVENT_REMOVE_ACTOR, kelvo);
    EXPECT_EQ(turns->getBusyCount(), 1u) << "the kelvo's view waits for nothing once the kelvo left";
    EXPECT_EQ(turns->getBusyObjects()->objectAtIndex(0), mateView);
    post(EVENT_REMOVE_ACTOR, mate);
    EXPECT_EQ(turns->getBusyCount(), 0u);
    EXPECT_TRUE(turns->isAllIdle());
}

// Last resort: a notice nobody answers (here a view's pose that never ends) holds the decision
// only until nothing has moved for kStaleNoticeFrames frames; then a log line names it (who, what
// for, since which frame) and the turn goes on. Anything that moves or any notice that comes or
// goes meanwhile starts the count again. The turn used to wait for good.
TEST_F(KVTurnManagerTest, ANoticeNobodyAnswersIsLoggedAndTheTurnGoesOn) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    add("mate", 0.0f, -3.0f, "2");
    BusyThing* view = addBusyThing();
    BusyThing* coconut = addBusyThing();
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    LogCapture log;
    nudge(kelvo);
    kelvo->setStamina(75);
    frame();
    ASSERT_TRUE(kelvo->isInAction());
    KVBusyReason::announce(view, "hidden-star pose", kelvo);
    const unsigned since = turns->getFrame();
    for (int i = 0; i < 300 && kelvo->isInAction(); ++i)
        frame();
    ASSERT_FALSE(kelvo->isInAction()) << "the kelvo rests";

    // Half the wait, then a coconut rolls for a while: the count starts again after it.
    for (unsigned i = 0; i < KVTurnManager::kStaleNoticeFrames / 2; ++i)
        frame();
    coconut->start(100);
    const size_t mark = trace->lines.size();
    for (unsigned i = 0; i < 100 + KVTurnManager::kStaleNoticeFrames - 1; ++i)
        frame();
    EXPECT_EQ(trace->lines.size(), mark) << trace->dump();
    EXPECT_FALSE(log.contains("no answer came"));
    EXPECT_EQ(turns->getBusyCount(), 1u);

    frame();
    ASSERT_EQ(linesSince(mark), Lines{"EVENT_END_TURN_BEFORE_BUFFER kelvo"}) << trace->dump();
    EXPECT_TRUE(log.contains("nothing moved for " + std::to_string(KVTurnManager::kStaleNoticeFrames) +
                             " frames and no answer came from BusyThing of the KVPawn kelvo "
                             "(hidden-star pose), busy since frame " +
                             std::to_string(since) + ": the turn goes on"))
        << (log.lines.empty() ? std::string("no log") : log.lines.back());
    EXPECT_EQ(turns->getBusyCount(), 0u);
    EXPECT_NE(runUntil("EVENT_START_TURN mate"), -1);
}

// A blast throws the resting kelvo (9.375 m/s, as a fish bomb does) after it went idle and before
// the turn manager's update, in the frame the move's ending is to be completed: no move is handed
// to a moving pawn. The manager waits until the kelvo has announced itself, flown and come to rest.
TEST_F(KVTurnManagerTest, APawnThrownInTheFrameTheBoardCameToRestIsNotHandedAMove) {
    TestPawn* kelvo = add("kelvo", 0.0f, 0.0f, "1");
    turns->startFirstTurn();
    post(EVENT_CAM_PLAYABLE);
    nudge(kelvo); // a cancelled pull's worth: the stamina stays full, so another move follows
    ASSERT_NE(runUntil("EVENT_MOVE_OVER_BEFORE_BUFFER -"), -1);
    const size_t mark = trace->lines.size();
    // The next frame by hand: the world, the kelvo (at rest), the blast, then the manager.
    ++trace->frame;
    physics->update(pawntest::kFrame);
    kelvo->update(pawntest::kFrame);
    ASSERT_FALSE(kelvo->isInAction());
    kelvo->getBody()->SetLinearVelocity(b2Vec2(9.375f, 0.0f));
    turns->update(pawntest::kFrame);
    EXPECT_EQ(linesSince(mark), Lines{}) << trace->dump();
    EXPECT_FALSE(kelvo->isSelected());

    ASSERT_NE(runUntil("EVENT_PAWN_SELECTED kelvo"), -1);
    EXPECT_EQ(kelvo->getBodySpeed(), 0.0f);
    EXPECT_GT(kelvo->positionX, 0.5f) << "it flew before its move came";
}

class ScreenTurnManager : public KVTurnManager {
public:
    bool onScreen = true;

protected:
    bool isPawnOnScreen(KVPawn* pawn) override {
        (void)pawn;
        return onScreen;
    }
};

TEST_F(KVTurnManagerTest, TheCurrentPawnLeavingAndEnteringTheScreenIsAnnounced) {
    turns->release();
    auto* screenTurns = new ScreenTurnManager();
    turns = screenTurns;
    trace->name(turns, "turns");
    add("kelvo", 0.0f, 0.0f, "1");
    add("mate", 0.0f, -3.0f, "2");
    turns->startFirstTurn();
    const size_t mark = trace->lines.size();
    screenTurns->onScreen = false;
    frame();
    frame();
    screenTurns->onScreen = true;
    frame();
    EXPECT_EQ(linesSince(mark), (Lines{"EVENT_PAWN_OUT_OF_SCREEN kelvo", "EVENT_PAWN_ON_SCREEN kelvo"}));

    // A new turn first waits until its pawn has been seen on the screen (silently); then the
    // last state reported (the kelvo off the screen) is corrected.
    post(EVENT_CAM_PLAYABLE);
    post(EVENT_SKIP_TURN);
    screenTurns->onScreen = false;
    ASSERT_NE(runUntil("EVENT_START_TURN mate"), -1);
    const size_t turnMark = trace->lines.size();
    frame();
    screenTurns->onScreen = true;
    frame();
    EXPECT_EQ(trace->lines.size(), turnMark);
    frame();
    EXPECT_EQ(linesSince(turnMark), Lines{"EVENT_PAWN_ON_SCREEN mate"});
}

} // namespace
