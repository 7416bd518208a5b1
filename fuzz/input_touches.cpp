// Plays arbitrary streams of touches, clock steps and registrations through the touch
// dispatcher and the tap, pan and pinch recognizers, with delegates and recognizer callbacks
// that register, unregister, attach and detach while a delivery runs. Nothing may crash,
// leak or touch freed memory, and the dispatcher must end every delivery unlocked.
#include "engine/base/CCAutoreleasePoolStack.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCMutableArray.h"
#include "engine/base/CCSet.h"
#include "engine/input/CCPanGestureRecognizer.h"
#include "engine/input/CCPinchGestureRecognizer.h"
#include "engine/input/CCTapGestureRecognizer.h"
#include "engine/input/CCTouch.h"
#include "engine/input/CCTouchDispatcher.h"
#include "engine/platform/CCClock.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace kvengine;

namespace {

// Reads the fuzz input one byte at a time. Past the end, next() yields 0 instead of failing, so
// any consumer may read beyond the input, and done() is what ends the main loop.
struct Stream {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    uint8_t next() { return at < size ? data[at++] : 0; }
    bool done() const { return at >= size; }
};

// The high bits of an op byte pick a delegate or a touch modulo these counts.
constexpr int kDelegates = 4;
constexpr int kTouches = 3;

struct World;

/// A delegate whose callbacks replay the next byte of the stream as a registration change.
class ChaosDelegate : public CCTouchDelegate {
public:
    World* world = nullptr;
    int index = 0;
    bool touchBegan(CCTouch*, CCEvent*) override;
    void touchMoved(CCTouch*, CCEvent*) override;
    void touchEnded(CCTouch*, CCEvent*) override;
    void touchesBegan(CCSet*, CCEvent*) override;
    void touchesEnded(CCSet*, CCEvent*) override;
};

// Target for recognizer callbacks, so a recognized gesture can also rewire registrations
// mid-delivery.
class Callbacks : public CCObject {
public:
    World* world = nullptr;
    void onGesture(CCGestureRecognizer* recognizer, CCNode*);
};

// Shared state, reached from every callback through its world pointer; depth counts the deliveries
// in progress, nested ones included.
struct World {
    Stream in;
    CCFakeClock clock;
    CCTouchDispatcher* dispatcher = nullptr;
    ChaosDelegate delegates[kDelegates];
    CCTouch* touches[kTouches] = {};
    Callbacks* callbacks = nullptr;
    int depth = 0;

    // One byte picks both the action (low three bits) and the delegate ((op >> 3) % 4). For
    // example, op 0x4A gives 0x4A & 7 = 2, a removal, on delegate 9 % 4 = 1. Bit 0x40 doubles as
    // the swallow flag for case 1 and the suspend flag for case 6.
    void change() {
        const uint8_t op = in.next();
        ChaosDelegate* d = &delegates[(op >> 3) % kDelegates];
        switch (op & 7) {
        case 0:
            dispatcher->addStandardDelegate(d);
            break;
        case 1:
            // The priority is the next byte mod 5 minus 2, so it lies in -2..2; a byte of 7 gives
            // 7 % 5 - 2 = 0.
            dispatcher->addTargetedDelegate(d, static_cast<int>(in.next() % 5) - 2, (op & 0x40) != 0);
            break;
        case 2:
            dispatcher->removeDelegate(d);
            break;
        case 3:
            dispatcher->removeAllDelegates();
            break;
        case 4: {
            CCGestureRecognizer* r = nullptr;
            // Values 2 and 3 both make a tap recognizer, which requires one or two taps.
            switch (in.next() % 4) {
            case 0:
                r = new CCPanGestureRecognizer();
                break;
            case 1:
                r = new CCPinchGestureRecognizer();
                break;
            default: {
                auto* tap = new CCTapGestureRecognizer();
                tap->setNumberOfTapsRequired(1 + in.next() % 2);
                r = tap;
            }
            }
            r->setCallback(callbacks, static_cast<SEL_GestureHandler>(&Callbacks::onGesture));
            d->addGestureRecognizer(r);
            // The creation reference is dropped once the recognizer is attached.
            r->release();
            break;
        }
        case 5: {
            CCMutableArray<CCGestureRecognizer*>* list = d->getGestureRecognizers();
            // Picks an attached recognizer by the next byte modulo the count; the guard avoids a
            // modulo by zero on an empty list.
            if (list->count() > 0) d->removeGestureRecognizer(list->objectAtIndex(in.next() % list->count()));
            break;
        }
        case 6:
            dispatcher->setRecognizersSuspended((op & 0x40) != 0);
            break;
        default:
            break; // no change this time
        }
    }

