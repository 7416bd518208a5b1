// The item pop-up of menu state 24 over a running scene: its texts and buttons by kind, where it
// lies, what a tap on each button posts and does, and that it keeps every other touch.
#include "game/menu/KVPopUpItemScreenView.h"

#include "MenuFixture.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLocalizationManager.h"
#include "engine/base/CCString.h"
#include "engine/director/CCDirector.h"
#include "engine/director/CCScene.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/labels/CCLabelTTF.h"
#include "engine/nodes/CCLayer.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVDataAccess.h"
#include "game/data/KVGameSetup.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButton.h"
#include "game/menu/KVMenuManager.h"
#include "game/menu/KVStateMenu.h"

using namespace kvengine;

namespace {

/// A layer that wants every touch it is offered, as a dialogue box or a screen under the pop-up.
class TouchCounter : public CCLayer {
public:
    // init must succeed. Enabling touch lets the layer register through the override below.
    // autorelease leaves ownership with the node it is added to.
    explicit TouchCounter(int priority) : m_priority(priority) {
        EXPECT_TRUE(init());
        setTouchEnabled(true);
        autorelease();
    }
    // Registers as a targeted delegate at m_priority and swallows the touches it claims. Handlers
    // that come after it in the dispatcher's order never see them.
    void registerWithTouchDispatcher() override {
        m_registered = true;
        CCTouchDispatcher::getInstance()->addTargetedDelegate(this, m_priority, true);
    }
    // Returning true claims every touch that reaches this layer, and the count records each one.
    bool touchBegan(CCTouch*, CCEvent*) override {
        ++touches;
        return true;
    }
    int touches = 0;

private:
    int m_priority;
};

class PopUpTest : public menutest::MenuFixture {
protected:
    // If the base setup was skipped or failed fatally, nothing more is built. The teardown checks
    // for a null recorder for that reason.
    void setUpWithGL() override {
        MenuFixture::setUpWithGL();
        if (IsSkipped() || HasFatalFailure()) return;
        recorder = new menutest::Recorder();
        // Only these two posts are recorded unless a test adds more, so recorder->names lists
        // exactly what OK and Cancel taps post.
        recorder->observe(EVENT_POP_UP_CLOSED);
        recorder->observe(EVENT_POP_UP_CANCELLED);
        menu = KVMenuManager::getInstance();
    }
    void tearDownWithGL() override {
        // The recorder is released only if setup created it, and is cleared so a second teardown
        // cannot release it twice.
        if (recorder != nullptr) recorder->release();
        recorder = nullptr;
        MenuFixture::tearDownWithGL();
    }

    /// Opens the pop-up of `kind` (with `text` as its subject) over the base scene.
    KVPopUpItemScreenView* open(int kind, const char* text = nullptr) {
        // Kind and subject must be set before changeState(kItemPopUpState), which builds the view
        // from them. A null text leaves the previous subject in place.
        menu->popUpKind = kind;
        if (text != nullptr) {
            auto* subject = new CCString(text);
            menu->setPopUpText(subject);
            subject->release();
        }
        menu->changeState(KVMenuManager::kItemPopUpState);
        // One frame lets the state change take effect before the pop-up scene is read.
        frame();
        CCScene* scene = menu->getPopUpScene();
        // Returns null when there is no pop-up scene or it has no children. Otherwise the scene's
        // first child is taken as the view.
        if (scene == nullptr || scene->getChildren() == nullptr) return nullptr;
        return static_cast<KVPopUpItemScreenView*>(scene->getChildren()->objectAtIndex(0));
    }
    static std::string textOf(CCNode* node) {
        KVLabelWithShadow* label = static_cast<KVLabelWithShadow*>(node);
        return label != nullptr ? label->getString() : "<none>";
    }
    static std::string captionOf(CCNode* button) {
        const char* caption = button != nullptr ? static_cast<KVButton*>(button)->getLabelString() : nullptr;
        return caption != nullptr ? caption : "<none>";
    }

