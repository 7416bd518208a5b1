// The gameplay camera with the real turn manager and camera manager, on a bare layer twice the
// window's size (1920 x 1200 points under 960 x 600), run a frame at a time as the game runs one:
// the world, the pawns, the turn manager, the camera manager, the camera.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "../pawns/PawnTestSupport.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayer.h"
#include "game/camera/KVCamera.h"
#include "game/pawns/KVTurnManager.h"

using namespace kvengine;
using pawntest::fighterStats;
using pawntest::kFrame;
using pawntest::TestPawn;

namespace {

constexpr float kCameraTurnWindowW = 960.0f;
constexpr float kCameraTurnWindowH = 600.0f;

// Reads the current pawn, the busy list and the waiting state from the turn manager given.
class TurnCamera : public KVCamera {
public:
    KVTurnManager* turns = nullptr;

protected:
    KVPawn* currentPawn() override { return turns->getCurrentPawn(); }
    KVTurnManager* turnManager() override { return turns; }
};

class CameraTurnTest : public pawntest::PawnWorldTest {
protected:
    void SetUp() override {
        PawnWorldTest::SetUp();
        CCDirector::getInstance()->setWinSizeInPoints(CCSize(kCameraTurnWindowW, kCameraTurnWindowH));
        layer = new CCLayer();
        EXPECT_TRUE(layer->init());
        layer->setTouchSize(CCSize(2 * kCameraTurnWindowW, 2 * kCameraTurnWindowH));
        turns = new KVTurnManager();
        camera = new TurnCamera();
        camera->turns = turns;
        ASSERT_TRUE(camera->attachToLayer(layer));
    }
    void TearDown() override {
        trace->release();
        post(EVENT_GAME_SHUTDOWN);
        camera->release();
        layer->release();
        turns->release();
        if (KVCameraManager* manager = KVCameraManager::existingInstance()) manager->release();
        CCDirector::destroyInstance();
        PawnWorldTest::TearDown();
    }

    /// A pawn at (x, y) points.
    TestPawn* pawnAt(const char* label, CCPoint at, bool enemy, bool ai) {
        TestPawn* pawn = makePawn(label, at.x / 32.0f, at.y / 32.0f, fighterStats(), enemy, ai);
        trace->name(pawn, label);
        return pawn;
    }
    /// `pawn` rolls at `velocity` (points per second) for `frames` frames, then stops.
    void roll(KVPawn* pawn, CCPoint velocity, int frames) { rolls.push_back({pawn, velocity, frames}); }

    void frame() {
        for (Roll& r : rolls) {
            if (r.framesLeft < 0) continue;
            const bool stopping = r.framesLeft-- == 0;
            r.pawn->getBody()->SetLinearVelocity(
                stopping ? b2Vec2(0.0f, 0.0f) : b2Vec2(r.velocity.x / 32.0f, r.velocity.y / 32.0f));
        }
        physics->update(kFrame);
        for (KVPawn* pawn : pawns)
            pawn->update(kFrame);
        turns->update(kFrame);
        KVCameraManager::getInstance()->update(kFrame);
        camera->update(kFrame);
        ++trace->frame;
        drainPool();
    }
    /// Frames until `done` holds (at most `limit`); whether it came.
    template <class Done> bool runUntil(Done done, int limit) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frame();
        }
        return done();
    }
    /// The level is loaded (its pawns made) and the match starts; frames until the view is handed
    /// over on the first pawn and the camera has reported it playable.
    bool startMatch(KVPawn* first) {
        post(EVENT_POST_LOAD_GAME);
        turns->startFirstTurn();
        return runUntil([&] { return first->isSelected() && trace->count("EVENT_CAM_PLAYABLE ?") == 1; },
                        300);
    }
    /// Frames until the turn manager has handed `pawn` its move (it is selected).
    bool untilHandedOver(KVPawn* pawn, int limit = 300) {
        return runUntil([&] { return turns->getCurrentPawn() == pawn && pawn->isSelected(); }, limit);
    }
    bool isOnScreen(KVPawn* pawn) {
        return camera->isPointOnScreen(CCPoint(pawn->positionX * 32.0f, pawn->positionY * 32.0f), 1.0f);
    }
    static void key(const char* name, int times) {
        for (int i = 0; i < times; ++i) {
            auto* text = new CCString(name);
            post(ccEventKeyPress(), text);
            text->release();
        }
    }

    struct Roll {
        KVPawn* pawn;
        CCPoint velocity;
        int framesLeft;
    };
    std::vector<Roll> rolls;
    CCLayer* layer = nullptr;
    TurnCamera* camera = nullptr;
    KVTurnManager* turns = nullptr;
    pawntest::Trace* trace =
        new pawntest::Trace({EVENT_CAM_PLAYABLE, EVENT_CAM_UNPLAYABLE, EVENT_MOVE_OVER_BEFORE_BUFFER,
                             EVENT_END_TURN_BEFORE_BUFFER, EVENT_DISABLE_FORCE_IN_ACTION});
};

