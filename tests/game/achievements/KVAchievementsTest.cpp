/*
 * Drives the achievement manager only through posted notifications and checks which achievement
 * classes leave its pending list. Each test or table row calls restartRun for a new manager,
 * prepares the player profile, game data or game setup, posts, then compares completed() with the
 * expected set. completed() is every name in kAllClasses minus those still pending, so that table
 * must list every class. The profile and game data outlive restartRun; only the manager is
 * renewed, so rows overwrite or remove their own records. TearDown releases the fixture's pawns,
 * detaches any game model and releases the manager if one still exists.
 */
#include <array>
#include <functional>
#include <set>

#include "../data/GameDataFixture.h"
#include "game/achievements/KVAchievement.h"
#include "game/achievements/KVAchievementManager.h"
#include "game/app/KVGlobalNames.h"
#include "game/pawns/KVPawn.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVRunningMission.h"

using kvdata::Dict;
using kvengine::CCNotificationCenter;
using kvengine::CCObject;
using kvengine::CCString;

namespace {

// Same order as the manager's list, which the first test asserts index by index. completed() needs
// this to be the full set: a class missing here could never be reported as completed.
const std::vector<std::string> kAllClasses = {
    "KVAchievementTheUntouchable",     "KVAchievementTheUnforgiven",    "KVAchievementTheWeird",
    "KVAchievementTheProud",           "KVAchievementTheKinky",         "KVAchievementCallMeIndie",
    "KVAchievementCallMeFlash",        "KVAchievementCallMeBarlok",     "KVAchievementKissMyKelvo",
    "KVAchievementKrabbyPatty",        "KVAchievementSparringTheKelvo", "KVAchievementTolpeWasRight",
    "KVAchievementHolyKelvo",          "KVAchievementPolePosition",     "KVAchievementSeafoodPorridge",
    "KVAchievementDontRunNearThePool", "KVAchievementKungFuKelvo",      "KVAchievementKelvoCalibur",
    "KVAchievementYodaIsMyFather",     "KVAchievementLegendaryArmy",    "KVAchievementLetsBounce",
    "KVAchievementSocialKelvo",
};

/// A stand-in for the running mission's model: the pawn whose turn it is and the solo turn count.
class FixtureMission : public CCObject, public KVRunningMission {
public:
    // The LetsBounce test sets currentPawn before each turn post, so this returns the pawn whose
    // turn was just announced.
    KVPawn* getCurrentPawn() override { return currentPawn; }
    // Returns playerTurns as set by each PolePosition row, e.g. 1 for a mission won in the first
    // player turn.
    int getPlayerTurnCount() override { return playerTurns; }

    // nullptr while no turn has been posted; each LetsBounce row resets it so the previous row's
    // pawn never answers.
    KVPawn* currentPawn = nullptr;
    // Negative is the PolePosition rows' way to say no solo score manager; every other row
    // overwrites it before posting.
    int playerTurns = -1;
};

// Builds the string objects used both as notification payloads and as entries in profile arrays.
CCString* text(const std::string& value) {
    return kvdata::newString(value);
}

} // namespace

class AchievementTest : public kvtest::GameDataTest {
protected:
    void SetUp() override {
        // The base fixture runs first so the game data exists before any singleton reads it.
        GameDataTest::SetUp();
        KVPlayerParameters::getInstance();
        // Created eagerly so every test starts with all achievements pending and already
        // registered as observers.
        KVAchievementManager::getInstance();
    }
    void TearDown() override {
        // Pawns from makePawn belong to the fixture and are released only here, after every row
        // that posts them has run.
        for (KVPawn* pawn : m_pawns)
            pawn->release();
        m_pawns.clear();
        // existingInstance avoids building a setup just to clear it; clearing the model stops a
        // test's mission from outliving the test.
        if (auto* setup = KVGameSetup::existingInstance()) setup->setCurrentGameModel(nullptr);
        // The first test releases the manager itself, so this only releases one that is still
        // alive.
        if (auto* manager = KVAchievementManager::existingInstance()) manager->release();
        GameDataTest::TearDown();
    }

    static void post(CCString* name, CCObject* object = nullptr) {
        // Delivery is synchronous: a handler that completes an achievement has done so before post
        // returns, which is why assertions follow each post directly.
        CCNotificationCenter::getInstance()->postNotification(name, object);
    }

    /// Class names of the achievements no longer pending.
    static std::set<std::string> completed() {
        // Worked example: after only "sammo" is recruited, the list holds 21 entries, 21 names are
        // erased and the result is {"KVAchievementTheUntouchable"}.
        std::set<std::string> done(kAllClasses.begin(), kAllClasses.end());
        auto* list = KVAchievementManager::getInstance()->getAchievements();
        for (unsigned i = 0; i < list->count(); ++i)
            done.erase(list->objectAtIndex(i)->className());
        return done;
    }

