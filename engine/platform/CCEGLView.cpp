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
// to a full stretch, the drag goes on past it by the motion the platform's relative mode reports
// while the pointer is held. Which devices' motion counts, and how, is CCHeldPointer's. The hold
// begins as the drag's receiver asks for it, or at the press itself where the game says a press
// may begin such a drag: the platform reports motion only from the moment the pointer is held, and
// a flick right after the press is read before the touch is delivered.

bool CCEGLView::holdPointer() {
    // Where the pointer stands is what the drag goes by while held: without it, nothing is held.
    int x = 0, y = 0;
    if (!m_window->getPointerPosition(x, y) || !m_window->setRelativePointer(true)) return false;
    int width = 0, height = 0;
    m_window->getClientSize(width, height);
    m_followingMotion = true;
    m_deviceX = m_askedX = x;
    m_deviceY = m_askedY = y;
    m_reported = false;
    m_held.begin(x, y, width, height);
    m_heldTakenIn = false;
    return true;
}

void CCEGLView::followMouseMotion(bool on) {
    if (on && m_followingMotion) {
        m_holdClaimed = true;
        return;
    }
    if (on == m_followingMotion || (on && (!m_buttonDown || m_touchDrag))) return;
    if (!m_window || !m_window->isOpen()) return;
    if (!on) {
        releaseHeldPointer();
        return;
    }
    m_holdClaimed = holdPointer();
}

bool CCEGLView::getDragStart(int& x, int& y) const {
    if (!m_buttonDown) return false;
    x = m_pressX;
    y = m_pressY;
    return true;
}

void CCEGLView::releaseHeldPointer() {
    if (!m_followingMotion) return;
    m_lastDragDevice = dragDevice();
    m_lastDragWentPast = m_pointerX != m_deviceX || m_pointerY != m_deviceY;
    m_followingMotion = false;
    m_holdClaimed = false;
    m_heldTakenIn = false;
    if (m_window && m_window->isOpen()) m_window->setRelativePointer(false);
}

