// Buttons, the title item and the pearl counter of the menus, on a running scene.
#include "game/menu/KVButton.h"

#include "MenuFixture.h"

#include <algorithm>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/director/CCScene.h"
#include "engine/director/CCScheduler.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "engine/sprites/CCSpriteFrameCache.h"
#include "game/app/KVGlobalNames.h"
#include "game/data/KVPlayerParameters.h"
#include "game/hud/KVLabelWithShadow.h"
#include "game/menu/KVButtonItem.h"
#include "game/menu/KVPearlCountItem.h"
#include "game/menu/KVTitleItem.h"
#include "support/TestFiles.h"

using namespace kvengine;

namespace {

// Records each activation for the tests to read: presses counts the calls and lastSender keeps the
// sender of the latest one, which the press test expects to be the button's KVButtonItem.
class Target : public CCObject {
public:
    void onPress(CCObject* sender) {
        ++presses;
        lastSender = sender;
    }
    int presses = 0;
    CCObject* lastSender = nullptr;
};

class MenuItemsTest : public menutest::MenuFixture {};

TEST_F(MenuItemsTest, AKind23ButtonIsCentredOnItsPositionWithItsCaption) {
    // The button keeps only a pointer to this target, so it must outlive every press made in the
    // test; here both live until the test ends.
    Target target;
    auto* caption = new CCString("Continue");
    caption->autorelease();
    KVButton* button = KVButton::createWithLabel(caption, 300, 200, 23, &target,
                                                 static_cast<SEL_MenuHandler>(&Target::onPress));
    ASSERT_NE(button, nullptr);
    KVButtonItem* item = button->getItem();
    ASSERT_NE(item, nullptr);
    // This frame's size is the kind-23 picture's size. Its original size is in texels and is
    // halved to get points, because the sheet holds two texels a point: for example 360 texels
    // wide gives the 180 points checked below.
    CCSpriteFrame* frame = CCSpriteFrameCache::getInstance()->findSpriteFrameByName("Kv_BT_Down.png");
    ASSERT_NE(frame, nullptr);
    const CCSize picture(frame->getOriginalSizeInPixels().width / 2,
                         frame->getOriginalSizeInPixels().height / 2);
    EXPECT_FLOAT_EQ(picture.width, 180) << "two texels a point";
    EXPECT_FLOAT_EQ(item->getContentSize().width, picture.width);
    EXPECT_FLOAT_EQ(button->getContentSize().height, picture.height);
    EXPECT_EQ(button->getKind(), 23);
    EXPECT_EQ(button->getPressState(), KVButton::kReleased);
    EXPECT_STREQ(button->getLabelString(), "Continue");
    auto* label = static_cast<KVLabelWithShadow*>(item->getChildByTag(KVButtonItem::kLabelTag));
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->isKindOf("KVLabelWithShadow"));
    EXPECT_FLOAT_EQ(label->getPosition().x, picture.width / 2);
    EXPECT_FLOAT_EQ(label->getPosition().y, picture.height / 2);
    // The button is placed only once it sits under base, so centreOf can be read in scene
    // coordinates. The expected (300, 200) is the position given to createWithLabel, which shows
    // that the position is the button's centre, not a corner.
    base->addChild(button);
    EXPECT_FLOAT_EQ(centreOf(button).x, 300);
    EXPECT_FLOAT_EQ(centreOf(button).y, 200);
    button->setLabelString("Go on");
    EXPECT_STREQ(button->getLabelString(), "Go on");

    // Kinds without pictures, and the forms a kind does not come in, are refused with a log line.
    struct Refused {
        int kind;
        bool text;
    };
    // Each pair names a kind and a factory: text true goes through createWithText, false through
    // createWithLabel. All six must return null and log their kind number.
    for (const Refused& r : {Refused{16, true}, Refused{0, false}, Refused{26, true}, Refused{18, true},
                             Refused{19, true}, Refused{25, false}}) {
        SCOPED_TRACE(r.kind);
        // The capture lives for one iteration only, so each contains() check sees just the lines
        // from that one creation.
        kvtest::LogLines log;
        auto* nope = new CCString("Nope");
        nope->autorelease();
        KVButton* refused = r.text
                                ? KVButton::createWithText("Nope", 0, 0, r.kind, &target,
                                                           static_cast<SEL_MenuHandler>(&Target::onPress))
                                : KVButton::createWithLabel(nope, 0, 0, r.kind, &target,
                                                            static_cast<SEL_MenuHandler>(&Target::onPress));
        EXPECT_EQ(refused, nullptr);
        EXPECT_TRUE(log.contains("kind " + std::to_string(r.kind)));
    }
}