    /// Throws away the manager and makes a fresh one: every achievement pending again.
    static void restartRun() {
        // The release must clear the singleton, as the first test checks with existingInstance, or
        // the following getInstance would return the old manager.
        KVAchievementManager::getInstance()->release();
        // Builds the new manager, whose achievements start pending and re-register their
        // observers.
        KVAchievementManager::getInstance();
    }

    KVPawn* makePawn(bool aiDriven, bool enemy) {
        // aiDriven false with enemy false is the player-controlled kind whose turns LetsBounce
        // checks; the other combinations exercise the turns it ignores.
        auto* pawn = new KVPawn();
        pawn->setAIDriven(aiDriven);
        pawn->setEnemy(enemy);
        m_pawns.push_back(pawn);
        return pawn;
    }

    /// A chapter "Reef" in the profile with the given missions; each lock triple is
    /// {hidden, survival, speed}, and a mission named with a leading '-' gets no record.
    static void makeChapter(const std::vector<std::pair<std::string, std::array<int, 3>>>& missions) {
        Dict* profile = KVPlayerParameters::getInstance()->getProfile();
        Dict* chapter = kvdata::newDict();
        kvdata::Array* list = kvdata::newArray();
        Dict* records = kvdata::newDict();
        for (const auto& [name, locks] : missions) {
            // A leading '-' marks a mission that is listed in the chapter but has no record, as in
            // the star rows' "-M2".
            const bool recorded = name[0] != '-';
            const std::string missionName = recorded ? name : name.substr(1);
            // Every mission goes into the list, recorded or not, so the star checks see the
            // unrecorded name and must deal with it.
            list->addObject(text(missionName));
            if (!recorded) continue;
            Dict* record = kvdata::newDict();
            // A value of 0 means that star is earned: {0, 1, 1} with EVENT_STAR_HIDDEN_UNLOCKED
            // completes CallMeIndie only.
            kvdata::setInt(record, "hidden_locked", locks[0]);
            kvdata::setInt(record, "surviva_locked", locks[1]);
            kvdata::setInt(record, "speed_locked", locks[2]);
            records->setObject(record, missionName);
        }
        // The key is spelled "ChapiterSolo" here; the chapter goes there and the records go under
        // "MissionSolo", both keyed by "Reef", so each call replaces the previous row's chapter.
        chapter->setObject(list, "mission_list");
        kvdata::dictAt(profile, "ChapiterSolo")->setObject(chapter, "Reef");
        kvdata::dictAt(profile, "MissionSolo")->setObject(records, "Reef");
    }

    /// A creature record at `level` in the profile and, unless `initLevel` is negative, a stats row
    /// with that start level in the game data.
    static void makeCreature(const std::string& name, int level, int initLevel) {
        Dict* record = kvdata::newDict();
        kvdata::setInt(record, "level", level);
        // Every creature made here has status_locked 0.
        kvdata::setInt(record, "status_locked", 0);
        kvdata::dictAt(KVPlayerParameters::getInstance()->getProfile(), "Kelvo")->setObject(record, name);
        // A negative initLevel leaves the creature with no stats row, which the training test
        // expects to be logged.
        if (initLevel < 0) return;
        Dict* stats = kvdata::newDict();
        kvdata::setInt(stats, "init_level", initLevel);
        // The stats table is in the game data, not the profile, so rows without stats must not
        // leave an earlier row's entry behind; the training rows use distinct names.
        KVGameParameters::getInstance()->getKelvoStatsTable()->setObject(stats, name);
    }

    std::vector<KVPawn*> m_pawns;
};

