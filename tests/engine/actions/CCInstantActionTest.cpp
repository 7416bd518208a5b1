/*
 * Tests the instant actions through the ActionTest fixture. Hide, show, invert and place change
 * the node, and the call-function actions call the listener's member with the node, data pointer
 * or object they were given. Each test starts an action with run and moves time on with frame or
 * frames. It then checks the node, the listener's record and actionCount. The last tests cover
 * null targets or selectors, copies that keep their tag, and the reference a CCCallFunc holds on
 * its target.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCSequence.h"

using namespace kvengine;
using namespace actiontest;

using InstantActionTest = ActionTest;

TEST_F(InstantActionTest, VisibilityAndPlacementActionsActWhenStarted) {
    struct Case {
        const char* name;
        bool visibleBefore;
        std::function<CCAction*()> make;
        bool visibleAfter;
    };
    const Case cases[] = {
        {"hide", true, [] { return CCHide::create(); }, false},
        {"show", false, [] { return CCShow::create(); }, true},
        {"invert visible", true, [] { return CCInvertVisibility::create(); }, false},
        {"invert hidden", false, [] { return CCInvertVisibility::create(); }, true},
        {"hide then its reverse", true,
         [] {
             CCHide* hide = CCHide::create();
             // The sequence hides the node and then runs the hide's reverse, and the case expects
             // the node visible after both, so the reverse shows it.
             return CCSequence::createWithTwoActions(hide, hide->reverse());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setVisible(c.visibleBefore);
        run(c.make());
        // Two frames of 0.1 s are enough for every case, the two-step sequence included, to finish
        // and leave the action manager.
        frames(2, 0.1f);
        EXPECT_EQ(node->isVisible(), c.visibleAfter);
        EXPECT_EQ(actionCount(), 0u);
    }

    // No frame follows this run, so the position is set while the action starts.
    CCPlace* place = CCPlace::createWithPosition(CCPoint(3, 4));
    run(place);
    EXPECT_FLOAT_EQ(node->getPosition().x, 3.0f);
    EXPECT_FLOAT_EQ(node->getPosition().y, 4.0f);
}

TEST_F(InstantActionTest, CallBackFiresInsideRunActionAndIsRemovedAtTheNextStep) {
    run(CCCallFunc::createWithTargetSelector(&listener, callfunc_selector(Listener::onCall)));
    EXPECT_EQ(listener.calls, std::vector<std::string>{"call"});
    // The callback has already fired inside run, yet the action stays registered until the next
    // frame removes it, and that frame does not call it a second time.
    EXPECT_EQ(actionCount(), 1u);
    frame(0.1f);
    EXPECT_EQ(actionCount(), 0u);
    EXPECT_EQ(listener.calls.size(), 1u);
}

TEST_F(InstantActionTest, EveryCallFunctionKindPassesItsArguments) {
    int data = 0;
    CCObject* payload = new CCObject();
    CCCallFuncO* withObject = CCCallFuncO::createWithTargetSelectorObject(
        &listener, callfuncO_selector(Listener::onObject), payload);
    // Two references: the one from new and one taken by the action. Releasing the test's one
    // leaves the action as the payload's only owner.
    EXPECT_EQ(payload->retainCount(), 2u);
    payload->release();

    run(CCCallFuncN::createWithTargetSelector(&listener, callfuncN_selector(Listener::onNode)));
    run(CCCallFuncND::createWithTargetSelectorData(&listener, callfuncND_selector(Listener::onNodeData),
                                                   &data));
    run(withObject);
    EXPECT_EQ(listener.calls, (std::vector<std::string>{"node", "nodeData", "object"}));
    // Both the node callback and the node-data callback receive the fixture's node, so it is
    // recorded twice.
    EXPECT_EQ(listener.nodes, (std::vector<CCNode*>{node, node}));
    EXPECT_EQ(listener.datas[0], &data);
    EXPECT_EQ(listener.objects[0], payload);
}

TEST_F(InstantActionTest, NullSelectorDoesNothingAndCopiesCallTheSameMember) {
    run(CCCallFunc::createWithTargetSelector(&listener, nullptr));
    run(CCCallFunc::createWithTargetSelector(nullptr, callfunc_selector(Listener::onCall)));
    EXPECT_TRUE(listener.calls.empty());

    CCCallFunc* original =
        CCCallFunc::createWithTargetSelector(&listener, callfunc_selector(Listener::onCall));
    original->setTag(3);
    CCCallFunc* copy = static_cast<CCCallFunc*>(original->copy()->autorelease());
    EXPECT_EQ(copy->getTag(), 3);
    run(copy);
    // The reverse of a call action calls the same member again, which gives the second of the two
    // expected calls.
    run(copy->reverse());
    EXPECT_EQ(listener.calls.size(), 2u);
}

TEST_F(InstantActionTest, NodeSelectorTargetIsKeptAliveByTheAction) {
    CCNode* target = new CCNode();
    CCCallFunc* action = new CCCallFunc();
    EXPECT_TRUE(action->initWithTarget(target));
    // initWithTarget takes a reference on the node, so the count goes from 1 after new to 2.
    // Releasing the action gives it back.
    EXPECT_EQ(target->retainCount(), 2u);
    EXPECT_TRUE(action->initWithTarget(target)); // the same target again: still one hold
    EXPECT_EQ(target->retainCount(), 2u);
    action->release();
    EXPECT_EQ(target->retainCount(), 1u);
    target->release();
}
