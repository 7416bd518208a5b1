/*
 * Checks the node tree: child order by z and arrival, lookup by tag, the order of the enter,
 * finish, exit and cleanup passes, changes to the tree made during those passes, refused
 * additions, timers paused on removal, transforms and conversions between spaces, hit tests,
 * content scaling and the retained user object. TraceNode appends one line per lifecycle call or
 * draw to the shared g_trace, and its inEnter and inExit hooks run before the base call so that a
 * test can change the tree in the middle of a pass. The fixture clears the trace before each test
 * and destroys the director and pools after it.
 */
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScheduler.h"
#include "engine/nodes/CCNode.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace kvengine;

namespace {

// Shared by every TraceNode, so one trace shows the interleaving across the whole tree; SetUp
// clears it.
std::vector<std::string> g_trace;

class TraceNode : public CCNode {
public:
    explicit TraceNode(std::string name) : m_name(std::move(name)) {}
    // new followed by autorelease: the node lives past the next pool clear only if a parent or the
    // test retains it.
    static TraceNode* make(const std::string& name) {
        auto* n = new TraceNode(name);
        n->autorelease();
        return n;
    }
    // The parent's running flag is read before the base call, so the trace shows whether the
    // parent was already marked running when this child entered.
    void onEnter() override {
        g_trace.push_back(
            m_name + ".enter(parentRunning=" + (getParent() && getParent()->isRunning() ? "1" : "0") + ")");
        // The hook runs before CCNode::onEnter, so a node that removes itself here has not yet
        // started running.
        if (inEnter) inEnter();
        CCNode::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        g_trace.push_back(m_name + ".finish");
        CCNode::onEnterTransitionDidFinish();
    }
    void onExit() override {
        g_trace.push_back(m_name + ".exit");
        // As in onEnter, the hook runs before the base pass over the children.
        if (inExit) inExit();
        CCNode::onExit();
    }
    void cleanup() override {
        g_trace.push_back(m_name + ".cleanup");
        CCNode::cleanup();
    }
    // Only records the call, so visit order can be checked without a GL context.
    void draw() override { g_trace.push_back(m_name + ".draw"); }
    // Empty target for the scheduler test; only its timer is counted.
    void tock(float) {}
    const std::string& name() const { return m_name; }
    std::function<void()> inEnter;
    std::function<void()> inExit;

private:
    std::string m_name;
};

// Assumes every child is a TraceNode; a node without a children array gives an empty list.
std::vector<std::string> childNames(CCNode* node) {
    std::vector<std::string> names;
    CCArray* children = node->getChildren();
    for (unsigned i = 0; children && i < children->count(); ++i) {
        names.push_back(static_cast<TraceNode*>(children->objectAtIndex(i))->name());
    }
    return names;
}

class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { g_trace.clear(); }
    void TearDown() override {
        CCDirector::destroyInstance();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
    }
};

using Names = std::vector<std::string>;

// Tolerance of 1e-3 in each axis absorbs float error from the transforms.
bool near(const CCPoint& a, const CCPoint& b) {
    return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f;
}

} // namespace

TEST_F(NodeTest, ChildrenAreKeptInZOrderWithArrivalBreakingTies) {
    CCNode* parent = CCNode::create();
    // Sorted by z with arrival breaking ties: neg (-1), then a, b, c (all 0, in the order added),
    // then two (2).
    const int zs[] = {0, 0, -1, 2, 0};
    const char* names[] = {"a", "b", "neg", "two", "c"};
    for (int i = 0; i < 5; ++i)
        parent->addChildAtZ(TraceNode::make(names[i]), zs[i]);
    EXPECT_EQ(childNames(parent), (Names{"neg", "a", "b", "c", "two"}));

    // Index 1 is a; reordering it to the z it already has still moves it behind b and c, the other
    // children of z 0.
    parent->reorderChild(static_cast<CCNode*>(parent->getChildren()->objectAtIndex(1)), 0);
    EXPECT_EQ(childNames(parent), (Names{"neg", "b", "c", "a", "two"}))
        << "reordering to the same z moves last";

    auto* drawn = new TraceNode("parent");
    for (int i = 0; i < 5; ++i)
        drawn->addChildAtZ(TraceNode::make(names[i]), zs[i]);
    // Visiting draws children with negative z before the node's own draw, then the rest in order.
    drawn->visit();
    EXPECT_EQ(g_trace, (Names{"neg.draw", "parent.draw", "a.draw", "b.draw", "c.draw", "two.draw"}));
    // An invisible node draws neither itself nor any child.
    drawn->setVisible(false);
    g_trace.clear();
    drawn->visit();
    EXPECT_TRUE(g_trace.empty());
    drawn->release();
}

