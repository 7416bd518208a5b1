/*
 * Wraps an interval action and runs it at a changed rate. Start, stop and step are forwarded to
 * the inner action, with each step's delta multiplied by m_speed on the way. The wrapper counts as
 * done once the inner action is done, or at once when it has none. Reverse and copy each build a
 * new wrapper with the same speed around a reversed or copied inner action.
 */
#include "engine/actions/CCSpeed.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCSpeed* CCSpeed::createWithActionSpeed(CCActionInterval* action, float speed) {
    return ccCreate<CCSpeed>([&](CCSpeed* made) { return made->initWithActionSpeed(action, speed); });
}

bool CCSpeed::initWithActionSpeed(CCActionInterval* action, float speed) {
    if (action == nullptr) {
        logDebugMessage("CCSpeed: no action to run");
        return false;
    }
    // m_inner is a CCRetained, so this assignment is what keeps the inner action alive for the
    // wrapper's lifetime.
    m_inner = action;
    m_speed = speed;
    return true;
}

void CCSpeed::startWithTarget(CCNode* target) {
    // The wrapper is bound first and the inner action then gets the same target, so both act on
    // one node.
    CCAction::startWithTarget(target);
    if (m_inner != nullptr) m_inner->startWithTarget(target);
}

void CCSpeed::stop() {
    // The inner action is stopped before the wrapper unbinds, the reverse of the start order.
    if (m_inner != nullptr) m_inner->stop();
    CCAction::stop();
}

void CCSpeed::step(float dt) {
    // With dt 0.016 and speed 2 the inner action advances 0.032; with speed 0 it advances nothing
    // and so never finishes.
    if (m_inner != nullptr) m_inner->step(dt * m_speed);
}

bool CCSpeed::isDone() {
    return m_inner == nullptr || m_inner->isDone();
}

CCSpeed* CCSpeed::reverse() {
    // dynamic_cast yields null when the inner reverse is not an interval action, and that case is
    // refused below.
    CCActionInterval* inner =
        m_inner != nullptr ? dynamic_cast<CCActionInterval*>(m_inner->reverse()) : nullptr;
    if (inner == nullptr) {
        logDebugMessage("CCSpeed: the inner action has no reverse");
        return nullptr;
    }
    return createWithActionSpeed(inner, m_speed);
}

CCObject* CCSpeed::copyInto(CCCopyHolder* holder) {
    CCSpeed* copy = static_cast<CCSpeed*>(detail::copyWithBase<CCSpeed, CCAction>(this, holder));
    copy->m_speed = m_speed;
    CCObject* innerCopy = m_inner != nullptr ? m_inner->copy() : nullptr;
    // The inner copy is autoreleased before init so that m_inner's reference is what keeps it;
    // with no inner action the copy keeps a null one and reports done at once.
    if (innerCopy != nullptr &&
        !copy->initWithActionSpeed(static_cast<CCActionInterval*>(innerCopy->autorelease()), m_speed))
        logDebugMessage("CCSpeed: the copy refused the inner action's copy");
    return copy;
}

} // namespace kvengine
