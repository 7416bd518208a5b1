// The director leaves the depth test off (and the depth buffer uncleared) while everything drawn
// lies in the plane z = 0, where it can change no pixel, and keeps it as soon as something leaves
// the plane; and it leaves the colour uncleared under a scene that covers its whole picture.
#include <gtest/gtest.h>

#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/director/CCCamera.h"
#include "engine/director/CCDepthFrame.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/effects/CCGrid3D.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCClock.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGL.h"
#include "support/GLFixture.h"

#include <memory>

using namespace kvengine;

namespace {

// Notes whether the depth test is on while it draws.
class DepthProbe : public CCNode {
public:
    void draw() override { depthOn = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE; }
    bool depthOn = false;
};

// A scene that may say that it covers its picture with opaque colour; it draws nothing itself.
class CoveringScene : public CCScene {
public:
    bool coversWindowOpaquely() const override { return covers; }
    bool covers = false;
};

class FlatFrame : public kvtest::GLFixture {
protected:
    FlatFrame() : GLFixture(kWidth, kHeight) {}
    void setUpWithGL() override {
        CCClock::setShared(&m_clock);
        CCAutoreleasePoolStack::getInstance().push();
        director = CCDirector::getInstance();
        director->setWinSizeInPoints(CCSize(kWidth, kHeight));
        director->setGLDefaultValues();
        scene = CCScene::create();
        probe = new DepthProbe();
        scene->addChild(probe);
        probe->release();
        director->runWithScene(scene);
    }
    void tearDownWithGL() override {
        CCDirector::destroyInstance();
        CCAutoreleasePoolStack::getInstance().pop();
        CCClock::setShared(nullptr);
    }
    void frame() {
        m_clock.advanceMicroseconds(16000);
        director->mainLoop();
    }
    // Runs a frame; whether the depth test was on while the scene drew.
    bool depthDuringFrame() {
        frame();
        // The state between frames is the director's own, whatever the frame did.
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        return probe->depthOn;
    }

    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    CCDirector* director = nullptr;
    CCScene* scene = nullptr;
    DepthProbe* probe = nullptr;

private:
    CCFakeClock m_clock;
};

} // namespace

TEST_F(FlatFrame, TheDepthTestIsOnOnlyWhileSomethingLeavesThePlane) {
    EXPECT_FALSE(depthDuringFrame());

    // A node given depth, until it goes (a later 0 does not bring it back: what it drew with
    // that depth may outlast it).
    auto* raised = new CCNode();
    scene->addChild(raised);
    raised->setVertexZ(5.0f);
    EXPECT_TRUE(depthDuringFrame());
    raised->setVertexZ(0.0f);
    EXPECT_TRUE(depthDuringFrame());
    scene->removeChild(raised, true);
    raised->release();
    EXPECT_FALSE(depthDuringFrame());

    // A moved camera, until it is restored.
    probe->getCamera()->setEyeXYZ(0.0f, 0.0f, 10.0f);
    EXPECT_TRUE(depthDuringFrame());
    probe->getCamera()->restore();
    EXPECT_FALSE(depthDuringFrame());

    // An active grid, whose mesh moves in depth, until it stops.
    // Held: the frames in between drain the autorelease pool that owns it.
    CCTiledGrid3D* grid = CCTiledGrid3D::createWithSize(ccGridSize{2, 2});
    ASSERT_NE(grid, nullptr);
    grid->retain();
    grid->setActive(true);
    EXPECT_TRUE(depthDuringFrame());
    grid->setActive(false);
    EXPECT_FALSE(depthDuringFrame());
    grid->release();

    // A frame begun with the depth test off leaves it off.
    glDisable(GL_DEPTH_TEST);
    frame();
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    glEnable(GL_DEPTH_TEST);
}

TEST_F(FlatFrame, ANodeInFrontStillHidesWhatIsDrawnAfterItBehind) {
    // The window has no depth buffer: the frame that leaves the plane gets one of its own.
    ASSERT_TRUE(CCDepthFrame::boundFramebufferLacksDepth());
    // Red nearer the eye, drawn first; blue in the plane, drawn after over the same pixels.
    CCLayerColor* nearer = CCLayerColor::createWithColor(ccColor4B{255, 0, 0, 255}, kWidth, kHeight);
    CCLayerColor* behind = CCLayerColor::createWithColor(ccColor4B{0, 0, 255, 255}, kWidth, kHeight);
    nearer->setVertexZ(20.0f);
    scene->addChildAtZ(nearer, 1);
    scene->addChildAtZ(behind, 2);
    depthDuringFrame();
    EXPECT_EQ(gl.pixel(kWidth / 2, kHeight / 2), (kvtest::RGBA{255, 0, 0, 255}));
    GLint bound = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0) << "the window is bound again after the frame";
    // In the plane, the later layer covers it, as painters do.
    nearer->setVertexZ(0.0f);
    scene->removeChild(nearer, true);
    scene->addChildAtZ(CCLayerColor::createWithColor(ccColor4B{255, 0, 0, 255}, kWidth, kHeight), 1);
    depthDuringFrame();
    EXPECT_EQ(gl.pixel(kWidth / 2, kHeight / 2), (kvtest::RGBA{0, 0, 255, 255}));
}

TEST_F(FlatFrame, TheColourIsLeftUnclearedOnlyUnderASceneThatCoversTheWholeWindow) {
    auto window = std::make_unique<CCHeadlessWindow>(kWidth, kHeight);
    CCHeadlessWindow* headless = window.get();
    auto* view = new CCEGLView(std::move(window));
    view->setFullScreen(false); // a window the picture fills, whose size the test can change
    ASSERT_TRUE(view->create("frame", kHeight, kWidth));
    director->setOpenGLView(view);
    director->updateOrientation();
    auto* covering = new CoveringScene();
    ASSERT_TRUE(covering->init());
    director->replaceScene(covering);
    covering->release();
    frame();

    const kvtest::RGBA green{0, 255, 0, 255}, black{0, 0, 0, 255};
    // Whether the pixels of the frame before (green) are still there after a frame.
    const auto keptAfterAFrame = [&] {
        glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        frame();
        const kvtest::RGBA pixel = gl.pixel(kWidth / 2, kHeight / 2);
        EXPECT_TRUE(pixel == green || pixel == black)
            << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
        return pixel == green;
    };
    EXPECT_TRUE(view->pictureCoversClientArea());
    EXPECT_FALSE(keptAfterAFrame()) << "a scene that does not cover the window";
    covering->covers = true;
    EXPECT_TRUE(keptAfterAFrame()) << "a scene that covers it";
    covering->getCamera()->setEyeXYZ(0.0f, 0.0f, 10.0f);
    EXPECT_FALSE(keptAfterAFrame()) << "a moved camera: the plane no longer maps onto the window";
    covering->getCamera()->restore();
    EXPECT_TRUE(keptAfterAFrame());
    headless->setClientSize(kWidth + 40, kHeight); // bars beside the picture
    EXPECT_FALSE(view->pictureCoversClientArea());
    EXPECT_FALSE(keptAfterAFrame()) << "bars around the picture show the buffer";
}
