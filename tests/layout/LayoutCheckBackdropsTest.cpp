// The backdrop rules of the check, on small trees on a 21:9 desktop (the wide design, the window
// showing 155 points of the plane beside each side of the frame): a backdrop placed as the screens
// place it passes, one that ends inside the window or whose key art the window cuts is named.
#include <memory>
#include <string>
#include <vector>

#include "LayoutFixture.h"
#include "engine/director/CCDirector.h"
#include "engine/files/CCResourceIndex.h"
#include "engine/nodes/CCLayer.h"
#include "engine/platform/CCEGLView.h"
#include "engine/sprites/CCSprite.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/menu/KVScreenGrid.h"
#include "support/DesktopWindow.h"

using namespace kvengine;

namespace layouttest {
namespace {

// Swaps the default view for a full-screen one on a 2560 by 1080 desktop, so every case sees a
// window wider than the design frame, and loads the sheet that holds the backdrops the cases draw.
class LayoutCheckBackdrops : public LayoutFixture {
protected:
    void setUpWithGL() override {
        LayoutFixture::setUpWithGL();
        // On a skip or fatal failure in the base setup, the rest of the setup is not run.
        if (IsSkipped() || HasFatalFailure()) return;
        CCDirector::wideScreen = 1;
        auto* view = new CCEGLView(std::make_unique<kvtest::DesktopWindow>(2560, 1080));
        view->setFullScreen(true);
        if (!view->create("backdrops", 600, 960)) {
            delete view;
            // The director has not taken the view yet, so the fixture deletes it here; FAIL then
            // returns from the setup.
            FAIL() << "no view on the 21:9 desktop";
        }
        director->setOpenGLView(view);
        director->updateOrientation();
        const std::string path = CCResourceIndex::getInstance()->pathForFileName("background_HD_ss.plist");
        // ASSERT_FALSE returns from the setup when no path is found, before the frames would be
        // added.
        ASSERT_FALSE(path.empty()) << "the tiki backdrop's sheet is built";
        CCSpriteFrameCache::getInstance()->addSpriteFramesWithFile(path.c_str());
    }
    // `frame` added to `root` at z 0 and placed as every screen's backdrop is.
    static CCSprite* backdrop(CCNode* root, const char* frame) {
        CCSprite* picture = CCSprite::createWithSpriteFrameName(frame);
        // EXPECT_NE records the failure and goes on, and the null return lets a case skip its own
        // changes, as the scaled tiki case does.
        EXPECT_NE(picture, nullptr) << frame;
        if (picture == nullptr) return nullptr;
        root->addChildAtZ(picture, 0);
        // The sprite is added before it is placed to cover the visible rect.
        KVScreenGrid::coverVisibleRect(picture);
        return picture;
    }
};

TEST_F(LayoutCheckBackdrops, NameABackdropEndingInsideTheWindowAndKeyArtTheWindowCuts) {
    const CCRect shown = director->getVisibleRect();
    // Without a window reaching past the frame, no backdrop could end inside it, and the hard-edge
    // cases would test nothing.
    ASSERT_LT(shown.origin.x, -150.0f) << "the window shows past the frame";
    // A sea narrower than the 21:9 window.
    const NarrowLayoutSea narrow;
    struct Case {
        const char* name;
        void (*build)(CCNode* root);
        const char* expected; // part of every fault named; null: none
    };
    const Case cases[] = {
        {"the tiki backdrop placed over the window", [](CCNode* root) { backdrop(root, "Bg_Tiki.png"); },
         nullptr},
        {"a backdrop narrower than the window, its end columns stretched to the window's edges",
         [](CCNode* root) { backdrop(root, "KV_Fond.png"); }, nullptr},
        {"the tiki backdrop scaled up to cover the width as a narrower drawing was",
         [](CCNode* root) {
             // Multiplies the covering scale by the visible width over 960. The drawing grows past
             // what covering needs, so its key art runs out of the window while its edges still
             // reach past it.
             if (CCSprite* tiki = backdrop(root, "Bg_Tiki.png"))
                 tiki->setScale(tiki->getScale() * CCDirector::getInstance()->getVisibleRect().size.width /
                                960);
         },
         "[key-art]"},
        {"a backdrop narrower than the window, the band beside it",
         [](CCNode* root) {
             CCSprite* sea = CCSprite::createWithSpriteFrameName("KV_Fond.png");
             ASSERT_NE(sea, nullptr);
             // Left unscaled and centred, its edges fall inside the wider window.
             sea->setPosition(CCPoint(480, 300));
             root->addChildAtZ(sea, 0);
         },
         "[hard-edge]"},
        {"a picture zoomed to show a part of its height (a story's), narrower than the window",
         [](CCNode* root) {
             CCSprite* story = CCSprite::createWithSpriteFrameName("KV_Fond.png");
             ASSERT_NE(story, nullptr);
             // Made 900 points wide and 1000 high: tall enough to pass as a backdrop, yet its
             // sides end inside the window.
             story->setScaleX(900 / story->getContentSize().width);
             story->setScaleY(1000 / story->getContentSize().height);
             story->setPosition(CCPoint(480, 200));
             root->addChildAtZ(story, 0);
         },
         "[hard-edge]"},
        {"a backdrop with mirrored copies beside it",
         [](CCNode* root) {
             // Three copies, the outer two flipped, each set its width less one point from the
             // middle one. No copy is a one-texel column, so the join still counts as a hard edge.
             for (int side = -1; side <= 1; ++side) {
                 CCSprite* sea = CCSprite::createWithSpriteFrameName("KV_Fond.png");
                 ASSERT_NE(sea, nullptr);
                 sea->setFlipX(side != 0);
                 sea->setPosition(
                     CCPoint(480 + static_cast<float>(side) * (sea->getContentSize().width - 1), 300));
                 root->addChildAtZ(sea, 0);
             }
         },
         "[hard-edge]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLayer* root = CCLayer::create();
        c.build(root);
        // Each case gets a fresh root and a check over the director's own visible rect.
        LayoutCheck check(director->getVisibleRect());
        check.check(root, "case");
        expectFaultsNaming(check.faults(), c.expected);
    }
}

} // namespace
} // namespace layouttest
