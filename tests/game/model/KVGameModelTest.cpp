// The level builder over small tile maps written per test, and the game model's frame.
#include "game/pawns/PawnTestSupport.h"

#include <string>

#include "ModelTestSupport.h"
#include "engine/director/CCDirector.h"
#include "engine/tilemaps/CCTMXTiledMap.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/model/KVGameModel.h"
#include "game/model/KVObjectDescription.h"
#include "game/objects/KVCoconut.h"
#include "game/objects/KVMapBorder.h"
#include "game/objects/KVSpikyWall.h"
#include "game/objects/KVStickyWall.h"
#include "game/pawns/KVKelvoPlayer.h"
#include "game/pawns/KVPlayerHuddle.h"
#include "game/pawns/KVTurnManager.h"
#include "game/rules/KVRuleManager.h"
#include "game/score/KVScoreManagerHuddle.h"
#include "game/score/KVScoreManagerSolo.h"
#include "game/world/KVObjectFactory.h"
#include "support/TestFiles.h"

using kvengine::CCString;
using pawntest::LogCapture;

namespace {

// One frame at 60 frames a second; every call of model->update in these tests advances the model
// by this much.
constexpr float kFrame = 1.0f / 60.0f;

// A map of 30 x 19 tiles of 32 points (960 x 608 points) with the given object groups.
std::string mapText(const std::string& groups, int columns = 30, int rows = 19, int tile = 32) {
    // The width and height attributes are counts of tiles, and the tile's point size is used for
    // both tilewidth and tileheight. The groups text goes in unchanged just before the closing
    // tag. With the defaults the header reads width 30, height 19, tilewidth 32 and tileheight 32.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.0\" orientation=\"orthogonal\" "
           "width=\"" +
           std::to_string(columns) + "\" height=\"" + std::to_string(rows) + "\" tilewidth=\"" +
           std::to_string(tile) + "\" tileheight=\"" + std::to_string(tile) + "\">\n" + groups + "</map>\n";
}

// Builds one TMX object element whose x, y, width and height are in map points, with y measured
// from the top of the map.
std::string gameModelObject(const char* name, int x, int y, int w, int h,
                            const std::string& properties = "") {
    std::string text = "  <object name=\"" + std::string(name) + "\" x=\"" + std::to_string(x) + "\" y=\"" +
                       std::to_string(y) + "\" width=\"" + std::to_string(w) + "\" height=\"" +
                       std::to_string(h) + "\"";
    // With no properties the element closes itself. Otherwise the properties text is wrapped in a
    // properties element inside an opened object element.
    if (properties.empty()) return text + "/>\n";
    return text + ">\n   <properties>" + properties + "</properties>\n  </object>\n";
}

// The name and the value go into the attribute text as they are, so they must not contain quotes
// or angle brackets.
std::string property(const char* name, const char* value) {
    return "<property name=\"" + std::string(name) + "\" value=\"" + value + "\"/>";
}

// With no objects this writes an empty group. The tests use that to provide a group the level
// builder requires without putting anything in it.
std::string group(const char* name, const std::string& objects = "") {
    return " <objectgroup name=\"" + std::string(name) + "\">\n" + objects + " </objectgroup>\n";
}

// The usual groups: both spawn points (TMX y counts down from the top: y 560 is 16 points up).
std::string teamObjects(const std::string& extra = "") {
    // These names match the spawn names that SetUp gives the two team members. The first centre is
    // (64 + 16) / 32 = 2.5 m across and (608 - 400 - 16) / 32 = 6 m up, which is what the
    // built-level test expects.
    return gameModelObject("SpawnPoint1", 64, 400, 32, 32) +
           gameModelObject("SpawnPoint2", 128, 400, 32, 32) + extra;
}

// Writes the Objects, PowerUpSpawners and GPE groups in that order, then any further groups such
// as Holes or Collisions. The refused-maps test shows that buildLevel needs each of the three.
std::string fullMap(const std::string& objects, const std::string& gpe = "", const std::string& more = "") {
    return mapText(group("Objects", objects) + group("PowerUpSpawners") + group("GPE", gpe) + more);
}

// Each test starts from a new model, a solo setup with one player, and a two-member team whose
// spawn names are SpawnPoint1 and SpawnPoint2.
class KVGameModelTest : public ::testing::Test {
protected:
    // Services are connected and the game classes registered before any map is built. The pushed
    // autorelease pool is popped last in TearDown, so objects made by create calls live until the
    // test ends.
    void SetUp() override {
        kvConnectGameServices();
        KVObjectFactory::registerGameClasses();
        kvengine::CCAutoreleasePoolStack::getInstance().push();
        m_folder = kvtest::makeTempFolder("gamemodel");
        setup = KVGameSetup::getInstance();
        setup->solo = true;
        setup->playerCount = 1;
        auto* mission = new CCString("NoSuchDrawing");
        setup->setMissionName(mission);
        mission->release();
        setTeam({"steev", "vahine"}, {"SpawnPoint1", "SpawnPoint2"});
        // The same fixed-step setting is made before every build, both here and in the mission
        // tests' prepare.
        KVPhysWorld::getInstance()->setFixedTimeStep(true);
        // Creating the pawn manager here means that TearDown's existingInstance check finds it and
        // releases it.
        KVPawnManager::getInstance();
        model = new KVGameModel();
    }