TEST_F(AchievementTest, ManagerMakesTheTwentyTwoInOrderAndReleasesThemAtShutdown) {
    auto* list = KVAchievementManager::getInstance()->getAchievements();
    // Checks the manager's count constant against its list before indexing, so the loop below
    // cannot index past kAllClasses.
    ASSERT_EQ(list->count(), KVAchievementManager::kAchievementCount);
    const char* identifiers[] = {"1066542", "1066552", "1066562", "1066572", "1066582", "1066602",
                                 "1066612", "1066622", "1066692", "1066632", "1066592", "1066642",
                                 "1066652", "1066662", "1066672", "1066682", "1066702", "1108302",
                                 "1066712", "1066722", "1108292", "1108312"};
    for (unsigned i = 0; i < list->count(); ++i) {
        KVAchievement* achievement = list->objectAtIndex(i);
        EXPECT_STREQ(achievement->className(), kAllClasses[i].c_str());
        EXPECT_EQ(achievement->getIdentifier(), identifiers[i]) << kAllClasses[i];
        EXPECT_TRUE(achievement->isKindOf("KVAchievement") && achievement->isKindOf("KVObject"));
        EXPECT_TRUE(achievement->isPersistent());
        EXPECT_FALSE(achievement->isCompleted());
    }
    // Index 0 (TheUntouchable) is a recruit achievement, index 6 (CallMeFlash) a star one and
    // index 21 (SocialKelvo) a simple-event one.
    EXPECT_TRUE(list->objectAtIndex(0)->isKindOf("KVAchievementRecruit"));
    EXPECT_TRUE(list->objectAtIndex(6)->isKindOf("KVAchievementStar"));
    EXPECT_TRUE(list->objectAtIndex(21)->isKindOf("KVAchievementSimpleEvent"));

    CCNotificationCenter* center = CCNotificationCenter::getInstance();
    struct Watched {
        CCString* name;
        unsigned registrations;
    };
    // EVENT_KELVO_RECRUITED has 5 registrations, one for each of the first five recruit
    // achievements, TheUntouchable to TheKinky.
    const Watched watched[] = {
        {EVENT_KELVO_RECRUITED, 5}, {EVENT_STAR_HIDDEN_UNLOCKED, 1}, {EVENT_ACTION, 2},
        {SCREEN_INGAME_GAME, 3},    {EVENT_GAME_PLAYER_WIN, 2},      {SCREEN_MENU_TRAIN_KELVO_CONFIRM, 2},
        {EVENT_START_TURN, 1},      {EVENT_ACHIEVEMENT_FACEBOOK, 1}, {EVENT_SAVE_STATS, 1},
    };
    for (const Watched& w : watched)
        EXPECT_EQ(center->registrationCount(w.name->text), w.registrations) << w.name->text;

    // Shutdown: releasing the manager releases every achievement and all their registrations.
    KVAchievementManager::getInstance()->release();
    // Removals are deferred by the centre, so registration counts fall to zero only after the
    // flush.
    center->flushPendingRemovals();
    for (const Watched& w : watched)
        EXPECT_EQ(center->registrationCount(w.name->text), 0u) << w.name->text;
    EXPECT_EQ(KVAchievementManager::existingInstance(), nullptr);
}

// Each row starts a fresh run, prepares the profile or the game settings, posts its notifications
// and names exactly the achievements that must have completed.
TEST_F(AchievementTest, NotificationsCompleteExactlyTheirAchievements) {
    struct Post {
        CCString* name;
        // An empty object string posts no object.
        std::string object; // "" posts no object
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<Post> posts;
        std::set<std::string> done;
    };
    auto noPrep = [] {};
    // Captures the helmet names by value, so the returned prepare step stays valid after this call
    // returns and runs after restartRun.
    auto team = [](std::vector<std::string> helmets) {
        return [helmets] {
            auto* list = KVGameSetup::getInstance()->getTeamHelmetNames();
            // Clearing first keeps helmets from the previous row out of this row's team.
            list->removeAllObjects();
            for (const std::string& helmet : helmets)
                list->addObject(text(helmet));
        };
    };
    // Matching is exact: "Sammo" in capitals, "steev" and a missing name complete nothing, and
    // "boxing" is not "boxing_helmet". A second "sammo" or a second social post finds the
    // achievement already gone, so the count stays 1. The last row shows that notifications other
    // achievements watch, posted alone, complete nothing.
    const std::vector<Case> cases = {
        {"sammo recruited", noPrep, {{EVENT_KELVO_RECRUITED, "sammo"}}, {"KVAchievementTheUntouchable"}},
        {"sammo recruited twice",
         noPrep,
         {{EVENT_KELVO_RECRUITED, "sammo"}, {EVENT_KELVO_RECRUITED, "sammo"}},
         {"KVAchievementTheUntouchable"}},
        {"clint recruited", noPrep, {{EVENT_KELVO_RECRUITED, "clint"}}, {"KVAchievementTheUnforgiven"}},
        {"kapono recruited", noPrep, {{EVENT_KELVO_RECRUITED, "kapono"}}, {"KVAchievementTheWeird"}},
        {"vesper recruited", noPrep, {{EVENT_KELVO_RECRUITED, "vesper"}}, {"KVAchievementTheProud"}},
        {"venus recruited", noPrep, {{EVENT_KELVO_RECRUITED, "venus"}}, {"KVAchievementTheKinky"}},
        {"another creature, a name in capitals, no name",
         noPrep,
         {{EVENT_KELVO_RECRUITED, "steev"}, {EVENT_KELVO_RECRUITED, "Sammo"}, {EVENT_KELVO_RECRUITED, ""}},
         {}},
        {"boss dead", noPrep, {{EVENT_COCONUT_CRAB_DEAD, ""}}, {"KVAchievementKrabbyPatty"}},
        {"kraken", noPrep, {{EVENT_KRAKEN_TRIGGERED, ""}}, {"KVAchievementTolpeWasRight"}},
        {"miracle tentacle", noPrep, {{EVENT_MIRACLE_TENTACLE_TRIGGERED, ""}}, {"KVAchievementHolyKelvo"}},
        {"six-enemy blast",
         noPrep,
         {{EVENT_ACHIEVEMENT_SEAFOOD_PORRIDGE, ""}},
         {"KVAchievementSeafoodPorridge"}},
        {"pushed into a hole",
         noPrep,
         {{EVENT_ACHIEVEMENT_DONT_RUN_NEAR_POOL, ""}},
         {"KVAchievementDontRunNearThePool"}},
        {"five melee hits", noPrep, {{EVENT_ACHIEVEMENT_KUNG_FU_KELVO, ""}}, {"KVAchievementKungFuKelvo"}},
        {"social",
         noPrep,
         {{EVENT_ACHIEVEMENT_FACEBOOK, ""}, {EVENT_ACHIEVEMENT_FACEBOOK, ""}},
         {"KVAchievementSocialKelvo"}},
        {"boxing helmet in the team",
         team({"", "iron_helm", "boxing_helmet"}),
         {{SCREEN_INGAME_GAME, "C0M01"}},
         {"KVAchievementSparringTheKelvo"}},
        {"no boxing helmet in the team", team({"iron_helm", "boxing"}), {{SCREEN_INGAME_GAME, "C0M01"}}, {}},
        {"a win of another mission",
         [] { KVGameSetup::getInstance()->setMissionName(text("C0M13")); },
         {{EVENT_GAME_PLAYER_WIN, ""}},
         {}},
        {"names of other achievements' watches alone",
         noPrep,
         {{EVENT_START_TURN, ""}, {EVENT_END_TURN, ""}, {EVENT_REMOVE_ACTOR, ""}, {EVENT_SAVE_STATS, ""}},
         {}},
    };
    for (const Case& c : cases) {
        // Restarting before prepare means the new manager sees this row's setup and none of the
        // previous row's completions.
        restartRun();
        c.prepare();
        for (const Post& p : c.posts)
            post(p.name, p.object.empty() ? nullptr : text(p.object));
        EXPECT_EQ(completed(), c.done) << c.what;
        // The manager's completed count starts from zero with each new manager, so it equals the
        // number of names in this row's set.
        EXPECT_EQ(KVAchievementManager::getInstance()->getCompletedCount(), c.done.size()) << c.what;
    }
}

