/*
 * Builds a portrait icon in the "stuff" frames, with a picture and an optional lock mark.
 * createWithName hands its arguments to initWithName through ccCreate. A framed icon puts its own
 * copy of the picture into each frame and the lock mark on the icon itself. An unframed icon puts
 * one picture straight on the icon, ignores the lock mark and marks its tap invalid. Either way
 * the icon ends showing the selected or the normal frame, as the flag asks.
 */
#include "game/menu/KVPortraitRadioIcon.h"

#include "engine/base/CCString.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

namespace {

constexpr int kPictureInNormalFrameZ = 3;
constexpr int kPictureInSelectedFrameZ = 4;
constexpr int kMarkZ = 1;
// The picture's centre in both frames, and the centre of a plain picture or lock mark on the icon.
const CCPoint kFramedPicture(KVPortraitIcon::kWidth / 2, 31);
const CCPoint kPlainPicture(KVPortraitIcon::kWidth / 2, KVPortraitIcon::kHeight / 2 - 3);

} // namespace

KVPortraitRadioIcon* KVPortraitRadioIcon::createWithName(CCString* pictureName, bool lockMark, bool selected,
                                                         bool framed, CCObject* target,
                                                         SEL_MenuHandler selector) {
    return ccCreate<KVPortraitRadioIcon>(&KVPortraitRadioIcon::initWithName, pictureName, lockMark, selected,
                                         framed, target, selector);
}

bool KVPortraitRadioIcon::initWithName(CCString* pictureName, bool lockMark, bool selected, bool framed,
                                       CCObject* target, SEL_MenuHandler selector) {
    // The target and selector are set before the frames are taken; if either step fails, the icon
    // is not built.
    if (!initWithTarget(target, selector)) return false;
    if (!takeFrames("KV_CadreStuffNormal.png", "KV_CadreStuffSelect.png")) return false;
    setContentSize(CCSize(kWidth, kHeight));
    // Only the unframed branch below turns this back to true.
    setInvalidTap(false);
    const char* name = pictureName != nullptr ? pictureName->c_str() : nullptr;
    if (framed) {
        // One copy of the picture in each frame, so either frame shows it.
        const std::pair<CCSprite*, int> frames[] = {{getNormalFrame(), kPictureInNormalFrameZ},
                                                    {getSelectedFrame(), kPictureInSelectedFrameZ}};
        // A sprite has one parent, so each frame gets a sprite of its own. The copy in the
        // selected frame sits one z higher (4 against 3).
        for (const auto& [frame, z] : frames) {
            if (CCSprite* picture = pictureOrHidden(name)) {
                picture->setAnchorPoint(CCPoint(0.5f, 0.5f));
                picture->setPosition(kFramedPicture);
                frame->addChildAtZWithTag(picture, z, picture->getTag());
            }
        }
        // The lock mark is placed only for framed icons, on the icon rather than in a frame, so it
        // shows whichever frame is up.
        if (lockMark) {
            if (CCSprite* lock = pictureOrHidden("KV_Iconelocked.png")) {
                lock->setPosition(kPlainPicture);
                addChildAtZWithTag(lock, kMarkZ, lock->getTag());
            }
        }
    } else {
        if (CCSprite* picture = pictureOrHidden(name)) {
            picture->setPosition(kPlainPicture);
            addChildAtZWithTag(picture, kMarkZ, picture->getTag());
        }
        setInvalidTap(true);
    }
    // The frame is chosen only after every child is added, so the chosen frame shows with its
    // picture.
    if (selected)
        showSelectedFrame();
    else
        showNormalFrame();
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setCleanedUp(false);
    return true;
}
