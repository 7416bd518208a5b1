// Hints (light dialogues) beside the play: a page whose action the player has done is not shown (on
// the fixture hint, and on the squad tutorial's), and a hint put aside by more than one thing (a
// gesture beside it, the pause screen) comes back only once all of them are over.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <utility>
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
#include "game/chatter/KVChatterPageActions.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameParameters.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/menu/KVMenuManager.h"
#include "game/pawns/KVPawn.h"
#include "game/screens/KVTroopsScreenView.h"
#include "support/PawnStandIns.h"

using namespace kvengine;
using chattertest::ChatterFixture;

namespace {

// Every step of every dialogue of the shipped "<file>_CHAT.plist" files: "<dialogue> <step key>" and
// the step.
std::vector<std::pair<std::string, kvdata::Dict*>> hintShippedSteps() {
    std::vector<std::pair<std::string, kvdata::Dict*>> steps;
    for (const std::string& name : chattertest::shippedChatterTables()) {
        kvdata::Dict* file = kvdata::loadDataTable(name);
        for (const std::string& dialogue : kvdata::keysOf(file)) {
            kvdata::Dict* entries = kvdata::dictAt(file, dialogue);
            for (const std::string& key : kvdata::keysOf(entries))
                if (kvdata::Dict* step = kvdata::dictAt(entries, key))
                    steps.emplace_back(dialogue + " " + key, step);
        }
    }
    return steps;
}

void postNamed(const char* name, CCObject* object = nullptr) {
    CCRetained<CCString> notification;
    notification.adopt(new CCString(name));
    CCNotificationCenter::getInstance()->postNotification(notification, object);
}

} // namespace

class ChatterHintTest : public ChatterFixture {
protected:
    /// The step whose light box shows, 0 when none does (ended, or put aside).
    int shownStep() const {
        auto* light = dynamic_cast<KVChatterLightTextView*>(stepView(KVChatterManager::kTextViewTag));
        CCScene* scene = chatter->getDialogueScene();
        if (light == nullptr || scene == nullptr || !scene->isVisible() || !chatter->isChatterRunning())
            return 0;
        return chatter->getStep();
    }
    /// Turns the shown page with a click on its box.
    void turnPage() {
        CCNode* box =
            stepView(KVChatterManager::kTextViewTag)->getChildByTag(KVChatterLightTextView::kBoxTag);
        ASSERT_NE(box, nullptr);
        const CCPoint at = box->convertToWorldSpace(CCPoint(30, 20));
        tap(at.x, at.y);
        frame();
    }
    /// The steps shown from now to the end, each read and turned.
    std::vector<int> readToTheEnd() {
        std::vector<int> read;
        while (chatter->isChatterRunning() && read.size() < 10) {
            read.push_back(shownStep());
            turnPage();
        }
        return read;
    }
};

