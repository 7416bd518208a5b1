/*
 * Tests CCAnimate and the flip actions on a CCSprite built without a texture, so frames are told
 * apart only by the x of their texture rectangle. fourFrames makes frames at x 0, 10, 20 and 30,
 * each shown for 0.25 s. The fixture's sprite starts with a rectangle at x 100, and a restoring
 * animation puts that rectangle back when it stops. The plain fixture node, which is no sprite, is
 * also tried: an animation on it just finishes, and a flip logs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ActionTestSupport.h"
#include "engine/actions/CCAnimate.h"
#include "engine/actions/CCFlipX.h"
#include "engine/actions/CCSequence.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrame.h"

using namespace kvengine;
using namespace actiontest;

namespace {

// Frames are told apart by their rectangle; no texture is needed for that.
CCSpriteFrame* frameAt(float x) {
    return CCSpriteFrame::createWithTexture(nullptr, false, CCRect(x, 0, 10, 10), CCPoint(), CCSize(10, 10));
}

CCAnimation* fourFrames() {
    CCMutableArray<CCSpriteFrame*>* frames = new CCMutableArray<CCSpriteFrame*>();
    frames->autorelease();
    for (int i = 0; i < 4; ++i)
        frames->addObject(frameAt(10.0f * static_cast<float>(i)));
    return CCAnimation::createWithFramesDelay(frames, 0.25f);
}

class SpriteActionTest : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        sprite = new CCSprite();
        ASSERT_TRUE(sprite->initWithTextureRect(nullptr, CCRect(100, 100, 5, 5)));
        sprite->onEnter();
    }
    void TearDown() override {
        // Actions are removed before the sprite leaves and is released, so none is still stepped
        // against it.
        CCActionManager::getInstance()->removeAllActionsFromTarget(sprite);
        sprite->onExit();
        sprite->release();
        ActionTest::TearDown();
    }
    float shownX() const { return sprite->getTextureRect().origin.x; }

    CCSprite* sprite = nullptr;
};

} // namespace

TEST_F(SpriteActionTest, AnimateGivesEachFrameAnEqualShareAndRestoresTheOriginalFrame) {
    CCAnimate* animate = CCAnimate::createWithAnimation(fourFrames());
    ASSERT_NE(animate, nullptr);
    EXPECT_FLOAT_EQ(animate->getDuration(), 1.0f);
    sprite->runAction(animate);
    // Frames of 1/8 s: t = 0, 0.125, ..., 1.
    const float shown[] = {0, 0, 10, 10, 20, 20, 30, 30};
    // The frame index is t / 0.25 rounded down, so t = 0.375 gives frame 1, shown as x 10.
    for (float x : shown) {
        frame(0.125f);
        EXPECT_FLOAT_EQ(shownX(), x);
    }
    frame(0.125f); // t = 1: the last frame, then the stop puts the original back
    EXPECT_FLOAT_EQ(shownX(), 100.0f);
    EXPECT_FLOAT_EQ(sprite->getTextureRect().size.width, 5.0f);
    EXPECT_EQ(CCActionManager::getInstance()->countActionsForTarget(sprite), 0u);
}

TEST_F(SpriteActionTest, AnimateWithoutRestoreLeavesTheLastFrameAndItsReversePlaysBackwards) {
    CCAnimate* animate = CCAnimate::createWithAnimationRestore(fourFrames(), false);
    sprite->runAction(animate);
    // Six frames of 0.25 s pass t = 1. With restore off, the last frame, x 30, stays shown.
    frames(6, 0.25f);
    EXPECT_FLOAT_EQ(shownX(), 30.0f);

    CCAnimate* backwards = static_cast<CCAnimate*>(animate->reverse());
    ASSERT_NE(backwards, nullptr);
    EXPECT_FALSE(backwards->isRestoreOriginalFrame());
    sprite->runAction(backwards);
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        frame(0.25f);
        seen.push_back(shownX());
    }
    // The reverse plays the frames from 3 down to 0: t = 0 shows x 30 and t = 0.75 shows x 0. At
    // the end the last frame stays, since restore is still off.
    EXPECT_EQ(seen, (std::vector<float>{30, 20, 10, 0, 0}));

    CCAnimate* copy = static_cast<CCAnimate*>(animate->copy()->autorelease());
    // The copy shares the animation object itself.
    EXPECT_EQ(copy->getAnimation(), animate->getAnimation());
    EXPECT_FLOAT_EQ(copy->getDuration(), 1.0f);
}

TEST_F(SpriteActionTest, AnimationWithoutFramesShowsNothingAndFinishes) {
    LogCapture log;
    // An animation with no frames array logs but is still created. Running it shows no frame, and
    // the sprite keeps x 100.
    CCAnimate* animate = CCAnimate::createWithAnimation(CCAnimation::createWithFramesDelay(nullptr, 0.1f));
    ASSERT_NE(animate, nullptr);
    EXPECT_FALSE(log.lines.empty());
    sprite->runAction(animate);
    frames(2, 0.1f);
    EXPECT_FLOAT_EQ(shownX(), 100.0f);
    EXPECT_EQ(CCActionManager::getInstance()->countActionsForTarget(sprite), 0u);

    EXPECT_EQ(CCAnimate::createWithAnimation(nullptr), nullptr);
    run(CCAnimate::createWithAnimation(fourFrames())); // a node that is no sprite
    frames(6, 0.25f);
    // The animation still runs its 1 s on the plain node and then leaves the manager.
    EXPECT_EQ(actionCount(), 0u);
}

TEST_F(SpriteActionTest, FlipsSetTheSpriteFlagAndReverseToTheOpposite) {
    CCFlipX* flipX = CCFlipX::createWithFlip(true);
    sprite->runAction(CCSequence::createWithTwoActions(flipX, CCFlipY::createWithFlip(true)));
    frame(0.1f);
    EXPECT_TRUE(sprite->isFlipX());
    EXPECT_TRUE(sprite->isFlipY());
    // The reverse sets the flag back to false, and being instant it acts during runAction without
    // a frame.
    sprite->runAction(flipX->reverse());
    EXPECT_FALSE(sprite->isFlipX());

    LogCapture log;
    // The fixture node is no sprite, so the flip logs.
    run(CCFlipX::createWithFlip(true));
    EXPECT_FALSE(log.lines.empty());
}
