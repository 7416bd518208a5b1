// Power-up spawners and pick-ups: how often a pick-up appears, a covered spot, and who takes it.
#include "ObjectTestSupport.h"

#include "engine/base/CCRandom.h"
#include "game/data/KVGameSetup.h"
#include "game/objects/KVPowerupSpawner.h"
#include "game/powerups/KVPowerup.h"
#include "game/powerups/KVPowerupManager.h"
#include "game/world/KVObjectFactory.h"
#include "game/world/KVRunningMission.h"

using objecttest::tileObject;

namespace {

// The running mission as far as pick-ups see it: its power-up manager.
class PowerupSpawnerTestMission : public KVObject, public KVRunningMission {
public:
    CC_DECLARE_CLASS_NAME(PowerupSpawnerTestMission, KVObject)
    KVPawn* getCurrentPawn() override { return nullptr; }
    int getPlayerTurnCount() override { return 0; }
    KVPowerupManager* getPowerupManager() override { return manager; }
    // SetUp fills this and TearDown releases it after the mission itself, so getPowerupManager
    // returns the manager loaded with the test's energy-drink table.
    KVPowerupManager* manager = nullptr;
};

// Keeps every announced pick-up, as the game model does.
class PickupKeeper : public kvengine::CCObject {
public:
    // Registered from construction on, so every actor announced with EVENT_NEW_ACTOR after SetUp
    // makes the keeper reaches onNewActor.
    PickupKeeper() {
        kvengine::CCNotificationCenter::getInstance()->addObserver(
            this, notification_selector(PickupKeeper::onNewActor), EVENT_NEW_ACTOR);
    }
    // Unregisters before releasing, so no notification lands mid-cleanup; clearing the list means
    // a second call releases nothing twice.
    void cleanupBeforeDelete() override {
        kvengine::CCNotificationCenter::getInstance()->removeObserver(this);
        for (KVPowerupPickup* pickup : kept)
            pickup->release();
        kept.clear();
    }
    void onNewActor(kvengine::CCNotification* notification) {
        // Pawns, sensor zones and any other announced actor fail the cast and are ignored, so only
        // pick-ups are counted.
        auto* pickup = dynamic_cast<KVPowerupPickup*>(notification->getObject());
        if (pickup == nullptr) return;
        // The retain keeps a pick-up readable after the world removes it, which the tests rely on
        // when they check isRemoved or positionX later.
        pickup->retain();
        kept.push_back(pickup);
    }
    std::vector<KVPowerupPickup*> kept;
};

class PowerupSpawnerTest : public objecttest::ObjectWorldTest {
protected:
    void SetUp() override {
        ObjectWorldTest::SetUp();
        KVObjectFactory::registerGameClasses();
        // A fixed seed makes any random choice in spawning or power-up selection repeat from run
        // to run.
        kvengine::CCRandom::seed(3);
        mission = new PowerupSpawnerTestMission();
        mission->manager = new KVPowerupManager();
        // Only energy drinks, whatever the row.
        kvdata::Dict* drinks = kvdata::newDict();
        kvdata::setText(drinks, "energy_drink", "1");
        kvdata::Array* rows = kvdata::newArray();
        // The same one-entry dict fills all four rows, so every row of the "default" ratio set
        // yields an energy drink.
        for (int i = 0; i < 4; ++i)
            rows->addObject(drinks);
        kvdata::Dict* sets = kvdata::newDict();
        sets->setObject(rows, "default");
        kvdata::Dict* table = kvdata::newDict();
        table->setObject(sets, "ratio_sets");
        mission->manager->loadRows(table, "test");
        // Code that asks KVGameSetup for the current game model now gets this mission and its
        // manager.
        KVGameSetup::getInstance()->setCurrentGameModel(mission);
        keeper = new PickupKeeper();
    }
    void TearDown() override {
        // The model is cleared first; the mission and its manager are released only after the
        // world teardown has run.
        KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
        keeper->release();
        ObjectWorldTest::TearDown();
        mission->manager->release();
        mission->release();
    }
    // Counts every pick-up ever announced, removed or not, because the keeper never drops one
    // before cleanup.
    int made() const { return static_cast<int>(keeper->kept.size()); }
    // The pick-ups made at the spot of `spawner`.
    int madeBy(KVPowerupSpawner* spawner) const {
        // Matches on exact positionX, which works because a pick-up is placed at its spawner's x;
        // spawners must sit at different x to be told apart.
        int count = 0;
        for (KVPowerupPickup* pickup : keeper->kept)
            count += pickup->positionX == spawner->positionX ? 1 : 0;
        return count;
    }
    // A spawner at (x, 5) metres.
    KVPowerupSpawner* makeSpawner(const char* rate, int x = 5) {
        auto* spawner = keep(new KVPowerupSpawner());
        // For x = 5 the tile's left edge is 144 px and it is 32 px wide, so its centre is 160 px,
        // 5 m at 32 px per metre; y works the same way.
        EXPECT_TRUE(spawner->initWithDictionary(tileObject(x * 32 - 16, 144, 32, 32, {{"SpawnRate", rate}})));
        return spawner;
    }
    void turnStart() {
        // Posts a start-turn event, then steps once; each call counts as one turn start for every
        // spawner in the world.
        post(EVENT_START_TURN, nullptr);
        stepAll(1);
    }