TEST_F(AchievementTest, CompletedAchievementLeavesTheListAndStopsObserving) {
    CCNotificationCenter* center = CCNotificationCenter::getInstance();
    auto* list = KVAchievementManager::getInstance()->getAchievements();
    KVAchievement* untouchable = list->objectAtIndex(0);
    // Completion takes the achievement out of the manager's list, so without this retain the
    // pointer could not be used afterwards.
    untouchable->retain(); // kept alive past completion to look at it
    post(EVENT_KELVO_RECRUITED, text("sammo"));
    EXPECT_TRUE(untouchable->isCompleted());
    // One completion leaves 21 of the 22.
    EXPECT_EQ(list->count(), 21u);
    // Flushed before asking, because the removal from the centre is only queued during the post.
    center->flushPendingRemovals();
    EXPECT_FALSE(center->isObserverKnown(untouchable));
    // Five recruit achievements were registered; the completed one no longer counts, leaving four.
    EXPECT_EQ(center->registrationCount("EVENT_KELVO_RECRUITED"), 4u);
    untouchable->release();
}

// The achievement that completes is destroyed inside its own handler; the post goes on to the
// observers after it, including other achievements and observers registered later.
TEST_F(AchievementTest, DeliveryGoesOnAfterAnAchievementDestroyedDuringThePost) {
    kvtest::NotificationRecorder recorder;
    // The recorder registers after the manager's achievements, which SetUp made, so it sits behind
    // the achievement that destroys itself in the same post.
    recorder.observe(EVENT_KELVO_RECRUITED);
    recorder.observe(EVENT_COCONUT_CRAB_DEAD);
    // Completes TheUntouchable inside its own handler; the recorder must still receive this post.
    post(EVENT_KELVO_RECRUITED, text("sammo"));
    post(EVENT_COCONUT_CRAB_DEAD);
    post(EVENT_COCONUT_CRAB_DEAD);
    EXPECT_EQ(recorder.objectsOf("EVENT_KELVO_RECRUITED"), std::vector<std::string>{"sammo"});
    // The second crab post reaches the recorder even though KrabbyPatty was destroyed by the
    // first.
    EXPECT_EQ(recorder.objectsOf("EVENT_COCONUT_CRAB_DEAD").size(), 2u);
    // The recruit achievements after the destroyed one still listen.
    post(EVENT_KELVO_RECRUITED, text("venus"));
    EXPECT_EQ(completed(), (std::set<std::string>{"KVAchievementTheUntouchable", "KVAchievementKrabbyPatty",
                                                  "KVAchievementTheKinky"}));

    // A notification posted from inside another post: the completion happens in the nested post.
    struct Relay : CCObject {
        void onKraken(kvengine::CCNotification*) {
            // The nested post runs while the kraken post is still being delivered; HolyKelvo must
            // complete inside it.
            CCNotificationCenter::getInstance()->postNotification(EVENT_MIRACLE_TENTACLE_TRIGGERED);
            ++relayed;
        }
        int relayed = 0;
    } relay;
    CCNotificationCenter::getInstance()->addObserver(&relay, notification_selector(Relay::onKraken),
                                                     EVENT_KRAKEN_TRIGGERED);
    post(EVENT_KRAKEN_TRIGGERED);
    // Removed before relay, a stack object, goes out of scope while the centre would still point
    // at it.
    CCNotificationCenter::getInstance()->removeObserver(&relay);
    EXPECT_EQ(relay.relayed, 1);
    EXPECT_TRUE(completed().count("KVAchievementTolpeWasRight") &&
                completed().count("KVAchievementHolyKelvo"));
}