// The fixture hint "Test_chatdn": page 1 is done on a dash, page 3 on an area or a distance attack,
// page 2 asks for nothing. The player reads up to `asideOn`, presses beside the box
// (a pull, a click on the crab it names), does what `posted` says meanwhile and lifts: what shows
// after is what was not done. The page is checked when it would show, so a page on screen is never
// pulled away from under the reader.
TEST_F(ChatterHintTest, APageWhoseActionIsDoneIsNotShown) {
    struct Case {
        const char* what;
        const char* postedBeforeStart; // null: nothing
        int asideOn;                   // the step pressed beside
        const char* postedWhileAside;  // null: nothing
        bool byComputerPawn;           // the post names a computer-driven pawn
        bool lessonDone;               // the starter's test answers true while aside
        std::vector<int> readAfter;    // the steps shown after the gesture, in order
    };
    const Case cases[] = {
        {"nothing done", nullptr, 1, nullptr, false, false, {1, 2, 3}},
        {"the page aside done meanwhile", nullptr, 1, "EVENT_DASH", false, false, {2, 3}},
        {"a later page done early: passed over when reached",
         nullptr,
         1,
         "EVENT_DISTANCE_ATTACK_ACTION_START",
         false,
         false,
         {1, 2}},
        {"the last page done while the one before it was aside",
         nullptr,
         2,
         "EVENT_AOE_ACTION_START",
         false,
         false,
         {2}},
        {"done before the hint started: it still counts as to be done",
         "EVENT_DASH",
         1,
         nullptr,
         false,
         false,
         {1, 2, 3}},
        {"done by a computer-driven pawn: not the player's action",
         nullptr,
         1,
         "EVENT_DASH",
         true,
         false,
         {1, 2, 3}},
        {"the starter's lesson done meanwhile: nothing more shows", nullptr, 1, nullptr, false, true, {}},
    };
    CCRetained<KVPawn> computer;
    computer.adopt(new KVPawn());
    computer->setAIDriven(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ends->identifiers.clear();
        bool lessonDone = false;
        if (c.postedBeforeStart != nullptr) postNamed(c.postedBeforeStart);
        chatter->setHostScene(base);
        chatter->loadChatter("Test_chatdn");
        chatter->setLessonDoneTest([&lessonDone]() { return lessonDone; });
        chatter->startChatter();
        frame();
        for (int step = 1; step < c.asideOn; ++step) {
            ASSERT_EQ(shownStep(), step);
            turnPage();
        }
        ASSERT_EQ(shownStep(), c.asideOn);
        press(20, 580);
        frames(10);
        EXPECT_EQ(shownStep(), 0) << "the hint stayed over the gesture";
        if (c.postedWhileAside != nullptr)
            postNamed(c.postedWhileAside, c.byComputerPawn ? computer.get() : nullptr);
        lessonDone = c.lessonDone;
        lift(20, 580);
        frame();
        EXPECT_EQ(readToTheEnd(), c.readAfter);
        EXPECT_FALSE(chatter->isChatterRunning());
        // Done is as good as read: the lesson is over, and whoever waits for its end goes on.
        EXPECT_EQ(ends->identifiers, std::vector<std::string>{"Test_chatdn"});
        EXPECT_TRUE(chatter->wasReadThrough());
    }
    // A lesson done before its hint shows shows nothing of it, and ends as read.
    ends->identifiers.clear();
    chatter->setHostScene(base);
    chatter->loadChatter("Test_chatdn");
    chatter->setLessonDoneTest([]() { return true; });
    chatter->startChatter();
    frame();
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(ends->identifiers, std::vector<std::string>{"Test_chatdn"});
    EXPECT_TRUE(chatter->wasReadThrough());
    // The test belongs to the dialogue it was given for: the next one loaded drops it.
    play("Test_chatdn");
    frame();
    EXPECT_EQ(shownStep(), 1);
    chatter->endChatter();
}

// The fixture hint "Test_chatpu": page 1 asks for a pull ("press on me, drag far backwards, let go"),
// page 2 for nothing. The player presses beside it and pulls. A pull let go too short is cancelled:
// it posts the miss, the release and a launch with no power, and the page asks again. Only a launch
// with power, the player's own, does what it asks.
TEST_F(ChatterHintTest, APageThatAsksForAPullIsDoneOnlyByALaunchWithPower) {
    CCRetained<KVPawn> kelvo;
    kelvo.adopt(new KVPawn());
    CCRetained<KVPawn> crab;
    crab.adopt(new KVPawn());
    crab->setAIDriven(true);
    CCRetained<kvtest::CurrentPawnMission> mission;
    mission.adopt(new kvtest::CurrentPawnMission());
    KVGameSetup::getInstance()->setCurrentGameModel(mission);
    auto launch = [](KVPawn* pawn, float power) {
        CCRetained<CCValue<float>> boxed;
        boxed.adopt(new CCValue<float>(power));
        postNamed("EVENT_PULL_RELEASE", pawn);
        postNamed("EVENT_KELVO_LAUNCHED", boxed);
    };
    struct Case {
        const char* what;
        std::function<void()> whileAside;
        std::vector<int> readAfter;
    };
    const Case cases[] = {
        {"a pull let go too short: cancelled, no power",
         [&] {
             postNamed("EVENT_MISSED_PULL", kelvo);
             launch(kelvo, 0.0f);
         },
         {1, 2}},
        {"a launch with power", [&] { launch(kelvo, 0.6f); }, {2}},
        {"a too short pull, then a launch with power",
         [&] {
             postNamed("EVENT_MISSED_PULL", kelvo);
             launch(kelvo, 0.0f);
             launch(kelvo, 0.05f);
         },
         {2}},
        {"a launch with power while a computer-driven pawn has the turn",
         [&] {
             mission->pawn = crab;
             launch(crab, 0.9f);
             mission->pawn = kelvo;
         },
         {1, 2}},
        {"a launch that carries no number", [] { postNamed("EVENT_KELVO_LAUNCHED"); }, {1, 2}},
        {"a launch whose power is no number", [&] { launch(kelvo, std::nanf("")); }, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mission->pawn = kelvo;
        play("Test_chatpu");
        frame();
        ASSERT_EQ(shownStep(), 1);
        press(20, 580);
        frames(10);
        EXPECT_EQ(shownStep(), 0) << "the hint stayed over the pull";
        c.whileAside();
        lift(20, 580);
        frame();
        EXPECT_EQ(readToTheEnd(), c.readAfter);
        EXPECT_FALSE(chatter->isChatterRunning());
    }
    KVGameSetup::getInstance()->setCurrentGameModel(nullptr);
}

// A "done_on" written wrong: an entry without a name, an "above" that is no number, a name the game
// never posts, an array inside the array. Each is named in the log as the hint starts, once, and
// none is ever met: the page shows again after a launch with power, and nothing else breaks.
TEST_F(ChatterHintTest, ADoneOnWrittenWrongIsLoggedAndNeverMet) {
    std::vector<std::string> lines;
    setDebugLogSink([&lines](const std::string& line) { lines.push_back(line); });
    play("Test_chatbd");
    frame();
    setDebugLogSink(nullptr);
    const std::vector<std::string> named = {"an entry without a \"name\"",
                                            "\"EVENT_KELVO_LAUNCHED\" with an \"above\" that is no number",
                                            "\"EVENT_KELVO_LAUNCHED_TWICE\", which the game never posts",
                                            "an entry that is neither a name nor a dictionary"};
    for (const std::string& part : named) {
        int count = 0;
        for (const std::string& line : lines)
            count += line.find("\"Test_chatbd\" Dialog1 is done on " + part) != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1) << part;
    }
    int doneOnLines = 0;
    for (const std::string& line : lines)
        doneOnLines += line.find(" is done on ") != std::string::npos ? 1 : 0;
    EXPECT_EQ(doneOnLines, static_cast<int>(named.size()));
    ASSERT_EQ(shownStep(), 1);
    press(20, 580);
    frames(10);
    CCRetained<CCValue<float>> power;
    power.adopt(new CCValue<float>(1.0f));
    postNamed("EVENT_KELVO_LAUNCHED", power);
    lift(20, 580);
    frame();
    EXPECT_EQ(readToTheEnd(), (std::vector<int>{1, 2}));
}

