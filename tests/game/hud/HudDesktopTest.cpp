// The HUD on the game's full-screen view over desktops of every shape: its corner controls in the
// desktop's corners, the combo sticker whole inside the window, and every mission's objective
// between the banner's rules in every language.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCMenu.h"
#include "engine/nodes/CCMenuItemSprite.h"
#include "engine/sprites/CCSprite.h"
#include "engine/textures/CCTextRenderer.h"
#include "game/hud/KVHudComboSFX.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/hud/KVLabelWithStroke.h"
#include "game/hud/KVPauseScene.h"
#include "game/menu/KVScreenGrid.h"

using namespace kvengine;

namespace {

class HudDesktopTest : public hudtest::HudFixture {
protected:
    void tearDownWithGL() override {
        KVGameSetup::getInstance()->setLanguage(0);
        if (director != nullptr && director->getOpenGLView() != nullptr) dropDesktop();
        HudFixture::tearDownWithGL();
    }
    /// A new HUD on the running base scene.
    KVHudLayer* makeHud() {
        KVHudLayer* hud = KVHudLayer::create();
        if (hud != nullptr) base->addChild(hud);
        return hud;
    }
};

struct HudTestDesktop {
    int width, height;
};

std::string nameOf(const HudTestDesktop& d) {
    return std::to_string(d.width) + "x" + std::to_string(d.height);
}

// Room left between a box and the rectangle around it: the least of its four margins (negative
// when the box reaches out of it).
float roomInside(const CCRect& box, const CCRect& around) {
    return std::min(std::min(rectGetMinX(box) - rectGetMinX(around), rectGetMaxX(around) - rectGetMaxX(box)),
                    std::min(rectGetMinY(box) - rectGetMinY(around), rectGetMaxY(around) - rectGetMaxY(box)));
}

std::string hudDesktopFormat(const CCRect& r) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", rectGetMinX(r), rectGetMinY(r),
                  rectGetMaxX(r), rectGetMaxY(r));
    return text;
}

} // namespace

// On a desktop wider or taller than the picture may stretch to, the window shows the plane past the
// design frame: the HUD's pause and skip buttons stand in the desktop's top-right corner, the
// consumables' toggle and the out-of-sight bubble in its left corners, the banners in its middle,
// and the pause screen's dim layer covers all of it. Where the picture fills the desktop the
// corners are the frame's.
TEST_F(HudDesktopTest, TheCornerControlsStandInTheDesktopsCornersOnEveryShape) {
    const HudTestDesktop desktops[] = {{1280, 1024}, {1920, 1080}, {2560, 1080}, {3440, 1440}, {1080, 1920}};
    const float margin = KVScreenGrid::kMargin;
    for (const HudTestDesktop& desktop : desktops) {
        SCOPED_TRACE(nameOf(desktop));
        ASSERT_NO_FATAL_FAILURE(useDesktop(desktop.width, desktop.height));
        const CCRect shown = director->getVisibleRect();
        const CCSize frame = director->getWinSize();
        const bool banded = desktop.width * 10 > desktop.height * 19 || desktop.height > desktop.width;
        // Past the frame on a banded desktop, the frame itself on the others.
        EXPECT_EQ(rectGetMinX(shown) < -1.0f || rectGetMinY(shown) < -1.0f, banded)
            << hudDesktopFormat(shown);
        KVHudLayer* hud = makeHud();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->getPauseButton(), nullptr);
        ASSERT_NE(hud->getSkipButton(), nullptr);

        const CCRect pause = menutest::windowBox(hud->getPauseButton());
        const CCRect skip = menutest::windowBox(hud->getSkipButton());
        const float rowY = rectGetMaxY(shown) - margin - KVScreenGrid::kTopRowHeight / 2;
        EXPECT_NEAR(rectGetMaxX(pause), rectGetMaxX(shown) - margin, 0.01f) << hudDesktopFormat(pause);
        EXPECT_NEAR(rectGetMidY(pause), rowY, 0.01f) << hudDesktopFormat(pause);
        EXPECT_NEAR(rectGetMaxX(skip) + KVHudLayer::kControlsMargin, rectGetMinX(pause), 0.01f)
            << "skip just left of pause";

        // The consumables' toggle and the bubble keep their distance from the desktop's left edge.
        const CCPoint toggle = hud->convertToWorldSpace(hud->getBarOrigin());
        EXPECT_NEAR(toggle.x, rectGetMinX(shown) + margin + 22, 0.01f) << "the 44-point toggle";
        EXPECT_NEAR(toggle.y, rowY, 0.01f);
        ASSERT_NE(hud->getBubbleMenu(), nullptr);
        const CCPoint bubble = hud->convertToWorldSpace(hud->getBubbleMenu()->getPosition());
        EXPECT_NEAR(bubble.x, rectGetMinX(shown) + KVHudLayer::kBubbleCentreX, 0.01f);
        EXPECT_NEAR(bubble.y, rectGetMinY(shown) + KVHudLayer::kBubbleCentreY, 0.01f);
        // The banners in the middle of the desktop, which is the frame's within a pixel.
        const CCPoint banner = hud->convertToWorldSpace(hud->getBannerPanel()->getPosition());
        EXPECT_NEAR(banner.x, frame.width / 2, 0.6f);
        EXPECT_NEAR(banner.y, frame.height / 2, 0.6f);

        // The pause screen dims the whole desktop; its buttons stay in the frame's middle.
        hud->onPauseButton(nullptr);
        KVPauseScene* pauseScreen = nullptr;
        for (unsigned i = 0; i < hud->getChildren()->count(); ++i)
            if (auto* found =
                    dynamic_cast<KVPauseScene*>(static_cast<CCNode*>(hud->getChildren()->objectAtIndex(i))))
                pauseScreen = found;
        ASSERT_NE(pauseScreen, nullptr);
        const CCRect dim = menutest::windowBox(pauseScreen->getChildByTag(KVPauseScene::kBackdropTag));
        EXPECT_LE(roomInside(shown, dim), 0.01f)
            << "the dim layer " << hudDesktopFormat(dim) << " covers " << hudDesktopFormat(shown);
        EXPECT_GE(roomInside(dim, shown), -0.01f);
        const CCPoint resume = pauseScreen->convertToWorldSpace(
            pauseScreen->getChildByTag(KVPauseScene::kContinueTag)->getPosition());
        EXPECT_NEAR(resume.x, frame.width / 2, 0.01f);
        base->removeChild(hud, true);
        dropDesktop();
    }
}

