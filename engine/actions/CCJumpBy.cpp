/*
 * Moves a node along parabolic hops: CCJumpBy adds a fixed delta, and CCJumpTo works its delta out
 * at each start from the stored destination. Start records the node's position, and each update
 * places the node at that start plus delta × t, with a parabolic lift above the straight line. A
 * missing target leaves the stored start untouched and makes updates do nothing.
 */
#include "engine/actions/CCJumpBy.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

CCJumpBy* CCJumpBy::createWithDurationHeightJumps(float seconds, float height, unsigned int jumps,
                                                  const CCPoint& delta) {
    // The public order is height, jumps, delta, but init takes delta, height, jumps; the arguments
    // are reordered here.
    return ccCreate<CCJumpBy>(
        [&](CCJumpBy* made) { return made->initWithDuration(seconds, delta, height, jumps); });
}

bool CCJumpBy::initWithDuration(float seconds, const CCPoint& delta, float height, unsigned int jumps) {
    if (!CCActionInterval::initWithDuration(seconds)) return false;
    m_delta = delta;
    m_height = height;
    m_jumps = jumps;
    return true;
}

void CCJumpBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // A null target keeps the previous start position, so a later update would still use the old
    // one.
    if (target != nullptr) m_startPosition = target->getPosition();
}

void CCJumpBy::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    // Phase within the current jump; the arc is a parabola peaking at the given height.
    float phase = std::fmod(t * static_cast<float>(m_jumps), 1.0f);
    // 4 × phase × (1 − phase) is 0 at the ends of a hop and 1 at phase 0.5, so the lift peaks at
    // exactly m_height.
    float y = m_height * 4.0f * phase * (1.0f - phase) + m_delta.y * t;
    float x = m_delta.x * t;
    target->setPosition(CCPoint(m_startPosition.x + x, m_startPosition.y + y));
}

CCFiniteTimeAction* CCJumpBy::reverse() {
    // The reverse keeps height and jump count and negates only the delta.
    return createWithDurationHeightJumps(getDuration(), m_height, m_jumps, CCPoint(-m_delta.x, -m_delta.y));
}

CCObject* CCJumpBy::copyInto(CCCopyHolder* holder) {
    CCJumpBy* copy = detail::copyObjectFor<CCJumpBy>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->CCJumpBy::initWithDuration(getDuration(), m_delta, m_height, m_jumps))
        logDebugMessage("CCJumpBy: the copy refused its settings");
    return copy;
}

CCJumpTo* CCJumpTo::createWithDurationHeightJumps(float seconds, float height, unsigned int jumps,
                                                  const CCPoint& destination) {
    return ccCreate<CCJumpTo>(
        [&](CCJumpTo* made) { return made->initWithDuration(seconds, destination, height, jumps); });
}

bool CCJumpTo::initWithDuration(float seconds, const CCPoint& destination, float height, unsigned int jumps) {
    // The destination is passed as a placeholder delta; every start replaces it with destination −
    // start.
    if (!CCJumpBy::initWithDuration(seconds, destination, height, jumps)) return false;
    m_destination = destination;
    return true;
}

void CCJumpTo::startWithTarget(CCNode* target) {
    CCJumpBy::startWithTarget(target);
    // From (10, 20) to a destination of (100, 20) the delta is (90, 0). CCJumpTo inherits reverse,
    // so it uses the delta from the latest start, or the destination itself before any start.
    m_delta = CCPoint(m_destination.x - m_startPosition.x, m_destination.y - m_startPosition.y);
}

CCObject* CCJumpTo::copyInto(CCCopyHolder* holder) {
    CCJumpTo* copy = detail::copyObjectFor<CCJumpTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy keeps the destination rather than the worked-out delta, so it aims at the same
    // point from wherever its own node starts.
    if (!copy->initWithDuration(getDuration(), m_destination, m_height, m_jumps))
        logDebugMessage("CCJumpTo: the copy refused its settings");
    return copy;
}

} // namespace kvengine
