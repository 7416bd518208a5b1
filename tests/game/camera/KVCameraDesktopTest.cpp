// The gameplay camera on the game's full-screen view over a 21:9 desktop, where the window shows the
// plane past the design frame's sides: the view is kept on the map over all the window shows.
#include <gtest/gtest.h>

#include <memory>

#include "../pawns/PawnTestSupport.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/director/CCDirector.h"
#include "engine/nodes/CCLayer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"
#include "game/app/KVGlobalNames.h"
#include "game/camera/KVCamera.h"

using namespace kvengine;

namespace {

class CameraDesktopTest : public pawntest::PawnWorldTest {
protected:
    void SetUp() override {
        PawnWorldTest::SetUp();
        // As the game opens its window on a 2560 x 1080 desktop: the wide design, full screen.
        auto* view = new CCEGLView(std::make_unique<CCHeadlessWindow>(2560, 1080));
        view->setFullScreen(true);
        ASSERT_TRUE(view->create("camera", 600, 960));
        CCDirector* director = CCDirector::getInstance();
        director->setOpenGLView(view);
        director->updateOrientation();
        layer = new CCLayer();
        EXPECT_TRUE(layer->init());
        layer->setTouchSize(CCSize(kLevelW, kLevelH));
        camera = new KVCamera();
        ASSERT_TRUE(camera->attachToLayer(layer));
        CCNotificationCenter::getInstance()->postNotification(EVENT_POST_LOAD_GAME);
    }
    void TearDown() override {
        CCNotificationCenter::getInstance()->postNotification(EVENT_GAME_SHUTDOWN);
        if (camera != nullptr) camera->release();
        if (layer != nullptr) layer->release();
        if (KVCameraManager* manager = KVCameraManager::existingInstance()) manager->release();
        CCDirector::destroyInstance();
        PawnWorldTest::TearDown();
    }

    static constexpr float kLevelW = 1920.0f;
    static constexpr float kLevelH = 1200.0f;
    CCLayer* layer = nullptr;
    KVCamera* camera = nullptr;
};

} // namespace

// Looked at past any edge of a map larger than the window, the view comes back until all the
// window shows is map: the 155 points beside the frame on each side too, not only the frame.
TEST_F(CameraDesktopTest, TheViewIsKeptOnTheMapOverAllTheWindowShows) {
    const CCRect shown = CCDirector::getInstance()->getVisibleRect();
    ASSERT_LT(shown.origin.x, -150.0f) << "the window shows past the frame";
    struct Case {
        const char* what;
        CCPoint look;
    };
    const Case cases[] = {{"past the right edge", {1900, 600}},
                          {"past the left edge", {20, 600}},
                          {"past the top edge", {960, 1190}},
                          {"past a corner", {100, 1100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera->centreOn(c.look);
        camera->clampToMap();
        const CCPoint low = layer->convertToNodeSpace(shown.origin);
        const CCPoint high = layer->convertToNodeSpace(
            CCPoint(shown.origin.x + shown.size.width, shown.origin.y + shown.size.height));
        EXPECT_GE(low.x, -0.5f);
        EXPECT_GE(low.y, -0.5f);
        EXPECT_LE(high.x, kLevelW + 0.5f);
        EXPECT_LE(high.y, kLevelH + 0.5f);
        EXPECT_TRUE(camera->isViewInside());
    }
}