// A move that sets another pawn rolling and brings a new enemy in (the boss's mouth opening while a
// struck kelvo rolls): the camera manager shows the enemy for two seconds, and once the two seconds
// are over the camera follows the mover and what still rolls. Whichever way that follow settles,
// once all rests the camera brings the mover into play and the turn goes on: on the computer's
// turn, where nobody drags the map, as on the player's.
struct SettleCase {
    const char* what;
    bool computersTurn;
    CCPoint moverAt;  // the pawn whose turn it is
    CCPoint struckAt; // the pawn its move sets rolling (within 350 points, so that both play)
    CCPoint rolling;  // points per second
    int rollFrames;   // from the move on; the enemy is shown from frame 10 to 130
    CCPoint enemyAt;  // where the new enemy appears
};

class CameraSettleTest : public CameraTurnTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(CameraSettleTest, OnceAllRestsTheMoverIsBroughtIntoPlayAndTheTurnGoesOn) {
    const SettleCase& c = GetParam();
    // The player's kelvo, whose turn comes first, and the computer's crab; on the computer's turn
    // the kelvo is the one struck.
    TestPawn* kelvo = pawnAt("kelvo", c.computersTurn ? c.struckAt : c.moverAt, false, false);
    TestPawn* crab = pawnAt("crab", c.computersTurn ? c.moverAt : c.struckAt, true, true);
    TestPawn* mover = c.computersTurn ? crab : kelvo;
    TestPawn* struck = c.computersTurn ? kelvo : crab;
    ASSERT_TRUE(startMatch(kelvo));
    if (c.computersTurn) {
        post(EVENT_SKIP_TURN);
        ASSERT_TRUE(untilHandedOver(crab));
    }
    for (int i = 0; i < 60; ++i)
        frame();

    // The move: the mover lets go (an attack, a throw) and the camera follows it; the struck pawn
    // rolls; ten frames on, a new enemy appears and is shown.
    trace->clear();
    mover->setSelected(false);
    mover->setStamina(mover->getMaxSP() / 2);
    post(EVENT_DISTANCE_ATTACK_ACTION_START);
    roll(struck, c.rolling, c.rollFrames);
    for (int i = 0; i < 10; ++i)
        frame();
    pawnAt("new enemy", c.enemyAt, true, true);
    ASSERT_TRUE(camera->isForcedFollow());
    ASSERT_TRUE(runUntil([&] { return trace->count("EVENT_DISABLE_FORCE_IN_ACTION ?") == 1; }, 200));
    // The row's premise: the struck pawn still rolls when the enemy's two seconds end, or not.
    EXPECT_EQ(struck->isInAction(), c.rollFrames > 125);

