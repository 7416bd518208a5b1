#pragma once

#include "engine/base/CCRetained.h"
#include "engine/nodes/CCNode.h"

/// Where a level's texts are drawn so they can be read: a sibling of the gameplay layer, placed
/// higher in the scene than the scenery's front layers (weed and kelp drawn over the level), that
/// takes the layer's place, scale and turn before each drawing. Its children stay where they were
/// put on the level while the camera scrolls and zooms, and nothing of the scenery covers them.
class KVOverSceneryNode : public kvengine::CCNode {
public:
    CC_DECLARE_CLASS_NAME(KVOverSceneryNode, kvengine::CCNode)

    /// Above the scenery's front layers (at most 100) and the level's own sheets, under the HUD
    /// (1000) and the result screens.
    static constexpr int kZOrder = 500;
    static constexpr int kTag = 8687;

    /// The node over the scenery that follows `layer`: the one in the layer's parent, made there on
    /// first use. A layer not yet in a scene gets itself (its texts then share the level's depth).
    /// Null for a null layer.
    static kvengine::CCNode* forLayer(kvengine::CCNode* layer);

    kvengine::CCNode* getFollowedLayer() const { return m_layer; }
    /// Takes the followed layer's place, scale, turn and visibility (done before each drawing).
    void followLayer();
    /// followLayer, then draws as a node does.
    void visit() override;
    void cleanupBeforeDelete() override;

private:
    kvengine::CCRetained<kvengine::CCNode> m_layer;
};
