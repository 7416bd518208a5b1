/*
 * Instant actions that do their work when started and finish on their first step. CCActionInstant
 * supplies that behaviour: step updates with 1, isDone answers true, and reverse returns an
 * autoreleased copy. CCPlace sets the node's position. CCHide and CCShow set visibility and
 * reverse into each other, and CCInvertVisibility flips it.
 */
#include "engine/actions/CCActionInstant.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

// dt is ignored. Because isDone is true, the manager removes the action after this one step.
void CCActionInstant::step(float /*dt*/) {
    update(1.0f);
}

void CCActionInstant::update(float /*t*/) {}

CCFiniteTimeAction* CCActionInstant::reverse() {
    // Returns a new action, not this one. Subclasses without their own reverse, such as
    // CCInvertVisibility, reverse into a copy of themselves.
    return static_cast<CCFiniteTimeAction*>(copy()->autorelease());
}

CCObject* CCActionInstant::copyInto(CCCopyHolder* holder) {
    CCActionInstant* copy = detail::copyObjectFor<CCActionInstant>(holder);
    CCCopyHolder inner{copy};
    // Only the tag and duration are copied here; subclasses add their own fields after this call.
    CCFiniteTimeAction::copyInto(&inner);
    return copy;
}

CCPlace* CCPlace::createWithPosition(const CCPoint& position) {
    return ccCreate<CCPlace>([&](CCPlace* made) { return made->initWithPosition(position); });
}

bool CCPlace::initWithPosition(const CCPoint& position) {
    m_position = position;
    return true;
}

// The base start binds the target first; with a null target nothing moves.
void CCPlace::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    if (target != nullptr) target->setPosition(m_position);
}

CCObject* CCPlace::copyInto(CCCopyHolder* holder) {
    CCPlace* copy = detail::copyObjectFor<CCPlace>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    if (!copy->initWithPosition(m_position)) logDebugMessage("CCPlace: the copy refused its settings");
    return copy;
}

CCHide* CCHide::create() {
    CCHide* action = new CCHide();
    action->autorelease();
    return action;
}

void CCHide::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    if (target != nullptr) target->setVisible(false);
}

// A fresh CCShow; the tag of this action is not carried over.
CCFiniteTimeAction* CCHide::reverse() {
    return CCShow::create();
}

CCObject* CCHide::copyInto(CCCopyHolder* holder) {
    CCHide* copy = detail::copyObjectFor<CCHide>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    return copy;
}

CCShow* CCShow::create() {
    CCShow* action = new CCShow();
    action->autorelease();
    return action;
}

void CCShow::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    if (target != nullptr) target->setVisible(true);
}

CCFiniteTimeAction* CCShow::reverse() {
    return CCHide::create();
}

CCObject* CCShow::copyInto(CCCopyHolder* holder) {
    CCShow* copy = detail::copyObjectFor<CCShow>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    return copy;
}

CCInvertVisibility* CCInvertVisibility::create() {
    CCInvertVisibility* action = new CCInvertVisibility();
    action->autorelease();
    return action;
}

void CCInvertVisibility::startWithTarget(CCNode* target) {
    CCActionInstant::startWithTarget(target);
    // Visibility is read at start time, so this flips whatever the node shows then. Its inherited
    // reverse, a copy, flips it back.
    if (target != nullptr) target->setVisible(!target->isVisible());
}

CCObject* CCInvertVisibility::copyInto(CCCopyHolder* holder) {
    CCInvertVisibility* copy = detail::copyObjectFor<CCInvertVisibility>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    return copy;
}

} // namespace kvengine
