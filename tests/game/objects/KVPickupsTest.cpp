// Treasure chests, the helmets they hold and the hidden star: who opens a chest and what it gives
// and records, the helmet's flight and reward, who finds the star, how its view shows it and when
// it plays its detection sound.
#include "ObjectTestSupport.h"

#include <cmath>

#include "tests/game/data/GameDataFixture.h"

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/objects/KVHiddenStar.h"
#include "game/objects/KVHiddenStarV.h"
#include "game/objects/KVPearl.h"
#include "game/objects/KVPickupHelmet.h"
#include "game/objects/KVPickupHelmetV.h"
#include "game/objects/KVPowerupSpawner.h"
#include "game/objects/KVTreasureChest.h"
#include "game/objects/KVTreasureChestV.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/views/PawnViewFixture.h"
#include "game/world/KVRunningMission.h"

using kvengine::CCNotificationCenter;
using objecttest::tileObject;
using pawntest::fighterStats;
using pawntest::LogCapture;
using pawntest::TestPawn;
using Names = std::vector<std::string>;

namespace {

// The running mission as the pick-ups see it: its current pawn and, in solo, the lists of found
// chests and helmets.
class TestMission : public KVObject, public KVRunningMission {
public:
    // Stands in for the running mission: getCurrentPawn reports `current`, and the two record
    // methods fill `chests` and `helmets`, so the tests can check what was recorded and in what
    // order.
    CC_DECLARE_CLASS_NAME(TestMission, KVObject)
    KVPawn* getCurrentPawn() override { return current; }
    int getPlayerTurnCount() override { return 1; }
    // Records only on a solo map and only for a non-empty id, and returns false otherwise; the
    // multiplayer case of WhatAnOpenedChestGivesAndRecords expects the chest to log that nothing
    // was recorded.
    bool recordOpenedChest(const std::string& chestId) override {
        if (!solo || chestId.empty()) return false;
        chests.push_back(chestId);
        return true;
    }
    // Same rule as recordOpenedChest: nothing is recorded unless the map is solo and the name is
    // non-empty.
    bool recordChestHelmet(const std::string& helmet) override {
        if (!solo || helmet.empty()) return false;
        helmets.push_back(helmet);
        return true;
    }
    // Null means nobody is playing; the helmet test then expects the helmet to fly to its own spot
    // instead of to a pawn.
    KVPawn* current = nullptr;
    // Tests that switch to multiplayer set this per case, since the fixture reuses one mission for
    // the whole test.
    bool solo = true;
    Names chests;
    Names helmets;
};

// Keeps what the chests drop, as the game model does.
class DropKeeper : public kvengine::CCObject {
public:
    // Subscribes at construction, so only actors announced after SetUp creates it are seen: the
    // pearls, helmets and power-up spawners that chests and stars drop.
    DropKeeper() {
        CCNotificationCenter::getInstance()->addObserver(this, notification_selector(DropKeeper::onNewActor),
                                                         EVENT_NEW_ACTOR);
    }
    // Unsubscribes before releasing, so no new actor can be retained while the list is being
    // emptied; each release balances the retain in onNewActor.
    void cleanupBeforeDelete() override {
        CCNotificationCenter::getInstance()->removeObserver(this);
        for (KVActor* actor : kept)
            actor->release();
        kept.clear();
    }
    void onNewActor(kvengine::CCNotification* notification) {
        auto* actor = dynamic_cast<KVActor*>(notification->getObject());
        // Pawns are skipped, so `kept` holds only the dropped objects the tests look for.
        if (actor == nullptr || actor->isKindOf("KVPawn")) return;
        // The retain keeps each drop alive until cleanupBeforeDelete, so a test can still read it
        // after the game has removed it.
        actor->retain();
        kept.push_back(actor);
    }
    /// The kept actors of the class, from the `from`-th kept on.
    template <class T> std::vector<T*> of(const char* className, size_t from = 0) const {
        // Callers pass the kept size taken before an action as `from`, so only the drops of that
        // action are counted.
        std::vector<T*> found;
        for (size_t i = from; i < kept.size(); ++i)
            if (kept[i]->isKindOf(className)) found.push_back(static_cast<T*>(kept[i]));
        return found;
    }
    std::vector<KVActor*> kept;
};

// A hidden-star view that counts its detection sounds instead of playing them.
class ListeningStarView : public KVHiddenStarV {
public:
    // The heard proximities are compared with the expected ones, for example 0.5 for a pawn 4 m
    // away.
    void playDetectSound(float proximity) override { sounds.push_back(proximity); }
    std::vector<float> sounds;
};

// Each test gets fresh shared game data, an empty data home, a physics world, a TestMission as the
// current game model, a DropKeeper and a layer with a "global_ss" sheet.
class PickupsTest : public objecttest::ObjectWorldTest {
protected:
    void SetUp() override {
        kvtest::resetSharedGameObjects();
        kvtest::installBaseData();
        // The error_code overload keeps a missing data home from throwing; it is wiped so
        // treasures marked found by an earlier test do not carry over.
        std::error_code ignored;
        std::filesystem::remove_all(kvtest::gameDataPaths().dataHome, ignored);
        std::filesystem::create_directories(kvtest::gameDataPaths().dataHome);
        ObjectWorldTest::SetUp();
        // The mission must be the current game model before any chest or helmet is made, since
        // their records go to it.
        mission = new TestMission();
        KVGameSetup::getInstance()->setCurrentGameModel(mission);
        drops = new DropKeeper();
        layer = viewtest::TestLayer::make();
        layer->sheets["global_ss"] = kvengine::CCNode::create();
        layer->addChild(layer->sheets["global_ss"]);
    }
    // Tears down in reverse: views before the layer, the drop keeper (which unsubscribes) before
    // the world, and the game model cleared before the mission is released, so the setup never
    // points at a released mission.
    void TearDown() override {
        for (KVActorV* view : views)
            view->release();
        layer->close();
        layer->release();
        drops->release();
        KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
        ObjectWorldTest::TearDown();
        mission->release();
        // Purging the action manager drops any scale or move actions the helmet views left
        // running.
        kvengine::CCActionManager::purgeInstance();
        kvtest::resetSharedGameObjects();
    }