    menutest::Recorder* recorder = nullptr;
    KVMenuManager* menu = nullptr;
};

TEST_F(PopUpTest, EachKindShowsItsTextsAndButtons) {
    struct Case {
        int kind;
        const char* subject;
        const char* ok;
        const char* message;
        bool cancel;
        int z;
    };
    // Kind 2's message names the selected creature and quotes its total level-up cost. The
    // expected text is computed from the same profile, so it follows whatever the profile holds.
    menu->setSelectedKelvoName(kvdata::newString("steev"));
    const std::string brainwash =
        "Let the medusa wipe Steev's training? You get " +
        std::to_string(KVPlayerParameters::getInstance()->getTotalLevelUpCost("steev")) + " pearls back.";
    // Every kind lies at z 1200 except 16, at 3000. A subject without a text of its own falls back
    // to a generic line, as "whale" shows for kinds 5 and 7. Kind 15 with "9" gives an empty
    // language name.
    const Case cases[] = {
        {1, nullptr, "OK", "You need more pearls. Play missions again to earn some!", false, 1200},
        {2, nullptr, "OK", brainwash.c_str(), true, 1200},
        {3, nullptr, "OK", "Your bag is full: you already carry as many of these as you can.", false, 1200},
        {5, "cocktail", "OK", "You bought a reef cocktail.", false, 1200},
        {5, "clint", "OK", "Clint joins your team!", false, 1200},
        {5, "brainwash_medusa", "OK", "A brainwash medusa floats into your bag.", false, 1200},
        {5, "whale", "OK", "Item bought!", false, 1200},
        {6, "cocktail", "OK", "You found a reef cocktail!", false, 1200},
        {7, "cocktail", "Oh well", "The reef cocktail stays locked for now.", false, 1200},
        {7, "whale", "Oh well", "Item Locked!", false, 1200},
        {7, "sammo", "Oh well", "Sammo is not ready to join you yet.", false, 1200},
        {8, "Pop Up Cancel", "OK", "Cancel", false, 1200},
        {8, "A text of its own", "OK", "A text of its own", false, 1200},
        {9, nullptr, "Quit", "Leave this mission and swim back to the map? What you did in it is lost.", true,
         1200},
        {15, "3", "OK", "Switch the game to Deutsch?", true, 1200},
        {15, "9", "OK", "Switch the game to ?", true, 1200},
        {16, nullptr, "OK", "Leave the reef and quit Kelvos?", true, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        KVPopUpItemScreenView* view = open(c.kind, c.subject);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->getKind(), c.kind);
        // The pop-up scene is added to the base scene under kOverlayTag.
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), menu->getPopUpScene());
        EXPECT_EQ(menu->getPopUpScene()->getZOrder(), c.z);
        ASSERT_NE(view->getChildByTag(KVPopUpItemScreenView::kFrameTag), nullptr)
            << "the frame is in the sheets";
        CCNode* ok = view->getChildByTag(KVPopUpItemScreenView::kOkTag);
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(captionOf(ok), c.ok);
        EXPECT_EQ(textOf(view->getChildByTag(KVPopUpItemScreenView::kMessageTag)), c.message);
        CCNode* cancel = view->getChildByTag(KVPopUpItemScreenView::kCancelTag);
        EXPECT_EQ(cancel != nullptr, c.cancel);
        const CCSize frame = view->getChildByTag(KVPopUpItemScreenView::kFrameTag)->getContentSize();
        // The OK button stands one button height above the frame's lower edge, with the frame
        // centred in the window. For example, with kHeight 600, a frame 300 high and a button 40
        // high: 300 − 150 + 40 = 190.
        const float buttonY = kHeight / 2.0f - frame.height / 2 + ok->getContentSize().height;
        EXPECT_FLOAT_EQ(ok->getPosition().y, buttonY);
        // With two buttons, each is set off from the centre by its width / 1.5: Cancel to the
        // left, OK to the right. For example, 120-wide buttons at kWidth 800 stand at 320 and 480.
        if (cancel != nullptr) {
            EXPECT_EQ(captionOf(cancel), "Cancel");
            EXPECT_FLOAT_EQ(cancel->getPosition().x, kWidth / 2.0f - cancel->getContentSize().width / 1.5f);
            EXPECT_FLOAT_EQ(ok->getPosition().x, kWidth / 2.0f + ok->getContentSize().width / 1.5f);
        } else {
            EXPECT_FLOAT_EQ(ok->getPosition().x, kWidth / 2.0f);
        }
        // Closing removes the overlay at once, with no frame run. popUpKind is reset so the next
        // case starts from kind 0.
        menu->changeState(KVMenuManager::kCloseOverlayState);
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), nullptr);
        menu->popUpKind = 0;
    }
}

