/*
 * Three eases that bend the time of an inner interval action with back curves from the shared
 * curve table: each update maps t through its curve and passes the result to updateInner. In and
 * out reverse into each other over the inner action's reverse. Every copy goes through
 * copyWithBase with CCActionEase named as the base.
 */
#include "engine/actions/CCEaseBack.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCEaseCurves.h"

namespace kvengine {

namespace {

// Builds an ease over the given action; a failed init releases the new object and yields null,
// otherwise the object is autoreleased before it is returned.
template <class T> T* easeBackMakeEase(CCActionInterval* action) {
    T* ease = new T();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

} // namespace

CCEaseBackIn* CCEaseBackIn::createWithAction(CCActionInterval* action) {
    return easeBackMakeEase<CCEaseBackIn>(action);
}

void CCEaseBackIn::update(float t) {
    updateInner(ease::backIn(t));
}

CCFiniteTimeAction* CCEaseBackIn::reverse() {
    CCActionInterval* inner = innerReverse();
    // When the inner action has no reverse, the result is null rather than an ease wrapped around
    // nothing.
    return inner != nullptr ? CCEaseBackOut::createWithAction(inner) : nullptr;
}

CCObject* CCEaseBackIn::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBackIn, CCActionEase>(this, holder);
}

CCEaseBackOut* CCEaseBackOut::createWithAction(CCActionInterval* action) {
    return easeBackMakeEase<CCEaseBackOut>(action);
}

void CCEaseBackOut::update(float t) {
    updateInner(ease::backOut(t));
}

CCFiniteTimeAction* CCEaseBackOut::reverse() {
    CCActionInterval* inner = innerReverse();
    // Same rule as the in ease, with the curve kinds swapped back.
    return inner != nullptr ? CCEaseBackIn::createWithAction(inner) : nullptr;
}

CCObject* CCEaseBackOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBackOut, CCActionEase>(this, holder);
}

CCEaseBackInOut* CCEaseBackInOut::createWithAction(CCActionInterval* action) {
    return easeBackMakeEase<CCEaseBackInOut>(action);
}

void CCEaseBackInOut::update(float t) {
    updateInner(ease::backInOut(t));
}

// In-out defines no reverse of its own in this file, only the curve and the copy.
CCObject* CCEaseBackInOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBackInOut, CCActionEase>(this, holder);
}

} // namespace kvengine
