/*
 * Easing wrappers that take over an interval action's timing. The wrapper runs as its own interval
 * action and starts and stops the inner action alongside itself. On each update it maps the
 * progress t through a curve and passes the result on through updateInner. Factories build through
 * ccCreate with an init lambda, and rate eases keep a power that their curves use. Reverses are
 * built from the inner action's reverse, swapping the in and out curves where a pair exists.
 */
#include "engine/actions/CCActionEase.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCEaseCurves.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

namespace {

// Both helpers hand ccCreate a lambda that calls the matching init on the new object.
template <class T> T* makeEase(CCActionInterval* action) {
    return ccCreate<T>([&](T* made) { return made->initWithAction(action); });
}

template <class T> T* makeRateEase(CCActionInterval* action, float rate) {
    return ccCreate<T>([&](T* made) { return made->initWithActionRate(action, rate); });
}

} // namespace

CCActionEase* CCActionEase::createWithAction(CCActionInterval* action) {
    return makeEase<CCActionEase>(action);
}

// A null inner action refuses init. The duration is taken once here, so later changes to the inner
// duration are not followed.
bool CCActionEase::initWithAction(CCActionInterval* action) {
    if (action == nullptr) {
        logDebugMessage("CCActionEase: no action to ease");
        return false;
    }
    if (!initWithDuration(action->getDuration())) return false;
    m_inner = action;
    return true;
}

// The wrapper's own start resets its elapsed time first; the inner action is started on the same
// node so its update has a target.
void CCActionEase::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    if (m_inner != nullptr) m_inner->startWithTarget(target);
}

// The inner action is stopped first, while the wrapper still holds its target.
void CCActionEase::stop() {
    if (m_inner != nullptr) m_inner->stop();
    CCActionInterval::stop();
}

void CCActionEase::update(float t) {
    updateInner(t);
}

void CCActionEase::updateInner(float t) {
    if (m_inner != nullptr) m_inner->update(t);
}

CCActionInterval* CCActionEase::innerReverse() const {
    if (m_inner == nullptr) return nullptr;
    // reverse() returns a finite-time action, so an inner action whose reverse is not an interval
    // action (an instant one, say) gives null here.
    CCActionInterval* reversed = dynamic_cast<CCActionInterval*>(m_inner->reverse());
    if (reversed == nullptr) logDebugMessage("CCActionEase: the eased action has no reverse");
    return reversed;
}

// The result is a plain ease with curve t whatever the subclass. The exponential and sine in-out
// eases have no reverse of their own, so they get this one.
CCFiniteTimeAction* CCActionEase::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner != nullptr ? createWithAction(inner) : nullptr;
}

CCObject* CCActionEase::copyInto(CCCopyHolder* holder) {
    CCActionEase* copy = detail::copyObjectFor<CCActionEase>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The inner copy is autoreleased before the wrapper takes it. Init also resets the copy's
    // duration from that copy.
    if (m_inner != nullptr &&
        !copy->initWithAction(static_cast<CCActionInterval*>(m_inner->copy()->autorelease())))
        logDebugMessage("CCActionEase: the copy refused the eased action's copy");
    return copy;
}

// Rate eases.

CCEaseRateAction* CCEaseRateAction::createWithActionRate(CCActionInterval* action, float rate) {
    return makeRateEase<CCEaseRateAction>(action, rate);
}

// The rate is stored only after the ease part accepts the inner action.
bool CCEaseRateAction::initWithActionRate(CCActionInterval* action, float rate) {
    if (!initWithAction(action)) return false;
    m_rate = rate;
    return true;
}

// Example: rate 2 reverses to a rate ease of 0.5. CCEaseIn and CCEaseOut inherit this, so their
// reverse is a CCEaseRateAction, which passes t unchanged.
CCFiniteTimeAction* CCEaseRateAction::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner != nullptr ? CCEaseRateAction::createWithActionRate(inner, 1.0f / m_rate) : nullptr;
}

CCObject* CCEaseRateAction::copyInto(CCCopyHolder* holder) {
    CCEaseRateAction* copy = detail::copyObjectFor<CCEaseRateAction>(holder);
    CCCopyHolder inner{copy};
    // The base copy leaves the rate alone, so it is copied afterwards.
    CCActionEase::copyInto(&inner);
    copy->m_rate = m_rate;
    return copy;
}

CCEaseIn* CCEaseIn::createWithActionRate(CCActionInterval* action, float rate) {
    return makeRateEase<CCEaseIn>(action, rate);
}