TEST_F(PopUpTest, OkAndCancelPostOnceEachAndCloseThePopUp) {
    // With current state 4, opening the pop-up records 4 as its previous state, and closing
    // returns there.
    menu->getStateRecord()->setCurrentId(4); // a screen under the pop-up (its scene is the base)
    for (const bool pressOk : {true, false}) {
        SCOPED_TRACE(pressOk ? "OK" : "cancel");
        recorder->names.clear();
        // Kind 9 has both OK (captioned "Quit") and Cancel.
        KVPopUpItemScreenView* view = open(9);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(menu->getCurrentState(), 24);
        EXPECT_EQ(menu->getPreviousState(), 4);
        // The same loop runs once pressing OK and once pressing Cancel. Each run clears the names
        // first, so counts cover that run only.
        const CCPoint button = centreOf(
            view->getChildByTag(pressOk ? KVPopUpItemScreenView::kOkTag : KVPopUpItemScreenView::kCancelTag));
        tap(button.x, button.y);
        // OK posts only the closed event and Cancel only the cancelled one, each exactly once.
        EXPECT_EQ(recorder->count("EVENT_POP_UP_CLOSED"), pressOk ? 1 : 0);
        EXPECT_EQ(recorder->count("EVENT_POP_UP_CANCELLED"), pressOk ? 0 : 1);
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), nullptr) << "state 19 took it away";
        EXPECT_EQ(menu->getPopUpScene(), nullptr);
        EXPECT_EQ(menu->getCurrentState(), 4) << "the screen under it is back";
        // Closing passes back through a state change, so the pop-up's state 24 becomes the
        // previous one.
        EXPECT_EQ(menu->getPreviousState(), 24);
        // Nothing left to tap: a second tap at the same place posts nothing more.
        tap(button.x, button.y);
        // Running 0.6 lets any delayed post arrive before the total is checked: still just the one
        // from the first tap.
        run(0.6f);
        EXPECT_EQ(recorder->names.size(), 1u);
    }
}

