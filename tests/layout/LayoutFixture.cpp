#include "LayoutFixture.h"

#include <cstdlib>
#include <sstream>

#include "engine/base/CCArray.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "game/data/KVGameSetup.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVScreenView.h"

// The menus' and the result screens' fixtures, compiled into this program too.
#include "../game/menu/MenuFixture.cpp"
#include "../game/results/ResultsFixture.cpp"

using namespace kvengine;

namespace layouttest {

const Language kLanguages[5] = {{0, "en"}, {1, "fr"}, {2, "es"}, {3, "de"}, {4, "it"}};

void LayoutFixture::setUpWithGL() {
    ResultsFixture::setUpWithGL();
    if (IsSkipped() || HasFatalFailure()) return;
    if (const char* given = std::getenv("KELVOS_LAYOUT_WIDTH")) width = static_cast<float>(std::atof(given));
    director->setWinSizeInPoints(CCSize(width, 600));
    CCDirector::wideScreen = width > 900 ? 1 : 0;
    shots = std::getenv("KELVOS_LAYOUT_SHOTS") != nullptr;
    // Only the node trees are looked at; pictures only when a person asked for them.
    director->setDrawsScene(shots);
}

std::string LayoutFixture::sizeName() const {
    return std::to_string(static_cast<int>(width)) + "x600";
}

void LayoutFixture::useLanguage(const Language& chosen) {
    language = &chosen;
    KVGameSetup::getInstance()->setLanguage(chosen.index);
}

void LayoutFixture::settle(float seconds) {
    run(seconds);
}

CCNode* LayoutFixture::front() const {
    CCScene* scene = director->getRunningScene();
    if (scene == nullptr) return nullptr;
    if (CCNode* overlay = scene->getChildByTag(KVMenuManager::kOverlayTag)) return overlay;
    return scene;
}

void LayoutFixture::checkScreen(CCNode* root, const std::string& screen) {
    const std::string where =
        screen + " at " + sizeName() + " in " + (language != nullptr ? language->code : "?");
    LayoutCheck check(director->getWinSize());
    // The moving light on the water, under every menu screen.
    check.ignoreTagged(KVScreenView::kCausticsTag);
    check.check(root, where);
    faults.insert(faults.end(), check.faults().begin(), check.faults().end());
    shot(screen);
}

void LayoutFixture::shot(const std::string& screen) {
    if (!shots) return;
    frame();
    std::string name =
        "layout_" + screen + "_" + sizeName() + "_" + (language != nullptr ? language->code : "") + ".png";
    for (char& c : name)
        if (c == ' ' || c == '/') c = '_';
    screenshot(name);
}

void LayoutFixture::report() {
    std::ostringstream all;
    for (const std::string& fault : faults)
        all << fault << "\n";
    EXPECT_TRUE(faults.empty()) << faults.size() << " layout faults:\n" << all.str();
    faults.clear();
}

} // namespace layouttest
