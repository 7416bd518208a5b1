/*
 * Checks the engine's scene transitions under a director that a fake clock drives at one frame per
 * 1/8 s and that draws into a small off-screen GL context. The fixture runs a red scene, keeps a
 * blue one retained, and steps whole frames. Each JournalScene writes its lifecycle calls into a
 * shared journal, so a test can compare their order. Reads of the centre pixel show what the last
 * frame drew. The tests cover a fade through black, a scene asked for during a fade, transitions
 * that never run, refused incoming scenes, and every transition kind handing over to a reset
 * incoming scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCRetained.h"
#include "engine/director/CCCamera.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/director/CCTransitionCrossFade.h"
#include "engine/director/CCTransitionFade.h"
#include "engine/director/CCTransitionFlip.h"
#include "engine/director/CCTransitionMoveIn.h"
#include "engine/director/CCTransitionRotateZoom.h"
#include "engine/director/CCTransitionTiles.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/platform/CCClock.h"
#include "engine/platform/CCGL.h"
#include "support/GLFixture.h"

using namespace kvengine;

namespace {

using Journal = std::vector<std::string>;

// A scene covered by one colour that writes its lifecycle calls into a journal.
class JournalScene : public CCScene {
public:
    // EXPECT rather than ASSERT because gtest's fatal assertions only work in functions that
    // return void. The covering colour layer is what puts the scene's colour at the centre pixel.
    // After autorelease only the current pool holds the scene, so a caller that keeps it across
    // frames must retain it.
    static JournalScene* create(const std::string& name, const ccColor4B& colour, Journal* journal) {
        JournalScene* scene = new JournalScene();
        EXPECT_TRUE(scene->init());
        scene->m_name = name;
        scene->m_journal = journal;
        scene->addChild(CCLayerColor::createCoveringWindow(colour));
        scene->autorelease();
        return scene;
    }
    // Each override writes its journal line before it forwards to CCScene, so the line comes ahead
    // of anything the base call sets off.
    void onEnter() override {
        write("enter");
        CCScene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        write("enterDone");
        CCScene::onEnterTransitionDidFinish();
    }
    void onExit() override {
        write("exit");
        CCScene::onExit();
    }
    void cleanup() override {
        write("cleanup");
        CCScene::cleanup();
    }

private:
    // Relies on m_journal being set, which create does; a scene built any other way would write
    // through a null pointer.
    void write(const char* what) { m_journal->push_back(m_name + ":" + what); }
    std::string m_name;
    Journal* m_journal = nullptr;
};

// Alpha is always 255, so the colour layers are opaque and the centre pixel can be compared
// exactly.
ccColor4B rgba(uint8_t r, uint8_t g, uint8_t b) {
    ccColor4B colour;
    colour.r = r;
    colour.g = g;
    colour.b = b;
    colour.a = 255;
    return colour;
}

// The transitions switch touch dispatch off while they are the running scene; the tests read the
// flag here.
bool touchesOn() {
    return CCTouchDispatcher::getInstance()->isDispatchEvents();
}

// Two colour scenes under a director driven by a fake clock, one frame = 1/8 s, drawn into a
// small off-screen GL context.
class TransitionTest : public kvtest::GLFixture {
protected:
    TransitionTest() : GLFixture(kWidth, kHeight) {}
    void setUpWithGL() override {
        // With the shared clock replaced, every frame() advances time by exactly the amount the
        // test chooses.
        CCClock::setShared(&m_clock);
        // The blending the director leaves between nodes (premultiplied alpha).
        glEnable(GL_BLEND);
        // Source factor GL_ONE because the colours are already multiplied by their alpha.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // The scenes autoreleased during setup go into this pool, which is popped only after the
        // director is gone.
        CCAutoreleasePoolStack::getInstance().push();
        director = CCDirector::getInstance();
        director->setWinSizeInPoints(CCSize(kWidth, kHeight));
        red = JournalScene::create("red", rgba(255, 0, 0), &journal);
        blue = JournalScene::create("blue", rgba(0, 0, 255), &journal);
        // Retained because each frame drains the pool; the matching releases come in
        // tearDownWithGL.
        red->retain();
        blue->retain();
        director->runWithScene(red);
        // One frame makes red the running, entered scene, so each test starts from the journal
        // "red:enter", "red:enterDone" and a red centre.
        frame();
    }
    void tearDownWithGL() override {
        // The director is destroyed first, so it drops its scenes before the fixture lets go of
        // its own references.
        CCDirector::destroyInstance();
        red->release();
        blue->release();
        CCAutoreleasePoolStack::getInstance().pop();
        CCClock::setShared(nullptr);
    }

    void frame() {
        // 125000 µs is 1/8 s, so a 0.5 s transition lasts four frames.
        m_clock.advanceMicroseconds(125000);
        director->mainLoop();
    }
    kvtest::RGBA centre() const { return gl.pixel(kWidth / 2, kHeight / 2); }

    // Frames until the director runs `scene` (at most `limit`); checks that touches stay off while
    // the transition is the running scene.
    bool runUntil(CCScene* scene, int limit) {
        // The loop stops as soon as the scene runs; touches are checked only after frames in which
        // the transition is still on stage.
        for (int i = 0; i < limit && director->getRunningScene() != scene; ++i) {
            frame();
            if (director->getRunningScene() != scene) {
                EXPECT_FALSE(touchesOn()) << "frame " << i;
            }
        }
        // False if `limit` frames pass without the switch.
        return director->getRunningScene() == scene;
    }

    static constexpr int kWidth = 80;
    static constexpr int kHeight = 60;
    CCDirector* director = nullptr;
    JournalScene* red = nullptr;
    JournalScene* blue = nullptr;
    Journal journal;

private:
    CCFakeClock m_clock;
};

} // namespace

TEST_F(TransitionTest, FadeGoesThroughBlackWithTouchesOffAndTheScenesInOrder) {
    EXPECT_EQ(centre(), (kvtest::RGBA{255, 0, 0, 255}));
    EXPECT_EQ(journal, (Journal{"red:enter", "red:enterDone"}));

    CCTransitionFade* fade = CCTransitionFade::create(0.5f, blue);
    ASSERT_NE(fade, nullptr);
    // Creating a transition leaves touches alone.
    EXPECT_TRUE(touchesOn()); // only running the transition switches touches off
    director->replaceScene(fade);

    // The fade only becomes the running scene in the frame after replaceScene, and the outgoing
    // scene is not exited at this point.
    frame(); // the fade becomes the running scene and enters with the incoming scene
    EXPECT_EQ(director->getRunningScene(), fade);
    EXPECT_FALSE(touchesOn());
    EXPECT_EQ(journal, (Journal{"red:enter", "red:enterDone", "blue:enter"}));
    // The first fade frame still shows the outgoing scene unchanged.
    EXPECT_EQ(centre(), (kvtest::RGBA{255, 0, 0, 255}));

    // Three more frames at 1/8 s bring the total to 0.375 s of frames since replaceScene. The
    // fade's own clock started with the frame that put it on stage, so the fade is 0.25 s in.
    for (int i = 0; i < 3; ++i)
        frame(); // 0.25 s into the fade: its midpoint
    EXPECT_EQ(centre(), (kvtest::RGBA{0, 0, 0, 255}));
    // At the midpoint the outgoing scene is hidden and the incoming one is shown under the black.
    EXPECT_FALSE(red->isVisible());
    EXPECT_TRUE(blue->isVisible());

    frame(); // on the way back the incoming scene shows through
    kvtest::RGBA uncovering = centre();
    // Red is gone entirely, and blue is only partly uncovered: its value lies strictly between 0
    // and 255.
    EXPECT_EQ(uncovering.r, 0);
    EXPECT_GT(uncovering.b, 0);
    EXPECT_LT(uncovering.b, 255);

    // The fade needs one or two more frames, and the rest of the limit is margin for the
    // hand-over.
    ASSERT_TRUE(runUntil(blue, 6));
    EXPECT_TRUE(touchesOn());
    EXPECT_EQ(centre(), (kvtest::RGBA{0, 0, 255, 255}));
    // The outgoing scene exits before the incoming one finishes entering, and it is cleaned up
    // last.
    EXPECT_EQ(journal, (Journal{"red:enter", "red:enterDone", "blue:enter", "red:exit", "blue:enterDone",
                                "red:cleanup"}));
    EXPECT_TRUE(red->isVisible()); // the outgoing scene's last state: visible again
    EXPECT_TRUE(blue->isRunning());
    EXPECT_FALSE(red->isRunning());
}

// A scene asked for while a fade still runs (a mission that fails to load during it) replaces the
// fade: it runs and is entered, the fade's incoming scene leaves the stage, touches come back, and
// the fade's hand-over does not undo the choice, whether it comes in the same tick just before
// the request or just after it.
TEST_F(TransitionTest, ASceneAskedForDuringAFadeRunsInsteadOfTheFadesScene) {
    // kBefore calls the fade's hand-over just before replaceScene in the same tick, kAfter just
    // after it, and kNone not at all.
    enum HandOver { kNone, kBefore, kAfter };
    struct Case {
        const char* what;
        int framesIntoFade; // frames after the fade started running
        HandOver handOver;  // the fade's own hand-over in the tick of the request
    };
    // One frame in is before the midpoint. After four frames the fade has reached its midpoint but
    // is still on stage, and setNewScene(0.0f) stands in for its hand-over at a chosen moment.
    const Case cases[] = {{"before the midpoint", 1, kNone},
                          {"after the fade's hand-over", 4, kBefore},
                          {"before the fade's hand-over", 4, kAfter}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JournalScene* green = JournalScene::create("green", rgba(0, 255, 0), &journal);
        // CCRetained lets go of green at the end of each iteration, after the case has put red
        // back.
        const CCRetained<JournalScene> holdGreen(green); // the frames empty the autorelease pool
        // Cleared so that the counts below see only this case's lifecycle calls.
        journal.clear();
        CCTransitionFade* fade = CCTransitionFade::create(0.5f, blue);
        ASSERT_NE(fade, nullptr);
        director->replaceScene(fade);
        frame();
        ASSERT_EQ(director->getRunningScene(), fade);
        // Starts at 1 because the frame at the top already counted as the first frame into the
        // fade.
        for (int i = 1; i < c.framesIntoFade; ++i)
            frame();
        ASSERT_EQ(director->getRunningScene(), fade) << "the fade is still on stage";
        if (c.handOver == kBefore) fade->setNewScene(0.0f);
        director->replaceScene(green);
        if (c.handOver == kAfter) fade->setNewScene(0.0f);
        ASSERT_TRUE(runUntil(green, 2));
        // Six frames outlast the remaining half second of the fade, so any late hand-over would
        // have fired.
        for (int i = 0; i < 6; ++i)
            frame(); // whatever the fade still had scheduled
        EXPECT_EQ(director->getRunningScene(), green);
        EXPECT_TRUE(green->isRunning());
        EXPECT_FALSE(blue->isRunning());
        EXPECT_FALSE(red->isRunning());
        EXPECT_TRUE(touchesOn());
        EXPECT_EQ(centre(), (kvtest::RGBA{0, 255, 0, 255}));
        auto count = [this](const std::string& line) {
            return std::count(journal.begin(), journal.end(), line);
        };
        // Each count is exactly one: green is not entered twice, and neither blue nor red is
        // exited more than once.
        EXPECT_EQ(count("green:enter"), 1);
        EXPECT_EQ(count("blue:exit"), 1);
        EXPECT_EQ(count("red:exit"), 1);

        // Back to where the next case starts: red running on its own, both scenes shown.
        director->replaceScene(red);
        ASSERT_TRUE(runUntil(red, 2));
        // The fade may have left either scene hidden, and the next case expects both visible.
        red->setVisible(true);
        blue->setVisible(true);
    }
}

TEST_F(TransitionTest, TransitionThatIsNeverRunLeavesTouchesOn) {
    {
        CCTransitionFade* fade = CCTransitionFade::create(0.5f, blue);
        ASSERT_NE(fade, nullptr);
        // The outgoing scene is whichever scene is running when the transition is created.
        EXPECT_EQ(fade->getOutScene(), red);
        EXPECT_EQ(fade->getInScene(), blue);
        // The fade draws its incoming scene above the outgoing one.
        EXPECT_TRUE(fade->isInSceneOnTop());
        // The tile effects uncover the incoming scene, so it is drawn below the outgoing one.
        EXPECT_FALSE(CCTransitionTurnOffTiles::create(0.5f, blue)->isInSceneOnTop());
        EXPECT_FALSE(CCTransitionFadeUp::create(0.5f, blue)->isInSceneOnTop());
    }
    // The pool's references to the three unrun transitions are dropped. The next frame then shows
    // that touches remain on and that red still runs.
    CCAutoreleasePoolStack::getInstance().getCurrentPool()->clear();
    frame();
    EXPECT_TRUE(touchesOn());
    EXPECT_EQ(director->getRunningScene(), red);
}

TEST_F(TransitionTest, BadIncomingSceneGivesNullAndALogLine) {
    std::vector<std::string> lines;
    // A local sink counts exactly the lines these two refusals produce.
    setDebugLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(CCTransitionFade::create(0.5f, nullptr), nullptr);
    // A scene that is already running cannot be the incoming scene.
    EXPECT_EQ(CCTransitionFade::create(0.5f, red), nullptr); // already running
    setDebugLogSink(nullptr);
    // One log line for each refused create.
    EXPECT_EQ(lines.size(), 2u);
    // A refused create changes nothing about touch dispatch.
    EXPECT_TRUE(touchesOn());
}

TEST_F(TransitionTest, EveryKindHandsOverToAResetIncomingScene) {
    struct Case {
        const char* name;
        std::function<CCTransitionScene*(CCScene*)> make;
    };
    const Case cases[] = {
        {"fade", [](CCScene* s) { return CCTransitionFade::create(0.5f, s); }},
        {"move in L", [](CCScene* s) { return CCTransitionMoveInL::create(0.5f, s); }},
        {"move in R", [](CCScene* s) { return CCTransitionMoveInR::create(0.5f, s); }},
        {"move in T", [](CCScene* s) { return CCTransitionMoveInT::create(0.5f, s); }},
        {"move in B", [](CCScene* s) { return CCTransitionMoveInB::create(0.5f, s); }},
        {"slide in L", [](CCScene* s) { return CCTransitionSlideInL::create(0.5f, s); }},
        {"slide in R", [](CCScene* s) { return CCTransitionSlideInR::create(0.5f, s); }},
        {"slide in T", [](CCScene* s) { return CCTransitionSlideInT::create(0.5f, s); }},
        {"slide in B", [](CCScene* s) { return CCTransitionSlideInB::create(0.5f, s); }},
        {"shrink grow", [](CCScene* s) { return CCTransitionShrinkGrow::create(0.5f, s); }},
        {"rotate zoom", [](CCScene* s) { return CCTransitionRotateZoom::create(0.5f, s); }},
        {"jump zoom", [](CCScene* s) { return CCTransitionJumpZoom::create(0.5f, s); }},
        {"flip x", [](CCScene* s) { return CCTransitionFlipX::create(0.5f, s, 0); }},
        {"flip y", [](CCScene* s) { return CCTransitionFlipY::create(0.5f, s, 1); }},
        {"flip angular", [](CCScene* s) { return CCTransitionFlipAngular::create(0.5f, s, 1); }},
        {"zoom flip x", [](CCScene* s) { return CCTransitionZoomFlipX::create(0.5f, s, 1); }},
        {"zoom flip y", [](CCScene* s) { return CCTransitionZoomFlipY::create(0.5f, s, 0); }},
        {"zoom flip angular", [](CCScene* s) { return CCTransitionZoomFlipAngular::create(0.5f, s, 0); }},
        {"cross fade", [](CCScene* s) { return CCTransitionCrossFade::create(0.5f, s); }},
        {"turn off tiles", [](CCScene* s) { return CCTransitionTurnOffTiles::create(0.5f, s); }},
        {"split columns", [](CCScene* s) { return CCTransitionSplitCols::create(0.5f, s); }},
        {"split rows", [](CCScene* s) { return CCTransitionSplitRows::create(0.5f, s); }},
        {"fade top right", [](CCScene* s) { return CCTransitionFadeTR::create(0.5f, s); }},
        {"fade bottom left", [](CCScene* s) { return CCTransitionFadeBL::create(0.5f, s); }},
        {"fade up", [](CCScene* s) { return CCTransitionFadeUp::create(0.5f, s); }},
        {"fade down", [](CCScene* s) { return CCTransitionFadeDown::create(0.5f, s); }},
    };
    // Red runs at the start, so the first case brings in blue and each later case swaps the two.
    JournalScene* scenes[2] = {red, blue};
    int current = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        JournalScene* incoming = scenes[1 - current];
        JournalScene* outgoing = scenes[current];
        // Every transition lasts 0.5 s.
        CCTransitionScene* transition = c.make(incoming);
        ASSERT_NE(transition, nullptr);
        director->replaceScene(transition);
        // Twelve frames are 1.5 s, three times the transition's length, which leaves room for the
        // kinds that hand over late.
        ASSERT_TRUE(runUntil(incoming, 12));
        EXPECT_TRUE(touchesOn());
        EXPECT_TRUE(incoming->isVisible());
        // The incoming scene must come out of any transition with no leftover offset, scale,
        // rotation, moved camera or running action.
        EXPECT_FLOAT_EQ(incoming->getPosition().x, 0.0f);
        EXPECT_FLOAT_EQ(incoming->getPosition().y, 0.0f);
        EXPECT_FLOAT_EQ(incoming->getScaleX(), 1.0f);
        EXPECT_FLOAT_EQ(incoming->getRotation(), 0.0f);
        EXPECT_FALSE(incoming->getCamera()->isDirty());
        // The scene that went out must have been exited by the time the incoming one runs.
        EXPECT_FALSE(outgoing->isRunning());
        EXPECT_EQ(CCActionManager::getInstance()->countActionsForTarget(incoming), 0u);
        // One more frame, so the centre pixel shows the incoming scene drawn on its own.
        frame();
        EXPECT_EQ(centre(), (incoming == blue ? kvtest::RGBA{0, 0, 255, 255} : kvtest::RGBA{255, 0, 0, 255}));
        current = 1 - current;
    }
}
