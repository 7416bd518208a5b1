// A screen's background and caustics drawn from one cached picture: the same pixels as drawing
// them, followed through the changes of what they show, and let go off the stage.
#include "MenuFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/environment/KVEnvLayerParticles.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenView.h"

using namespace kvengine;

namespace {

class BackdropCacheTest : public menutest::MenuFixture {
protected:
    // Of the background picture, on every screen that has one.
    static constexpr int kBackgroundTag = 1;
    // The window as the present state draws, the backdrop cached or not; no time passes, so the
    // caustics and the plankton stand still between two such pictures.
    std::vector<uint8_t> drawn(KVScreenView* view, bool cached) {
        view->setBackdropCached(cached);
        director->drawScene();
        view->setBackdropCached(true);
        return gl.readAll();
    }
    // Pixels whose colour differs by more than a step of a channel, and where the first of them
    // is. The window and a texture are not drawn alike by a software GL: the window, having no
    // depth buffer, gets its fixed-point path, which can round a channel one step apart.
    static int differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int* firstX,
                         int* firstY) {
        auto near = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)) <= 1; };
        int count = 0;
        for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
            if (near(a[i], b[i]) && near(a[i + 1], b[i + 1]) && near(a[i + 2], b[i + 2])) continue;
            if (count++ == 0) {
                *firstX = static_cast<int>(i / 4) % kWidth;
                *firstY = static_cast<int>(i / 4) / kWidth;
            }
        }
        return count;
    }
};

TEST_F(BackdropCacheTest, TheCachedBackdropGivesThePixelsOfTheDrawnOneAndFollowsWhatItShows) {
    // The Prologue's world map, its chapter's own picture under the caustics; the about screen, the
    // menus' picture from a sheet whose texture is not opaque as a whole.
    const struct Screen {
        int state;
        const char* chapter;
        const char* viewClass;
    } screens[] = {{9, "Prologue", "KVWorldMapScreenView"}, {3, nullptr, "KVAboutScreenView"}};
    for (const Screen& screen : screens) {
        SCOPED_TRACE(screen.viewClass);
        if (screen.chapter != nullptr) {
            auto* chapter = new CCString(screen.chapter);
            KVMenuManager::getInstance()->setChapterName(chapter);
            chapter->release();
        }
        KVMenuManager::getInstance()->changeState(screen.state);
        frame();
        auto* view = runningView<KVScreenView>(screen.viewClass);
        ASSERT_NE(view, nullptr);
        view->retain();
        auto* picture = static_cast<CCSprite*>(view->getChildByTag(kBackgroundTag));
        CCNode* caustics = view->getChildByTag(KVScreenView::kCausticsTag);
        ASSERT_NE(picture, nullptr);
        ASSERT_NE(caustics, nullptr);
        ASSERT_NE(view->getParticlesLayer(), nullptr) << "the plankton are drawn over the picture";

        const struct Case {
            const char* what;
            std::function<void()> change;
            bool filled; // the picture is filled again
            bool cached; // the backdrop is drawn from the picture at all
        } cases[] = {
            {"nothing changed", [] {}, false, true},
            {"the caustics' tiles a frame later",
             [&] {
                 for (int i = 0; i < 7; ++i)
                     frameUndrawn();
             },
             true, true},
            {"the picture tinted",
             [&] {
                 picture->setColor(ccColor3B{200, 220, 255});
             },
             true, true},
            {"the picture scaled up", [&] { picture->setScale(picture->getScale() * 1.05f); }, true, true},
            {"the screen moved by parts of a pixel", [&] { view->setPosition(CCPoint(0.3f, -0.55f)); }, true,
             true},
            {"the caustics hidden", [&] { caustics->setVisible(false); }, false, false},
            {"the caustics shown again", [&] { caustics->setVisible(true); }, true, true},
        };
        std::vector<uint8_t> before = drawn(view, true);
        ASSERT_TRUE(view->getBackdropCache().hasTexture()) << "the backdrop is cached";
        EXPECT_EQ(view->getBackdropCache().getFillCount(), 1);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            c.change();
            const int fills = view->getBackdropCache().getFillCount();
            const std::vector<uint8_t> cached = drawn(view, true);
            EXPECT_EQ(view->getBackdropCache().hasTexture(), c.cached);
            if (c.cached) {
                EXPECT_EQ(view->getBackdropCache().getFillCount() > fills, c.filled);
            }
            const std::vector<uint8_t> direct = drawn(view, false);
            int x = -1, y = -1;
            EXPECT_EQ(differing(cached, direct, &x, &y), 0)
                << "first at (" << x << ", " << y << ") from the bottom";
            if (c.filled) {
                EXPECT_GT(differing(before, cached, &x, &y), 0) << "the change shows";
            }
            before = cached;
        }

        // Off the stage, the screen holds no texture.
        director->replaceScene(CCScene::create());
        frame();
        EXPECT_FALSE(view->isRunning());
        EXPECT_FALSE(view->getBackdropCache().hasTexture());
        view->release();
    }
}

TEST_F(BackdropCacheTest, APictureWithClearTexelsIsDrawnAsItIs) {
    // What lies under a picture that lets it show through is not the cache's to keep.
    KVMenuManager::getInstance()->changeState(3);
    frame();
    auto* view = runningView<KVScreenView>("KVAboutScreenView");
    ASSERT_NE(view, nullptr);
    auto* picture = static_cast<CCSprite*>(view->getChildByTag(kBackgroundTag));
    ASSERT_NE(picture, nullptr);
    // Something under the screen to show through.
    view->getParent()->addChildAtZ(CCLayerColor::createCoveringWindow(ccColor4B{40, 120, 90, 255}), -1);
    CCSpriteFrame* clear =
        CCSpriteFrameCache::getInstance()->findSpriteFrameByName("KV_Bt_FlecheGauche_Normal.png");
    ASSERT_NE(clear, nullptr);
    picture->setDisplayFrame(clear);
    const CCSize size = picture->getContentSize();
    picture->setScaleX(2 * kWidth / size.width);
    picture->setScaleY(2 * kHeight / size.height);
    const std::vector<uint8_t> cached = drawn(view, true);
    EXPECT_FALSE(view->getBackdropCache().hasTexture());
    int x = -1, y = -1;
    EXPECT_EQ(differing(cached, drawn(view, false), &x, &y), 0);
}

} // namespace
