/*
 * Runs two actions at the same time under one progress. init pads the shorter child with a
 * trailing delay through a sequence, so both children last the spawn's duration and update can
 * pass the same t to each. Start, stop and update are forwarded to both children.
 */
#include "engine/actions/CCSpawn.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCSpawn* CCSpawn::createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    return ccCreate<CCSpawn>([&](CCSpawn* made) { return made->initWithTwoActions(first, second); });
}

CCFiniteTimeAction* CCSpawn::createWithActionList(CCFiniteTimeAction* const* actions, size_t count) {
    if (actions == nullptr || count == 0 || actions[0] == nullptr) return nullptr;
    CCFiniteTimeAction* result = actions[0];
    for (size_t i = 1; i < count && actions[i] != nullptr; ++i) {
        result = createWithTwoActions(result, actions[i]);
    }
    return result;
}

bool CCSpawn::initWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second) {
    if (first == nullptr || second == nullptr) {
        logDebugMessage("CCSpawn: both actions are required");
        return false;
    }
    float d1 = first->getDuration();
    float d2 = second->getDuration();
    // The spawn lasts as long as the longer child; equal durations need no padding.
    if (!initWithDuration(d1 > d2 ? d1 : d2)) return false;
    if (d1 > d2) {
        // Example: durations 2 and 0.5 give a 2 s spawn whose second child becomes the 0.5 s
        // action followed by a 1.5 s delay.
        second = CCSequence::createWithTwoActions(second, CCDelayTime::createWithDuration(d1 - d2));
    } else if (d1 < d2) {
        first = CCSequence::createWithTwoActions(first, CCDelayTime::createWithDuration(d2 - d1));
    }
    m_first = first;
    m_second = second;
    return true;
}

void CCSpawn::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_first != nullptr) m_first->startWithTarget(target);
    if (m_second != nullptr) m_second->startWithTarget(target);
}

void CCSpawn::stop() {
    if (m_first != nullptr) m_first->stop();
    if (m_second != nullptr) m_second->stop();
    CCActionInterval::stop();
}

void CCSpawn::update(float t) {
    if (m_first != nullptr) m_first->update(t);
    if (m_second != nullptr) m_second->update(t);
}

CCFiniteTimeAction* CCSpawn::reverse() {
    if (m_first == nullptr || m_second == nullptr) return nullptr;
    // The children are the padded ones, so CCSequence::reverse builds a padded child's reverse
    // with the reversed delay first; the shorter action then ends together with the spawn.
    CCFiniteTimeAction* first = m_first->reverse();
    CCFiniteTimeAction* second = m_second->reverse();
    if (first == nullptr || second == nullptr) {
        logDebugMessage("CCSpawn: a child has no reverse");
        return nullptr;
    }
    return createWithTwoActions(first, second);
}

CCObject* CCSpawn::copyInto(CCCopyHolder* holder) {
    CCSpawn* copy = detail::copyObjectFor<CCSpawn>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (m_first == nullptr || m_second == nullptr) return copy;
    // The copies are of the padded children; when they keep their durations, the copy's init finds
    // them equal and adds no further padding.
    if (!copy->initWithTwoActions(static_cast<CCFiniteTimeAction*>(m_first->copy()->autorelease()),
                                  static_cast<CCFiniteTimeAction*>(m_second->copy()->autorelease())))
        logDebugMessage("CCSpawn: the copy refused its children's copies");
    return copy;
}

} // namespace kvengine