    static KVPlayerParameters* profile() { return KVPlayerParameters::getInstance(); }
    // `enemy` and `ai` choose the side and whether a computer drives the pawn; the chest and star
    // tests use them to tell a human player's pawn from the others.
    TestPawn* makePawn(const char* name, float x, float y, bool enemy = false, bool ai = false) {
        TestPawn* pawn = TestPawn::make(name, x, y, fighterStats(), enemy, ai);
        pawns.push_back(pawn);
        return pawn;
    }
    KVKelvoPlayer* makeKelvo(float x, float y) {
        auto* kelvo = new KVKelvoPlayer();
        auto* name = new kvengine::CCString("steev");
        EXPECT_TRUE(kelvo->initForPlayer(x, y, nullptr, name, nullptr, nullptr));
        name->release();
        pawns.push_back(kelvo);
        return kelvo;
    }
    // A chest centred at (x, y) metres with the given properties.
    KVTreasureChest* makeChest(float x, float y,
                               std::initializer_list<std::pair<const char*, const char*>> extra) {
        // Tiles are 32 px a metre and the chest is 48 px wide, so subtracting 24 px centres it: x
        // = 10 m gives a left edge of 296 px and a centre of 320 px.
        auto* chest = new KVTreasureChest();
        EXPECT_TRUE(chest->initWithDictionary(
            tileObject(static_cast<int>(x * 32.0f) - 24, static_cast<int>(y * 32.0f) - 24, 48, 48, extra)));
        return keep(chest);
    }
    // Sends `pawn` from 2 m left of the chest into it at 8 m/s and lets it bounce for half a second.
    void throwInto(KVPawn* pawn, KVTreasureChest* chest) {
        pawn->getBody()->SetTransform(b2Vec2(chest->positionX - 2.0f, chest->positionY), 0.0f);
        pawn->getBody()->SetLinearVelocity(b2Vec2(8.0f, 0.0f));
        stepAll(30);
    }
    // EXPECT rather than ASSERT, so a view whose init failed is still recorded and released in
    // TearDown.
    template <class V> V* viewOf(KVActor* model, V* view) {
        EXPECT_TRUE(view->initWithActor(model, layer));
        views.push_back(view);
        return view;
    }
    // Scaling and moving run as actions in the action manager, so each frame steps both the view
    // and the manager; the sprite checks depend on both.
    void play(KVActorV* view, int count) {
        for (int i = 0; i < count; ++i) {
            view->update(pawntest::kFrame);
            kvengine::CCActionManager::getInstance()->update(pawntest::kFrame);
        }
    }

