#pragma once

// kelvos_driver --strikes LENGTH: a player's hand for multiplayer matches that strikes as soon as
// the board lets it, instead of at frames written in advance. It waits until the kelvo whose turn
// it is has been ready for a pull for a moment (its turn active, nothing moving, no pause, no
// dialogue), then strikes as the "push" event does; a strike the game did not take (the board
// stayed ready long after it) skips the turn, as a player who sees nothing to do presses skip.
// With --swim-route the hand swims the kelvos along a route instead of striking (a player who
// takes a secret way). A kelvo out of the window's sight is first brought into it by a tap on the HUD's
// bubble that shows it, as a player does. A match thus takes only the frames its moves need.

#include <vector>

#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCTMXTiledMap;
}

namespace kvdriver {

/// The holes ("Holes") of `map`, rectangles in metres; none without a map.
std::vector<kvengine::CCRect> holesOf(kvengine::CCTMXTiledMap* map);

/// Whether a disc of `radius` metres going straight from `from` to `to` stays clear of every hole.
bool clearOfHoles(const kvengine::CCPoint& from, const kvengine::CCPoint& to, float radius,
                  const std::vector<kvengine::CCRect>& holes);

class StrikeHand {
public:
    enum class Action { None, Focus, Strike, Skip };

    /// Frames the board must have been ready before a strike: the camera settles on the kelvo.
    static constexpr int kReadyFrames = 20;
    /// Frames a strike may leave the board ready before the turn is skipped.
    static constexpr int kIgnoredFrames = 90;

    /// Frames between two taps on the bubble.
    static constexpr int kFocusFrames = 60;

    /// What the hand does at `frame`, given whether the match waits for the player and whether
    /// the current kelvo is in the window's sight and active (the camera on it).
    Action update(int frame, bool ready, bool inSight);

private:
    int m_readySince = -1; // first frame of the current ready stretch, -1 when not ready
    int m_struckAt = -1;   // frame of the strike made in that stretch, -1 when none
    int m_focusedAt = -1000;
};

/// Where the current kelvo of the running match should swim (metres) to strike another player's
/// kelvo into a hole: a point beside that kelvo, in open water (no rock tile of the map's "reef"
/// layer under it), from which the blow sends it within 60 degrees of a hole's centre, reached
/// without crossing a hole. Of all such strikes, the one with the shortest swim and push, the
/// straightest blow counting most. False when none is left (a kelvo walled in on the hole's side):
/// the caller tries another way.
bool aimStrike(kvengine::CCPoint& aim);

/// Where the current kelvo should swim (metres) to follow `route`, points of the map from its
/// top-left corner as the map's author writes them: the waypoint after the one nearest the kelvo
/// (the last one once it is nearest). False outside a mission or with no route.
bool aimRoute(const std::vector<kvengine::CCPoint>& route, kvengine::CCPoint& aim);

/// Whether the running match waits for the player: its current pawn is not computer-driven,
/// nothing is busy, the game is not paused and no dialogue waits. The pawn takes a pull once the
/// turn manager has made it active, which needs the camera on it.
bool isMatchReadyForStrike();

} // namespace kvdriver
