#pragma once

// kelvos_driver --campaign N: a player's hand that clicks its way through the solo campaign from a
// new profile, while the autoplay plays each mission.
//
// Every frame it looks at what the window shows and, at most every kWaitFrames frames, clicks
// the one thing a person would click there: Play on the main menu; on the world map the current
// bubble when it is the next mission to play, else the next arrow; on the victory screen a click
// to show the buttons, OK on each reward pop-up, then Squad; on the squad screen Back; on the
// failure screen Restart. Clicks are real mouse presses at the middle of the node, released on
// the next frame. Dialogues are left to the autoplay's taps. After each mission it prints
//   campaign: mission=M01a won=yes turns=4 stars=2 frames=2412
// (printed back on the map, with the stars saved; frames: from the click on the bubble to the
// verdict; "won=no" lines, printed on the failure screen, are lost attempts), and
// once the N-th mission of the road is won and the map is shown again, "campaign: done".
// A road that stops moving is not waited on for good: when neither a click nor a verdict came for
// `patience` frames (a mission that never ends, a screen the hand has no click for), it prints
//   campaign: stuck at frame 211270: nothing for 150000 frames (playing C1M05)
// and ends; stuck() then says so.

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCNode;
}

namespace kvdriver {

struct AutoplayOutcome;

class CampaignHand {
public:
    /// Frames between two clicks: screens change through transitions and fades.
    static constexpr int kWaitFrames = 45;
    /// Frames without a click or a verdict before the road is given up as stuck: the longest
    /// mission seen on the road took some 62,000 frames from its bubble to its verdict.
    static constexpr int kPatienceFrames = 150000;

    /// Plays the first `missions` missions of the road (the chapter Play opens), giving up after
    /// `patience` frames in which nothing ended.
    explicit CampaignHand(int missions, int patience = kPatienceFrames);

    /// What the hand did this frame: "" for nothing, else a line for the log. `click` presses at
    /// a point of the scene (world points); `outcome` is the autoplay's count of the mission at play,
    /// which the hand resets at each launch. Sets `done` once the last mission is won and the map
    /// is back.
    std::string update(int frame, const std::function<void(const kvengine::CCPoint&)>& click,
                       AutoplayOutcome& outcome);
    bool isDone() const { return m_done; }
    /// Whether the hand gave up on a road that stopped moving.
    bool stuck() const { return m_stuck; }
    /// The missions won, in order.
    const std::vector<std::string>& won() const { return m_won; }
    /// Whether the world map was shown since the last call (for a screenshot of it).
    bool takeMapShown();

private:
    void readRoad();
    std::string onMap(int frame, const std::function<void(const kvengine::CCPoint&)>& click,
                      AutoplayOutcome& outcome);
    std::string reportMission(const AutoplayOutcome& outcome, bool won);

    std::vector<std::string> m_road;
    size_t m_missions;
    int m_patience;
    std::vector<std::string> m_won;
    std::string m_playing;
    int m_launchFrame = 0;
    int m_lastClick = -1000;
    bool m_reported = false;
    bool m_done = false;
    bool m_stuck = false;
    bool m_finishing = false;
    bool m_mapShown = false;
};

} // namespace kvdriver
