// The help cases: which run of errors offers which help dialogue, what disarms a case, the dash
// help's limit kept in the profile, and the objective reminder. No screen is here to show a help
// on: each offered help waits in the dialogue manager's line, and none is counted as shown (what
// shows them, and when, is in tests/game/chatter's lesson tests).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../data/GameDataFixture.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCValue.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/tutorial/KVHelpCaseFirstMeeting.h"
#include "game/tutorial/KVHelpCases.h"
#include "game/tutorial/KVHelperManager.h"
#include "game/world/KVActionEvent.h"
#include "game/world/KVObjectFactory.h"
#include "support/PawnStandIns.h"

using namespace kvengine;
using kvtest::CurrentPawnMission;
using kvtest::pawnWith;

namespace {

void post(CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

class HelpCasesTest : public kvtest::GameDataTest {
protected:
    void SetUp() override {
        GameDataTest::SetUp();
        KVObjectFactory::registerGameClasses();
        helpers = KVHelperManager::getInstance();
    }
    /// The dialogue of the help offered last ("none" when none waits).
    static std::string played() {
        KVChatterManager* chatter = KVChatterManager::existingInstance();
        const std::vector<std::string> waiting =
            chatter != nullptr ? chatter->getWaitingLessons() : std::vector<std::string>();
        return waiting.empty() ? "none" : waiting.back();
    }
    /// The helps offered so far are let go.
    static void forgetOffers() {
        if (KVChatterManager* chatter = KVChatterManager::existingInstance()) chatter->release();
    }

    KVHelperManager* helpers = nullptr;
};

TEST_F(HelpCasesTest, TheServiceMakesTheFiveCasesByNameInOrderThenTheFirstMeetings) {
    ASSERT_EQ(helpers->getCases()->count(), 6u);
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_STREQ(helpers->getCases()->objectAtIndex(i)->className(), KVHelperManager::kCaseClasses[i]);
    EXPECT_STREQ(helpers->getCases()->objectAtIndex(5)->className(), "KVHelpCaseFirstMeeting");
}

TEST_F(HelpCasesTest, ThreeMissesWhileArmedForASpecialAttackPlayItsHelp) {
    struct Case {
        const char* flag;
        CCString* miss;
        const char* dialogue;
    } const cases[] = {{"hasDistanceAttack", EVENT_MISSED_DISTANCE_ATTACK, "Tutos_chatot"},
                       {"hasAOEAttack", EVENT_MISSED_AOE, "Tutos_chatmp"}};
    // This profile has met both attacks already, so only the help for misses speaks.
    for (const KVHelpCaseFirstMeeting::Topic& topic :
         {KVHelpCaseFirstMeeting::kAreaAttack, KVHelpCaseFirstMeeting::kDistanceAttack})
        KVPlayerParameters::getInstance()->setHelpCaseValue(topic.key, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialogue);
        post(SCREEN_INGAME_GAME);
        forgetOffers();
        // Not armed: a pawn without the attack, or an enemy's.
        post(EVENT_DAMAGE_MODE_ON, pawnWith({}));
        post(EVENT_DAMAGE_MODE_ON, pawnWith({c.flag}, true, true));
        for (int i = 0; i < 3; ++i)
            post(c.miss);
        EXPECT_EQ(played(), "none");
        // Armed, two misses, then the turn ends: the count starts again.
        post(EVENT_DAMAGE_MODE_ON, pawnWith({c.flag}));
        post(c.miss);
        post(EVENT_MISSED_PULL);
        post(EVENT_END_TURN);
        post(EVENT_DAMAGE_MODE_ON, pawnWith({c.flag}));
        post(EVENT_PULL_NO_STAMINA);
        post(c.miss);
        EXPECT_EQ(played(), "none");
        post(c.miss);
        EXPECT_EQ(played(), c.dialogue);
    }
}

TEST_F(HelpCasesTest, ThreeUselessTapsInOneEnemyPhasePlayTheEnemyTurnHelp) {
    forgetOffers();
    post(EVENT_START_TURN, pawnWith({}, true, true));
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    // A player's turn in between disarms the case and clears the count.
    post(EVENT_START_TURN, pawnWith({}));
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    post(EVENT_START_TURN, pawnWith({}, true, true));
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    EXPECT_EQ(played(), "none");
    post(EVENT_USELESS_TAP_DURING_AI_TURN);
    EXPECT_EQ(played(), "Tutos_chatrn");
}

TEST_F(HelpCasesTest, TheDashHelpPlaysAfterTenLaunchesWithoutADashAtMostTwicePerProfile) {
    auto* mission = new CurrentPawnMission();
    mission->pawn = pawnWith({"hasDashAbility"});
    KVGameSetup::getInstance()->setCurrentGameModel(mission);
    auto* power = new CCValue<float>(1.0f);
    auto launches = [power](int count) {
        for (int i = 0; i < count; ++i)
            post(EVENT_KELVO_LAUNCHED, power);
    };
    forgetOffers();
    // A dash restarts the count.
    launches(9);
    post(EVENT_DASH);
    launches(9);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "none");
    launches(1);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "Tutos_chatah");
    // Offered, never shown: not counted, so offered again after ten more.
    EXPECT_EQ(KVPlayerParameters::getInstance()->getHelpCaseValue("Dash"), 0);
    forgetOffers();
    launches(9);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "none");
    launches(1);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "Tutos_chatah");
    // Shown once: offered as long as it was shown less than twice.
    KVPlayerParameters::getInstance()->setHelpCaseValue("Dash", 1);
    forgetOffers();
    launches(10);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "Tutos_chatah");
    // A profile that holds "Dash" = 2 never hears it again.
    KVPlayerParameters::getInstance()->setHelpCaseValue("Dash", 2);
    helpers->release();
    helpers = KVHelperManager::getInstance();
    forgetOffers();
    launches(30);
    post(EVENT_MOVE_OVER);
    EXPECT_EQ(played(), "none");
    KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
    power->release();
    mission->release();
}

