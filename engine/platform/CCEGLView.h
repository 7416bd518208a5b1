#pragma once
#include "engine/base/CCGeometry.h"
#include "engine/base/CCOrientation.h"
#include "engine/base/CCRetained.h"
#include "engine/platform/CCGLWindow.h"
#include "engine/platform/CCHeldPointer.h"
#include "engine/platform/CCPlatformEvent.h"

#include <memory>
#include <vector>

namespace kvengine {

class CCSet;
class CCTouch;
class EGLTouchDelegate;

/// Where the picture lies in the window's client area, in pixels (right and bottom exclusive).
struct CCPictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    /// Left and top edges inclusive, right and bottom exclusive.
    bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

/// The window and its GL context, the mapping of the design frame onto the screen, and the
/// translation of window events into the engine's input: a queue of mouse events that becomes
/// one touch per frame, key codes for the director, and typed text for the text-input
/// dispatcher.
///
/// The design frame is given portrait (600 x 800 or 600 x 960) and shown exchanged once the
/// director syncs the orientation. In full screen the picture fills as much of the desktop as it
/// can while its points stay nearly square: x and y may be stretched apart by at most
/// kMaxStretch, which covers a 16:10 design on a 16:9 desktop (and a 4:3 one on 5:4). On a wider
/// or taller desktop the design frame stands centred at that scale, so a 21:9 desktop shows round
/// bubbles and creatures, not ovals, and the window shows more of the design plane than the frame:
/// the viewport covers the whole client area and the director's projection reaches past the frame
/// on both sides (visibleRectOf), so a scene's art laid beyond the frame is seen there and a click
/// there is a touch at design coordinates outside the frame. What no scene draws there (and, on
/// such a desktop, inside the frame) shows the steady band colours (paintBands), never anything
/// read back from the picture.
///
/// Ownership: the view owns its window; the director owns the view once it is handed over
/// (CCDirector::setOpenGLView). The touch delegate is not owned.
class CCEGLView {
public:
    enum MouseKind { kMousePress = 0, kMouseMove = 1, kMouseRelease = 2, kMouseCancel = 3 };
    /// What a drag's device showed of itself (see followMouseMotion).
    enum class DragDevice {
        Unknown,   ///< nothing to go by: no device reported anything of itself
        Motion,    ///< it reports motion that the pointer follows: a mouse, a touch pad
        Positions, ///< it puts the pointer where it is: a tablet, a virtual machine's or a remote desktop's
        Touch,     ///< a touch screen's finger
    };
    /// How much more one axis of the full-screen picture may be stretched than the other: what a
    /// 16:10 design takes on a 16:9 desktop (10/9), and a little to spare for 1366 x 768.
    static constexpr float kMaxStretch = 1.12f;
    struct MouseEvent {
        float x, y; ///< where the pointer stood, client pixels, signed (past the left or top edge)
        /// Where the drag's touch stood if it follows the mouse's motion (CCHeldPointer), client
        /// pixels: which of the two the touch takes is known as the event is delivered.
        float heldX, heldY;
        int kind;
        int drag;          ///< which drag: one number a press
        DragDevice device; ///< what the drag had shown of its device by then
    };
    /// Releases (and cancels) that may wait in the queue; further mouse input is dropped meanwhile.
    static constexpr int kMaxPendingReleases = 4;

    /// `window` null: the platform window (SDL). Tests pass a CCHeadlessWindow.
    explicit CCEGLView(std::unique_ptr<CCGLWindow> window = nullptr);
    virtual ~CCEGLView();
    CCEGLView(const CCEGLView&) = delete;
    CCEGLView& operator=(const CCEGLView&) = delete;

    /// Opens the window and its GL context for the design frame (portrait: width < height) and
    /// becomes the shared view. False, with a log line, when a window exists already or the
    /// window or context cannot be made.
    [[nodiscard]] virtual bool create(const char* title, int frameWidth, int frameHeight);
    /// Applies one window event (see the class comment).
    void handleEvent(const CCPlatformEvent& event);
    /// Takes the next waiting window event; false when none waits or no window is open.
    bool pollEvent(CCPlatformEvent& out);

