// The coconut-crab boss: its parts and their losses, its brain's choices and its controller's
// attacks, played headless with the view's notifications posted by the test.
#include "PawnTestSupport.h"
#include "tests/game/data/GameDataFixture.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCRandom.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVSpikyBall.h"
#include "game/pawns/KVCoconutCrab.h"
#include "game/pawns/KVCoconutCrabBrain.h"
#include "game/pawns/KVCoconutCrabController.h"
#include "game/pawns/KVCoconutCrabEye.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotificationCenter;
using pawntest::fighterStats;
using pawntest::LogCapture;
using pawntest::Trace;

namespace {

// The boss stands at (15, 3) metres; the eye, mouth and slab checks are written as offsets from
// this point.
constexpr float kBossX = 15.0f;
constexpr float kBossY = 3.0f;

// Stats put in place of kelvoStatsAI.plist: the boss (600 HP, 100 SP, Defense 8), its eye (120 HP,
// Defense 2, Radius 20) and its mouth (200 HP); the tests derive their expected numbers from
// these.
const char* bossStats() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CoconutCrab</key><dict><key>HP</key><string>600</string><key>SP</key><string>100</string>
<key>Defense</key><string>8</string><key>Radius</key><string>96</string><key>Weight Density</key><string>5</string>
<key>level</key><string>5</string><key>engine_class</key><string>KVCoconutCrab</string></dict>
<key>CoconutCrabEye</key><dict><key>HP</key><string>120</string><key>Defense</key><string>2</string>
<key>Radius</key><string>20</string><key>Weight Density</key><string>5</string><key>level</key><string>1</string></dict>
<key>CoconutCrabMouth</key><dict><key>HP</key><string>200</string><key>Defense</key><string>4</string>
<key>Radius</key><string>28</string><key>Weight Density</key><string>5</string><key>level</key><string>1</string></dict>
</dict></plist>
)";
}

/// The running mission as the quake asks it: the list of actors it updates.
class TestMission : public KVObject, public KVRunningMission {
public:
    // Of this mission, only its actor list carries data; the quake test fills that list by hand.
    CC_DECLARE_CLASS_NAME(TestMission, KVObject)
    KVPawn* getCurrentPawn() override { return nullptr; }
    int getPlayerTurnCount() override { return 0; }
    kvengine::CCMutableArray<KVObject*>* getMissionActors() override { return &actors; }
    // Owned by the mission; TearDown empties it before releasing the mission.
    kvengine::CCMutableArray<KVObject*> actors;
};

/// Keeps every spiky ball announced (the game model would).
class BallCatcher : public kvengine::CCObject {
public:
    // Observes EVENT_NEW_ACTOR from construction until cleanupBeforeDelete.
    BallCatcher() {
        CCNotificationCenter::getInstance()->addObserver(this, notification_selector(BallCatcher::onNewActor),
                                                         EVENT_NEW_ACTOR);
    }
    // Stops observing first, so no announcement can add a ball while the retained balls are being
    // released.
    void cleanupBeforeDelete() override {
        CCNotificationCenter::getInstance()->removeObserver(this);
        for (KVSpikyBall* ball : balls)
            ball->release();
        balls.clear();
    }
    // Only spiky balls are kept. Retaining each one keeps it alive after drainPool, so the test
    // can read its position and velocity.
    void onNewActor(kvengine::CCNotification* notification) {
        if (auto* ball = dynamic_cast<KVSpikyBall*>(notification->getObject())) {
            ball->retain();
            balls.push_back(ball);
        }
    }
    std::vector<KVSpikyBall*> balls;
};

