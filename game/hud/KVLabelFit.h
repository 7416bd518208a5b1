#pragma once
// Making a text fit the button, panel or box it is drawn on, in every language: a caption is
// scaled down a little, a longer text wraps at a font size that leaves all of it inside its box.
#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCNode;
class CCString;
} // namespace kvengine

class KVLabelFit {
public:
    /// The smallest font size, in points, that still reads on the game's screens.
    static constexpr float kSmallestLegibleSize = 12.0f;

    /// The largest font size from `size` down to kSmallestLegibleSize (in steps of one point) at
    /// which `text`, wrapped at the box's width, is no taller than the box and has no word wider
    /// than it. The smallest legible size, logged, when even that does not fit.
    static float sizeToFit(kvengine::CCString* text, const char* fontName, float size,
                           const kvengine::CCSize& box);

    /// Scales `label` down, never below `minimumScale`, so that it is no wider than `width` points
    /// (its scale is 1 when it already fits). Logged when even the minimum leaves it wider.
    static void shrinkToWidth(kvengine::CCNode* label, float width, float minimumScale = 0.7f);
};
