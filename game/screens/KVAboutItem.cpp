/*
 * Builds one tappable staff bubble for the about carousel. It uses the member's own picture when
 * the sprite frame cache has it and the shared default picture otherwise, shows it at
 * kBubbleScale, and adds a frame sprite as a child. The normal and selected pictures are held in
 * retained members, and cleanupBeforeDelete releases them before the base class cleans up.
 */
#include "game/screens/KVAboutItem.h"

#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScrollScalableItem.h"

using namespace kvengine;

namespace {

const char* const kDefaultBubble = "KV_bubbleAboutDefault.png";

} // namespace

KVAboutItem* KVAboutItem::createWithKey(CCString* staffKey, CCObject* target) {
    return ccCreate<KVAboutItem>(&KVAboutItem::initWithKey, staffKey, target);
}

bool KVAboutItem::initWithKey(CCString* staffKey, CCObject* target) {
    if (!initWithTarget(target, menu_selector(KVScrollScalableItem::onItemActivated))) return false;
    // A null key becomes an empty key, and the frame lookup below then falls back to the default
    // picture when that name has no frame.
    const std::string key = staffKey != nullptr ? staffKey->c_str() : "";
    const std::string own = "KV_bubbleAbout_" + key + ".png";
    // A member without a picture of their own shows the default one (expected: no log line).
    const char* picture =
        CCSpriteFrameCache::getInstance()->hasSpriteFrame(own.c_str()) ? own.c_str() : kDefaultBubble;
    CCSprite* normal = CCSprite::createWithSpriteFrameName(picture);
    CCSprite* selected = CCSprite::createWithSpriteFrameName(picture);
    CCSprite* frame = CCSprite::createWithSpriteFrameName("KV_CadreBulle.png");
    // Returning false here is how createWithKey ends up with no item; the log names the key so the
    // faulty entry can be found.
    if (normal == nullptr || selected == nullptr || frame == nullptr) {
        logDebugMessage("about: the bubble of \"%s\" lacks its pictures", key.c_str());
        return false;
    }
    m_normal = normal;
    m_selected = selected;
    normal->setScale(kBubbleScale);
    selected->setScale(kBubbleScale);
    frame->setAnchorPoint(CCPoint(0, 0.5f));
    // The frame's left edge sits at x 0, with its vertical centre halfway up the selected picture.
    // It takes the normal picture's scale (1.2), so frame and picture grow together.
    frame->setPosition(CCPoint(0, selected->getContentSize().height / 2));
    frame->setScale(normal->getScale());
    addChildAtZWithTag(frame, 1, frame->getTag());
    setNormalImage(normal);
    setSelectedImage(selected);
    normal->setAnchorPoint(CCPoint(0, 0.1f));
    selected->setAnchorPoint(CCPoint(0, 0.1f));
    setEnabled(true);
    unselected();
    setContentSize(selected->getContentSize());
    return true;
}

void KVAboutItem::cleanupBeforeDelete() {
    m_normal.reset();
    m_selected.reset();
    CCMenuItemSprite::cleanupBeforeDelete();
}
