// The picture of a hole: the opening over the hole's whole rectangle, the current turning inside it.
#include "PawnViewFixture.h"

#include <algorithm>

#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/views/KVHoleV.h"

using viewtest::PawnViewTest;

namespace {

class HoleViewTest : public PawnViewTest {
protected:
    void addExtraFrames(viewtest::FrameSet& frames) override {
        frames.add(KVHoleV::kOpeningFrame);
        frames.add(KVHoleV::kWhirlFrame);
    }
};

TEST_F(HoleViewTest, TheOpeningCoversTheRectangleAndTheCurrentTurnsRoundInsideIt) {
    // A square whirlpool of M01a, and a wide gap in the reef that runs off the bottom of the map.
    const kvengine::CCRect rects[] = {{448, 320, 64, 64}, {320, -28, 128, 84}};
    for (const kvengine::CCRect& rect : rects) {
        KVHoleV* hole = KVHoleV::createForRect(rect);
        ASSERT_NE(hole, nullptr);
        EXPECT_FLOAT_EQ(hole->getPosition().x, rect.origin.x + rect.size.width / 2);
        EXPECT_FLOAT_EQ(hole->getPosition().y, rect.origin.y + rect.size.height / 2);

        kvengine::CCSprite* opening = hole->getOpening();
        ASSERT_NE(opening, nullptr);
        EXPECT_FLOAT_EQ(opening->getContentSize().width * opening->getScaleX(), rect.size.width);
        EXPECT_FLOAT_EQ(opening->getContentSize().height * opening->getScaleY(), rect.size.height);

        // The current stays round and inside the shorter side, whatever the rectangle's shape.
        kvengine::CCSprite* whirl = hole->getWhirl();
        ASSERT_NE(whirl, nullptr);
        EXPECT_FLOAT_EQ(whirl->getScaleX(), whirl->getScaleY());
        const kvengine::CCSize art = whirl->getContentSize();
        EXPECT_FLOAT_EQ(std::max(art.width, art.height) * whirl->getScaleX(),
                        std::min(rect.size.width, rect.size.height));

        layer->addChild(hole);
        seconds(KVHoleV::kTurnSeconds / 4);
        EXPECT_NEAR(whirl->getRotation(), 90.0f, 2.0f);
        seconds(KVHoleV::kTurnSeconds);
        EXPECT_NEAR(whirl->getRotation(), 450.0f, 2.0f) << "it keeps turning";
        hole->removeFromParent(true);
    }
}

TEST_F(HoleViewTest, AnEmptyRectangleOrMissingFramesDrawNothing) {
    EXPECT_EQ(KVHoleV::createForRect({10, 10, 0, 64}), nullptr);
    EXPECT_EQ(KVHoleV::createForRect({10, 10, 64, -1}), nullptr);
    kvengine::CCSpriteFrameCache::getInstance()->removeAllSpriteFrames();
    EXPECT_EQ(KVHoleV::createForRect({10, 10, 64, 64}), nullptr);
}

} // namespace
