// The tutorial's helps as lessons of the dialogue manager, over the fixture's plain screen, each
// frame run as a mission's (the manager's update after the frame's work): for every help case and
// whatever shows as its help comes (nothing, a hint, a story), when the help shows, what it puts by,
// and when it is counted as shown; then the moments that pass while a help waits, the order of
// several, and what ends them; then a lesson cut short by a dialogue started over it (a mission's
// rule, a tutorial's step), and what ends it for good.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ChatterFixture.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCRetained.h"
#include "engine/base/CCString.h"
#include "engine/base/CCValue.h"
#include "engine/director/CCScene.h"
#include "game/app/KVGlobalNames.h"
#include "game/chatter/KVChatterLightTextView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/pawns/KVPawn.h"
#include "game/rules/KVRuleEffects.h"
#include "game/tutorial/KVHelpCaseFirstMeeting.h"
#include "game/tutorial/KVHelpCases.h"
#include "game/tutorial/KVHelperManager.h"
#include "game/world/KVObjectFactory.h"
#include "support/PawnStandIns.h"

using namespace kvengine;
using chattertest::ChatterFixture;
using Meeting = KVHelpCaseFirstMeeting;
using kvtest::CurrentPawnMission;
using kvtest::pawnWith;

namespace {

void lessonPost(CCString* name, CCObject* object = nullptr) {
    CCNotificationCenter::getInstance()->postNotification(name, object);
}

// A mission's rule "start_chatter" fires: its effect, as the rule manager makes and applies it.
void lessonRuleStartsChatter(const char* dialogue) {
    CCRetained<KVEffectStartChatter> effect;
    effect.adopt(new KVEffectStartChatter());
    CCRetained<KVRuleEffect::Parameters> parameters;
    parameters.adopt(new KVRuleEffect::Parameters());
    parameters->addObject(kvdata::newString(dialogue));
    ASSERT_TRUE(effect->initWithParameters(parameters));
    effect->update(1.0f / 60);
    EXPECT_TRUE(effect->done);
}

const char* const kEveryTopicKey[] = {Meeting::kAreaAttack.key, Meeting::kDistanceAttack.key,
                                      Meeting::kDash.key, Meeting::kHeal.key, Meeting::kPearls.key};

} // namespace

class ChatterLessonTest : public ChatterFixture {
protected:
    void setUpWithGL() override {
        ChatterFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        // The helps play in missions, where the front end's dialogue state takes no part in a
        // dialogue's end (the fixture installs it again for the next test).
        KVChatterManager::setFrontEndExit(nullptr);
        KVObjectFactory::registerGameClasses();
        helpers = KVHelperManager::getInstance();
        mission.adopt(new CurrentPawnMission());
        KVGameSetup::getInstance()->setCurrentGameModel(mission);
        chatter->setHostScene(base);
        lessonPost(SCREEN_INGAME_GAME);
        forgetEveryHelp();
    }
    void tearDownWithGL() override {
        if (helpers != nullptr) helpers->release();
        helpers = nullptr;
        KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
        mission.reset();
        ChatterFixture::tearDownWithGL();
    }
    /// A frame of a mission: the frame's work, then the dialogue manager's.
    void missionFrame() {
        frame();
        chatter->update(1.0f / 60);
    }
    /// No help was ever shown to this profile.
    static void forgetEveryHelp() {
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        for (const char* key : kEveryTopicKey)
            profile->setHelpCaseValue(key, 0);
        profile->setHelpCaseValue("Dash", 0);
    }
    /// The dialogue `name` runs and shows (not put aside).
    bool shows(const std::string& name) const {
        return chatter->isChatterRunning() && chatter->getLoadedChatterName() == name &&
               !chatter->isAside() && chatter->getDialogueScene() != nullptr &&
               chatter->getDialogueScene()->isVisible();
    }
    /// Clicks on the light box shown until its page turns (at most four).
    void turnLightPage() {
        const int step = chatter->getStep();
        const std::string name = chatter->getLoadedChatterName();
        for (int click = 0; click < 4 && shows(name) && chatter->getStep() == step; ++click)
            clickLightBox();
    }
    void clickLightBox() {
        auto* light = dynamic_cast<KVChatterLightTextView*>(stepView(KVChatterManager::kTextViewTag));
        ASSERT_NE(light, nullptr) << "no light box shows";
        const CCPoint at =
            light->getChildByTag(KVChatterLightTextView::kBoxTag)->convertToWorldSpace(CCPoint(30, 20));
        tap(at.x, at.y);
        frame();
    }
    /// Clicks on the light box shown until its dialogue is over (at most ten).
    void readLight() {
        const std::string name = chatter->getLoadedChatterName();
        for (int click = 0; click < 10 && shows(name); ++click)
            clickLightBox();
        EXPECT_FALSE(shows(name)) << name << " was not read to its end";
    }

