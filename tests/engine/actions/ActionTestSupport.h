/*
 * Shared fixtures for the action tests: a node whose colour and opacity can be read back, an
 * interval action that journals its start, updates and stop, a call-back target that records every
 * call, and a guard that captures debug log lines. ActionTest pushes an autorelease pool and
 * enters a fresh ColourNode in SetUp. Tests then drive the shared action manager by hand, one
 * frame at a time, with chosen time steps. TearDown removes the node's actions before the node
 * exits, is released and the pool pops, so autoreleased actions outlive every frame of a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/nodes/CCNode.h"

namespace actiontest {

using namespace kvengine;

// A node with a colour interface, so fades and tints have something to change.
class ColourNode : public CCNode, public CCRGBAProtocol {
public:
    void setColor(const ccColor3B& color) override { m_colour = color; }
    ccColor3B getColor() override { return m_colour; }
    uint8_t getOpacity() override { return m_opacity; }
    void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
    CCRGBAProtocol* asRGBAProtocol() override { return this; }

private:
    ccColor3B m_colour;
    uint8_t m_opacity = 255;
};

// An interval action that writes what happens to it into a journal: "start", "u<t>", "stop".
class RecordingAction : public CCActionInterval {
public:
    // The optional name prefixes every entry as "name:what", so several actions can share one
    // journal. The action is autoreleased, so it lives until the fixture's pool pops unless
    // something retains it. A failed init counts as a test failure, but the action is still
    // returned.
    static RecordingAction* create(float seconds, std::vector<std::string>* journal, std::string name = "") {
        RecordingAction* action = new RecordingAction();
        EXPECT_TRUE(action->initWithDuration(seconds));
        action->m_journal = journal;
        action->m_name = std::move(name);
        action->autorelease();
        return action;
    }
    // The base start runs first, so the "start" entry is written only once the action is bound to
    // its target.
    void startWithTarget(CCNode* target) override {
        CCActionInterval::startWithTarget(target);
        write("start");
    }
    // "stop" is written before the base stop runs, while the action still has its target.
    void stop() override {
        write("stop");
        CCActionInterval::stop();
    }
    void update(float t) override {
        char text[32];
        // %g gives the shortest spelling, so t = 0.5 is written as "u0.5" and t = 1 as "u1"; tests
        // match on exactly these strings.
        std::snprintf(text, sizeof text, "u%g", static_cast<double>(t));
        write(text);
        // Keeps the latest progress so ease tests can compare it with a curve value; it stays -1
        // until the first update.
        lastT = t;
    }
    // The reverse shares the same journal and adds a prime to the name, so "a" reverses to "a'"
    // and writes "a':start".
    CCFiniteTimeAction* reverse() override { return create(getDuration(), m_journal, m_name + "'"); }
    // When a holder object is given, that object is filled in; otherwise a new one is made. The
    // base copy runs through an inner holder pointing at the same object, so duration and other
    // base state land in this instance. The journal pointer is then copied, so copy and original
    // write to one shared journal.
    CCObject* copyInto(CCCopyHolder* holder) override {
        RecordingAction* copy = nullptr;
        if (holder != nullptr && holder->object != nullptr) {
            copy = static_cast<RecordingAction*>(holder->object);
        } else {
            copy = new RecordingAction();
        }
        CCCopyHolder inner{copy};
        CCActionInterval::copyInto(&inner);
        copy->m_journal = m_journal;
        copy->m_name = m_name;
        return copy;
    }

    float lastT = -1.0f;

private:
    void write(const std::string& what) {
        // With no journal nothing is written; with an empty name the bare entry is written.
        if (m_journal != nullptr) m_journal->push_back(m_name.empty() ? what : m_name + ":" + what);
    }
    std::vector<std::string>* m_journal = nullptr;
    std::string m_name;
};

// A selector target for call-function actions.
class Listener : public CCObject {
public:
    void onCall() { calls.push_back("call"); }
    void onNode(CCNode* node) {
        calls.push_back("node");
        nodes.push_back(node);
    }
    void onNodeData(CCNode* node, void* data) {
        calls.push_back("nodeData");
        nodes.push_back(node);
        datas.push_back(data);
        // The hook runs after the call is recorded, so it sees the node as it stands at the moment
        // of the call-back.
        if (onNodeDataHook) onNodeDataHook(node);
    }
    void onObject(CCObject* object) {
        calls.push_back("object");
        objects.push_back(object);
    }

    std::vector<std::string> calls;
    std::vector<CCNode*> nodes;
    std::vector<void*> datas;
    std::vector<CCObject*> objects;
    std::function<void(CCNode*)> onNodeDataHook;
};

// Collects log lines for the lifetime of the guard.
class LogCapture {
public:
    // The sink lambda captures this, so the guard must stay in place while installed; the
    // destructor clears the sink so later log lines never reach a destroyed guard.
    LogCapture() {
        setDebugLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { setDebugLogSink(nullptr); }
    std::vector<std::string> lines;
};

// A running node and the shared action manager driven by hand with a fixed time step.
class ActionTest : public ::testing::Test {
protected:
    // The pool is pushed before anything is created, so every action a test autoreleases is
    // drained by the matching pop in TearDown.
    void SetUp() override {
        CCAutoreleasePoolStack::getInstance().push();
        node = new ColourNode();
        node->onEnter();
    }
    // Order matters: the node's actions are removed while it is still alive, then it exits and is
    // released, and only then does the pool pop and drop actions nothing else retains.
    void TearDown() override {
        CCActionManager::getInstance()->removeAllActionsFromTarget(node);
        node->onExit();
        node->release();
        CCAutoreleasePoolStack::getInstance().pop();
    }

    CCAction* run(CCAction* action) { return node->runAction(action); }
    // One frame of the action manager.
    void frame(float dt) { CCActionManager::getInstance()->update(dt); }
    void frames(int count, float dt) {
        for (int i = 0; i < count; ++i)
            frame(dt);
    }
    // A count of 0 is how tests show that a finished action has been removed from the manager.
    unsigned actionCount() { return CCActionManager::getInstance()->countActionsForTarget(node); }

    ColourNode* node = nullptr;
    // Outlives the autorelease pool drained in TearDown, so call-backs may hold it until then.
    Listener listener;
};

} // namespace actiontest