class KVCoconutCrabTest : public pawntest::PawnWorldTest {
protected:
    // The boss stats replace the data file before PawnWorldTest::SetUp and before initAt, so the
    // boss under the name "CoconutCrab" finds its entry. Seed 7 makes the brain's random choices
    // repeat.
    void SetUp() override {
        kvtest::resetSharedGameObjects();
        kvtest::installBaseData();
        kvtest::replaceDataFile("kelvoStatsAI.plist", bossStats());
        PawnWorldTest::SetUp();
        kvengine::CCRandom::seed(7);
        boss = new KVCoconutCrab();
        auto* name = new kvengine::CCString("CoconutCrab");
        EXPECT_TRUE(boss->initAt(kBossX, kBossY, nullptr, name));
        name->release();
        // The controller is the one the boss made for itself; the fixture does not bind one.
        controller = static_cast<KVCoconutCrabController*>(boss->getController());
        events = new Trace({EVENT_COCONUT_CRAB_KO_LEFT_EYE, EVENT_COCONUT_CRAB_KO_RIGHT_EYE,
                            EVENT_COCONUT_CRAB_KO_BOTH_EYES, EVENT_COCONUT_CRAB_ACTIVATE_MOUTH,
                            EVENT_COCONUT_CRAB_DEAD, EVENT_COCONUT_CRAB_SWIPE_TRIGGER,
                            EVENT_COCONUT_CRAB_THROW_LEFT_TRIGGER, EVENT_COCONUT_CRAB_THROW_RIGHT_TRIGGER,
                            EVENT_COCONUT_CRAB_QUAKE_TRIGGER, EVENT_COCONUT_CRAB_QUAKE_ACTION_START,
                            EVENT_NOTIFY_IN_ACTION, EVENT_NOTIFY_IDLE, EVENT_PAWN_UNSELECTED, EVENT_ACTION});
        // These labels name the boss and its controller in trace lines such as "EVENT_NOTIFY_IDLE
        // controller".
        events->name(boss, "boss");
        events->name(controller, "controller");
    }
    // The mission is detached from KVGameSetup before it is released. The shutdown is posted while
    // the boss still exists, and the data is reset so the replaced stats do not carry into later
    // tests.
    void TearDown() override {
        if (mission != nullptr) {
            KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
            mission->actors.removeAllObjects();
            mission->release();
        }
        if (catcher != nullptr) catcher->release();
        events->release();
        post(EVENT_GAME_SHUTDOWN);
        boss->release();
        PawnWorldTest::TearDown();
        kvtest::resetSharedGameObjects();
        kvtest::installBaseData();
    }

    /// One frame: the world, the pawns, the boss (and so its parts' timer), its controller and
    /// brain.
    void frame(int frames = 1) {
        // Order in each frame: trace counter, physics, pawns, the parts still present, the boss,
        // then its controller and brain, then drainPool.
        for (int i = 0; i < frames; ++i) {
            ++events->frame;
            physics->update(pawntest::kFrame);
            for (KVPawn* pawn : pawns)
                pawn->update(pawntest::kFrame);
            // A destroyed eye and a mouth not yet opened read as null, so each part is checked
            // before its update.
            for (KVPawn* part :
                 {static_cast<KVPawn*>(boss->getLeftEye()), static_cast<KVPawn*>(boss->getRightEye()),
                  static_cast<KVPawn*>(boss->getMouth())})
                if (part != nullptr) part->update(pawntest::kFrame);
            boss->update(pawntest::kFrame);
            // The controller is updated only while it has a pawn.
            if (controller->getPawn() != nullptr) controller->update(pawntest::kFrame);
            if (KVCoconutCrabBrain* brain = controller->getBrain()) brain->update(pawntest::kFrame);
            drainPool();
        }
    }
    /// Kills a part and answers its death the way its view does, which removes it.
    void destroy(KVPawn* part) {
        // The extra reference keeps the part alive through the removal that EVENT_DEAD_PAWN_READY
        // sets off, so isRemoved can still be asked afterwards.
        part->retain();
        part->takeDamage(100000, nullptr, 1, 1.0f, 0.0f);
        ASSERT_TRUE(part->isDead());
        post(EVENT_DEAD_PAWN_READY, part);
        EXPECT_TRUE(part->isRemoved());
        part->release();
    }
    // One ball is announced count times; the brain counts the announcements. A count of zero or
    // less posts nothing.
    void announceSpikyBalls(int count) {
        auto* ball = new KVSpikyBall();
        for (int i = 0; i < count; ++i)
            post(EVENT_NEW_ACTOR, ball);
        ball->release();
    }
    // Made the current game model until TearDown clears it.
    TestMission* useMission() {
        mission = new TestMission();
        KVGameSetup::getInstance()->setCurrentGameModel(mission);
        return mission;
    }