    void resize(int width, int height);
    void setFrameZoom(float factor);
    /// Applies a pending width/height exchange; returns the orientation code.
    CCOrientation syncOrientation();
    /// glViewport over the whole client area (the director's projection maps the design frame
    /// onto the picture's rectangle inside it; see visibleRectOf). Nothing without a GL context.
    void applyWindowViewport();
    /// The part of the design plane the client area shows, for a design frame `frame` in any unit
    /// (points or pixels, sides as the window shows them), GL-oriented (y upwards): the frame
    /// itself where the picture covers the client area, else reaching past it by the bands' share
    /// of the picture on each side (a negative origin). The frame itself without an open window.
    CCRect visibleRectOf(const CCSize& frame) const;
    /// Where the picture leaves part of the client area free, paints the whole client area with the
    /// band colours, a steady vertical gradient: the same on every frame and screen, whatever the
    /// picture shows, and the same under the frame as beside it (a picture fading in shows no
    /// seam). Called before the frame's scene is drawn, so the scene covers it wherever it draws.
    /// Nothing to do when the picture covers the client area or there is no GL context.
    void paintBands();
    /// The band colours at the client area's top and bottom (red, green, blue in 0..1); deep
    /// water unless the program gives its own.
    void setBandColours(const float top[3], const float bottom[3]);
    const float* getBandTopColour() const { return m_bandTop; }
    const float* getBandBottomColour() const { return m_bandBottom; }
    /// Centres a windowed window (frame included) in the desktop's work area; a window larger
    /// than the work area goes to its top-left corner. Full screen: nothing to do.
    void centerWindow();
    /// Raises the window and gives it the input focus.
    void bringToForeground();
    void show();
    /// Delivers the queued mouse events as touches, up to and including the first release or
    /// cancel.
    void dispatchQueuedTouches();
    /// The frame size (exchanged when the orientation is swapped).
    CCSize getSize() const;
    void swapBuffers();
    /// Closes the window and context and releases the touch; the view is not usable afterwards.
    /// Posts the quit request to the application.
    void destroyWindowAndContext();

    static CCEGLView* getSharedView();
    void setTouchDelegate(EGLTouchDelegate* delegate) { m_touchDelegate = delegate; }
    EGLTouchDelegate* getTouchDelegate() const { return m_touchDelegate; }
    bool canSetContentScaleFactor() const { return true; }
    CCGLWindow* getWindow() const { return m_window.get(); }
    bool hasGLContext() const { return m_window && m_window->hasGLContext(); }

