/*
 * Moves a node along cubic Bezier curves, with bezierAt evaluating one coordinate. CCBezierBy
 * keeps the curve as offsets from the start position it records in startWithTarget, and each
 * update adds the offset at t to that position. CCBezierTo keeps the absolute points and, at each
 * start, rewrites the offset path from them and the new start position, which the inherited update
 * then uses.
 */
#include "engine/actions/CCBezierBy.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

float bezierAt(float a, float b, float c, float d, float t) {
    // Example with a = 0, b = 10, c = 20, d = 30 at t = 0.5: 0 + 3.75 + 7.5 + 3.75 = 15. t = 0
    // gives a, and t = 1 gives d.
    return std::pow(1.0f - t, 3.0f) * a + 3.0f * t * std::pow(1.0f - t, 2.0f) * b +
           3.0f * std::pow(t, 2.0f) * (1.0f - t) * c + std::pow(t, 3.0f) * d;
}

CCBezierBy* CCBezierBy::createWithDurationConfig(float seconds, const CCBezierPoints& path) {
    return ccCreate<CCBezierBy>(
        [&](CCBezierBy* made) { return made->initWithDurationConfig(seconds, path); });
}

bool CCBezierBy::initWithDurationConfig(float seconds, const CCBezierPoints& path) {
    if (!initWithDuration(seconds)) return false;
    m_path = path;
    return true;
}

void CCBezierBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (target != nullptr) m_startPosition = target->getPosition();
}

void CCBezierBy::update(float t) {
    CCNode* target = getTarget();
    if (target == nullptr) return;
    // The first point is 0 because the path is relative, so at t = 1 the node sits at start +
    // endPosition.
    float x = bezierAt(0.0f, m_path.controlPoint1.x, m_path.controlPoint2.x, m_path.endPosition.x, t);
    float y = bezierAt(0.0f, m_path.controlPoint1.y, m_path.controlPoint2.y, m_path.endPosition.y, t);
    target->setPosition(CCPoint(m_startPosition.x + x, m_startPosition.y + y));
}

CCFiniteTimeAction* CCBezierBy::reverse() {
    const CCPoint& end = m_path.endPosition;
    CCBezierPoints back;
    back.endPosition = CCPoint(-end.x, -end.y);
    // The reversed curve starts where this one ends, so every point is made relative to the end
    // and the two control points swap. Example: end (100, 0) with control points (0, 50) and (100,
    // 50) gives end (-100, 0) with control points (0, 50) and (-100, 50).
    back.controlPoint1 = CCPoint(m_path.controlPoint2.x - end.x, m_path.controlPoint2.y - end.y);
    back.controlPoint2 = CCPoint(m_path.controlPoint1.x - end.x, m_path.controlPoint1.y - end.y);
    return createWithDurationConfig(getDuration(), back);
}

CCObject* CCBezierBy::copyInto(CCCopyHolder* holder) {
    CCBezierBy* copy = detail::copyObjectFor<CCBezierBy>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy gets the base interval state first, then the same duration and offset path.
    if (!copy->CCBezierBy::initWithDurationConfig(getDuration(), m_path))
        logDebugMessage("CCBezierBy: the copy refused its settings");
    return copy;
}

CCBezierTo* CCBezierTo::createWithDurationConfig(float seconds, const CCBezierPoints& path) {
    return ccCreate<CCBezierTo>(
        [&](CCBezierTo* made) { return made->initWithDurationConfig(seconds, path); });
}

bool CCBezierTo::initWithDurationConfig(float seconds, const CCBezierPoints& path) {
    if (!CCBezierBy::initWithDurationConfig(seconds, path)) return false;
    // The path is stored twice: the base init keeps it as offsets, and here it is kept unchanged
    // for later starts.
    m_absolutePath = path;
    return true;
}

void CCBezierTo::startWithTarget(CCNode* target) {
    CCBezierBy::startWithTarget(target);
    const CCPoint& s = m_startPosition;
    // Example: an absolute end of (200, 100) seen from a start at (50, 50) becomes the offset
    // (150, 50).
    m_path.endPosition = CCPoint(m_absolutePath.endPosition.x - s.x, m_absolutePath.endPosition.y - s.y);
    m_path.controlPoint1 =
        CCPoint(m_absolutePath.controlPoint1.x - s.x, m_absolutePath.controlPoint1.y - s.y);
    m_path.controlPoint2 =
        CCPoint(m_absolutePath.controlPoint2.x - s.x, m_absolutePath.controlPoint2.y - s.y);
}

CCObject* CCBezierTo::copyInto(CCCopyHolder* holder) {
    CCBezierTo* copy = detail::copyObjectFor<CCBezierTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy is re-initialised from the absolute path, so it works out its own offsets when it
    // starts.
    if (!copy->initWithDurationConfig(getDuration(), m_absolutePath))
        logDebugMessage("CCBezierTo: the copy refused its settings");
    return copy;
}

} // namespace kvengine
