/*
 * Builds a frame animation layer that covers the window from a data dictionary, and extends it
 * past its edges with copies. initWithDictionary loads the listed sheets, builds the animation
 * from numbered frames and shows it on an alpha-tested sprite. It keeps the first frame, the
 * animation and the optional foot frame in retained fields. continueBeyond reads those fields to
 * add children to that sprite: animated copies side by side, and foot frames stacked below.
 * cleanupBeforeDelete releases the three fields before the base class cleans up.
 */
#include "game/environment/KVEnvLayerSpriteAnim.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/director/CCDirector.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/environment/KVEnvDrawing.h"

using namespace kvengine;

bool KVEnvLayerSpriteAnim::initWithDictionary(kvdata::Dict* dictionary) {
    if (!KVEnvLayer::initWithDictionary(dictionary)) return false;
    m_kind = kSpriteAnim;
    // Both "name" and "anim_delay" are required, and only the first one missing is logged.
    if (m_name == nullptr || !kvdata::hasKey(dictionary, "anim_delay")) {
        logProblem(m_name == nullptr ? "no \"name\"" : "no \"anim_delay\"");
        return false;
    }
    kvdata::Array* sheets = kvdata::arrayAt(dictionary, "spritesheets_array");
    for (unsigned i = 0; sheets != nullptr && i < sheets->count(); ++i) {
        const std::string sheet = kvdata::textOf(sheets, i);
        // A missing sheet is logged there; its frames then leave gaps in the animation.
        if (!sheet.empty()) (void)loadSheetFrames(sheet);
    }
    float delay = kvdata::floatAt(dictionary, "anim_delay");
    // A delay of zero, including one given explicitly, falls back to 0.2 seconds per frame.
    if (delay == 0.0f) delay = 0.2f;
    CCAnimation* animation = numberedFrames(m_name->c_str(), kvdata::intAt(dictionary, "frame_index_start"),
                                            kvdata::intAt(dictionary, "frame_index_end"), delay);
    char firstName[16];
    // "%.2d" pads the start index to two digits, so a start of 3 with the name "kelp" names the
    // frame "kelp03.png".
    std::snprintf(firstName, sizeof firstName, "%.2d.png", kvdata::intAt(dictionary, "frame_index_start"));
    // With no animation the frame stays null, the sprite fails to build, and init fails at the
    // size check.
    CCSpriteFrame* first =
        animation != nullptr
            ? CCSpriteFrameCache::getInstance()->findSpriteFrameByName((m_name->text + firstName).c_str())
            : nullptr;
    // A picture over the whole window is mostly clear water: its clear texels are not drawn.
    CCSprite* sprite = KVAlphaTestedSprite::createWithSpriteFrame(first);
    const CCSize size = sprite != nullptr ? sprite->getContentSize() : CCSize(0, 0);
    // A zero size is rejected here because the scale below divides by it.
    if (sprite == nullptr || size.width <= 0 || size.height <= 0) {
        logProblem("the first frame is missing");
        return false;
    }
    runForever(sprite, animation);
    m_firstFrame = first;
    m_animation = animation;
    const std::string foot = kvdata::textAt(dictionary, "foot_frame");
    if (!foot.empty()) {
        m_footFrame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName(foot.c_str());
        // Without it the animation still shows; only its foot does not go on.
        if (m_footFrame == nullptr) logProblem("the foot frame " + foot + " is missing");
    }
    // On the 4:3 design size the picture covers the window whatever its shape; the wide
    // design keeps the scale the data gives.
    if (CCDirector::wideScreen == 0) {
        const CCSize window = CCDirector::getInstance()->getVisibleRect().size;
        // The larger ratio makes the picture cover both axes: a 1024x768 window and a 512x512
        // frame give max(2, 1.5) = 2, so the picture spills past the window vertically.
        m_scale = std::max(window.width / size.width, window.height / size.height);
    }
    placeAtOrigin(sprite);
    sprite->setOpacity(static_cast<uint8_t>(m_opacity));
    applyBlending(sprite);
    // A fully transparent layer is hidden rather than drawn with zero alpha.
    sprite->setVisible(m_opacity > 0);
    setNode(sprite);
    return true;
}

void KVEnvLayerSpriteAnim::continueBeyond(const CCRect& shown) {
    auto* sprite = dynamic_cast<CCSprite*>(m_node.get());
    const float wide = sprite != nullptr ? sprite->getContentSize().width : 0.0f;
    // Nothing is laid without a positive width (this also catches NaN) or a first frame to copy.
    if (!(wide > 0.0f) || m_firstFrame == nullptr) return;
    // The count is the whole number of sizes needed to cover the distance, rounded up. It is 0 for
    // a distance of zero or less and capped at kMostCopies. For example, 300 points at a width of
    // 256 gives ceil(1.17) = 2.
    auto copies = [](float past, float size) {
        const float count = std::ceil(past / size);
        if (!(count > 0.0f)) return 0;
        return static_cast<int>(std::min(count, static_cast<float>(kMostCopies)));
    };
    const int left = copies(-rectGetMinX(shown), wide);
    // This is the distance the window reaches past the sprite's right edge: a window edge at 700
    // with a width of 256 gives ceil(444 / 256) = 2 copies.
    const int right = copies(rectGetMaxX(shown) - wide, wide);
    // The foot's height in the sprite's points, as a sprite of it takes its size.
    const float footHigh = m_footFrame != nullptr ? m_footFrame->getOriginalSizeInPixels().height /
                                                        CCDirector::sharedContentScaleFactor()
                                                  : 0.0f;
    // Rows of foot frames are laid only when a foot frame exists and has a height.
    const int below = footHigh > 0.0f ? copies(-rectGetMinY(shown), footHigh) : 0;
    // Each copy is a child of the sprite, anchored at its bottom-left, so `at` is in the sprite's
    // own points. It takes the layer's opacity and the sprite's blending.
    auto lay = [this, sprite](CCSpriteFrame* frame, CCAnimation* animation, const CCPoint& at) {
        CCSprite* copy = KVAlphaTestedSprite::createWithSpriteFrame(frame);
        if (copy == nullptr) return;
        if (animation != nullptr) runForever(copy, animation);
        copy->setAnchorPoint(CCPoint(0, 0));
        copy->setPosition(at);
        copy->setOpacity(static_cast<uint8_t>(m_opacity));
        copy->setBlendFunc(sprite->getBlendFunc());
        sprite->addChild(copy);
    };
    // Column 0 is the sprite itself, so it gets no copy, but a foot is still laid under it.
    for (int i = -left; i <= right; ++i) {
        const float x = static_cast<float>(i) * wide;
        if (i != 0) lay(m_firstFrame, m_animation, CCPoint(x, 0));
        for (int row = 1; row <= below; ++row)
            lay(m_footFrame, nullptr, CCPoint(x, -static_cast<float>(row) * footHigh));
    }
}

void KVEnvLayerSpriteAnim::cleanupBeforeDelete() {
    m_footFrame.reset();
    m_firstFrame.reset();
    m_animation.reset();
    // The references are dropped first so that they are released before the base class tears the
    // layer down.
    KVEnvLayer::cleanupBeforeDelete();
}