    TestMission* mission = nullptr;
    DropKeeper* drops = nullptr;
    viewtest::TestLayer* layer = nullptr;
    std::vector<KVActorV*> views;
};

TEST_F(PickupsTest, OnlyAHumanPlayersPawnOpensAChestAndEveryoneBouncesOffIt) {
    const struct {
        const char* what;
        bool enemy, ai, opens;
    } cases[] = {
        {"a human player's pawn", false, false, true},
        {"an enemy", true, true, false},
        {"an AI-driven pawn of the player's side", false, true, false},
    };
    // Each case is on its own row 4 m further up, so its pawn and chest stay clear of the earlier
    // cases' objects.
    float y = 2.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        y += 4.0f;
        // The chest id is the case's description, so the final check shows exactly which case
        // recorded its chest.
        KVTreasureChest* chest = makeChest(10.0f, y, {{"image", "chest"}, {"chestId", c.what}});
        auto* opened = trace({EVENT_TREASURE_CHEST_OPENED});
        opened->name(chest, "chest");
        TestPawn* pawn = makePawn("pawn", 0.0f, y, c.enemy, c.ai);
        throwInto(pawn, chest);
        EXPECT_EQ(chest->isOpened(), c.opens);
        EXPECT_EQ(opened->lines, c.opens ? Names{"EVENT_TREASURE_CHEST_OPENED chest"} : Names{});
        EXPECT_LT(pawn->getBody()->GetLinearVelocity().x, 0.0f) << "bounced back";
        EXPECT_LT(pawn->positionX, chest->positionX);
        // A second touch gives nothing more.
        throwInto(pawn, chest);
        EXPECT_EQ(opened->lines.size(), c.opens ? 1u : 0u);
    }
    // Only the human player's chest is recorded, once, though every case threw its pawn twice.
    EXPECT_EQ(mission->chests, Names{"a human player's pawn"});
}

// The helmet reward must be one the profile knows (the base data has "pirate_hat").
TEST_F(PickupsTest, WhatAnOpenedChestGivesAndRecords) {
    const struct {
        const char* what;
        const char* id;     // nullptr: none
        const char* pearls; // nullptr: none
        const char* helmet; // nullptr: none
        bool foundBefore, solo;
        int pearlValue;        // -1: no pearl
        const char* helmetOut; // nullptr: no helmet dropped
        Names chestsRecorded;  // at the opening
        const char* logLine;
    } cases[] = {
        {"pearls and a helmet",
         "pearls_helmet",
         "25",
         "pirate_hat",
         false,
         true,
         25,
         "pirate_hat",
         {},
         nullptr},
        {"no pearls and no helmet: only the id",
         "empty",
         "0",
         nullptr,
         false,
         true,
         -1,
         nullptr,
         {"empty"},
         nullptr},
        {"no pearl reward given", "plain", nullptr, nullptr, false, true, -1, nullptr, {"plain"}, nullptr},
        {"a helmet the profile lacks is ignored",
         "unknown_helmet",
         "5",
         "golden_trident",
         false,
         true,
         5,
         nullptr,
         {"unknown_helmet"},
         "helmet \"golden_trident\" unknown to the profile"},
        {"found in an earlier play", "found", "25", "pirate_hat", true, true, -1, nullptr, {}, nullptr},
        {"without an id it never opens",
         nullptr,
         "25",
         nullptr,
         false,
         true,
         -1,
         nullptr,
         {},
         "without \"chestId\""},
        {"a multiplayer map records nothing",
         "versus",
         "3",
         nullptr,
         false,
         false,
         3,
         nullptr,
         {},
         "\"versus\" opened where no chest is recorded"},
    };
    // As in the previous test, each case gets its own row 4 m further up.
    float y = 2.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        y += 4.0f;
        LogCapture log;
        mission->solo = c.solo;
        mission->chests.clear();
        // Marked found before the chest is made, so the chest starts opened, as the isOpened check
        // below expects, and drops nothing.
        if (c.foundBefore) profile()->markTreasureFound(c.id);
        std::vector<std::pair<const char*, const char*>> props = {{"image", "chest"}};
        if (c.id != nullptr) props.push_back({"chestId", c.id});
        if (c.pearls != nullptr) props.push_back({"pearlReward", c.pearls});
        if (c.helmet != nullptr) props.push_back({"helmetReward", c.helmet});
        // 320 − 24 centres the 48 px chest at x = 10 m, as makeChest does.
        kvobjects::Dict* dict = tileObject(320 - 24, static_cast<int>(y * 32.0f) - 24, 48, 48);
        for (const auto& p : props)
            kvdata::setText(dict, p.first, p.second);
        auto* chest = keep(new KVTreasureChest());
        ASSERT_TRUE(chest->initWithDictionary(dict));
        EXPECT_EQ(chest->isOpened(), c.foundBefore);
        // Only drops kept after this index belong to this case.
        const size_t before = drops->kept.size();

        throwInto(makePawn("kelvo", 0.0f, y), chest);
        const std::vector<KVPearl*> pearls = drops->of<KVPearl>("KVPearl", before);
        if (c.pearlValue < 0) {
            EXPECT_TRUE(pearls.empty());
        } else {
            ASSERT_EQ(pearls.size(), 1u);
            EXPECT_EQ(pearls[0]->getValue(), c.pearlValue);
            EXPECT_EQ(pearls[0]->getRewardKind(), 20);
            // The pearl is expected at the chest's x.
            EXPECT_FLOAT_EQ(pearls[0]->positionX, chest->positionX);
        }
        const std::vector<KVPickupHelmet*> helmets = drops->of<KVPickupHelmet>("KVPickupHelmet", before);
        if (c.helmetOut == nullptr) {
            EXPECT_TRUE(helmets.empty());
        } else {
            ASSERT_EQ(helmets.size(), 1u);
            EXPECT_EQ(helmets[0]->getHelmetName()->text, c.helmetOut);
            EXPECT_EQ(helmets[0]->getChestId()->text, c.id);
        }
        // When a helmet drops, the chest id is recorded later by the helmet, as the helmet test
        // shows, so the list stays empty at the opening; without a helmet the id is recorded at
        // once, and only on a solo map.
        EXPECT_EQ(mission->chests, c.chestsRecorded);
        // Only the cases with a named log line check the log.
        if (c.logLine != nullptr) {
            EXPECT_TRUE(log.contains(c.logLine)) << c.logLine;
        }
    }
}

