/*
 * Runs two actions back to back over one shared 0..1 progress. startWithTarget computes the split
 * point where the first child's share ends. update maps t to the active child's own 0..1 progress,
 * starting a child lazily when its half is entered and finishing the one it leaves. m_lastHalf
 * remembers the active child, with -1 meaning none yet in this run.
 */
#include "engine/actions/CCSequence.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCSequence* CCSequence::createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    if (first == nullptr || second == nullptr) {
        logDebugMessage("CCSequence: both actions are required");
        return nullptr;
    }
    return ccCreate<CCSequence>([&](CCSequence* made) { return made->initWithTwoActions(first, second); });
}

CCFiniteTimeAction* CCSequence::createWithActionList(CCFiniteTimeAction* const* actions, size_t count) {
    if (actions == nullptr || count == 0 || actions[0] == nullptr) return nullptr;
    CCFiniteTimeAction* result = actions[0];
    for (size_t i = 1; i < count && actions[i] != nullptr; ++i) {
        result = createWithTwoActions(result, actions[i]);
    }
    return result;
}

bool CCSequence::initWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    if (first == nullptr || second == nullptr) {
        logDebugMessage("CCSequence: both actions are required");
        return false;
    }
    if (!initWithDuration(first->getDuration() + second->getDuration())) return false;
    m_actions[0] = first;
    m_actions[1] = second;
    return true;
}

void CCSequence::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (!hasActions()) return;
    // Example: children of 1 s and 3 s give a split of 0.25. Children are not started here; update
    // starts each one when its half begins.
    m_split = m_actions[0]->getDuration() / getDuration();
    m_lastHalf = -1;
}

void CCSequence::stop() {
    if (hasActions()) {
        m_actions[0]->stop();
        m_actions[1]->stop();
    }
    CCActionInterval::stop();
}

void CCSequence::update(float t) {
    if (!hasActions()) return;
    int half;
    float local;
    if (t >= m_split) {
        half = 1;
        // With a split of 0.25, t = 0.5 gives (0.5 - 0.25) / 0.75 = 1/3 in the second child. A
        // split of 1 means the second child has no duration, so it gets 1 directly.
        local = (m_split == 1.0f) ? 1.0f : (t - m_split) / (1.0f - m_split);
    } else {
        half = 0;
        // This check guards against dividing by a zero split.
        local = (m_split == 0.0f) ? 1.0f : t / m_split;
    }

    CCNode* target = getTarget();
    if (m_lastHalf == -1 && half == 1) {
        // The first update already lands in the second half: run the first action to its end.
        m_actions[0]->startWithTarget(target);
        m_actions[0]->update(1.0f);
        m_actions[0]->stop();
    }
    // Crossing the split in either direction finishes the child being left with update 1 and stops
    // it before the other child is started. When t falls back below the split, the first child is
    // restarted from its start.
    if (m_lastHalf != half) {
        if (m_lastHalf != -1) {
            m_actions[m_lastHalf]->update(1.0f);
            m_actions[m_lastHalf]->stop();
        }
        m_actions[half]->startWithTarget(target);
    }
    m_actions[half]->update(local);
    m_lastHalf = half;
}

CCFiniteTimeAction* CCSequence::reverse() {
    if (!hasActions()) return nullptr;
    CCFiniteTimeAction* second = m_actions[1]->reverse();
    CCFiniteTimeAction* first = m_actions[0]->reverse();
    if (first == nullptr || second == nullptr) {
        logDebugMessage("CCSequence: a child has no reverse");
        return nullptr;
    }
    return createWithTwoActions(second, first);
}

CCObject* CCSequence::copyInto(CCCopyHolder* holder) {
    CCSequence* copy = detail::copyObjectFor<CCSequence>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // A sequence that was never initialised is copied without children.
    if (!hasActions()) return copy;
    CCFiniteTimeAction* first = static_cast<CCFiniteTimeAction*>(m_actions[0]->copy()->autorelease());
    CCFiniteTimeAction* second = static_cast<CCFiniteTimeAction*>(m_actions[1]->copy()->autorelease());
    if (!copy->initWithTwoActions(first, second))
        logDebugMessage("CCSequence: the copy refused its children's copies");
    return copy;
}

} // namespace kvengine