TEST_F(NodeTest, TagsFindTheFirstMatch) {
    CCNode* parent = CCNode::create();
    CCNode* first = TraceNode::make("first");
    CCNode* second = TraceNode::make("second");
    parent->addChildAtZWithTag(first, 0, 5);
    parent->addChildAtZWithTag(second, 0, 5);
    parent->addChild(TraceNode::make("untagged"));
    // Two children share tag 5; the lookup returns the one added first.
    EXPECT_EQ(parent->getChildByTag(5), first);
    // The child added without a tag answers a lookup for -1, so -1 is the tag a node has by
    // default.
    EXPECT_EQ(parent->getChildByTag(-1)->getTag(), -1);
    EXPECT_EQ(parent->getChildByTag(99), nullptr);
    // Removing by tag takes out only the first match, which leaves the second one to be found.
    parent->removeChildByTag(5, true);
    EXPECT_EQ(parent->getChildByTag(5), second);
    EXPECT_EQ(CCNode::create()->getChildByTag(5), nullptr);
}

TEST_F(NodeTest, LifecycleOrder) {
    auto* root = new TraceNode("root");
    TraceNode* child = TraceNode::make("child");
    root->addChild(child);
    child->addChild(TraceNode::make("grandchild"));
    EXPECT_TRUE(g_trace.empty()) << "adding to a parent that is not running enters nothing";

    // Entering goes depth first from the parent down, and then the finish pass does the same.
    root->onEnter();
    root->onEnterTransitionDidFinish();
    EXPECT_EQ(g_trace, (Names{"root.enter(parentRunning=0)", "child.enter(parentRunning=0)",
                              "grandchild.enter(parentRunning=0)", "root.finish", "child.finish",
                              "grandchild.finish"}));
    EXPECT_TRUE(root->isRunning());

    g_trace.clear();
    root->addChild(TraceNode::make("late"));
    // A node added to a running parent gets both enter and finish at once.
    EXPECT_EQ(g_trace, (Names{"late.enter(parentRunning=1)", "late.finish"}));

    g_trace.clear();
    root->removeChild(child, true);
    // Removal with cleanup makes two passes over the subtree, exits first and then cleanups, each
    // going parent before child.
    EXPECT_EQ(g_trace, (Names{"child.exit", "grandchild.exit", "child.cleanup", "grandchild.cleanup"}));
    EXPECT_EQ(childNames(root), (Names{"late"}));

    g_trace.clear();
    root->onExit();
    // Exiting without removal calls no cleanup.
    EXPECT_EQ(g_trace, (Names{"root.exit", "late.exit"}));
    EXPECT_FALSE(root->isRunning());
    root->release();
}

TEST_F(NodeTest, LifecyclePassesSurviveChildrenRemovingThemselvesOrSiblings) {
    auto* root = new CCNode();
    TraceNode* a = TraceNode::make("a");
    TraceNode* b = TraceNode::make("b");
    TraceNode* c = TraceNode::make("c");
    root->addChild(a);
    root->addChild(b);
    root->addChild(c);
    a->inEnter = [&] { root->removeChild(b, true); }; // a sibling goes: it must not enter
    c->inEnter = [&] { c->removeFromParent(true); };  // a child goes during its own enter
    root->onEnter();
    // b is removed before its turn, so it is cleaned up without ever entering; c removes itself
    // from its hook before its base onEnter, so it gets a cleanup but no exit.
    EXPECT_EQ(g_trace,
              (Names{"a.enter(parentRunning=0)", "b.cleanup", "c.enter(parentRunning=0)", "c.cleanup"}));
    EXPECT_EQ(childNames(root), (Names{"a"}));

    TraceNode* d = TraceNode::make("d");
    root->addChild(d);
    g_trace.clear();
    a->inExit = [&] { root->removeAllChildren(true); };
    root->onExit();
    // The parent stopped running before its children exit, so d is cleaned up without an exit.
    EXPECT_EQ(g_trace, (Names{"a.exit", "a.cleanup", "d.cleanup"}));
    EXPECT_EQ(childNames(root), Names{});
    root->release();
}

