/*
 * Plays a finite action backwards. The wrapper takes its child's duration and starts and stops the
 * child along with itself. On each update it hands the child 1 - t, so t = 0.25 puts the child at
 * 0.75.
 */
#include "engine/actions/CCReverseTime.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCReverseTime* CCReverseTime::createWithAction(CCFiniteTimeAction* action) {
    return ccCreate<CCReverseTime>(&CCReverseTime::initWithAction, action);
}

bool CCReverseTime::initWithAction(CCFiniteTimeAction* action) {
    if (action == nullptr) {
        logDebugMessage("CCReverseTime: no action to reverse");
        return false;
    }
    // The wrapper lasts exactly as long as the child, so the flipped progress maps one to one onto
    // the child's own time.
    if (!initWithDuration(action->getDuration())) return false;
    m_other = action;
    return true;
}

void CCReverseTime::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_other != nullptr) m_other->startWithTarget(target);
}

void CCReverseTime::stop() {
    if (m_other != nullptr) m_other->stop();
    CCActionInterval::stop();
}

void CCReverseTime::update(float t) {
    if (m_other != nullptr) m_other->update(1.0f - t);
}

CCFiniteTimeAction* CCReverseTime::reverse() {
    if (m_other == nullptr) return nullptr;
    // Reversing a reversal gives the forward action back, as a separate copy rather than the held
    // instance.
    return static_cast<CCFiniteTimeAction*>(m_other->copy()->autorelease());
}

CCObject* CCReverseTime::copyInto(CCCopyHolder* holder) {
    CCReverseTime* copy = detail::copyObjectFor<CCReverseTime>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (m_other != nullptr &&
        !copy->initWithAction(static_cast<CCFiniteTimeAction*>(m_other->copy()->autorelease())))
        logDebugMessage("CCReverseTime: the copy refused the reversed action's copy");
    return copy;
}

} // namespace kvengine