// The combo sticker stands whole inside the window, a margin in from its top-right corner, from
// the moment its parts have slid and dropped in until they leave, their pops included: band, badge,
// picture and the pearls won, in every language and on desktops of every shape. Its words stand on
// its band.
TEST_F(HudDesktopTest, TheComboStickerStandsWholeInsideTheWindowWithAMargin) {
    const HudTestDesktop desktops[] = {{1280, 1024}, {1920, 1080}, {2560, 1080}};
    constexpr float kStep = 1.0f / 60.0f;
    constexpr float kLeastMargin = 4.0f;
    for (const HudTestDesktop& desktop : desktops) {
        SCOPED_TRACE(nameOf(desktop));
        ASSERT_NO_FATAL_FAILURE(useDesktop(desktop.width, desktop.height));
        const CCRect shown = director->getVisibleRect();
        for (int language = 0; language < 5; ++language) {
            SCOPED_TRACE("language " + std::to_string(language));
            KVGameSetup::getInstance()->setLanguage(language);
            KVHudLayer* hud = makeHud();
            ASSERT_NE(hud, nullptr);
            KVHudComboSFX* sticker = hud->getComboDisplay();
            ASSERT_NE(sticker, nullptr);
            auto* frame = new CCString("triple_bounce.png");
            sticker->showCombo(1250, frame);
            frame->release();
            float worst = 1e9f;
            std::string where;
            // Everything is in by 0.5 s; the exit begins at 1.78 s.
            for (int i = 1; i <= static_cast<int>(1.7f / kStep); ++i) {
                CCActionManager::getInstance()->update(kStep);
                if (i * kStep < 0.5f) continue;
                const std::pair<const char*, CCNode*> parts[] = {{"band", sticker->getBand()},
                                                                 {"badge", sticker->getBadge()},
                                                                 {"picture", sticker->getPicture()},
                                                                 {"pearls", sticker->getPointsLabel()}};
                for (const auto& [name, node] : parts) {
                    const CCRect box = menutest::windowBox(node);
                    const float room = roomInside(box, shown);
                    if (room < worst) {
                        worst = room;
                        where = std::string(name) + " " + hudDesktopFormat(box) + " at " +
                                std::to_string(i * kStep) + " s";
                    }
                }
                if (i * kStep > 0.9f) {
                    const CCRect band = menutest::windowBox(sticker->getBand());
                    const CCRect words = menutest::windowBox(sticker->getPointsLabel());
                    EXPECT_GE(roomInside(words, band), 0.0f)
                        << "\"" << sticker->getPointsLabel()->getString() << "\" " << hudDesktopFormat(words)
                        << " on the band " << hudDesktopFormat(band);
                }
            }
            EXPECT_GE(worst, kLeastMargin) << where << " in the window " << hudDesktopFormat(shown);
            base->removeChild(hud, true);
        }
        dropDesktop();
    }
}