TEST_F(PickupsTest, TheChestViewShowsTheClosedPictureUntilTheChestOpens) {
    viewtest::FrameSet frames;
    frames.add("chest_closed.png");
    frames.add("chest_opened.png");
    ASSERT_TRUE(frames.load());
    auto* cache = kvengine::CCSpriteFrameCache::getInstance();
    // Marked found before the chests are made, so "old" starts opened and its view shows the
    // opened picture from the first frame.
    profile()->markTreasureFound("old");
    KVTreasureChest* fresh = makeChest(10.0f, 5.0f, {{"image", "chest"}, {"chestId", "new"}});
    KVTreasureChest* old = makeChest(10.0f, 10.0f, {{"image", "chest"}, {"chestId", "old"}});
    auto* freshView = viewOf(fresh, new KVTreasureChestV());
    auto* oldView = viewOf(old, new KVTreasureChestV());
    auto* sprite = static_cast<kvengine::CCSprite*>(freshView->getSprite());
    EXPECT_EQ(sprite->getParent(), layer->sheets["global_ss"]);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    // 320 px is the chest's 10 m centre at 32 px a metre, drawn at scale 1.
    EXPECT_FLOAT_EQ(sprite->getPosition().x, 320.0f);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache->findSpriteFrameByName("chest_closed.png")));
    EXPECT_TRUE(static_cast<kvengine::CCSprite*>(oldView->getSprite())
                    ->isFrameDisplayed(cache->findSpriteFrameByName("chest_opened.png")));
    // No view update runs between the throw and the check, yet the sprite is expected to show the
    // opened picture.
    throwInto(makePawn("kelvo", 0.0f, 5.0f), fresh);
    EXPECT_TRUE(sprite->isFrameDisplayed(cache->findSpriteFrameByName("chest_opened.png")));

    // A chest whose picture is missing has no view (the frame cache logs the name).
    KVTreasureChest* bare = makeChest(10.0f, 15.0f, {{"image", "barrel"}, {"chestId", "bare"}});
    // No frame is loaded for "barrel", so init fails; the view is released here because it never
    // joined `views`.
    auto* none = new KVTreasureChestV();
    EXPECT_FALSE(none->initWithActor(bare, layer));
    none->release();
}