TEST_F(AchievementTest, StarAchievementsNeedTheStarInEveryMissionOfTheChapter) {
    using Locks = std::array<int, 3>; // hidden, survival, speed
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Locks>> missions;
        CCString* event;
        const char* chapter;
        std::set<std::string> done;
    };
    // Lock triples are {hidden, survival, speed} with 0 for earned. The event names the star kind
    // and the object names the chapter. Every mission must have that star: one locked mission, a
    // mission with no record or an earned star of another kind refuses the chapter. An empty
    // chapter completes, since no mission lacks the star. A chapter missing from the profile
    // completes nothing and is logged.
    const std::vector<Case> cases = {
        {"hidden stars everywhere",
         {{"M1", {0, 1, 1}}, {"M2", {0, 1, 1}}},
         EVENT_STAR_HIDDEN_UNLOCKED,
         "Reef",
         {"KVAchievementCallMeIndie"}},
        {"survival stars everywhere",
         {{"M1", {1, 0, 1}}, {"M2", {1, 0, 1}}},
         EVENT_STAR_SURVIVAL_UNLOCKED,
         "Reef",
         {"KVAchievementCallMeBarlok"}},
        {"speed stars everywhere",
         {{"M1", {1, 1, 0}}, {"M2", {1, 1, 0}}},
         EVENT_STAR_SPEED_UNLOCKED,
         "Reef",
         {"KVAchievementCallMeFlash"}},
        {"the last mission's star locked",
         {{"M1", {0, 0, 0}}, {"M2", {1, 0, 0}}},
         EVENT_STAR_HIDDEN_UNLOCKED,
         "Reef",
         {}},
        {"the first mission's star locked",
         {{"M1", {0, 0, 1}}, {"M2", {0, 0, 0}}},
         EVENT_STAR_SPEED_UNLOCKED,
         "Reef",
         {}},
        {"a mission without record",
         {{"M1", {0, 0, 0}}, {"-M2", {0, 0, 0}}},
         EVENT_STAR_SURVIVAL_UNLOCKED,
         "Reef",
         {}},
        {"another kind of star earned", {{"M1", {1, 0, 0}}}, EVENT_STAR_HIDDEN_UNLOCKED, "Reef", {}},
        {"a chapter without missions", {}, EVENT_STAR_SPEED_UNLOCKED, "Reef", {"KVAchievementCallMeFlash"}},
        {"a chapter the profile lacks", {{"M1", {0, 0, 0}}}, EVENT_STAR_HIDDEN_UNLOCKED, "Abyss", {}},
    };
    for (const Case& c : cases) {
        restartRun();
        makeChapter(c.missions);
        // The chapter name travels as the notification object.
        post(c.event, text(c.chapter));
        EXPECT_EQ(completed(), c.done) << c.what;
    }
    EXPECT_TRUE(logged("no mission list for chapter \"Abyss\""));
    // No chapter at all in the notification: nothing completes, nothing breaks.
    post(EVENT_STAR_SPEED_UNLOCKED);
    EXPECT_TRUE(completed().empty());

    // A refused chapter is tested again, from its first mission, at the next notification.
    restartRun();
    // M2's hidden star is locked, so the first post refuses the chapter.
    makeChapter({{"M1", {0, 0, 0}}, {"M2", {1, 0, 0}}});
    post(EVENT_STAR_HIDDEN_UNLOCKED, text("Reef"));
    EXPECT_TRUE(completed().empty());
    // Unlocking M2 posts the hidden-star notification, and the whole chapter is checked again from
    // M1, so CallMeIndie now completes.
    KVPlayerParameters::getInstance()->setMissionHiddenLock("M2", "Reef", 0); // posts the notification itself
    EXPECT_EQ(completed(), std::set<std::string>{"KVAchievementCallMeIndie"});
}