// Every mission's objective, in every language, is wrapped and sized so that its words stand
// between the banner panel's two rules (40 to 520 across the 560-point panel, 10 and 80 down its
// 90), a few points clear of them and of their ends, on the narrow and the wide design. Measured as
// the label lays its words, without drawing.
TEST_F(HudDesktopTest, EveryObjectiveStandsBetweenTheBannersRulesInEveryLanguage) {
    std::vector<std::string> keys;
    for (const char* mission : {"M01a", "M01b", "M01c"})
        keys.push_back(std::string(mission) + "_objective");
    for (const char* chapter : {"C0M%02d", "C1M%02d"})
        for (int i = 1; i < 40; ++i) {
            char mission[16];
            std::snprintf(mission, sizeof mission, chapter, i);
            for (const char* variant : {"", "_all_home", "_off_screen", "_dash", "_hurry", "_friend"})
                keys.push_back(std::string(mission) + "_objective" + variant);
        }
    constexpr float kClear = 4.0f;
    const float scale = director->getContentScaleFactor();
    CCTextRenderer* renderer = CCTextRenderer::getInstance();
    // The banner is the same on both designs: every language on the narrow one (English was seen
    // spilling past the rules' ends there), German (the longest) on the wide one (seen on the rules).
    struct Run {
        HudTestDesktop desktop;
        std::vector<int> languages;
    };
    const Run runs[] = {{{1280, 1024}, {0, 1, 2, 3, 4}}, {{1920, 1080}, {3}}};
    for (const Run& run : runs) {
        const HudTestDesktop& desktop = run.desktop;
        SCOPED_TRACE(nameOf(desktop));
        ASSERT_NO_FATAL_FAILURE(useDesktop(desktop.width, desktop.height));
        KVHudLayer* hud = makeHud();
        ASSERT_NE(hud, nullptr);
        ASSERT_NE(hud->getBannerPanel(), nullptr);
        const CCSize panel = hud->getBannerPanel()->getContentSize();
        const float halfRule = panel.width * (240.0f / 560.0f);
        const float halfSpacing = panel.height * (35.0f / 90.0f);
        for (int language : run.languages) {
            SCOPED_TRACE("language " + std::to_string(language));
            KVGameSetup::getInstance()->setLanguage(language);
            int measured = 0;
            for (const std::string& key : keys) {
                CCString* objective = getLocalizedString(key);
                if (objective == nullptr || objective->text == key) continue;
                ++measured;
                KVGameSetup::getInstance()->setMissionObjective(objective);
                hud->onMissionObjective(nullptr);
                KVLabelWithShadow* label = hud->getObjectiveLabel();
                ASSERT_NE(label, nullptr);
                EXPECT_EQ(label->getPosition().x, hud->getBannerPanel()->getPosition().x);
                EXPECT_EQ(label->getPosition().y, hud->getBannerPanel()->getPosition().y);
                // The words as the label lays them: wrapped at its box's width, centred in its box
                // (the label keeps its font size and its box in pixels).
                const std::u16string wide = utf8ToUtf16(objective->c_str());
                renderer->setFont(KVHudLayer::kGameFont, static_cast<int>(label->getFontSize()));
                const CCTextSize laid =
                    renderer->measureWideText(static_cast<int>(label->getDimensions().width), wide.c_str(),
                                              static_cast<int>(wide.size()));
                const float halfWide = laid.width / scale / 2;
                const float halfHigh = laid.height / scale / 2;
                EXPECT_LE(halfWide, halfRule - kClear)
                    << key << " \"" << objective->c_str() << "\" at " << label->getFontSize() / scale
                    << " points is " << 2 * halfWide << " wide: past the rules' ends";
                EXPECT_LE(halfHigh, halfSpacing - kClear)
                    << key << " \"" << objective->c_str() << "\" at " << label->getFontSize() / scale
                    << " points is " << 2 * halfHigh << " high: on the rules";
            }
            EXPECT_GT(measured, 30) << "the objectives were not found";
        }
        base->removeChild(hud, true);
        dropDesktop();
    }
    for (const std::string& line : logLines)
        EXPECT_EQ(line.find("does not fit"), std::string::npos) << line;
}