    KVCoconutCrab* boss = nullptr;
    KVCoconutCrabController* controller = nullptr;
    Trace* events = nullptr;
    TestMission* mission = nullptr;
    BallCatcher* catcher = nullptr;
};

TEST_F(KVCoconutCrabTest, IsBuiltAsAnUndamageableAnchorWithTwoEyesAndAHiddenSlab) {
    EXPECT_TRUE(boss->isBoss());
    EXPECT_TRUE(boss->isEnemy());
    EXPECT_EQ(boss->getLevel(), 5);
    // The boss has owner index -1.
    EXPECT_EQ(boss->getOwnerIndex(), -1);
    EXPECT_EQ(boss->getMainBody()->GetType(), b2_staticBody);
    // The main body has no fixtures, so nothing collides with it.
    EXPECT_EQ(boss->getMainBody()->GetFixtureList(), nullptr) << "only level geometry stops a kelvo at it";
    b2Body* slab = boss->getAttackBody();
    ASSERT_NE(slab, nullptr);
    EXPECT_FALSE(slab->IsEnabled());
    EXPECT_EQ(slab->GetType(), b2_dynamicBody);
    const b2Filter slabFilter = slab->GetFixtureList()->GetFilterData();
    // The slab's filter and its group -1, which the eyes share, are fixed here as constants.
    EXPECT_EQ(slabFilter.maskBits, 0xFFFB);
    EXPECT_EQ(slabFilter.groupIndex, -1);
    // A mass of about 12500, checked within 50.
    EXPECT_NEAR(slab->GetMass(), 12.5f * 1.0f * 1000.0f, 50.0f);

    struct Part {
        KVCoconutCrabEye* eye;
        float x;
    };
    for (const Part& p :
         {Part{boss->getLeftEye(), kBossX - 0.90625f}, Part{boss->getRightEye(), kBossX + 0.34375f}}) {
        ASSERT_NE(p.eye, nullptr);
        EXPECT_TRUE(p.eye->isBossWeakPoint());
        EXPECT_TRUE(p.eye->isEnemy());
        EXPECT_EQ(p.eye->getController(), nullptr) << "an eye plays no turn";
        EXPECT_FLOAT_EQ(p.eye->positionX, p.x);
        EXPECT_FLOAT_EQ(p.eye->positionY, kBossY + 6.53125f);
        EXPECT_EQ(p.eye->getBody()->GetType(), b2_staticBody);
        EXPECT_FLOAT_EQ(p.eye->getBody()->GetFixtureList()->GetShape()->m_radius, 20.0f / 32.0f);
        EXPECT_EQ(p.eye->getBody()->GetFixtureList()->GetFilterData().groupIndex, -1);
        EXPECT_EQ(p.eye->getMaxHP(), 120);
    }
    // No mouth until both eyes are gone.
    EXPECT_EQ(boss->getMouth(), nullptr);
    // The parts are on the enemy side; the boss's controller and brain are updated like actors.
    KVPawnManager* manager = KVPawnManager::getInstance();
    // Only the left eye is checked for membership of the enemy side.
    EXPECT_TRUE(manager->getEnemyPawns()->containsObject(boss->getLeftEye()));
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(controller->getBrain(), nullptr);
}

