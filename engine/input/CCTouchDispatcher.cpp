/*
 * Routes each touch set from the window through three stages: the gesture recognizers of standard
 * delegates, then targeted delegates one touch at a time, then standard delegates with the set
 * minus swallowed touches. lockDepth_ counts nested deliveries; while it is above zero, additions
 * go to handlersToAdd_, removals to delegatesToRemove_, and removeAllDelegates sets toQuit_.
 * applyQueuedWork runs when the outermost delivery returns and applies the queued empty, then the
 * removals, then the additions. forceAddHandler keeps each list sorted by ascending priority with
 * one handler per delegate.
 */
#include "engine/input/CCTouchDispatcher.h"

#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCSet.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchHandler.h"

namespace kvengine {

namespace {

// What a standard delegate is called with in each phase, first for its recognizers, then itself.
constexpr CCTouchDispatcher::SetCallback kRecognizerCalls[4] = {
    &CCTouchDelegate::forwardTouchesBeganToRecognizers, &CCTouchDelegate::forwardTouchesMovedToRecognizers,
    &CCTouchDelegate::forwardTouchesEndedToRecognizers,
    &CCTouchDelegate::forwardTouchesCancelledToRecognizers};
// Indexed by the same phase numbers as the Phase enum: began 0, moved 1, ended 2, cancelled 3.
constexpr CCTouchDispatcher::SetCallback kStandardCalls[4] = {
    &CCTouchDelegate::touchesBegan, &CCTouchDelegate::touchesMoved, &CCTouchDelegate::touchesEnded,
    &CCTouchDelegate::touchesCancelled};

} // namespace

// Called through CCSingleton on the first getInstance; the dispatcher is returned even when init
// reports failure.
CCTouchDispatcher* CCTouchDispatcher::makeSharedInstance() {
    auto* dispatcher = new CCTouchDispatcher();
    if (!dispatcher->init()) logDebugMessage("CCTouchDispatcher: the shared dispatcher could not be set up");
    return dispatcher;
}

bool CCTouchDispatcher::init() {
    // dispatchEvents_ starts false in the class, so nothing is delivered until init has run.
    dispatchEvents_ = true;
    targetedHandlers_.adopt(new CCMutableArray<CCTouchHandler*>(8));
    standardHandlers_.adopt(new CCMutableArray<CCTouchHandler*>(4));
    handlersToAdd_.adopt(new CCMutableArray<CCTouchHandler*>(8));
    delegatesToRemove_.clear();
    lockDepth_ = 0;
    toAdd_ = false;
    toRemove_ = false;
    toQuit_ = false;
    // An identity mapping: dispatchTouches reads the phase through this table, so the index a
    // caller passes is the phase delivered.
    for (int i = 0; i < 4; ++i) {
        phaseTable_[i] = i;
    }
    return true;
}

void CCTouchDispatcher::forceAddHandler(CCTouchHandler* handler, CCMutableArray<CCTouchHandler*>* list) {
    if (handler == nullptr || list == nullptr) {
        return;
    }
    // Counts handlers of strictly lower priority; in a list sorted ascending these form a prefix.
    // Example: priorities [-1, 0, 0, 5] and a new handler of priority 0 give lower = 1, so it goes
    // in at index 1, ahead of both existing 0s.
    unsigned lower = 0;
    for (unsigned i = 0, count = list->count(); i < count; ++i) {
        CCTouchHandler* existing = list->objectAtIndex(i);
        // The first registration of a delegate, with its priority, stays; the new handler is not
        // inserted.
        if (existing->getDelegate() == handler->getDelegate()) {
            return;
        }
        if (existing->getPriority() < handler->getPriority()) {
            ++lower;
        }
    }
    list->insertObjectAtIndex(handler, lower);
}

void CCTouchDispatcher::queueOrAdd(CCTouchHandler* handler, CCMutableArray<CCTouchHandler*>* list) {
    // During a delivery the handler lists must not change under its loops, so the handler waits in
    // handlersToAdd_ until applyQueuedWork.
    if (isLocked()) {
        handlersToAdd_->addObject(handler);
        toAdd_ = true;
    } else {
        forceAddHandler(handler, list);
    }
}

void CCTouchDispatcher::addStandardDelegate(CCTouchDelegate* delegate) {
    if (delegate == nullptr) {
        logDebugMessage("CCTouchDispatcher: refusing a null standard delegate");
        return;
    }
    // The kind is written even when the handler is queued or the delegate is already registered.
    delegate->setHandlerKind(CCTouchDelegate::kStandard);
    if (CCTouchHandler* handler = CCStandardTouchHandler::create(delegate)) {
        queueOrAdd(handler, standardHandlers_);
    }
}

void CCTouchDispatcher::addTargetedDelegate(CCTouchDelegate* delegate, int priority, bool swallowsTouches) {
    if (delegate == nullptr) {
        logDebugMessage("CCTouchDispatcher: refusing a null targeted delegate");
        return;
    }
    delegate->setHandlerKind(CCTouchDelegate::kTargeted);
    if (CCTouchHandler* handler = CCTargetedTouchHandler::create(delegate, priority, swallowsTouches)) {
        queueOrAdd(handler, targetedHandlers_);
    }
}

void CCTouchDispatcher::removeDelegate(CCTouchDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    if (!isLocked()) {
        forceRemoveDelegate(delegate);
        return;
    }
    // A removal cancels any addition of the same delegate queued before it, so
    // the queued work ends as if it had been applied in request order.
    for (unsigned i = handlersToAdd_->count(); i-- > 0;) {
        // Walking from the back means removeObjectAtIndex only shifts entries already checked; the
        // post-decrement test makes the first index count-1 and ends the loop after 0.
        if (handlersToAdd_->objectAtIndex(i)->getDelegate() == delegate) {
            handlersToAdd_->removeObjectAtIndex(i);
        }
    }
    delegatesToRemove_.append(delegate);
    toRemove_ = true;
}

void CCTouchDispatcher::forceRemoveDelegate(CCTouchDelegate* delegate) {
    if (delegate == nullptr) {
        return;
    }
    // A delegate can be in both lists, so both are searched; within one list forceAddHandler keeps
    // a single handler per delegate, so the first match ends that list's search.
    for (CCMutableArray<CCTouchHandler*>* list : {standardHandlers_.get(), targetedHandlers_.get()}) {
        for (unsigned i = 0, count = list->count(); i < count; ++i) {
            if (list->objectAtIndex(i)->getDelegate() == delegate) {
                list->removeObjectAtIndex(i);
                break;
            }
        }
    }
}

void CCTouchDispatcher::emptyLists() {
    standardHandlers_->removeAllObjects();
    targetedHandlers_->removeAllObjects();
}

void CCTouchDispatcher::removeAllDelegates() {
    if (!isLocked()) {
        emptyLists();
        return;
    }
    // Everything queued so far is superseded; requests made after this one
    // still apply once the lists have been emptied.
    handlersToAdd_->removeAllObjects();
    delegatesToRemove_.clear();
    toAdd_ = false;
    toRemove_ = false;
    // applyQueuedWork empties both lists first, then applies removals and additions requested
    // after this call.
    toQuit_ = true;
}

void CCTouchDispatcher::touchesBegan(CCSet* touches, CCEvent* event) {
    if (dispatchEvents_) {
        dispatchTouches(touches, event, kPhaseBegan);
    }
}

void CCTouchDispatcher::touchesMoved(CCSet* touches, CCEvent* event) {
    if (dispatchEvents_) {
        dispatchTouches(touches, event, kPhaseMoved);
    }
}

void CCTouchDispatcher::touchesEnded(CCSet* touches, CCEvent* event) {
    if (dispatchEvents_) {
        dispatchTouches(touches, event, kPhaseEnded);
    }
}

void CCTouchDispatcher::touchesCancelled(CCSet* touches, CCEvent* event) {
    if (dispatchEvents_) {
        dispatchTouches(touches, event, kPhaseCancelled);
    }
}

void CCTouchDispatcher::dispatchTouches(CCSet* touches, CCEvent* event, int phaseIndex) {
    // Only the four Phase values index the call tables and phaseTable_.
    if (touches == nullptr || phaseIndex < 0 || phaseIndex > 3) {
        logDebugMessage("CCTouchDispatcher: ignoring a touch set without touches or with phase %d",
                        phaseIndex);
        return;
    }
    // Raised before any callback, so registrations and removals made by delegates are queued; a
    // nested delivery raises it further, and only the outermost one applies the queue.
    ++lockDepth_;
    // Keeps the dispatcher alive if a callback purges the shared instance mid-delivery.
    const CCRetained<CCObject> hold(this);
    const std::vector<CCTouch*> held = holdTouches(touches);
    const int phase = phaseTable_[phaseIndex];

    // Touches swallowed by a targeted delegate are hidden from the standard delegates; they are
    // taken out of a copy so that the caller's set stays whole.
    const unsigned targetedCount = targetedHandlers_->count();
    // Taken before any callback: additions are queued while locked, so these counts stay within
    // the lists for the whole delivery.
    const unsigned standardCount = standardHandlers_->count();
    // With no targeted handlers nothing can be swallowed, and with no standard handlers nobody
    // reads the rest, so only both present needs a copy.
    const bool copied = targetedCount > 0 && standardCount > 0;
    CCSet* remaining = copied ? touches->mutableCopy() : touches;

    // The recognizers run before any targeted delegate, so they see every touch, swallowed ones
    // included.
    if (!recognizersSuspended_) {
        callStandardDelegates(kRecognizerCalls[phase], standardCount, remaining, event);
    }
    for (CCTouch* touch : held) {
        // Null when no copy was made, so deliverToTargeted never edits the caller's set.
        deliverToTargeted(touch, targetedCount, phase, event, copied ? remaining : nullptr);
    }
    callStandardDelegates(kStandardCalls[phase], standardCount, remaining, event);

    // mutableCopy gave this method the copy, so it is released here.
    if (copied) {
        remaining->release();
    }
    for (CCTouch* touch : held) {
        touch->release();
    }
    // Only the outermost delivery applies queued work, once no loop is still walking the lists.
    if (--lockDepth_ == 0) {
        applyQueuedWork();
    }
}

std::vector<CCTouch*> CCTouchDispatcher::holdTouches(CCSet* touches) {
    // The set may change under the callbacks; the walk goes over retained touches.
    std::vector<CCTouch*> held;
    CCDirector* director = CCDirector::getInstance();
    // Every member of the set is taken to be a CCTouch.
    for (CCObject* object : *touches) {
        CCTouch* touch = static_cast<CCTouch*>(object);
        touch->retain();
        held.push_back(touch);
        // Overlay views are hit-tested in GL coordinates, origin bottom left.
        touch->setViewId(director->overlayViewIdAtPoint(director->convertToGL(touch->getLocationInView())));
    }
    return held;
}

void CCTouchDispatcher::callStandardDelegates(SetCallback call, unsigned count, CCSet* touches,
                                              CCEvent* event) {
    // Skips the callbacks when the set is empty, for instance after every touch was swallowed.
    if (touches->count() == 0) {
        return;
    }
    // Removals are queued while the dispatcher is locked: the first `count` entries stay put.
    for (unsigned i = 0; i < count; ++i) {
        (standardHandlers_->objectAtIndex(i)->getDelegate()->*call)(touches, event);
    }
}

// Walks the targeted handlers in list order, lowest priority first, and stops at the first one
// that takes the touch and swallows it.
void CCTouchDispatcher::deliverToTargeted(CCTouch* touch, unsigned count, int phase, CCEvent* event,
                                          CCSet* remaining) {
    for (unsigned i = 0; i < count; ++i) {
        auto* handler = static_cast<CCTargetedTouchHandler*>(targetedHandlers_->objectAtIndex(i));
        // A handler that takes the touch but does not swallow it lets later handlers see the same
        // touch too.
        if (offerToTargeted(handler, touch, phase, event) && handler->swallowsTouches()) {
            if (remaining != nullptr) {
                remaining->removeObject(touch);
            }
            return;
        }
    }
}

bool CCTouchDispatcher::offerToTargeted(CCTargetedTouchHandler* handler, CCTouch* touch, int phase,
                                        CCEvent* event) {
    CCTouchDelegate* delegate = handler->getDelegate();
    // In the began phase a delegate claims a touch by returning true, and only claimed touches
    // reach it in later phases.
    if (phase == kPhaseBegan) {
        if (!delegate->touchBegan(touch, event)) {
            return false;
        }
        handler->claimedTouches()->addObject(touch);
        return true;
    }
    // Moved, ended and cancelled are offered only to handlers that claimed the touch at began.
    if (!handler->claimedTouches()->containsObject(touch)) {
        return false;
    }
    if (phase == kPhaseMoved) {
        delegate->touchMoved(touch, event);
        return true;
    }
    if (phase == kPhaseEnded) {
        delegate->touchEnded(touch, event);
    } else {
        delegate->touchCancelled(touch, event);
    }
    // After an end or cancel the touch is no longer claimed, so this handler gets nothing more for
    // it.
    handler->claimedTouches()->removeObject(touch);
    return true;
}

void CCTouchDispatcher::applyQueuedWork() {
    // The empty comes first, so removals and additions requested after removeAllDelegates still
    // apply to the emptied lists.
    if (toQuit_) {
        toQuit_ = false;
        emptyLists();
    }
    if (toRemove_) {
        toRemove_ = false;
        for (CCTouchDelegate* delegate : delegatesToRemove_) {
            forceRemoveDelegate(delegate);
        }
        delegatesToRemove_.clear();
    }
    if (toAdd_) {
        toAdd_ = false;
        for (unsigned i = 0, count = handlersToAdd_->count(); i < count; ++i) {
            CCTouchHandler* handler = handlersToAdd_->objectAtIndex(i);
            // forceAddHandler drops a handler whose delegate is already in its list.
            forceAddHandler(handler, handler->isTargeted() ? targetedHandlers_ : standardHandlers_);
        }
        handlersToAdd_->removeAllObjects();
    }
}

} // namespace kvengine