    // The shutdown notification goes out first so the model drops its managers, as the shutdown
    // test checks. After that the current game model is cleared before the model is released, the
    // singletons are released, and the pool is popped at the very end.
    void TearDown() override {
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
        setup->setCurrentGameModel(nullptr);
        model->release();
        if (KVPawnManager* manager = KVPawnManager::existingInstance()) manager->release();
        if (KVRuleManager* rules = KVRuleManager::existingInstance()) rules->release();
        KVPhysWorld::getInstance()->release();
        kvengine::CCAutoreleasePoolStack::getInstance().pop();
    }

    // Both lists are emptied and then refilled, so a later call replaces the team completely. The
    // two lists may differ in length; one refused-map case relies on that.
    void setTeam(std::initializer_list<const char*> names, std::initializer_list<const char*> spawns) {
        setup->getTeamKelvoNames()->removeAllObjects();
        setup->getTeamSpawnPoints()->removeAllObjects();
        for (const char* name : names)
            setup->getTeamKelvoNames()->addObject(kvdata::newString(name));
        for (const char* spawn : spawns)
            setup->getTeamSpawnPoints()->addObject(kvdata::newString(spawn));
    }

    // Each map gets a new numbered file in the test's temporary folder, such as level1.tmx and
    // then level2.tmx, so no two maps share a path. These are non-fatal checks, so a failed load
    // returns nullptr and the caller's buildLevel is then refused.
    kvengine::CCTMXTiledMap* loadMap(const std::string& text) {
        const std::string path = m_folder + "/level" + std::to_string(++m_maps) + ".tmx";
        EXPECT_TRUE(kvtest::writeTextFile(path, text));
        kvengine::CCTMXTiledMap* map = kvengine::CCTMXTiledMap::createWithFile(path.c_str());
        EXPECT_NE(map, nullptr);
        return map;
    }

    // isKindOf also counts subclasses of the given kind, so this is not an exact-class count.
    unsigned countActors(const char* kind) {
        unsigned n = 0;
        for (unsigned i = 0; i < model->getActors()->count(); ++i)
            n += model->getActors()->objectAtIndex(i)->isKindOf(kind) ? 1 : 0;
        return n;
    }

    // The number of static bodies without an actor whose fixtures are in group `group`.
    static int plainBoxes(short groupIndex) {
        int n = 0;
        for (b2Body* body = KVPhysWorld::getInstance()->getWorld()->GetBodyList(); body;
             body = body->GetNext())
            if (body->GetUserData().pointer == 0 && body->GetFixtureList() != nullptr &&
                body->GetFixtureList()->GetFilterData().groupIndex == groupIndex &&
                body->GetFixtureList()->GetShape()->GetType() == b2Shape::e_polygon)
                ++n;
        return n;
    }

