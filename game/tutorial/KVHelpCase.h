#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/base/CCNotification.h"
#include "game/world/KVObject.h"

/// The moment of the play a lesson speaks of (a kelvo's targets lit, its turn, the enemies' phase,
/// the mission): a lesson still waiting for its turn when its moment passes is dropped, not
/// counted as shown.
class KVLessonMoment {
public:
    /// The test of the moment that lasts, begun now if none does: true until pass().
    std::function<bool()> test();
    /// The moment passes.
    void pass();

private:
    std::shared_ptr<bool> m_passed;
};

/// One typical error of play that the game watches for, with a counter and an armed flag; when
/// the error has been seen often enough, the case offers a short help dialogue. Cases observe the
/// game's notifications for the whole program; every mission start ("InGame - Game") resets them.
///
/// A help is a lesson of the dialogue manager (KVChatterManager::offerLesson): it never cuts a story
/// short nor is lost behind a hint. It shows at once when nothing shows, in place of a hint (which
/// shows again after it), or after the story or lesson that shows, unless its moment passes first;
/// it is counted as shown only when it shows.
class KVHelpCase : public KVObject {
public:
    CC_DECLARE_CLASS_NAME(KVHelpCase, KVObject)

    /// Observes "InGame - Game".
    KVHelpCase();
    /// Drops every observer; a lesson of this case still waiting is dropped.
    void cleanupBeforeDelete() override;

    /// Counter := 0, armed := false.
    virtual void reset();
    /// The id of the help dialogue ("Tutos_chatot" here).
    virtual std::string getChatterName() const;
    /// A new mission: the case starts over, and its lesson of the last mission, if one waits, is
    /// dropped.
    virtual void onGameStart(kvengine::CCNotification* notification);
    virtual void onDamageModeOn(kvengine::CCNotification* notification);
    virtual void onTurnEndOrAction(kvengine::CCNotification* notification);
    virtual void onDamageModeOff(kvengine::CCNotification* notification);

    /// Offers the help dialogue as a lesson of `moment`, in a solo game only: the helps teach the
    /// solo game, and in a match between players a dialogue would hold the turn of both. `shown`
    /// runs when its first page shows. True when it was offered (shown now or waiting).
    bool offerLesson(KVLessonMoment& moment, std::function<void()> shown = nullptr);

    int getCounter() const { return m_counter; }
    bool isArmed() const { return m_armed; }

protected:
    void observe(kvengine::CCString* name, kvengine::SEL_Notification selector);

    int m_counter = 0;
    bool m_armed = false;
    /// The moment of the case's help; passes at every mission start.
    KVLessonMoment m_moment;
};