// One pop-up at a time: Escape over an open pop-up asks nothing more, and a pop-up opened over
// another takes its place; closing the one on top then leaves the screen under them free again.
TEST_F(PopUpTest, OnlyOnePopUpIsOpenAtATime) {
    // Counts the base's direct children tagged kOverlayTag. Two would mean a pop-up was stacked on
    // another.
    auto overlays = [this]() {
        int count = 0;
        for (unsigned i = 0; base->getChildren() != nullptr && i < base->getChildren()->count(); ++i)
            if (static_cast<CCNode*>(base->getChildren()->objectAtIndex(i))->getTag() ==
                KVMenuManager::kOverlayTag)
                ++count;
        return count;
    };
    struct Case {
        const char* what;
        bool escape; // else a second pop-up of kind 8 is asked for
        int kindOnTop;
    };
    // Escape over kind 9 keeps kind 9 on top, while asking for kind 8 replaces it.
    const Case cases[] = {{"Escape over a pop-up", true, 9}, {"a pop-up over a pop-up", false, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts again from state 4 under the pop-up.
        menu->getStateRecord()->setCurrentId(4);
        ASSERT_NE(open(9), nullptr);
        if (c.escape) {
            KVGameSetup::getInstance()->showQuitConfirmation(); // as the Escape key does
            frame();
            // The quit confirmation is not shown over an open pop-up, and the gesture recognizers
            // are left running.
            EXPECT_FALSE(CCTouchDispatcher::getInstance()->isRecognizersSuspended());
        } else {
            ASSERT_NE(open(8, "Pop Up Ok"), nullptr);
        }
        EXPECT_EQ(overlays(), 1);
        EXPECT_EQ(menu->popUpKind, c.kindOnTop);
        EXPECT_EQ(menu->getCurrentState(), 24);
        // Even after a second pop-up, the previous state stays 4. A single close returns to the
        // screen, not to the first pop-up.
        EXPECT_EQ(menu->getPreviousState(), 4);
        auto* view =
            static_cast<KVPopUpItemScreenView*>(menu->getPopUpScene()->getChildren()->objectAtIndex(0));
        CCNode* close = view->getChildByTag(KVPopUpItemScreenView::kCancelTag);
        // Kind 9 is closed by Cancel. Kind 8 has only OK, which closes it.
        if (close == nullptr) close = view->getChildByTag(KVPopUpItemScreenView::kOkTag); // a message
        const CCPoint button = centreOf(close);
        tap(button.x, button.y);
        frame();
        // One tap leaves no overlay at all on the base.
        EXPECT_EQ(overlays(), 0);
        EXPECT_EQ(menu->getCurrentState(), 4) << "the screen under the pop-ups is back";
        EXPECT_FALSE(menu->isPopUpOpen());
        menu->popUpKind = 0;
    }
}

TEST_F(PopUpTest, ThePopUpKeepsEveryTouchOutsideItsButtons) {
    // The layer claims touches at the menus' default priority and lies at z 10 in the base scene,
    // under the pop-up.
    TouchCounter* below = new TouchCounter(CCMenu::kDefaultTouchPriority);
    base->addChildAtZ(below, 10);
    frame();
    // A tap before any pop-up reaches the layer, giving the baseline count of 1.
    tap(20, 20);
    EXPECT_EQ(below->touches, 1) << "reachable before the pop-up opens";

    KVPopUpItemScreenView* view = open(8, "Pop Up Ok");
    ASSERT_NE(view, nullptr);
    // A lower-left corner, the centre and the lower-right corner: none of them on a button.
    for (const CCPoint& point :
         {CCPoint(20, 20), CCPoint(kWidth / 2.0f, kHeight / 2.0f), CCPoint(kWidth - 5.0f, 5)})
        tap(point.x, point.y);
    EXPECT_EQ(below->touches, 1) << "swallowed by the pop-up";
    // The swallowed taps also post nothing.
    EXPECT_TRUE(recorder->names.empty());
    const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
    tap(ok.x, ok.y);
    EXPECT_EQ(recorder->count("EVENT_POP_UP_CLOSED"), 1);
    // A frame lets the pop-up's removal take effect before the layer below is tapped again.
    frame();
    tap(20, 20);
    EXPECT_EQ(below->touches, 2) << "the screen under it reacts again";
}

TEST_F(PopUpTest, TheQuitConfirmationLiesOverADialogueAndStillTakesItsTaps) {
    // A dialogue box at z 2000 that claims every touch before the menus do.
    TouchCounter* dialogue = new TouchCounter(-999);
    base->addChildAtZ(dialogue, 2000);
    frame();
    CCTouchDispatcher::getInstance()->setRecognizersSuspended(true); // as the Escape key leaves it
    KVPopUpItemScreenView* view = open(16);
    ASSERT_NE(view, nullptr);
    // Kind 16 lies at z 3000, above the dialogue at 2000.
    EXPECT_EQ(menu->getPopUpScene()->getZOrder(), 3000);
    // At -1000 the buttons come before the dialogue's -999 in the dispatcher, so their taps reach
    // them despite the dialogue.
    for (int tag : {KVPopUpItemScreenView::kOkTag, KVPopUpItemScreenView::kCancelTag})
        EXPECT_EQ(static_cast<KVButton*>(view->getChildByTag(tag))->getButtonTouchPriority(), -1000);
    screenshot("quit_confirmation_over_dialogue.png");

    const CCPoint cancel = centreOf(view->getChildByTag(KVPopUpItemScreenView::kCancelTag));
    // Cancel reaches its button and not the dialogue. It posts the cancelled event once, resets
    // popUpKind, resumes the recognizers, removes the overlay and requests no purge.
    tap(cancel.x, cancel.y);
    EXPECT_EQ(dialogue->touches, 0);
    EXPECT_EQ(recorder->count("EVENT_POP_UP_CANCELLED"), 1);
    EXPECT_EQ(menu->popUpKind, 0);
    EXPECT_FALSE(CCTouchDispatcher::getInstance()->isRecognizersSuspended())
        << "the screens' gestures are back";
    EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), nullptr);
    EXPECT_FALSE(director->isPurgeRequested());

    view = open(16);
    ASSERT_NE(view, nullptr);
    const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
    // OK on kind 16 requests a purge of the director instead of posting a closed event.
    tap(ok.x, ok.y);
    EXPECT_EQ(dialogue->touches, 0);
    EXPECT_TRUE(director->isPurgeRequested()) << "the program ends";
    EXPECT_EQ(menu->popUpKind, 0);
    EXPECT_EQ(recorder->count("EVENT_POP_UP_CLOSED"), 0) << "quitting is not a closed pop-up";
}

