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
        return "a pointer that sends no raw events";
    case PointerDevice::TouchScreen:
        return "a touch screen";
    }
    return "?";
}

HeadlessPointer::HeadlessPointer(kvengine::CCHeadlessWindow& window, kvengine::CCEGLView& view,
                                 PointerDevice device, MouseTraits mouse)
    : m_window(window), m_view(view), m_device(device), m_mouse(mouse) {
    m_handX = pointerX();
    m_handY = pointerY();
    m_edgelessX = m_handX;
    m_edgelessY = m_handY;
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
    if (m_window.isRelativePointer()) flags |= kvengine::kCCMouseRelative;
    if (m_device == PointerDevice::TouchScreen) flags |= kvengine::kCCMouseTouch;
    return flags;
}

void HeadlessPointer::catchUp() {
    if (m_pointerWaits) {
        m_pointerWaits = false;
        m_window.setPointerPosition(m_waitingX, m_waitingY);
    }
    if (m_eventWaits) {
        m_eventWaits = false;
        send(m_waitingEvent);
    }
}

void HeadlessPointer::moveTo(int x, int y) {
    catchUp();
    int width = 0, height = 0;
    m_window.getClientSize(width, height);
    const int oldX = pointerX();
    const int oldY = pointerY();
    const int motionX = x - m_handX;
    const int motionY = y - m_handY;
    int newX = x, newY = y;
    if (m_device == PointerDevice::Mouse) {
        // The pointer moves by the accelerated motion from wherever it stands (a warp moved it too);
        // what falls short of a pixel is kept for the next motion, and lost against the edge.
        const bool fast = std::hypot(motionX, motionY) > m_mouse.threshold;
        const double gain = fast ? m_mouse.gain : 1.0;
        // Pressed, the pointer stands where it was pressed; the hand goes on from there.
        if (!m_pressed) {
            m_edgelessX = oldX;
            m_edgelessY = oldY;
        }
        m_edgelessX += gain * motionX;
        m_edgelessY += gain * motionY;
        const double goX = gain * motionX + m_remainderX;
        const double goY = gain * motionY + m_remainderY;
        newX = oldX + static_cast<int>(goX);
        newY = oldY + static_cast<int>(goY);
        m_remainderX = newX < 0 || newX > width - 1 ? 0.0 : goX - static_cast<int>(goX);
        m_remainderY = newY < 0 || newY > height - 1 ? 0.0 : goY - static_cast<int>(goY);
    }
    newX = std::clamp(newX, 0, width - 1);
    newY = std::clamp(newY, 0, height - 1);
    m_handX = x;
    m_handY = y;
    CCPlatformEvent event;
    bool sends = false;
    if (!m_window.isRelativePointer()) {
        // SDL drops a motion that does not change the pointer.
        if (newX != oldX || newY != oldY) {
            event = CCPlatformEvent::mouse(CCEventType::MouseMove, newX, newY, flags());
            event.dx = newX - oldX;
            event.dy = newY - oldY;
            sends = true;
        }
    } else {
        // Held. SDL's event carries its own sum of the motion as x, y, which says nothing: 0, 0 here.
        switch (m_device) {
        case PointerDevice::Mouse:
            sends = motionX != 0 || motionY != 0;
            event = CCPlatformEvent::relativeMove(0, 0, motionX, motionY, flags());
            break;
        case PointerDevice::RemoteDesktop:
            sends = newX != oldX || newY != oldY;
            event = CCPlatformEvent::relativeMove(0, 0, newX, newY, flags());
            break;
        case PointerDevice::Silent:
            break;
        case PointerDevice::Tablet: {
            const int unitsX = newX * kTabletUnits;
            const int unitsY = newY * kTabletUnits;
            const int dx = m_tabletX - unitsX;
            const int dy = m_tabletY - unitsY;
            m_tabletX = unitsX;
            m_tabletY = unitsY;
            sends = dx != 0 || dy != 0;
            event = CCPlatformEvent::relativeMove(0, 0, dx, dy, flags());
            break;
        }
        case PointerDevice::TouchScreen:
            // The finger's positions, as differences from the last one.
            sends = newX != oldX || newY != oldY;
            event = CCPlatformEvent::relativeMove(0, 0, newX - oldX, newY - oldY, flags());
            break;
        }
    }
    const MotionTiming timing =
        m_device == PointerDevice::Mouse ? m_mouse.timing : MotionTiming::WithThePointer;
    if (timing == MotionTiming::Early) {
        m_pointerWaits = true;
        m_waitingX = newX;
        m_waitingY = newY;
    } else {
        m_window.setPointerPosition(newX, newY);
    }
    if (!sends) return;
    if (timing == MotionTiming::Late) {
        m_eventWaits = true;
        m_waitingEvent = event;
    } else {
        send(event);
    }
}

// A button's event carries the pointer's position, or while held SDL's own sum of the motion,
// which says nothing: 0, 0 here.
void HeadlessPointer::press() {
    catchUp();
    m_pressed = true;
    m_edgelessX = pointerX();
    m_edgelessY = pointerY();
    const bool held = m_window.isRelativePointer();
    send(CCPlatformEvent::mouse(CCEventType::MouseDown, held ? 0 : pointerX(), held ? 0 : pointerY(),
                                flags()));
}

void HeadlessPointer::release() {
    catchUp();
    m_pressed = false;
    const bool held = m_window.isRelativePointer();
    send(CCPlatformEvent::mouse(CCEventType::MouseUp, held ? 0 : pointerX(), held ? 0 : pointerY(), flags()));
}

} // namespace kvtest
