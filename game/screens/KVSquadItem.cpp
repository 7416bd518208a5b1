/*
 * Builds a carousel card as a sprite menu item: initWithCard sets the frame pictures, chooses a
 * portrait from the active and locked flags and adds the equip mark and padlock. selected and
 * unselected post sound notifications, and an inactive card is refused the pressed look. activate
 * disables the card, then schedules reenable unless cleanup has already set m_cleanedUp.
 */
#include "game/screens/KVSquadItem.h"

#include <string>

#include "engine/actions/CCCallFunc.h"
#include "engine/actions/CCFadeTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScheduler.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace {

const char* const kHiddenPicture = "KV_hiddenLarge.png";

bool hasFrame(const std::string& name) {
    return CCSpriteFrameCache::getInstance()->hasSpriteFrame(name.c_str());
}

} // namespace

KVSquadItem* KVSquadItem::createWithCard(CCString* spriteName, bool locked, bool selected, bool active,
                                         CCObject* target) {
    return ccCreate<KVSquadItem>(&KVSquadItem::initWithCard, spriteName, locked, selected, active, target);
}

// Fails when either frame picture is missing or the base item cannot be set up with them; the
// target's onItemActivated selector receives activations.
bool KVSquadItem::initWithCard(CCString* spriteName, bool locked, bool selected, bool active,
                               CCObject* target) {
    CCSprite* normal = CCSprite::createWithSpriteFrameName("KV_CadreLargeNormal.png");
    CCSprite* pressed = CCSprite::createWithSpriteFrameName("KV_CadreLargeSelect.png");
    if (normal == nullptr || pressed == nullptr) {
        logDebugMessage("troops: a creature card lacks its frame pictures");
        return false;
    }
    if (!initWithSprites(normal, pressed, nullptr, target,
                         menu_selector(KVScrollScalableItem::onItemActivated)))
        return false;
    m_normalFrame = normal;
    m_selectedFrame = pressed;
    normal->setAnchorPoint(CCPointZero);
    pressed->setAnchorPoint(CCPointZero);
    const CCSize size = pressed->getContentSize();
    // The card's size is the pressed frame's, and every overlay is placed from it.
    setContentSize(size);
    setCardName(spriteName);
    inactive = false;

    // A null name becomes empty, so lookups use "KV_Large.png" and "KV_LargeLock.png".
    const std::string sprite = spriteName != nullptr ? spriteName->c_str() : "";
    CCSprite* picture = nullptr;
    if (active) {
        const std::string lockedPicture = "KV_" + sprite + "LargeLock.png";
        const std::string openPicture = "KV_" + sprite + "Large.png";
        // An active card picks its portrait in this order: no padlocked picture gives the hidden
        // picture, locked gives the padlocked one, otherwise the open portrait if it exists; an
        // active, unlocked card without an open portrait gets none.
        if (!hasFrame(lockedPicture))
            picture = CCSprite::createWithSpriteFrameName(kHiddenPicture);
        else if (locked)
            picture = CCSprite::createWithSpriteFrameName(lockedPicture.c_str());
        else if (hasFrame(openPicture))
            picture = CCSprite::createWithSpriteFrameName(openPicture.c_str());
        if (selected) {
            if (CCSprite* mark = CCSprite::createWithSpriteFrameName("KV_IconeEquip.png")) {
                mark->setAnchorPoint(CCPointZero);
                mark->setPosition(CCPoint(size.width / 2, size.height / 2));
                addChildAtZWithTag(mark, 2, kEquipMarkTag);
            }
        }
        if (locked) {
            if (CCSprite* padlock = CCSprite::createWithSpriteFrameName("KV_Iconelocked.png")) {
                padlock->setAnchorPoint(CCPoint(0.5f, 0));
                padlock->setPosition(CCPoint(size.width / 2, size.height / 4));
                addChildAtZWithTag(padlock, 2, padlock->getTag());
            }
        }
    } else {
        // A card that is not active shows the hidden picture only when unlocked; locked and not
        // active, it has no portrait. Either way it is inactive.
        if (!locked) picture = CCSprite::createWithSpriteFrameName(kHiddenPicture);
        inactive = true;
    }
    if (picture != nullptr) {
        picture->setAnchorPoint(CCPointZero);
        addChildAtZWithTag(picture, 1, picture->getTag());
    }
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    m_cleanedUp = false;
    return true;
}

void KVSquadItem::setCardName(CCString* name) {
    m_cardName = name;
}

void KVSquadItem::cleanupBeforeDelete() {
    m_selectedFrame.reset();
    m_normalFrame.reset();
    setCardName(nullptr);
    CCMenuItemSprite::cleanupBeforeDelete();
}

// Showing adds a new mark that fades in; hiding retags the current mark and fades it out before
// discardMark removes it.
void KVSquadItem::showEquipMark(bool shown) {
    if (shown) {
        CCSprite* mark = CCSprite::createWithSpriteFrameName("KV_IconeEquip.png");
        if (mark == nullptr) return;
        const CCSize size = getContentSize();
        mark->setAnchorPoint(CCPointZero);
        mark->setPosition(CCPoint(size.width / 2, size.height / 2));
        addChildAtZWithTag(mark, 1, kEquipMarkTag);
        mark->runAction(CCFadeIn::createWithDuration(kEquipFadeSeconds));
        return;
    }
    CCNode* mark = getChildByTag(kEquipMarkTag);
    if (mark == nullptr) return;
    // Retagged so that a mark shown again meanwhile is not the one found and removed.
    mark->setTag(kFadingMarkTag);
    mark->runAction(CCSequence::createWithActions(
        CCFadeOut::createWithDuration(kEquipFadeSeconds),
        CCCallFuncN::createWithTargetSelector(this, callfuncN_selector(KVSquadItem::discardMark)), nullptr));
}

void KVSquadItem::discardMark(CCNode* mark) {
    // Removes the mark only while it is still this card's child, so a mark already removed is left
    // alone.
    if (mark != nullptr && mark->getParent() == this) removeChild(mark, true);
}

// An inactive card skips the base call, so it never shows the pressed frame, and posts the refusal
// notification instead.
void KVSquadItem::selected() {
    if (inactive) {
        CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_INVALIDATED, this);
        return;
    }
    CCMenuItemSprite::selected();
}

void KVSquadItem::unselected() {
    // The light validation sound is posted only for active cards; the base unselect runs for every
    // card.
    if (!inactive) CCNotificationCenter::getInstance()->postNotification(EVENT_BUTTON_VALIDATED_LIGHT, this);
    CCMenuItemSprite::unselected();
}

// The base activation runs first, then the card is disabled; after cleanup no timer is scheduled,
// so the card stays disabled. The timer starts paused when the card is not running.
void KVSquadItem::activate() {
    CCMenuItemSprite::activate();
    setEnabled(false);
    if (m_cleanedUp) return;
    CCScheduler::getInstance()->scheduleSelector(schedule_selector(KVSquadItem::reenable), this,
                                                 kReenableSeconds, !isRunning());
}

void KVSquadItem::reenable(float dt) {
    (void)dt;
    // Unschedules itself first, so it runs once per activation.
    CCScheduler::getInstance()->unscheduleSelector(schedule_selector(KVSquadItem::reenable), this);
    setEnabled(true);
}

void KVSquadItem::cleanup() {
    // Set before the base cleanup so a later activate schedules nothing on a card that has been
    // cleaned up.
    m_cleanedUp = true;
    CCMenuItemSprite::cleanup();
}
