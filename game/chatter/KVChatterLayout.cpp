/*
 * Helpers shared by the dialogue step views. They read the window's measures from the director and
 * build a one-item skip menu placed at the window's top-right corner. They also test GL points
 * against a node, or against a menu's first item, and give localised text with an empty fallback,
 * ASCII lower case and sprites from cached frames. No state is kept beyond the engine's
 * singletons. A missing frame is logged and gives null.
 */
#include "game/chatter/KVChatterLayout.h"

#include <algorithm>
#include <cctype>

#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCTouch.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace kvchatter {

CCSize winSize() {
    return CCDirector::getInstance()->getWinSize();
}

bool isWide() {
    return CCDirector::wideScreen != 0;
}

float contentScale() {
    return CCDirector::getInstance()->getContentScaleFactor();
}

CCMenu* makeSkipButton(const char* up, const char* down, float itemScale, const CCPoint& itemAnchor) {
    CCSpriteFrameCache* frames = CCSpriteFrameCache::getInstance();
    // Both frames are checked first, because the sprites below are created without any further
    // check.
    if (!frames->hasSpriteFrame(up) || !frames->hasSpriteFrame(down)) {
        logDebugMessage("chatter: no skip button frames %s / %s", up, down);
        return nullptr;
    }
    CCMenuItemSprite* item = CCMenuItemSprite::createWithSprites(CCSprite::createWithSpriteFrameName(up),
                                                                 CCSprite::createWithSpriteFrameName(down));
    if (item == nullptr) return nullptr;
    item->setScale(itemScale);
    item->setAnchorPoint(itemAnchor);
    item->setPosition(CCPointZero);
    CCMenu* menu = CCMenu::createWithItems(item, nullptr);
    if (menu == nullptr) return nullptr;
    const CCSize size = item->getContentSize();
    // The touch area is the item's scaled size: a 100 x 40 item at 0.81 gives 81 x 32.4.
    menu->setTouchSize(CCSize(size.width * itemScale, size.height * itemScale));
    return menu;
}

CCPoint skipButtonCorner(CCMenu* skip, const CCNode* view) {
    CCArray* children = skip->getChildren();
    // A menu with no item is placed at the origin.
    if (children == nullptr || children->count() == 0) return CCPointZero;
    auto* item = static_cast<CCNode*>(children->objectAtIndex(0));
    const CCSize size = item->getContentSize();
    // The item stands at the menu's origin, by its anchor.
    return KVScreenGrid::cornerPoint(KVScreenGrid::Corner::kTopRight,
                                     CCSize(size.width * item->getScaleX(), size.height * item->getScaleY()),
                                     item->getAnchorPoint(), view);
}

bool holds(CCNode* node, const CCPoint& glPoint) {
    if (node == nullptr || !node->isVisible()) return false;
    CCNode* target = node;
    // For a menu only its first item is tested; any other items are ignored.
    if (CCMenu* menu = dynamic_cast<CCMenu*>(node)) {
        CCArray* children = menu->getChildren();
        if (children == nullptr || children->count() == 0) return false;
        target = static_cast<CCNode*>(children->objectAtIndex(0));
    }
    // `convertToNodeSpace` folds in every ancestor's position and scale, so the bounds test works
    // in the target's own points.
    const CCPoint local = target->convertToNodeSpace(glPoint);
    const CCSize size = target->getContentSize();
    // The edges count as inside: a point exactly on the right edge holds.
    return local.x >= 0 && local.y >= 0 && local.x <= size.width && local.y <= size.height;
}

CCPoint glLocation(CCTouch* touch) {
    return CCDirector::getInstance()->convertToGL(touch->getLocationInView());
}

CCString* localisedText(CCString* key) {
    // A missing key gives an autoreleased empty string instead of null.
    if (key == nullptr) {
        auto* empty = new CCString("");
        empty->autorelease();
        return empty;
    }
    return localizeString(key);
}

std::string lowerCase(std::string text) {
    // Each char goes through `unsigned char` because `std::tolower` is undefined for negative
    // values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

kvengine::CCSprite* frameSprite(const std::string& name) {
    // Checked first, so a missing frame is logged and gives null instead of a sprite being made
    // from it.
    if (!kvengine::CCSpriteFrameCache::getInstance()->hasSpriteFrame(name.c_str())) {
        kvengine::logDebugMessage("chatter: no frame %s", name.c_str());
        return nullptr;
    }
    return kvengine::CCSprite::createWithSpriteFrameName(name.c_str());
}

} // namespace kvchatter
