/*
 * Opacity fades for nodes that offer a colour interface: fade-in runs 0 to 255, fade-out 255 to 0,
 * and fade-to runs from the opacity read at start to a target byte. Each update computes a float
 * opacity from t and turns it into a byte with colorByte. Nodes without the interface, or a
 * missing target, are skipped on every call, so the actions still run their time out.
 */
#include "engine/actions/CCFadeTo.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCColorBytes.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

namespace {

// Null for a null node and for a node whose asRGBAProtocol gives null, so callers only need one
// check.
CCRGBAProtocol* colourOf(CCNode* node) {
    return node != nullptr ? node->asRGBAProtocol() : nullptr;
}

} // namespace

CCFadeIn* CCFadeIn::createWithDuration(float seconds) {
    return ccCreate<CCFadeIn>([&](CCFadeIn* made) { return made->initWithDuration(seconds); });
}

void CCFadeIn::update(float t) {
    // Opacity grows with t: at t = 0.5 this gives 127.5, which colorByte turns into a byte.
    if (CCRGBAProtocol* colour = colourOf(getTarget())) colour->setOpacity(detail::colorByte(255.0f * t));
}

CCFiniteTimeAction* CCFadeIn::reverse() {
    return CCFadeOut::createWithDuration(getDuration());
}

CCObject* CCFadeIn::copyInto(CCCopyHolder* holder) {
    CCFadeIn* copy = detail::copyObjectFor<CCFadeIn>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    return copy;
}

CCFadeOut* CCFadeOut::createWithDuration(float seconds) {
    return ccCreate<CCFadeOut>([&](CCFadeOut* made) { return made->initWithDuration(seconds); });
}

void CCFadeOut::update(float t) {
    // Mirror of the fade-in: at t = 0.25 this gives 255 × 0.75 = 191.25 before colorByte.
    if (CCRGBAProtocol* colour = colourOf(getTarget()))
        colour->setOpacity(detail::colorByte(255.0f * (1.0f - t)));
}

CCFiniteTimeAction* CCFadeOut::reverse() {
    return CCFadeIn::createWithDuration(getDuration());
}

CCObject* CCFadeOut::copyInto(CCCopyHolder* holder) {
    CCFadeOut* copy = detail::copyObjectFor<CCFadeOut>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    return copy;
}

CCFadeTo* CCFadeTo::createWithDurationOpacity(float seconds, uint8_t opacity) {
    return ccCreate<CCFadeTo>(
        [&](CCFadeTo* made) { return made->initWithDurationOpacity(seconds, opacity); });
}

bool CCFadeTo::initWithDurationOpacity(float seconds, uint8_t opacity) {
    if (!initWithDuration(seconds)) return false;
    // Only the target is stored; the starting opacity is not known until the action starts.
    m_toOpacity = opacity;
    return true;
}

void CCFadeTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The start opacity is read at every start, so a repeat fades from whatever the node shows
    // then; a node without a colour interface leaves the previous start value in place.
    if (CCRGBAProtocol* colour = colourOf(target)) m_fromOpacity = colour->getOpacity();
}

void CCFadeTo::update(float t) {
    if (CCRGBAProtocol* colour = colourOf(getTarget())) {
        float from = m_fromOpacity;
        // Linear blend in float: from 200 to 100 at t = 0.25 gives 200 + (100 − 200) × 0.25 = 175.
        colour->setOpacity(detail::colorByte(from + (static_cast<float>(m_toOpacity) - from) * t));
    }
}

CCObject* CCFadeTo::copyInto(CCCopyHolder* holder) {
    CCFadeTo* copy = detail::copyObjectFor<CCFadeTo>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The copy gets the duration and target opacity but not the start opacity, which its own start
    // will read; a refused init is only logged and the copy is still returned.
    if (!copy->initWithDurationOpacity(getDuration(), m_toOpacity))
        logDebugMessage("CCFadeTo: the copy refused its settings");
    return copy;
}

} // namespace kvengine
