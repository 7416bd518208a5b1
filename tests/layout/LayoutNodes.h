#pragma once
// What the layout check asks of a node, shared by its rules: whether it draws colour by itself,
// whether it is text, hidden or decoration, how boxes overlap, and a box written for a fault line.
#include <string>

#include "LayoutCheck.h"

namespace kvengine {
class CCArray;
class CCNode;
} // namespace kvengine

namespace layouttest {

kvengine::CCNode* childAt(kvengine::CCArray* children, unsigned i);
bool isLabel(kvengine::CCNode* node);
/// What puts colour on the screen by itself: a textured sprite (a label is one too) or a colour
/// layer.
bool isPicture(kvengine::CCNode* node);
/// Drawn at opacity 0.
bool isTransparent(kvengine::CCNode* node);
/// A turning or glowing picture (drawn with additive light): decoration, not a surface that a
/// text stands on.
bool isDecoration(kvengine::CCNode* node);
/// "(left, bottom)-(right, top)".
std::string format(const Box& box);
/// The length two ranges share (negative when they are apart).
float overlap(float a0, float a1, float b0, float b1);
bool isAncestor(kvengine::CCNode* ancestor, kvengine::CCNode* node);
/// A picture a caption may stand on or run across: a drawn, visible picture that is neither text,
/// nor a speck of decoration, nor one of the caption's own children.
bool mayBackCaption(kvengine::CCNode* caption, kvengine::CCNode* candidate);
/// Whether the node or one of its ancestors is a label (a label's shadow, outline or texture).
bool isOrInLabel(kvengine::CCNode* node);
/// A dialogue's story picture: drawn taller than any window, of which its step shows the band it
/// zooms and pans to.
bool isStoryPicture(kvengine::CCNode* node);

} // namespace layouttest
