#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/CCMutableDictionary.h"
#include "engine/base/CCObject.h"

namespace kvengine {
class CCNotification;
} // namespace kvengine

/// What the pages of one dialogue ask the player to do, and which of it the player has done since
/// the dialogue started. A step's "done_on" names the notifications that do its action: one entry
/// or an array of them. An entry is the notification's name, or a dictionary
///
///     <dict><key>name</key><string>EVENT_KELVO_LAUNCHED</string><key>above</key><real>0</real></dict>
///
/// for a post that counts only when the number it carries is above "above" (a launch with power,
/// not a pull let go too short, which posts the same name with 0).
///
/// Only the player's own posts count: not one that names a computer-driven pawn, nor one that names
/// no pawn while a computer-driven pawn has the turn. An entry that names no notification the game
/// posts, lacks a name or has an "above" that is no number is logged when the watch starts and
/// never done, so its page shows as if it asked for nothing.
///
/// The watch observes the notifications from its making until it is released.
class KVChatterPageActions : public kvengine::CCObject {
public:
    using Dict = kvengine::CCMutableDictionary<std::string, kvengine::CCObject*>;

    /// Watches the notifications the steps ("DialogN", "EffectN") of `dialogue` are done on;
    /// `name` (the dialogue's) names it in log lines.
    KVChatterPageActions(Dict* dialogue, const std::string& name);
    void cleanupBeforeDelete() override;

    /// Whether one of the actions the step `step` is done on has been done (false for null).
    bool isDone(Dict* step) const;

    void onAction(kvengine::CCNotification* notification);

    /// One "done_on" entry: a notification, and the least number its post must carry, if any.
    struct Entry {
        std::string name;
        bool needsAbove = false;
        double above = 0.0;
        /// The entry as the watch records it met.
        std::string key() const;
    };
    /// The usable entries of a step's "done_on"; with `where` given, the unusable ones are logged
    /// under it.
    static std::vector<Entry> entriesOf(Dict* step, const std::string& where = "");

private:
    std::map<std::string, std::vector<Entry>> m_watched;
    std::set<std::string> m_done;
};
