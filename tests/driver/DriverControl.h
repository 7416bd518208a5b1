#pragma once
// --control: the driver stops after the frames a test asks for and waits, so that a test which
// moves the real pointer (XTest on an X server) does so between two frames of its choice. At each
// stop the driver prints one line of what the test needs to see of the game, and reads its next
// command from its standard input:
//
//   control frame=F turn=T dialogue=D tap=X,Y pawn=X,Y pulling=P stretch=S launches=N power=W
//           velocity=VX,VY mouse=X,Y held=H target=X,Y result=R holes=X,Y,R;...
//
//   F   the last frame drawn
//   T   1 when the player's kelvo awaits its move: its turn, selected, the camera handed over
//   D   1 when a dialogue waits for a tap; X,Y where to tap it (window pixels from the top left)
//   pawn      the current pawn's centre on the window (-1,-1 without one)
//   P, S      whether the current kelvo is being pulled, and its stretch fraction (0..1)
//   N, W      how many "EVENT_KELVO_LAUNCHED" were posted, and the power of the last (0 for a
//             pull that launched nothing)
//   velocity  the velocity of the kelvo the last pull let go, just after its launch impulse (m/s,
//             the map's axes: x to the right, y up; 0,0 for a pull that launched nothing): which
//             way the launch went
//   mouse     the game's own pointer position (window pixels; a pull's touch runs past the edges)
//   H         1 while a pull's touch follows the mouse's motion (CCEGLView::isFollowingMouseMotion)
//   target    the enemy pawn nearest the current pawn, on the window (-1,-1 without one)
//   R         "won" or "lost" once the mission's verdict is danced, "none" before
//   holes     the map's holes (its "Holes" objects) on the window: centre and the reach of their
//             corners from it, ";" between them ("-" without one)
//
// Commands:
//   frames N   runs N more frames (N >= 1), then stops again
//   pump       reads the window's waiting events, as the run loop does between two frames, and
//              stops again before the next frame (the same frame number): a test can have the game
//              read a press before it sends the motion that follows, as a hand does a few
//              milliseconds later, without a frame between them
//   end        closes the window as the user would; the run ends
// The end of the input counts as "end". The first stop comes after the first frame.
#include <string>
#include <vector>

namespace kvdriver {

/// What one stop reports (see the file comment).
struct ControlStatus {
    int frame = 0;
    bool turn = false;
    bool dialogue = false;
    int tapX = -1, tapY = -1;
    int pawnX = -1, pawnY = -1;
    bool pulling = false;
    float stretch = 0.0f;
    int mouseX = 0, mouseY = 0;
    bool held = false;
    int targetX = -1, targetY = -1;
    struct Hole {
        int x, y, reach;
    };
    std::vector<Hole> holes;
};

class ControlHand {
public:
    ControlHand();
    ~ControlHand();
    ControlHand(const ControlHand&) = delete;
    ControlHand& operator=(const ControlHand&) = delete;

    /// Whether the frame just drawn is a stop.
    bool stopsAfter(int frame) const { return frame >= m_nextStop; }
    /// Whether the run loop, having read every waiting event, stops before the next frame.
    bool stopsBeforeFrame() const { return m_pumping; }
    /// At a stop: prints the status and reads commands until one runs frames or reads the events.
    /// False when the run is to end.
    bool stop(const ControlStatus& status);

private:
    int m_nextStop = 1;
    bool m_pumping = false;
    class Observer;
    Observer* m_observer;
};

} // namespace kvdriver