// The fight, scripted: a hit on the body does nothing; the right eye, then the left; 1.4375 s of
// game time after the second eye leaves the mouth opens; its removal kills the boss although
// another enemy is still on the board.
TEST_F(KVCoconutCrabTest, BreakingBothEyesThenTheMouthKillsTheBoss) {
    // A second enemy stays on the board to show that the boss's death does not wait for the last
    // enemy.
    KVPawn* other = makePawn("crab", 2.0f, 2.0f, fighterStats(), true, true);
    auto* kelvo = makePawn("kelvo", 5.0f, 2.0f, fighterStats());
    events->name(kelvo, "kelvo");
    events->name(boss->getRightEye(), "right");
    events->name(boss->getLeftEye(), "left");

    events->clear();
    // 500 damage to the boss itself changes nothing: its HP stays 600 and nothing is posted.
    boss->takeDamage(500, kelvo, 1, 1.0f, 0.0f);
    EXPECT_EQ(boss->getHitPoints(), 600);
    EXPECT_TRUE(events->lines.empty()) << events->dump();

    // Hits on the eyes take the eyes' own defence (2) off.
    boss->getRightEye()->takeDamage(50, kelvo, 1, 1.0f, 0.0f);
    // 50 damage minus Defense 2 is 48, and 120 - 48 = 72.
    EXPECT_EQ(boss->getRightEye()->getHitPoints(), 72);
    events->clear();

    destroy(boss->getRightEye());
    EXPECT_EQ(boss->getRightEye(), nullptr);
    // Thirty frames with one eye left do not open the mouth.
    frame(30);
    EXPECT_EQ(boss->getMouth(), nullptr);
    destroy(boss->getLeftEye());
    // The frame of the last eye's removal, from which the mouth delay is measured.
    const int lastEye = events->frame;
    // The second eye to fall posts KO_BOTH_EYES in place of its own KO event.
    EXPECT_EQ(events->count("EVENT_COCONUT_CRAB_KO_LEFT_EYE -"), 0);
    const int right = events->find("EVENT_COCONUT_CRAB_KO_RIGHT_EYE -");
    const int both = events->find("EVENT_COCONUT_CRAB_KO_BOTH_EYES -");
    ASSERT_GE(right, 0) << events->dump();
    EXPECT_GT(both, right);
    EXPECT_TRUE(boss->isMouthPending());

    // At 1/60 s per frame, 86 frames are 1.4333 s and 87 frames are 1.45 s, so the mouth opens on
    // the 87th.
    frame(86);
    EXPECT_EQ(boss->getMouth(), nullptr) << "86 frames are 1.4333 s";
    frame(1);
    ASSERT_NE(boss->getMouth(), nullptr) << "the 87th frame passes 1.4375 s";
    const int activate = events->find("EVENT_COCONUT_CRAB_ACTIVATE_MOUTH -");
    ASSERT_GT(activate, both);
    // frames holds the trace frame of each line, which lets the gap be measured in frames.
    EXPECT_EQ(events->frames[static_cast<size_t>(activate)] - lastEye, 87);
    KVCoconutCrabEye* mouth = boss->getMouth();
    EXPECT_TRUE(mouth->isKindOf("KVCoconutCrabMouth"));
    // The mouth sits 0.28125 m left of the centre and 5.75 m up, with the mouth's 200 HP.
    EXPECT_FLOAT_EQ(mouth->positionX, kBossX - 0.28125f);
    EXPECT_FLOAT_EQ(mouth->positionY, kBossY + 5.75f);
    EXPECT_EQ(mouth->getMaxHP(), 200);
    EXPECT_EQ(mouth->viewClassName(), "KVCoconutCrabMouthV");

    // Removing the mouth kills the boss and leaves no mouth.
    destroy(mouth);
    EXPECT_EQ(events->count("EVENT_COCONUT_CRAB_DEAD -"), 1);
    EXPECT_TRUE(boss->isBossDead());
    EXPECT_EQ(boss->getMouth(), nullptr);
    EXPECT_FALSE(other->isDead()) << "the boss decides the mission, not the last enemy";
}

