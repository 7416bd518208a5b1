#pragma once

#include "engine/base/CCMutableArray.h"
#include "engine/base/CCRetained.h"
#include "game/world/KVSingletonObject.h"

class KVHelpCase;

/// The in-game help service: the five help cases that watch the player for typical errors of play
/// (missed special attacks, taps in the enemies' turn, a dash never used, turns without a hit),
/// made once through the class-name factory, then the first meetings (KVHelpCaseFirstMeeting)
/// that explain the abilities and pearls as a new player meets them; all kept (retained) until
/// shutdown.
class KVHelperManager : public KVSingletonObject<KVHelperManager> {
public:
    CC_DECLARE_CLASS_NAME(KVHelperManager, KVSingletonObject)

    /// The class names of the help cases made by name, in making order (the first meetings follow).
    static const char* const kCaseClasses[5];

    KVHelperManager();
    void cleanupBeforeDelete() override;

    kvengine::CCMutableArray<KVHelpCase*>* getCases() const { return m_cases; }
    /// The case of the class `className`, or null.
    KVHelpCase* findCase(const char* className) const;

private:
    kvengine::CCRetained<kvengine::CCMutableArray<KVHelpCase*>> m_cases;
};
