#pragma once

// kelvos_driver's cues: a --shot or --event that waits for something the game posts, as a person
// waits for what the window shows before acting. Its frame is written "@NAME#K+N": N frames
// (N >= 1) after the frame in which the notification NAME was posted for the K-th time (K >= 1),
// for example --event "@EVENT_END_SPEECH#2+30:drag-pawn:-240:40".

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kvdriver {

class Cues {
public:
    /// Reads the cue of `option` (--shot or --event) with `value` "@NAME#K+N:REST"; false for a
    /// malformed one (a line on stderr says which).
    bool add(const std::string& option, const std::string& value);
    bool empty() const { return m_cues.empty(); }
    /// A post while `frame` is prepared: the options it releases, each as (option, value) with the
    /// frame written out, ready for the option reader.
    std::vector<std::pair<std::string, std::string>> notePost(const std::string& name, int frame);
    /// The cues never released, one line each ("" when all were).
    std::string pending() const;

private:
    struct Cue {
        std::string notification;
        int count = 0;
        int frames = 0;
        std::string option;
        std::string rest;
        bool released = false;
    };
    std::vector<Cue> m_cues;
    std::map<std::string, int> m_posts;
};

} // namespace kvdriver
