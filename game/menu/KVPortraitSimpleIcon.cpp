/*
 * Builds a tappable portrait tile. A large frame pair serves as the normal and selected images. A
 * picture, named from the base name, is centred over the frame. Optional check and lock marks sit
 * in the lower-right corner above the picture. createWithName goes through ccCreate to
 * initWithName, which takes the frames through takeFrames and the picture through pictureOrHidden.
 * An unframed tile gets no marks and is flagged with setInvalidTap(true).
 */
#include "game/menu/KVPortraitSimpleIcon.h"

#include <string>

#include "engine/base/CCString.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

namespace {

// Marks stand over the picture: z 1 against 0.
constexpr int kPortraitSimpleIconMarkZ = 1;
constexpr int kPortraitSimpleIconPictureZ = 0;

// A corner mark of the frame: its centre a quarter of its unscaled size in from the lower right.
void addCornerMark(CCNode* icon, const char* frameName, float scale) {
    CCSprite* mark = CCSprite::createWithSpriteFrameName(frameName);
    if (mark == nullptr) return; // logged by the frame cache
    const CCSize size = mark->getContentSize();
    mark->setScale(scale);
    // For a 40 x 40 mark on a 200-wide icon the centre lands at (190, 10). The offset uses the
    // unscaled size, so at scale 1.5 the mark is 60 wide and its right edge reaches 220, past the
    // icon.
    mark->setPosition(CCPoint(icon->getContentSize().width - size.width * 0.25f, size.height * 0.25f));
    icon->addChildAtZWithTag(mark, kPortraitSimpleIconMarkZ, mark->getTag());
}

} // namespace

KVPortraitSimpleIcon* KVPortraitSimpleIcon::createWithName(CCString* baseName, bool lockMark, bool checkMark,
                                                           bool framed, CCObject* target,
                                                           SEL_MenuHandler selector) {
    return ccCreate<KVPortraitSimpleIcon>(&KVPortraitSimpleIcon::initWithName, baseName, lockMark, checkMark,
                                          framed, target, selector);
}

bool KVPortraitSimpleIcon::initWithName(CCString* baseName, bool lockMark, bool checkMark, bool framed,
                                        CCObject* target, SEL_MenuHandler selector) {
    if (!initWithTarget(target, selector)) return false;
    if (!takeFrames("KV_CadreLargeNormal.png", "KV_CadreLargeSelect.png")) return false;
    // A null baseName counts as empty. For example, "Crab" gives "KV_CrabLarge.png".
    const std::string pictureName =
        "KV_" + std::string(baseName != nullptr ? baseName->c_str() : "") + "Large.png";
    // May be null; it is only added when present.
    CCSprite* picture = pictureOrHidden(pictureName.c_str());
    // Anchored at the origin so both frame images cover the item from (0, 0).
    getNormalFrame()->setAnchorPoint(CCPointZero);
    getSelectedFrame()->setAnchorPoint(CCPointZero);
    setNormalImage(getNormalFrame());
    setSelectedImage(getSelectedFrame());
    // Must come before the marks and the picture, since addCornerMark and the centring read this
    // size.
    setContentSize(getNormalFrame()->getContentSize());
    setInvalidTap(false);
    if (framed) {
        if (checkMark) addCornerMark(this, "Pic_Check.png", 0.5f);
        if (lockMark) addCornerMark(this, "Pic_Lock.png", 1.5f);
    } else {
        setInvalidTap(true);
    }
    if (picture != nullptr) {
        picture->setAnchorPoint(CCPoint(0.5f, 0.5f));
        picture->setPosition(CCPoint(getContentSize().width / 2, getContentSize().height / 2));
        addChildAtZWithTag(picture, kPortraitSimpleIconPictureZ, picture->getTag());
    }
    // The children were placed in the node's own points, so moving the anchor afterwards does not
    // shift them.
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCleanedUp(false);
    return true;
}