// The shipped hints that ask for an action name the notification that does it, one the game posts,
// in entries the watch can use: a misspelt name would leave the page shown after the action, as it
// was. A page that asks for a pull is done on a launch with power, not on the release that a pull
// let go too short posts as well.
TEST_F(ChatterHintTest, TheShippedPagesAreDoneOnNotificationsTheGamePosts) {
    std::map<std::string, std::vector<std::string>> doneOn;
    std::vector<std::string> lines;
    setDebugLogSink([&lines](const std::string& line) { lines.push_back(line); });
    for (const auto& [where, step] : hintShippedSteps()) {
        CCObject* value = step->objectForKey("done_on");
        if (value == nullptr) continue;
        for (const KVChatterPageActions::Entry& entry : KVChatterPageActions::entriesOf(step, where))
            doneOn[where].push_back(entry.key());
        EXPECT_FALSE(doneOn[where].empty()) << where << ": a \"done_on\" that names nothing";
    }
    setDebugLogSink(nullptr);
    for (const std::string& line : lines)
        ADD_FAILURE() << line;
    // The pages of the first meetings and of the helps that ask for a click, a pull or a swim.
    const std::string launched = "EVENT_KELVO_LAUNCHED>0";
    const std::map<std::string, std::vector<std::string>> asked = {
        {"Tutos_chatfa Dialog1", {"EVENT_AOE_ACTION_START", launched}},
        {"Tutos_chatmp Dialog1", {"EVENT_AOE_ACTION_START"}},
        {"Tutos_chatmp Dialog2", {launched}},
        {"Tutos_chatfd Dialog1", {"EVENT_DISTANCE_ATTACK_ACTION_START", launched}},
        {"Tutos_chatot Dialog1", {"EVENT_DISTANCE_ATTACK_ACTION_START"}},
        {"Tutos_chatot Dialog2", {launched}},
        {"Tutos_chatfs Dialog1", {"EVENT_DASH"}},
        {"Tutos_chatah Dialog1", {"EVENT_DASH"}},
        {"M01a_chatlt Dialog3", {launched}},
    };
    EXPECT_EQ(doneOn, asked);
}

