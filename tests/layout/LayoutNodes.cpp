/*
 * Answers what the layout check's rules ask of one engine node. Several answers walk the parent
 * chain: rotation anywhere above a node makes it decoration, a label anywhere above makes it label
 * content, and ancestry keeps a caption from being backed by its own children. mayBackCaption
 * combines the picture, label, opacity, decoration and ancestry tests into one filter.
 */
#include "LayoutNodes.h"

#include <algorithm>
#include <cstdio>

#include "engine/base/CCArray.h"
#include "engine/nodes/CCLayerColor.h"
#include "engine/nodes/CCNode.h"
#include "engine/nodes/CCProtocols.h"
#include "engine/platform/CCGL.h"
#include "engine/sprites/CCSprite.h"

using namespace kvengine;

namespace layouttest {

CCNode* childAt(CCArray* children, unsigned i) {
    return static_cast<CCNode*>(children->objectAtIndex(i));
}

bool isLabel(CCNode* node) {
    return node->asLabelProtocol() != nullptr;
}

bool isPicture(CCNode* node) {
    // A sprite without a texture only holds its children.
    if (auto* sprite = dynamic_cast<CCSprite*>(node)) return sprite->getTexture() != nullptr;
    // A colour layer puts colour on the screen with no texture at all.
    return dynamic_cast<CCLayerColor*>(node) != nullptr;
}

bool isTransparent(CCNode* node) {
    CCRGBAProtocol* rgba = node->asRGBAProtocol();
    return rgba != nullptr && rgba->getOpacity() == 0;
}

bool isDecoration(CCNode* node) {
    // Any rotated ancestor counts, so a child of a turning node is decoration even when its own
    // angle is 0.
    for (CCNode* at = node; at != nullptr; at = at->getParent())
        if (at->getRotation() != 0.0f) return true;
    auto* sprite = dynamic_cast<CCSprite*>(node);
    // A destination factor of GL_ONE adds light over what lies below rather than covering it.
    return sprite != nullptr && sprite->getBlendFunc().dst == GL_ONE;
}

std::string format(const Box& box) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f)-(%.1f, %.1f)", box.left, box.bottom, box.right, box.top);
    return text;
}

float overlap(float a0, float a1, float b0, float b1) {
    // For 0..10 and 8..20 this gives min(10, 20) - max(0, 8) = 2; for 0..5 and 8..20 it gives 5 -
    // 8 = -3.
    return std::min(a1, b1) - std::max(a0, b0);
}

bool isAncestor(CCNode* ancestor, CCNode* node) {
    // The walk starts at the parent, so a node is never its own ancestor.
    for (CCNode* up = node->getParent(); up != nullptr; up = up->getParent())
        if (up == ancestor) return true;
    return false;
}

bool mayBackCaption(CCNode* caption, CCNode* candidate) {
    return isPicture(candidate) && !isLabel(candidate) && !isTransparent(candidate) &&
           !isDecoration(candidate) && !isAncestor(caption, candidate);
}

bool isOrInLabel(CCNode* node) {
    for (CCNode* at = node; at != nullptr; at = at->getParent())
        if (isLabel(at)) return true;
    return false;
}

bool isStoryPicture(CCNode* node) {
    // Only the direct parent's kind is tested.
    return node != nullptr && node->getParent() != nullptr &&
           node->getParent()->isKindOf("KVChatterImageItem");
}

} // namespace layouttest
