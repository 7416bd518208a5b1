// The dialogue image steps: the stepped zoom, move and fade, the shake, touches during and after an
// animation, still pictures and the skip button, with the Prologue's built picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ChatterFixture.h"
#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCLayerGradient.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"
#include "engine/sprites/CCSprite.h"
#include "game/chatter/KVChatterImageItem.h"
#include "game/chatter/KVChatterImageView.h"
#include "game/chatter/KVChatterManager.h"
#include "game/data/KVDataAccess.h"

using namespace kvengine;
using chattertest::ChatterFixture;
using kvdata::Dict;

namespace {

Dict* chatterImageStepPair(float start, float end) {
    Dict* dict = kvdata::newDict();
    kvdata::setFloat(dict, "start_value", start);
    kvdata::setFloat(dict, "end_value", end);
    return dict;
}

// An image step of the built 960 picture; on the wide screen its base factor is 1.
Dict* imageStep(std::vector<std::pair<std::string, CCObject*>> keys) {
    Dict* step = kvdata::newDict();
    kvdata::setText(step, "background", "M01a_chatter");
    for (auto& key : keys)
        step->setObject(key.second, key.first);
    return step;
}

CCObject* chatterImageStepNumber(float value) {
    return kvdata::newString(std::to_string(value));
}

} // namespace

class ChatterImageStepTest : public ChatterFixture {
protected:
    void setUpWithGL() override {
        ChatterFixture::setUpWithGL();
        chatter->loadChatter("Tutos_chatot"); // the boxes' and buttons' sheets
        CCDirector::wideScreen = 1;
    }
    void tearDownWithGL() override {
        CCDirector::wideScreen = 0;
        ChatterFixture::tearDownWithGL();
    }
    KVChatterImageView* show(Dict* step) {
        auto* view = new KVChatterImageView(step);
        view->autorelease();
        base->addChild(view);
        frame(); // touches open after the first update
        return view;
    }
    void tapCentre() { tap(480, 300); }
    /// The window becomes a full-screen desktop `width` x 1080 over the 960 x 600 design: a band of
    /// the plane shows beside each side of the frame.
    void useWideDesktop(int width = 2560) {
        auto* desktop = new CCEGLView(std::make_unique<CCHeadlessWindow>(width, 1080));
        desktop->setFullScreen(true);
        ASSERT_TRUE(desktop->create("wide", 600, 960));
        director->setOpenGLView(desktop);
        director->updateOrientation();
    }
    /// Back to the bare 960 x 600 design window.
    void useFrameOnly() {
        director->setOpenGLView(nullptr);
        director->setWinSizeInPoints(CCSize(960, 600));
        director->setProjection(director->getProjection());
    }
};

TEST_F(ChatterImageStepTest, AZoomGoesInStepsOfThreeHundredthsToItsEnd) {
    KVChatterImageView* view = show(
        imageStep({{"during_number", chatterImageStepNumber(1)}, {"scale", chatterImageStepPair(1, 2)}}));
    KVChatterImageItem* item = view->getItem();
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->getPicture(), nullptr);
    EXPECT_TRUE(item->isWidePicture());
    EXPECT_EQ(item->getStepActionCount(), 33u);
    run(0.5f);
    EXPECT_GT(item->getPicture()->getScaleX(), 1.3f);
    EXPECT_LT(item->getPicture()->getScaleX(), 1.7f);
    EXPECT_FALSE(view->isFinished());
    run(0.6f);
    EXPECT_NEAR(item->getPicture()->getScaleX(), 2.0f, 1e-4f);
    EXPECT_TRUE(view->isFinished());
}

