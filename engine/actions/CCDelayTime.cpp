/*
 * An interval action whose update changes nothing, so it only takes up its duration; its reverse
 * is a new delay of the same length, and a copy hands the interval base its own holder around the
 * new object.
 */
#include "engine/actions/CCDelayTime.h"

#include "engine/actions/CCActionCopy.h"
#include "engine/base/CCRetained.h"

namespace kvengine {

CCDelayTime* CCDelayTime::createWithDuration(float seconds) {
    return ccCreate<CCDelayTime>([&](CCDelayTime* made) { return made->initWithDuration(seconds); });
}

void CCDelayTime::update(float /*t*/) {}

CCFiniteTimeAction* CCDelayTime::reverse() {
    return createWithDuration(getDuration());
}

CCObject* CCDelayTime::copyInto(CCCopyHolder* holder) {
    CCDelayTime* copy = detail::copyObjectFor<CCDelayTime>(holder);
    CCCopyHolder inner{copy};
    CCActionInterval::copyInto(&inner);
    return copy;
}

} // namespace kvengine