    KVGameSetup* setup = nullptr;
    KVGameModel* model = nullptr;

private:
    std::string m_folder;
    // Numbers the map files, so it increases by one for each loadMap call.
    int m_maps = 0;
};

TEST_F(KVGameModelTest, ALevelIsBuiltFromItsMap) {
    // The hole's body position is its lower-left corner in metres at 32 points a metre. That gives
    // x = 448 / 32 = 14 and y = (608 - 224 - 64) / 32 = 10.
    const std::string holes = group("Holes", gameModelObject("Hole", 448, 224, 64, 64));
    // Kelp sets isStickyWall to 1, Rock has no property, and Ledge sets it to 0.
    const std::string collisions =
        group("Collisions", gameModelObject("Kelp", 0, 96, 24, 224, property("isStickyWall", "1")) +
                                gameModelObject("Rock", 600, 500, 64, 32) +
                                gameModelObject("Ledge", 700, 500, 64, 32, property("isStickyWall", "0")));
    // The unnumbered SpawnPoint becomes a respawn point rather than a team spawn. Its centre x is
    // (160 + 16) / 32 = 5.5.
    const std::string objects = teamObjects(gameModelObject("SpawnPoint", 160, 160, 32, 32));
    // The Booster in the GPE group is not built. buildLevel still succeeds and the skip is only
    // logged.
    kvengine::CCTMXTiledMap* map = loadMap(fullMap(objects,
                                                   gameModelObject("Coconut", 300, 200, 32, 32) +
                                                       gameModelObject("Booster", 0, 0, 32, 32) +
                                                       gameModelObject("Anchor", 600, 200, 32, 32),
                                                   holes + collisions));
    // Collects the log lines written while it is alive, and the later log checks read from it.
    LogCapture log;
    ASSERT_TRUE(model->buildLevel(map));

    EXPECT_EQ(setup->getCurrentGameModel(), model);
    EXPECT_EQ(model->getTileMap(), map);
    // The outer border comes first in the list and the hole comes second, at index 1.
    ASSERT_EQ(model->getMapBorders()->count(), 2u); // the outer border and the hole
    modeltest::expectOuterBorder(model->getMapBorders(), 30.0f, 19.0f);
    auto* hole = static_cast<KVMapBorder*>(model->getMapBorders()->objectAtIndex(1));
    EXPECT_FLOAT_EQ(hole->getBody()->GetPosition().x, 14.0f);
    EXPECT_FLOAT_EQ(hole->getBody()->GetPosition().y, (608.0f - 224.0f - 64.0f) / 32.0f);

    // "isStickyWall" 1 makes a wall; "0" and a missing key make plain boxes of group 5.
    EXPECT_EQ(countActors("KVStickyWall"), 1u);
    EXPECT_EQ(plainBoxes(5), 2);
    EXPECT_EQ(countActors("KVCoconut"), 1u);
    EXPECT_EQ(countActors("KVAnchor"), 1u);
    EXPECT_TRUE(log.contains("KVBooster")) << "the booster is skipped, logged";

    ASSERT_EQ(model->getTeamSpawnPositions().size(), 2u);
    // (64 + 16) / 32 = 2.5: the spawn position is the centre of the spawn object.
    EXPECT_FLOAT_EQ(model->getTeamSpawnPositions()[0].x, 2.5f);
    EXPECT_FLOAT_EQ(model->getTeamSpawnPositions()[0].y, (608.0f - 400.0f - 16.0f) / 32.0f);
    ASSERT_EQ(model->getRespawnPoints().size(), 1u);
    EXPECT_FLOAT_EQ(model->getRespawnPoints()[0].x, 5.5f);
    EXPECT_NE(model->getTurnManager(), nullptr);
    // A solo setup gets the solo score manager, which holds the found-character lists.
    EXPECT_TRUE(model->getScoreManager()->isKindOf("KVScoreManagerSolo"));
    EXPECT_NE(model->getXpManager(), nullptr);
    EXPECT_NE(model->getPowerupManager(), nullptr);

    // A solo mission records the hidden characters it finds, and a creature found without its
    // helmet records no helmet.
    auto* solo = static_cast<KVScoreManagerSolo*>(model->getScoreManager());
    // An empty helmet name still records the character but adds no helmet, which is why there are
    // two kelvos and one helmet below.
    EXPECT_TRUE(model->recordHiddenCharacter("kiwa", "strawhat"));
    EXPECT_TRUE(model->recordHiddenCharacter("pito", ""));
    ASSERT_EQ(solo->getKelvosFound()->count(), 2u);
    // The kelvo lists keep the order in which characters were recorded.
    EXPECT_EQ(solo->getKelvosFound()->objectAtIndex(1)->text, "pito");
    ASSERT_EQ(solo->getHelmetsFound()->count(), 1u);
    EXPECT_EQ(solo->getHelmetsFound()->objectAtIndex(0)->text, "strawhat");
}

// What the chests find goes to the solo score manager's lists, which the victory screen saves; a
// multiplayer model keeps none and records nothing.
TEST_F(KVGameModelTest, OpenedChestsAndTheirHelmetsJoinTheSoloListsOnly) {
    // A map with only the two spawn points is enough for a solo build.
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(teamObjects("")))));
    auto* score = static_cast<KVScoreManagerSolo*>(model->getScoreManager());
    EXPECT_TRUE(model->recordOpenedChest("reef_chest"));
    EXPECT_TRUE(model->recordChestHelmet("snorkel"));
    // The false return shows that an empty chest id is refused and not added, so the chest list
    // stays at one.
    EXPECT_FALSE(model->recordOpenedChest("")) << "an empty id is not recorded";
    ASSERT_EQ(score->getChestsFound()->count(), 1u);
    EXPECT_EQ(score->getChestsFound()->objectAtIndex(0)->text, "reef_chest");
    ASSERT_EQ(score->getHelmetsFound()->count(), 1u);
    EXPECT_EQ(score->getHelmetsFound()->objectAtIndex(0)->text, "snorkel");
    EXPECT_FALSE(model->isAnythingBusy());
    // The busy state follows the in-action and idle notifications posted with the score manager as
    // sender.
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IN_ACTION, score);
    EXPECT_TRUE(model->isAnythingBusy());
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NOTIFY_IDLE, score);
    EXPECT_FALSE(model->isAnythingBusy());

    // A model that was never built has no solo score manager, so every record call returns false
    // and nothing is busy.
    auto* unbuilt = new KVGameModel();
    EXPECT_FALSE(unbuilt->recordOpenedChest("reef_chest")) << "no solo lists";
    EXPECT_FALSE(unbuilt->recordChestHelmet("snorkel"));
    EXPECT_FALSE(unbuilt->isAnythingBusy());
    unbuilt->release();
}