TEST_F(PopUpTest, ThePopUpIsDrawnOverTheRunningScene) {
    // The corner pixel read before the pop-up opens is the reference for dimming.
    const kvtest::RGBA before = gl.pixel(10, 10);
    KVPopUpItemScreenView* view = open(16);
    ASSERT_NE(view, nullptr);
    frame();
    screenshot("quit_confirmation.png");
    const kvtest::RGBA corner = gl.pixel(10, 10);
    // Its green must drop, yet stay above 0.
    EXPECT_LT(corner.g, before.g) << "the screen is dimmed";
    EXPECT_GT(corner.g, 0) << "but still seen";
    // Inside the frame, above the message: the frame's deep blue.
    const kvtest::RGBA inside = gl.pixel(kWidth / 2, kHeight / 2 + 115);
    // Blue must exceed red by more than 40 at that point.
    EXPECT_GT(inside.b, inside.r + 40);
    // The button's caption is drawn: white pixels around the OK button's centre.
    const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
    int white = 0;
    // Scans a 61 by 17 block around OK's centre and counts the pixels whose three channels all
    // exceed 220. More than 10 such pixels means the caption was drawn.
    for (int y = -8; y <= 8; ++y)
        for (int x = -30; x <= 30; ++x) {
            const kvtest::RGBA p = gl.pixel(static_cast<int>(ok.x) + x, static_cast<int>(ok.y) + y);
            if (p.r > 220 && p.g > 220 && p.b > 220) ++white;
        }
    EXPECT_GT(white, 10);
}

TEST_F(PopUpTest, ClosingWithNothingOpenRemovesNothing) {
    CCNode* other = CCNode::create();
    // A node at tag 2 must survive a close with no pop-up open. The close removes nothing that is
    // not an overlay, and the pop-up scene stays null.
    base->addChildAtZWithTag(other, 5, 2);
    menu->changeState(KVMenuManager::kCloseOverlayState);
    EXPECT_EQ(base->getChildByTag(2), other);
    EXPECT_EQ(menu->getPopUpScene(), nullptr);
}

} // namespace

namespace {

// The fixture is the same as PopUpTest's, under a suite name of its own.
class PopUpKindsTest : public PopUpTest {};

TEST_F(PopUpKindsTest, AnUnlockedCreatureShowsItsPortraitAboveTheMessage) {
    KVPopUpItemScreenView* view = open(6, "clint");
    ASSERT_NE(view, nullptr);
    CCNode* portrait = view->getChildByTag(KVPopUpItemScreenView::kPortraitTag);
    ASSERT_NE(portrait, nullptr) << "the portrait frame is in the dialogue sheet";
    // Kind 6 with a creature as subject gives the "can now join" line rather than the "You found"
    // line kind 6 gives an item.
    EXPECT_EQ(textOf(view->getChildByTag(KVPopUpItemScreenView::kMessageTag)),
              "Clint can now join your team!");
    const CCSize frameSize = view->getChildByTag(KVPopUpItemScreenView::kFrameTag)->getContentSize();
    CCNode* ok = view->getChildByTag(KVPopUpItemScreenView::kOkTag);
    // bottom is the frame's lower edge in the window, with the frame centred.
    const float bottom = kHeight / 2.0f - frameSize.height / 2;
    const float okHeight = ok->getContentSize().height;
    const CCSize face = portrait->getContentSize();
    EXPECT_FLOAT_EQ(ok->getPosition().y, bottom + okHeight);
    EXPECT_FLOAT_EQ(portrait->getPosition().x, kWidth / 2.0f);
    // The portrait stands two button heights above bottom plus face.height / 3.5. For example,
    // with bottom 150, button 40 and face 70: 150 + 80 + 20 = 250.
    EXPECT_FLOAT_EQ(portrait->getPosition().y, bottom + 2 * okHeight + face.height / 3.5f);
    // The message stands above the window's centre by half a button and face.height / 1.65. With
    // kHeight 600, button 40 and face 70 that is 300 + 20 + 42.4 ≈ 362.4.
    EXPECT_FLOAT_EQ(view->getChildByTag(KVPopUpItemScreenView::kMessageTag)->getPosition().y,
                    kHeight / 2.0f + okHeight / 2 + face.height / 1.65f);
    frame();
    screenshot("item_popup_creature_unlocked.png");
    // Closed before the second open, so the cocktail pop-up is built fresh.
    menu->changeState(KVMenuManager::kCloseOverlayState);
    // Anything else unlocked shows no portrait.
    view = open(6, "cocktail");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getChildByTag(KVPopUpItemScreenView::kPortraitTag), nullptr);
}