// The helmet grows for 0.3 s, is taken at 0.4 s and flies for 0.4 s to the current pawn.
TEST_F(PickupsTest, TheHelmetFliesToTheCurrentPawnAndRecordsItselfAndItsChest) {
    viewtest::FrameSet frames;
    frames.add("pirate_hat_frontend_01.png");
    ASSERT_TRUE(frames.load());
    const struct {
        const char* what;
        bool withPawn;
    } cases[] = {{"to the current pawn", true}, {"with nobody playing, where it is", false}};
    float y = 2.0f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows are 5 m apart so each case's helmet flies clear of the others.
        y += 5.0f;
        mission->helmets.clear();
        mission->chests.clear();
        // The second case leaves `current` null, so the helmet has no pawn to fly to.
        mission->current = c.withPawn ? makePawn("kelvo", 3.0f, y) : nullptr;
        KVTreasureChest* chest =
            makeChest(10.0f, y, {{"image", "chest"}, {"chestId", "reef"}, {"helmetReward", "pirate_hat"}});
        auto* helmet = new KVPickupHelmet();
        auto* helmetName = new kvengine::CCString("pirate_hat");
        // Passing the chest's id lets the helmet record the chest ("reef") when it is taken.
        ASSERT_TRUE(helmet->initFromChest(chest, helmetName, chest->getChestId()));
        helmetName->release();
        keep(helmet);
        auto* posts = trace({EVENT_TREASURE_CHEST_HELMET_REWARD, EVENT_REMOVE_ACTOR, EVENT_PEARL_SPWANED});
        posts->name(helmet, "helmet");
        auto* view = viewOf(helmet, new KVPickupHelmetV());
        // Making the view posts only EVENT_PEARL_SPWANED, traced as "-" rather than under a name;
        // taking and removal come later.
        EXPECT_EQ(posts->lines, Names{"EVENT_PEARL_SPWANED -"});
        kvengine::CCNode* sprite = view->getSprite();
        ASSERT_NE(sprite, nullptr);
        // Unlike the chest and star views, the helmet's sprite hangs on the layer itself, not on
        // the "global_ss" sheet.
        EXPECT_EQ(sprite->getParent(), layer);
        EXPECT_FLOAT_EQ(sprite->getScale(), 0.01f);

        // At 1/60 s a frame, which the 180-frame count for 3 s in the detection test implies, 19
        // frames (about 0.317 s) is just past the 0.3 s growth but before the 0.4 s taking.
        play(view, 19);
        EXPECT_TRUE(view->hasAppeared());
        EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
        EXPECT_TRUE(mission->helmets.empty());
        // 25 frames in all (about 0.417 s) is past the taking, which records the helmet and its
        // chest.
        play(view, 6);
        ASSERT_TRUE(view->isCollecting());
        EXPECT_EQ(posts->count("EVENT_TREASURE_CHEST_HELMET_REWARD ?"), 1) << posts->dump();
        EXPECT_EQ(mission->helmets, Names{"pirate_hat"});
        EXPECT_EQ(mission->chests, Names{"reef"});
        // With a pawn at x = 3 m the target is 96 px; without one it is the chest's own 320 px.
        // Only x is compared.
        const kvengine::CCPoint target =
            c.withPawn ? kvengine::CCPoint(96.0f, y * 32.0f) : kvengine::CCPoint(320.0f, y * 32.0f);
        EXPECT_EQ(view->getTarget().x, target.x);

        // 46 frames (about 0.767 s) is short of the 0.8 s the taking plus the flight last, so the
        // helmet must still be there.
        play(view, 21);
        EXPECT_EQ(posts->count("EVENT_REMOVE_ACTOR helmet"), 0);
        // At 50 frames (about 0.833 s) the flight is over and the helmet is removed.
        play(view, 4);
        EXPECT_EQ(posts->count("EVENT_REMOVE_ACTOR helmet"), 1) << posts->dump();
        EXPECT_NEAR(sprite->getPosition().x, target.x, 1.0f);
        EXPECT_LT(sprite->getScale(), 0.55f);
        // Taken once: the reward is not granted again.
        EXPECT_FALSE(helmet->grantReward());
        EXPECT_EQ(mission->helmets.size(), 1u);
        EXPECT_EQ(posts->count("EVENT_TREASURE_CHEST_HELMET_REWARD ?"), 1);
    }
}

