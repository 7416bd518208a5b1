/*
 * Scale actions. CCScaleTo records the node's x and y scales at start and moves each linearly to
 * its end scale. CCScaleBy reuses that code but keeps its factors in the end-scale fields and
 * recomputes the deltas after the base start. Since the deltas are fixed at start, update only
 * adds delta times t.
 */
#include "engine/actions/CCScaleTo.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

CCScaleTo* CCScaleTo::createWithDurationScale(float seconds, float scale) {
    return createWithDurationScaleXY(seconds, scale, scale);
}

CCScaleTo* CCScaleTo::createWithDurationScaleXY(float seconds, float scaleX, float scaleY) {
    return ccCreate<CCScaleTo>(
        [&](CCScaleTo* made) { return made->initWithDurationScaleXY(seconds, scaleX, scaleY); });
}

bool CCScaleTo::initWithDurationScaleXY(float seconds, float scaleX, float scaleY) {
    if (!initWithDuration(seconds)) return false;
    m_endScaleX = scaleX;
    m_endScaleY = scaleY;
    return true;
}

void CCScaleTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    m_startScaleX = target->getScaleX();
    m_startScaleY = target->getScaleY();
    m_deltaX = m_endScaleX - m_startScaleX;
    // Example: start 1 and end 3 give a delta of 2, so t = 0.5 sets the scale to 2.
    m_deltaY = m_endScaleY - m_startScaleY;
}

void CCScaleTo::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    target->setScaleX(m_startScaleX + m_deltaX * t);
    target->setScaleY(m_startScaleY + m_deltaY * t);
}

CCObject* CCScaleTo::copyInto(CCCopyHolder* holder) {
    CCScaleTo* copy = detail::copyObjectFor<CCScaleTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDurationScaleXY(getDuration(), m_endScaleX, m_endScaleY))
        logDebugMessage("CCScaleTo: the copy refused its settings");
    return copy;
}

CCScaleBy* CCScaleBy::createWithDurationScale(float seconds, float factor) {
    return createWithDurationScaleXY(seconds, factor, factor);
}

CCScaleBy* CCScaleBy::createWithDurationScaleXY(float seconds, float factorX, float factorY) {
    return ccCreate<CCScaleBy>(
        [&](CCScaleBy* made) { return made->initWithDurationScaleXY(seconds, factorX, factorY); });
}

void CCScaleBy::startWithTarget(CCNode* target) {
    CCScaleTo::startWithTarget(target);
    if (target == nullptr) return;
    // The end scales hold the factors here.
    m_deltaX = m_startScaleX * m_endScaleX - m_startScaleX;
    m_deltaY = m_startScaleY * m_endScaleY - m_startScaleY;
}

CCFiniteTimeAction* CCScaleBy::reverse() {
    // Run from where the forward action left the node, inverted factors bring it back: a scale by
    // 2 is undone by a scale by 0.5.
    return createWithDurationScaleXY(getDuration(), 1.0f / m_endScaleX, 1.0f / m_endScaleY);
}

CCObject* CCScaleBy::copyInto(CCCopyHolder* holder) {
    CCScaleBy* copy = detail::copyObjectFor<CCScaleBy>(holder);
    CCCopyHolder inner{copy};
    // The base copy re-initialises this copy from the duration and the end-scale fields, which
    // here hold the factors.
    CCScaleTo::copyInto(&inner);
    return copy;
}

} // namespace kvengine