TEST_F(KVGameModelTest, TheOuterBorderFollowsTheContentScale) {
    // 40 x 30 tiles of 64 pixels: at content scale 2 they are 32 points each, 40 x 30 m.
    kvengine::CCDirector::getInstance()->enableDoubleContentScale();
    kvengine::CCTMXTiledMap* map = loadMap(
        mapText(group("Objects", teamObjects()) + group("PowerUpSpawners") + group("GPE"), 40, 30, 64));
    ASSERT_TRUE(model->buildLevel(map));
    // The scale goes back to 1 before the checks, so later tests start at single scale.
    kvengine::CCDirector::getInstance()->setContentScaleFactor(1.0f);
    modeltest::expectOuterBorder(model->getMapBorders(), 40.0f, 30.0f);
}

TEST_F(KVGameModelTest, MapsThatCannotBePlayedAreRefusedWithTheirCause) {
    // `logged` is text that must appear in the log. `shortSpawnList` gives the team a single spawn
    // name for that case only.
    struct Case {
        const char* what;
        std::string map;
        const char* logged;
        bool shortSpawnList;
    };
    const Case cases[] = {
        {"no Objects", mapText(group("PowerUpSpawners") + group("GPE")), "\"Objects\"", false},
        {"no PowerUpSpawners", mapText(group("Objects", teamObjects()) + group("GPE")), "\"PowerUpSpawners\"",
         false},
        {"no GPE", mapText(group("Objects", teamObjects()) + group("PowerUpSpawners")), "\"GPE\"", false},
        {"a member's spawn object missing", fullMap(gameModelObject("SpawnPoint1", 64, 400, 32, 32)),
         "SpawnPoint2", false},
        {"fewer spawn names than creatures", fullMap(teamObjects()), "spawn-point names", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.shortSpawnList) setTeam({"steev", "vahine"}, {"SpawnPoint1"});
        // Each case builds a fresh model, so failed builds leave the fixture's model unbuilt.
        auto* fresh = new KVGameModel();
        LogCapture log;
        EXPECT_FALSE(fresh->buildLevel(loadMap(c.map)));
        EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        fresh->release();
        // Restores the two spawn names after every case, including the short-list one.
        setTeam({"steev", "vahine"}, {"SpawnPoint1", "SpawnPoint2"});
    }
    LogCapture log;
    // A null map is refused with a log line rather than being dereferenced.
    EXPECT_FALSE(model->buildLevel(nullptr));
    EXPECT_TRUE(log.contains("no tile map"));
}

