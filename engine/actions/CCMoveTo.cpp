/*
 * Straight-line moves: CCMoveTo aims at a fixed end position, and CCMoveBy subclasses it to add a
 * fixed delta. Start records the node's position, and CCMoveTo works out delta = end − start
 * there; CCMoveBy saves its delta across that base start and puts it back. Update places the node
 * at start + delta × t. A null target skips start and update.
 */
#include "engine/actions/CCMoveTo.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

CCMoveTo* CCMoveTo::createWithDurationPosition(float seconds, const CCPoint& position) {
    return ccCreate<CCMoveTo>(
        [&](CCMoveTo* made) { return made->initWithDurationPosition(seconds, position); });
}

bool CCMoveTo::initWithDurationPosition(float seconds, const CCPoint& position) {
    // The delta is not set here; it depends on where the node is when the move starts.
    if (!initWithDuration(seconds)) return false;
    m_endPosition = position;
    return true;
}

void CCMoveTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // Without a target the old start and delta stay, and update returns early anyway.
    if (target == nullptr) return;
    m_startPosition = target->getPosition();
    // From (10, 10) to an end of (50, 30) the delta is (40, 20), so t = 0.5 puts the node at (30,
    // 20).
    m_delta = CCPoint(m_endPosition.x - m_startPosition.x, m_endPosition.y - m_startPosition.y);
}

void CCMoveTo::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    target->setPosition(CCPoint(m_startPosition.x + m_delta.x * t, m_startPosition.y + m_delta.y * t));
}

CCObject* CCMoveTo::copyInto(CCCopyHolder* holder) {
    CCMoveTo* copy = detail::copyObjectFor<CCMoveTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDurationPosition(getDuration(), m_endPosition))
        logDebugMessage("CCMoveTo: the copy refused its settings");
    return copy;
}

CCMoveBy* CCMoveBy::createWithDurationPosition(float seconds, const CCPoint& delta) {
    return ccCreate<CCMoveBy>([&](CCMoveBy* made) { return made->initWithDurationPosition(seconds, delta); });
}

bool CCMoveBy::initWithDurationPosition(float seconds, const CCPoint& delta) {
    if (!initWithDuration(seconds)) return false;
    // The end position is left at its default; the base start's end − start delta is overwritten,
    // so a move-by never goes by its end position.
    m_delta = delta;
    return true;
}

void CCMoveBy::startWithTarget(CCNode* target) {
    // The base start would replace the delta with end - start; keep the given one.
    CCPoint delta = m_delta;
    // The base start still records the start position, which update adds the delta to.
    CCMoveTo::startWithTarget(target);
    m_delta = delta;
}

CCFiniteTimeAction* CCMoveBy::reverse() {
    // Reverse is defined only for the move-by, as a fixed −delta over the same duration.
    return createWithDurationPosition(getDuration(), CCPoint(-m_delta.x, -m_delta.y));
}

CCObject* CCMoveBy::copyInto(CCCopyHolder* holder) {
    CCMoveBy* copy = detail::copyObjectFor<CCMoveBy>(holder);
    CCCopyHolder inner{copy};
    // The move-to copy runs first on a holder around this copy and copies the end position; the
    // init below then sets the delta, which is what a move-by uses.
    CCMoveTo::copyInto(&inner);
    if (!copy->initWithDurationPosition(getDuration(), m_delta))
        logDebugMessage("CCMoveBy: the copy refused its settings");
    return copy;
}

} // namespace kvengine
