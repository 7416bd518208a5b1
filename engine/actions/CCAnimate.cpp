/*
 * Plays a frame animation on a sprite. The init methods check the animation and set the duration,
 * startWithTarget saves the displayed frame when restoring, and update maps the progress t to one
 * frame. stop shows the saved frame again before the base stop runs. reverse builds a new
 * animation from copies of the frames, and copyInto shares the animation but starts with no saved
 * frame.
 */
#include "engine/actions/CCAnimate.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"

namespace kvengine {

namespace {

// Builds a CCAnimate through the given init method: a failed init releases the new object and
// yields null, and a successful one is autoreleased. Args is deduced from both the member pointer
// and the values, so callers spell it out to keep the two in agreement.
template <class... Args> CCAnimate* makeAnimate(bool (CCAnimate::*init)(Args...), Args... args) {
    CCAnimate* animate = new CCAnimate();
    if (!(animate->*init)(args...)) {
        animate->release();
        return nullptr;
    }
    animate->autorelease();
    return animate;
}

unsigned frameCount(const CCAnimation* animation) {
    // Returns 0 for a null animation or for one without a frame array.
    return animation != nullptr && animation->getFrames() != nullptr ? animation->getFrames()->count() : 0;
}

} // namespace

CCAnimate::~CCAnimate() {
    setAnimation(nullptr);
    setSavedFrame(nullptr);
}

CCAnimate* CCAnimate::createWithAnimation(CCAnimation* animation) {
    return createWithAnimationRestore(animation, true);
}

CCAnimate* CCAnimate::createWithAnimationRestore(CCAnimation* animation, bool restoreOriginalFrame) {
    return makeAnimate<CCAnimation*, bool>(&CCAnimate::initWithAnimation, animation, restoreOriginalFrame);
}

CCAnimate* CCAnimate::createWithDurationAnimation(float seconds, CCAnimation* animation,
                                                  bool restoreOriginalFrame) {
    return makeAnimate<float, CCAnimation*, bool>(&CCAnimate::initWithDurationAnimation, seconds, animation,
                                                  restoreOriginalFrame);
}

bool CCAnimate::initWithAnimation(CCAnimation* animation, bool restoreOriginalFrame) {
    if (animation == nullptr) {
        logDebugMessage("CCAnimate: no animation");
        return false;
    }
    // The duration is delay times frame count, e.g. 0.1 s x 12 frames = 1.2 s; an animation with
    // no frames gives 0.
    return initWithDurationAnimation(animation->getDelay() * static_cast<float>(frameCount(animation)),
                                     animation, restoreOriginalFrame);
}

bool CCAnimate::initWithDurationAnimation(float seconds, CCAnimation* animation, bool restoreOriginalFrame) {
    if (animation == nullptr) {
        logDebugMessage("CCAnimate: no animation");
        return false;
    }
    // An empty animation is only logged, not refused, and update then shows nothing.
    if (frameCount(animation) == 0) logDebugMessage("CCAnimate: the animation has no frames");
    if (!initWithDuration(seconds)) return false;
    setAnimation(animation);
    m_restoreOriginalFrame = restoreOriginalFrame;
    // Re-initialising clears any frame saved by an earlier start.
    setSavedFrame(nullptr);
    return true;
}

void CCAnimate::setAnimation(CCAnimation* animation) {
    m_animation = animation;
}

void CCAnimate::setSavedFrame(CCSpriteFrame* frame) {
    m_savedFrame = frame;
}

void CCAnimate::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The saved frame is cleared before the checks, so a start on a non-sprite, or without the
    // restore flag, leaves stop no frame from an earlier run to show.
    setSavedFrame(nullptr);
    if (target == nullptr) return;
    // Sprites keep the node's class name, so the language's type test tells them apart.
    CCSprite* sprite = dynamic_cast<CCSprite*>(target);
    if (sprite == nullptr) {
        logDebugMessage("CCAnimate: the node is not a sprite");
        return;
    }
    if (m_restoreOriginalFrame) setSavedFrame(sprite->createDisplayedFrame());
}

void CCAnimate::update(float t) {
    CCSprite* sprite = dynamic_cast<CCSprite*>(getTarget());
    unsigned count = frameCount(m_animation);
    if (sprite == nullptr || count == 0) return;
    // Each frame covers 1/count of t. Example with 4 frames: t = 0.3 gives 1.2, which is frame 1;
    // t = 1 gives 4, clamped to frame 3; t <= 0 gives frame 0.
    float position = t * static_cast<float>(count);
    unsigned index = position > 0.0f ? static_cast<unsigned>(position) : 0;
    if (index >= count) index = count - 1;
    CCSpriteFrame* frame = m_animation->getFrames()->objectAtIndex(index);
    // The frame is set only when it differs from the one already shown.
    if (!sprite->isFrameDisplayed(frame)) sprite->setDisplayFrame(frame);
}

void CCAnimate::stop() {
    CCSprite* sprite = dynamic_cast<CCSprite*>(getTarget());
    // The frame is restored before the base stop, which clears the target and would leave
    // getTarget null.
    if (m_restoreOriginalFrame && sprite != nullptr && m_savedFrame != nullptr)
        sprite->setDisplayFrame(m_savedFrame);
    CCActionInterval::stop();
}

CCFiniteTimeAction* CCAnimate::reverse() {
    if (m_animation == nullptr) return nullptr;
    CCMutableArray<CCSpriteFrame*>* reversed = new CCMutableArray<CCSpriteFrame*>();
    reversed->autorelease();
    // The walk goes from the last frame down to the first, and a frame whose copy comes back null
    // is left out, so the result can have fewer frames. The duration is the current one, not
    // recomputed from the new frame count.
    for (unsigned i = frameCount(m_animation); i > 0; --i) {
        CCObject* copy = m_animation->getFrames()->objectAtIndex(i - 1)->copy();
        if (copy == nullptr) continue;
        reversed->addObject(static_cast<CCSpriteFrame*>(copy->autorelease()));
    }
    CCAnimation* animation = CCAnimation::createWithFramesDelay(reversed, m_animation->getDelay());
    return createWithDurationAnimation(getDuration(), animation, m_restoreOriginalFrame);
}

CCObject* CCAnimate::copyInto(CCCopyHolder* holder) {
    CCAnimate* copy = detail::copyObjectFor<CCAnimate>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy shares the same animation object, and its saved frame is taken at its own start.
    copy->setAnimation(m_animation);
    copy->m_restoreOriginalFrame = m_restoreOriginalFrame;
    copy->setSavedFrame(nullptr);
    return copy;
}

} // namespace kvengine
