/*
 * Call-function actions hold a selector target through retainAsTarget and, when started, call a
 * member-function pointer on it. Each subclass keeps its own selector and overrides execute to
 * pass the running node, the node with a data pointer, or a retained object. The inherited
 * selectors stay null in subclasses, so only the override calls anything. Copies re-run init so
 * that each takes its own hold on the selector target.
 */
#include "engine/actions/CCCallFunc.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCCallFunc::~CCCallFunc() {
    // Gives back the hold taken in initWithTarget.
    if (m_selectorTarget != nullptr) m_selectorTarget->releaseAsTarget();
}

CCCallFunc* CCCallFunc::createWithTargetSelector(CCObject* target, SEL_CallFunc selector) {
    CCCallFunc* action = new CCCallFunc();
    // The selector is set only after init succeeds; on failure the new object is released and null
    // is returned.
    if (!action->initWithTarget(target)) {
        action->release();
        return nullptr;
    }
    action->m_callFunc = selector;
    action->autorelease();
    return action;
}

bool CCCallFunc::initWithTarget(CCObject* target) {
    // A null target drops any held target and leaves none.
    if (target != nullptr) target->retainAsTarget();
    if (m_selectorTarget != nullptr) m_selectorTarget->releaseAsTarget();
    m_selectorTarget = target;
    return true;
}

bool CCCallFunc::setScriptFunctionName(const char* name) {
    // A null name is stored as an empty string.
    m_scriptFunctionName = name != nullptr ? name : "";
    return true;
}

void CCCallFunc::execute() {
    CCObject* target = m_selectorTarget;
    SEL_CallFunc selector = m_callFunc;
    // Nothing is called unless both a selector and a selector target are set.
    if (selector != nullptr && target != nullptr) (target->*selector)();
}

void CCCallFunc::startWithTarget(CCNode* target) {
    // The base start runs first, so execute in the subclasses reads the running node from
    // getTarget.
    CCActionInstant::startWithTarget(target);
    execute();
}

CCObject* CCCallFunc::copyInto(CCCopyHolder* holder) {
    CCCallFunc* copy = detail::copyObjectFor<CCCallFunc>(holder);
    CCCopyHolder inner{copy};
    CCActionInstant::copyInto(&inner);
    // The copy's init takes its own hold on the same selector target, and the selector and script
    // name are then copied as they are.
    if (!copy->initWithTarget(m_selectorTarget))
        logDebugMessage("CCCallFunc: the copy refused the selector target");
    copy->m_callFunc = m_callFunc;
    copy->m_scriptFunctionName = m_scriptFunctionName;
    return copy;
}

CCCallFuncN* CCCallFuncN::createWithTargetSelector(CCObject* target, SEL_CallFuncN selector) {
    return ccCreate<CCCallFuncN>(
        [&](CCCallFuncN* made) { return made->initWithTargetSelector(target, selector); });
}

bool CCCallFuncN::initWithTargetSelector(CCObject* target, SEL_CallFuncN selector) {
    if (!CCCallFunc::initWithTarget(target)) return false;
    m_callFuncN = selector;
    return true;
}

void CCCallFuncN::execute() {
    CCObject* target = m_selectorTarget;
    SEL_CallFuncN selector = m_callFuncN;
    // The node passed is the one the action runs on.
    CCNode* node = getTarget();
    if (selector != nullptr && target != nullptr) (target->*selector)(node);
}

CCObject* CCCallFuncN::copyInto(CCCopyHolder* holder) {
    CCCallFuncN* copy = detail::copyObjectFor<CCCallFuncN>(holder);
    CCCopyHolder inner{copy};
    CCCallFunc::copyInto(&inner);
    // The base copy has already taken a hold; this second init takes the new hold before releasing
    // the old one, so a single hold remains.
    if (!copy->initWithTargetSelector(m_selectorTarget, m_callFuncN))
        logDebugMessage("CCCallFuncN: the copy refused the selector target");
    return copy;
}

CCCallFuncND* CCCallFuncND::createWithTargetSelectorData(CCObject* target, SEL_CallFuncND selector,
                                                         void* data) {
    return ccCreate<CCCallFuncND>(
        [&](CCCallFuncND* made) { return made->initWithTargetSelectorData(target, selector, data); });
}

bool CCCallFuncND::initWithTargetSelectorData(CCObject* target, SEL_CallFuncND selector, void* data) {
    // The N selector is set to null, so only this class's selector is called.
    if (!CCCallFuncN::initWithTargetSelector(target, nullptr)) return false;
    m_callFuncND = selector;
    m_data = data;
    return true;
}

void CCCallFuncND::execute() {
    CCObject* target = m_selectorTarget;
    SEL_CallFuncND selector = m_callFuncND;
    CCNode* node = getTarget();
    if (selector != nullptr && target != nullptr) (target->*selector)(node, m_data);
}

CCObject* CCCallFuncND::copyInto(CCCopyHolder* holder) {
    CCCallFuncND* copy = detail::copyObjectFor<CCCallFuncND>(holder);
    CCCopyHolder inner{copy};
    CCCallFuncN::copyInto(&inner);
    if (!copy->initWithTargetSelectorData(m_selectorTarget, m_callFuncND, m_data))
        logDebugMessage("CCCallFuncND: the copy refused the selector target");
    return copy;
}

CCCallFuncO* CCCallFuncO::createWithTargetSelectorObject(CCObject* target, SEL_CallFuncO selector,
                                                         CCObject* object) {
    return ccCreate<CCCallFuncO>(
        [&](CCCallFuncO* made) { return made->initWithTargetSelectorObject(target, selector, object); });
}

bool CCCallFuncO::initWithTargetSelectorObject(CCObject* target, SEL_CallFuncO selector, CCObject* object) {
    if (!CCCallFunc::initWithTarget(target)) return false;
    // m_object holds the object for the action's life, and it is passed to the selector as is.
    m_object = object;
    m_callFuncO = selector;
    return true;
}

void CCCallFuncO::execute() {
    CCObject* target = m_selectorTarget;
    SEL_CallFuncO selector = m_callFuncO;
    if (selector != nullptr && target != nullptr) (target->*selector)(m_object);
}

CCObject* CCCallFuncO::copyInto(CCCopyHolder* holder) {
    CCCallFuncO* copy = detail::copyObjectFor<CCCallFuncO>(holder);
    CCCopyHolder inner{copy};
    CCCallFunc::copyInto(&inner);
    if (!copy->initWithTargetSelectorObject(m_selectorTarget, m_callFuncO, m_object))
        logDebugMessage("CCCallFuncO: the copy refused the selector target");
    return copy;
}

} // namespace kvengine