TEST_F(AchievementTest, KelvoCaliburCountsTenCombosOfOneRunOfItsMission) {
    enum Step { StartC0M17, StartOther, Combo, OtherAction, NoEvent };
    struct Case {
        const char* what;
        std::vector<std::pair<Step, int>> steps; // step, repeat
        bool done;
    };
    // Only combos after a C0M17 start count: ten without a start, or in C0M16, complete nothing. A
    // new C0M17 start resets the count, so nine plus one fails and nine plus ten succeeds. Another
    // mission's start stops the counting. Melee hits and non-event objects are ignored.
    const std::vector<Case> cases = {
        {"ten combos", {{StartC0M17, 1}, {Combo, 10}}, true},
        {"nine combos and other actions",
         {{StartC0M17, 1}, {Combo, 9}, {OtherAction, 5}, {NoEvent, 2}},
         false},
        {"ten combos in another mission", {{StartOther, 1}, {Combo, 10}}, false},
        {"ten combos before any mission start", {{Combo, 10}}, false},
        {"nine, a new start, one more", {{StartC0M17, 1}, {Combo, 9}, {StartC0M17, 1}, {Combo, 1}}, false},
        {"nine, a new start, ten more", {{StartC0M17, 1}, {Combo, 9}, {StartC0M17, 1}, {Combo, 10}}, true},
        {"nine, another mission, one more",
         {{StartC0M17, 1}, {Combo, 9}, {StartOther, 1}, {Combo, 1}},
         false},
    };
    for (const Case& c : cases) {
        restartRun();
        for (const auto& [step, repeat] : c.steps) {
            for (int i = 0; i < repeat; ++i) {
                switch (step) {
                case StartC0M17:
                    // Each start is a game-screen post whose object is the mission name.
                    post(SCREEN_INGAME_GAME, text("C0M17"));
                    break;
                case StartOther:
                    post(SCREEN_INGAME_GAME, text("C0M16"));
                    break;
                case Combo:
                    post(EVENT_ACTION, KVActionEvent::create(KVActionEvent::Combo, 10, 0, nullptr, nullptr));
                    break;
                case OtherAction:
                    post(EVENT_ACTION,
                         KVActionEvent::create(KVActionEvent::MeleeHit, 10, 0, nullptr, nullptr));
                    break;
                case NoEvent:
                    // A string object instead of an action event must be ignored, not counted.
                    post(EVENT_ACTION, text("7"));
                    break;
                }
            }
        }
        EXPECT_EQ(completed().count("KVAchievementKelvoCalibur") == 1, c.done) << c.what;
        EXPECT_EQ(completed().size(), c.done ? 1u : 0u) << c.what; // KissMyKelvo never completes
    }
}