TEST_F(PopUpKindsTest, OkDoesWhatTheKindSays) {
    // The brain-wash event is recorded too, on top of the fixture's two.
    recorder->observe(EVENT_BRAIN_WASH_TRIGGERED);
    // kiwa is the creature kind 2's OK acts on.
    menu->setSelectedKelvoName(kvdata::newString("kiwa"));
    KVGameSetup* setup = KVGameSetup::getInstance();
    struct Case {
        int kind;
        const char* subject;
        bool languageChoice;
        std::vector<std::string> posts;
        int stateAfter; // the record's current state after OK
    };
    // After OK, kind 2 posts only the brain-wash event, kinds 1, 3 and 5 post the closed event,
    // and kind 15 posts nothing. Every case ends in state 4.
    const Case cases[] = {
        {1, nullptr, false, {"EVENT_POP_UP_CLOSED"}, 4},
        {2, nullptr, false, {"EVENT_BRAIN_WASH_TRIGGERED"}, 4},
        {3, nullptr, false, {"EVENT_POP_UP_CLOSED"}, 4},
        {5, "cocktail", false, {"EVENT_POP_UP_CLOSED"}, 4},
        // The language changes only when the options screen asked for it; the options screen is
        // built again in either case.
        {15, "1", false, {}, 4},
        {15, "1", true, {}, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        recorder->names.clear();
        menu->getStateRecord()->setCurrentId(4);
        // This flag decides whether kind 15's OK changes the language.
        setup->languageChoicePending = c.languageChoice;
        KVPopUpItemScreenView* view = open(c.kind, c.subject);
        ASSERT_NE(view, nullptr);
        const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
        tap(ok.x, ok.y);
        // Comparing vectors checks the order too, and that nothing else was posted.
        EXPECT_EQ(recorder->names, c.posts);
        EXPECT_EQ(menu->getCurrentState(), c.stateAfter);
        if (c.kind == 15) {
            // The options screen replaced the scene the pop-up lay over.
            EXPECT_EQ(setup->getLanguageIndex(), c.languageChoice ? 1 : 0);
            CCString* cancel = getLocalizedString("Pop Up Cancel");
            EXPECT_EQ(cancel != nullptr ? std::string(cancel->c_str()) : "",
                      c.languageChoice ? "Annuler" : "Cancel");
            // Language 0 is put back for the cases after this one.
            setup->setLanguage(0);
            frame(); // the options screen runs from here on
            continue;
        }
        // Every kind but 15 leaves no overlay behind.
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), nullptr);
    }
}

} // namespace

#include "engine/base/CCUserDefaults.h"
#include "engine/input/CCPanGestureRecognizer.h"

