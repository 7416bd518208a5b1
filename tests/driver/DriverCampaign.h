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

    /// Plays the first `missions` missions of the road (the chapter Play opens).
    explicit CampaignHand(int missions);

    /// What the hand did this frame: "" for nothing, else a line for the log. `click` presses at
    /// a point of the scene (world points); `outcome` is the autoplay's count of the mission at play,
    /// which the hand resets at each launch. Sets `done` once the last mission is won and the map
    /// is back.
    std::string update(int frame, const std::function<void(const kvengine::CCPoint&)>& click,
                       AutoplayOutcome& outcome);
    bool isDone() const { return m_done; }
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
    std::vector<std::string> m_won;
    std::string m_playing;
    int m_launchFrame = 0;
    int m_lastClick = -1000;
    bool m_reported = false;
    bool m_done = false;
    bool m_finishing = false;
    bool m_mapShown = false;
};

} // namespace kvdriver
