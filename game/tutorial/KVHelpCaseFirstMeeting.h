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
/// A help never cuts another dialogue short: while one is shown, the topic waits for its next
/// moment (the next such turn, the next pearls). Once a mission's verdict is in (its victory or
/// defeat dance) no help plays until the next mission starts.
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

    /// Observes the attack-mode, turn-start and pearl notifications.
    KVHelpCaseFirstMeeting();
    /// The dialogue of the topic last met.
    std::string getChatterName() const override { return m_chatter; }
    void onDamageModeOn(kvengine::CCNotification* notification) override;
    virtual void onTurnStart(kvengine::CCNotification* notification);
    virtual void onPearlsPicked(kvengine::CCNotification* notification);
    virtual void onVerdict(kvengine::CCNotification* notification);
    void onGameStart(kvengine::CCNotification* notification) override;

    /// Whether the profile was already told about the topic.
    static bool wasShown(const Topic& topic);

private:
    /// Plays the topic's help unless it was shown or another dialogue runs; true when it played.
    bool meet(const Topic& topic);

    std::string m_chatter = kPearls.chatter;
    bool m_verdict = false;
};
