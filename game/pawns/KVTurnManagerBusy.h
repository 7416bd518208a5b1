#pragma once

#include <string>
#include <vector>

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCNotification.h"
#include "engine/base/CCRetained.h"

/// What a busy notice waits for and whose it is: the user information of "EVENT_NOTIFY_IN_ACTION"
/// and "EVENT_NOTIFY_IDLE", whose object is the announcer. A notice without one waits for the
/// announcer itself (an empty reason) and belongs to it.
///
/// The owner is the actor whose leaving ends the notice: a pawn's view and a pawn's controller
/// announce for their pawn, so when the pawn leaves the board nobody is waited for in its name.
class KVBusyReason : public kvengine::CCObject {
public:
    CC_DECLARE_CLASS_NAME(KVBusyReason, kvengine::CCObject)

    /// A distance attack from its start to its shot: announced by the controller with the pawn,
    /// answered by the pawn's view when it shoots.
    static constexpr const char* kDistanceAttack = "distance attack";

    /// Posts "EVENT_NOTIFY_IN_ACTION" with `announcer`, waiting for `what` and owned by `owner`
    /// (the announcer itself when null).
    static void announce(kvengine::CCObject* announcer, const char* what,
                         kvengine::CCObject* owner = nullptr);
    /// Posts "EVENT_NOTIFY_IDLE" with `announcer` for `what`: the notice of that announcer and
    /// reason is answered.
    static void answer(kvengine::CCObject* announcer, const char* what);

    KVBusyReason(const char* what, kvengine::CCObject* owner);
    void cleanupBeforeDelete() override;

    const std::string& getWhat() const { return m_what; }
    /// Not retained for the caller; null when the announcer owns the notice.
    kvengine::CCObject* getOwner() const { return m_owner; }

private:
    std::string m_what;
    kvengine::CCRetained<kvengine::CCObject> m_owner;
};

/// The turn manager's busy notices: one per announcer and reason, each with the actor it belongs
/// to and the frame it came in. The same announcer announcing the same thing again changes nothing;
/// its answer ends it; the leaving of its announcer or of its owner ends it too.
class KVTurnManagerBusy {
public:
    KVTurnManagerBusy();

    /// The notice of a "EVENT_NOTIFY_IN_ACTION" (logged and ignored without an object).
    void announce(kvengine::CCNotification* notification, unsigned frame);
    /// Ends the notice named by a "EVENT_NOTIFY_IDLE"; one that matches none changes nothing.
    void answer(kvengine::CCNotification* notification);
    /// Ends every notice that `actor` announced or owns.
    void dropActor(kvengine::CCObject* actor);
    /// Logs each notice (who, what for, since which frame), then ends them all: nothing moved for
    /// `stillFrames` frames and nobody answered.
    void dropStale(unsigned stillFrames);
    void clear();

    unsigned count() const { return static_cast<unsigned>(m_notices.size()); }
    /// The announcers, one entry per notice (the list itself).
    kvengine::CCMutableArray<kvengine::CCObject*>* getAnnouncers() const { return m_announcers; }
    /// Whether a notice came or went since the last call.
    bool takeChanged();

private:
    struct Notice {
        kvengine::CCRetained<kvengine::CCObject> announcer;
        std::string what;
        kvengine::CCRetained<kvengine::CCObject> owner;
        unsigned since = 0;
    };

    void removeAt(size_t index);

    std::vector<Notice> m_notices;
    kvengine::CCRetained<kvengine::CCMutableArray<kvengine::CCObject*>> m_announcers;
    bool m_changed = false;
};
