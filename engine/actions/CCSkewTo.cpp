/*
 * Skew actions. CCSkewTo reduces the node's skews at start and moves each the short way to its end
 * skew. CCSkewBy stores its deltas both as end skews and in m_skewX and m_skewY, lets the base
 * start run, then replaces the deltas with the raw ones and sets the end skews from them.
 * initWithDuration is virtual, so a call through a CCSkewTo pointer reaches CCSkewBy's version.
 */
#include "engine/actions/CCSkewTo.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

namespace {

// The shortest signed way from one angle to another, as the rotate-to action turns.
float wrapDifference(float difference) {
    if (difference > 180.0f) difference -= 360.0f;
    if (difference < -180.0f) difference += 360.0f;
    return difference;
}

} // namespace

CCSkewTo* CCSkewTo::createWithDurationSkew(float seconds, float skewX, float skewY) {
    return ccCreate<CCSkewTo>([&](CCSkewTo* made) { return made->initWithDuration(seconds, skewX, skewY); });
}

bool CCSkewTo::initWithDuration(float seconds, float skewX, float skewY) {
    if (!CCActionInterval::initWithDuration(seconds)) return false;
    m_endSkewX = skewX;
    m_endSkewY = skewY;
    return true;
}

void CCSkewTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target == nullptr) return;
    float x = target->getSkewX();
    // Example: an x skew of 200 becomes 20 and -200 becomes -20; a y skew of -400 becomes -40.
    m_startSkewX = x > 0.0f ? std::fmod(x, 180.0f) : std::fmod(x, -180.0f);
    // Example: start 170 and end -170 give -340, wrapped to +20, so the node ends at 190.
    m_deltaX = wrapDifference(m_endSkewX - m_startSkewX);
    float y = target->getSkewY();
    m_startSkewY = y > 0.0f ? std::fmod(y, 360.0f) : std::fmod(y, -360.0f);
    m_deltaY = wrapDifference(m_endSkewY - m_startSkewY);
}

void CCSkewTo::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    target->setSkewX(m_startSkewX + m_deltaX * t);
    target->setSkewY(m_startSkewY + m_deltaY * t);
}

CCObject* CCSkewTo::copyInto(CCCopyHolder* holder) {
    CCSkewTo* copy = detail::copyObjectFor<CCSkewTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The qualified call stores the end skews without virtual dispatch.
    if (!copy->CCSkewTo::initWithDuration(getDuration(), m_endSkewX, m_endSkewY))
        logDebugMessage("CCSkewTo: the copy refused its settings");
    return copy;
}

CCSkewBy* CCSkewBy::createWithDurationSkew(float seconds, float deltaX, float deltaY) {
    return ccCreate<CCSkewBy>(
        [&](CCSkewBy* made) { return made->initWithDuration(seconds, deltaX, deltaY); });
}

bool CCSkewBy::initWithDuration(float seconds, float deltaX, float deltaY) {
    // The base init also stores the deltas as end skews; m_skewX and m_skewY keep them for start,
    // reverse and copying.
    if (!CCSkewTo::initWithDuration(seconds, deltaX, deltaY)) return false;
    m_skewX = deltaX;
    m_skewY = deltaY;
    return true;
}

void CCSkewBy::startWithTarget(CCNode* target) {
    CCSkewTo::startWithTarget(target);
    // These raw deltas replace the wrapped ones from the base start, so a skew by 270 turns 270
    // degrees, not -90.
    m_deltaX = m_skewX;
    m_deltaY = m_skewY;
    m_endSkewX = m_startSkewX + m_deltaX;
    m_endSkewY = m_startSkewY + m_deltaY;
}

CCFiniteTimeAction* CCSkewBy::reverse() {
    return createWithDurationSkew(getDuration(), -m_skewX, -m_skewY);
}

CCObject* CCSkewBy::copyInto(CCCopyHolder* holder) {
    CCSkewBy* copy = detail::copyObjectFor<CCSkewBy>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDuration(getDuration(), m_skewX, m_skewY))
        logDebugMessage("CCSkewBy: the copy refused its settings");
    return copy;
}

} // namespace kvengine
