/*
 * Makes a portrait menu item that shows selection by swapping its normal image between two held
 * sprites, and locks itself for a short time after each tap. takeFrames stores both sprites only
 * when both frames are cached; pictureOrHidden supplies a picture, falling back to the hidden
 * portrait. activate runs the handler while keeping the icon alive, disables it and schedules
 * reenable, unless cleanup has already run. unselected posts whether the tap counted.
 */
#include "game/menu/KVPortraitIcon.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCScheduler.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"

using namespace kvengine;

void KVPortraitIcon::showNormalFrame() {
    // Does nothing until takeFrames has succeeded; the same holds for showSelectedFrame.
    if (m_normalFrame != nullptr) setNormalImage(m_normalFrame);
}

void KVPortraitIcon::showSelectedFrame() {
    if (m_selectedFrame != nullptr) setNormalImage(m_selectedFrame);
}

bool KVPortraitIcon::isShowingSelectedFrame() const {
    // Compares pointers, so only the held selected sprite counts, not another sprite made from the
    // same frame.
    return m_selectedFrame != nullptr && getNormalImage() == m_selectedFrame;
}

bool KVPortraitIcon::takeFrames(const char* normalFrame, const char* selectedFrame) {
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    // Both frames are checked first and the members are set only when both sprites exist, so a
    // failure leaves the previous pair in place.
    if (!cache->hasSpriteFrame(normalFrame) || !cache->hasSpriteFrame(selectedFrame)) {
        logDebugMessage("portrait icon: the frames \"%s\" and \"%s\" are not loaded", normalFrame,
                        selectedFrame);
        return false;
    }
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalFrame);
    CCSprite* selected = CCSprite::createWithSpriteFrameName(selectedFrame);
    if (normal == nullptr || selected == nullptr) return false;
    m_normalFrame = normal;
    m_selectedFrame = selected;
    return true;
}

CCSprite* KVPortraitIcon::pictureOrHidden(const char* frameName) {
    CCSpriteFrameCache* cache = CCSpriteFrameCache::getInstance();
    if (frameName != nullptr && cache->hasSpriteFrame(frameName))
        return CCSprite::createWithSpriteFrameName(frameName);
    logDebugMessage("portrait icon: no frame \"%s\"; the hidden picture stands in for it",
                    frameName != nullptr ? frameName : "(null)");
    // Null when the hidden picture's frame is not cached either.
    if (!cache->hasSpriteFrame("KV_hiddenLarge.png")) return nullptr;
    return CCSprite::createWithSpriteFrameName("KV_hiddenLarge.png");
}

void KVPortraitIcon::cleanupBeforeDelete() {
    // Drops the held sprites before the base class tears the item down.
    m_selectedFrame.reset();
    m_normalFrame.reset();
    CCMenuItemSprite::cleanupBeforeDelete();
}

void KVPortraitIcon::cleanup() {
    // Marks the icon as removed, so activate no longer schedules a timer on it.
    m_cleanedUp = true;
    CCMenuItemSprite::cleanup();
}

void KVPortraitIcon::activate() {
    // The handler may rebuild the page and so remove (and clean up) this icon: keep it alive
    // until the re-enable timer is settled.
    if (!isEnabled()) return;
    const CCRetained<CCObject> hold(this);
    CCMenuItem::activate();
    // The base setter is called directly; until reenable runs, the isEnabled check above ignores
    // further taps.
    CCMenuItemSprite::setEnabled(false);
    if (!m_cleanedUp) schedule(schedule_selector(KVPortraitIcon::reenable), kLockSeconds);
}

void KVPortraitIcon::reenable(float dt) {
    (void)dt;
    // Unscheduled at once, so the timer fires only once per tap.
    unschedule(schedule_selector(KVPortraitIcon::reenable));
    setEnabled(true);
}

void KVPortraitIcon::unselected() {
    // m_invalidTap picks the event, which is posted with this icon before the base class unselects
    // it.
    CCNotificationCenter::getInstance()->postNotification(
        m_invalidTap ? EVENT_BUTTON_INVALIDATED : EVENT_BUTTON_VALIDATED_LIGHT, this);
    CCMenuItemSprite::unselected();
}