// The brain's choice by the board: where the player pawn stands and how many spiky balls have
// come so far (the count only grows, so the cases go up).
TEST_F(KVCoconutCrabTest, TheBrainSwipesThrowsOrQuakesByTheBoard) {
    struct Case {
        const char* label;
        // NAN marks a case with no player pawn, tested with isnan.
        float dx, dy; // player pawn relative to the boss; NAN: none
        int balls;    // announced so far
        const char* expected;
    };
    const Case cases[] = {
        {"no player pawn", NAN, NAN, 0, "EVENT_COCONUT_CRAB_QUAKE_TRIGGER -"},
        {"in the zone, no balls", 3.0f, 2.0f, 0, "EVENT_COCONUT_CRAB_SWIPE_TRIGGER -"},
        {"left of the boss, no balls", -8.0f, 2.0f, 0, "EVENT_COCONUT_CRAB_THROW_RIGHT_TRIGGER -"},
        {"just above the zone", 0.0f, 7.8f, 0, "EVENT_COCONUT_CRAB_THROW_RIGHT_TRIGGER -"},
        {"right of the boss, three balls", 8.0f, 2.0f, 3, "EVENT_COCONUT_CRAB_THROW_LEFT_TRIGGER -"},
        {"zone's lower edge, six balls", 0.0f, -0.5f, 6, "EVENT_COCONUT_CRAB_SWIPE_TRIGGER -"},
        {"twelve balls", 8.0f, 2.0f, 12, "EVENT_COCONUT_CRAB_THROW_LEFT_TRIGGER -"},
        {"zone's upper corner, twenty balls", -6.2f, 7.6f, 20, "EVENT_COCONUT_CRAB_SWIPE_TRIGGER -"},
    };
    KVCoconutCrabBrain* brain = controller->getBrain();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        KVPawn* kelvo = nullptr;
        if (!std::isnan(c.dx)) kelvo = makePawn("kelvo", kBossX + c.dx, kBossY + c.dy, fighterStats());
        // Only the balls still missing are announced, because the count never goes down.
        announceSpikyBalls(c.balls - brain->getSpikyBallCount());
        EXPECT_EQ(brain->getSpikyBallCount(), c.balls);
        events->clear();
        // The turn comes: selected, the camera ready, one frame's delay, then the decision.
        boss->setSelected(true);
        // Frames one to three cover selection, camera and delay; the decision is posted on the
        // fourth.
        frame(3);
        EXPECT_EQ(events->count(c.expected), 0) << "not before the fourth frame";
        frame(1);
        EXPECT_EQ(events->count(c.expected), 1) << events->dump();
        EXPECT_EQ(events->count("EVENT_PAWN_UNSELECTED boss"), 1);
        EXPECT_EQ(events->count("EVENT_NOTIFY_IN_ACTION controller"), 1);
        // The view's ends bring the boss back to rest for the next case.
        post(EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END);
        post(EVENT_COCONUT_CRAB_SWIPE_ANIM_END);
        for (int i = 0; i < 3; ++i)
            post(EVENT_COCONUT_CRAB_QUAKE_ANIM_END);
        EXPECT_EQ(controller->getState(), KVCoconutCrabController::kIdle);
        // The case's kelvo is removed so the next case sees only its own.
        if (kelvo != nullptr) post(EVENT_REMOVE_ACTOR, kelvo);
    }
}

// From 4 to 11 balls the choice between a throw and a quake is even; a seeded run repeats.
TEST_F(KVCoconutCrabTest, WithFourToElevenBallsThrowAndQuakeAreEvenAndSeededRunsRepeat) {
    // The kelvo stands 9 m right of the boss, where a throw means a left throw.
    makePawn("kelvo", kBossX + 9.0f, kBossY, fighterStats());
    KVCoconutCrabBrain* brain = controller->getBrain();
    announceSpikyBalls(4);
    // Each decision adds 'q' for a quake and 't' for anything else; a left-throw end is posted
    // after each one.
    auto run = [&](int decisions) {
        std::string choices;
        for (int i = 0; i < decisions; ++i) {
            events->clear();
            brain->decideAttack();
            choices += events->count("EVENT_COCONUT_CRAB_QUAKE_TRIGGER -") == 1 ? 'q' : 't';
            post(EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END);
        }
        return choices;
    };
    kvengine::CCRandom::seed(7);
    const std::string first = run(10000);
    const long quakes = std::count(first.begin(), first.end(), 'q');
    // 5000 ± 250 of 10000 decisions, which is 5 %.
    EXPECT_NEAR(static_cast<double>(quakes), 5000.0, 250.0) << "within 5 % of an even split";
    kvengine::CCRandom::seed(7);
    // Seed 7 again must give the same first 200 choices.
    EXPECT_EQ(run(200), first.substr(0, 200));
    // 4 + 7 = 11 balls: quakes can still be chosen.
    announceSpikyBalls(7); // 11
    kvengine::CCRandom::seed(3);
    EXPECT_NE(run(100).find('q'), std::string::npos);
    announceSpikyBalls(1); // 12: throws again
    // At 12 balls all 100 decisions are throws.
    EXPECT_EQ(run(100), std::string(100, 't'));
}

