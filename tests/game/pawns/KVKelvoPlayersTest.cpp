#include "ControllerTestSupport.h"

#include "tests/game/data/GameDataFixture.h"

#include "engine/base/CCRandom.h"
#include "game/data/KVHelmet.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVCrab.h"
#include "game/pawns/KVKelvoAI.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPawnAI.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/pawns/KVPlayerSolo.h"
#include "game/pawns/KVSpawnPoints.h"
#include "game/pawns/KVTurnManager.h"

using kvengine::CCPoint;
using kvengine::CCString;
using pawntest::LogCapture;
using pawntest::PawnWorldTest;

namespace {

// A game model as far as the players need one: two lists of spawn points.
class SpawnModel : public kvengine::CCObject, public KVSpawnPoints {
public:
    kvengine::CCObject* spawnPointsOwner() override { return this; }
    KVGameModel* spawnPointsModel() override { return nullptr; }
    std::vector<CCPoint> getSpawnPoints() override { return named; }
    std::vector<CCPoint> getPlayerSpawnPoints() override { return numbered; }
    std::vector<CCPoint> named;
    std::vector<CCPoint> numbered;
};

// Creature, enemy and helmet tables of tests/data/gamedata/pawns in place of the base data, a
// fresh profile, and the pawn world.
class KVKelvoPlayersTest : public PawnWorldTest {
protected:
    void SetUp() override {
        kvtest::resetSharedGameObjects();
        for (const char* file : {"kelvoStats.plist", "kelvoStatsAI.plist", "helmets.plist"})
            kvtest::replaceDataFile(file,
                                    kvtest::readText(kvtest::fixturePath(std::string("pawns/") + file)));
        std::error_code ignored;
        std::filesystem::remove_all(kvtest::gameDataPaths().dataHome, ignored);
        std::filesystem::create_directories(kvtest::gameDataPaths().dataHome);
        PawnWorldTest::SetUp();
        model = new SpawnModel();
    }
    void TearDown() override {
        PawnWorldTest::TearDown();
        model->release();
        kvtest::resetSharedGameObjects();
        kvtest::installBaseData();
    }

    KVKelvoPlayer* makeKelvo(const char* name, float x, float y, KVPlayer* player = nullptr,
                             const char* helmet = nullptr) {
        auto* kelvo = new KVKelvoPlayer();
        auto* typeName = new CCString(name);
        auto* helmetName = helmet != nullptr ? new CCString(helmet) : nullptr;
        EXPECT_TRUE(kelvo->initForPlayer(x, y, nullptr, typeName, player, helmetName));
        typeName->release();
        if (helmetName != nullptr) helmetName->release();
        pawns.push_back(kelvo);
        return kelvo;
    }
    template <class T> T* makeComputerPawn(const char* name, float x, float y) {
        auto* pawn = new T();
        auto* typeName = new CCString(name);
        EXPECT_TRUE(pawn->initAt(x, y, nullptr, typeName));
        typeName->release();
        pawns.push_back(pawn);
        return pawn;
    }
    static KVPlayerParameters* profile() { return KVPlayerParameters::getInstance(); }

