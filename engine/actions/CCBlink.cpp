/*
 * Toggles a node's visibility according to where the progress t falls inside each blink slice;
 * reverse and copyInto build a blink with the same duration and count.
 */
#include "engine/actions/CCBlink.h"

#include <cmath>

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

CCBlink* CCBlink::createWithDurationBlinks(float seconds, unsigned int blinks) {
    return ccCreate<CCBlink>([&](CCBlink* made) { return made->initWithDurationBlinks(seconds, blinks); });
}

bool CCBlink::initWithDurationBlinks(float seconds, unsigned int blinks) {
    if (!initWithDuration(seconds)) return false;
    if (blinks == 0) logDebugMessage("CCBlink: 0 blinks, the node will not blink");
    m_blinks = blinks;
    return true;
}

void CCBlink::update(float t) {
    CCNode* target = getTarget();
    // Zero blinks would make the slice infinite; there is nothing to blink.
    if (target == nullptr || isDone() || m_blinks == 0) return;
    // Example with 2 blinks: the slice is 0.5. t = 0.2 leaves 0.2, which is not over 0.25, so the
    // node is hidden; t = 0.4 leaves 0.4, so it is shown.
    float slice = 1.0f / static_cast<float>(m_blinks);
    float m = std::fmod(t, slice);
    target->setVisible(m > slice / 2.0f);
}

CCFiniteTimeAction* CCBlink::reverse() {
    // A blink looks the same run backwards, so the reverse is a fresh blink with the same
    // settings.
    return createWithDurationBlinks(getDuration(), m_blinks);
}

CCObject* CCBlink::copyInto(CCCopyHolder* holder) {
    CCBlink* copy = detail::copyObjectFor<CCBlink>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDurationBlinks(getDuration(), m_blinks))
        logDebugMessage("CCBlink: the copy refused its settings");
    return copy;
}

} // namespace kvengine