// A helmet whose icon is missing is still taken (and recorded) at 0.4 s and leaves at once.
TEST_F(PickupsTest, AHelmetWithoutItsIconIsStillTaken) {
    LogCapture log;
    KVTreasureChest* chest = makeChest(10.0f, 5.0f, {{"image", "chest"}, {"chestId", "plain"}});
    auto* helmet = new KVPickupHelmet();
    auto* name = new kvengine::CCString("mystery_hat");
    ASSERT_TRUE(helmet->initFromChest(chest, name, chest->getChestId()));
    name->release();
    keep(helmet);
    auto* posts = trace({EVENT_TREASURE_CHEST_HELMET_REWARD, EVENT_REMOVE_ACTOR});
    posts->name(helmet, "helmet");
    auto* view = viewOf(helmet, new KVPickupHelmetV());
    // The icon's frame name is the helmet name followed by "_frontend_01.png".
    EXPECT_TRUE(log.contains("no frame mystery_hat_frontend_01.png"));
    EXPECT_EQ(view->getSprite(), nullptr);
    // Without a sprite there is no flight: at 25 frames, past 0.4 s, the reward and the removal
    // are posted together.
    play(view, 25);
    EXPECT_EQ(posts->lines, (Names{"EVENT_TREASURE_CHEST_HELMET_REWARD ?", "EVENT_REMOVE_ACTOR helmet"}));
    EXPECT_EQ(mission->helmets, Names{"mystery_hat"});
    EXPECT_EQ(mission->chests, Names{"plain"});

    // A helmet without a name is refused.
    auto* nameless = keep(new KVPickupHelmet());
    // A null helmet name makes init fail and log.
    EXPECT_FALSE(nameless->initFromChest(chest, nullptr, nullptr));
    EXPECT_TRUE(log.contains("KVPickupHelmet: no helmet name"));
}

TEST_F(PickupsTest, OnlyAPlayersKelvoFindsTheStarWhichHealsItOnce) {
    auto* star = keep(new KVHiddenStar());
    // 288 + 32 = 320 px and 128 + 32 = 160 px give the centre (10, 5) m; 64 px across gives the 1
    // m radius.
    ASSERT_TRUE(star->initWithDictionary(tileObject(288, 128, 64, 64))); // centre (10, 5), radius 1 m
    EXPECT_FLOAT_EQ(star->getRadius(), 1.0f);
    b2Fixture* sensor = star->getBody()->GetFixtureList();
    EXPECT_TRUE(sensor->IsSensor());
    EXPECT_EQ(sensor->GetFilterData().categoryBits, 0x0002) << "a sensor zone, not an obstacle";

    auto* posts = trace({EVENT_HIDDEN_STAR_FOUND, EVENT_REMOVE_ACTOR});
    posts->name(star, "star");
    // A computer pawn and a pawn that is no player's kelvo pass through.
    TestPawn* crab = makePawn("crab", 7.5f, 5.0f, true, true);
    crab->getBody()->SetLinearVelocity(b2Vec2(12.0f, 0.0f));
    TestPawn* plain = makePawn("pawn", 10.0f, 8.0f);
    plain->getBody()->SetLinearVelocity(b2Vec2(0.0f, -6.0f));
    stepAll(40);
    EXPECT_TRUE(posts->lines.empty()) << posts->dump();
    // Ending past 10.5 m means the crab went over the star's centre without being stopped.
    EXPECT_GT(crab->positionX, 10.5f) << "it does not stop a pawn";

    KVKelvoPlayer* kelvo = makeKelvo(10.0f, 2.0f);
    posts->name(kelvo, "kelvo");
    // One hit point and no stamina make the full heal on finding plain to see.
    kelvo->setHitPoints(1);
    kelvo->setStamina(0);
    kelvo->getBody()->SetLinearVelocity(b2Vec2(0.0f, 6.0f));
    stepAll(40);
    EXPECT_EQ(posts->lines, (Names{"EVENT_HIDDEN_STAR_FOUND kelvo", "EVENT_REMOVE_ACTOR star"}));
    EXPECT_EQ(kelvo->getHitPoints(), kelvo->getMaxHP());
    EXPECT_EQ(kelvo->getStamina(), kelvo->getMaxSP());
    EXPECT_TRUE(star->isRemoved());
    // Removal also destroys the star's body.
    EXPECT_EQ(star->getBody(), nullptr);
}