TEST_F(AchievementTest, LetsBounceNeedsABounceOfThePlayingPawnInEveryPlayerTurn) {
    auto* mission = new FixtureMission();
    KVGameSetup::getInstance()->setCurrentGameModel(mission);
    // The test drops its own reference; the setup's hold keeps the mission alive across rows,
    // which is why DropModel retains it before detaching.
    mission->release();
    KVPawn* player = makePawn(false, false);
    KVPawn* mate = makePawn(false, false);
    KVPawn* enemy = makePawn(true, true);
    KVPawn* ally = makePawn(true, false); // computer-driven on the player's side
    enum Kind { Start, StartOther, Turn, Bounce, Remove, Win, DropModel };
    struct Step {
        Kind kind;
        KVPawn* pawn;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        bool done;
    };
    // Each turn of a player-side pawn that is not computer-driven needs a bounce by that same pawn
    // before the next turn starts, except the last turn before the win. Enemy and computer-driven
    // turns need none. Losing a player-side pawn spoils the run, losing an enemy or ally does not.
    // Only C0M20 counts, a new start clears a spoilt run, and with no model to ask, a bounce
    // counts for nothing and is logged.
    const std::vector<Case> cases = {
        {"a bounce in every player turn",
         {{Start, nullptr},
          {Turn, player},
          {Bounce, player},
          {Turn, enemy},
          {Turn, mate},
          {Bounce, mate},
          {Turn, player},
          {Bounce, player},
          {Win, nullptr}},
         true},
        {"the last player turn needs no bounce",
         {{Start, nullptr}, {Turn, player}, {Bounce, player}, {Turn, enemy}, {Turn, player}, {Win, nullptr}},
         true},
        {"won in the first turn", {{Start, nullptr}, {Turn, player}, {Win, nullptr}}, true},
        {"a player turn without a bounce",
         {{Start, nullptr}, {Turn, player}, {Turn, enemy}, {Turn, player}, {Bounce, player}, {Win, nullptr}},
         false},
        {"only another pawn bounced",
         {{Start, nullptr}, {Turn, player}, {Bounce, mate}, {Bounce, enemy}, {Turn, enemy}, {Win, nullptr}},
         false},
        {"enemy and computer turns need no bounce",
         {{Start, nullptr}, {Turn, enemy}, {Turn, ally}, {Turn, enemy}, {Win, nullptr}},
         true},
        {"a player's pawn lost",
         {{Start, nullptr}, {Turn, player}, {Bounce, player}, {Remove, mate}, {Turn, enemy}, {Win, nullptr}},
         false},
        {"an enemy and a computer pawn lost",
         {{Start, nullptr},
          {Turn, player},
          {Bounce, player},
          {Remove, enemy},
          {Remove, ally},
          {Turn, enemy},
          {Win, nullptr}},
         true},
        {"another mission", {{StartOther, nullptr}, {Turn, player}, {Bounce, player}, {Win, nullptr}}, false},
        {"a win before any mission start", {{Turn, player}, {Bounce, player}, {Win, nullptr}}, false},
        {"a spoilt run, then a new start",
         {{Start, nullptr},
          {Turn, player},
          {Turn, enemy},
          {Start, nullptr},
          {Turn, player},
          {Bounce, player},
          {Turn, enemy},
          {Win, nullptr}},
         true},
        {"no model to ask: the bounce does not count",
         {{Start, nullptr},
          {Turn, player},
          {DropModel, nullptr},
          {Bounce, player},
          {Turn, enemy},
          {Win, nullptr}},
         false},
    };
    for (const Case& c : cases) {
        restartRun();
        // Put back each row, since the DropModel row detaches it.
        KVGameSetup::getInstance()->setCurrentGameModel(mission);
        mission->currentPawn = nullptr;
        for (const Step& step : c.steps) {
            switch (step.kind) {
            case Start:
                post(SCREEN_INGAME_GAME, text("C0M20"));
                break;
            case StartOther:
                post(SCREEN_INGAME_GAME, text("C0M21"));
                break;
            case Turn:
                // Set before the start-turn post so the model reports the pawn whose turn is
                // starting.
                mission->currentPawn = step.pawn;
                post(EVENT_START_TURN, step.pawn);
                post(EVENT_END_TURN, step.pawn);
                break;
            case Bounce:
                post(EVENT_PAWN_BOUNCE_FOR_ACHIEVEMENT, step.pawn);
                break;
            case Remove:
                post(EVENT_REMOVE_ACTOR, step.pawn);
                break;
            case Win:
                post(EVENT_GAME_PLAYER_WIN);
                break;
            case DropModel:
                // The extra reference keeps the mission alive once the setup lets go of it; the
                // check after the row hands it back and releases it.
                mission->retain();
                KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
                break;
            }
        }
        EXPECT_EQ(completed().count("KVAchievementLetsBounce") == 1, c.done) << c.what;
        // Only the DropModel row leaves no model; restoring and releasing here balances that row's
        // retain before the next row.
        if (KVGameSetup::getInstance()->getCurrentGameModel() == nullptr) {
            KVGameSetup::getInstance()->setCurrentGameModel(mission);
            mission->release();
        }
    }
    EXPECT_TRUE(logged("a bounce with no pawn playing"));
}

TEST_F(AchievementTest, PolePositionNeedsC0M14WonBeforeTheSecondPlayerTurn) {
    auto* mission = new FixtureMission();
    struct Case {
        const char* mission;
        int playerTurns; // -1: no solo score manager
        bool withModel;
        bool done;
    };
    // Fields are mission name, player turns, model present, expected. Worked case: C0M14 with
    // playerTurns 1 completes, 2 does not. C0M15, -1 turns (logged), no model or no mission name
    // never complete.
    const Case cases[] = {
        {"C0M14", 0, true, true},   {"C0M14", 1, true, true},  {"C0M14", 2, true, false},
        {"C0M14", 5, true, false},  {"C0M15", 1, true, false}, {"C0M14", -1, true, false},
        {"C0M14", 1, false, false}, {"", 1, true, false},
    };
    for (const Case& c : cases) {
        restartRun();
        KVGameSetup* setup = KVGameSetup::getInstance();
        // An empty mission string stands for no mission name at all.
        setup->setMissionName(c.mission[0] != '\0' ? text(c.mission) : nullptr);
        setup->setCurrentGameModel(c.withModel ? mission : nullptr);
        mission->playerTurns = c.playerTurns;
        post(EVENT_GAME_PLAYER_WIN);
        EXPECT_EQ(completed().count("KVAchievementPolePosition") == 1, c.done)
            << c.mission << " after " << c.playerTurns << " turns";
    }
    EXPECT_TRUE(logged("without a solo score manager"));
    // Detached before the final release so the setup holds no pointer to a deleted mission.
    KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
    mission->release();
}