void CCEaseIn::update(float t) {
    updateInner(ease::rateIn(t, m_rate));
}

CCObject* CCEaseIn::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseIn, CCEaseRateAction>(this, holder);
}

CCEaseOut* CCEaseOut::createWithActionRate(CCActionInterval* action, float rate) {
    return makeRateEase<CCEaseOut>(action, rate);
}

void CCEaseOut::update(float t) {
    updateInner(ease::rateOut(t, m_rate));
}

CCObject* CCEaseOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseOut, CCEaseRateAction>(this, holder);
}

CCEaseInOut* CCEaseInOut::createWithActionRate(CCActionInterval* action, float rate) {
    // Example: 3.0 passes silently and 2.5 is logged; both still build the ease.
    if (std::trunc(rate) != rate)
        logDebugMessage("CCEaseInOut: rate %f is not a whole number", static_cast<double>(rate));
    return makeRateEase<CCEaseInOut>(action, rate);
}

void CCEaseInOut::update(float t) {
    updateInner(ease::rateInOut(t, m_rate));
}

CCFiniteTimeAction* CCEaseInOut::reverse() {
    CCActionInterval* inner = innerReverse();
    // Keeps the same rate, unlike CCEaseRateAction's reverse, which inverts it.
    return inner != nullptr ? makeRateEase<CCEaseInOut>(inner, m_rate) : nullptr;
}

CCObject* CCEaseInOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseInOut, CCEaseRateAction>(this, holder);
}

// Exponential eases.

CCEaseExponentialIn* CCEaseExponentialIn::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseExponentialIn>(action);
}

void CCEaseExponentialIn::update(float t) {
    updateInner(ease::exponentialIn(t));
}

CCFiniteTimeAction* CCEaseExponentialIn::reverse() {
    CCActionInterval* inner = innerReverse();
    // Exponential in and out reverse into each other around the inner reverse.
    return inner != nullptr ? CCEaseExponentialOut::createWithAction(inner) : nullptr;
}

CCObject* CCEaseExponentialIn::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseExponentialIn, CCActionEase>(this, holder);
}

CCEaseExponentialOut* CCEaseExponentialOut::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseExponentialOut>(action);
}

void CCEaseExponentialOut::update(float t) {
    updateInner(ease::exponentialOut(t));
}

CCFiniteTimeAction* CCEaseExponentialOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner != nullptr ? CCEaseExponentialIn::createWithAction(inner) : nullptr;
}

CCObject* CCEaseExponentialOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseExponentialOut, CCActionEase>(this, holder);
}

CCEaseExponentialInOut* CCEaseExponentialInOut::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseExponentialInOut>(action);
}

// There is no reverse override here, so it falls back to CCActionEase::reverse, a plain ease.
void CCEaseExponentialInOut::update(float t) {
    updateInner(ease::exponentialInOut(t));
}

CCObject* CCEaseExponentialInOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseExponentialInOut, CCActionEase>(this, holder);
}

// Sine eases.

CCEaseSineIn* CCEaseSineIn::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseSineIn>(action);
}

void CCEaseSineIn::update(float t) {
    updateInner(ease::sineIn(t));
}

// Sine in and out reverse into each other, like the exponential pair.
CCFiniteTimeAction* CCEaseSineIn::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner != nullptr ? CCEaseSineOut::createWithAction(inner) : nullptr;
}

CCObject* CCEaseSineIn::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseSineIn, CCActionEase>(this, holder);
}

CCEaseSineOut* CCEaseSineOut::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseSineOut>(action);
}

void CCEaseSineOut::update(float t) {
    updateInner(ease::sineOut(t));
}

CCFiniteTimeAction* CCEaseSineOut::reverse() {
    CCActionInterval* inner = innerReverse();
    return inner != nullptr ? CCEaseSineIn::createWithAction(inner) : nullptr;
}

CCObject* CCEaseSineOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseSineOut, CCActionEase>(this, holder);
}

CCEaseSineInOut* CCEaseSineInOut::createWithAction(CCActionInterval* action) {
    return makeEase<CCEaseSineInOut>(action);
}

// Like the exponential in-out, this inherits the plain-ease reverse.
void CCEaseSineInOut::update(float t) {
    updateInner(ease::sineInOut(t));
}

CCObject* CCEaseSineInOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseSineInOut, CCActionEase>(this, holder);
}

} // namespace kvengine