TEST_F(ChatterImageStepTest, ThreeKindsOfOneSecondPlayOneAfterAnother) {
    Dict* move = kvdata::newDict();
    Dict* from = kvdata::newDict();
    Dict* to = kvdata::newDict();
    kvdata::setFloat(to, "x", 30);
    kvdata::setFloat(to, "y", 20);
    kvdata::setFloat(from, "x", 0);
    kvdata::setFloat(from, "y", 0);
    move->setObject(from, "start_value");
    move->setObject(to, "end_value");
    KVChatterImageView* view = show(imageStep({{"during_number", chatterImageStepNumber(1)},
                                               {"scale", chatterImageStepPair(1, 1.5f)},
                                               {"fade", chatterImageStepPair(0, 255)},
                                               {"move", move}}));
    KVChatterImageItem* item = view->getItem();
    EXPECT_EQ(item->getStepActionCount(), 99u);
    run(2.8f);
    EXPECT_FALSE(view->isFinished());
    run(0.4f);
    EXPECT_TRUE(view->isFinished());
    const CCPoint rest = item->restPosition();
    EXPECT_NEAR(item->getPicture()->getPosition().x, rest.x + 30, 0.01f);
    EXPECT_NEAR(item->getPicture()->getPosition().y, rest.y - 20, 0.01f);
    EXPECT_EQ(item->getPicture()->getOpacity(), 255);
}

TEST_F(ChatterImageStepTest, AShakeRunsFourCyclesOfTenPoints) {
    KVChatterImageView* view = show(imageStep({{"during_number", chatterImageStepNumber(0.7f)},
                                               {"fade", chatterImageStepPair(0, 128)},
                                               {"radius_value", chatterImageStepNumber(10)}}));
    KVChatterImageItem* item = view->getItem();
    EXPECT_EQ(item->getMode(), 0);
    EXPECT_EQ(item->getShakeCycles(), 4);
    EXPECT_EQ(item->getPicture()->getOpacity(), 128) << "shown at its end opacity";
    EXPECT_NEAR(item->getPicture()->getScaleX(), 1.1f, 1e-5f);
    const CCPoint home(0, 8);
    float maxX = 0, minY = 0, maxY = 0;
    float finishedAt = -1;
    for (int f = 1; f <= 60 && finishedAt < 0; ++f) {
        frame();
        const CCPoint at = item->getPosition();
        maxX = std::max(maxX, at.x - home.x);
        minY = std::min(minY, at.y - home.y);
        maxY = std::max(maxY, at.y - home.y);
        if (view->isFinished()) finishedAt = static_cast<float>(f) / 60;
    }
    EXPECT_NEAR(maxX, 10, 0.5f);
    EXPECT_NEAR(minY, -10, 0.5f);
    EXPECT_NEAR(maxY, 10, 0.5f);
    EXPECT_EQ(item->getCyclesDone(), 4);
    EXPECT_NEAR(finishedAt, 0.6f, 0.05f);
    EXPECT_NEAR(item->getPosition().x, home.x, 0.01f);
    EXPECT_NEAR(item->getPicture()->getScaleX(), 1.0f, 1e-5f);
}

TEST_F(ChatterImageStepTest, AFirstTouchShowsTheEndAndASecondMovesOn) {
    KVChatterImageView* zoom = show(
        imageStep({{"during_number", chatterImageStepNumber(1)}, {"scale", chatterImageStepPair(1, 2)}}));
    run(0.2f);
    tapCentre();
    EXPECT_NEAR(zoom->getItem()->getPicture()->getScaleX(), 2.0f, 1e-5f);
    EXPECT_FALSE(zoom->isFinished());
    tapCentre();
    EXPECT_TRUE(zoom->isFinished());
    base->removeChild(zoom, true);

    // During a shake the item goes back where it started instead of jumping to the corner.
    KVChatterImageView* shake = show(imageStep({{"during_number", chatterImageStepNumber(1)},
                                                {"fade", chatterImageStepPair(0, 200)},
                                                {"radius_value", chatterImageStepNumber(10)}}));
    run(0.07f);
    tapCentre();
    EXPECT_NEAR(shake->getItem()->getPosition().x, 0, 0.01f);
    EXPECT_NEAR(shake->getItem()->getPosition().y, 8, 0.01f);
    run(0.5f);
    EXPECT_NEAR(shake->getItem()->getPosition().x, 0, 0.01f) << "the shake stopped";
    EXPECT_FALSE(shake->isFinished());
    tapCentre();
    EXPECT_TRUE(shake->isFinished());
}

