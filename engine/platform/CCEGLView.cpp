#include "engine/platform/CCEGLView.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCSet.h"
#include "engine/director/CCDirector.h"
#include "engine/input/CCIMEDispatcher.h"
#include "engine/input/CCTouch.h"
#include "engine/input/EGLTouchDelegate.h"
#include "engine/platform/CCApplication.h"
#include "engine/platform/CCGL.h"
#include "engine/platform/CCKeyTable.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvengine {

namespace {
CCEGLView* g_sharedView = nullptr;
}

CCEGLView::CCEGLView(std::unique_ptr<CCGLWindow> window) : m_window(std::move(window)) {
    if (!m_window) m_window = createPlatformWindow();
    m_touch.adopt(new CCTouch());
    m_touchSet.adopt(new CCSet());
}

CCEGLView::~CCEGLView() {
    m_touch = nullptr;
    m_touchSet = nullptr;
    if (m_window) m_window->destroy();
    if (g_sharedView == this) g_sharedView = nullptr;
}

CCEGLView* CCEGLView::getSharedView() {
    return g_sharedView;
}

bool CCEGLView::create(const char* title, int frameWidth, int frameHeight) {
    if (m_window->isOpen()) {
        logDebugMessage("CCEGLView::create: the window already exists");
        return false;
    }
    if (frameWidth <= 0 || frameHeight <= 0) {
        logDebugMessage("CCEGLView::create: bad frame size %d x %d", frameWidth, frameHeight);
        return false;
    }
    if (!m_window->create(title, m_fullScreen, frameWidth, frameHeight)) {
        logDebugMessage("CCEGLView::create: no window or OpenGL context; the program cannot draw");
        return false;
    }
    m_orientation = CCDirector::getInstance()->getOrientation();
    m_swapWanted =
        m_orientation == kCCOrientationPortrait || m_orientation == kCCOrientationPortraitUpsideDown;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
    resize(frameWidth, frameHeight);

    if (m_window->hasGLContext()) {
        // Placeholder state until the director sets its own (CCDirector::setGLDefaultValues).
        int w = 0, h = 0;
        m_window->getClientSize(w, h);
        glClearColor(0.8f, 0.8f, 1.0f, 0.0f);
        glClearDepth(1.0);
        glEnable(GL_DEPTH_TEST);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(45.0, h > 0 ? static_cast<double>(w) / h : 1.0, 0.1, 20.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    g_sharedView = this;
    return true;
}

bool CCEGLView::pollEvent(CCPlatformEvent& out) {
    return m_window && m_window->isOpen() && m_window->poll(out);
}

void CCEGLView::show() {
    if (m_window) m_window->show();
}

// --- picture -----------------------------------------------------------------------------

void CCEGLView::resize(int width, int height) {
    if (!m_window || !m_window->isOpen()) return;
    int cw = 0, ch = 0;
    m_window->getClientSize(cw, ch);
    // A full-screen window keeps its size, but the scales follow the desktop whatever zoom asked.
    if (cw == width && ch == height && !m_fullScreen) return;

    int dw = 0, dh = 0;
    m_window->getDesktopSize(dw, dh);
    if (m_fullScreen) {
        m_window->setClientSize(dw, dh);
        fitToDesktop(dw, dh);
    } else {
        m_window->setClientSize(width, height);
    }
    m_window->getClientSize(cw, ch);
    computePictureRect(cw, ch);
}

void CCEGLView::fitToDesktop(int dw, int dh) {
    if (m_frameWidth <= 0 || m_frameHeight <= 0 || dw <= 0 || dh <= 0) return;
    // The frame is shown exchanged: its height runs across the desktop. The content scale enters
    // both sides of each ratio and cancels.
    const float fitX = static_cast<float>(dw) / static_cast<float>(m_frameHeight);
    const float fitY = static_cast<float>(dh) / static_cast<float>(m_frameWidth);
    const float fit = std::min(fitX, fitY);
    m_scaleX = std::min(fitX, fit * kMaxStretch);
    m_scaleY = std::min(fitY, fit * kMaxStretch);
}

void CCEGLView::computePictureRect(int availableWidth, int availableHeight) {
    int pw, ph;
    if (m_orientationSwapped) {
        pw = static_cast<int>(std::lround(static_cast<float>(m_frameHeight) * m_scaleX));
        ph = static_cast<int>(std::lround(static_cast<float>(m_frameWidth) * m_scaleY));
    } else {
        pw = static_cast<int>(std::lround(static_cast<float>(m_frameWidth) * m_scaleX));
        ph = static_cast<int>(std::lround(static_cast<float>(m_frameHeight) * m_scaleY));
    }
    m_pictureRect.left = (availableWidth - pw) / 2;
    m_pictureRect.top = (availableHeight - ph) / 2;
    m_pictureRect.right = m_pictureRect.left + pw;
    m_pictureRect.bottom = m_pictureRect.top + ph;
}

void CCEGLView::setFrameZoom(float factor) {
    m_scaleX = m_scaleY = factor;
    const int w = static_cast<int>(static_cast<float>(m_frameWidth) * factor);
    const int h = static_cast<int>(static_cast<float>(m_frameHeight) * factor);
    if (m_orientationSwapped) {
        resize(h, w);
    } else {
        resize(w, h);
    }
    centerWindow();
}

CCOrientation CCEGLView::syncOrientation() {
    if (m_swapWanted != m_orientationSwapped) {
        m_orientationSwapped = m_swapWanted;
        int cw = 0, ch = 0;
        if (m_window) m_window->getClientSize(cw, ch);
        resize(ch, cw);
    }
    return m_orientation;
}

bool CCEGLView::pictureCoversClientArea() const {
    if (!m_window || !m_window->isOpen()) return false;
    int width = 0, height = 0;
    m_window->getClientSize(width, height);
    return m_pictureRect.left <= 0 && m_pictureRect.top <= 0 && m_pictureRect.right >= width &&
           m_pictureRect.bottom >= height;
}

void CCEGLView::applyWindowViewport() {
    if (!hasGLContext()) return;
    int cw = 0, ch = 0;
    m_window->getClientSize(cw, ch);
    glViewport(0, 0, std::max(cw, 0), std::max(ch, 0));
}

CCRect CCEGLView::visibleRectOf(const CCSize& frame) const {
    const CCPictureRect& r = m_pictureRect;
    int cw = 0, ch = 0;
    if (m_window && m_window->isOpen()) m_window->getClientSize(cw, ch);
    if (cw <= 0 || ch <= 0 || r.width() <= 0 || r.height() <= 0 || pictureCoversClientArea())
        return CCRect(0.0f, 0.0f, frame.width, frame.height);
    // The picture's rectangle is where the frame lies; the client area around it is the same plane
    // at the same scale. GL rows run upwards: the bottom band comes first.
    const float perPixelX = frame.width / static_cast<float>(r.width());
    const float perPixelY = frame.height / static_cast<float>(r.height());
    return CCRect(-static_cast<float>(r.left) * perPixelX, -static_cast<float>(ch - r.bottom) * perPixelY,
                  static_cast<float>(cw) * perPixelX, static_cast<float>(ch) * perPixelY);
}

bool CCEGLView::insideClientArea(int x, int y) const {
    if (!m_window || !m_window->isOpen()) return false;
    int cw = 0, ch = 0;
    m_window->getClientSize(cw, ch);
    return x >= 0 && y >= 0 && x < cw && y < ch;
}

void CCEGLView::setBandColours(const float top[3], const float bottom[3]) {
    for (int c = 0; c < 3; ++c) {
        m_bandTop[c] = std::clamp(top[c], 0.0f, 1.0f);
        m_bandBottom[c] = std::clamp(bottom[c], 0.0f, 1.0f);
    }
}

void CCEGLView::paintBands() {
    if (!hasGLContext() || pictureCoversClientArea()) return;
    int cw = 0, ch = 0;
    m_window->getClientSize(cw, ch);
    if (cw <= 0 || ch <= 0) return;

    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, cw, 0, ch, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glViewport(0, 0, cw, ch);
    // Under the frame too, not only beside it: whatever a scene leaves clear or shows through (a
    // picture fading in) lies on the same water inside the frame and out, with no seam at its edge.
    const float wide = static_cast<float>(cw);
    const float high = static_cast<float>(ch);
    glBegin(GL_QUADS);
    glColor4f(m_bandBottom[0], m_bandBottom[1], m_bandBottom[2], 1.0f);
    glVertex2f(0.0f, 0.0f);
    glVertex2f(wide, 0.0f);
    glColor4f(m_bandTop[0], m_bandTop[1], m_bandTop[2], 1.0f);
    glVertex2f(wide, high);
    glVertex2f(0.0f, high);
    glEnd();

    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void CCEGLView::centerWindow() {
    // A full-screen window covers the desktop already; moving it to the work area would uncover
    // part of the desktop behind a task bar.
    if (!m_window || !m_window->isOpen() || m_fullScreen) return;
    int areaX = 0, areaY = 0, areaWidth = 0, areaHeight = 0;
    m_window->getWorkArea(areaX, areaY, areaWidth, areaHeight);
    int width = 0, height = 0;
    m_window->getFrameSize(width, height);
    // A window larger than the work area keeps its top-left corner (and title bar) in it.
    m_window->setPosition(areaX + std::max(0, (areaWidth - width) / 2),
                          areaY + std::max(0, (areaHeight - height) / 2));
}

void CCEGLView::bringToForeground() {
    if (m_window && m_window->isOpen()) m_window->raise();
}

void CCEGLView::setCaptured(bool captured) {
    m_captured = captured;
    if (m_window && m_window->isOpen()) m_window->setMouseCaptured(captured);
}

CCSize CCEGLView::getSize() const {
    if (m_orientationSwapped)
        return CCSize(static_cast<float>(m_frameHeight), static_cast<float>(m_frameWidth));
    return CCSize(static_cast<float>(m_frameWidth), static_cast<float>(m_frameHeight));
}

void CCEGLView::swapBuffers() {
    if (m_window && m_window->isOpen()) m_window->swapBuffers();
}

// --- the held pointer ---------------------------------------------------------------------
//
// A mouse stops at the screen's edge while the player's hand goes on: to pull a kelvo by the edge
// to a full stretch, the touch of a drag that follows the mouse's motion goes on past the edge by
// the motion the mouse reported (CCHeldPointer, from the platform's reports of each device). Every
// drag keeps that held touch from its press on, beside where its pointer stands, and each of its
// queued events carries both: whether the drag follows the motion is known only once its press
// reaches the receiver, and a flick that came with the press, or even its release, may have been
// read by then.

bool CCEGLView::followsNow() const {
    return m_buttonDown && m_followedDrag == m_drag;
}

void CCEGLView::takeHeldTouch() {
    m_pointerX = m_held.touchX();
    m_pointerY = m_held.touchY();
    CCDirector::getInstance()->setMousePosition(m_pointerX, m_pointerY);
}

CCEGLView::DragDevice CCEGLView::deviceSoFar() const {
    if (m_touchDrag) return DragDevice::Touch;
    switch (m_held.device()) {
    case CCHeldPointer::Device::Motion:
        return DragDevice::Motion;
    case CCHeldPointer::Device::Positions:
        return DragDevice::Positions;
    case CCHeldPointer::Device::Unknown:
        break;
    }
    return DragDevice::Unknown;
}

void CCEGLView::followMouseMotion(bool on) {
    if (!on) {
        m_followedDrag = 0;
        return;
    }
    // The drag being delivered is the one its receiver knows; else the one under way.
    if (m_delivering) {
        if (m_deliveredDevice == DragDevice::Touch) return;
        m_followedDrag = m_deliveredDrag;
    } else if (m_buttonDown && !m_touchDrag) {
        m_followedDrag = m_drag;
    } else {
        return;
    }
    if (!followsNow()) return;
    // The touch is the held one from now on; a move takes it there unless the last event waiting of
    // the drag, or else the last one delivered, leaves it there already.
    takeHeldTouch();
    const bool waiting = !m_mouseEvents.empty() && m_mouseEvents.back().drag == m_drag;
    const float lastX = waiting ? m_mouseEvents.back().heldX : m_deliveredAtX;
    const float lastY = waiting ? m_mouseEvents.back().heldY : m_deliveredAtY;
    if (lastX != static_cast<float>(m_pointerX) || lastY != static_cast<float>(m_pointerY))
        queueDragEvent(kMouseMove);
}

bool CCEGLView::isFollowingMouseMotion() const {
    return m_followedDrag != 0 && ((m_delivering && m_deliveredDrag == m_followedDrag) || followsNow());
}

bool CCEGLView::getDragStart(int& x, int& y) const {
    if (m_delivering) {
        x = m_deliveredPressX;
        y = m_deliveredPressY;
        return true;
    }
    if (!m_buttonDown) return false;
    x = m_pressX;
    y = m_pressY;
    return true;
}

CCEGLView::DragDevice CCEGLView::dragDevice() const {
    if (m_buttonDown && (!m_delivering || m_deliveredDrag == m_drag)) return deviceSoFar();
    return m_deliveredDevice;
}

void CCEGLView::returnPointerAfterDrag(int x, int y) {
    const DragDevice device = dragDevice();
    followMouseMotion(false);
    CCDirector* director = CCDirector::getInstance();
    if (device != DragDevice::Motion) {
        director->setMousePosition(m_deviceX, m_deviceY);
        return;
    }
    if (m_hasFocus && m_window && m_window->isOpen()) m_window->warpPointer(x, y);
    director->setMousePosition(x, y);
}

void CCEGLView::queueDragEvent(int kind) {
    const bool release = kind == kMouseRelease || kind == kMouseCancel;
    if (!m_captured || m_pendingReleases >= kMaxPendingReleases || (!release && !m_buttonDown)) return;
    const MouseEvent event{static_cast<float>(m_deviceX),
                           static_cast<float>(m_deviceY),
                           static_cast<float>(m_held.touchX()),
                           static_cast<float>(m_held.touchY()),
                           kind,
                           m_drag,
                           deviceSoFar()};
    if (kind == kMouseMove && !m_mouseEvents.empty()) {
        MouseEvent& last = m_mouseEvents.back();
        const bool sameHeld = last.kind == kMouseMove && last.drag == m_drag && last.heldX == event.heldX &&
                              last.heldY == event.heldY;
        // A move to where the last one waiting goes says nothing more; nor, while the touch is the
        // held one, does the pointer's own movement, which that move takes along.
        if (sameHeld && ((last.x == event.x && last.y == event.y) || followsNow())) {
            last = event;
            return;
        }
    }
    m_mouseEvents.push_back(event);
    if (release) ++m_pendingReleases;
}

void CCEGLView::endDrag(int kind) {
    if (!m_captured) return;
    if (m_pendingReleases < kMaxPendingReleases) {
        if (followsNow()) {
            m_pointerX = m_held.touchX();
            m_pointerY = m_held.touchY();
        }
        queueDragEvent(kind);
        m_buttonDown = false;
        CCDirector* director = CCDirector::getInstance();
        if (!director->isSystemCursorShown()) director->setCursor(CCDirector::kCursorStateButtonReleased);
    }
    setCaptured(false);
}

void CCEGLView::destroyWindowAndContext() {
    m_followedDrag = 0;
    if (m_captured) setCaptured(false);
    m_buttonDown = false;
    if (m_window) m_window->destroy();
    if (g_sharedView == this) g_sharedView = nullptr;
    m_touch = nullptr;
    m_touchSet = nullptr;
    m_mouseEvents.clear();
    // The touch dispatcher is not ours: the director's shutdown releases it once.
    m_touchDelegate = nullptr;
    if (CCApplication* app = CCApplication::getSharedApplication()) app->postQuitMessage(0);
}

// --- events ------------------------------------------------------------------------------

void CCEGLView::handleEvent(const CCPlatformEvent& event) {
    CCDirector* director = CCDirector::getInstance();
    switch (event.type) {
    case CCEventType::FocusGained:
        m_hasFocus = true;
        m_altMode = false;
        director->resume();
        break;
    case CCEventType::FocusLost:
        m_hasFocus = false;
        if (m_pauseOnFocusLoss) director->pause();
        m_altMode = false;
        // The platform drops the capture with the focus, and the release then goes to another
        // window. The player did not let go here (another window came up, a desktop shortcut): the
        // touch is cancelled, not released, so a pull is not launched.
        endDrag(kMouseCancel);
        break;
    case CCEventType::WindowClose:
        director->requestPurge();
        break;
    case CCEventType::WindowShown:
        bringToForeground();
        break;
    case CCEventType::KeyDown:
        handleKeyDown(event.key);
        break;
    case CCEventType::TextInput:
        handleText(event.text);
        break;
    case CCEventType::SysKeyDown:
        if (!m_buttonDown) m_altMode = true;
        break;
    case CCEventType::SysKeyUp:
        if (!m_buttonDown) m_altMode = false;
        break;
    case CCEventType::MouseMove:
        handleMouseMove(event);
        break;
    case CCEventType::MouseDown:
        handleMouseDown(event);
        break;
    case CCEventType::MouseUp:
        handleMouseUp(event);
        break;
    case CCEventType::PointerReport:
        handlePointerReport(event);
        break;
    case CCEventType::MouseWheel:
        if (!m_altMode && !m_buttonDown && event.wheel != 0) {
            director->queueKeyCode(event.wheel > 0 ? kCCKeyCodeAdd : kCCKeyCodeSubtract);
        }
        break;
    case CCEventType::Quit:
    case CCEventType::None:
        break;
    }
}

void CCEGLView::handleKeyDown(CCKey key) {
    switch (key) {
    case CCKey::Backspace:
        CCIMEDispatcher::getInstance()->dispatchBackspace();
        return;
    case CCKey::Return:
        CCIMEDispatcher::getInstance()->dispatchText("\n", 1);
        return;
    case CCKey::Escape:
    case CCKey::Space:
        if (m_keysBlocked) return;
        break;
    default:
        break;
    }
    const int code = keyCodeForKey(key);
    if (code != kCCKeyCodeNone) CCDirector::getInstance()->queueKeyCode(static_cast<unsigned>(code));
}

void CCEGLView::handleText(const char* utf8) {
    // One character at a time, as typed: printable ASCII as its byte, others as their UTF-8
    // sequence; control characters arrive as key presses instead.
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        int length = 1;
        if (*p >= 0xF0) {
            length = 4;
        } else if (*p >= 0xE0) {
            length = 3;
        } else if (*p >= 0xC0) {
            length = 2;
        }
        int available = 0;
        while (available < length && p[available])
            ++available;
        if (available < length) return; // a cut sequence is dropped
        if (length > 1 || (*p >= 32 && *p <= 127)) {
            CCIMEDispatcher::getInstance()->dispatchText(reinterpret_cast<const char*>(p), length);
        }
        p += length;
    }
}

namespace {
// The buttons of a mouse event, without what says which device made it.
unsigned mouseButtons(unsigned flags) {
    return flags & ~kCCMouseTouch;
}
} // namespace

void CCEGLView::handlePointerReport(const CCPlatformEvent& event) {
    // Only a drag's touch goes by them, from its press on; a finger's drag has its positions.
    if (!m_buttonDown || m_touchDrag) return;
    const int beforeX = m_held.touchX(), beforeY = m_held.touchY();
    m_held.addReport(event.report, event.motionX, event.motionY);
    if (!followsNow() || (m_held.touchX() == beforeX && m_held.touchY() == beforeY)) return;
    takeHeldTouch();
    queueDragEvent(kMouseMove);
}

void CCEGLView::handleMouseMove(const CCPlatformEvent& event) {
    CCDirector* director = CCDirector::getInstance();
    const int x = event.x;
    const int y = event.y;
    if (m_altMode) {
        if (y < director->getMouseY()) {
            director->queueKeyCode(kCCKeyCodeAdd);
        } else if (y > director->getMouseY()) {
            director->queueKeyCode(kCCKeyCodeSubtract);
        }
    }
    m_deviceX = x;
    m_deviceY = y;
    if (m_buttonDown && !m_touchDrag) m_held.addPosition(x, y);
    m_pointerX = followsNow() ? m_held.touchX() : x;
    m_pointerY = followsNow() ? m_held.touchY() : y;
    director->setMousePosition(m_pointerX, m_pointerY);
    if (mouseButtons(event.flags) == kCCMouseLeft) queueDragEvent(kMouseMove);
}

void CCEGLView::handleMouseDown(const CCPlatformEvent& event) {
    if (m_altMode || !m_touchDelegate || !m_touch || mouseButtons(event.flags) != kCCMouseLeft) return;
    const int x = event.x, y = event.y;
    // The whole client area takes touches: beside the design frame lies more of the design plane
    // (see visibleRectOf), where a scene may put controls of the window's corners.
    if (!insideClientArea(x, y) || m_pendingReleases >= kMaxPendingReleases) return;
    CCDirector* director = CCDirector::getInstance();
    m_pointerX = m_deviceX = m_pressX = x;
    m_pointerY = m_deviceY = m_pressY = y;
    m_buttonDown = true;
    m_touchDrag = (event.flags & kCCMouseTouch) != 0;
    ++m_drag;
    m_held.begin(x, y);
    if (!director->isSystemCursorShown()) director->setCursor(CCDirector::kCursorStateButtonPressed);
    // Captured while the button is down, so that a release outside the window still ends the touch.
    setCaptured(true);
    queueDragEvent(kMousePress);
}

void CCEGLView::handleMouseUp(const CCPlatformEvent& event) {
    if (m_altMode || !m_captured) return;
    m_deviceX = event.x;
    m_deviceY = event.y;
    if (m_buttonDown && !m_touchDrag) m_held.addPosition(event.x, event.y);
    m_pointerX = event.x;
    m_pointerY = event.y;
    endDrag(kMouseRelease);
}

void CCEGLView::dispatchQueuedTouches() {
    while (!m_mouseEvents.empty()) {
        const MouseEvent event = m_mouseEvents.front();
        m_mouseEvents.erase(m_mouseEvents.begin());
        if (!m_touch || !m_touchSet) break;
        if (event.kind == kMousePress) {
            m_delivering = true;
            m_deliveredDrag = event.drag;
            m_deliveredPressX = static_cast<int>(event.x);
            m_deliveredPressY = static_cast<int>(event.y);
        }
        m_deliveredDevice = event.device;
        // The touch a drag that follows the mouse's motion holds, else where the pointer stood.
        const bool held = event.drag == m_followedDrag;
        const float at[2] = {held ? event.heldX : event.x, held ? event.heldY : event.y};
        // A held touch may move with no move of the pointer's to carry it (a mouse's motion into
        // the edge, read before the drag was known to follow it): the receiver is moved there
        // before it is let go, since what it does at the release may go by its last move.
        const bool movesAtTheRelease =
            held && event.kind == kMouseRelease && (at[0] != m_deliveredAtX || at[1] != m_deliveredAtY);
        m_deliveredAtX = at[0];
        m_deliveredAtY = at[1];
        const float x = (at[0] - static_cast<float>(m_pictureRect.left)) / m_scaleX;
        const float y = (at[1] - static_cast<float>(m_pictureRect.top)) / m_scaleY;
        m_touch->setTouchInfo(0, x, y);
        // The delegate may drop the last reference to nothing of ours, but keep the touch alive
        // across the call all the same.
        const CCRetained<CCTouch> touch(m_touch.get());
        switch (event.kind) {
        case kMousePress:
            m_touchSet->addObject(touch);
            if (m_touchDelegate) m_touchDelegate->touchesBegan(m_touchSet, nullptr);
            break;
        case kMouseMove:
            if (m_touchDelegate) m_touchDelegate->touchesMoved(m_touchSet, nullptr);
            break;
        default:
            if (movesAtTheRelease && m_touchDelegate) m_touchDelegate->touchesMoved(m_touchSet, nullptr);
            if (m_touchDelegate) {
                if (event.kind == kMouseCancel) {
                    m_touchDelegate->touchesCancelled(m_touchSet, nullptr);
                } else {
                    m_touchDelegate->touchesEnded(m_touchSet, nullptr);
                }
            }
            if (m_touchSet) m_touchSet->removeObject(touch);
            --m_pendingReleases;
            m_delivering = false;
            if (m_followedDrag == event.drag) m_followedDrag = 0;
            break;
        }
        if (event.kind == kMouseRelease || event.kind == kMouseCancel) break;
    }
}

} // namespace kvengine