// Knocked out by the boss, Steev slides over the star on his way off the board: he finds nothing
// (no full heal for a kelvo that is leaving, no star counted), and the star waits for the living.
// The star used to heal the dying kelvo's stamina, count itself found and make the view owe a pose.
TEST_F(PickupsTest, AKnockedOutKelvoSlidingOverTheStarFindsNothingAndTheStarWaits) {
    auto* star = keep(new KVHiddenStar());
    ASSERT_TRUE(star->initWithDictionary(tileObject(288, 128, 64, 64))); // centre (10, 5), radius 1 m
    auto* posts = trace({EVENT_HIDDEN_STAR_FOUND, EVENT_REMOVE_ACTOR, EVENT_DEAD_PAWN});
    posts->name(star, "star");
    KVKelvoPlayer* steev = makeKelvo(10.0f, 2.0f);
    posts->name(steev, "steev");
    // Damage of its hit points plus its defence, with damage enabled, must leave Steev dead, which
    // the ASSERT checks before he slides.
    steev->setTakesDamage(true);
    steev->setStamina(0);
    steev->takeDamage(steev->getHitPoints() + steev->getDefense(), nullptr, 1, 1.0f, 0.0f);
    ASSERT_TRUE(steev->isDead());
    steev->getBody()->SetLinearVelocity(b2Vec2(0.0f, 6.0f));
    stepAll(40);
    EXPECT_EQ(posts->lines, Names{"EVENT_DEAD_PAWN steev"}) << posts->dump();
    // Ending within 1 m of y = 5 m means he came to rest over the star's centre, well within its 1
    // m radius.
    EXPECT_LT(std::fabs(steev->positionY - 5.0f), 1.0f) << "it came to rest on the star";
    EXPECT_EQ(steev->getHitPoints(), 0);
    EXPECT_EQ(steev->getStamina(), 0);
    EXPECT_FALSE(star->isFound());
    EXPECT_FALSE(star->isRemoved());

    // A living kelvo dropping onto the same star then finds it; the trace shows the earlier death
    // first.
    KVKelvoPlayer* mate = makeKelvo(10.0f, 8.0f);
    posts->name(mate, "mate");
    mate->getBody()->SetLinearVelocity(b2Vec2(0.0f, -6.0f));
    stepAll(40);
    EXPECT_EQ(posts->lines,
              (Names{"EVENT_DEAD_PAWN steev", "EVENT_HIDDEN_STAR_FOUND mate", "EVENT_REMOVE_ACTOR star"}));
    EXPECT_TRUE(star->isFound());
}

TEST_F(PickupsTest, AStarFoundInAnEarlierPlayAlsoSpawnsPowerups) {
    KVGameSetup* setup = KVGameSetup::getInstance();
    auto* missionName = new kvengine::CCString("M1a");
    auto* chapterName = new kvengine::CCString("C1");
    // The star reads the hidden lock of the mission and chapter set here; with lock 0 it is
    // expected to drop one power-up spawner at its centre when made.
    setup->setMissionName(missionName);
    setup->setChapterName(chapterName);
    missionName->release();
    chapterName->release();
    profile()->setMissionHiddenLock("M1a", "C1", 0);
    ASSERT_EQ(profile()->getMissionHiddenLock("M1a", "C1"), 0);
    kvobjects::Dict* dict = tileObject(288, 128, 64, 64);
    auto* star = keep(new KVHiddenStar());
    ASSERT_TRUE(star->initWithDictionary(dict));
    // The spawner is announced as a new actor, so the drop keeper has it.
    const std::vector<KVPowerupSpawner*> spawners = drops->of<KVPowerupSpawner>("KVPowerupSpawner");
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_EQ(spawners[0]->getSpawnRate(), 1);
    EXPECT_FLOAT_EQ(spawners[0]->positionX, star->positionX);
    EXPECT_FLOAT_EQ(spawners[0]->positionY, star->positionY);
    EXPECT_FALSE(star->isRemoved()) << "the star is still there to find";
}

