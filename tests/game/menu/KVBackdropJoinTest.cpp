// The menus' backdrops on a desktop wider than they are drawn for (three 16:9 screens side by side,
// 48:9), drawn: the stretched end columns beside a screen's backdrop run the water on across the
// desktop without a line down either join.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/platform/CCEGLView.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenGrid.h"
#include "support/DesktopWindow.h"

using namespace kvengine;

namespace {

constexpr int kDesktopWidth = 5760;
constexpr int kDesktopHeight = 1080;

class BackdropJoinTest : public menutest::MenuFixture {
protected:
    BackdropJoinTest() : MenuFixture(kDesktopWidth, kDesktopHeight) {}

    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        CCDirector::wideScreen = 1;
        auto* view = new CCEGLView(std::make_unique<kvtest::DesktopWindow>(kDesktopWidth, kDesktopHeight));
        view->setFullScreen(true);
        if (!view->create("joins", 600, 960)) {
            delete view;
            FAIL() << "no view on the 48:9 desktop";
        }
        director->setOpenGLView(view);
        director->updateOrientation();
    }
    void tearDownWithGL() override {
        director->setOpenGLView(nullptr);
        director->setWinSizeInPoints(CCSize(kWidth, kHeight));
        director->setProjection(director->getProjection());
        MenuFixture::tearDownWithGL();
    }

    /// The window pixels' column of a point of the design plane.
    int columnOf(float x) const {
        const CCEGLView* view = director->getOpenGLView();
        return view->getPictureRect().left + static_cast<int>(x * view->getScaleX() + 0.5f);
    }
    /// How far the column's mean brightness over the window's upper half stands from the mean of
    /// its two neighbours two pixels away (rows from the bottom).
    int standOut(int column) const {
        auto brightness = [this](int x) {
            long sum = 0;
            for (int y = kDesktopHeight / 2; y < kDesktopHeight; y += 4) {
                const kvtest::RGBA p = gl.pixel(x, y);
                sum += p.r + p.g + p.b;
            }
            return sum / (kDesktopHeight / 8);
        };
        return static_cast<int>(
            std::labs(brightness(column) - (brightness(column - 2) + brightness(column + 2)) / 2));
    }
};

// A join between two pictures showed the band's darker colour through the pictures' outermost
// texels: a line one pixel wide down the desktop beside the picture, on every menu screen.
TEST_F(BackdropJoinTest, TheEndColumnsBesideAScreensBackdropMeetItWithoutALine) {
    ASSERT_LT(director->getVisibleRect().origin.x, -480.0f) << "the window shows past the drawn backdrops";
    for (int state : {KVMenuManager::kOptionsState, KVMenuManager::kShopState, KVMenuManager::kTroopsState}) {
        SCOPED_TRACE("state " + std::to_string(state));
        KVMenuManager::getInstance()->changeState(state);
        run(0.6f);
        CCNode* scene = director->getRunningScene();
        ASSERT_NE(scene, nullptr);
        // The joins are the end columns' edges that lie inside the window.
        int joins = 0;
        std::function<void(CCNode*)> visit = [&](CCNode* node) {
            CCArray* children = node->getChildren();
            for (unsigned i = 0; children != nullptr && i < children->count(); ++i) {
                auto* child = static_cast<CCNode*>(children->objectAtIndex(i));
                if (child->getTag() == KVScreenGrid::kBackdropEndTag && child->isVisible()) {
                    const CCRect box = menutest::windowBox(child);
                    for (float edge : {rectGetMinX(box), rectGetMaxX(box)}) {
                        const int column = columnOf(edge);
                        if (column < 4 || column > kDesktopWidth - 5) continue;
                        ++joins;
                        EXPECT_LE(standOut(column), 12) << "a line down the join at pixel " << column;
                        EXPECT_LE(standOut(column - 1), 12) << "a line down the join at pixel " << column - 1;
                    }
                }
                visit(child);
            }
        };
        visit(scene);
        EXPECT_GE(joins, 2) << "an end column on each side of the backdrop";
    }
}

} // namespace
