#pragma once
// Making a text fit the button, panel or box it is drawn on, in every language: a caption is
// scaled down a little, a longer text wraps at a font size that leaves all of it inside its box.
#include <vector>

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

    /// The width in points of `text` on one line in `fontName` at `size` points (0 for none).
    static float lineWidth(kvengine::CCString* text, const char* fontName, float size);

    /// One size for the lines of a list: the largest font size from `size` down to
    /// kSmallestLegibleSize (steps of one point) at which each of `texts`, on one line, is no wider
    /// than `width` points. The smallest legible size, logged, when even that leaves one wider.
    static float sizeToFitLines(const std::vector<kvengine::CCString*>& texts, const char* fontName,
                                float size, float width);

    /// Scales `label` down, never below `minimumScale`, so that it is no wider than `width` points
    /// (its scale is 1 when it already fits). Logged when even the minimum leaves it wider.
    static void shrinkToWidth(kvengine::CCNode* label, float width, float minimumScale = 0.7f);
};