TEST_F(NodeTest, AddingANodeThatAlreadyHasAParentIsRefused) {
    CCNode* p1 = CCNode::create();
    CCNode* p2 = CCNode::create();
    CCNode* child = CCNode::create();
    p1->addChild(child);
    std::vector<std::string> lines;
    setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    p2->addChild(child);
    // p1 is child's parent, so adding p1 under child would make a cycle.
    child->addChild(p1); // an ancestor
    child->addChild(child);
    p1->addChild(nullptr);
    p1->reorderChild(p2, 3);
    setDebugLogSink(nullptr);
    // Each of the five refused calls above logs one line: a second parent, an ancestor, the node
    // itself, null, and reordering a node that is not a child.
    EXPECT_EQ(lines.size(), 5u);
    EXPECT_EQ(child->getParent(), p1);
    EXPECT_EQ(p2->getChildren(), nullptr);
    EXPECT_EQ(p1->getChildren()->count(), 1u);
    // Runs after the sink is reset; neither call changes p1's single child.
    p1->removeChild(p2, true); // not a child: nothing
    p2->removeFromParent(true);
    EXPECT_EQ(p1->getChildren()->count(), 1u);
}

TEST_F(NodeTest, RemovedWithoutCleanupKeepsTimersPausedUntilItEntersAgain) {
    auto* root = new CCNode();
    root->onEnter();
    TraceNode* child = TraceNode::make("child");
    root->addChild(child);
    child->schedule(schedule_selector(TraceNode::tock), 1.0f);
    EXPECT_FALSE(CCScheduler::getInstance()->isTargetPaused(child));
    // Removal without cleanup exits the child, which pauses its timer but keeps it: the count
    // stays 1.
    root->removeChild(child, false);
    EXPECT_TRUE(CCScheduler::getInstance()->isTargetPaused(child));
    EXPECT_EQ(CCScheduler::getInstance()->timerCount(child), 1u);
    // Entering again under the running root resumes the paused timer.
    root->addChild(child);
    EXPECT_FALSE(CCScheduler::getInstance()->isTargetPaused(child));
    // Removal with cleanup unschedules the timer, which takes the count to 0.
    root->removeChild(child, true);
    EXPECT_EQ(CCScheduler::getInstance()->timerCount(child), 0u);
    root->onExit();
    root->release();
}