TEST_F(MenuItemsTest, APressClicksActivatesOnceAndLocksTheButtonForHalfASecond) {
    Target target;
    // The recorder counts posted notifications by name; only the validation event is observed
    // here, so its count is the number of releases the button acted on.
    menutest::Recorder recorder;
    recorder.observe(EVENT_BUTTON_VALIDATED);
    KVButton* button = KVButton::createWithText("Restart", 480, 300, 23, &target,
                                                static_cast<SEL_MenuHandler>(&Target::onPress));
    ASSERT_NE(button, nullptr);
    base->addChild(button);
    // One frame puts the button on the running scene, so the press and lift helpers below reach
    // it.
    frame();

    press(480, 300);
    EXPECT_EQ(button->getPressState(), KVButton::kPressed);
    lift(480, 300);
    EXPECT_EQ(button->getPressState(), KVButton::kReleased);
    EXPECT_EQ(target.presses, 1);
    EXPECT_EQ(target.lastSender, button->getItem());
    EXPECT_EQ(recorder.count("EVENT_BUTTON_VALIDATED"), 1);
    // The item being disabled right after an activation is the half-second lock; the tap below
    // must find it inert.
    EXPECT_FALSE(button->getItem()->isEnabled());

    tap(480, 300);
    EXPECT_EQ(target.presses, 1) << "locked";
    // 0.6 s is past the 0.5 s lock, so the next tap activates again.
    run(0.6f);
    EXPECT_TRUE(button->getItem()->isEnabled());
    tap(480, 300);
    EXPECT_EQ(target.presses, 2);

    // A press dragged off the button clicks but activates nothing.
    run(0.6f);
    // The 0.6 s run before this lets the second activation's lock run out, so the drag meets an
    // enabled button.
    press(480, 300);
    // (20, 20) lies outside a 180-point picture centred on (480, 300), so the lift happens off the
    // button.
    move(20, 20);
    lift(20, 20);
    EXPECT_EQ(target.presses, 2);
    // Releases of the first, third and fourth presses; the second met a disabled button.
    EXPECT_EQ(recorder.count("EVENT_BUTTON_VALIDATED"), 3);
}

TEST_F(MenuItemsTest, ATitleTakesItsLabelsSize) {
    auto* name = new CCString("Steev");
    name->autorelease();
    KVTitleItem* title = KVTitleItem::createWithTitle(name, PRODUCT_FONT_NAME, 26);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(title->getChildren(), nullptr);
    ASSERT_EQ(title->getChildren()->count(), 1u);
    auto* label = static_cast<KVLabelWithShadow*>(title->getChildren()->objectAtIndex(0));
    EXPECT_TRUE(label->isKindOf("KVLabelWithShadow"));
    EXPECT_EQ(label->getZOrder(), 1);
    EXPECT_STREQ(label->getString(), "Steev");
    EXPECT_FLOAT_EQ(title->getContentSize().width, label->getContentSize().width);
    EXPECT_FLOAT_EQ(title->getContentSize().height, label->getContentSize().height);
    EXPECT_FLOAT_EQ(title->getAnchorPoint().x, 0);
    EXPECT_FLOAT_EQ(title->getPosition().y, 0);
    EXPECT_EQ(title->getTexture(), nullptr);
}

class PearlCounterTest : public menutest::MenuFixture {
protected:
    // Removing the whole current amount before adding leaves the profile with exactly amount
    // pearls, whatever it held, using only the profile's add and remove calls.
    void setPearls(int amount) {
        KVPlayerParameters* profile = KVPlayerParameters::getInstance();
        profile->removePearls(profile->getPearlAmount());
        profile->addPearls(amount);
    }
    static std::string shown(KVPearlCountItem* counter) {
        auto* label = static_cast<KVLabelWithShadow*>(counter->getChildByTag(KVPearlCountItem::kLabelTag));
        return label != nullptr ? label->getString() : "<none>";
    }
    // The counter has a timer in the scheduler only while a count-up runs; the tests use this to
    // check that it unschedules itself.
    bool scheduled(KVPearlCountItem* counter) { return CCScheduler::getInstance()->timerCount(counter) > 0; }
};

