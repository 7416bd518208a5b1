/*
 * Rotation actions. CCRotateTo reads the node's rotation at start, reduces it, and takes the short
 * signed way to the goal. CCRotateBy adds a fixed angle to the rotation at start. Both interpolate
 * linearly in update, so startWithTarget must run first to set the start values.
 */
#include "engine/actions/CCRotateTo.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

CCRotateTo* CCRotateTo::createWithDurationAngle(float seconds, float degrees) {
    return ccCreate<CCRotateTo>([&](CCRotateTo* made) { return made->initWithDuration(seconds, degrees); });
}

bool CCRotateTo::initWithDuration(float seconds, float degrees) {
    if (!CCActionInterval::initWithDuration(seconds)) return false;
    m_destinationAngle = degrees;
    return true;
}

void CCRotateTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    float start = target->getRotation();
    // fmod keeps the sign of its first argument, so 370 becomes 10 and -370 becomes -10; a start
    // of exactly 0 stays 0.
    m_startAngle = start > 0.0f ? std::fmod(start, 360.0f) : std::fmod(start, -360.0f);
    // Example: start 350 and goal 10 give -340, which the wrap below turns into +20.
    m_difference = m_destinationAngle - m_startAngle;
    // Strict tests: a difference of exactly +-180 keeps its sign.
    if (m_difference > 180.0f) m_difference -= 360.0f;
    if (m_difference < -180.0f) m_difference += 360.0f;
}

void CCRotateTo::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    // The node is written from the reduced start, so a node at 730 is set to 10 on the first
    // update; that is the same visual angle.
    target->setRotation(m_startAngle + m_difference * t);
}

CCObject* CCRotateTo::copyInto(CCCopyHolder* holder) {
    CCRotateTo* copy = detail::copyObjectFor<CCRotateTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy gets only the duration and goal angle; its start and difference are recomputed when
    // it starts.
    if (!copy->initWithDuration(getDuration(), m_destinationAngle))
        logDebugMessage("CCRotateTo: the copy refused its settings");
    return copy;
}

CCRotateBy* CCRotateBy::createWithDurationAngle(float seconds, float degrees) {
    return ccCreate<CCRotateBy>([&](CCRotateBy* made) { return made->initWithDuration(seconds, degrees); });
}

bool CCRotateBy::initWithDuration(float seconds, float degrees) {
    if (!CCActionInterval::initWithDuration(seconds)) return false;
    m_angle = degrees;
    return true;
}

void CCRotateBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // No wrap is applied here: a rotation by 270 turns 270 degrees, not -90.
    if (target != nullptr) m_startAngle = target->getRotation();
}

void CCRotateBy::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    target->setRotation(m_startAngle + m_angle * t);
}

CCFiniteTimeAction* CCRotateBy::reverse() {
    return createWithDurationAngle(getDuration(), -m_angle);
}

CCObject* CCRotateBy::copyInto(CCCopyHolder* holder) {
    CCRotateBy* copy = detail::copyObjectFor<CCRotateBy>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDuration(getDuration(), m_angle))
        logDebugMessage("CCRotateBy: the copy refused its settings");
    return copy;
}

} // namespace kvengine