    SpawnModel* model = nullptr;
};

// steev: HP 100 with "HP LevelUp" (up to 3: +10, up to 5: +20) and "Move Power LevelUp" (up to 9:
// +1); the profile's level decides how many steps count.
TEST_F(KVKelvoPlayersTest, LevelsRaiseTheStatsFromTheSecondLevelOn) {
    const struct {
        int level;
        int hp;
        float movePower;
    } cases[] = {{0, 100, 20.0f}, {1, 100, 20.0f}, {2, 110, 21.0f}, {3, 120, 22.0f}, {5, 150, 24.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        profile()->setKelvoLevel("steev", c.level);
        KVKelvoPlayer* kelvo = makeKelvo("steev", 3.0f * static_cast<float>(c.level), 0.0f);
        EXPECT_EQ(kelvo->getLevel(), c.level);
        EXPECT_EQ(kelvo->getMaxHP(), c.hp);
        EXPECT_EQ(kelvo->getHitPoints(), c.hp); // full hit points at the level reached
        EXPECT_FLOAT_EQ(kelvo->getMovePower(), c.movePower);
        EXPECT_EQ(kelvo->getMaxSP(), 100); // no list: unchanged
    }
    // "EVENT_SAVE_STATS" writes the level back to the profile.
    KVKelvoPlayer* last = static_cast<KVKelvoPlayer*>(pawns.back());
    last->setLevel(7);
    post(EVENT_SAVE_STATS);
    EXPECT_EQ(profile()->getKelvoLevel("steev"), 7);
}

TEST_F(KVKelvoPlayersTest, AHelmetAddsItsBonusesToTheGettersOnly) {
    KVKelvoPlayer* kelvo = makeKelvo("steev", 0.0f, 0.0f, nullptr, "coral_crown");
    ASSERT_NE(kelvo->getHelmet(), nullptr);
    EXPECT_EQ(kelvo->getHeal(), 15);
    EXPECT_EQ(kelvo->getMaxHP(), 110);
    EXPECT_EQ(kelvo->getHitPoints(), 110);
    EXPECT_FLOAT_EQ(kelvo->getMovePower(), 22.0f);
    EXPECT_EQ(kelvo->getDefense(), 2); // the crown gives no Defense
    // The body was made with the helmet counted: a full launch reaches the bonus speed.
    EXPECT_NEAR(kelvo->getMaxLaunchSpeed(), 22.0f / kelvo->getBody()->GetMass(), 1e-4f);

    KVKelvoPlayer* bare = makeKelvo("vahine", 5.0f, 0.0f, nullptr, "");
    ASSERT_NE(bare->getHelmet(), nullptr);
    EXPECT_EQ(bare->getHelmet()->getSpriteName(), nullptr); // nothing to draw on its head
    EXPECT_EQ(bare->getHeal(), 10);
    EXPECT_STREQ(kelvo->viewClassName().c_str(), "KVKelvoV");
    EXPECT_TRUE(kelvo->getController()->isKindOf("KVPawnPlayerController"));
    EXPECT_FALSE(kelvo->isEnemy());
    EXPECT_FALSE(kelvo->isAIDriven());
}

// A helmet transferred for good counts on a bare head too, however the squad names "no helmet":
// vahine's 80 HP and Heal 10 are raised by the crown's HP +10 and Heal +5, as her card shows.
TEST_F(KVKelvoPlayersTest, TransferredHelmetsCountWithNoHelmetWorn) {
    const struct {
        const char* what;
        const char* helmet;
        bool transferred;
        int heal;
        int hp;
    } cases[] = {
        {"empty name, crown transferred", "", true, 15, 90},
        {"no name, crown transferred", nullptr, true, 15, 90},
        {"crown worn and transferred: counted once", "coral_crown", true, 15, 90},
        {"empty name, nothing transferred", "", false, 10, 80},
    };
    float x = 0.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(profile()->getTransferredHelmets("vahine"), nullptr);
        profile()->getTransferredHelmets("vahine")->removeAllObjects();
        if (c.transferred) profile()->addTransferredHelmet("coral_crown", "vahine");
        KVKelvoPlayer* kelvo = makeKelvo("vahine", x += 3.0f, 0.0f, nullptr, c.helmet);
        EXPECT_EQ(kelvo->getHeal(), c.heal);
        EXPECT_EQ(kelvo->getMaxHP(), c.hp);
        EXPECT_EQ(kelvo->getHitPoints(), c.hp);
    }
}

// The squad position ("turnSpeed") is the initiative: the lower plays first.
TEST_F(KVKelvoPlayersTest, TurnOrderFollowsTheSquadPosition) {
    profile()->setKelvoTurnSpeed("steev", 4);
    profile()->setKelvoTurnSpeed("vahine", 2);
    KVKelvoPlayer* steev = makeKelvo("steev", 0.0f, 0.0f);
    KVKelvoPlayer* vahine = makeKelvo("vahine", 4.0f, 0.0f);
    EXPECT_EQ(steev->getSpeed(), 4); // replaces the table's Speed 9
    auto* turns = new KVTurnManager();
    turns->startSide(true);
    ASSERT_EQ(turns->getQueue()->count(), 2u);
    EXPECT_EQ(*turns->getQueue()->begin(), vahine);
    turns->release();
}

TEST_F(KVKelvoPlayersTest, ComputerPawnsTakeTheirSideAndStatsFromTheEnemyTable) {
    KVKelvoAI* rival = makeComputerPawn<KVKelvoAI>("kiwaAI", 0.0f, 0.0f);
    KVKelvoAI* ally = makeComputerPawn<KVKelvoAI>("allyAI", 4.0f, 0.0f);
    KVCrab* crab = makeComputerPawn<KVCrab>("crab", 8.0f, 0.0f);
    KVPawnManager* manager = KVPawnManager::getInstance();
    EXPECT_TRUE(manager->getEnemyPawns()->containsObject(rival));
    EXPECT_TRUE(manager->getPlayerPawns()->containsObject(ally));
    EXPECT_TRUE(manager->getEnemyPawns()->containsObject(crab));
    for (KVPawn* pawn :
         {static_cast<KVPawn*>(rival), static_cast<KVPawn*>(ally), static_cast<KVPawn*>(crab)}) {
        EXPECT_TRUE(pawn->isAIDriven());
        EXPECT_EQ(pawn->getOwnerIndex(), -1);
        ASSERT_NE(pawn->getController(), nullptr);
        EXPECT_TRUE(pawn->getController()->isKindOf("KVPawnAIController"));
    }
    // Final stats: the default helmet counts, no level-ups.
    EXPECT_EQ(rival->getMaxHP(), 80);
    EXPECT_EQ(rival->getLevel(), 4);
    EXPECT_TRUE(rival->usesAllStamina());
    EXPECT_EQ(ally->getMaxHP(), 60);
    EXPECT_EQ(crab->getMaxHP(), 50);
    EXPECT_EQ(crab->getLevel(), 2);

    // An unknown name still makes a pawn (all stats 0), logged.
    LogCapture log;
    KVPawnAI* nobody = makeComputerPawn<KVPawnAI>("nobody", 20.0f, 0.0f);
    EXPECT_EQ(nobody->getMaxHP(), 0);
    EXPECT_TRUE(log.contains("nobody"));
}

TEST_F(KVKelvoPlayersTest, ASoloPlayersListOnlyShrinks) {
    auto* player = new KVPlayerSolo();
    ASSERT_TRUE(player->initWithModel(model));
    KVKelvoPlayer* steev = makeKelvo("steev", 0.0f, 0.0f, player);
    KVKelvoPlayer* vahine = makeKelvo("vahine", 4.0f, 0.0f, player);
    player->addPawn(steev);
    player->addPawn(vahine);
    post(EVENT_REMOVE_ACTOR, steev);
    EXPECT_FALSE(player->hasPawn(steev));
    EXPECT_TRUE(player->hasPawn(vahine));
    EXPECT_EQ(player->getKelvos()->count(), 1u);
    player->update(pawntest::kFrame);
    EXPECT_FALSE(player->isRespawnPending());
    EXPECT_FALSE(player->initWithModel(nullptr));
    post(EVENT_GAME_SHUTDOWN);
    EXPECT_EQ(player->getKelvos(), nullptr);
    player->release();
}

// The spot a respawn takes under a seed: the first of up to n + 1 random draws that is free,
// else one more draw. `freeSpots` says which candidates have a free 3 x 3 m box.
int expectedSpot(unsigned seed, const std::vector<bool>& freeSpots) {
    kvengine::CCRandom::seed(seed);
    const int n = static_cast<int>(freeSpots.size());
    for (int attempt = 0; attempt <= n; ++attempt) {
        const int index = kvengine::CCRandom::next() % n;
        if (freeSpots[static_cast<size_t>(index)]) return index;
    }
    return kvengine::CCRandom::next() % n;
}

// A multiplayer kelvo that leaves is back the next frame at a spawn point whose 3 x 3 m box is
// free, with full hit points and the stamina it had; when every spot is taken it still comes back.
TEST_F(KVKelvoPlayersTest, AHuddleKelvoComesBackAtAFreeSpawnPoint) {
    auto* player = new KVPlayerHuddle();
    ASSERT_TRUE(player->initWithModel(model));
    model->named = {CCPoint(0.0f, 0.0f), CCPoint(20.0f, 0.0f), CCPoint(40.0f, 0.0f)};
    // Bodies near two of the spots (1.4 m away: inside the 1.5 m box).
    makePawn("rock", 1.4f, 0.0f, pawntest::fighterStats(), true, true);
    makePawn("rock", 40.0f, 1.4f, pawntest::fighterStats(), true, true);
    KVKelvoPlayer* kelvo = makeKelvo("steev", 60.0f, 0.0f, player, "coral_crown");
    player->addPawn(kelvo);
    kelvo->setOwnerIndex(2);
    kelvo->setStamina(37);
    kelvo->setHitPoints(12);
    post(EVENT_REMOVE_ACTOR, kelvo);
    EXPECT_TRUE(player->isRespawnPending());
    EXPECT_EQ(player->getKelvo(), nullptr);
    int atTheFreeSpot = 0;
    for (unsigned seed = 1; seed <= 12; ++seed) {
        const int expected = expectedSpot(seed, {false, true, false});
        atTheFreeSpot += expected == 1 ? 1 : 0;
        kvengine::CCRandom::seed(seed);
        player->update(pawntest::kFrame);
        KVKelvoPlayer* back = player->getKelvo();
        ASSERT_NE(back, nullptr);
        EXPECT_NE(back, kelvo);
        EXPECT_FLOAT_EQ(back->positionX, 20.0f * static_cast<float>(expected)) << "seed " << seed;
        EXPECT_FLOAT_EQ(back->positionY, 0.0f);
        EXPECT_EQ(back->getStamina(), 37);
        EXPECT_EQ(back->getHitPoints(), back->getMaxHP());
        EXPECT_EQ(back->getOwnerIndex(), 2);
        ASSERT_NE(back->getHelmet(), nullptr);
        EXPECT_EQ(back->getHelmet()->getHelmetName()->text, "coral_crown");
        EXPECT_EQ(back->getOwnerPlayer(), player);
        // Off the board again, and its body out of the way for the next round.
        back->retain();
        pawns.push_back(back);
        back->getBody()->SetTransform(b2Vec2(80.0f + 5.0f * static_cast<float>(seed), 0.0f), 0.0f);
        post(EVENT_REMOVE_ACTOR, back);
    }
    EXPECT_GE(atTheFreeSpot, 6); // the seeds exercise both the search and the fallback
    EXPECT_LT(atTheFreeSpot, 12);

    // Every spot taken (the last kelvo went back to the middle one): it comes back anyway.
    pawns.back()->getBody()->SetTransform(b2Vec2(20.0f, 0.5f), 0.0f);
    const int fallback = expectedSpot(99, {false, false, false});
    kvengine::CCRandom::seed(99);
    player->update(pawntest::kFrame);
    ASSERT_NE(player->getKelvo(), nullptr);
    EXPECT_FLOAT_EQ(player->getKelvo()->positionX, 20.0f * static_cast<float>(fallback));
    player->getKelvo()->retain();
    pawns.push_back(player->getKelvo());

    // The numbered spawn points serve when the map has no plain ones; with neither the kelvo
    // stays out, logged.
    post(EVENT_REMOVE_ACTOR, player->getKelvo());
    model->named.clear();
    model->numbered = {CCPoint(-30.0f, 0.0f)};
    player->update(pawntest::kFrame);
    ASSERT_NE(player->getKelvo(), nullptr);
    EXPECT_FLOAT_EQ(player->getKelvo()->positionX, -30.0f);
    player->getKelvo()->retain();
    pawns.push_back(player->getKelvo());
    post(EVENT_REMOVE_ACTOR, player->getKelvo());
    model->numbered.clear();
    LogCapture log;
    player->update(pawntest::kFrame);
    EXPECT_EQ(player->getKelvo(), nullptr);
    EXPECT_FALSE(player->isRespawnPending());
    EXPECT_TRUE(log.contains("no spawn point"));
    post(EVENT_GAME_SHUTDOWN);
    player->release();
}

TEST_F(KVKelvoPlayersTest, PlayersWithEqualPointsSharePlacings) {
    const struct {
        std::vector<int> points;
        std::vector<int> placings;
    } cases[] = {
        {{2, 3, 2}, {2, 1, 2}}, {{5, 5, 3}, {1, 1, 2}}, {{0, 1, 2, 3}, {4, 3, 2, 1}}, {{1, 1}, {1, 1}}};
    for (const auto& c : cases) {
        auto* players = new kvengine::CCMutableArray<KVPlayerHuddle*>();
        for (int points : c.points) {
            auto* player = new KVPlayerHuddle();
            ASSERT_TRUE(player->initWithModel(model));
            player->points = points;
            players->addObject(player);
            player->release();
        }
        KVPlayerHuddle::assignPlacings(players);
        std::vector<int> placings;
        for (KVPlayerHuddle* player : *players)
            placings.push_back(player->placing);
        EXPECT_EQ(placings, c.placings);
        players->release();
    }
    KVPlayerHuddle::assignPlacings(nullptr);
}

} // namespace