// A stand-in pawn class for the AI stats: its initAt counts the calls.
int g_aiPawnsMade = 0;
// Counts the pawns built through its initAt and otherwise behaves as a plain KVPawn.
class TestAIPawn : public KVPawn {
public:
    CC_DECLARE_CLASS_NAME(TestAIPawn, KVPawn)
    bool initAt(float x, float y, KVGameModel* owner, CCString* typeName) override {
        ++g_aiPawnsMade;
        return KVPawn::initAt(x, y, owner, typeName);
    }
};

TEST_F(KVGameModelTest, ComputerPawnsComeFromTheirSpawnPointsOrAreSkippedWithALogLine) {
    // Registering the creator lets an engine_class value of "TestAIPawn" resolve to this class.
    KVObjectFactory::registerCreator("TestAIPawn", &KVObjectFactory::creatorOf<TestAIPawn>);
    // The AI stats table is a shared singleton. The three entries added below are removed at the
    // end of the test so other tests do not see them.
    kvdata::Dict* table = KVGameParameters::getInstance()->getKelvoAiStatsTable();
    // One entry names a real pawn class, one names a class that is not a pawn, and one has no
    // engine_class at all.
    kvdata::Dict* good = kvdata::newDict();
    kvdata::setText(good, "engine_class", "TestAIPawn");
    table->setObject(good, "testcrab");
    kvdata::Dict* notPawn = kvdata::newDict();
    kvdata::setText(notPawn, "engine_class", "KVCoconut");
    table->setObject(notPawn, "testrock");
    kvdata::Dict* noClass = kvdata::newDict();
    table->setObject(noClass, "testnothing");

    struct Case {
        const char* what;
        std::string properties;
        int made;
        const char* logged; // "" for nothing
    };
    // Each case puts one AISpawnPoint whose Name property selects the AI stats entry. The last
    // case makes nothing and logs nothing.
    const Case cases[] = {
        {"a crab", property("Name", "testcrab"), 1, ""},
        {"no Name", "", 0, "has no \"Name\""},
        {"a Name not in the AI stats", property("Name", "nobody"), 0, "not in the AI stats"},
        {"no engine_class", property("Name", "testnothing"), 0, "no engine_class"},
        {"an engine_class that is no pawn", property("Name", "testrock"), 0, "no pawn class"},
        {"a team member's computer twin", property("Name", "SteevAI"), 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_aiPawnsMade = 0;
        // A fresh model per case. Each one gets the shutdown notification before it is released,
        // just as TearDown does for the fixture's model.
        auto* fresh = new KVGameModel();
        LogCapture log;
        ASSERT_TRUE(fresh->buildLevel(
            loadMap(fullMap(teamObjects(gameModelObject("AISpawnPoint", 600, 300, 32, 32, c.properties))))));
        EXPECT_EQ(g_aiPawnsMade, c.made);
        // When no log text is expected, the check is that nothing logged mentions AISpawnPoint.
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        } else {
            EXPECT_FALSE(log.contains("AISpawnPoint"));
        }
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
        fresh->release();
    }
    for (const char* key : {"testcrab", "testrock", "testnothing"})
        table->removeObjectForKey(key);
}