TEST_F(NodeTest, TransformsAndConversions) {
    struct Case {
        const char* name;
        CCPoint position, anchor;
        CCSize size;
        bool relative;
        float rotation, scaleX, scaleY, skewX;
        CCPoint local, world;
    };
    const Case cases[] = {
        {"relative anchor: the centre lands on the position",
         {10, 20},
         {0.5f, 0.5f},
         {100, 50},
         true,
         0,
         1,
         1,
         0,
         {50, 25},
         {10, 20}},
        {"no relative anchor: the corner lands on it",
         {10, 20},
         {0.5f, 0.5f},
         {100, 50},
         false,
         0,
         1,
         1,
         0,
         {0, 0},
         {10, 20}},
        {"rotation 90 turns local x downwards", {0, 0}, {0, 0}, {10, 10}, true, 90, 1, 1, 0, {1, 0}, {0, -1}},
        {"scale about the anchor",
         {100, 100},
         {0.5f, 0.5f},
         {20, 20},
         true,
         0,
         2,
         3,
         0,
         {20, 20},
         {120, 130}},
        {"skew x shears along x", {0, 0}, {0, 0}, {10, 10}, true, 0, 1, 1, 45, {0, 10}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCNode* node = CCNode::create();
        node->setContentSize(c.size);
        node->setAnchorPoint(c.anchor);
        node->setRelativeAnchorPoint(c.relative);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScaleX(c.scaleX);
        node->setScaleY(c.scaleY);
        node->setSkewX(c.skewX);
        EXPECT_TRUE(near(node->convertToWorldSpace(c.local), c.world));
        // The inverse conversion must bring each world point back to its local point.
        EXPECT_TRUE(near(node->convertToNodeSpace(c.world), c.local));
    }

    // Through a parent.
    CCNode* parent = CCNode::create();
    CCNode* child = CCNode::create();
    parent->setPosition(CCPoint(100, 0));
    parent->setScale(2);
    child->setPosition(CCPoint(5, 5));
    parent->addChild(child);
    // Child point (1,0) plus the child's position gives (6,5) in the parent; scaled by 2 that is
    // (12,10), and the parent's x of 100 makes it (112,10).
    EXPECT_TRUE(near(child->convertToWorldSpace(CCPoint(1, 0)), CCPoint(112, 10)));
    EXPECT_TRUE(near(child->convertToNodeSpace(CCPoint(112, 10)), CCPoint(1, 0)));
}

TEST_F(NodeTest, SettersMarkTheTransformDirtyOnlyOnChange) {
    CCNode* node = CCNode::create();
    node->setContentSize(CCSize(10, 10));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    // Half of the 10×10 content size in pixels.
    EXPECT_TRUE(near(node->getAnchorPointInPixels(), CCPoint(5, 5)));
    const CCAffineTransform before = node->nodeToParentTransform();
    // The same size and anchor are set again, and the unchanged tx shows the transform was not
    // rebuilt differently.
    node->setContentSize(CCSize(10, 10));
    node->setAnchorPoint(CCPoint(0.5f, 0.5f));
    const CCAffineTransform after = node->nodeToParentTransform();
    EXPECT_EQ(before.tx, after.tx);
    node->setPosition(CCPoint(3, 4));
    // tx = position x minus anchor x in pixels = 3 - 5 = -2, so a plain node is relatively
    // anchored unless told otherwise.
    EXPECT_EQ(node->nodeToParentTransform().tx, -2.0f);
}

TEST_F(NodeTest, HitTestsUseTheTouchSizeAndSkipInvisibleNodesButNotTheirChildren) {
    CCNode* parent = CCNode::create();
    parent->setContentSize(CCSize(100, 100));
    CCNode* child = CCNode::create();
    child->setContentSize(CCSize(10, 10));
    child->setPosition(CCPoint(200, 200));
    parent->addChild(child);

    struct Case {
        CCPoint point;
        bool inParent, inSubtree;
    };
    // The parent's 100×100 bounds include both edges: (0,0) and (100,100) hit, while (101,50) and
    // (-1,0) miss; (205,205) misses the parent and lies on the child placed at (200,200).
    const Case cases[] = {{{0, 0}, true, true},
                          {{100, 100}, true, true},
                          {{101, 50}, false, false},
                          {{205, 205}, false, true},
                          {{-1, 0}, false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(parent->containsWorldPoint(c.point), c.inParent) << c.point.x << "," << c.point.y;
        EXPECT_EQ(parent->subtreeContainsWorldPoint(c.point), c.inSubtree) << c.point.x << "," << c.point.y;
    }
    // A touch size with a zero side is not used, and the getter keeps answering the content width
    // of 100.
    parent->setTouchSize(CCSize(40, 0));
    EXPECT_EQ(parent->getTouchSize().width, 100.0f) << "a touch size with a zero side is not used";
    parent->setTouchSize(CCSize(40, 40));
    // With a 40×40 touch size, hits use it in place of the content size, and (50,50) is no longer
    // a hit.
    EXPECT_FALSE(parent->containsWorldPoint(CCPoint(50, 50)));
    // Invisibility removes the node's own hit, but its visible child still counts for the subtree.
    parent->setVisible(false);
    EXPECT_FALSE(parent->containsWorldPoint(CCPoint(10, 10)));
    EXPECT_TRUE(parent->subtreeContainsWorldPoint(CCPoint(205, 205)));
}

TEST_F(NodeTest, DoubleContentScaleStoresPixelsAndAnswersInPoints) {
    // Scale 2: positions and sizes are stored in pixels, twice the points.
    CCDirector::getInstance()->setContentScaleFactor(2.0f);
    CCNode* node = CCNode::create();
    node->setPosition(CCPoint(10, 20));
    EXPECT_TRUE(near(node->getPositionInPixels(), CCPoint(20, 40)));
    // Conversions answer in points: local (1,1) from the position (10,20) is (11,21).
    EXPECT_TRUE(near(node->convertToWorldSpace(CCPoint(1, 1)), CCPoint(11, 21)));
    node->setPositionInPixels(CCPoint(4, 6));
    EXPECT_TRUE(near(node->getPosition(), CCPoint(2, 3)));
    node->setContentSize(CCSize(5, 5));
    EXPECT_EQ(node->getContentSizeInPixels().width, 10.0f);
    // The vertex z reads back as set, unaffected by the scale factor.
    node->setVertexZ(3.0f);
    EXPECT_EQ(node->getVertexZ(), 3.0f);
}

TEST_F(NodeTest, UserObjectIsRetainedAndReleased) {
    auto* object = new CCObject();
    {
        CCNode* node = new CCNode();
        node->setUserObject(object);
        EXPECT_EQ(object->retainCount(), 2u);
        // Setting the same object again does not retain it a second time.
        node->setUserObject(object);
        EXPECT_EQ(object->retainCount(), 2u);
        node->release();
    }
    // Releasing the node releases its user object, which leaves only the test's own reference.
    EXPECT_EQ(object->retainCount(), 1u);
    object->release();
}