    /// Full screen must be chosen before create (the program always uses it).
    void setFullScreen(bool fullScreen) { m_fullScreen = fullScreen; }
    bool isFullScreen() const { return m_fullScreen; }
    void setKeysBlocked(bool blocked) { m_keysBlocked = blocked; }
    bool areKeysBlocked() const { return m_keysBlocked; }
    void setPauseOnFocusLoss(bool pause) { m_pauseOnFocusLoss = pause; }
    bool isPauseOnFocusLoss() const { return m_pauseOnFocusLoss; }
    bool isOrientationSwapped() const { return m_orientationSwapped; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    const CCPictureRect& getPictureRect() const { return m_pictureRect; }
    /// Whether the picture covers the whole client area (no bars left around it); false without
    /// a window.
    bool pictureCoversClientArea() const;
    const std::vector<MouseEvent>& getQueuedMouseEvents() const { return m_mouseEvents; }
    int getPendingReleases() const { return m_pendingReleases; }
    bool isButtonDown() const { return m_buttonDown; }
    bool isAltMode() const { return m_altMode; }
    bool isCaptured() const { return m_captured; }
    CCTouch* getTouch() const { return m_touch; }
    /// For the drag being delivered (its press delivered, its release not yet), or else the drag
    /// under way (the left button down): its touch follows the mouse's motion past the screen's
    /// edge (the pull of a kelvo by the window's edge, which must reach a full stretch in every
    /// direction). A mouse's touch goes where its pointer would stand on a screen without edges, a
    /// device that puts the pointer at positions keeps the touch on the pointer (CCHeldPointer), from
    /// the press on: motion read with the press, before the touch was delivered, counts. It ends
    /// with the drag (the release, the focus lost) or when turned off. Nothing happens without a
    /// drag, or for a touch screen's (a finger has no motion past the edge); where the platform
    /// reports no device's motion (Wayland, the offscreen driver) the touch stays on the pointer.
    void followMouseMotion(bool on);
    /// Where the drag was pressed that is being delivered, or else the one under way, client
    /// pixels; false without one.
    bool getDragStart(int& x, int& y) const;
    bool isFollowingMouseMotion() const;
    /// What the drag being delivered, or else the one under way, or else the last one, showed of
    /// its device.
    DragDevice dragDevice() const;
    /// Ends a drag that followed the mouse (followMouseMotion) and puts the pointer, and the
    /// director's mouse position, back at (x, y) client pixels: where a drag by a mouse began. Any
    /// other device (DragDevice::Positions, Touch, or one that reported nothing of itself) keeps
    /// it where it stands, since that is where the device put it; and a window without the input
    /// focus moves no pointer, which belongs to another window then.
    void returnPointerAfterDrag(int x, int y);

private:
    void handleKeyDown(CCKey key);
    void handleText(const char* utf8);
    void handleMouseMove(const CCPlatformEvent& event);
    void handleMouseDown(const CCPlatformEvent& event);
    void handleMouseUp(const CCPlatformEvent& event);
    void handlePointerReport(const CCPlatformEvent& event);
    void computePictureRect(int availableWidth, int availableHeight);
    /// The full-screen scales for a desktop of dw x dh pixels (see kMaxStretch).
    void fitToDesktop(int dw, int dh);
    /// Whether a client pixel lies in the client area (a press beside it is no touch).
    bool insideClientArea(int x, int y) const;
    void setCaptured(bool captured);
    /// The touch ends: a release where it stands, or a cancel (the window lost the focus).
    void endDrag(int kind);
    /// Queues an event of the drag under way, where its pointer and its held touch stand now.
    void queueDragEvent(int kind);
    /// Whether the drag under way follows the mouse's motion now (its touch is the held one).
    bool followsNow() const;
    /// The touch, and the director's mouse position, go to the held touch.
    void takeHeldTouch();
    /// What the drag under way has shown of its device so far.
    DragDevice deviceSoFar() const;

    std::vector<MouseEvent> m_mouseEvents;
    int m_pendingReleases = 0;
    bool m_keysBlocked = false;
    bool m_pauseOnFocusLoss = false;
    bool m_buttonDown = false;
    bool m_altMode = false;
    bool m_captured = false;
    int m_pointerX = 0; ///< where the touch is: the last press or move, client pixels
    int m_pointerY = 0;
    bool m_hasFocus = true;
    // The drag under way: its number, whether a touch screen's, its press, where the platform says
    // its pointer stands, and its touch if it follows the mouse's motion.
    int m_drag = 0;
    bool m_touchDrag = false;
    int m_pressX = 0, m_pressY = 0;
    int m_deviceX = 0, m_deviceY = 0;
    CCHeldPointer m_held;
    // The drag whose events are being delivered (its press delivered, its release not yet), what it
    // showed of its device, its press and where its touch was last delivered; the drag that follows
    // the mouse's motion (0: none).
    bool m_delivering = false;
    int m_deliveredDrag = 0;
    DragDevice m_deliveredDevice = DragDevice::Unknown;
    int m_deliveredPressX = 0, m_deliveredPressY = 0;
    float m_deliveredAtX = 0.0f, m_deliveredAtY = 0.0f; // client pixels
    int m_followedDrag = 0;
    bool m_orientationSwapped = false;
    bool m_swapWanted = false;
    CCRetained<CCSet> m_touchSet;
    CCRetained<CCTouch> m_touch;
    EGLTouchDelegate* m_touchDelegate = nullptr;
    std::unique_ptr<CCGLWindow> m_window;
    CCOrientation m_orientation = kCCOrientationPortrait;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    CCPictureRect m_pictureRect;
    bool m_fullScreen = false;
    float m_bandTop[3] = {0.05f, 0.25f, 0.40f};
    float m_bandBottom[3] = {0.02f, 0.10f, 0.20f};
};

} // namespace kvengine