TEST_F(KVGameModelTest, MultiplayerPlacesTheFirstPlayersAndIgnoresComputerSpawns) {
    kvdata::Dict* table = KVGameParameters::getInstance()->getKelvoAiStatsTable();
    KVObjectFactory::registerCreator("TestAIPawn", &KVObjectFactory::creatorOf<TestAIPawn>);
    kvdata::Dict* good = kvdata::newDict();
    kvdata::setText(good, "engine_class", "TestAIPawn");
    table->setObject(good, "testcrab");
    // Two players against four names. Only the first two members are placed, at SpawnPoint1 and
    // SpawnPoint2, so SpawnPoint3 and the names "a" to "d" do not decide positions.
    setup->solo = false;
    setup->playerCount = 2;
    setTeam({"steev", "vahine", "kiwa", "pito"}, {"a", "b", "c", "d"});
    g_aiPawnsMade = 0;
    const std::string objects =
        gameModelObject("SpawnPoint1", 64, 100, 32, 32) + gameModelObject("SpawnPoint2", 800, 100, 32, 32) +
        gameModelObject("SpawnPoint3", 64, 300, 32, 32) +
        gameModelObject("AISpawnPoint", 400, 300, 32, 32, property("Name", "testcrab"));
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(objects))));
    // In multiplayer the AI spawn point is ignored, even though its Name is valid.
    EXPECT_EQ(g_aiPawnsMade, 0);
    ASSERT_EQ(model->getTeamSpawnPositions().size(), 2u);
    // SpawnPoint2's centre x is (800 + 16) / 32 = 25.5.
    EXPECT_FLOAT_EQ(model->getTeamSpawnPositions()[1].x, 25.5f);
    EXPECT_TRUE(model->getScoreManager()->isKindOf("KVScoreManagerHuddle"));
    // A multiplayer build has no XP manager.
    EXPECT_EQ(model->getXpManager(), nullptr);
    // One player per placed member, each with its kelvo at its numbered spawn point.
    std::vector<KVPlayerHuddle*> players;
    for (unsigned i = 0; i < model->getActors()->count(); ++i)
        if (model->getActors()->objectAtIndex(i)->isKindOf("KVPlayerHuddle"))
            players.push_back(static_cast<KVPlayerHuddle*>(model->getActors()->objectAtIndex(i)));
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(countActors("KVKelvoPlayer"), 2u);
    // Player i's kelvo is team name i, its owner index is i, and it sits at team spawn position i.
    const char* const names[] = {"steev", "vahine"};
    for (int i = 0; i < 2; ++i) {
        KVKelvoPlayer* kelvo = players[i]->getKelvo();
        ASSERT_NE(kelvo, nullptr);
        EXPECT_STREQ(kelvo->getTypeName()->c_str(), names[i]);
        EXPECT_EQ(kelvo->getOwnerIndex(), i);
        EXPECT_EQ(kelvo->getOwnerPlayer(), players[i]);
        EXPECT_FLOAT_EQ(kelvo->getBody()->GetPosition().x, model->getTeamSpawnPositions()[i].x);
    }
    // Without a solo score manager the turn count is -1.
    EXPECT_EQ(model->getPlayerTurnCount(), -1); // no solo score manager
    // A hidden character found on a multiplayer map is recorded nowhere.
    EXPECT_FALSE(model->recordHiddenCharacter("kiwa", "strawhat"));
    table->removeObjectForKey("testcrab");

    // Player 2's numbered spawn point missing: refused.
    auto* fresh = new KVGameModel();
    LogCapture log;
    EXPECT_FALSE(fresh->buildLevel(loadMap(fullMap(gameModelObject("SpawnPoint1", 64, 100, 32, 32)))));
    EXPECT_TRUE(log.contains("SpawnPoint2"));
    fresh->release();
}

