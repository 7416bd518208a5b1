#pragma once
// The HUD over a real mission (M01a of the Prologue) or on its own, on the menus' GL fixture.
#include <memory>
#include <string>

#include "../results/ResultsFixture.h"
#include "engine/director/CCDirector.h"
#include "engine/platform/CCEGLView.h"
#include "engine/platform/CCGLWindow.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/hud/KVHudLayer.h"
#include "game/scene/KVGameplayScene.h"

namespace hudtest {

class HudFixture : public resultstest::ResultsFixture {
protected:
    /// The settings key `key` of "gameSetup" set to "YES" or "NO" for this test.
    static void setConfig(const char* key, bool value) {
        kvdata::setText(KVGameSetup::getInstance()->getConfiguration(), key, value ? "YES" : "NO");
    }
    /// A window of `width` x `height` points (the design's 600 high unless given), wide (960) or not.
    void useWindow(float width, float height = 600) {
        director->setWinSizeInPoints(kvengine::CCSize(width, height));
        kvengine::CCDirector::wideScreen = width > 900 ? 1 : 0;
    }
    static KVHudLayer* hudOf(KVGameplayScene* scene) { return scene != nullptr ? scene->getHud() : nullptr; }
    /// The game's full-screen view on a desktop of `width` x `height` pixels, as the game opens it
    /// (headless: no pixels, but the picture's place and all it shows are the game's): the design
    /// the desktop's shape chooses, zoomed for two pixels a point. dropDesktop puts the plain
    /// 960 x 600 window back.
    void useDesktop(int width, int height) {
        const bool wide = width * 2 > height * 3; // wider than 3:2 gets the wide design
        kvengine::CCDirector::wideScreen = wide ? 1 : 0;
        auto* view = new kvengine::CCEGLView(std::make_unique<kvengine::CCHeadlessWindow>(width, height));
        view->setFullScreen(true);
        if (!view->create("hud", 600, wide ? 960 : 800)) {
            delete view;
            FAIL() << "no view on a " << width << " x " << height << " desktop";
        }
        director->setOpenGLView(view);
        director->updateOrientation();
    }
    void dropDesktop() {
        director->setOpenGLView(nullptr);
        useWindow(960);
        director->setProjection(director->getProjection());
    }
};

} // namespace hudtest
