/*
 * Loads a dialogue picture as a sprite child and animates it in one of two modes, reporting the
 * mode to the view when done. For mode 1, setAnimation stores the start and end values, buildKind
 * turns one kind into numbered 0.03 s actions in m_stepActions, and runStepActions plays them as
 * one sequence on the picture. For mode 0, shake moves the item itself in chained cycles. m_mode
 * is shared state: it decides what tellView reports and how finishNow ends the animation.
 */
#include "game/chatter/KVChatterImageItem.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCMoveTo.h"
#include "engine/actions/CCScaleTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTextureCache.h"
#include "game/chatter/KVChatterImageView.h"
#include "game/chatter/KVChatterLayout.h"

using namespace kvengine;

namespace {

// The tag lets setPicture remove the previous sprite by removeChildByTag before adding a new one.
constexpr int kPictureTag = 1;

// Clamps to 0..255 and rounds, so 300 gives 255, -5 gives 0 and 127.6 gives 128.
uint8_t opacityOf(float value) {
    return static_cast<uint8_t>(std::lround(std::fmin(255.0f, std::fmax(0.0f, value))));
}

} // namespace

// A failed init is only logged and construction continues; a null name counts as empty and loads
// no picture.
KVChatterImageItem::KVChatterImageItem(CCString* name) {
    if (!init()) logDebugMessage("dialogue image: the layer could not be set up");
    m_stepActions.adopt(new CCMutableDictionary<std::string, CCObject*>());
    setPicture(name != nullptr ? name->c_str() : "");
}

// The view is cleared first so nothing reports to it during teardown. The texture is evicted from
// the cache only when a picture was loaded.
void KVChatterImageItem::cleanupBeforeDelete() {
    m_view = nullptr;
    stopAllActions();
    if (m_picture != nullptr) {
        m_picture->stopAllActions();
        m_picture.reset();
        removeAllChildren(true);
        if (!m_texturePath.empty()) CCTextureCache::getInstance()->removeTextureForKey(m_texturePath.c_str());
    }
    m_stepActions.reset();
    KVMenuItem::cleanupBeforeDelete();
}

// The design scale depends on the picture and the layout, then grows by coverFactor. For example,
// a non-wide picture on the wide layout starts at 0.9375; with a content width of 1000 and a
// visible width of 1024, the cover factor is about 1.092, giving about 1.024.
float KVChatterImageItem::baseFactor() const {
    float design = m_widePicture ? 1.2f : 1.0f;
    if (kvchatter::isWide()) design = m_widePicture ? 1.0f : 0.9375f;
    return design * coverFactor(design);
}

// Returns 1 without a picture, for a scale of zero or less, or for a zero-width picture. Otherwise
// it returns the visible width over the drawn width, never below 1. For example, width 800 at
// scale 1 in a 1200-wide view gives 1.5.
float KVChatterImageItem::coverFactor(float scale) const {
    if (m_picture == nullptr || scale <= 0) return 1.0f;
    const float drawn = m_picture->getContentSize().width * scale;
    const float shown = CCDirector::getInstance()->getVisibleRect().size.width;
    return drawn > 0 ? std::max(1.0f, shown / drawn) : 1.0f;
}

CCPoint KVChatterImageItem::restPosition() const {
    const float k = baseFactor();
    // Centred across the window (the view keeps its item at x 0, but while it shakes).
    const float x = kvchatter::winSize().width * 0.5f;
    // For example, a non-wide picture with k 1.2 on the non-wide layout rests at y 153.6.
    const float y = (m_widePicture ? 64 * k : 128 * k) - (kvchatter::isWide() ? 40 : 0);
    return CCPoint(x, y);
}

// The old sprite and its cached texture go before the new one is looked up. On a missing or
// unreadable file the item is left with no picture and an empty path, so the later
// picture-dependent calls do nothing.
void KVChatterImageItem::setPicture(const std::string& name) {
    removeChildByTag(kPictureTag, true);
    if (m_picture != nullptr) {
        m_picture.reset();
        if (!m_texturePath.empty()) CCTextureCache::getInstance()->removeTextureForKey(m_texturePath.c_str());
        m_texturePath.clear();
    }
    if (name.empty()) return;
    const std::string file = name + ".pvr.ccz";
    CCResourceIndex* index = CCResourceIndex::getInstance();
    if (!index->containsFileName(file)) {
        logDebugMessage("chatter: no picture %s", file.c_str());
        return;
    }
    m_texturePath = index->pathForFileName(file);
    m_picture = CCSprite::createWithFile(m_texturePath.c_str());
    if (m_picture == nullptr) {
        logDebugMessage("chatter: the picture %s cannot be read", file.c_str());
        m_texturePath.clear();
        return;
    }
    m_widePicture = name.find("960") != std::string::npos;
    m_picture->setOpacity(255);
    // At scale 1 until a step sets its own, but never narrower than the window.
    m_picture->setScale(coverFactor(1.0f));
    m_picture->setPosition(restPosition());
    addChildAtZWithTag(m_picture, 1, kPictureTag);
}