TEST(KVObjectDescription, SplittingKeepsEmptyRunsAndALeadingSeparator) {
    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Empty input gives no pieces. Empty runs and a trailing separator give empty pieces. A single
    // leading separator stays part of the first piece, ",,a" gives "," and "a", and spaces are
    // kept.
    const Case cases[] = {
        {"", {}},          {"a", {"a"}},   {"a,b", {"a", "b"}}, {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}}, {",a", {",a"}}, {",,a", {",", "a"}}, {" a , b", {" a ", " b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvdescription::split(c.text, ','), c.pieces) << "\"" << c.text << "\"";
    // Text without the separator gives an invalid pair.
    EXPECT_FALSE(kvdescription::splitPair("object", '=').valid);
    const kvdescription::Pair pair = kvdescription::splitPair("a=b=c", '=');
    EXPECT_TRUE(pair.valid);
    EXPECT_EQ(pair.key, "a");
    // Only the text between the first and second separators becomes the value; "=c" is dropped.
    EXPECT_EQ(pair.value, "b");
}

TEST_F(KVGameModelTest, DrawnObjectsAreMadeFromTheirDescriptions) {
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(teamObjects()))));
    struct Case {
        const char* description;
        // An empty kind means no actor may be attached to the body.
        const char* kind;       // the actor attached to the body, or "" for none
        const char* parameters; // of the test object
        const char* logged;     // "" for nothing
    };
    // ",object=SpikyWall" is one piece whose key is ",object", so it is ignored silently. In the
    // last case the empty piece is logged while the SpikyWall is still built.
    const Case cases[] = {
        {"object=SpikyWall", "KVSpikyWall", "", ""},
        {"object=Hole", "KVMapBorder", "", ""},
        {"object=Nope", "", "", "unknown object \"Nope\""},
        {"object=Booster", "", "", "KVBooster"},
        {"", "", "", ""},
        {"object", "", "", "part \"object\" skipped"},
        {",object=SpikyWall", "", "", ""}, // one part with the key ",object": not ours, ignored
        {"object=SpikyWall,,colour=red", "KVSpikyWall", "", "part \"\" skipped"},
    };
    b2World* world = KVPhysWorld::getInstance()->getWorld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        // Each case gets a new static body with a unit box. Whatever the model builds is read back
        // from the body's user data pointer.
        b2BodyDef def;
        b2Body* body = world->CreateBody(&def);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        body->CreateFixture(&box, 0.0f);
        LogCapture log;
        auto* text = new CCString(c.description);
        model->createObjectFromDescription(text, body);
        text->release();
        auto* actor = reinterpret_cast<KVActor*>(body->GetUserData().pointer);
        if (*c.kind == '\0') {
            EXPECT_EQ(actor, nullptr);
        } else {
            ASSERT_NE(actor, nullptr);
            EXPECT_TRUE(actor->isKindOf(c.kind));
            EXPECT_TRUE(model->getActors()->containsObject(actor));
        }
        if (*c.logged != '\0') {
            EXPECT_TRUE(log.contains(c.logged)) << c.logged;
        } else {
            // For cases that should log nothing, any line at all fails the check, and the first
            // line is printed.
            EXPECT_TRUE(log.lines.empty()) << (log.lines.empty() ? "" : log.lines.front());
        }
    }
    // Both arguments null: the call must return without building or crashing.
    model->createObjectFromDescription(nullptr, nullptr); // nothing, no crash

    // A parameter pair without ":" is skipped, logged; the others go to the object.
    b2BodyDef def;
    b2Body* body = world->CreateBody(&def);
    LogCapture log;
    // The parameter pairs are split on ";" and each key from its value on ":". "b" has no colon,
    // so it is skipped, and "c" keeps "x y" with its space.
    auto* text = new CCString("object=SpikyWall,objectparams=a:1;b;c:x y");
    model->createObjectFromDescription(text, body);
    text->release();
    EXPECT_TRUE(log.contains("parameter \"b\" skipped"));
}

// Actors that act on others from their own update, as a hole or an attack does.
class TestActor : public KVActor {
public:
    CC_DECLARE_CLASS_NAME(TestActor, KVActor)
    static TestActor* make(std::vector<std::string>* log, const char* name) {
        auto* actor = new TestActor();
        EXPECT_TRUE(actor->init());
        actor->m_log = log;
        actor->m_name = name;
        kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_NEW_ACTOR, actor);
        actor->release(); // the model's list keeps it
        return actor;
    }
    // Each update records the name, then removes the victim once and spawns one "late" actor once.
    // Both act in the middle of the model's frame.
    void update(float dt) override {
        (void)dt;
        m_log->push_back(m_name);
        if (victim != nullptr) {
            kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, victim);
            victim = nullptr;
        }
        if (spawn) {
            spawn = false;
            make(m_log, "late");
        }
    }
    KVActor* victim = nullptr;
    bool spawn = false;

private:
    std::vector<std::string>* m_log = nullptr;
    const char* m_name = "";
};

TEST_F(KVGameModelTest, AnActorRemovedDuringTheFrameIsSkippedAndFreedAtItsEnd) {
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(teamObjects()))));
    std::vector<std::string> updates;
    const unsigned before = model->getActors()->count();
    TestActor* first = TestActor::make(&updates, "first");
    TestActor* second = TestActor::make(&updates, "second");
    TestActor* third = TestActor::make(&updates, "third");
    first->victim = second; // second's last reference is the list's
    first->spawn = true;
    // In this frame, second is removed by first before its own turn, so it is skipped. "late"
    // joins during the frame and is not updated until the next one.
    model->update(kFrame);
    EXPECT_EQ(updates, (std::vector<std::string>{"first", "third"}));
    // second has left the list and late has joined it, so the count is the starting count plus
    // three.
    EXPECT_EQ(model->getActors()->count(), before + 3); // first, third, late
    updates.clear();
    model->update(kFrame);
    // New actors are appended, so late updates after third.
    EXPECT_EQ(updates, (std::vector<std::string>{"first", "third", "late"}));
    (void)third;
}

// Announced like an actor without being one, as the pawns' controllers are.
class CountingObject : public KVObject {
public:
    CC_DECLARE_CLASS_NAME(CountingObject, KVObject)
    void update(float) override { ++updates; }
    int updates = 0;
};

