/*
 * Binds a touch delegate to a priority and, for targeted handlers, to a swallow flag and a set of
 * touches the delegate has claimed. init retains the delegate's owner and the destructor releases
 * it, so the owner lives as long as its handler. The create functions return an autoreleased
 * handler, or null when init fails.
 */
#include "engine/input/CCTouchHandler.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCTouchDelegate.h"

namespace kvengine {

CCTouchHandler::~CCTouchHandler() {
    if (delegate_ != nullptr) {
        delegate_->releaseOwner();
    }
}

bool CCTouchHandler::init(CCTouchDelegate* delegate, int priority) {
    // Without a delegate there is no owner to retain and nothing to deliver to.
    if (delegate == nullptr) {
        logDebugMessage("CCTouchHandler: a touch handler needs a delegate");
        return false;
    }
    delegate_ = delegate;
    delegate_->retainOwner();
    priority_ = priority;
    return true;
}

CCStandardTouchHandler* CCStandardTouchHandler::create(CCTouchDelegate* delegate) {
    auto* handler = new CCStandardTouchHandler();
    if (!handler->init(delegate, 0)) {
        // delegate_ is still null after a failed init, so the destructor skips releaseOwner.
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

CCTargetedTouchHandler* CCTargetedTouchHandler::create(CCTouchDelegate* delegate, int priority,
                                                       bool swallowsTouches) {
    auto* handler = new CCTargetedTouchHandler();
    if (!handler->initWithSwallowing(delegate, priority, swallowsTouches)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCTargetedTouchHandler::initWithSwallowing(CCTouchDelegate* delegate, int priority,
                                                bool swallowsTouches) {
    if (!CCTouchHandler::init(delegate, priority)) {
        return false;
    }
    // The claimed set is made only once, so a repeated init keeps the touches already claimed.
    if (claimedTouches_ == nullptr) {
        claimedTouches_.adopt(new CCSet());
    }
    swallowsTouches_ = swallowsTouches;
    return true;
}

} // namespace kvengine