// A quake: three strikes, each 0.5 s after its trigger, each pushing the movable bodies; only the
// first drops the slab, which settles at the boss's height; the third animation end sets the
// boss idle.
TEST_F(KVCoconutCrabTest, AQuakeStrikesThreeTimesAndDropsTheSlabOnce) {
    // The quake pushes what is in the mission's actor list: the boss, the left eye and the kelvo.
    TestMission* list = useMission();
    KVPawn* kelvo = makePawn("kelvo", kBossX + 9.0f, kBossY, fighterStats());
    list->actors.addObject(boss);
    list->actors.addObject(boss->getLeftEye());
    list->actors.addObject(kelvo);
    controller->requestQuake();
    // The quake costs 12 of the boss's 100 stamina.
    EXPECT_EQ(boss->getStamina(), 88);
    int lastTrigger = 0;
    for (int strike = 1; strike <= 3; ++strike) {
        SCOPED_TRACE(strike);
        EXPECT_EQ(controller->getQuakeCount(), strike);
        const int triggers = events->count("EVENT_COCONUT_CRAB_QUAKE_TRIGGER -");
        EXPECT_EQ(triggers, strike);
        lastTrigger = events->frame;
        // The kelvo is stopped before each strike, so the speed measured next comes from that
        // strike alone.
        kelvo->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        // Frames run until this strike's action start, with the trace frame capped at 200.
        while (events->count("EVENT_COCONUT_CRAB_QUAKE_ACTION_START controller") < strike &&
               events->frame < 200)
            frame(1);
        // 30 or 31 frames at 1/60 s, the 0.5 s between a trigger and its strike.
        const int delay = events->frame - lastTrigger;
        EXPECT_GE(delay, 30);
        EXPECT_LE(delay, 31) << "0.5 s after the trigger";
        const float speed = kelvo->getBody()->GetLinearVelocity().Length();
        const float mass = kelvo->getBody()->GetMass();
        // speed × mass is the push's impulse: 10 ± 3, with 0.1 of leeway.
        EXPECT_GE(speed * mass, 6.9f) << "10 - 3";
        EXPECT_LE(speed * mass, 13.1f) << "10 + 3";
        if (strike == 1) {
            EXPECT_TRUE(boss->getAttackBody()->IsEnabled()) << "the first strike drops the slab";
            // Right after the first strike the slab is near 3 + 7.1875 = 10.1875 m; 60 frames
            // later it has come to rest at 3 m and is disabled.
            EXPECT_NEAR(boss->getAttackBody()->GetPosition().y, kBossY + 7.1875f, 0.3f);
            frame(60);
            EXPECT_FALSE(boss->getAttackBody()->IsEnabled()) << "it settled";
            EXPECT_FLOAT_EQ(boss->getAttackBody()->GetPosition().y, kBossY);
        } else {
            EXPECT_FALSE(boss->getAttackBody()->IsEnabled()) << "later strikes leave it";
            EXPECT_FLOAT_EQ(boss->getAttackBody()->GetPosition().y, kBossY);
        }
        EXPECT_FLOAT_EQ(boss->positionY, kBossY) << "the boss stays put";
        EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), 0);
        // Each animation end starts the next strike; the third one sets the controller idle.
        post(EVENT_COCONUT_CRAB_QUAKE_ANIM_END);
    }
    EXPECT_EQ(events->count("EVENT_COCONUT_CRAB_QUAKE_TRIGGER -"), 3);
    EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), 1);
    EXPECT_EQ(controller->getState(), KVCoconutCrabController::kIdle);
    // A stray animation end at rest starts nothing.
    post(EVENT_COCONUT_CRAB_QUAKE_ANIM_END);
    EXPECT_EQ(events->count("EVENT_COCONUT_CRAB_QUAKE_TRIGGER -"), 3);
}

