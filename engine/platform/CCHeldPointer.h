#pragma once
#include <array>
#include <cstddef>
#include <vector>

namespace kvengine {

/// The pointer held for a drag (CCEGLView::followMouseMotion): where the drag's touch stands, from
/// where the platform says the pointer stands as each frame begins and the relative motion the
/// device reported meanwhile. Inside the screen the touch is the pointer, whatever the device; a
/// mouse's touch goes on past the screen's edge where its pointer would stand on a screen without
/// edges. Pure arithmetic on what it is told: no window, no clock (the held pointer notes in the
/// source say how it judges a device).
class CCHeldPointer {
public:
    enum class Device {
        Unknown,   ///< nothing to go by yet
        Motion,    ///< its motion moves the pointer: a mouse, a touch pad
        Positions, ///< it puts the pointer where it is: a tablet, a remote desktop, a virtual machine's
    };

    /// A drag begins: the pointer stands at (x, y) client pixels of a client area of width x height.
    void begin(int x, int y, int width, int height);
    /// One relative motion event, in the device's units, as read.
    void addMotion(int dx, int dy);
    /// The pointer asked as a frame begins, client pixels: closes the frame and works out the touch.
    void addPointer(int x, int y);

    Device device() const { return m_device; }
    /// Where the touch stands, client pixels (past the client area too).
    int touchX() const { return m_touch[0]; }
    int touchY() const { return m_touch[1]; }
    /// The pointer's movement per unit of motion the drag shows at `speed` units a frame (1 while
    /// it shows none).
    double gainAt(double speed) const;

    /// The frames a drag keeps to weigh again; older ones are folded into what they showed.
    static constexpr int kKeptFrames = 2048;
    /// Speeds are kept in bands a quarter apart (logarithmic), from half a unit a frame up.
    static constexpr int kSpeedBands = 48;

private:
    struct Frame {
        std::array<int, 2> motion{};  // read in the frame
        std::array<int, 2> pointer{}; // asked as it ended
        double speed = 0.0;           // of the motion, units a frame
        int band = 0;                 // of that speed
    };
    /// What the frames show when motion is read `lag` frames after the pointer moved by it (-1: a
    /// frame before).
    struct Reading {
        std::array<int, 2> agreements{};
        std::array<int, 2> disagreements{};
        // Of each speed band, over the runs of frames the pointer moved freely with motion one
        // way: the motion, and the movement the same way.
        std::array<double, kSpeedBands> motion{};
        std::array<double, kSpeedBands> moved{};
        void add(const Reading& other);
    };
    static constexpr int kLags = 3; // 0, +1, -1
    Reading read(int lag) const;
    /// What a reading shows of the gain at each speed band, and whether it saw that speed.
    struct Gains {
        std::array<double, kSpeedBands> gain{};
        std::array<bool, kSpeedBands> seen{};
    };
    static Gains gainsOf(const Reading& reading);
    /// How far the pointer's free movement lies from what a timing's gains make of the motion.
    double residual(const Gains& gains, int lag) const;
    void work();
    /// Replays the kept frames at the gains the drag shows: the touch's offset from the pointer on
    /// one axis, and (folding) where the replay's edgeless pointer stands after `upTo` frames.
    double replay(int axis, std::size_t upTo, double* simulated = nullptr,
                  double* offsetSoFar = nullptr) const;
    int motionAt(std::size_t k, int axis) const;
    int pointerAt(std::size_t k, int axis) const;
    double speedAt(std::size_t k) const;
    int sizeOf(int axis) const { return axis == 0 ? m_width : m_height; }
    void fold();

    std::vector<Frame> m_frames;
    int m_width = 0, m_height = 0;
    // What the folded frames left: where the kept ones start, and what the older ones showed.
    std::array<int, 2> m_start{};
    std::array<double, 2> m_startSimulated{};
    std::array<double, 2> m_startOffset{};
    std::array<Reading, kLags> m_folded{};
    std::array<int, 2> m_motion{};
    // This frame's and the last frame's events (x, y pairs), for the tell of a device of positions.
    std::vector<int> m_events, m_lastEvents;
    bool m_toldPositions = false;
    Reading m_reading;
    Gains m_gains = gainsOf(Reading());
    Device m_device = Device::Unknown;
    std::array<int, 2> m_touch{};
};

} // namespace kvengine