TEST_F(ChatterImageStepTest, AStillPictureWaitsForATouch) {
    KVChatterImageView* view = show(imageStep({}));
    run(2.0f);
    EXPECT_FALSE(view->isFinished());
    EXPECT_FALSE(view->getItem()->isAnimating());
    tapCentre();
    EXPECT_TRUE(view->isFinished());
    // A zero duration ends the step at once, the picture at its start values.
    KVChatterImageView* instant = show(
        imageStep({{"during_number", chatterImageStepNumber(0)}, {"scale", chatterImageStepPair(1, 2)}}));
    EXPECT_TRUE(instant->isFinished());
    EXPECT_NEAR(instant->getItem()->getPicture()->getScaleX(), 1.0f, 1e-5f);
    // A flat kind missing one of its keys counts as absent.
    KVChatterImageView* flat = show(imageStep(
        {{"during_number", chatterImageStepNumber(1)}, {"scale_start", chatterImageStepNumber(2)}}));
    EXPECT_EQ(flat->getItem()->getStepActionCount(), 0u);
    EXPECT_FALSE(flat->getItem()->isAnimating());
}

TEST_F(ChatterImageStepTest, TheSkipButtonEndsTheWholeDialogue) {
    play("M01a_chatin");
    frame();
    auto* view = dynamic_cast<KVChatterImageView*>(stepView(0));
    ASSERT_NE(view, nullptr);
    CCNode* skip = view->getChildByTag(KVChatterImageView::kSkipTag);
    ASSERT_NE(skip, nullptr);
    const CCPoint at =
        static_cast<CCNode*>(skip->getChildren()->objectAtIndex(0))->convertToWorldSpace(CCPoint(4, 4));
    tap(at.x, at.y);
    EXPECT_EQ(recorder->count("EVENT_CHATTER_NEXT"), 1);
    frame();
    EXPECT_FALSE(chatter->isChatterRunning());
    EXPECT_EQ(ends->identifiers.size(), 1u);
}

// A picture at rest stands centred across the window, on each design; on a 21:9 desktop the
// game's water stands under it across all the window shows (the level showed there, a strip on each
// side), following the picture as it fades in.
TEST_F(ChatterImageStepTest, APictureRestsCentredAndTheWaterStandsBesideItOnAWideDesktop) {
    for (const bool wide : {true, false}) {
        SCOPED_TRACE(wide ? "960 wide" : "800 wide");
        CCDirector::wideScreen = wide ? 1 : 0;
        director->setWinSizeInPoints(CCSize(wide ? 960 : 800, 600));
        KVChatterImageView* view = show(imageStep({}));
        CCSprite* picture = view->getItem()->getPicture();
        ASSERT_NE(picture, nullptr);
        const CCRect box = menutest::windowBox(picture);
        EXPECT_NEAR(rectGetMidX(box), wide ? 480 : 400, 0.5f);
        EXPECT_EQ(view->getChildByTag(KVChatterImageView::kSideWaterTag), nullptr)
            << "nothing beside a picture that fills the desktop";
        base->removeChild(view, true);
    }
    director->setWinSizeInPoints(CCSize(960, 600));
    CCDirector::wideScreen = 1;

    ASSERT_NO_FATAL_FAILURE(useWideDesktop());
    const CCRect shown = director->getVisibleRect();
    ASSERT_LT(rectGetMinX(shown), -100.0f);
    KVChatterImageView* view = show(
        imageStep({{"during_number", chatterImageStepNumber(1)}, {"fade", chatterImageStepPair(0, 255)}}));
    CCNode* water = view->getChildByTag(KVChatterImageView::kSideWaterTag);
    ASSERT_NE(water, nullptr) << "the level shows beside the picture";
    const CCRect covered = menutest::windowBox(water);
    EXPECT_LE(rectGetMinX(covered), rectGetMinX(shown) + 0.5f);
    EXPECT_GE(rectGetMaxX(covered), rectGetMaxX(shown) - 0.5f);
    EXPECT_LE(rectGetMinY(covered), rectGetMinY(shown) + 0.5f);
    EXPECT_GE(rectGetMaxY(covered), rectGetMaxY(shown) - 0.5f);
    EXPECT_LT(water->getZOrder(), view->getItem()->getZOrder()) << "under the picture";
    run(0.3f);
    const int early = static_cast<CCLayerGradient*>(water)->getStartOpacity();
    EXPECT_LT(early, 200) << "it fades in with the picture";
    run(1.0f);
    EXPECT_EQ(static_cast<CCLayerGradient*>(water)->getStartOpacity(), 255);
    base->removeChild(view, true);
    useFrameOnly();
}

