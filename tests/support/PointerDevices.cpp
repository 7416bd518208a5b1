/*
 * Simulates pointing devices on a headless window. HeadlessPointer tracks where the hand is, where
 * a mouse's pointer is to a fraction of a pixel, and an unclamped position that builds up while
 * the button is pressed. moveTo turns each move into report and MouseMove events for the view.
 * Depending on the mouse's timing, some of these events are held in m_waiting. Every moveTo, press
 * and release first calls catchUp, so held events always reach the view before newer ones.
 */
#include "support/PointerDevices.h"

#include <algorithm>
#include <cmath>

using kvengine::CCEventType;
using kvengine::CCPlatformEvent;

namespace kvtest {

const char* pointerDeviceName(PointerDevice device) {
    switch (device) {
    case PointerDevice::Mouse:
        return "a mouse";
    case PointerDevice::RemoteDesktop:
        return "a remote desktop's pointer";
    case PointerDevice::Tablet:
        return "a tablet";
    case PointerDevice::Silent:
        return "a pointer that sends no reports";
    case PointerDevice::TouchScreen:
        return "a touch screen";
    }
    return "?";
}

double MouseTraits::gainAt(double units) const {
    // Smooth gain is 1 + (gain − 1)(1 − e^(−units/6)): with gain 3, a 6-unit move gets 1 + 2 ×
    // 0.632 ≈ 2.26. Otherwise the gain applies only past threshold, so a threshold of 0 means
    // every nonzero move is accelerated.
    if (smooth) return 1.0 + (gain - 1.0) * (1.0 - std::exp(-units / 6.0));
    return units > threshold ? gain : 1.0;
}

HeadlessPointer::HeadlessPointer(kvengine::CCHeadlessWindow& window, kvengine::CCEGLView& view,
                                 PointerDevice device, MouseTraits mouse)
    : m_window(window), m_view(view), m_device(device), m_mouse(mouse) {
    // The hand, the exact position and the edgeless position all start at the pointer's current
    // position.
    m_handX = pointerX();
    m_handY = pointerY();
    m_exactX = m_edgelessX = m_handX;
    m_exactY = m_edgelessY = m_handY;
}

double HeadlessPointer::edgelessX() const {
    return m_device == PointerDevice::Mouse ? m_edgelessX : pointerX();
}

double HeadlessPointer::edgelessY() const {
    return m_device == PointerDevice::Mouse ? m_edgelessY : pointerY();
}

int HeadlessPointer::pointerX() const {
    int x = 0, y = 0;
    m_window.getPointerPosition(x, y);
    return x;
}

int HeadlessPointer::pointerY() const {
    int x = 0, y = 0;
    m_window.getPointerPosition(x, y);
    return y;
}

unsigned HeadlessPointer::flags() const {
    unsigned flags = m_pressed ? kvengine::kCCMouseLeft : 0u;
    if (m_device == PointerDevice::TouchScreen) flags |= kvengine::kCCMouseTouch;
    return flags;
}

void HeadlessPointer::catchUp() {
    for (int i = 0; i < m_waitingCount; ++i)
        send(m_waiting[i]);
    m_waitingCount = 0;
}

void HeadlessPointer::moveTo(int x, int y) {
    catchUp();
    int width = 0, height = 0;
    m_window.getClientSize(width, height);
    const int oldX = pointerX();
    const int oldY = pointerY();
    // A warp moved the pointer: the server goes on from there.
    if (static_cast<int>(std::floor(m_exactX)) != oldX || static_cast<int>(std::floor(m_exactY)) != oldY) {
        m_exactX = oldX;
        m_exactY = oldY;
    }
    // Motion is measured from the hand, not the pointer, because the hand may stand past the edge
    // while the pointer is clamped.
    const int motionX = x - m_handX;
    const int motionY = y - m_handY;
    m_handX = x;
    m_handY = y;
    CCPlatformEvent events[kMostWaiting];
    int count = 0;
    // Devices other than the mouse place the pointer at the hand's position, clamped inside the
    // window.
    int newX = std::clamp(x, 0, width - 1), newY = std::clamp(y, 0, height - 1);
    switch (m_device) {
    case PointerDevice::Mouse: {
        // A mouse that did not move sends nothing and leaves the pointer alone.
        if (motionX == 0 && motionY == 0) return;
        // Accelerated as a whole by the move's speed; the pointer keeps what falls short of a pixel,
        // and stops at the edge.
        const double gain = m_mouse.gainAt(std::hypot(motionX, motionY));
        const double goX = gain * motionX, goY = gain * motionY;
        // Unpressed, the edgeless position restarts at the pointer; pressed, it keeps adding
        // unclamped motion.
        if (!m_pressed) {
            m_edgelessX = m_exactX;
            m_edgelessY = m_exactY;
        }
        m_edgelessX += goX;
        m_edgelessY += goY;
        // At exact 10.5 with gain 2 and motion 3, goX is 6, exact becomes 16.5 and the pointer
        // moves to 16, keeping the 0.5.
        m_exactX = std::clamp(m_exactX + goX, 0.0, width - 1.0);
        m_exactY = std::clamp(m_exactY + goY, 0.0, height - 1.0);
        newX = static_cast<int>(std::floor(m_exactX));
        newY = static_cast<int>(std::floor(m_exactY));
        events[count++] = CCPlatformEvent::motionReport(goX, goY);
        break;
    }
    case PointerDevice::RemoteDesktop:
    case PointerDevice::Tablet:
    case PointerDevice::TouchScreen:
        events[count++] = CCPlatformEvent::positionReport();
        break;
    case PointerDevice::Silent:
        break;
    }
    m_window.setPointerPosition(newX, newY);
    // SDL drops a position that does not change the pointer.
    if (newX != oldX || newY != oldY)
        events[count++] = CCPlatformEvent::mouse(CCEventType::MouseMove, newX, newY, flags());
    const MotionTiming timing =
        m_device == PointerDevice::Mouse ? m_mouse.timing : MotionTiming::WithThePointer;
    for (int i = 0; i < count; ++i) {
        // A move makes at most one report and one MouseMove, and catchUp has already emptied the
        // queue, so kMostWaiting = 2 holds everything that can wait.
        const bool waits = timing == MotionTiming::Late ||
                           (timing == MotionTiming::Early && events[i].type == CCEventType::MouseMove);
        if (waits) {
            m_waiting[m_waitingCount++] = events[i];
        } else {
            send(events[i]);
        }
    }
}

void HeadlessPointer::press() {
    catchUp();
    m_pressed = true;
    // A press restarts the edgeless position at the pointer.
    m_edgelessX = pointerX();
    m_edgelessY = pointerY();
    send(CCPlatformEvent::mouse(CCEventType::MouseDown, pointerX(), pointerY(), flags()));
}

void HeadlessPointer::release() {
    catchUp();
    m_pressed = false;
    send(CCPlatformEvent::mouse(CCEventType::MouseUp, pointerX(), pointerY(), flags()));
}

} // namespace kvtest
