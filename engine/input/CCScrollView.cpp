/*
 * A layer that scrolls its content by a pan gesture, with inertia after release and page steps
 * that glide to a target x offset. moveContent sets the offset and the bounds origin together, and
 * the public movers call it and then tell the delegate through didScroll. That flag is true for
 * page motion and for a jump made while jumpFlag_ is set. onEnter creates the pan recognizer once
 * and registers for touches; onExit unregisters and resets the offset. update, scheduled only by a
 * release with speed or by scrollByWithInertia, runs either free deceleration clamped in x or
 * constant-speed page motion towards stopOffsetX_.
 */
#include "engine/input/CCScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/input/CCPanGestureRecognizer.h"
#include "engine/input/CCTouchDispatcher.h"

namespace kvengine {

CCScrollView::CCScrollView() = default;

void CCScrollView::moveContent(const CCPoint& offset) {
    contentOffset_ = offset;
    // bounds_.origin follows the offset so that the visible area moves with it.
    bounds_.origin = offset;
}

void CCScrollView::setContentOffset(const CCPoint& offset) {
    moveContent(offset);
    if (delegate_ != nullptr) {
        delegate_->didScroll(this, false);
    }
}

void CCScrollView::jumpToContentOffset(const CCPoint& offset) {
    moveContent(offset);
    // jumpFlag_ is used up by one call: it is reported and then reset, so the next jump reports
    // false unless the flag is set again.
    const bool jump = jumpFlag_;
    jumpFlag_ = false;
    if (delegate_ != nullptr) {
        delegate_->didScroll(this, jump);
    }
}

void CCScrollView::onEnter() {
    // One recognizer for the view's whole life, whatever the number of entries.
    if (panRecognizer_ == nullptr) {
        panRecognizer_.adopt(new CCPanGestureRecognizer());
        panRecognizer_->setCallback(this, gesture_selector(CCScrollView::onPanGesture));
        addGestureRecognizer(panRecognizer_);
    }
    CCTouchDispatcher::getInstance()->addStandardDelegate(this);
    CCLayer::onEnter();
    // Drag and glide state is reset on each entry; onExit unschedules update but leaves
    // decelerating_ set.
    dragging_ = false;
    decelerating_ = false;
}

void CCScrollView::onExit() {
    if (decelerating_) {
        unscheduleUpdate();
    }
    CCTouchDispatcher::getInstance()->removeDelegate(this);
    contentOffset_ = CCPoint(0.0f, 0.0f);
    CCLayer::onExit();
}

void CCScrollView::onPanGesture(CCGestureRecognizer* recognizer, CCNode* /*node*/) {
    handlePanGesture(recognizer);
}

void CCScrollView::handlePanGesture(CCGestureRecognizer* recognizer) {
    // The name check guards the static_cast below; null, other recognizers and a disabled view are
    // ignored.
    if (!enabled_ || recognizer == nullptr || !recognizer->isKindOf("CCPanGestureRecognizer")) {
        return;
    }
    auto* pan = static_cast<CCPanGestureRecognizer*>(recognizer);
    switch (pan->getState()) {
    case kCCGestureRecognizerStateBegan:
        // A touch during a glide catches the content: the glide stops and its velocity is dropped,
        // with no didEndDecelerating.
        if (decelerating_) {
            unscheduleUpdate();
            decelerating_ = false;
            velocity_ = CCPoint(0.0f, 0.0f);
        }
        if (delegate_ != nullptr) {
            delegate_->willBeginDragging(this);
        }
        dragging_ = true;
        break;
    case kCCGestureRecognizerStateChanged: {
        const CCPoint step = pan->getTranslation();
        // Resetting the translation makes each step the motion since the last event: dragging
        // right by 10 points moves the offset from 100 to 90.
        pan->setTranslation(CCPoint(0.0f, 0.0f));
        velocity_ = pan->getVelocity();
        // dragged_ tells scrollByWithInertia that the offset has left its settled page.
        dragged_ = true;
        moveContent(CCPoint(contentOffset_.x - step.x, contentOffset_.y - step.y));
        if (delegate_ != nullptr) {
            delegate_->didScroll(this, false);
        }
        break;
    }
    case kCCGestureRecognizerStateEnded:
    // The state numbered just after Ended takes the same path.
    case kCCGestureRecognizerStateEnded + 1:
        velocity_ = pan->getVelocity();
        dragging_ = false;
        // Any non-zero release velocity starts a glide; a release at rest makes the delegate hear
        // didEndDecelerating straight after didEndDragging.
        decelerating_ = velocity_.x != 0.0f || velocity_.y != 0.0f;
        if (decelerating_) {
            scheduleUpdate();
        }
        if (delegate_ != nullptr) {
            delegate_->didEndDragging(this, decelerating_);
            if (decelerating_) {
                delegate_->willBeginDecelerating(this);
            } else {
                delegate_->didEndDecelerating(this);
            }
        }
        break;
    default:
        break;
    }
}

void CCScrollView::stopMoving() {
    velocity_ = CCPoint(0.0f, 0.0f);
    decelerating_ = false;
    unscheduleUpdate();
    if (delegate_ != nullptr) {
        delegate_->didEndDecelerating(this);
    }
}

void CCScrollView::update(float dt) {
    // Nothing moves while the content is held.
    if (dragging_) {
        return;
    }
    if (decelerating_) {
        CCPoint offset(contentOffset_.x - dt * velocity_.x, contentOffset_.y - dt * velocity_.y);
        // With dt = 0.016 the velocity is scaled by 0.984 times kDecelerationFactor; a dt of 1
        // second or more zeroes it.
        const float decay = (1.0f - std::min(dt, 1.0f)) * kDecelerationFactor;
        velocity_ = CCPoint(velocity_.x * decay, velocity_.y * decay);
        bool stopped = false;
        if (std::fabs(velocity_.x) < kRestSpeed && std::fabs(velocity_.y) < kRestSpeed) {
            stopped = true;
        }
        // Only x has bounds: the content runs from 0 to the view's width.
        const float width = getContentSize().width;
        // Reaching either edge clamps the offset and ends the glide, even with speed left.
        if (offset.x < 0.0f) {
            offset.x = 0.0f;
            stopped = true;
        } else if (offset.x > width) {
            offset.x = width;
            stopped = true;
        }
        moveContent(offset);
        // stopMoving reports didEndDecelerating before the didScroll below.
        if (stopped) {
            stopMoving();
        }
        if (delegate_ != nullptr) {
            delegate_->didScroll(this, false);
        }
        return;
    }
    // With decelerating_ false, update runs the page motion from scrollByWithInertia at a constant
    // velocity, without decay.
    moveContent(CCPoint(contentOffset_.x - dt * velocity_.x, contentOffset_.y - dt * velocity_.y));
    if (stopActive_) {
        const float remaining = stopOffsetX_ - contentOffset_.x;
        // A negative distance gives a larger target, so arrival is when the offset reaches or
        // passes stopOffsetX_ from below; the test flips for the other direction.
        const bool arrived = towardsLarger_ ? remaining <= 0.0f : remaining >= 0.0f;
        if (arrived) {
            // Any overshoot is snapped back to the exact target, which becomes the settled page.
            moveContent(CCPoint(stopOffsetX_, contentOffset_.y));
            // Clearing stopOffsetX_ and stopActive_ lets the next page step start.
            stopOffsetX_ = 0.0f;
            settledOffset_ = contentOffset_;
            stopActive_ = false;
            stopMoving();
        }
    }
    if (delegate_ != nullptr) {
        delegate_->didScroll(this, true);
    }
}

void CCScrollView::scrollByWithInertia(float distance) {
    // A step is refused while another is running or its target is still pending.
    if (stopOffsetX_ != 0.0f || stopActive_) {
        return;
    }
    stopActive_ = true;
    // The target is offset minus distance: from 0 with a distance of 320, it is -320.
    towardsLarger_ = distance < 0.0f;
    // A page step always starts from a settled page: a partial drag is dropped.
    if (dragged_) {
        // The first step after a drag returns to offset 0 rather than to settledOffset_.
        if (firstPage_) {
            firstPage_ = false;
            contentOffset_ = CCPoint(0.0f, 0.0f);
        } else {
            contentOffset_ = settledOffset_;
        }
    }
    stopOffsetX_ = contentOffset_.x - distance;
    // The y speed is dropped, so a page step moves only in x.
    velocity_ = CCPoint(velocity_.x + kPageSpeedFactor * distance, 0.0f);
    moveContent(contentOffset_);
    if (delegate_ != nullptr) {
        delegate_->didScroll(this, true);
    }
    // The start offset is recorded here and the target on arrival; a later step that follows a
    // drag returns to it.
    settledOffset_ = contentOffset_;
    dragged_ = false;
    dragging_ = false;
    firstPage_ = false;
    decelerating_ = false;
    // decelerating_ is cleared so that update takes the constant-speed page path.
    scheduleUpdate();
}

} // namespace kvengine