TEST_F(KVCoconutCrabTest, ASwipeDropsTheSlabAfterItsWindUpAndTheAnimationEndClearsIt) {
    controller->requestSwipe();
    // The swipe trigger is the first line traced, posted at once together with the busy notice.
    EXPECT_EQ(events->find("EVENT_COCONUT_CRAB_SWIPE_TRIGGER -"), 0);
    EXPECT_EQ(events->count("EVENT_NOTIFY_IN_ACTION controller"), 1);
    frame(29);
    EXPECT_FALSE(boss->getAttackBody()->IsEnabled());
    // The slab is enabled between frames 29 and 31, about 0.5 s after the request.
    frame(2);
    ASSERT_TRUE(boss->getAttackBody()->IsEnabled());
    // While the slab is in use, getBody returns the slab in place of the main body.
    EXPECT_EQ(boss->getBody(), boss->getAttackBody()) << "busy tracking follows the slab";
    // It is driven down faster than 10 m/s.
    EXPECT_LT(boss->getAttackBody()->GetLinearVelocity().y, -10.0f);
    EXPECT_EQ(boss->getStamina(), 88);
    // Sixty frames later the slab has settled at the boss's height, and the boss has not moved.
    frame(60);
    EXPECT_FALSE(boss->getAttackBody()->IsEnabled());
    EXPECT_FLOAT_EQ(boss->getAttackBody()->GetPosition().y, kBossY);
    EXPECT_FLOAT_EQ(boss->positionX, kBossX);
    EXPECT_FLOAT_EQ(boss->positionY, kBossY);
    // The animation end posts idle and gives the main body back to getBody.
    post(EVENT_COCONUT_CRAB_SWIPE_ANIM_END);
    EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), 1);
    EXPECT_FALSE(boss->isAttackBodyInUse());
    EXPECT_EQ(boss->getBody(), boss->getMainBody());
}

// The king can fall to his own swipe (the slab drives a spiky ball into his mouth). His view then
// plays the death, not the swipe's end, so the controller must end the attack itself: a busy
// announcement left standing would hold the turn, and the mission's verdict, for good.
TEST_F(KVCoconutCrabTest, ABossKilledDuringHisOwnSwipeEndsTheSwipeAndGoesIdle) {
    auto* kelvo = makePawn("kelvo", 5.0f, 2.0f, fighterStats());
    destroy(boss->getRightEye());
    destroy(boss->getLeftEye());
    // Eighty-seven frames after the second eye the mouth is open, as the scripted fight shows.
    frame(87);
    ASSERT_NE(boss->getMouth(), nullptr);

    events->clear();
    controller->requestSwipe();
    // Thirty-one frames put the slab in use, so the kill lands mid-swipe.
    frame(31);
    ASSERT_TRUE(boss->isAttackBodyInUse());
    EXPECT_EQ(events->count("EVENT_NOTIFY_IN_ACTION controller"), 1);

    // Killing the mouth here makes the controller post idle itself, free the slab and return to
    // kIdle, with no swipe end posted.
    destroy(boss->getMouth());
    EXPECT_TRUE(boss->isBossDead());
    EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), 1) << events->dump();
    EXPECT_FALSE(boss->isAttackBodyInUse());
    EXPECT_FALSE(boss->getAttackBody()->IsEnabled());
    EXPECT_EQ(controller->getState(), KVCoconutCrabController::kIdle);
    (void)kelvo;

    // A death with no attack under way announces nothing.
    events->clear();
    // A second death notice with no attack under way posts no idle.
    post(EVENT_COCONUT_CRAB_DEAD);
    EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), 0);
}

