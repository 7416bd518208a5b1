/*
 * Tests the keypad dispatcher's delivery order, registration rules and deferred changes, and the
 * IME dispatcher's focus rules. Each keypad test builds its own dispatcher. The two recorders
 * write "A<code>" and "B<code>" into a shared log, and press() turns one dispatch into a single
 * string. The text-input tests use the IME singleton. They rely on a delegate registering itself
 * when constructed and giving up focus when destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "InputTestSupport.h"
#include "engine/input/CCIMEDelegate.h"
#include "engine/input/CCIMEDispatcher.h"
#include "engine/input/CCKeypadDispatcher.h"

using namespace kvengine;

namespace {

// Logs its name and the key code, then runs an optional hook so a test can change registrations
// during a delivery. The retainOwner and releaseOwner overrides count how many handlers currently
// hold this recorder.
class KeypadAndTextInputKeyRecorder : public CCKeypadDelegate {
public:
    KeypadAndTextInputKeyRecorder(std::string name, std::vector<std::string>* log)
        : name_(std::move(name)), log_(log) {}
    void keyPressed(int keyCode) override {
        log_->push_back(name_ + std::to_string(keyCode));
        if (onKey) {
            onKey();
        }
    }
    void retainOwner() override { ++ownerReferences; }
    void releaseOwner() override { --ownerReferences; }

    std::function<void()> onKey;
    int ownerReferences = 0;

private:
    std::string name_;
    std::vector<std::string>* log_;
};

class KeypadDispatcherTest : public testing::Test {
protected:
    // The dispatcher is released and the pools cleared here, so its autoreleased handlers are
    // destroyed before the recorders they point to are destroyed with the fixture.
    void TearDown() override {
        dispatcher->release();
        CCAutoreleasePoolStack::getInstance().clearAllPools();
    }
    // The log is cleared first, so the result covers only this dispatch. For example, A then B
    // receiving code 0 gives "A0 B0".
    std::string press(int code) {
        log.clear();
        dispatcher->dispatchKeyCode(code);
        std::string out;
        for (const std::string& item : log) {
            out += (out.empty() ? "" : " ") + item;
        }
        return out;
    }

    std::vector<std::string> log;
    KeypadAndTextInputKeyRecorder a{"A", &log};
    KeypadAndTextInputKeyRecorder b{"B", &log};
    // A fresh dispatcher is made for each test when the fixture is constructed, separate from the
    // singleton.
    CCKeypadDispatcher* dispatcher = new CCKeypadDispatcher();
};

// The accepts and allowsLoss flags set its answers to focus requests. The counters record focus
// gained and lost, and backspaces.
class KeypadAndTextInputTextField : public CCIMEDelegate {
public:
    bool accepts = true;
    bool allowsLoss = true;
    std::string text;
    int backspaces = 0;
    int gained = 0;
    int lost = 0;

    bool acceptsInputFocus() override { return accepts; }
    bool allowsInputFocusLoss() override { return allowsLoss; }
    void onInputFocusGained() override { ++gained; }
    void onInputFocusLost() override { ++lost; }
    void receiveText(const char* chars, int length) override {
        text.append(chars, static_cast<size_t>(length));
    }
    void receiveBackspace() override { ++backspaces; }
};

} // namespace

TEST_F(KeypadDispatcherTest, EveryKeyReachesTheDelegatesInRegistrationOrder) {
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(&b);
    // Codes 0 and 7 reach both delegates in the order they were added. Codes 8 and -1 reach no
    // delegate, and the two of them together write two log lines.
    EXPECT_EQ(press(0), "A0 B0"); // Escape
    EXPECT_EQ(press(7), "A7 B7");
    kvtest::LogCapture capture;
    EXPECT_EQ(press(8), "");
    EXPECT_EQ(press(-1), "");
    EXPECT_EQ(capture.lines.size(), 2u);
}

// A null add or remove changes nothing. Adding the same delegate twice registers it twice, so
// there are two owner references and one key is delivered twice.
TEST_F(KeypadDispatcherTest, RepeatedRegistrationsAndNullDelegates) {
    dispatcher->addDelegate(nullptr);
    dispatcher->removeDelegate(nullptr);
    dispatcher->addDelegate(&a);
    dispatcher->addDelegate(&a);
    EXPECT_EQ(a.ownerReferences, 2);
    EXPECT_EQ(press(1), "A1 A1");
    dispatcher->removeDelegate(&a);
    // The removed handler lets go of its owner only once the pools are cleared, which is why the
    // count is read after this.
    CCAutoreleasePoolStack::getInstance().clearAllPools();
    EXPECT_EQ(a.ownerReferences, 1);
    EXPECT_EQ(press(1), "A1");
}

// During the first delivery, b is added then removed and a is removed then added. These are
// applied in request order after the delivery: b's addition is cancelled and a ends up registered
// once. So there is still one handler, and b never sees a key.
TEST_F(KeypadDispatcherTest, ChangesDuringADeliveryApplyAfterItInRequestOrder) {
    dispatcher->addDelegate(&a);
    bool acted = false;
    a.onKey = [&] {
        if (!acted) {
            acted = true;
            dispatcher->addDelegate(&b);
            dispatcher->removeDelegate(&b); // cancels the addition
            dispatcher->removeDelegate(&a);
            dispatcher->addDelegate(&a); // and back in
        }
    };
    EXPECT_EQ(press(2), "A2");
    EXPECT_EQ(dispatcher->handlerCount(), 1u);
    EXPECT_EQ(press(2), "A2");
}

// Before any delegate holds focus, text and backspace go nowhere.
TEST(TextInput, OnlyTheFocusedDelegateReceivesTypedCharacters) {
    CCIMEDispatcher* ime = CCIMEDispatcher::getInstance();
    KeypadAndTextInputTextField field;
    ime->dispatchText("lost", 4);
    ime->dispatchBackspace();
    EXPECT_TRUE(field.text.empty());
    EXPECT_EQ(field.backspaces, 0);

    ASSERT_TRUE(field.requestInputFocus());
    EXPECT_EQ(field.gained, 1);
    const struct {
        char32_t typed;
        const char* received;
    } cases[] = {
        {U'a', "a"},  {13, "\n"}, {9, ""}, {27, ""}, {U'\u00e9', "\xC3\xA9"}, {U'\u20ac', "\xE2\x82\xAC"},
        {0xD800, ""}, {U'~', "~"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.typed));
        field.text.clear();
        ime->dispatchCharacter(c.typed);
        EXPECT_EQ(field.text, c.received);
    }
    // Code 8 is treated as a backspace. A null pointer or a zero length adds no text, so "~" from
    // the last case remains.
    ime->dispatchCharacter(8);
    EXPECT_EQ(field.backspaces, 1);
    ime->dispatchText(nullptr, 3);
    ime->dispatchText("abc", 0);
    EXPECT_EQ(field.text, "~");

    EXPECT_TRUE(field.releaseInputFocus());
    EXPECT_EQ(field.lost, 1);
    EXPECT_EQ(ime->getReceiver(), nullptr);
}

// Focus moves only if the holder allows the loss and the taker accepts. A holder that refuses loss
// also cannot release focus itself, and after the move the old holder's release fails because it
// is no longer the receiver.
TEST(TextInput, FocusMovesOnlyWhenTheHolderLetsGoAndTheTakerAccepts) {
    CCIMEDispatcher* ime = CCIMEDispatcher::getInstance();
    KeypadAndTextInputTextField holder;
    KeypadAndTextInputTextField taker;
    ASSERT_TRUE(holder.requestInputFocus());

    holder.allowsLoss = false;
    EXPECT_FALSE(taker.requestInputFocus());
    EXPECT_FALSE(holder.releaseInputFocus());
    EXPECT_EQ(ime->getReceiver(), &holder);

    holder.allowsLoss = true;
    taker.accepts = false;
    EXPECT_FALSE(taker.requestInputFocus());
    taker.accepts = true;
    EXPECT_TRUE(taker.requestInputFocus());
    EXPECT_EQ(holder.lost, 1);
    EXPECT_EQ(ime->getReceiver(), &taker);
    EXPECT_FALSE(holder.releaseInputFocus()); // not the receiver

    {
        // Constructing the field registers it with the dispatcher, and destroying it while it has
        // focus clears the receiver, so the later text has no one to reach.
        KeypadAndTextInputTextField temporary;
        EXPECT_TRUE(ime->isRegistered(&temporary));
        ASSERT_TRUE(temporary.requestInputFocus());
    }
    // A destroyed receiver leaves no dangling focus.
    EXPECT_EQ(ime->getReceiver(), nullptr);
    ime->dispatchText("x", 1);
    // Attaching a null delegate is refused.
    EXPECT_FALSE(ime->attachDelegate(nullptr));
}
