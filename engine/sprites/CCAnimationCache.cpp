/*
 * Gives the shared animation cache an empty name-to-animation dictionary when constructed.
 */
#include "engine/sprites/CCAnimationCache.h"

#include "engine/sprites/CCAnimation.h"

namespace kvengine {

CCAnimationCache::CCAnimationCache() {
    m_animations.adopt(new CCMutableDictionary<std::string, CCAnimation*>());
}

} // namespace kvengine
