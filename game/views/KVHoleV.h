#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

namespace kvengine {
class CCSprite;
}

/// The picture of a hole in the level: a dark opening stretched over the hole's rectangle and a
/// current that turns over it, so a player sees where a kelvo would fall. The hole itself (the
/// sensor that makes pawns fall) is the model's; this only shows it.
///
/// The frames come from the mission sheet kSheet, which the gameplay layer loads first.
class KVHoleV : public kvengine::CCNode {
public:
    CC_DECLARE_CLASS_NAME(KVHoleV, kvengine::CCNode)

    static constexpr const char* kSheet = "low_sfx_88_ss";
    static constexpr const char* kOpeningFrame = "KV_Hole.png";
    static constexpr const char* kWhirlFrame = "KV_HoleWhirl.png";
    /// One turn of the current, in seconds.
    static constexpr float kTurnSeconds = 6.0f;

    /// A view over `rect` (layer points, origin bottom left), autoreleased; null, with a log line,
    /// for an empty rectangle or when the frames are not loaded.
    static KVHoleV* createForRect(const kvengine::CCRect& rect);

    void cleanupBeforeDelete() override;

    kvengine::CCSprite* getOpening() const { return m_opening; }
    kvengine::CCSprite* getWhirl() const { return m_whirl; }

private:
    bool initWithRect(const kvengine::CCRect& rect);

    kvengine::CCRetained<kvengine::CCSprite> m_opening;
    kvengine::CCRetained<kvengine::CCSprite> m_whirl;
};
