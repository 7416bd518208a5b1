/*
 * A one-item menu and its item that mirror the press state. A KVPressMenuItem whose parent is a
 * KVPressMenu sets that menu to kPressed on selection and to kReleased on unselection, before the
 * base handling runs. Activating runs the handler, then disables the item until a scheduled
 * reenable fires after kLockSeconds. cleanup sets m_cleanedUp, which stops later activations from
 * scheduling. fitTo sizes the menu to its item and sets it at its parent's origin in the released
 * state.
 */
#include "game/menu/KVPressMenu.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/director/CCScheduler.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

void KVPressMenu::fitTo(CCNode* item) {
    // A null item changes nothing, press state included.
    if (item == nullptr) return;
    setContentSize(item->getContentSize());
    setAnchorPoint(CCPoint(0, 0));
    setPosition(CCPoint(0, 0));
    m_pressState = kReleased;
}

CCNode* KVPressMenu::getItem() const {
    CCArray* children = getChildren();
    // The first child, or null when the menu has none.
    return children != nullptr && children->count() > 0 ? static_cast<CCNode*>(children->objectAtIndex(0))
                                                        : nullptr;
}

bool KVPressMenuItem::initWithFrames(const char* normalFrame, const char* pressedFrame) {
    CCSprite* normal = CCSprite::createWithSpriteFrameName(normalFrame);
    CCSprite* pressed = CCSprite::createWithSpriteFrameName(pressedFrame);
    // Both pictures are required; if either frame is missing, init fails.
    if (normal == nullptr || pressed == nullptr) {
        logDebugMessage("menu: a card lacks its picture \"%s\" or \"%s\"", normalFrame, pressedFrame);
        return false;
    }
    normal->setAnchorPoint(CCPoint(0, 0));
    pressed->setAnchorPoint(CCPoint(0, 0));
    setNormalImage(normal);
    setSelectedImage(pressed);
    setContentSize(normal->getContentSize());
    // Clears the flag so that activate schedules the re-enabling.
    m_cleanedUp = false;
    return true;
}

KVPressMenu* KVPressMenuItem::pressMenu() const {
    CCNode* parent = getParent();
    // Checked by class name before the static_cast; any other parent gives null, and the press
    // state is then left alone.
    return parent != nullptr && parent->isKindOf("KVPressMenu") ? static_cast<KVPressMenu*>(parent) : nullptr;
}

void KVPressMenuItem::selected() {
    if (KVPressMenu* menu = pressMenu()) menu->setPressState(KVPressMenu::kPressed);
    CCMenuItemSprite::selected();
}

void KVPressMenuItem::unselected() {
    if (KVPressMenu* menu = pressMenu()) menu->setPressState(KVPressMenu::kReleased);
    CCMenuItemSprite::unselected();
}

void KVPressMenuItem::activate() {
    // Also swallows the taps that come during the lock.
    if (!isEnabled()) return;
    // The handler may take the whole screen down, this item with it: keep it alive meanwhile.
    const CCRetained<CCObject> hold(this);
    CCMenuItemSprite::activate();
    // Disabled after the handler, so a second tap before reenable fires does nothing.
    setEnabled(false);
    // Skipped after cleanup, so a removed item leaves nothing scheduled on itself.
    if (!m_cleanedUp)
        CCScheduler::getInstance()->scheduleSelector(schedule_selector(KVPressMenuItem::reenable), this,
                                                     kLockSeconds, !isRunning());
}

void KVPressMenuItem::reenable(float dt) {
    (void)dt;
    // Unscheduled at its first call, which makes the timer one-shot.
    CCScheduler::getInstance()->unscheduleSelector(schedule_selector(KVPressMenuItem::reenable), this);
    setEnabled(true);
}

void KVPressMenuItem::cleanup() {
    // Set before the base cleanup, so any later activate sees it.
    m_cleanedUp = true;
    CCMenuItemSprite::cleanup();
}