    // The one-touch set is released only after the dispatch returns, including any deliveries
    // nested inside it by callbacks.
    void deliver(int phase, CCTouch* touch, float x, float y) {
        touch->setTouchInfo(0, x, y);
        CCSet* set = new CCSet();
        set->addObject(touch);
        ++depth;
        dispatcher->dispatchTouches(set, nullptr, phase);
        --depth;
        set->release();
    }
};

// After changing registrations, one more byte decides the answer: an odd byte claims the touch, an
// even one declines it.
bool ChaosDelegate::touchBegan(CCTouch*, CCEvent*) {
    world->change();
    return (world->in.next() & 1) != 0;
}
void ChaosDelegate::touchMoved(CCTouch*, CCEvent*) {
    world->change();
}
void ChaosDelegate::touchEnded(CCTouch*, CCEvent*) {
    world->change();
}
void ChaosDelegate::touchesBegan(CCSet*, CCEvent*) {
    world->change();
}
void ChaosDelegate::touchesEnded(CCSet*, CCEvent*) {
    world->change();
}
void Callbacks::onGesture(CCGestureRecognizer*, CCNode*) {
    world->change();
}

} // namespace

// Silences debug logging for the whole fuzzing session.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setDebugLogSink([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream borrows the fuzzer's buffer only for this run; the world is freed at the end.
    auto* world = new World{Stream{data, size}};
    // The fake clock is installed before any recognizer runs, and the gesture clock is reset then
    // advanced once, so every input starts from the same time.
    CCClock::setShared(&world->clock);
    CCGestureRecognizer::resetClock();
    CCGestureRecognizer::advanceClock();
    world->dispatcher = new CCTouchDispatcher();
    // A failed init is only logged; the run goes on with the dispatcher as it is.
    if (!world->dispatcher->init()) logDebugMessage("input_touches: the dispatcher could not be set up");
    world->callbacks = new Callbacks();
    world->callbacks->world = world;
    for (int i = 0; i < kDelegates; ++i) {
        world->delegates[i].world = world;
        world->delegates[i].index = i;
    }
    for (CCTouch*& touch : world->touches)
        touch = new CCTouch();

    // At most 4096 steps per input bound the run time. Each step reads an op and two coordinate
    // bytes, zero-padded at the end.
    for (int steps = 0; !world->in.done() && steps < 4096; ++steps) {
        const uint8_t op = world->in.next();
        CCTouch* touch = world->touches[(op >> 4) % kTouches];
        // x spans -100 to 920 (255 * 4 - 100) and y spans -100 to 665, so some touches land off
        // screen.
        const float x = static_cast<float>(world->in.next()) * 4.0f - 100.0f;
        const float y = static_cast<float>(world->in.next()) * 3.0f - 100.0f;
        // The low four bits choose the step: 0–3 deliver with that phase, 4 advances the clock by
        // up to 255 * 20 ms = 5.1 s, 5 drains the autorelease pools, and 6–15 change
        // registrations.
        switch (op & 15) {
        case 0:
        case 1:
        case 2:
        case 3:
            world->deliver(op & 3, touch, x, y);
            break;
        case 4:
            world->clock.advanceMicroseconds(static_cast<int64_t>(world->in.next()) * 20000);
            CCGestureRecognizer::advanceClock();
            break;
        case 5:
            CCAutoreleasePoolStack::getInstance().clearAllPools();
            break;
        default:
            world->change();
            break;
        }
        // A dispatcher left locked after any step, however its delegates were rewired
        // mid-delivery, becomes a crash the fuzzer reports.
        if (world->dispatcher->isLocked()) abort();
    }

    // Handlers hold their delegates: drop them all before the delegates go.
    world->dispatcher->removeAllDelegates();
    // Pools are drained after the dispatcher's release and before the touches, the callback target
    // and the world that holds the delegates by value go.
    world->dispatcher->release();
    CCAutoreleasePoolStack::getInstance().clearAllPools();
    for (CCTouch* touch : world->touches)
        touch->release();
    world->callbacks->release();
    delete world;
    // The fake clock dies with the world, so the gesture clock is reset and the shared clock
    // cleared.
    CCGestureRecognizer::resetClock();
    CCClock::setShared(nullptr);
    return 0;
}
