#include "support/PointerDevices.h"

#include <algorithm>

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
                                 PointerDevice device)
    : m_window(window), m_view(view), m_device(device) {
    m_handX = pointerX();
    m_handY = pointerY();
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

void HeadlessPointer::moveTo(int x, int y) {
    int width = 0, height = 0;
    m_window.getClientSize(width, height);
    const int oldX = pointerX();
    const int oldY = pointerY();
    int newX = x, newY = y;
    if (m_device == PointerDevice::Mouse) {
        // The pointer moves by the motion from wherever it stands (a warp moved it too).
        newX = oldX + (x - m_handX);
        newY = oldY + (y - m_handY);
    }
    newX = std::clamp(newX, 0, width - 1);
    newY = std::clamp(newY, 0, height - 1);
    const int motionX = x - m_handX;
    const int motionY = y - m_handY;
    m_handX = x;
    m_handY = y;
    m_window.setPointerPosition(newX, newY);
    if (!m_window.isRelativePointer()) {
        // SDL drops a motion that does not change the pointer.
        if (newX == oldX && newY == oldY) return;
        CCPlatformEvent event = CCPlatformEvent::mouse(CCEventType::MouseMove, newX, newY, flags());
        event.dx = newX - oldX;
        event.dy = newY - oldY;
        send(event);
        return;
    }
    // Held. SDL's event carries its own sum of the motion as x, y, which says nothing: 0, 0 here.
    switch (m_device) {
    case PointerDevice::Mouse:
        if (motionX != 0 || motionY != 0)
            send(CCPlatformEvent::relativeMove(0, 0, motionX, motionY, flags()));
        break;
    case PointerDevice::RemoteDesktop:
        if (newX != oldX || newY != oldY) send(CCPlatformEvent::relativeMove(0, 0, newX, newY, flags()));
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
        if (dx != 0 || dy != 0) send(CCPlatformEvent::relativeMove(0, 0, dx, dy, flags()));
        break;
    }
    case PointerDevice::TouchScreen:
        // The finger's positions, as differences from the last one.
        if (newX != oldX || newY != oldY)
            send(CCPlatformEvent::relativeMove(0, 0, newX - oldX, newY - oldY, flags()));
        break;
    }
}

// A button's event carries the pointer's position, or while held SDL's own sum of the motion,
// which says nothing: 0, 0 here.
void HeadlessPointer::press() {
    m_pressed = true;
    const bool held = m_window.isRelativePointer();
    send(CCPlatformEvent::mouse(CCEventType::MouseDown, held ? 0 : pointerX(), held ? 0 : pointerY(),
                                flags()));
}

void HeadlessPointer::release() {
    m_pressed = false;
    const bool held = m_window.isRelativePointer();
    send(CCPlatformEvent::mouse(CCEventType::MouseUp, held ? 0 : pointerX(), held ? 0 : pointerY(), flags()));
}

} // namespace kvtest
