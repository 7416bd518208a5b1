/*
 * Two interval actions that recolour a node through its RGBA protocol. CCTintTo interpolates each
 * channel from the colour captured at start toward fixed target bytes, while CCTintBy adds the
 * signed deltas, scaled by progress, to the captured start. Both capture the start in
 * startWithTarget and write a whole ccColor3B on every update. A node without the protocol is left
 * alone. Copies are built fresh, given the base interval state through a holder that names the
 * copy, and then re-initialised with the stored settings.
 */
#include "engine/actions/CCTintTo.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/actions/CCColorBytes.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {

namespace {

// Null comes back both for a missing node and for a node without colour, and every caller treats
// it as nothing to tint.
CCRGBAProtocol* tintToColourOf(CCNode* node) {
    return node != nullptr ? node->asRGBAProtocol() : nullptr;
}

ccColor3B rgb(const uint8_t channels[3]) {
    ccColor3B colour;
    colour.r = channels[0];
    colour.g = channels[1];
    colour.b = channels[2];
    return colour;
}

/// Remembers the target's colour as the start of the tint; a target without colour keeps the old start.
template <typename Channel> void captureStartColour(CCNode* target, Channel (&from)[3]) {
    // Channel is uint8_t for CCTintTo and int16_t for CCTintBy, so the one template fills either
    // start array.
    if (CCRGBAProtocol* colour = tintToColourOf(target)) {
        ccColor3B c = colour->getColor();
        from[0] = c.r;
        from[1] = c.g;
        from[2] = c.b;
    }
}

} // namespace

CCTintTo* CCTintTo::createWithDurationColor(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    return ccCreate<CCTintTo>([&](CCTintTo* made) { return made->initWithDurationColor(seconds, r, g, b); });
}

bool CCTintTo::initWithDurationColor(float seconds, uint8_t r, uint8_t g, uint8_t b) {
    // When the duration is refused, the target bytes are left as they were.
    if (!initWithDuration(seconds)) return false;
    m_to[0] = r;
    m_to[1] = g;
    m_to[2] = b;
    return true;
}

void CCTintTo::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    // The start is captured after the base binding, so each run starts from the node's colour at
    // that moment, not from the colour at creation.
    captureStartColour(target, m_from);
}

void CCTintTo::update(float t) {
    CCRGBAProtocol* colour = tintToColourOf(getTarget());
    if (colour == nullptr) return;
    uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
        float from = m_from[i];
        // Linear blend per channel: from 100 toward 200 at t 0.25 gives 100 + 100 × 0.25 = 125
        // before colorByte turns it into a byte.
        out[i] = detail::colorByte(from + (static_cast<float>(m_to[i]) - from) * t);
    }
    colour->setColor(rgb(out));
}

CCObject* CCTintTo::copyInto(CCCopyHolder* holder) {
    CCTintTo* copy = detail::copyObjectFor<CCTintTo>(holder);
    CCCopyHolder inner{copy};
    // The base copy fills duration and other interval state into the copy; the re-init then sets
    // the duration again along with the target bytes.
    CCActionInterval::copyInto(&inner);
    if (!copy->initWithDurationColor(getDuration(), m_to[0], m_to[1], m_to[2]))
        logDebugMessage("CCTintTo: the copy refused its settings");
    return copy;
}

CCTintBy* CCTintBy::createWithDurationDeltas(float seconds, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    return ccCreate<CCTintBy>(
        [&](CCTintBy* made) { return made->initWithDurationDeltas(seconds, deltaR, deltaG, deltaB); });
}

bool CCTintBy::initWithDurationDeltas(float seconds, int16_t deltaR, int16_t deltaG, int16_t deltaB) {
    if (!initWithDuration(seconds)) return false;
    m_delta[0] = deltaR;
    m_delta[1] = deltaG;
    m_delta[2] = deltaB;
    return true;
}

void CCTintBy::startWithTarget(CCNode* target) {
    CCActionInterval::startWithTarget(target);
    captureStartColour(target, m_from);
}

void CCTintBy::update(float t) {
    CCRGBAProtocol* colour = tintToColourOf(getTarget());
    if (colour == nullptr) return;
    uint8_t out[3];
    for (int i = 0; i < 3; ++i) {
        // The sum can leave 0..255: red 200 with delta +100 gives 250 at t 0.5 and 300 at t 1, and
        // colorByte then maps it to a byte.
        out[i] = detail::colorByte(static_cast<float>(m_from[i]) + static_cast<float>(m_delta[i]) * t);
    }
    colour->setColor(rgb(out));
}

CCFiniteTimeAction* CCTintBy::reverse() {
    // The reverse has fresh start state, so it shifts back from whatever colour the node has when
    // it starts.
    return createWithDurationDeltas(getDuration(), static_cast<int16_t>(-m_delta[0]),
                                    static_cast<int16_t>(-m_delta[1]), static_cast<int16_t>(-m_delta[2]));
}

CCObject* CCTintBy::copyInto(CCCopyHolder* holder) {
    CCTintBy* copy = detail::copyObjectFor<CCTintBy>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    // The deltas are passed on as stored, so a copy tints by the same signed amounts.
    if (!copy->initWithDurationDeltas(getDuration(), m_delta[0], m_delta[1], m_delta[2]))
        logDebugMessage("CCTintBy: the copy refused its settings");
    return copy;
}

} // namespace kvengine