// Both arms throw from one point: 9 pixels left of the boss centre, the ball's centre 16 pixels
// right of and above it; the ball flies toward the target at about 25 m/s. A target that left the
// game meanwhile is not thrown at.
TEST_F(KVCoconutCrabTest, BothArmsThrowFromOnePointAndALeftTargetIsNotThrownAt) {
    // Released in TearDown, which also releases the balls it kept.
    catcher = new BallCatcher();
    KVPawn* right = makePawn("right", kBossX + 10.0f, kBossY + 0.5f, fighterStats());
    KVPawn* left = makePawn("left", kBossX - 10.0f, kBossY + 0.5f, fighterStats());
    struct Case {
        KVPawn* target;
        bool leftArm;
        kvengine::CCString* blow;
        kvengine::CCString* end;
    };
    const Case cases[] = {
        {right, true, EVENT_COCONUT_CRAB_THROW_LEFT_ATTACK_TRIGGER, EVENT_COCONUT_CRAB_THROW_LEFT_ANIM_END},
        {left, false, EVENT_COCONUT_CRAB_THROW_RIGHT_ATTACK_TRIGGER, EVENT_COCONUT_CRAB_THROW_RIGHT_ANIM_END},
    };
    // The throw point snapped to a whole pixel: (15 - 0.28125) × 32 = 471, so sx = 471 / 32 =
    // 14.71875, and the ball starts at 15.21875 m by 3.5 m.
    const float sx = static_cast<float>(static_cast<int>((kBossX - 9.0f / 32.0f) * 32.0f)) / 32.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.leftArm);
        const int stamina = boss->getStamina();
        controller->requestThrow(c.target, c.leftArm);
        // The target is held until the blow.
        EXPECT_EQ(controller->getThrowTarget(), c.target);
        // The view's blow trigger makes the ball and clears the target.
        post(c.blow, boss);
        ASSERT_FALSE(catcher->balls.empty());
        KVSpikyBall* ball = catcher->balls.back();
        EXPECT_FLOAT_EQ(ball->positionX, sx + 0.5f);
        EXPECT_FLOAT_EQ(ball->positionY, kBossY + 0.5f);
        const b2Vec2 v = ball->getBody()->GetLinearVelocity();
        // 60 / (3π × 0.25) ≈ 25.46 m/s.
        EXPECT_NEAR(v.Length(), 60.0f / (3.0f * 3.14159265f * 0.25f), 0.1f);
        EXPECT_GT(v.x * (c.target->positionX - kBossX), 0.0f) << "toward the target";
        // 25 stamina per throw.
        EXPECT_EQ(boss->getStamina(), stamina - 25);
        EXPECT_EQ(controller->getThrowTarget(), nullptr);
        post(c.end);
        // The idle count grows by one with each throw: 1, then 2.
        EXPECT_EQ(events->count("EVENT_NOTIFY_IDLE controller"), c.leftArm ? 1 : 2);
    }
    // The brain counts the balls the boss throws itself, not only the ones announced.
    EXPECT_EQ(controller->getBrain()->getSpikyBallCount(), 2) << "every thrown ball counts";

    LogCapture log;
    controller->requestThrow(right, true);
    // The target leaves both through EVENT_REMOVE_ACTOR and from the manager's player list; the
    // blow then makes no ball and logs the reason.
    post(EVENT_REMOVE_ACTOR, right);
    KVPawnManager::getInstance()->getPlayerPawns()->removeObject(right);
    post(EVENT_COCONUT_CRAB_THROW_LEFT_ATTACK_TRIGGER, boss);
    EXPECT_EQ(catcher->balls.size(), 2u);
    EXPECT_TRUE(log.contains("target left the game"));
    // The failed blow left no request pending, so this blow throws nothing.
    post(EVENT_COCONUT_CRAB_THROW_LEFT_ATTACK_TRIGGER, boss);
    EXPECT_EQ(catcher->balls.size(), 2u) << "a blow without a request throws nothing";
    // A null target is refused and logged.
    controller->requestThrow(nullptr, true);
    EXPECT_TRUE(log.contains("requestThrow: no target"));
}

TEST_F(KVCoconutCrabTest, ABossWithoutItsStatsOrWorldRefusesToStartAndSaysSo) {
    LogCapture log;
    auto* stranger = new KVCoconutCrab();
    auto* name = new kvengine::CCString("Nobody");
    // "Nobody" has no stats entry: the boss is still built and the missing stats are logged.
    EXPECT_TRUE(stranger->initAt(1.0f, 1.0f, nullptr, name)) << "the body is made, with empty stats";
    EXPECT_TRUE(log.contains("no AI stats for Nobody"));
    // Shuts down the controller, if one was made, before the boss is released.
    if (stranger->getController() != nullptr) stranger->getController()->onGameShutdown(nullptr);
    stranger->release();

    // With no physics world, createBody fails and initAt returns false. The world is made again so
    // TearDown finds one.
    physics->destroyWorld();
    auto* homeless = new KVCoconutCrab();
    EXPECT_FALSE(homeless->initAt(1.0f, 1.0f, nullptr, name));
    EXPECT_TRUE(log.contains("KVCoconutCrab::createBody"));
    homeless->release();
    name->release();
    physics->createWorld();
}

} // namespace
