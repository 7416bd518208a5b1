/*
 * Keeps a node in a layer's parent that copies the layer's transform and visibility before each
 * drawing, so children added to it land where they would on the layer. forLayer finds it by tag or
 * makes it, and cleanupBeforeDelete drops the retained layer.
 */
#include "game/views/KVOverSceneryNode.h"

using kvengine::CCNode;

CCNode* KVOverSceneryNode::forLayer(CCNode* layer) {
    if (layer == nullptr) return nullptr;
    CCNode* parent = layer->getParent();
    if (parent == nullptr) return layer;
    auto* found = dynamic_cast<KVOverSceneryNode*>(parent->getChildByTag(kTag));
    // Reused only when it follows this very layer. Otherwise a new node is added under the same
    // tag.
    if (found != nullptr && found->m_layer.get() == layer) return found;
    auto* made = new KVOverSceneryNode();
    made->m_layer = layer;
    made->followLayer();
    parent->addChildAtZWithTag(made, kZOrder, kTag);
    // Once added, the parent holds the node, so this drops the reference that new gave.
    made->release();
    return made;
}

void KVOverSceneryNode::followLayer() {
    CCNode* layer = m_layer;
    if (layer == nullptr) return;
    // Every property the node-to-parent transform is made of, so both land on the same place.
    setContentSize(layer->getContentSize());
    setAnchorPoint(layer->getAnchorPoint());
    setRelativeAnchorPoint(layer->isRelativeAnchorPoint());
    setPosition(layer->getPosition());
    setScaleX(layer->getScaleX());
    setScaleY(layer->getScaleY());
    setRotation(layer->getRotation());
    setSkewX(layer->getSkewX());
    setSkewY(layer->getSkewY());
    setVisible(layer->isVisible());
}

void KVOverSceneryNode::visit() {
    followLayer();
    CCNode::visit();
}

void KVOverSceneryNode::cleanupBeforeDelete() {
    m_layer.reset();
    CCNode::cleanupBeforeDelete();
}