CCEGLView::DragDevice CCEGLView::dragDevice() const {
    if (m_touchDrag && m_buttonDown) return DragDevice::Touch;
    if (!m_followingMotion) return m_lastDragDevice;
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

void CCEGLView::takeInHeldPointer() {
    if (!m_followingMotion) return;
    settleHeldPointer();
    m_heldTakenIn = true;
}

void CCEGLView::settleHeldPointer() {
    if (!m_followingMotion || !m_window || !m_window->isOpen()) return;
    // A pointer that cannot be asked this once stands where it stood.
    int x = m_askedX, y = m_askedY;
    if (!m_window->getPointerPosition(x, y)) {
        x = m_askedX;
        y = m_askedY;
    }
    const bool moved = x != m_askedX || y != m_askedY;
    m_askedX = x;
    m_askedY = y;
    if (!moved) {
        x = m_reported ? m_reportedX : m_deviceX;
        y = m_reported ? m_reportedY : m_deviceY;
    }
    m_reported = false;
    m_deviceX = x;
    m_deviceY = y;
    m_held.addPointer(x, y);
    const int touchX = m_held.touchX();
    const int touchY = m_held.touchY();
    if (touchX == m_pointerX && touchY == m_pointerY) return;
    m_pointerX = touchX;
    m_pointerY = touchY;
    CCDirector::getInstance()->setMousePosition(touchX, touchY);
    queueMove(touchX, touchY);
}

void CCEGLView::returnPointerAfterDrag(int x, int y) {
    const DragDevice device = dragDevice();
    followMouseMotion(false);
    CCDirector* director = CCDirector::getInstance();
    // A device that showed nothing of itself and whose touch never left its pointer is as good as
    // one of positions: the pointer stays.
    if (device == DragDevice::Positions || device == DragDevice::Touch ||
        (device == DragDevice::Unknown && !m_lastDragWentPast)) {
        director->setMousePosition(m_deviceX, m_deviceY);
        return;
    }
    if (m_hasFocus && m_window && m_window->isOpen()) m_window->warpPointer(x, y);
    director->setMousePosition(x, y);
}

void CCEGLView::queueMove(int x, int y) {
    if (m_buttonDown && m_captured && m_pendingReleases < kMaxPendingReleases)
        m_mouseEvents.push_back({static_cast<float>(x), static_cast<float>(y), kMouseMove});
}

void CCEGLView::endDrag(int kind) {
    if (!m_captured) return;
    settleHeldPointer();
    if (m_pendingReleases < kMaxPendingReleases) {
        m_buttonDown = false;
        CCDirector* director = CCDirector::getInstance();
        if (!director->isSystemCursorShown()) director->setCursor(CCDirector::kCursorStateButtonReleased);
        m_mouseEvents.push_back({static_cast<float>(m_pointerX), static_cast<float>(m_pointerY), kind});
        ++m_pendingReleases;
    }
    // The drag is over: the platform lets the pointer go.
    releaseHeldPointer();
    if (m_touchDrag) m_lastDragDevice = DragDevice::Touch;
    setCaptured(false);
}

void CCEGLView::destroyWindowAndContext() {
    releaseHeldPointer();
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
// The buttons of a mouse event, without what says how the platform reports it.
unsigned mouseButtons(unsigned flags) {
    return flags & ~(kCCMouseRelative | kCCMouseTouch);
}
} // namespace

void CCEGLView::handleMouseMove(const CCPlatformEvent& event) {
    CCDirector* director = CCDirector::getInstance();
    const bool relative = (event.flags & kCCMouseRelative) != 0;
    if (m_followingMotion) {
        // Held: the pointer is asked where it stands once a frame (settleHeldPointer); the motion
        // waits for it. A position reported meanwhile is where the device put the pointer, unless
        // the pointer is seen to have moved since (the platform read it before the hold began).
        if (relative) {
            m_held.addMotion(event.dx, event.dy);
        } else {
            m_reportedX = event.x;
            m_reportedY = event.y;
            m_reported = true;
        }
        return;
    }
    // A relative event of a pointer no longer held tells no position: the touch stays.
    const int x = relative ? m_pointerX : event.x;
    const int y = relative ? m_pointerY : event.y;
    if (m_altMode) {
        if (y < director->getMouseY()) {
            director->queueKeyCode(kCCKeyCodeAdd);
        } else if (y > director->getMouseY()) {
            director->queueKeyCode(kCCKeyCodeSubtract);
        }
    }
    director->setMousePosition(x, y);
    m_pointerX = x;
    m_pointerY = y;
    m_deviceX = x;
    m_deviceY = y;
    if (mouseButtons(event.flags) == kCCMouseLeft) queueMove(x, y);
}

void CCEGLView::handleMouseDown(const CCPlatformEvent& event) {
    if (m_altMode || !m_touchDelegate || !m_touch || mouseButtons(event.flags) != kCCMouseLeft) return;
    // A press while the platform still holds the pointer tells no position of its own: it is
    // where the pointer stands.
    int x = event.x, y = event.y;
    if ((event.flags & kCCMouseRelative) != 0 && m_window && !m_window->getPointerPosition(x, y)) {
        x = m_pointerX;
        y = m_pointerY;
    }
    // The whole client area takes touches: beside the design frame lies more of the design plane
    // (see visibleRectOf), where a scene may put controls of the window's corners.
    if (!insideClientArea(x, y) || m_pendingReleases >= kMaxPendingReleases) return;
    CCDirector* director = CCDirector::getInstance();
    m_pointerX = m_deviceX = x;
    m_pointerY = m_deviceY = y;
    m_buttonDown = true;
    m_touchDrag = (event.flags & kCCMouseTouch) != 0;
    m_lastDragDevice = m_touchDrag ? DragDevice::Touch : DragDevice::Unknown;
    // Unless a hold shows otherwise, the pointer goes back where the drag began.
    m_lastDragWentPast = true;
    if (!director->isSystemCursorShown()) director->setCursor(CCDirector::kCursorStateButtonPressed);
    // Captured while the button is down, so that a release outside the window still ends the touch.
    setCaptured(true);
    m_mouseEvents.push_back({static_cast<float>(x), static_cast<float>(y), kMousePress});
    m_pressX = x;
    m_pressY = y;
    // Held from the press when it may begin a drag that follows the mouse, until the press is
    // delivered (dispatchQueuedTouches) and its receiver keeps the hold or not.
    if (!m_touchDrag && !m_followingMotion && m_pressHold && m_window && m_window->isOpen() &&
        m_pressHold((static_cast<float>(x) - static_cast<float>(m_pictureRect.left)) / m_scaleX,
                    (static_cast<float>(y) - static_cast<float>(m_pictureRect.top)) / m_scaleY)) {
        if (holdPointer()) m_holdClaimed = false;
    }
}

void CCEGLView::handleMouseUp(const CCPlatformEvent& event) {
    if (m_altMode || !m_captured) return;
    // Released where the touch is: a held pointer's release tells no position of its own.
    if (!m_followingMotion && (event.flags & kCCMouseRelative) == 0) {
        m_pointerX = m_deviceX = event.x;
        m_pointerY = m_deviceY = event.y;
    }
    endDrag(kMouseRelease);
}

void CCEGLView::dispatchQueuedTouches() {
    // Taken in as the frame began, unless the caller delivers touches on its own.
    if (!m_heldTakenIn) settleHeldPointer();
    m_heldTakenIn = false;
    while (!m_mouseEvents.empty()) {
        const MouseEvent event = m_mouseEvents.front();
        m_mouseEvents.erase(m_mouseEvents.begin());
        if (!m_touch || !m_touchSet) break;
        const float x = (event.x - static_cast<float>(m_pictureRect.left)) / m_scaleX;
        const float y = (event.y - static_cast<float>(m_pictureRect.top)) / m_scaleY;
        m_touch->setTouchInfo(0, x, y);
        // The delegate may drop the last reference to nothing of ours, but keep the touch alive
        // across the call all the same.
        const CCRetained<CCTouch> touch(m_touch.get());
        switch (event.kind) {
        case kMousePress:
            m_touchSet->addObject(touch);
            if (m_touchDelegate) m_touchDelegate->touchesBegan(m_touchSet, nullptr);
            // Held from the press, and not kept by what took the touch: let go.
            if (m_followingMotion && !m_holdClaimed) releaseHeldPointer();
            break;
        case kMouseMove:
            if (m_touchDelegate) m_touchDelegate->touchesMoved(m_touchSet, nullptr);
            break;
        default:
            if (m_touchDelegate) {
                if (event.kind == kMouseCancel) {
                    m_touchDelegate->touchesCancelled(m_touchSet, nullptr);
                } else {
                    m_touchDelegate->touchesEnded(m_touchSet, nullptr);
                }
            }
            if (m_touchSet) m_touchSet->removeObject(touch);
            --m_pendingReleases;
            break;
        }
        if (event.kind == kMouseRelease || event.kind == kMouseCancel) break;
    }
}

} // namespace kvengine