TEST_F(PearlCounterTest, TheCounterIsBuiltFromTheProfileAndTheIcon) {
    setPearls(1234);
    KVPearlCountItem* counter = KVPearlCountItem::createLarge();
    EXPECT_EQ(shown(counter), "1234");
    auto* label = static_cast<KVLabelWithShadow*>(counter->getChildByTag(KVPearlCountItem::kLabelTag));
    EXPECT_EQ(label->getColor(), (ccColor3B{255, 162, 0}));
    EXPECT_EQ(label->getZOrder(), 2);
    EXPECT_FLOAT_EQ(label->getPosition().x, counter->getContentSize().width - 20);
    // The width is the label plus a 10-point gap plus half the 18-point icon: a 40-point label
    // gives 40 + 10 + 9 = 59.
    const CCSize icon(18, 18);
    EXPECT_FLOAT_EQ(counter->getContentSize().width, label->getContentSize().width + 10 + icon.width / 2);
    EXPECT_FLOAT_EQ(counter->getContentSize().height, icon.height);
}

TEST_F(PearlCounterTest, AGainIsCountedUpInAboutASecondAndALossShowsAtOnce) {
    setPearls(100);
    KVPearlCountItem* counter = KVPearlCountItem::createLarge();
    base->addChild(counter);
    // 300 more pearls: log(300) / log(300) = one second, steps in proportion to the frame time.
    setPearls(400);
    counter->startCountUp();
    EXPECT_TRUE(scheduled(counter));
    int steps = 0;
    int ticks = 0;
    int previous = counter->getShownAmount();
    float elapsed = 0;
    float lastTick = 0;
    float closestTicks = 1;
    // The 200-step guard (2.4 s of 0.012 s frames) makes a counter that never reaches zero fail
    // the test instead of hanging it.
    while (counter->getRemaining() != 0 && steps < 200) {
        // Calling update directly with a fixed step keeps elapsed exact, apart from the
        // scheduler's own timing.
        counter->update(0.012f);
        elapsed += 0.012f;
        EXPECT_GE(counter->getShownAmount(), previous);
        previous = counter->getShownAmount();
        // The last tick time changes each time the counter ticks. closestTicks keeps the smallest
        // gap between two ticks in a row and starts at 1 s as an upper bound, since the first tick
        // has no previous one to measure from.
        if (counter->getLastTickTime() != lastTick) {
            if (ticks > 0) closestTicks = std::min(closestTicks, counter->getLastTickTime() - lastTick);
            lastTick = counter->getLastTickTime();
            ++ticks;
        }
        ++steps;
    }
    EXPECT_EQ(shown(counter), "400");
    EXPECT_NEAR(elapsed, 1.0f, 0.05f);
    EXPECT_GE(ticks, 8) << "a tick about every 0.09 s";
    EXPECT_LE(ticks, 12);
    EXPECT_GT(closestTicks, 0.09f);
    // The counter unschedules on the step after its remaining count reaches zero, not on the step
    // that reaches it.
    counter->update(0.012f);
    EXPECT_FALSE(scheduled(counter)) << "stops once everything is counted";

    // Retargeting while counting keeps the schedule and counts to the new amount.
    setPearls(500);
    counter->startCountUp();
    // One step toward 500 leaves the shown amount part-way up, so the retarget below happens while
    // counting is under way.
    counter->update(0.012f);
    setPearls(520);
    counter->startCountUp();
    // The remaining count is measured from what is shown now, not from the old target of 500.
    EXPECT_EQ(counter->getRemaining(), 520 - counter->getShownAmount());
    for (int i = 0; i < 200 && counter->getRemaining() != 0; ++i)
        counter->update(0.012f);
    EXPECT_EQ(shown(counter), "520");

    // A loss jumps; no change stops at the first step.
    setPearls(20);
    counter->startCountUp();
    // A single step is enough to show a loss, because it is not counted down.
    counter->update(0.012f);
    EXPECT_EQ(shown(counter), "20");
    // Starting again with the shown amount equal to the profile's gives nothing to count.
    counter->startCountUp();
    EXPECT_EQ(counter->getRemaining(), 0);
    // A zero-length step leaves the timer in place; only the 0.012 s step after it ends the
    // schedule.
    counter->update(0.0f);
    EXPECT_TRUE(scheduled(counter)) << "a zero step does nothing";
    counter->update(0.012f);
    EXPECT_FALSE(scheduled(counter));
}

} // namespace
