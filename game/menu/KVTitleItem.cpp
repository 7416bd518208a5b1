/*
 * Builds a menu entry that shows one shadowed text label. The factory autoreleases the item and
 * pins its anchor and position to the origin. The constructor adds the label and takes on its
 * size.
 */
#include "game/menu/KVTitleItem.h"

#include "engine/base/CCLog.h"
#include "game/hud/KVLabelWithShadow.h"

using namespace kvengine;

namespace {
constexpr int kTitleItemLabelZ = 1;
}

KVTitleItem* KVTitleItem::createWithTitle(CCString* title, const std::string& fontName, int fontSize) {
    auto* item = new KVTitleItem(title, fontName, fontSize);
    item->autorelease();
    item->setAnchorPoint(CCPoint(0, 0));
    item->setPosition(CCPoint(0, 0));
    return item;
}

KVTitleItem::KVTitleItem(CCString* title, const std::string& fontName, int fontSize) {
    // If init fails, the failure is only logged and the label is still added.
    if (!init()) logDebugMessage("title item: the sprite could not be set up");
    KVLabelWithShadow* label =
        KVLabelWithShadow::createWithString(title, fontName.c_str(), static_cast<float>(fontSize));
    addChildAtZ(label, kTitleItemLabelZ);
    // The item is exactly as large as its text, so layout around it follows the label.
    setContentSize(label->getContentSize());
}
