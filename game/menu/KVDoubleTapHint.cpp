/*
 * Builds the tutorial's looping tap-hand sprite and places it beside a button. The caller adds the
 * sprite as the button's child and then passes it to pointHintAtCorner with the button's size.
 */
#include "game/menu/KVDoubleTapHint.h"

#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCDelayTime.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCGeometry.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

CCSprite* createDoubleTapHint() {
    CCSprite* hand = CCSprite::createWithSpriteFrameName("doubletap01.png");
    CCAnimation* taps = CCAnimation::createWithFrameNamePattern("doubletap%.2d.png", 1, 9, 0.1f);
    // If either the hand or the tap animation is missing, no action runs and the caller gets null.
    // The animation restores its first frame after the nine taps, so each loop begins and ends on
    // "doubletap01.png".
    if (hand == nullptr || taps == nullptr) return nullptr;
    hand->runAction(
        CCRepeatForever::createWithAction(static_cast<CCActionInterval*>(CCSequence::createWithActions(
            CCFadeTo::createWithDurationOpacity(0.1f, 255), CCAnimate::createWithAnimationRestore(taps, true),
            CCFadeTo::createWithDurationOpacity(0.1f, 0), CCDelayTime::createWithDuration(2.0f), nullptr))));
    return hand;
}

void pointHintAtCorner(CCSprite* hand, const CCSize& size) {
    if (hand == nullptr) return;
    // The fingertip of "doubletap01.png" (60 x 88 points, room for the pressed wrist below and the
    // tap's ring above): 24 points from the left, 18 from the top.
    hand->setAnchorPoint(CCPoint(24.0f / 60.0f, 70.0f / 88.0f));
    // For example, a 200 x 100 button puts the fingertip at (170, 15), just inside its lower right
    // corner.
    hand->setPosition(CCPoint(size.width * 0.85f, size.height * 0.15f));
}