    KVHelperManager* helpers = nullptr;
    CCRetained<CurrentPawnMission> mission;
};

// Every help case, with nothing shown, with a hint shown (the fixture hint at its second page) and
// with a story shown (M01a's opening). Nothing shown: the help shows at once. A hint: the help takes
// its place at once, the hint put by at its page, and shows again there once the help is read. A
// story: the help waits, the story plays on; once the story ends, the help shows at the next frame.
// The first meetings and the dash help are counted as shown exactly when they show. The objective
// reminder is no dialogue: its banner comes the same whatever shows, and what shows stays.
TEST_F(ChatterLessonTest, EveryHelpWaitsForAStoryTakesAHintsPlaceAndIsCountedWhenShown) {
    CCRetained<CCValue<float>> power;
    power.adopt(new CCValue<float>(1.0f));
    struct Case {
        const char* what;
        const char* help; // null: no dialogue (the objective banner)
        std::function<void()> errors;
        std::function<int()> counted; // null: not counted
    };
    auto topic = [](const Meeting::Topic& met) {
        return [key = std::string(met.key)]() {
            return KVPlayerParameters::getInstance()->getHelpCaseValue(key);
        };
    };
    // Three misses (`miss`) by a kelvo armed with `attack`, of a profile that has met both attacks
    // already, so that only the help for misses speaks.
    auto threeMisses = [](const char* attack, CCString* miss) {
        return [attack, miss] {
            KVPlayerParameters::getInstance()->setHelpCaseValue(Meeting::kAreaAttack.key, 1);
            KVPlayerParameters::getInstance()->setHelpCaseValue(Meeting::kDistanceAttack.key, 1);
            lessonPost(EVENT_DAMAGE_MODE_ON, pawnWith({attack}));
            for (int i = 0; i < 3; ++i)
                lessonPost(miss);
        };
    };
    const Case cases[] = {
        {"three missed shots", "Tutos_chatot", threeMisses("hasDistanceAttack", EVENT_MISSED_DISTANCE_ATTACK),
         nullptr},
        {"three missed area attacks", "Tutos_chatmp", threeMisses("hasAOEAttack", EVENT_MISSED_AOE), nullptr},
        {"three taps in the enemies' turn", "Tutos_chatrn",
         [] {
             lessonPost(EVENT_START_TURN, pawnWith({}, true, true));
             for (int i = 0; i < 3; ++i)
                 lessonPost(EVENT_USELESS_TAP_DURING_AI_TURN);
         },
         nullptr},
        {"ten launches without a dash", "Tutos_chatah",
         [&] {
             KVPlayerParameters::getInstance()->setHelpCaseValue(Meeting::kDash.key, 1);
             mission->pawn = pawnWith({"hasDashAbility"});
             for (int i = 0; i < KVHelpCaseDash::kLaunchesBeforeHelp; ++i)
                 lessonPost(EVENT_KELVO_LAUNCHED, power);
             lessonPost(EVENT_MOVE_OVER);
             mission->pawn = nullptr;
         },
         [] { return KVHelpCaseDash::getTimesShown(); }},
        {"first meeting: targets of an area attack light up", Meeting::kAreaAttack.chatter,
         [] { lessonPost(EVENT_DAMAGE_MODE_ON, pawnWith({"hasAOEAttack"})); }, topic(Meeting::kAreaAttack)},
        {"first meeting: targets of a distance attack light up", Meeting::kDistanceAttack.chatter,
         [] { lessonPost(EVENT_DAMAGE_MODE_ON, pawnWith({"hasDistanceAttack"})); },
         topic(Meeting::kDistanceAttack)},
        {"first meeting: the turn of a kelvo that dashes", Meeting::kDash.chatter,
         [] { lessonPost(EVENT_START_TURN, pawnWith({"hasDashAbility"})); }, topic(Meeting::kDash)},
        {"first meeting: the turn of a kelvo that heals", Meeting::kHeal.chatter,
         [] { lessonPost(EVENT_START_TURN, pawnWith({"hasHealingPower"})); }, topic(Meeting::kHeal)},
        {"first meeting: pearls collected", Meeting::kPearls.chatter, [] { lessonPost(EVENT_PEARL_PICKED); },
         topic(Meeting::kPearls)},
        {"the objective reminder after four turns without a hit", nullptr,
         [] {
             for (int i = 0; i < 4; ++i)
                 lessonPost(EVENT_TURN_START_PLAYER);
         },
         nullptr},
    };
    enum Shown { kNothing, kHint, kStory };
    const char* const shownNames[] = {"nothing shows", "a hint shows", "a story shows"};
    menutest::Recorder banners;
    banners.observe(EVENT_MISSION_OBJECTIVE);
    for (const Case& c : cases) {
        for (const Shown shown : {kNothing, kHint, kStory}) {
            SCOPED_TRACE(std::string(c.what) + ", " + shownNames[shown]);
            lessonPost(SCREEN_INGAME_GAME);
            forgetEveryHelp();
            banners.names.clear();
            if (shown == kHint) {
                play("Test_chatdn");
                frame();
                turnLightPage();
                ASSERT_TRUE(shows("Test_chatdn"));
                ASSERT_EQ(chatter->getStep(), 2);
            } else if (shown == kStory) {
                play("M01a_chatin");
                frame();
                ASSERT_TRUE(chatter->holdsThePlay());
            }
            ends->identifiers.clear();
            auto count = [&c]() { return c.counted ? c.counted() : 0; };
            const int countedBefore = count();
            const int countedShown = countedBefore + (c.counted ? 1 : 0);
            c.errors();
            if (c.help == nullptr) {
                EXPECT_EQ(banners.names.size(), 1u) << "the objective banner did not come";
                EXPECT_TRUE(chatter->getWaitingLessons().empty());
                missionFrame();
                const bool asItWas = shown == kNothing ? !chatter->isChatterRunning()
                                     : shown == kHint  ? shows("Test_chatdn") && chatter->getStep() == 2
                                                       : shows("M01a_chatin");
                EXPECT_TRUE(asItWas) << "what showed changed";
                chatter->endChatter();
                continue;
            }
            std::vector<std::string> ended;
            if (shown == kStory) {
                EXPECT_TRUE(shows("M01a_chatin")) << "the help cut the story short";
                EXPECT_EQ(chatter->getWaitingLessons(), std::vector<std::string>{c.help});
                EXPECT_EQ(count(), countedBefore) << "counted before it showed";
                missionFrame();
                EXPECT_TRUE(shows("M01a_chatin")) << "the help cut the story short";
                chatter->endChatter();
                ended.push_back("M01a_chatin");
                EXPECT_FALSE(chatter->isChatterRunning()) << "shown before the frame after the story";
                missionFrame();
            }
            ASSERT_TRUE(shows(c.help)) << "the help did not show";
            EXPECT_TRUE(chatter->isLessonShown());
            EXPECT_TRUE(chatter->getWaitingLessons().empty());
            EXPECT_EQ(chatter->getHintPutBy(), shown == kHint ? "Test_chatdn" : "");
            EXPECT_EQ(count(), countedShown) << "not counted as it showed";
            readLight();
            ended.push_back(c.help);
            EXPECT_TRUE(chatter->wasReadThrough());
            missionFrame();
            if (shown == kHint) {
                EXPECT_TRUE(shows("Test_chatdn")) << "the hint put by did not show again";
                EXPECT_EQ(chatter->getStep(), 2) << "the hint came back at another page";
                chatter->endChatter();
                ended.push_back("Test_chatdn");
            }
            EXPECT_FALSE(chatter->isChatterRunning());
            // The hint was put by without an end: only its own end, last, is announced.
            EXPECT_EQ(ends->identifiers, ended);
            EXPECT_EQ(count(), countedShown) << "counted more than once";
        }
    }
}

