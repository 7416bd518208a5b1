#pragma once

#include "engine/base/CCRetained.h"
#include "engine/sprites/CCAnimation.h"
#include "engine/sprites/CCSpriteFrame.h"
#include "game/environment/KVEnvLayer.h"

/// A frame animation covering the window: frames "name"NN.png from "frame_index_start" to
/// "frame_index_end" of the sheets "spritesheets_array", "anim_delay" seconds each (0: 0.2).
/// "foot_frame" (optional) names a frame of those sheets, as wide as the animation, that goes on
/// below it: the plants' stalks below their frames, down to where the window ends.
class KVEnvLayerSpriteAnim : public KVEnvLayer {
public:
    CC_DECLARE_CLASS_NAME(KVEnvLayerSpriteAnim, KVEnvLayer)

    /// False (logged) without "anim_delay" or without its first frame.
    [[nodiscard]] bool initWithDictionary(kvdata::Dict* dictionary) override;
    /// Copies of the animation laid side by side to the left and right as far as the window
    /// shows, and under each, where the window shows below the animation's foot, the foot frame
    /// laid under itself as far down. Above, the plants end in their own tips.
    void continueBeyond(const kvengine::CCRect& shown) override;
    void cleanupBeforeDelete() override;
    /// A bound on the copies a side can ask for, whatever a broken size or scale gives.
    static constexpr int kMostCopies = 16;

private:
    /// What each copy shows and runs, as the layer's own sprite does.
    kvengine::CCRetained<kvengine::CCSpriteFrame> m_firstFrame;
    kvengine::CCRetained<kvengine::CCAnimation> m_animation;
    /// The frame below the animation's foot; null without one.
    kvengine::CCRetained<kvengine::CCSpriteFrame> m_footFrame;
};