TEST_F(PickupsTest, TheStarShowsItselfToHumanPlayersPawnsNearby) {
    const struct {
        float distance;
        int opacity;
    } cases[] = {{9.0f, 0}, {8.0f, 0}, {5.0f, 127}, {2.0f, 255}, {1.0f, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        EXPECT_NEAR(KVHiddenStarV::opacityForDistance(c.distance), c.opacity, 1);
    }

    viewtest::FrameSet frames;
    frames.add("hidden_star.png");
    ASSERT_TRUE(frames.load());
    auto* star = keep(new KVHiddenStar());
    ASSERT_TRUE(star->initWithDictionary(tileObject(288, 128, 64, 64))); // centre (10, 5)
    auto* view = viewOf(star, new ListeningStarView());
    auto* sprite = static_cast<kvengine::CCSprite*>(view->getSprite());
    EXPECT_EQ(sprite->getParent(), layer->sheets["global_ss"]);
    EXPECT_EQ(sprite->getZOrder(), -2000);
    EXPECT_FLOAT_EQ(sprite->getScale(), 1.0f);
    view->update(pawntest::kFrame);
    EXPECT_EQ(sprite->getOpacity(), 0);
    // A computer pawn and an AI-driven pawn of the player's side reveal nothing.
    makePawn("crab", 10.0f, 6.0f, true, true);
    makePawn("helper", 11.0f, 5.0f, false, true);
    view->update(pawntest::kFrame);
    EXPECT_EQ(sprite->getOpacity(), 0);
    // 4 m from the centre: (8 − 4) / 6 × 255 = 170.
    makePawn("kelvo", 14.0f, 5.0f);
    view->update(pawntest::kFrame);
    EXPECT_NEAR(sprite->getOpacity(), 170, 1);
    // 1.5 m away is within 2 m, so the star shows in full; the nearest qualifying pawn sets the
    // opacity.
    makePawn("kelvo", 11.5f, 5.0f);
    view->update(pawntest::kFrame);
    EXPECT_EQ(sprite->getOpacity(), 255);
    // The mission decided: the star shows no more, the pawn beside it or not (its shape stood under
    // the victory screen's pearl counter).
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_WINNER);
    view->update(pawntest::kFrame);
    EXPECT_EQ(sprite->getOpacity(), 0);
}

TEST_F(PickupsTest, TheDetectionSoundPlaysEveryThreeSecondsInTheCurrentPawnsTurnWithinSixMetres) {
    const struct {
        const char* what;
        bool hasPawn, inTurn;
        float distance, proximity;
    } cases[] = {
        {"nobody plays", false, false, 0.0f, 1000.0f}, {"outside its turn", true, false, 1.0f, 2.0f},
        {"beyond 6 m", true, true, 6.5f, 2.0f},        {"at 4 m", true, true, 4.0f, 0.5f},
        {"within 2 m", true, true, 1.5f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FLOAT_EQ(KVHiddenStarV::proximityFor(c.hasPawn, c.inTurn, c.distance), c.proximity);
    }

    viewtest::FrameSet frames;
    frames.add("hidden_star.png");
    ASSERT_TRUE(frames.load());
    auto* star = keep(new KVHiddenStar());
    ASSERT_TRUE(star->initWithDictionary(tileObject(288, 128, 64, 64))); // centre (10, 5)
    auto* view = viewOf(star, new ListeningStarView());
    // 4 m from the star's centre, so its sounds should carry proximity 0.5.
    TestPawn* kelvo = makePawn("kelvo", 14.0f, 5.0f);
    mission->current = kelvo;
    // Outside its own turn: silence.
    for (int i = 0; i < 400; ++i)
        view->update(pawntest::kFrame);
    EXPECT_TRUE(view->sounds.empty());
    CCNotificationCenter::getInstance()->postNotification(EVENT_START_TURN, kelvo);
    ASSERT_TRUE(kelvo->isTurnActive());
    // 4 m away in its turn: once 3 s have passed, then every 3 s.
    for (int i = 0; i < 180; ++i)
        view->update(pawntest::kFrame);
    EXPECT_TRUE(view->sounds.empty());
    for (int i = 0; i < 2; ++i)
        view->update(pawntest::kFrame);
    ASSERT_EQ(view->sounds.size(), 1u);
    EXPECT_FLOAT_EQ(view->sounds[0], 0.5f);
    // 182 more frames bring the second sound, 3 s after the first.
    for (int i = 0; i < 182; ++i)
        view->update(pawntest::kFrame);
    EXPECT_EQ(view->sounds.size(), 2u);
}

} // namespace
