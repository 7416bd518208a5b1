#pragma once

#include "engine/actions/CCAction.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

/// Runs an action backwards in time: the held action gets 1 - t, so it starts at its end.
class CCReverseTime : public CCActionInterval {
public:
    /// Null (and a log line) for a null action.
    static CCReverseTime* createWithAction(CCFiniteTimeAction* action);
    [[nodiscard]] bool initWithAction(CCFiniteTimeAction* action);

    void startWithTarget(CCNode* target) override;
    void stop() override;
    void update(float t) override;
    /// An autoreleased copy of the held action.
    CCFiniteTimeAction* reverse() override;
    CCObject* copyInto(CCCopyHolder* holder) override;

private:
    CCRetained<CCFiniteTimeAction> m_other;
};

} // namespace kvengine