void KVChatterImageItem::placePicture(float scale, float opacity, float offsetX, float offsetY) {
    if (m_picture == nullptr) return;
    m_picture->setScale(scale);
    m_picture->setOpacity(opacityOf(opacity));
    const CCPoint rest = restPosition();
    // offsetY is subtracted because step offsets count downwards.
    m_picture->setPosition(CCPoint(rest.x + offsetAcross(offsetX, scale), rest.y - offsetY));
}

// The allowed room is half of what the scaled picture exceeds the visible width by. With width
// 1200 at scale 1 in a 1000 view, the room is 100, so an offset of 150 becomes 100. A picture
// narrower than the view gets room 0 and stays centred.
float KVChatterImageItem::offsetAcross(float offset, float scale) const {
    if (m_picture == nullptr) return offset;
    // A step's move was set for the design frame; on a wider desktop it would show more of the
    // band beside the picture on one side than on the other.
    const float shown = CCDirector::getInstance()->getVisibleRect().size.width;
    const float room = std::max(0.0f, (m_picture->getContentSize().width * std::abs(scale) - shown) / 2);
    return std::clamp(offset, -room, room);
}

// Only stores the values; nothing is shown until buildKind, placePicture or finishNow uses them.
void KVChatterImageItem::setAnimation(float duration, float scaleStart, float scaleEnd, float moveStartX,
                                      float moveStartY, float moveEndX, float moveEndY, float fadeStart,
                                      float fadeEnd) {
    m_duration = duration;
    m_scaleStart = scaleStart;
    m_scaleEnd = scaleEnd;
    m_moveStartX = moveStartX;
    m_moveStartY = moveStartY;
    m_moveEndX = moveEndX;
    m_moveEndY = moveEndY;
    m_fadeStart = fadeStart;
    m_fadeEnd = fadeEnd;
}

// The start value is applied at once so the first step begins from it. With duration 0.1 the count
// is floor(0.1 / 0.03) = 3, and t runs 1/3, 2/3, 1, so the last step lands on the end value. With
// firstKey 2 and keyStep 3 those steps are stored under keys 2, 5 and 8.
void KVChatterImageItem::buildKind(Kind kind, int firstKey, int keyStep) {
    m_mode = 1;
    if (m_picture == nullptr) return;
    const CCPoint rest = restPosition();
    switch (kind) {
    case kScale:
        m_picture->setScale(m_scaleStart);
        break;
    case kMove:
        m_picture->setPosition(
            CCPoint(rest.x + offsetAcross(m_moveStartX, m_scaleStart), rest.y - m_moveStartY));
        break;
    case kFade:
        m_picture->setOpacity(opacityOf(m_fadeStart));
        break;
    }
    if (m_duration <= 0) {
        tellView();
        return;
    }
    const int count = static_cast<int>(std::floor(m_duration / kStepSeconds));
    for (int i = 1; i <= count; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(count);
        CCFiniteTimeAction* action = nullptr;
        switch (kind) {
        case kScale:
            action = CCScaleTo::createWithDurationScale(kStepSeconds,
                                                        m_scaleStart + (m_scaleEnd - m_scaleStart) * t);
            break;
        case kMove: {
            // The scale steps run beside the moves: the picture's size at this step bounds its move.
            const float scale = m_scaleStart + (m_scaleEnd - m_scaleStart) * t;
            const float x = offsetAcross(m_moveStartX + (m_moveEndX - m_moveStartX) * t, scale);
            const float y = m_moveStartY + (m_moveEndY - m_moveStartY) * t;
            action = CCMoveTo::createWithDurationPosition(kStepSeconds, CCPoint(rest.x + x, rest.y - y));
            break;
        }
        case kFade:
            action = CCFadeTo::createWithDurationOpacity(
                kStepSeconds, opacityOf(m_fadeStart + (m_fadeEnd - m_fadeStart) * t));
            break;
        }
        if (action != nullptr) m_stepActions->setObject(action, std::to_string(firstKey + (i - 1) * keyStep));
    }
}