TEST_F(HelpCasesTest, AMatchBetweenPlayersHearsNoHelpAndTheDashHelpStaysUnspent) {
    auto* mission = new CurrentPawnMission();
    mission->pawn = pawnWith({"hasDashAbility", "hasDistanceAttack"});
    KVGameSetup* setup = KVGameSetup::getInstance();
    setup->setCurrentGameModel(mission);
    auto* power = new CCValue<float>(1.0f);
    struct Case {
        const char* what;
        const char* dialogue;
        std::function<void()> errors;
    };
    const Case cases[] = {
        {"missed distance attacks", "Tutos_chatot",
         [&] {
             post(EVENT_DAMAGE_MODE_ON, mission->pawn);
             for (int i = 0; i < 3; ++i)
                 post(EVENT_MISSED_DISTANCE_ATTACK);
         }},
        {"taps in the enemies' turn", "Tutos_chatrn",
         [&] {
             post(EVENT_START_TURN, pawnWith({}, true, true));
             for (int i = 0; i < 3; ++i)
                 post(EVENT_USELESS_TAP_DURING_AI_TURN);
         }},
        {"launches without a dash", "Tutos_chatah",
         [&] {
             for (int i = 0; i < 10; ++i)
                 post(EVENT_KELVO_LAUNCHED, power);
             post(EVENT_MOVE_OVER);
         }},
    };
    // The same errors in a multiplayer match and then in a solo mission.
    for (const bool solo : {false, true}) {
        setup->solo = solo;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (solo ? " (solo)" : " (multiplayer)"));
            post(SCREEN_INGAME_GAME);
            forgetOffers();
            c.errors();
            EXPECT_EQ(played(), solo ? c.dialogue : "none");
        }
        // Unheard in the match, and not counted as shown before it shows in the solo mission.
        EXPECT_EQ(KVPlayerParameters::getInstance()->getHelpCaseValue("Dash"), 0);
    }
    setup->setCurrentGameModel(nullptr);
    power->release();
    mission->release();
}

