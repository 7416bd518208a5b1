/*
 * Keeps an ordered list of keypad handlers, one per registration, each wrapping a delegate and
 * holding its owner through retainOwner and releaseOwner. dispatchKeyCode raises a lock depth
 * while it calls the delegates. Add and remove requests made during a delivery are queued and
 * applied when the outermost delivery ends, removals first and then additions.
 */
#include "engine/input/CCKeypadDispatcher.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"

namespace kvengine {

CCKeypadHandler::~CCKeypadHandler() {
    // When init fails, create releases a handler whose delegate_ is still null, so this check
    // keeps that path away from a null owner.
    if (delegate_ != nullptr) {
        delegate_->releaseOwner();
    }
}

CCKeypadHandler* CCKeypadHandler::create(CCKeypadDelegate* delegate) {
    auto* handler = new CCKeypadHandler();
    if (!handler->init(delegate)) {
        handler->release();
        return nullptr;
    }
    handler->autorelease();
    return handler;
}

bool CCKeypadHandler::init(CCKeypadDelegate* delegate) {
    if (delegate == nullptr) {
        logDebugMessage("CCKeypadHandler: a keypad handler needs a delegate");
        return false;
    }
    delegate_ = delegate;
    // The owner stays retained for as long as this handler exists; the destructor balances it with
    // releaseOwner.
    delegate_->retainOwner();
    return true;
}

CCKeypadDispatcher::CCKeypadDispatcher() {
    handlers_.adopt(new CCMutableArray<CCKeypadHandler*>());
}

void CCKeypadDispatcher::addDelegate(CCKeypadDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (lockDepth_ > 0) {
        delegatesToAdd_.append(delegate);
        toAdd_ = true;
    } else {
        forceAddDelegate(delegate);
    }
}

void CCKeypadDispatcher::removeDelegate(CCKeypadDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (lockDepth_ == 0) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A removal first takes back a queued addition of the same delegate, so the
    // queued work ends as if every request had been applied when it was made.
    for (unsigned i = delegatesToAdd_.count(); i-- > 0;) {
        if (delegatesToAdd_.at(i) == delegate) {
            delegatesToAdd_.removeAt(i);
            return;
        }
    }
    // With no queued add to cancel, the removal waits and then takes away the delegate's first
    // registration.
    delegatesToRemove_.append(delegate);
    toRemove_ = true;
}

void CCKeypadDispatcher::forceAddDelegate(CCKeypadDelegate* delegate) {
    if (CCKeypadHandler* handler = CCKeypadHandler::create(delegate)) {
        handlers_->addObject(handler);
    }
}

void CCKeypadDispatcher::forceRemoveDelegate(CCKeypadDelegate* delegate) {
    // Only the first matching handler is removed, so a delegate registered twice needs two
    // removals.
    for (unsigned i = 0, count = handlers_->count(); i < count; ++i) {
        if (handlers_->objectAtIndex(i)->getDelegate() == delegate) {
            handlers_->removeObjectAtIndex(i);
            return;
        }
    }
}

unsigned CCKeypadDispatcher::handlerCount() const {
    return handlers_->count();
}

CCKeypadDelegate* CCKeypadDispatcher::delegateAt(unsigned index) const {
    CCKeypadHandler* handler = handlers_->objectAtIndex(index);
    return handler != nullptr ? handler->getDelegate() : nullptr;
}

void CCKeypadDispatcher::dispatchKeyCode(int keyCode) {
    // Codes outside 0 to 7 are logged and not delivered to anyone.
    if (keyCode < 0 || keyCode > 7) {
        logDebugMessage("CCKeypadDispatcher: ignoring unknown key code %d", keyCode);
        return;
    }
    ++lockDepth_;
    // Holds a reference on the dispatcher for the whole delivery.
    const CCRetained<CCObject> hold(this);
    // The handler list does not change while locked, so indices stay valid.
    for (unsigned i = 0, count = handlers_->count(); i < count; ++i) {
        handlers_->objectAtIndex(i)->getDelegate()->keyPressed(keyCode);
    }
    // Only the outermost delivery drains the queues; nested dispatches from inside keyPressed
    // leave them for it.
    if (--lockDepth_ == 0) {
        if (toRemove_) {
            toRemove_ = false;
            // Removals run before additions; a removal of a delegate added during the same
            // delivery was already cancelled in removeDelegate.
            for (CCKeypadDelegate* delegate : delegatesToRemove_) {
                forceRemoveDelegate(delegate);
            }
            delegatesToRemove_.clear();
        }
        if (toAdd_) {
            toAdd_ = false;
            for (CCKeypadDelegate* delegate : delegatesToAdd_) {
                forceAddDelegate(delegate);
            }
            delegatesToAdd_.clear();
        }
    }
}

} // namespace kvengine
