/*
 * Keeps the gesture recognizers attached to a touch delegate, relays each touch phase to them, and
 * stores script handler names by event kind. The four public forwarders each map to one phase code
 * and share forwardToRecognizers, which takes a retained snapshot of the list before calling out.
 * Attaching makes this delegate the recognizer's delegate, and detaching clears that link only if
 * it still points here. Running a script handler does nothing and returns false.
 */
#include "engine/input/CCTouchDelegate.h"

#include <vector>

#include "engine/base/CCMutableArray.h"
#include "engine/input/CCGestureRecognizer.h"

namespace kvengine {

namespace {

// Used only to pick the recognizer callback in forwardToRecognizers; cancelled is the default
// branch, so any other value also ends up as a cancel.
enum TouchDelegatePhase { kBegan, kMoved, kEnded, kCancelled };

// getScriptHandler returns a reference, so a missing entry needs a string that outlives the call;
// a function-local static gives one.
const std::string& emptyName() {
    static const std::string empty;
    return empty;
}

} // namespace

CCTouchDelegate::CCTouchDelegate() {
    recognizers_.adopt(new CCMutableArray<CCGestureRecognizer*>());
}

void CCTouchDelegate::addGestureRecognizer(CCGestureRecognizer* recognizer) {
    // Refusing a duplicate keeps one recognizer from being called twice for the same touch set.
    if (recognizer == nullptr || recognizers_->containsObject(recognizer)) {
        return;
    }
    recognizers_->addObject(recognizer);
    recognizer->setDelegate(this);
}

void CCTouchDelegate::removeGestureRecognizer(CCGestureRecognizer* recognizer) {
    if (recognizer == nullptr || !recognizers_->containsObject(recognizer)) {
        return;
    }
    // A later addGestureRecognizer on another delegate may have pointed the recognizer there; only
    // a link back to this delegate is cleared.
    if (recognizer->getDelegate() == this) {
        recognizer->setDelegate(nullptr);
    }
    recognizers_->removeObject(recognizer);
}

void CCTouchDelegate::forwardTouchesBeganToRecognizers(CCSet* touches, CCEvent* event) {
    forwardToRecognizers(kBegan, touches, event);
}

void CCTouchDelegate::forwardTouchesMovedToRecognizers(CCSet* touches, CCEvent* event) {
    forwardToRecognizers(kMoved, touches, event);
}

void CCTouchDelegate::forwardTouchesEndedToRecognizers(CCSet* touches, CCEvent* event) {
    forwardToRecognizers(kEnded, touches, event);
}

void CCTouchDelegate::forwardTouchesCancelledToRecognizers(CCSet* touches, CCEvent* event) {
    forwardToRecognizers(kCancelled, touches, event);
}

void CCTouchDelegate::forwardToRecognizers(int phase, CCSet* touches, CCEvent* event) {
    // A recognizer callback may attach or detach recognizers, or even unregister
    // this delegate: walk a retained snapshot so nothing is freed under the walk.
    std::vector<CCGestureRecognizer*> snapshot;
    // The count is read once, so the snapshot has exactly the recognizers attached when the set
    // arrived.
    for (unsigned i = 0, count = recognizers_->count(); i < count; ++i) {
        CCGestureRecognizer* recognizer = recognizers_->objectAtIndex(i);
        // Balanced by the release loop after the calls; without it a recognizer detached by an
        // earlier callback could be freed before the walk reached it.
        recognizer->retain();
        snapshot.push_back(recognizer);
    }
    for (CCGestureRecognizer* recognizer : snapshot) {
        // One detached earlier in this walk no longer listens.
        if (recognizers_->containsObject(recognizer)) {
            switch (phase) {
            case kBegan:
                recognizer->touchesBegan(touches, event);
                break;
            case kMoved:
                recognizer->touchesMoved(touches, event);
                break;
            case kEnded:
                recognizer->touchesEnded(touches, event);
                break;
            // Covers kCancelled and any unexpected phase value.
            default:
                recognizer->touchesCancelled(touches, event);
                break;
            }
        }
    }
    for (CCGestureRecognizer* recognizer : snapshot) {
        recognizer->release();
    }
}

void CCTouchDelegate::registerScriptHandler(int eventKind, const std::string& name) {
    scriptHandlers_[eventKind] = name;
}

const std::string& CCTouchDelegate::getScriptHandler(int eventKind) const {
    auto found = scriptHandlers_.find(eventKind);
    // A kind with no registered name yields the shared empty string.
    return found != scriptHandlers_.end() ? found->second : emptyName();
}

bool CCTouchDelegate::executeScriptHandler(int /*eventKind*/, CCSet* /*touches*/) {
    return false;
}

} // namespace kvengine
