#pragma once

#include <string>

#include "game/tutorial/KVHelpCase.h"

class KVPawn;

/// A new player's first meeting with a thing the game never explained: the first time one of the
/// player's kelvos can use its area or distance attack (its targets light up), the first turn of a
/// kelvo that dashes or heals, and the first pearls collected, a short help dialogue says what it
/// is and how the mouse uses it. Each plays once per profile: the profile's "HelpCase" dictionary
/// keeps 1 under the topic's key once it was shown.
///
/// Each help is a lesson (see KVHelpCase): shown at once, in place of a hint, or after the story or
/// lesson on screen, while its moment lasts: the targets' light (until the attack mode ends or the
/// turn does), the kelvo's turn, or the mission for the pearls. A help whose moment passed unshown
/// is not counted and waits for the next such moment. Once a mission's verdict is in (its victory
/// or defeat dance) no help plays until the next mission starts.
class KVHelpCaseFirstMeeting : public KVHelpCase {
public:
    CC_DECLARE_CLASS_NAME(KVHelpCaseFirstMeeting, KVHelpCase)

    /// A topic: its key in the profile's "HelpCase" dictionary and its help dialogue.
    struct Topic {
        const char* key;
        const char* chatter;
    };
    static constexpr Topic kAreaAttack{"Met_AreaAttack", "Tutos_chatfa"};
    static constexpr Topic kDistanceAttack{"Met_DistanceAttack", "Tutos_chatfd"};
    static constexpr Topic kDash{"Met_Dash", "Tutos_chatfs"};
    static constexpr Topic kHeal{"Met_Heal", "Tutos_chatfh"};
    static constexpr Topic kPearls{"Met_Pearls", "Tutos_chatfp"};

    /// Observes the attack-mode, turn and pearl notifications.
    KVHelpCaseFirstMeeting();
    void cleanupBeforeDelete() override;
    /// The dialogue of the topic last met.
    std::string getChatterName() const override { return m_chatter; }
    void onDamageModeOn(kvengine::CCNotification* notification) override;
    void onDamageModeOff(kvengine::CCNotification* notification) override;
    virtual void onTurnStart(kvengine::CCNotification* notification);
    void onTurnEndOrAction(kvengine::CCNotification* notification) override;
    virtual void onPearlsPicked(kvengine::CCNotification* notification);
    virtual void onVerdict(kvengine::CCNotification* notification);
    void onGameStart(kvengine::CCNotification* notification) override;

    /// Whether the profile was already told about the topic.
    static bool wasShown(const Topic& topic);

private:
    /// Offers the topic's help as a lesson of `moment` unless it was shown; true when offered.
    bool meet(const Topic& topic, KVLessonMoment& moment);
    /// Every moment passes (a new mission, the verdict, the case's end).
    void passMoments();

    std::string m_chatter = kPearls.chatter;
    bool m_verdict = false;
    /// The targets of the kelvo whose turn it is are lit.
    KVLessonMoment m_targetsLit;
    /// The turn of a kelvo; the pearls' moment is the mission (m_moment).
    KVLessonMoment m_turn;
};