TEST_F(HelpCasesTest, ANewPlayerIsOfferedOnceWhatEachAbilityAndThePearlsDoWhenFirstMet) {
    using Meeting = KVHelpCaseFirstMeeting;
    struct Case {
        const char* what;
        Meeting::Topic topic;
        std::function<void()> meet;
    };
    const Case cases[] = {
        {"targets of an area attack light up", Meeting::kAreaAttack,
         [] { post(EVENT_DAMAGE_MODE_ON, pawnWith({"hasAOEAttack"})); }},
        {"targets of a distance attack light up", Meeting::kDistanceAttack,
         [] {
             post(EVENT_DAMAGE_MODE_ON, pawnWith({"hasDistanceAttack", "hasAOEAttack"}));
         }},
        {"the turn of a kelvo that dashes", Meeting::kDash,
         [] { post(EVENT_START_TURN, pawnWith({"hasDashAbility"})); }},
        {"the turn of a kelvo that heals", Meeting::kHeal,
         [] { post(EVENT_START_TURN, pawnWith({"hasHealingPower"})); }},
        {"pearls collected", Meeting::kPearls, [] { post(EVENT_PEARL_PICKED); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        post(SCREEN_INGAME_GAME);
        forgetOffers();
        // The enemies' pawns with the same gifts teach nothing.
        post(EVENT_DAMAGE_MODE_ON, pawnWith({"hasAOEAttack", "hasDistanceAttack"}, true, true));
        post(EVENT_START_TURN, pawnWith({"hasDashAbility", "hasHealingPower"}, true, true));
        EXPECT_EQ(played(), "none");
        c.meet();
        EXPECT_EQ(played(), c.topic.chatter);
        // Offered, not shown: not counted.
        EXPECT_FALSE(Meeting::wasShown(c.topic));
        // Once shown (the profile keeps it), the next mission's meeting offers nothing.
        KVPlayerParameters::getInstance()->setHelpCaseValue(c.topic.key, 1);
        post(SCREEN_INGAME_GAME);
        forgetOffers();
        c.meet();
        EXPECT_EQ(played(), "none");
    }
    // After a mission's verdict nothing is offered until the next mission starts.
    for (CCString* dance : {EVENT_VICTORY_DANCE, EVENT_LOOSE_DANCE}) {
        KVPlayerParameters::getInstance()->setHelpCaseValue(Meeting::kPearls.key, 0);
        forgetOffers();
        post(dance);
        post(EVENT_PEARL_PICKED);
        EXPECT_EQ(played(), "none") << dance->c_str();
        post(SCREEN_INGAME_GAME);
        post(EVENT_PEARL_PICKED);
        EXPECT_EQ(played(), Meeting::kPearls.chatter) << dance->c_str();
    }
    // A match between players is offered none of them.
    KVGameSetup::getInstance()->solo = false;
    forgetOffers();
    post(EVENT_PEARL_PICKED);
    EXPECT_EQ(played(), "none");
    EXPECT_FALSE(Meeting::wasShown(Meeting::kPearls));
    KVGameSetup::getInstance()->solo = true;
}

TEST_F(HelpCasesTest, TheObjectiveComesBackAfterThreeTurnsWithoutAHit) {
    kvtest::NotificationRecorder posts;
    posts.observe(EVENT_MISSION_OBJECTIVE);
    auto turns = [](int count) {
        for (int i = 0; i < count; ++i)
            post(EVENT_TURN_START_PLAYER);
    };
    turns(3);
    EXPECT_TRUE(posts.objectsOf("EVENT_MISSION_OBJECTIVE").empty());
    turns(1);
    EXPECT_EQ(posts.objectsOf("EVENT_MISSION_OBJECTIVE").size(), 1u);
    // A hit restarts the count; a discovery takes a turn off it.
    turns(2);
    post(EVENT_ACTION, KVActionEvent::create(KVActionEvent::MeleeHit, 5, 0.1f, nullptr, nullptr));
    turns(3);
    EXPECT_EQ(posts.objectsOf("EVENT_MISSION_OBJECTIVE").size(), 1u);
    post(EVENT_HIDDEN_STAR_FOUND);
    turns(1);
    EXPECT_EQ(posts.objectsOf("EVENT_MISSION_OBJECTIVE").size(), 1u);
    turns(1);
    EXPECT_EQ(posts.objectsOf("EVENT_MISSION_OBJECTIVE").size(), 2u);
}

} // namespace