unsigned KVChatterImageItem::getStepActionCount() const {
    // Without a dictionary the count is 0.
    return m_stepActions != nullptr ? m_stepActions->count() : 0;
}

// The sequence runs on the picture, not on the item, so finishNow stops it through the picture.
// The completion callback is appended last, so the view hears only after every step; with nothing
// stored, the sequence holds just the callback.
void KVChatterImageItem::runStepActions() {
    if (m_picture == nullptr) return;
    m_mode = 1;
    std::vector<CCFiniteTimeAction*> actions;
    const unsigned stored = m_stepActions->count();
    // Keys run 1, 2, 3 ...; a key that no kind used is passed over.
    for (unsigned key = 1; actions.size() < stored && key <= 3 * stored + 3; ++key) {
        if (CCObject* action = m_stepActions->objectForKey(std::to_string(key)))
            actions.push_back(static_cast<CCFiniteTimeAction*>(action));
    }
    actions.push_back(
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVChatterImageItem::onStepActionsDone)));
    if (CCFiniteTimeAction* sequence = CCSequence::createWithActionList(actions.data(), actions.size()))
        m_picture->runAction(sequence);
}

// Ends a mode 1 animation: clears the flag and reports mode 1.
void KVChatterImageItem::onStepActionsDone() {
    m_animating = false;
    tellView();
}

// Reports the current m_mode; does nothing when no view is set.
void KVChatterImageItem::tellView() {
    if (m_view != nullptr) m_view->onItemFinished(this, m_mode);
}

void KVChatterImageItem::shake(float duration, float radius) {
    m_mode = 0;
    if (duration <= 0) {
        tellView();
        return;
    }
    m_shakeRadius = radius;
    m_shakeCycles = static_cast<int>(std::floor(duration / kShakeCycleSeconds));
    m_cyclesDone = 0;
    m_shakeHome = getPosition();
    if (m_picture != nullptr) m_picture->setScale(1.1f * baseFactor());
    startShakeCycle();
}

// Each cycle moves from the position at its start and re-schedules itself through CCCallFunc. With
// radius 4 from (100, 50) it visits (104, 46), then (104, 54), then back to (100, 50). After the
// last cycle, the base scale is restored and mode 0 is reported.
void KVChatterImageItem::startShakeCycle() {
    if (m_cyclesDone >= m_shakeCycles) {
        if (m_picture != nullptr) m_picture->setScale(baseFactor());
        m_animating = false;
        tellView();
        return;
    }
    ++m_cyclesDone;
    const CCPoint at = getPosition();
    const float r = m_shakeRadius;
    runAction(CCSequence::createWithActions(
        CCMoveTo::createWithDurationPosition(kShakeMoveSeconds, CCPoint(at.x + r, at.y - r)),
        CCMoveTo::createWithDurationPosition(kShakeMoveSeconds, CCPoint(at.x + r, at.y + r)),
        CCMoveTo::createWithDurationPosition(kShakeMoveSeconds, at),
        CCCallFunc::createWithTargetSelector(this, callfunc_selector(KVChatterImageItem::startShakeCycle))));
}

// Unlike the natural ends, this never calls tellView. Stopping the picture's actions also drops
// the pending completion callback.
bool KVChatterImageItem::finishNow() {
    m_animating = false;
    if (m_mode == 0) {
        // The shake runs on the item: it stops where it started, the picture at its end state.
        stopAllActions();
        setPosition(m_shakeHome);
        if (m_picture != nullptr) m_picture->setScale(baseFactor());
        return false;
    }
    if (m_picture != nullptr) m_picture->stopAllActions();
    // A step whose values differ anywhere, such as a scale from 1 to 1.2, returns false, so the
    // caller waits for another touch.
    const bool changes = m_scaleStart != m_scaleEnd || m_moveStartX != m_moveEndX ||
                         m_moveStartY != m_moveEndY || m_fadeStart != m_fadeEnd;
    placePicture(m_scaleEnd, m_fadeEnd, m_moveEndX, m_moveEndY);
    return !changes;
}