TEST_F(AchievementTest, TrainingAchievementsReadTheProfileAfterTheTraining) {
    struct Creature {
        std::string name;
        int level;
        int initLevel; // -1: no stats row
    };
    // Levels cycle 11, 12, 13 and start levels run 0 to 10, e.g. i = 6 gives level 11 from start
    // 6. Every creature of the army qualifies.
    auto army = [](int qualifying) {
        std::vector<Creature> creatures;
        for (int i = 0; i < qualifying; ++i)
            creatures.push_back({"legend" + std::to_string(i), 11 + i % 3, i % 11});
        return creatures;
    };
    struct Case {
        const char* what;
        std::vector<Creature> creatures;
        const char* trained; // null: no object
        std::set<std::string> done;
    };
    // YodaIsMyFather needs the trained creature at level 11 or more: 11 passes, 10 and a missing
    // record fail. LegendaryArmy also needs seven creatures at level 11 or more that started at
    // level 10 or below: six fail, seven pass.
    std::vector<Case> cases = {
        {"level 11", {{"hero", 11, 1}}, "hero", {"KVAchievementYodaIsMyFather"}},
        {"level 10", {{"hero", 10, 1}}, "hero", {}},
        {"a creature without record", {}, "ghost", {}},
        {"no creature named", {{"hero", 12, 1}}, nullptr, {}},
        {"six legendary creatures", army(6), "legend0", {"KVAchievementYodaIsMyFather"}},
        {"seven legendary creatures",
         army(7),
         "legend0",
         {"KVAchievementYodaIsMyFather", "KVAchievementLegendaryArmy"}},
    };
    // Seven at level 11 or more, but one of them started above level 10, and one has no stats.
    std::vector<Creature> startedHigh = army(6);
    startedHigh.push_back({"veteran", 12, 11});
    startedHigh.push_back({"stranger", 15, -1});
    // veteran started at 11 and stranger has no stats, so only six qualify; the trained "hero" has
    // no record in this row, so nothing completes.
    cases.push_back({"one started above 10, one has no stats", startedHigh, "hero", {}});
    std::vector<Creature> lowLevel = army(6);
    lowLevel.push_back({"rookie", 10, 1});
    // rookie is trained at level 10, failing YodaIsMyFather, and leaves only six qualifying
    // creatures.
    cases.push_back({"the seventh is only at level 10", lowLevel, "rookie", {}});

    for (const Case& c : cases) {
        restartRun();
        Dict* records = kvdata::dictAt(KVPlayerParameters::getInstance()->getProfile(), "Kelvo");
        // The profile outlives restartRun, so every row's creatures are cleared before this row
        // adds its own.
        for (const Case& other : cases) // the creatures of the other rows leave
            for (const Creature& creature : other.creatures)
                records->removeObjectForKey(creature.name);
        for (const Creature& creature : c.creatures)
            makeCreature(creature.name, creature.level, creature.initLevel);
        post(SCREEN_MENU_TRAIN_KELVO_CONFIRM, c.trained != nullptr ? text(c.trained) : nullptr);
        EXPECT_EQ(completed(), c.done) << c.what;
    }
    EXPECT_TRUE(logged("no record of \"ghost\""));
    EXPECT_TRUE(logged("\"stranger\" has no creature stats"));
}

TEST_F(AchievementTest, TheRunsTallyIsKeptAndTheEndOfAMissionLogsNothing) {
    // Completes TolpeWasRight; the stats save that follows must not disturb the tally.
    post(EVENT_KRAKEN_TRIGGERED);
    post(EVENT_SAVE_STATS);
    KVAchievementManager* manager = KVAchievementManager::getInstance();
    EXPECT_EQ(manager->getCompletedCount(), 1u);
    ASSERT_EQ(manager->getAchievements()->count(), 21u);
    // The first pending entry is still TheUntouchable with its identifier.
    EXPECT_EQ(manager->getAchievements()->objectAtIndex(0)->getIdentifier(), "1066542");
    // Each completion is logged as class name with its identifier in brackets.
    EXPECT_TRUE(logged("achievement KVAchievementTolpeWasRight (1066642) completed"));
    EXPECT_FALSE(logged("achievements: ")) << "a tally at every mission's end is nothing to act on";
}
