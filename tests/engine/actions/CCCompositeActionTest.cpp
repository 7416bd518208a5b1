/*
 * Checks how sequence, spawn, repeat, repeat-forever and reverse-time split a parent's progress
 * among their children. Each test drives the shared manager with fixed frames and reads either the
 * node's position or a RecordingAction journal. Most tests pin an exact timeline: in which frame a
 * child starts, gets its single final update of 1 and stops, and when the manager drops the
 * finished action. Others cover the shape the factories build, copies, reverses, and the null
 * result plus log line when a child is missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCReverseTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/actions/CCSpawn.h"

using namespace kvengine;
using namespace actiontest;

namespace {

using Journal = std::vector<std::string>;

// Counts exact matches, used to prove an entry such as "a:u1" appears exactly once.
int countOf(const Journal& journal, const std::string& entry) {
    return static_cast<int>(std::count(journal.begin(), journal.end(), entry));
}

} // namespace

using CompositeActionTest = ActionTest;

TEST_F(CompositeActionTest, SequenceCallsBackInTheFrameTheMoveEndsAfterItsFinalUpdate) {
    int data = 0;
    float xSeenByCallback = -1.0f;
    // Records x at call time, which proves the move's final update (x = 100) happens before the
    // call-back in the same frame.
    listener.onNodeDataHook = [&](CCNode* n) { xSeenByCallback = n->getPosition().x; };
    run(CCSequence::createWithActions(CCMoveBy::createWithDurationPosition(1.0f, CCPoint(100, 0)),
                                      CCCallFuncND::createWithTargetSelectorData(
                                          &listener, callfuncND_selector(Listener::onNodeData), &data),
                                      nullptr));

    // The first frame after running leaves x at 0, so with 0.25 steps the move shows 0, 25, 50, 75
    // and reaches 100 only in the fifth frame, the frame in which the call-back fires and the
    // sequence is removed.
    const float expected[] = {0, 25, 50, 75};
    for (float x : expected) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(node->getPosition().x, x);
        EXPECT_TRUE(listener.calls.empty());
    }
    frame(0.25f);
    ASSERT_EQ(listener.calls, std::vector<std::string>{"nodeData"});
    EXPECT_EQ(listener.nodes[0], node);
    EXPECT_EQ(listener.datas[0], &data);
    EXPECT_FLOAT_EQ(xSeenByCallback, 100.0f);
    EXPECT_EQ(actionCount(), 0u);
    // Extra frames after removal prove the call-back is never repeated.
    frames(3, 0.25f);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(CompositeActionTest, SequenceRunsAnInstantFirstActionToItsEndBeforeTheSecondStarts) {
    CCPlace* place = new CCPlace();
    EXPECT_TRUE(place->initWithPosition(CCPoint(50, 50)));
    place->autorelease();
    // The place sets (50, 50) in the first frame, and the relative move then adds 10 over the next
    // two frames of 0.5, ending at x = 60.
    run(CCSequence::createWithTwoActions(place, CCMoveBy::createWithDurationPosition(1.0f, CCPoint(10, 0))));
    // After the first frame only the place has taken effect; the move has not advanced yet.
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 50.0f);
    frames(2, 0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 60.0f);
}

// The sequence lasts 2 seconds, so each child owns one half of its progress.
TEST_F(CompositeActionTest, SequenceGivesEachChildExactlyOneFinalUpdateEvenWhenAFrameJumpsOverIt) {
    Journal journal;
    run(CCSequence::createWithTwoActions(RecordingAction::create(1.0f, &journal, "a"),
                                         RecordingAction::create(1.0f, &journal, "b")));
    frame(0.1f);
    // Reaching t = 0.75 must first finish "a" (u1, then stop) before "b" starts at its own
    // progress (0.75 - 0.5) / 0.5 = 0.5.
    frame(1.5f); // t = 0.75: past the whole first half in one frame
    EXPECT_EQ(journal, (Journal{"a:start", "a:u0", "a:u1", "a:stop", "b:start", "b:u0.5"}));
    // This brings t to 1: "b" gets its only u1, and "a" is not updated again.
    frame(0.5f);
    EXPECT_EQ(countOf(journal, "a:u1"), 1);
    EXPECT_EQ(countOf(journal, "b:u1"), 1);
    EXPECT_EQ(actionCount(), 0u);
}

// A lone action comes back as itself, a null first argument gives null, and three actions nest as
// ((a, b), c) with duration 1 + 2 + 3 = 6.
TEST_F(CompositeActionTest, SequenceListFactoryNestsPairsLeftToRight) {
    Journal journal;
    CCFiniteTimeAction* a = RecordingAction::create(1, &journal, "a");
    CCFiniteTimeAction* b = RecordingAction::create(2, &journal, "b");
    CCFiniteTimeAction* c = RecordingAction::create(3, &journal, "c");

    EXPECT_EQ(CCSequence::createWithActions(a, nullptr), a);
    EXPECT_EQ(CCSequence::createWithActions(a), a);
    EXPECT_EQ(CCSequence::createWithActions(nullptr), nullptr);

    CCSequence* outer = dynamic_cast<CCSequence*>(CCSequence::createWithActions(a, b, c, nullptr));
    ASSERT_NE(outer, nullptr);
    EXPECT_FLOAT_EQ(outer->getDuration(), 6.0f);
    EXPECT_EQ(outer->getSecondAction(), c);
    CCSequence* inner = dynamic_cast<CCSequence*>(outer->getFirstAction());
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getFirstAction(), a);
    EXPECT_EQ(inner->getSecondAction(), b);
}

// The spawn lasts max(1, 3) = 3 seconds; the short child must get its single u1 and stop once the
// spawn is a third done.
TEST_F(CompositeActionTest, SpawnLastsTheLongerDurationAndPadsTheShorterChild) {
    Journal journal;
    CCSpawn* spawn = CCSpawn::createWithTwoActions(RecordingAction::create(1.0f, &journal, "short"),
                                                   RecordingAction::create(3.0f, &journal, "long"));
    EXPECT_FLOAT_EQ(spawn->getDuration(), 3.0f);
    run(spawn);
    // The zero-length frame absorbs the first frame, which shows progress 0, so the next 1-second
    // frame lands exactly at 1/3.
    frame(0.0f);
    frame(1.0f); // a third of the spawn
    EXPECT_EQ(countOf(journal, "short:u1"), 1);
    EXPECT_EQ(countOf(journal, "short:stop"), 1);
    frames(2, 1.0f);
    EXPECT_EQ(countOf(journal, "long:u1"), 1);
    EXPECT_EQ(actionCount(), 0u);
}

TEST_F(CompositeActionTest, RepeatedMoveFollowsAnExactTimelineAndEndsAtItsLastStep) {
    // Three repetitions of 1 second take 13 frames of 0.25: one at progress 0, then 12 that reach
    // 3 seconds, each adding 2.5 to x.
    run(CCRepeat::createWithActionTimes(CCMoveBy::createWithDurationPosition(1.0f, CCPoint(10, 0)), 3));
    // A repetition that ends exactly on a frame shows its end (10, 20), not its start again.
    const float expected[] = {0, 2.5f, 5, 7.5f, 10, 12.5f, 15, 17.5f, 20, 22.5f, 25, 27.5f, 30};
    for (float x : expected) {
        frame(0.25f);
        EXPECT_FLOAT_EQ(node->getPosition().x, x);
    }
    EXPECT_EQ(actionCount(), 0u);
}

TEST_F(CompositeActionTest, RepeatCallsBackOncePerRepetition) {
    run(CCRepeat::createWithActionTimes(
        CCSequence::createWithTwoActions(
            CCDelayTime::createWithDuration(0.5f),
            CCCallFunc::createWithTargetSelector(&listener, callfunc_selector(Listener::onCall))),
        4));
    // The first frame shows 0, then 19 × 0.25 = 4.75 seconds covers the 4 × 0.5 = 2 seconds of the
    // repeat with room to spare, so any extra call would show up.
    frames(20, 0.25f);
    EXPECT_EQ(listener.calls.size(), 4u);
    EXPECT_EQ(actionCount(), 0u);
}

TEST_F(CompositeActionTest, RepeatThatSkipsRepetitionsNeverDrivesTheInnerActionPastItsEnd) {
    Journal journal;
    CCRepeat* repeat = CCRepeat::createWithActionTimes(RecordingAction::create(1.0f, &journal), 3);
    run(repeat);
    frame(0.0f);
    // After the zero frame, a 2.5-second jump lands in the third repetition and skips the ends of
    // the first two.
    frame(2.5f);
    // Up to four more frames finish the repeat; the loop stops early once the repeat has been
    // removed.
    for (int i = 0; i < 4 && actionCount() > 0; ++i)
        frame(0.5f);
    EXPECT_EQ(actionCount(), 0u);
    EXPECT_EQ(repeat->getRepetitionsDone(), 3u);
    for (const std::string& entry : journal) {
        // Only update entries start with 'u' here, because this inner action has no name.
        if (entry[0] == 'u') {
            EXPECT_LE(std::stof(entry.substr(1)), 1.0f) << entry;
        }
    }
}

// Three actions run on the same node at once. The zero-times repeat starts, updates and stops its
// inner action within the first frame. The zero-duration action needs two frames, and the repeat
// built over no inner action is run as well. By the third frame the node has no actions left.
TEST_F(CompositeActionTest, ZeroLengthActionsFinishCleanly) {
    Journal zeroRepeat;
    run(CCRepeat::createWithActionTimes(RecordingAction::create(1.0f, &zeroRepeat), 0));
    Journal zeroDuration;
    run(RecordingAction::create(0.0f, &zeroDuration));
    CCRepeat* nullInner = CCRepeat::createWithActionTimes(nullptr, 2);
    run(nullInner);

    frame(0.25f);
    EXPECT_EQ(zeroRepeat, (Journal{"start", "u0", "stop"}));
    // Like the first frame elsewhere, this one shows only progress 0; the zero-duration action
    // reaches u1 and stops only in the next frame.
    EXPECT_EQ(zeroDuration, (Journal{"start", "u0"}));
    frame(0.25f);
    EXPECT_EQ(zeroDuration, (Journal{"start", "u0", "u1", "stop"}));
    frame(0.25f);
    EXPECT_EQ(actionCount(), 0u);
}

TEST_F(CompositeActionTest, RepeatForeverRestartsEachLoopAtItsStartAndNeverFinishes) {
    Journal journal;
    run(CCRepeatForever::createWithAction(RecordingAction::create(1.0f, &journal)));
    frames(5, 0.25f);
    // After u1 the inner action is started again and gets u0 in that same fifth frame.
    EXPECT_EQ(journal, (Journal{"start", "u0", "u0.25", "u0.5", "u0.75", "u1", "start", "u0"}));
    // 5 + 40 = 45 frames is 5 + 10 × 4, which gives the eleven completed loops counted below.
    frames(40, 0.25f);
    // The action is still scheduled after 45 frames.
    EXPECT_EQ(actionCount(), 1u);
    EXPECT_EQ(countOf(journal, "u1"), 11); // the first loop takes 5 frames, every later one 4
}

TEST_F(CompositeActionTest, ReverseTimeRunsTheMoveFromItsEndBackToItsStart) {
    // Reverse-time feeds the move 1 - t: the first frame (t = 0) puts x at 100, then 50, then 0.
    run(CCReverseTime::createWithAction(CCMoveBy::createWithDurationPosition(1.0f, CCPoint(100, 0))));
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 100.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 50.0f);
    frame(0.5f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 0.0f);
}

// The reverse of (a, b) runs b' before a'; five frames of 0.5 cover the first frame plus the full
// 2 seconds, so a' reaches u1 once.
TEST_F(CompositeActionTest, ReversesRunChildrenBackwardsInReverseOrder) {
    Journal journal;
    CCSequence* sequence = CCSequence::createWithTwoActions(RecordingAction::create(1, &journal, "a"),
                                                            RecordingAction::create(1, &journal, "b"));
    run(sequence->reverse());
    frames(5, 0.5f);
    ASSERT_FALSE(journal.empty());
    EXPECT_EQ(journal.front(), "b':start");
    EXPECT_EQ(countOf(journal, "a':u1"), 1);
}

TEST_F(CompositeActionTest, CopiesKeepTagAndTimeline) {
    CCFiniteTimeAction* original = CCSequence::createWithTwoActions(
        CCMoveBy::createWithDurationPosition(1.0f, CCPoint(10, 0)),
        CCRepeat::createWithActionTimes(CCMoveBy::createWithDurationPosition(0.5f, CCPoint(0, 4)), 2));
    original->setTag(7);
    // Autorelease hands the copy to the fixture's pool. Its expected duration is 1 + 2 × 0.5 = 2
    // seconds.
    CCFiniteTimeAction* copy = static_cast<CCFiniteTimeAction*>(original->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 7);
    EXPECT_FLOAT_EQ(copy->getDuration(), 2.0f);
    EXPECT_STREQ(copy->className(), "CCSequence");
    run(copy);
    // One frame at progress 0, then 8 × 0.25 = 2 seconds ends the copy at x = 10 and y = 2 × 4 =
    // 8.
    frames(9, 0.25f);
    EXPECT_FLOAT_EQ(node->getPosition().x, 10.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 8.0f);
}

TEST_F(CompositeActionTest, MissingActionsGiveNullAndALogLine) {
    struct Case {
        const char* name;
        std::function<CCObject*()> make;
    };
    // One autoreleased delay is shared by every case and stays alive until the pool pops.
    CCFiniteTimeAction* delay = CCDelayTime::createWithDuration(1);
    const Case cases[] = {
        {"sequence first", [&] { return CCSequence::createWithTwoActions(nullptr, delay); }},
        {"sequence second", [&] { return CCSequence::createWithTwoActions(delay, nullptr); }},
        {"spawn", [&] { return CCSpawn::createWithTwoActions(delay, nullptr); }},
        {"repeat forever", [&] { return CCRepeatForever::createWithAction(nullptr); }},
        {"reverse time", [&] { return CCReverseTime::createWithAction(nullptr); }},
        {"reverse of move-to",
         [&] {
             // A move-to child makes the sequence's reverse return null with a log line.
             return CCSequence::createWithTwoActions(delay,
                                                     CCMoveTo::createWithDurationPosition(1, CCPoint()))
                 ->reverse();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new guard for each case, so lines logged by one case never satisfy the next.
        LogCapture log;
        EXPECT_EQ(c.make(), nullptr);
        EXPECT_FALSE(log.lines.empty());
    }
}