namespace {

class PanCounter : public CCObject {
public:
    // Counts only the Began state, so one drag counts once however many move updates it makes.
    void onPan(CCGestureRecognizer* recognizer, CCNode*) {
        if (recognizer->getState() == kCCGestureRecognizerStateBegan) ++began;
    }
    int began = 0;
};

TEST_F(PopUpKindsTest, CancellingTheQuitConfirmationGivesTheScreenItsPansBack) {
    // A screen under the pop-up that pans, as the world map does.
    CCLayer* screen = CCLayer::create();
    // The recognizer and counter are made with new. They are released at the end, after the
    // recognizer is removed from the screen.
    auto* pan = new CCPanGestureRecognizer();
    auto* counter = new PanCounter();
    pan->setCallback(counter, gesture_selector(PanCounter::onPan));
    screen->addGestureRecognizer(pan);
    screen->setTouchEnabled(true);
    base->addChildAtZ(screen, 5);
    frame();
    // A drag presses at x 100, moves 40 points right and lifts, with a frame after each step so
    // the recognizer sees them apart.
    auto drag = [this](float y) {
        press(100, y);
        frame();
        move(140, y);
        frame();
        lift(140, y);
        frame();
    };
    drag(100);
    ASSERT_EQ(counter->began, 1) << "the screen pans before Escape";

    // The confirmation opened this way stops the screen's pans while it is up, as the next drag
    // shows.
    KVGameSetup::getInstance()->showQuitConfirmation(); // as the Escape key does
    frame();
    // The view is the pop-up scene's first child.
    KVPopUpItemScreenView* view =
        static_cast<KVPopUpItemScreenView*>(menu->getPopUpScene()->getChildren()->objectAtIndex(0));
    drag(100);
    EXPECT_EQ(counter->began, 1) << "no pan while the question is asked";
    const CCPoint cancel = centreOf(view->getChildByTag(KVPopUpItemScreenView::kCancelTag));
    tap(cancel.x, cancel.y);
    // A frame after the tap lets the close take effect before the next drag.
    frame();
    drag(100);
    EXPECT_EQ(counter->began, 2) << "the screen pans again";
    // The recognizer is removed before it and the counter are released.
    screen->removeGestureRecognizer(pan);
    pan->release();
    counter->release();
}

TEST_F(PopUpKindsTest, QuittingSavesWhatTheProfileHoldsInMemory) {
    KVPlayerParameters* profile = KVPlayerParameters::getInstance();
    // Picks a speed unlike the current one, 3 becomes 2 and any other becomes 3, so the check
    // below fails if the change were not saved.
    const int speed = profile->getKelvoTurnSpeed("steev") == 3 ? 2 : 3;
    profile->setKelvoTurnSpeed("steev", speed); // a team change, kept in memory only
    KVPopUpItemScreenView* view = open(16);
    ASSERT_NE(view, nullptr);
    const CCPoint ok = centreOf(view->getChildByTag(KVPopUpItemScreenView::kOkTag));
    // OK on kind 16 requests the purge, which is where the save must happen.
    tap(ok.x, ok.y);
    EXPECT_TRUE(director->isPurgeRequested());
    // What a new start of the program reads from the file.
    KVPlayerParameters::getInstance()->release();
    // The two singletons are released, so the getInstance below builds new ones.
    CCUserDefaults::getInstance()->release();
    EXPECT_EQ(KVPlayerParameters::getInstance()->getKelvoTurnSpeed("steev"), speed);
}

} // namespace

#include "game/menu/KVPopUpItem.h"

namespace {

TEST_F(PopUpKindsTest, TheFrameOfEachKindAndItsCancelButtonClosingThePopUp) {
    struct Case {
        int kind;
        bool cancel;
    };
    // Only kind 3 lacks a cancel button.
    for (const Case c : {Case{1, true}, Case{2, true}, Case{3, false}, Case{4, true}, Case{7, true}}) {
        SCOPED_TRACE(c.kind);
        // The item is set up by hand in an overlay scene under kOverlayTag, not through the menu
        // manager. It is released once added, so the scene owns it.
        CCScene* overlay = CCScene::create();
        auto* item = new KVPopUpItem();
        item->initWithKind(c.kind);
        item->setTouchEnabled(true);
        overlay->addChildAtZ(item, 0);
        item->release();
        base->addChildAtZWithTag(overlay, 1, KVMenuManager::kOverlayTag);
        frame();
        ASSERT_NE(item->getChildByTag(KVPopUpItem::kFrameTag), nullptr) << "the frame is in the sheet";
        EXPECT_NE(item->getChildByTag(KVPopUpItem::kDimmerTag), nullptr);
        CCNode* cancel = item->getChildByTag(KVPopUpItem::kCancelTag);
        EXPECT_EQ(cancel != nullptr, c.cancel);
        if (cancel == nullptr) {
            // Kind 3 keeps every touch and closes only by its own choice.
            tap(20, 20);
            // A tap outside leaves the overlay in place.
            EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), overlay);
            // Removed by hand with cleanup, since the item has no button to close it.
            base->removeChildByTag(KVMenuManager::kOverlayTag, true);
            continue;
        }
        if (c.kind == 4) {
            // Kind 4 runs one more frame before its screenshot.
            frame();
            screenshot("popup_frame_squad_kind4.png");
        }
        const CCPoint at = centreOf(cancel);
        tap(at.x, at.y);
        // The cancel tap alone takes the overlay off the base.
        EXPECT_EQ(base->getChildByTag(KVMenuManager::kOverlayTag), nullptr) << "cancel closes the pop-up";
    }
}

} // namespace
