/*
 * Bounce eases over an inner interval action, sharing a CCEaseBounce base between the ease and the
 * three curve classes. Each update sends the curved t from the curve table to updateInner, and in
 * and out reverse into each other. The subclasses name CCEaseBounce as their copy base, and it in
 * turn names CCActionEase.
 */
#include "engine/actions/CCEaseBounce.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCEaseCurves.h"

namespace kvengine {

namespace {

// A failed init releases the new ease and returns null; a successful one is autoreleased.
template <class T> T* easeBounceMakeEase(CCActionInterval* action) {
    T* ease = new T();
    if (!ease->initWithAction(action)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

} // namespace

// The middle link of the copy chain: subclasses pass through here before reaching CCActionEase.
CCObject* CCEaseBounce::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBounce, CCActionEase>(this, holder);
}

CCEaseBounceIn* CCEaseBounceIn::createWithAction(CCActionInterval* action) {
    return easeBounceMakeEase<CCEaseBounceIn>(action);
}

void CCEaseBounceIn::update(float t) {
    updateInner(ease::bounceIn(t));
}

CCFiniteTimeAction* CCEaseBounceIn::reverse() {
    CCActionInterval* inner = innerReverse();
    // A null inner reverse gives a null result instead of an ease with no inner action.
    return inner != nullptr ? CCEaseBounceOut::createWithAction(inner) : nullptr;
}

CCObject* CCEaseBounceIn::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBounceIn, CCEaseBounce>(this, holder);
}

CCEaseBounceOut* CCEaseBounceOut::createWithAction(CCActionInterval* action) {
    return easeBounceMakeEase<CCEaseBounceOut>(action);
}

void CCEaseBounceOut::update(float t) {
    updateInner(ease::bounceOut(t));
}

CCFiniteTimeAction* CCEaseBounceOut::reverse() {
    CCActionInterval* inner = innerReverse();
    // Mirrors the in ease: bounce-out reversed becomes bounce-in over the reversed inner action.
    return inner != nullptr ? CCEaseBounceIn::createWithAction(inner) : nullptr;
}

CCObject* CCEaseBounceOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBounceOut, CCEaseBounce>(this, holder);
}

CCEaseBounceInOut* CCEaseBounceInOut::createWithAction(CCActionInterval* action) {
    return easeBounceMakeEase<CCEaseBounceInOut>(action);
}

// In-out defines its curve and copy here but no reverse of its own.
void CCEaseBounceInOut::update(float t) {
    updateInner(ease::bounceInOut(t));
}

CCObject* CCEaseBounceInOut::copyInto(CCCopyHolder* holder) {
    return detail::copyWithBase<CCEaseBounceInOut, CCEaseBounce>(this, holder);
}

} // namespace kvengine
