/*
 * Builds one world-map mission bubble as a sprite menu item. createWithMission hands its arguments
 * to initWithMission through ccCreate; that picks the mission's own picture or the default, frames
 * it and adds a strip of earned stars. The item keeps its normal and pressed sprites retained
 * until cleanupBeforeDelete releases them before the base item's cleanup.
 */
#include "game/menu/KVMissionItem.h"

#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/nodes/CCMenuItem.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace {

const char* const kDefaultBubble = "KV_bubbleMissionDefault.png";

// Uses the mission's own picture when the frame cache holds it. For example, a mission named
// "Forest" looks up "KV_bubbleMissionForest.png".
CCSprite* bubbleOf(const std::string& mission) {
    const std::string own = "KV_bubbleMission" + mission + ".png";
    // A mission without its own picture shows the default one (no log line: that is expected).
    const bool hasOwn = CCSpriteFrameCache::getInstance()->hasSpriteFrame(own.c_str());
    return CCSprite::createWithSpriteFrameName(hasOwn ? own.c_str() : kDefaultBubble);
}

} // namespace

KVMissionItem* KVMissionItem::createWithMission(bool locked, int stars, CCString* missionName,
                                                CCObject* target) {
    return ccCreate<KVMissionItem>(&KVMissionItem::initWithMission, locked, stars, missionName, target);
}

bool KVMissionItem::initWithMission(bool locked, int stars, CCString* missionName, CCObject* target) {
    // Activation goes to the target's onItemActivated. A failed base init ends here, before any
    // sprite is made.
    if (!initWithTarget(target, menu_selector(KVScrollScalableItem::onItemActivated))) return false;
    CCSprite* star = CCSprite::createWithSpriteFrameName("KV_StarFound.png");
    // A null name is read as an empty one, so the lookups and the log line still get a string.
    const std::string mission = missionName != nullptr ? missionName->c_str() : "";
    CCSprite* bubble = locked ? CCSprite::createWithSpriteFrameName(kDefaultBubble) : bubbleOf(mission);
    // The pressed image is a second sprite of the same picture, not the normal sprite used twice.
    CCSprite* pressed = locked ? CCSprite::createWithSpriteFrameName(kDefaultBubble) : bubbleOf(mission);
    CCSprite* frame =
        CCSprite::createWithSpriteFrameName(locked ? "KV_CadreBulleLocked.png" : "KV_CadreBulle.png");
    // Any missing picture fails the init, which makes createWithMission return null.
    if (star == nullptr || bubble == nullptr || pressed == nullptr || frame == nullptr) {
        logDebugMessage("menu: the bubble of mission \"%s\" lacks its pictures", mission.c_str());
        return false;
    }
    // The stars earned, from the left of a strip three stars wide.
    const CCSize starSize = star->getContentSize();
    auto* strip = new CCSprite();
    (void)strip->init();
    strip->autorelease();
    strip->setContentSize(CCSize(3 * starSize.width, starSize.height));
    // Star i is centred at (i + 0.5) star widths. With a 40-wide star and 2 earned, the centres
    // sit at 20 and 60 in a 120-wide strip. A count outside 1..3 leaves the strip empty.
    if (stars >= 1 && stars <= 3) {
        for (int i = 0; i < stars; ++i) {
            CCSprite* earned = CCSprite::createWithSpriteFrameName("KV_StarFound.png");
            earned->setPosition(CCPoint(starSize.width / 2 + i * starSize.width, starSize.height / 2));
            strip->addChildAtZWithTag(earned, 1, 1);
        }
    }

    if (locked) setEnabled(false);
    m_bubble = bubble;
    m_pressedBubble = pressed;
    for (CCSprite* image : {bubble, pressed}) {
        image->setAnchorPoint(CCPoint(0.5f, 0.5f));
        image->setScale(kBubbleScale);
    }
    frame->setAnchorPoint(CCPoint(0, 0.5f));
    // The frame starts at the item's left edge, vertically centred on the unscaled pressed height,
    // and takes the bubble's 1.2 scale.
    frame->setPosition(CCPoint(0, pressed->getContentSize().height / 2));
    frame->setScale(bubble->getScale());
    addChildAtZWithTag(frame, 1, frame->getTag());
    setEnabled(!locked);

    setNormalImage(bubble);
    setSelectedImage(pressed);
    bubble->setAnchorPoint(CCPoint(0, 0.1f));
    pressed->setAnchorPoint(CCPoint(0, 0.1f));
    // The item's size is the pressed sprite's unscaled size. The star strip is placed at its
    // horizontal centre, a quarter of the way up.
    const CCSize size = pressed->getContentSize();
    setContentSize(size);
    // A zero count adds no strip at all, so no child with tag 3 exists.
    if (stars != 0) {
        strip->setPosition(CCPoint(size.width / 2, size.height / 4));
        addChildAtZWithTag(strip, 1, kStarStripTag);
    }
    starCount = stars;
    return true;
}

// Drops the retained bubble sprites before the base item's own cleanup.
void KVMissionItem::cleanupBeforeDelete() {
    m_bubble.reset();
    m_pressedBubble.reset();
    CCMenuItemSprite::cleanupBeforeDelete();
}
