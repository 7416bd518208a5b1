#pragma once
// The menu services in a real GL context: the built resource folder (sheets, fonts, English
// texts), a director driven frame by frame by a fake clock, a plain base scene running, and the
// game's shared objects made fresh for each test.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"
#include "engine/platform/CCClock.h"
#include "support/GLFixture.h"

namespace kvengine {
class CCDirector;
class CCNode;
class CCNotification;
class CCScene;
class CCSet;
class CCString;
class CCTouch;
} // namespace kvengine

class KVEquipScreenView;

namespace menutest {

/// The box a node covers on the window, in points, whatever its scale or flip.
kvengine::CCRect windowBox(kvengine::CCNode* node);

/// One counter look for every screen that shows the pearls: the label's font, size and colour, and
/// the scale, of the counter the menu screens are given.
void expectTheMenusCounterLook(kvengine::CCNode* counter);

/// Records the notifications it observes, by name.
class Recorder : public kvengine::CCObject {
public:
    ~Recorder() override;
    void observe(kvengine::CCString* name);
    void onNotification(kvengine::CCNotification* notification);
    int count(const std::string& name) const;
    std::vector<std::string> names;
};

class MenuFixture : public kvtest::GLFixture {
protected:
    static constexpr int kWidth = 960;
    static constexpr int kHeight = 600;

    MenuFixture() : GLFixture(kWidth, kHeight) {}
    /// A context of another size (a desktop's, for a view that maps the points onto it).
    MenuFixture(int contextWidth, int contextHeight) : GLFixture(contextWidth, contextHeight) {}
    /// Needs the built resource folder (skipped without it, failed under CI).
    void setUpWithGL() override;
    void tearDownWithGL() override;

    /// One frame of 1/60 s.
    void frame();
    /// Frames for `seconds` of game time. Only the last may be drawn: the others tick, take
    /// input and change scenes as the game's frames do, and the picture then shows where they
    /// led. Drawing every frame was most of the time of the tests that wait seconds for a screen.
    void run(float seconds);
    /// One frame of 1/60 s that is not drawn, whether the director draws or not.
    void frameUndrawn();
    /// `count` frames, only the last of them drawn (see run).
    void frames(int count);
    /// Undrawn frames until `done` holds, at most `seconds` of them; the seconds they took. The
    /// picture is that of the last frame drawn before: a frame or run after it shows the state.
    float runUntil(const std::function<bool()>& done, float seconds);
    /// A tap (down and up) at a point of the window in points, y growing upwards.
    void tap(float x, float y);
    void press(float x, float y);
    void move(float x, float y);
    void lift(float x, float y);
    /// The world position of a node's centre (of a button: of its item).
    static kvengine::CCPoint centreOf(kvengine::CCNode* node);
    /// The first child of the running scene that is kind of `className` (a screen's view, after
    /// the frame that runs its scene); null when there is none.
    kvengine::CCNode* runningChild(const char* className) const;
    template <typename View> View* runningView(const char* className) const {
        return static_cast<View*>(runningChild(className));
    }
    /// Saves the back buffer as build/screenshots/<name> for a person to look at.
    void screenshot(const std::string& name) const;

    kvengine::CCDirector* director = nullptr;
    kvengine::CCScene* base = nullptr;

private:
    kvengine::CCSet* at(float x, float y);
    kvengine::CCFakeClock m_clock;
    kvengine::CCTouch* m_touch = nullptr;
    kvengine::CCSet* m_touches = nullptr;
};

/// The menu services on the wide window (the context is 960 wide: the wide layout), the window
/// kind put back after the test. A test asks for the log and the clean-up it needs.
class WideMenuFixture : public MenuFixture {
protected:
    void setUpWithGL() override;
    void tearDownWithGL() override;
    /// Keeps the debug log's lines in logLines until the test ends.
    void captureLog();
    /// Whether a line of the captured log holds `part`.
    bool logged(const std::string& part) const;
    /// The equipment screen of `creature`, as the troops screen opens it, after the frame that
    /// shows it; null when it did not open.
    KVEquipScreenView* openEquipment(const char* creature);

    std::vector<std::string> logLines;
    /// English again at the end, for a test that switches the language.
    bool resetLanguageAtEnd = false;
    /// The saved settings removed at the end, for a test that saves odd profiles (creatures
    /// locked again, helmets on sale): the next test of the program starts from a fresh one.
    bool removeSavedSettingsAtEnd = false;

private:
    int m_wide = 0;
    bool m_capturing = false;
};

/// The wide window for a test that switches the language: the log kept from the start, English
/// and a fresh profile again at the end.
class WideLanguageFixture : public WideMenuFixture {
protected:
    void setUpWithGL() override {
        resetLanguageAtEnd = true;
        removeSavedSettingsAtEnd = true;
        WideMenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        captureLog();
    }
};

} // namespace menutest