// A hint is a light dialogue: it never holds the play. A story (a full dialogue) does, and is never
// put aside. The pause screen and a gesture beside the box may put the same hint aside at once (the
// click on the pause button is such a gesture): it comes back once the last of them is over.
TEST_F(ChatterHintTest, AHintPutAsideTwiceComesBackWhenBothAreOver) {
    play("M01a_chatin");
    EXPECT_TRUE(chatter->holdsThePlay());
    EXPECT_FALSE(chatter->stepAside()) << "a story is never put aside";
    chatter->endChatter();

    play("Test_chatdn");
    frame();
    EXPECT_FALSE(chatter->holdsThePlay());
    ASSERT_EQ(shownStep(), 1);
    press(20, 580);                    // the click on the pause button, beside the box
    EXPECT_TRUE(chatter->stepAside()); // the pause screen opens
    lift(20, 580);
    frames(5);
    EXPECT_EQ(shownStep(), 0) << "the hint came back over the pause screen";
    press(20, 580);      // the click on Continue
    chatter->comeBack(); // the pause screen closes
    frames(5);
    EXPECT_EQ(shownStep(), 0) << "the hint came back under the finger";
    lift(20, 580);
    frame();
    EXPECT_EQ(shownStep(), 1);
    // A comeBack too many changes nothing.
    chatter->comeBack();
    frame();
    EXPECT_EQ(shownStep(), 1);
    EXPECT_EQ(readToTheEnd(), (std::vector<int>{1, 2, 3}));
}

// The squad tutorial's hint "Four kelvos! Now drag Vahine onto the last place.", shown once Clint is
// in the team. The player drags Vahine there at once, by the mouse, beside the hint: the hint that
// comes back after the drag would ask for what is done. It is not shown again; its step is done as
// if read, and the next one ("Well done.") follows.
class ChatterSquadHintTest : public menutest::WideMenuFixture {};

TEST_F(ChatterSquadHintTest, TheHintToDragVahineIsNotShownAgainOnceSheIsThere) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    KVChatterManager* chatter = KVChatterManager::getInstance();
    const std::map<std::string, int> team = {{"steev", 1}, {"vahine", 2}, {"kiwa", 3}, {"clint", 4}};
    for (const char* name : {"steev", "vahine", "kiwa", "clint", "sammo"}) {
        const auto found = team.find(name);
        profile->setKelvoLockStatus(name, 0);
        profile->setKelvoSelectedStatus(name, found != team.end() ? 1 : 0);
        profile->setKelvoTurnSpeed(name, found != team.end() ? found->second : 5);
    }
    profile->getProfile()->removeObjectForKey("forcedSteps");
    profile->startForcedSteps(kvdata::dictAt(KVGameParameters::getInstance()->findMissionDefinition("M01b"),
                                             "stepsToDoBeforeNextMission"));
    // The squad's lesson and Clint's recruitment are behind the player.
    profile->dropFirstForcedStep();
    profile->dropFirstForcedStep();
    KVMenuManager::getInstance()->changeState(KVMenuManager::kTroopsState);
    frames(3);
    ASSERT_TRUE(chatter->isChatterRunning());
    ASSERT_EQ(chatter->getLoadedChatterName(), "Tutos_chatpl");
    ASSERT_TRUE(chatter->getDialogueScene()->isVisible());

    // Vahine's place (the second) to the last, in twenty moves of the mouse.
    CCNode* view = runningChild("KVTroopsScreenView");
    ASSERT_NE(view, nullptr);
    const CCPoint from = view->convertToWorldSpace(KVTroopsScreenView::slotPosition(1));
    const CCPoint to = view->convertToWorldSpace(KVTroopsScreenView::slotPosition(3));
    press(from.x, from.y);
    for (int i = 1; i <= 20; ++i) {
        move(from.x + (to.x - from.x) * i / 20, from.y + (to.y - from.y) * i / 20);
        frameUndrawn();
    }
    EXPECT_FALSE(chatter->getDialogueScene() != nullptr && chatter->getDialogueScene()->isVisible())
        << "the hint stayed over the drag";
    lift(to.x, to.y);
    frames(3);
    ASSERT_EQ(profile->getKelvoTurnSpeed("vahine"), 4) << "the drag did not place Vahine last";
    EXPECT_FALSE(chatter->isChatterRunning() && chatter->getLoadedChatterName() == "Tutos_chatpl")
        << "the hint came back asking for what is done";
    EXPECT_TRUE(chatter->isChatterRunning() && chatter->getLoadedChatterName() == "Tutos_chatlp")
        << "the tutorial's next step did not follow";
    chatter->endChatter();
    profile->getProfile()->removeObjectForKey("forcedSteps");
}
