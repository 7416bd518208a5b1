/*
 * Builds animations three ways: from a copy of a given frame array, from frames looked up one by
 * one in the shared frame cache, or from a printf pattern run over a range of indices. Every
 * animation starts with an empty frame array of its own, made by the constructor, which the
 * factories then fill or replace.
 */
#include "engine/sprites/CCAnimation.h"

#include "engine/base/CCLog.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"

#include <cstdio>

namespace kvengine {

CCAnimation* CCAnimation::create() {
    return createWithFramesDelay(nullptr, 0.0f);
}

CCAnimation* CCAnimation::createWithFramesDelay(CCMutableArray<CCSpriteFrame*>* frames, float delay) {
    return ccCreate<CCAnimation>(&CCAnimation::initWithFrames, frames, delay);
}

CCAnimation* CCAnimation::createWithFrameNamePattern(const char* pattern, int first, int last, float delay) {
    CCAnimation* animation = create();
    animation->setDelay(delay);
    if (!pattern) {
        logDebugMessage("CCAnimation: no frame-name pattern");
        return animation;
    }
    // The range is inclusive: first 1 and last 3 ask for three names, while first greater than
    // last adds nothing. snprintf cuts any name longer than 255 characters.
    for (int i = first; i <= last; ++i) {
        char name[256];
        std::snprintf(name, sizeof name, pattern, i);
        animation->addFrameWithName(name);
    }
    return animation;
}

CCAnimation::CCAnimation() {
    m_frames.adopt(new CCMutableArray<CCSpriteFrame*>());
}

bool CCAnimation::initWithFrames(CCMutableArray<CCSpriteFrame*>* frames, float delay) {
    m_delay = delay;
    // Copying the entries means later changes to the caller's array do not reach the animation;
    // the copy then takes the place of the constructor's empty array.
    auto* copy = new CCMutableArray<CCSpriteFrame*>();
    if (frames)
        for (unsigned i = 0; i < frames->count(); ++i)
            copy->addObject(frames->objectAtIndex(i));
    m_frames.adopt(copy);
    return true;
}

void CCAnimation::addFrame(CCSpriteFrame* frame) {
    if (!frame) {
        logDebugMessage("CCAnimation::addFrame: null frame ignored");
        return;
    }
    m_frames->addObject(frame);
}

bool CCAnimation::addFrameWithName(const char* name) {
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(name);
    // When the cache has no frame of that name, nothing is added and the caller gets false.
    if (!frame) return false;
    m_frames->addObject(frame);
    return true;
}

} // namespace kvengine