// Helps that wait behind a story (M01a's opening): the area attack's, whose targets go dark before
// the story ends, is dropped and never counted; the pearls' and the heal's show after the story, one
// after the other in the order they came, each once although offered twice, each counted as it
// shows. A verdict, or the mission's screen going, drops the helps that wait, uncounted.
TEST_F(ChatterLessonTest, AWaitingHelpShowsInTurnWhileItsMomentLastsAndIsDroppedUncountedAfter) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    auto shownTopic = [profile](const Meeting::Topic& topic) { return profile->getHelpCaseValue(topic.key); };
    play("M01a_chatin");
    frame();
    // Held: the frames drain the pool that the pawn was made in.
    const CCRetained<KVPawn> steev(pawnWith({"hasAOEAttack"}));
    lessonPost(EVENT_DAMAGE_MODE_ON, steev);
    lessonPost(EVENT_PEARL_PICKED);
    EXPECT_EQ(chatter->getWaitingLessons(), (std::vector<std::string>{"Tutos_chatfa", "Tutos_chatfp"}));
    // Steev's attack mode ends (his pull), then Vahine's turn: his lit targets are gone.
    lessonPost(EVENT_DAMAGE_MODE_OFF, steev);
    lessonPost(EVENT_START_TURN, pawnWith({"hasHealingPower"}));
    lessonPost(EVENT_PEARL_PICKED);
    EXPECT_EQ(chatter->getWaitingLessons(), (std::vector<std::string>{"Tutos_chatfp", "Tutos_chatfh"}));
    missionFrame();
    EXPECT_TRUE(shows("M01a_chatin"));
    chatter->endChatter();
    missionFrame();
    EXPECT_TRUE(shows("Tutos_chatfp"));
    EXPECT_EQ(shownTopic(Meeting::kPearls), 1);
    EXPECT_EQ(shownTopic(Meeting::kHeal), 0);
    EXPECT_EQ(chatter->getWaitingLessons(), std::vector<std::string>{"Tutos_chatfh"});
    readLight();
    missionFrame();
    EXPECT_TRUE(shows("Tutos_chatfh")) << "the help waiting second did not follow";
    EXPECT_EQ(shownTopic(Meeting::kHeal), 1);
    readLight();
    missionFrame();
    EXPECT_FALSE(chatter->isChatterRunning()) << "a help showed twice";
    EXPECT_EQ(shownTopic(Meeting::kAreaAttack), 0) << "a help never shown was counted";
    EXPECT_EQ(ends->identifiers, (std::vector<std::string>{"M01a_chatin", "Tutos_chatfp", "Tutos_chatfh"}));
    // Next time his targets light up, the area attack's help comes.
    lessonPost(EVENT_START_TURN, steev);
    lessonPost(EVENT_DAMAGE_MODE_ON, steev);
    EXPECT_TRUE(shows("Tutos_chatfa"));
    EXPECT_EQ(shownTopic(Meeting::kAreaAttack), 1);
    chatter->endChatter();

    struct Case {
        const char* what;
        std::function<void()> ends;
    };
    const Case cases[] = {
        {"the mission's verdict", [] { lessonPost(EVENT_VICTORY_DANCE); }},
        {"the mission's defeat", [] { lessonPost(EVENT_LOOSE_DANCE); }},
        {"the mission's screen gone", [this] { chatter->setHostScene(nullptr); }},
        {"the next mission", [] { lessonPost(SCREEN_INGAME_GAME); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lessonPost(SCREEN_INGAME_GAME);
        forgetEveryHelp();
        play("M01a_chatin");
        frame();
        lessonPost(EVENT_PEARL_PICKED);
        ASSERT_EQ(chatter->getWaitingLessons(), std::vector<std::string>{"Tutos_chatfp"});
        c.ends();
        EXPECT_TRUE(chatter->getWaitingLessons().empty());
        chatter->endChatter();
        chatter->setHostScene(base);
        missionFrame();
        EXPECT_FALSE(chatter->isChatterRunning()) << "a help dropped with its mission showed";
        EXPECT_EQ(shownTopic(Meeting::kPearls), 0);
    }
}

// A help that comes while the hint is put aside (a press beside it, as for a pull) waits until the
// hint is back, then takes its place at the next frame: no box shows under the finger. A mission's
// rule that starts a dialogue while a help shows cuts the help short and ends the hint put by for
// it, each announced as ended unread, as it would have ended the hint; the help shows again once
// the rule's dialogue is over, counted once, and the hint does not.
TEST_F(ChatterLessonTest, AHelpWaitsForAHintPutAsideAndARulesDialogueEndsTheHintPutBy) {
    play("Test_chatdn");
    frame();
    ASSERT_TRUE(shows("Test_chatdn"));
    press(20, 580);
    frames(3);
    ASSERT_TRUE(chatter->isAside());
    lessonPost(EVENT_PEARL_PICKED);
    missionFrame();
    EXPECT_FALSE(chatter->isLessonShown()) << "the help showed under the finger";
    EXPECT_EQ(chatter->getWaitingLessons(), std::vector<std::string>{"Tutos_chatfp"});
    lift(20, 580);
    missionFrame();
    EXPECT_TRUE(shows("Tutos_chatfp")) << "the help did not show once the hint was back";
    EXPECT_EQ(chatter->getHintPutBy(), "Test_chatdn");
    EXPECT_EQ(KVPlayerParameters::getInstance()->getHelpCaseValue(Meeting::kPearls.key), 1);

    ends->identifiers.clear();
    lessonRuleStartsChatter("M01a_chatin");
    EXPECT_EQ(ends->identifiers, (std::vector<std::string>{"Tutos_chatfp", "Test_chatdn"}));
    EXPECT_FALSE(chatter->wasReadThrough());
    EXPECT_EQ(chatter->getHintPutBy(), "");
    frame();
    EXPECT_TRUE(shows("M01a_chatin"));
    missionFrame();
    EXPECT_TRUE(shows("M01a_chatin"));
    chatter->endChatter();
    missionFrame();
    EXPECT_TRUE(shows("Tutos_chatfp")) << "the help cut short by the rule's dialogue was lost";
    EXPECT_EQ(KVPlayerParameters::getInstance()->getHelpCaseValue(Meeting::kPearls.key), 1);
    readLight();
    missionFrame();
    EXPECT_FALSE(chatter->isChatterRunning()) << "the hint ended by the rule came back";
}

// Whatever shows or waits when a dialogue is started over it, by a mission's rule (the real
// "start_chatter" effect, starting a story or a hint) or by a tutorial's step (a story loaded over
// it, with no end asked first), the dialogue starts at once; a lesson it cuts short (the fixture
// lesson, three pages, the last done on a dash) waits in front of the line and shows again from its
// page once the story is over, or at once in place of the hint (put by for it and back after it),
// counted once, unless its moment passes meanwhile. A lesson waiting goes on waiting; a hint, shown
// or put by for the lesson, ends unread. What shows from the cut on, each dialogue with the pages it
// shows ("name@page"), the ends announced, the lessons' log lines and the count are checked.
TEST_F(ChatterLessonTest, ALessonCutShortByAnotherDialogueShowsAgainFromItsPageAndIsCountedOnce) {
    bool momentLasts = true;
    int counted = 0;
    auto offer = [&]() {
        KVChatterLesson lesson;
        lesson.chatter = "Test_chatls";
        lesson.due = [&momentLasts]() { return momentLasts; };
        lesson.shown = [&counted]() { ++counted; };
        return chatter->offerLesson(std::move(lesson));
    };
    auto showHintAtItsSecondPage = [&]() {
        play("Test_chatdn");
        frame();
        turnLightPage();
        ASSERT_TRUE(shows("Test_chatdn"));
        ASSERT_EQ(chatter->getStep(), 2);
    };
    auto showLessonAtItsSecondPage = [&]() {
        ASSERT_TRUE(offer());
        turnLightPage();
        ASSERT_TRUE(shows("Test_chatls"));
        ASSERT_EQ(chatter->getStep(), 2);
    };
    using Lines = std::vector<std::string>;
    const std::string cut =
        "chatter: the lesson \"Test_chatls\" is cut short at step 2; it waits to show again from there";
    const std::string again = "chatter: the lesson \"Test_chatls\" shows again at step 2";
    const std::string hintPutBy = "chatter: \"Test_chatrh\" is put by at step 1 for a lesson";
    const std::string hintBack = "chatter: \"Test_chatrh\" shows again at step 1 after the lesson";
    const std::string putByEnds =
        "chatter: \"Test_chatdn\", put by at step 2 for a lesson, ends unread: another dialogue started";
    const std::string passed =
        "chatter: the lesson \"Test_chatls\" is dropped unfinished: its moment has passed";
    // What follows a story started over it, and a hint.
    struct Outcome {
        const char* shown;
        Lines ends;
        Lines log;
    };
    struct Case {
        const char* what;
        std::function<void()> before;
        std::function<void()> meanwhile; // while the dialogue that cut it shows
        Outcome afterStory;
        Outcome afterHint;
        int counted;
    };
    const Case cases[] = {
        {"a lesson shows, at its second page",
         showLessonAtItsSecondPage,
         nullptr,
         {"M01a_chatin@1 Test_chatls@2 Test_chatls@3",
          {"Test_chatls", "M01a_chatin", "Test_chatls"},
          {cut, again}},
         {"Test_chatrh@1 Test_chatls@2 Test_chatls@3 Test_chatrh@1",
          {"Test_chatls", "Test_chatls", "Test_chatrh"},
          {cut, hintPutBy, again, hintBack}},
         1},
        {"a lesson shows, at its second page, a hint put by for it",
         [&] {
             showHintAtItsSecondPage();
             showLessonAtItsSecondPage();
             ASSERT_EQ(chatter->getHintPutBy(), "Test_chatdn");
         },
         nullptr,
         {"M01a_chatin@1 Test_chatls@2 Test_chatls@3",
          {"Test_chatls", "Test_chatdn", "M01a_chatin", "Test_chatls"},
          {cut, putByEnds, again}},
         {"Test_chatrh@1 Test_chatls@2 Test_chatls@3 Test_chatrh@1",
          {"Test_chatls", "Test_chatdn", "Test_chatls", "Test_chatrh"},
          {cut, putByEnds, hintPutBy, again, hintBack}},
         1},
        {"a lesson waits behind a story",
         [&] {
             play("Test_chatgp");
             frame();
             ASSERT_FALSE(offer());
             ASSERT_EQ(chatter->getWaitingLessons(), std::vector<std::string>{"Test_chatls"});
         },
         nullptr,
         {"M01a_chatin@1 Test_chatls@1 Test_chatls@2 Test_chatls@3",
          {"Test_chatgp", "M01a_chatin", "Test_chatls"},
          {}},
         {"Test_chatrh@1 Test_chatls@1 Test_chatls@2 Test_chatls@3 Test_chatrh@1",
          {"Test_chatgp", "Test_chatls", "Test_chatrh"},
          {hintPutBy, hintBack}},
         1},
        {"a hint shows, at its second page",
         showHintAtItsSecondPage,
         nullptr,
         {"M01a_chatin@1", {"Test_chatdn", "M01a_chatin"}, {}},
         {"Test_chatrh@1", {"Test_chatdn", "Test_chatrh"}, {}},
         0},
        {"a lesson shows, at its second page; its moment passes meanwhile",
         showLessonAtItsSecondPage,
         [&] { momentLasts = false; },
         {"M01a_chatin@1", {"Test_chatls", "M01a_chatin"}, {cut, passed}},
         {"Test_chatrh@1", {"Test_chatls", "Test_chatrh"}, {cut, passed}},
         1},
        {"a lesson shows, at its second page; it is offered again meanwhile",
         showLessonAtItsSecondPage,
         [&] { offer(); },
         {"M01a_chatin@1 Test_chatls@2 Test_chatls@3",
          {"Test_chatls", "M01a_chatin", "Test_chatls"},
          {cut, again}},
         {"Test_chatrh@1 Test_chatls@2 Test_chatls@3 Test_chatrh@1",
          {"Test_chatls", "Test_chatls", "Test_chatrh"},
          {cut, hintPutBy, again, hintBack}},
         1},
        {"a lesson shows, at its second page; its last page's action is done meanwhile",
         showLessonAtItsSecondPage,
         [] { lessonPost(EVENT_DASH); },
         {"M01a_chatin@1 Test_chatls@2", {"Test_chatls", "M01a_chatin", "Test_chatls"}, {cut, again}},
         {"Test_chatrh@1 Test_chatls@2 Test_chatrh@1",
          {"Test_chatls", "Test_chatls", "Test_chatrh"},
          {cut, hintPutBy, again, hintBack}},
         1},
    };
    auto ruleStarts = [](const char* dialogue) { lessonRuleStartsChatter(dialogue); };
    struct Starter {
        const char* what;
        const char* dialogue;
        std::function<void(const char*)> start;
    };
    const Starter starters[] = {
        {"a mission's rule starts a story", "M01a_chatin", ruleStarts},
        {"a mission's rule starts a hint", "Test_chatrh", ruleStarts},
        {"a tutorial's step loads a story over it", "M01a_chatin",
         [this](const char* dialogue) {
             chatter->loadChatter(dialogue);
             chatter->startChatter();
         }},
    };
    for (const Case& c : cases) {
        for (const Starter& starter : starters) {
            SCOPED_TRACE(std::string(c.what) + "; " + starter.what);
            momentLasts = true;
            counted = 0;
            c.before();
            if (HasFatalFailure()) return;
            ends->identifiers.clear();
            Lines log;
            setDebugLogSink([&log](const std::string& line) {
                if (line.find("lesson") != std::string::npos) log.push_back(line);
            });
            std::vector<std::string> shown;
            auto note = [&]() {
                if (!chatter->isChatterRunning() || chatter->isAside()) return;
                const std::string page =
                    chatter->getLoadedChatterName() + "@" + std::to_string(chatter->getStep());
                if (shown.empty() || shown.back() != page) shown.push_back(page);
            };
            starter.start(starter.dialogue);
            EXPECT_TRUE(shows(starter.dialogue)) << "the dialogue did not start at once";
            note();
            if (c.meanwhile) c.meanwhile();
            // The mission's frames, the stories skipped and the hints and lessons read page by page.
            for (int f = 0; f < 8; ++f) {
                missionFrame();
                note();
                if (!chatter->isChatterRunning()) continue;
                if (chatter->holdsThePlay()) {
                    chatter->requestEnd();
                    frame();
                    continue;
                }
                const std::string name = chatter->getLoadedChatterName();
                for (int page = 0; page < 4 && shows(name); ++page) {
                    turnLightPage();
                    note();
                }
            }
            setDebugLogSink(nullptr);
            const Outcome& expected =
                std::string(starter.dialogue) == "Test_chatrh" ? c.afterHint : c.afterStory;
            std::string shownText;
            for (const std::string& page : shown)
                shownText += (shownText.empty() ? "" : " ") + page;
            EXPECT_EQ(shownText, expected.shown);
            EXPECT_EQ(ends->identifiers, expected.ends);
            EXPECT_EQ(log, expected.log);
            EXPECT_EQ(counted, c.counted) << "the lesson was counted as often";
            EXPECT_FALSE(chatter->isChatterRunning());
            EXPECT_TRUE(chatter->getWaitingLessons().empty());
            EXPECT_EQ(chatter->getHintPutBy(), "");
            // Whatever is left goes with the screen.
            chatter->endChatter();
            chatter->setHostScene(nullptr);
            chatter->setHostScene(base);
        }
    }
}

// What ends the lessons for good ends a lesson that shows for good too, although it goes back to the
// line as any lesson cut short does: the mission's verdict, its defeat, the screen going with the
// dialogue scene, an end followed by the host's going. It is dropped with a log line, announced
// ended unread, never shown again and counted once.
TEST_F(ChatterLessonTest, ALessonEndedForGoodIsNotShownAgain) {
    int counted = 0;
    struct Case {
        const char* what;
        std::function<void()> ends;
        const char* why;
    };
    const Case cases[] = {
        {"the mission's verdict", [] { lessonPost(EVENT_VICTORY_DANCE); }, "the mission's verdict came"},
        {"the mission's defeat", [] { lessonPost(EVENT_LOOSE_DANCE); }, "the mission's verdict came"},
        {"the screen under it left", [this] { chatter->onDialogueSceneLeft(chatter->getDialogueScene()); },
         "the screen under them was left"},
        {"ended, then its host gone (as the dialogue state ends)",
         [this] {
             chatter->endChatter();
             chatter->setHostScene(nullptr);
         },
         "the screen they were offered on is gone"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counted = 0;
        KVChatterLesson lesson;
        lesson.chatter = "Test_chatls";
        lesson.shown = [&counted]() { ++counted; };
        ASSERT_TRUE(chatter->offerLesson(std::move(lesson)));
        turnLightPage();
        ASSERT_TRUE(shows("Test_chatls"));
        ends->identifiers.clear();
        std::vector<std::string> log;
        setDebugLogSink([&log](const std::string& line) {
            if (line.find("lesson") != std::string::npos) log.push_back(line);
        });
        c.ends();
        setDebugLogSink(nullptr);
        EXPECT_FALSE(chatter->isChatterRunning());
        EXPECT_FALSE(chatter->wasReadThrough());
        EXPECT_EQ(ends->identifiers, std::vector<std::string>{"Test_chatls"});
        EXPECT_TRUE(chatter->getWaitingLessons().empty());
        EXPECT_EQ(log,
                  (std::vector<std::string>{
                      "chatter: the lesson \"Test_chatls\" is cut short at step 2; it waits to show again "
                      "from there",
                      std::string("chatter: the lesson \"Test_chatls\" is dropped unfinished: ") + c.why}));
        chatter->setHostScene(base);
        missionFrame();
        missionFrame();
        EXPECT_FALSE(chatter->isChatterRunning()) << "a lesson ended for good showed again";
        EXPECT_EQ(counted, 1);
    }
}

// A help left unread goes with its moment, so that it holds no later help back: in M01a, Vahine's
// heal help took the unread hint's place at her turn; nobody read it, and at Steev's turn it still
// showed, so that his area attack's help, offered each time his targets lit up, waited behind it and
// was dropped every time, and the hint put by never came back. Each case leaves a help unread and
// lets its moment pass: what shows at the next mission frame, and what is counted.
TEST_F(ChatterLessonTest, AHelpLeftUnreadGoesWithItsMomentForTheNextHelpOrTheHint) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    struct Case {
        const char* what;
        bool hint;            // a hint shows as the first help comes
        bool nextHelp;        // Steev's targets light up as the first help's moment passes
        const char* expected; // what shows once the first help's moment has passed
    };
    const Case cases[] = {
        {"the heal help over the hint, then the area attack's", true, true, "Tutos_chatfa"},
        {"the heal help over the hint, then nothing", true, false, "Test_chatdn"},
        {"the heal help alone, then the area attack's", false, true, "Tutos_chatfa"},
        {"the heal help alone, then nothing", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lessonPost(SCREEN_INGAME_GAME);
        forgetEveryHelp();
        if (c.hint) {
            play("Test_chatdn");
            frame();
            ASSERT_TRUE(shows("Test_chatdn"));
        }
        const CCRetained<KVPawn> vahine(pawnWith({"hasHealingPower"}));
        const CCRetained<KVPawn> steev(pawnWith({"hasAOEAttack"}));
        mission->pawn = vahine;
        lessonPost(EVENT_START_TURN, vahine);
        missionFrame();
        ASSERT_TRUE(shows("Tutos_chatfh"));
        EXPECT_EQ(chatter->getHintPutBy(), c.hint ? "Test_chatdn" : "");
        // Unread, her turn ends: Steev's begins.
        mission->pawn = steev;
        lessonPost(EVENT_START_TURN, steev);
        if (c.nextHelp) lessonPost(EVENT_DAMAGE_MODE_ON, steev);
        missionFrame();
        if (*c.expected != '\0') {
            EXPECT_TRUE(shows(c.expected)) << "the unread help held back what came after it";
        } else {
            EXPECT_FALSE(chatter->isChatterRunning()) << "the help outlived its moment";
        }
        EXPECT_EQ(profile->getHelpCaseValue(Meeting::kHeal.key), 1);
        EXPECT_EQ(profile->getHelpCaseValue(Meeting::kAreaAttack.key), c.nextHelp ? 1 : 0);
        if (c.nextHelp) lessonPost(EVENT_DAMAGE_MODE_OFF, steev);
        missionFrame();
        // The hint put by comes back once no help is due, and is read to its end.
        if (c.hint) {
            EXPECT_TRUE(shows("Test_chatdn")) << "the hint put by did not come back";
            readLight();
        }
        chatter->endChatter();
        missionFrame();
        mission->pawn = nullptr;
    }
}
