#pragma once

// kelvos_driver --read-dialogues N: dialogues read at a person's pace. A page being typed out gets
// a click after N frames, to show it whole; a whole page is read for N frames and then clicked on
// its box, which turns it. Picture steps are watched to their end. With --dialogue-shots PREFIX,
// the first frame that shows a page whole is saved as PREFIX-<dialogue>-<step>-<page>.png: every
// page the player read. A page put aside for a gesture beside its box is read again, from the
// start, once it shows again (and its picture taken again).

#include <string>

namespace kvdriver {

class DialogueReader {
public:
    /// What the reader does in a frame.
    struct Action {
        bool click = false;   ///< a click on the shown dialogue's box
        int shotFrame = 0;    ///< a screenshot to take at this frame (0: none)
        std::string shotName; ///< its file name
    };

    /// `frames`: how long a page is read (at least 3); `shotPrefix`: "" for no screenshots.
    DialogueReader(int frames, std::string shotPrefix);

    /// Looks at the shown dialogue as `frame` is about to be prepared.
    Action update(int frame);

private:
    int m_frames;
    std::string m_shotPrefix;
    std::string m_page;   ///< the page looked at: dialogue, step and page
    int m_seenFrame = -1; ///< the frame it was first seen in its present state
    bool m_whole = false; ///< it was whole when last looked at
};

} // namespace kvdriver