    const bool turnWentOn = runUntil(
        [&] {
            return trace->count("EVENT_END_TURN_BEFORE_BUFFER " + trace->labelOf(mover)) +
                       trace->count("EVENT_MOVE_OVER_BEFORE_BUFFER -") >
                   0;
        },
        900);
    EXPECT_TRUE(turnWentOn) << "the turn waits for the camera for good\n" << trace->dump();
    EXPECT_FALSE(struck->isInAction());
    // The next move is handed over, the view on its pawn (the ending's second tick names it).
    frame();
    KVPawn* next = turns->getCurrentPawn();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(runUntil([&] { return next->isSelected() && isOnScreen(next); }, 600))
        << trace->labelOf(next) << " selected " << next->isSelected() << " automatic "
        << camera->isAutomatic() << " view " << camera->viewCentre().x << "," << camera->viewCentre().y
        << " at " << next->positionX * 32 << "," << next->positionY * 32 << "\n"
        << trace->dump();
}

// The boss's turn in C1M05 of the campaign under seed 3 is the first row: the follow settled, in
// manual mode, on the middle of the boss and the kelvo still rolling, the boss more than 220 points
// below the view's centre, and the turn waited for the camera for good.
const SettleCase kSettleCases[] = {
    {"computer, rolls past the two seconds", true, {960, 300}, {960, 450}, {0, 120}, 300, {1000, 500}},
    {"computer, rests within the two seconds", true, {960, 300}, {960, 450}, {0, 120}, 60, {1000, 500}},
    {"computer, by the bottom edge", true, {960, 40}, {960, 330}, {64, 32}, 300, {960, 1000}},
    {"computer, by the top edge", true, {960, 1160}, {960, 870}, {0, -96}, 300, {960, 200}},
    {"computer, by the left edge", true, {40, 600}, {330, 600}, {96, 0}, 300, {1500, 600}},
    {"computer, by the right edge", true, {1880, 600}, {1590, 600}, {-96, 0}, 300, {400, 600}},
    {"computer, in the lower left corner", true, {40, 40}, {300, 200}, {96, 64}, 300, {1500, 1000}},
    {"player, rolls past the two seconds", false, {960, 300}, {960, 450}, {0, 120}, 300, {1000, 500}},
    {"player, by the top edge", false, {960, 1160}, {960, 870}, {0, -96}, 300, {960, 200}},
};

INSTANTIATE_TEST_SUITE_P(WaysAFollowSettles, CameraSettleTest, ::testing::ValuesIn(kSettleCases),
                         [](const ::testing::TestParamInfo<SettleCase>& row) {
                             std::string name;
                             for (const char* p = row.param.what; *p != '\0'; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

// The player moves the view with the arrow keys until the pawn whose turn it is is out of play. On
// the computer's turn the camera brings the crab back and its turn goes on: it used to wait until
// the player looked back. On the player's own turn the view stays where the player put it, until a
// double tap asks for the kelvo.
TEST_F(CameraTurnTest, AViewMovedAwayIsBroughtBackOnTheComputersTurnOnly) {
    TestPawn* kelvo = pawnAt("kelvo", {700, 600}, false, false);
    TestPawn* crab = pawnAt("crab", {960, 600}, true, true);
    ASSERT_TRUE(startMatch(kelvo));

    // The player's turn: 600 points to the right.
    key("TOUCH_RIGHT", 30);
    const CCPoint away = camera->viewCentre();
    for (int i = 0; i < 300; ++i)
        frame();
    EXPECT_FALSE(kelvo->isSelected());
    EXPECT_FALSE(camera->isAutomatic());
    EXPECT_NEAR(camera->viewCentre().x, away.x, 0.01f) << "the view was taken from the player";
    camera->onDoubleTap(nullptr, nullptr);
    EXPECT_TRUE(untilHandedOver(kelvo));

    // The computer's turn, once the view has been handed over on the crab.
    post(EVENT_SKIP_TURN);
    ASSERT_TRUE(untilHandedOver(crab));
    post(EVENT_AUTO_FOCUS_REQUEST);
    ASSERT_TRUE(runUntil([&] { return !camera->isAutomatic(); }, 300));
    key("TOUCH_RIGHT", 30);
    frame();
    EXPECT_FALSE(crab->isSelected());
    EXPECT_TRUE(untilHandedOver(crab)) << "the crab's turn waits for the player to look back";
    EXPECT_TRUE(camera->isPlayable());
}

} // namespace