    PowerupSpawnerTestMission* mission = nullptr;
    PickupKeeper* keeper = nullptr;
};

TEST_F(PowerupSpawnerTest, APickUpAppearsEverySpawnRateTurnStartsOnceTheLastIsGone) {
    const struct {
        const char* rate;
        std::vector<int> madeAfterEachStart;
    } cases[] = {{"1", {1, 1, 1}}, {"3", {0, 0, 1, 1, 1, 1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("SpawnRate ") + c.rate);
        // The rate-"1" spawner stays in the world, so the rate-"3" case is placed at x = 10 to
        // keep madeBy from counting its pick-ups.
        KVPowerupSpawner* spawner = makeSpawner(c.rate, c.rate[0] == '1' ? 5 : 10);
        std::vector<int> counts;
        for (size_t i = 0; i < c.madeAfterEachStart.size(); ++i) {
            turnStart();
            counts.push_back(madeBy(spawner));
        }
        EXPECT_EQ(counts, c.madeAfterEachStart) << "one at a time while it waits";
        ASSERT_NE(spawner->getPickup(), nullptr);
        EXPECT_FLOAT_EQ(spawner->getPickup()->positionX, spawner->positionX);
        EXPECT_EQ(spawner->getPickup()->viewClassName(), "KVPowerupPickupV");
        // Taken away, the next one comes after the rate's count again.
        post(EVENT_REMOVE_ACTOR, spawner->getPickup());
        spawner->setTaken();
        stepAll(1);
        EXPECT_EQ(spawner->getPickup(), nullptr);
        const int before = madeBy(spawner);
        // atoi turns "3" into 3 starts; after them exactly one new pick-up should exist.
        for (int i = 0; i < std::atoi(c.rate); ++i)
            turnStart();
        EXPECT_EQ(madeBy(spawner), before + 1);
        post(EVENT_REMOVE_ACTOR, spawner->getPickup());
        // After removal and shutdown the spawner must no longer hold a pick-up.
        post(EVENT_GAME_SHUTDOWN);
        EXPECT_EQ(spawner->getPickup(), nullptr) << "forgotten at shutdown";
    }
}

TEST_F(PowerupSpawnerTest, ACoveredSpotWaitsForALaterCountedStart) {
    KVPowerupSpawner* spawner = makeSpawner("1");
    KVPawn* sitter = makePawn("kelvo", 5.3f, 5.0f, pawntest::fighterStats());
    sitter->setProtected(true); // so it does not take the pick-up once there is one
    EXPECT_TRUE(spawner->isSpotCovered());
    turnStart();
    turnStart();
    EXPECT_EQ(made(), 0);
    sitter->getBody()->SetTransform(b2Vec2(9.0f, 5.0f), 0.0f);
    // A step is needed after the teleport before the spot reads as uncovered.
    stepAll(1);
    EXPECT_FALSE(spawner->isSpotCovered());
    turnStart();
    EXPECT_EQ(made(), 1);
    // A sensor zone (category 2) does not cover it; a wall does.
    auto* zone = keep(new objecttest::SensorActor());
    ASSERT_TRUE(zone->initAt(5.0f, 5.0f));
    EXPECT_FALSE(spawner->isSpotCovered());
    // A default body def is static, and a half-size of 0.2 gives a box from 5.3 to 5.5 m and
    // beyond, overlapping the spot.
    b2BodyDef def;
    def.position.Set(5.5f, 5.0f);
    b2Body* wall = physics->getWorld()->CreateBody(&def);
    b2PolygonShape box;
    box.SetAsBox(0.2f, 0.2f);
    wall->CreateFixture(&box, 0.0f);
    EXPECT_TRUE(spawner->isSpotCovered());
}

TEST_F(PowerupSpawnerTest, OnlyALivingUnprotectedPlayerPawnTakesAPickUp) {
    KVPowerupSpawner* spawner = makeSpawner("1");
    turnStart();
    ASSERT_NE(spawner->getPickup(), nullptr);
    KVPowerupPickup* pickup = spawner->getPickup();
    auto* t = trace({EVENT_REMOVE_ACTOR, EVENT_POWERUP_PICKED_UP});
    t->name(pickup, "pickup");
    const struct {
        const char* what;
        bool enemy, dead, isProtected;
    } passers[] = {{"an enemy", true, false, false},
                   {"a dead pawn", false, true, false},
                   {"a protected pawn", false, false, true}};
    for (const auto& c : passers) {
        SCOPED_TRACE(c.what);
        KVPawn* pawn = makePawn("passer", 3.0f, 5.0f, pawntest::fighterStats(), c.enemy, c.enemy);
        if (c.dead) {
            // Damage is turned on first so the 1000-point hit leaves the pawn dead.
            pawn->setTakesDamage(true);
            pawn->takeDamage(1000, nullptr, KVActionEvent::MeleeHit, 1.0f, 0.0f);
        }
        pawn->setProtected(c.isProtected);
        // Starting at x = 3 and moving right, each passer must cross the pick-up at x = 5.
        pawn->getBody()->SetLinearVelocity(b2Vec2(6.0f, 0.0f));
        stepAll(60); // across the spot and beyond
        EXPECT_GT(pawn->positionX, 5.0f);
        EXPECT_FALSE(pickup->isRemoved());
        EXPECT_EQ(pawn->getModifiers()->count(), 0u);
        // Parked away and stopped so it cannot touch the spot while later passers run.
        pawn->getBody()->SetTransform(b2Vec2(20.0f, 20.0f), 0.0f);
        pawn->getBody()->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    }
    // None of the three passers caused a removal or a pick-up event.
    EXPECT_TRUE(t->lines.empty()) << t->dump();
    // Two player pawns arrive together: the first takes it, the other finds it gone.
    KVPawn* taker = makePawn("taker", 4.0f, 5.0f, pawntest::fighterStats());
    KVPawn* second = makePawn("second", 6.0f, 5.0f, pawntest::fighterStats());
    t->name(taker, "taker");
    t->name(second, "second");
    // The two pawns close on the spot from x = 4 and x = 6 at 3 m/s each, reaching it in the same
    // steps.
    taker->getBody()->SetLinearVelocity(b2Vec2(3.0f, 0.0f));
    second->getBody()->SetLinearVelocity(b2Vec2(-3.0f, 0.0f));
    stepAll(10);
    EXPECT_TRUE(pickup->isRemoved());
    EXPECT_EQ(t->count("EVENT_REMOVE_ACTOR pickup"), 1);
    EXPECT_EQ(taker->getModifiers()->count() + second->getModifiers()->count(), 1u);
    // Two lines in all, one of them the single removal, confirm the pick-up was taken once.
    EXPECT_EQ(t->lines.size(), 2u) << t->dump();
    EXPECT_EQ(spawner->getPickup(), nullptr) << "the spawner forgets a taken pick-up";
}

} // namespace