// The mission's opening picture pans 24 points left as it zooms to 1.15. Drawn wider than the
// frame, it reaches past both sides of all the window shows and pans as its step sets it on the
// frame alone, on a 21:9 desktop and on a 32:9 one; on a 48:9 desktop, wider than the picture, it
// zooms in as far as it takes to cover the window. A step that pans further than the picture
// reaches stops where its edge meets the window's edge. (Drawn 1024 points wide, it left bands of
// 91 pixels each side on 21:9 once zoomed, 229 as it began, and 731 on 32:9.)
TEST_F(ChatterImageStepTest, APanningPictureCoversTheWindowAndStopsAtItsEdge) {
    // The opening's zoom and pan, over half a second instead of its two: the same steps, quicker.
    auto panning = [](float endX, float endScale) {
        Dict* move = kvdata::newDict();
        Dict* from = kvdata::newDict();
        Dict* to = kvdata::newDict();
        kvdata::setFloat(from, "x", 0);
        kvdata::setFloat(from, "y", -72);
        kvdata::setFloat(to, "x", endX);
        kvdata::setFloat(to, "y", -96);
        move->setObject(from, "start_value");
        move->setObject(to, "end_value");
        return imageStep({{"during_number", chatterImageStepNumber(0.5f)},
                          {"scale", chatterImageStepPair(1, endScale)},
                          {"move", move}});
    };
    for (const int desktopWidth : {0, 2560, 3840, 5120}) {
        SCOPED_TRACE(desktopWidth == 0 ? "the frame alone" : std::to_string(desktopWidth) + " x 1080");
        if (desktopWidth != 0) {
            ASSERT_NO_FATAL_FAILURE(useWideDesktop(desktopWidth));
        }
        const CCRect shown = director->getVisibleRect();
        auto covers = [&shown](const CCRect& box) {
            return rectGetMinX(box) <= rectGetMinX(shown) + 0.5f &&
                   rectGetMaxX(box) >= rectGetMaxX(shown) - 0.5f;
        };
        KVChatterImageView* view = show(panning(-24, 1.15f));
        CCSprite* picture = view->getItem()->getPicture();
        ASSERT_NE(picture, nullptr);
        const float factor = view->getItem()->baseFactor();
        EXPECT_NEAR(factor, std::max(1.0f, shown.size.width / picture->getContentSize().width), 1e-4f);
        EXPECT_TRUE(covers(menutest::windowBox(picture))) << "as it starts";
        // The scale's steps and the move's take turns: twice the step's time.
        run(0.5f);
        EXPECT_TRUE(covers(menutest::windowBox(picture))) << "halfway";
        run(0.6f);
        EXPECT_NEAR(picture->getScaleX(), 1.15f * factor, 1e-4f);
        const CCRect box = menutest::windowBox(picture);
        EXPECT_TRUE(covers(box)) << "at its end";
        EXPECT_NEAR(rectGetMidX(box), rectGetMidX(shown) - 24, 0.5f) << "the pan as the step sets it";
        const float drawnWidth = picture->getContentSize().width;
        base->removeChild(view, true);

        // Half the picture's width to the left, unzoomed: its right edge stops on the window's.
        KVChatterImageView* far = show(panning(-drawnWidth / 2, 1));
        run(1.1f);
        const CCRect stopped = menutest::windowBox(far->getItem()->getPicture());
        EXPECT_NEAR(rectGetMaxX(stopped), rectGetMaxX(shown), 0.5f);
        base->removeChild(far, true);
    }
    useFrameOnly();
}