TEST_F(KVGameModelTest, ThePawnsControllersAreUpdatedEveryFrameUntilRemoved) {
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(teamObjects()))));
    // The team's kelvos came with their controllers, which turn and brake them and drive the
    // computer's pawns: the model updates them with the actors.
    EXPECT_EQ(countActors("KVPawnPlayerController"), countActors("KVKelvoPlayer"));
    EXPECT_GT(countActors("KVPawnPlayerController"), 0u);
    auto* counting = new CountingObject();
    kvengine::CCNotificationCenter* centre = kvengine::CCNotificationCenter::getInstance();
    // A non-actor object announced as a new actor joins the list and is updated every frame.
    centre->postNotification(EVENT_NEW_ACTOR, counting);
    model->update(kFrame);
    model->update(kFrame);
    EXPECT_EQ(counting->updates, 2);
    // After removal it gets no further update and leaves the list. The test's own reference from
    // new keeps it alive until the release below.
    centre->postNotification(EVENT_REMOVE_ACTOR, counting);
    model->update(kFrame);
    EXPECT_EQ(counting->updates, 2);
    EXPECT_FALSE(model->getActors()->containsObject(counting));
    counting->release();
}

TEST_F(KVGameModelTest, ShutdownLetsGoOfTheMission) {
    ASSERT_TRUE(model->buildLevel(loadMap(fullMap(teamObjects()))));
    // Shutdown sets the player count back to 1, which is checked below.
    setup->playerCount = 3;
    // Starting a turn means shutdown has a running turn manager to clear.
    model->getTurnManager()->startFirstTurn();
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
    EXPECT_EQ(model->getTurnManager(), nullptr);
    EXPECT_EQ(model->getScoreManager(), nullptr);
    EXPECT_EQ(model->getPowerupManager(), nullptr);
    EXPECT_EQ(model->getXpManager(), nullptr);
    EXPECT_EQ(model->getActors(), nullptr);
    // Shutdown also removes the physics world.
    EXPECT_EQ(KVPhysWorld::getInstance()->getWorld(), nullptr);
    EXPECT_EQ(setup->playerCount, 1);
    // After shutdown update has no actors or world to run, and must return without crashing.
    model->update(kFrame); // nothing left to run, no crash
}

// A coconut knocked into a hole through the model's frame: it falls and, at the view's request,
// leaves the actor list.
TEST_F(KVGameModelTest, ACoconutRollsIntoTheHoleOfABuiltLevel) {
    // The hole spans x 14 to 16 m and y (608 - 256 - 64) / 32 = 9 to 11 m. The coconut's object
    // spans x 10 to 11 m and y 9 to 10 m, so a push along x reaches the hole.
    ASSERT_TRUE(
        model->buildLevel(loadMap(fullMap(teamObjects(), gameModelObject("Coconut", 320, 288, 32, 32),
                                          group("Holes", gameModelObject("Hole", 448, 256, 64, 64))))));
    KVActor* coconut = nullptr;
    for (unsigned i = 0; i < model->getActors()->count(); ++i)
        if (model->getActors()->objectAtIndex(i)->isKindOf("KVCoconut"))
            coconut = static_cast<KVActor*>(model->getActors()->objectAtIndex(i));
    ASSERT_NE(coconut, nullptr);
    // Records coconut-fall events, and the name call makes them read "EVENT_COCONUT_FALL coconut".
    auto* trace = new pawntest::Trace({EVENT_COCONUT_FALL});
    trace->name(coconut, "coconut");
    coconut->getBody()->SetLinearVelocity(b2Vec2(12.0f, 0.0f));
    // 60 frames is one second; at 12 m/s the coconut has more than the 3 to 4 m it needs to reach
    // the hole.
    for (int i = 0; i < 60; ++i)
        model->update(kFrame);
    EXPECT_GE(trace->count("EVENT_COCONUT_FALL coconut"), 1) << trace->dump();
    // Posted between frames, the removal already shows in the list on the next line.
    kvengine::CCNotificationCenter::getInstance()->postNotification(EVENT_REMOVE_ACTOR, coconut);
    EXPECT_FALSE(model->getActors()->containsObject(coconut));
    // A frame after the removal must run without the coconut.
    model->update(kFrame);
    trace->release();
}

} // namespace
