#pragma once
// Walks a screen's node tree and names what a player would see broken: text that leaves the
// window, a caption wider or taller than the button, panel or box it is drawn on, a caption that
// stands alone on a button away from its middle, a picture drawn above a caption that hides part
// of it, and two enabled buttons so close that a tap at the centre of one reaches the other.
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCNode;
}

namespace layouttest {

/// The frames whose drawings carry words or figures of their own (the title logo, the combo
/// stickers, a sample of letters): a player reads them like a caption, so they are checked as
/// captions are for leaving the window and for being hidden by a picture drawn above them.
extern const char* const kPicturesWithText[7];
/// Whether `node` is a sprite that shows one of those frames.
bool showsPictureWithText(kvengine::CCNode* node);

/// A rectangle in window points, y growing upwards.
struct Box {
    float left = 0;
    float bottom = 0;
    float right = 0;
    float top = 0;
    float width() const { return right - left; }
    float height() const { return top - bottom; }
    bool contains(float x, float y) const { return x >= left && x <= right && y >= bottom && y <= top; }
};

/// The node's content rectangle (scale, rotation and anchor applied) in window points.
Box worldBox(kvengine::CCNode* node);
/// The node's text when it is a label with some, else empty.
std::string textOf(kvengine::CCNode* node);
/// A readable path of the node: the classes (and tags) from the root down, and its text.
std::string describe(kvengine::CCNode* node, kvengine::CCNode* root);

class LayoutCheck {
public:
    /// What a tolerance of a rounding error allows, in points.
    static constexpr float kSlack = 1.5f;
    /// The part of a label's height above and below its letters (the font's line spacing).
    static constexpr float kLeading = 0.2f;
    /// How far, in points, a button's only caption may stand sideways from the button's middle.
    static constexpr float kOffCentre = 6.0f;

    explicit LayoutCheck(const kvengine::CCSize& window) : m_window(window) {}

    /// Leaves out the subtrees of nodes with this tag (a backdrop that lies under everything).
    void ignoreTagged(int tag) { m_ignoredTags.push_back(tag); }

    /// Checks the subtree of `root` (the screen in front: a pop-up's view, the HUD layer, a result
    /// screen). The faults found are added to faults(), each prefixed with `where`.
    void check(kvengine::CCNode* root, const std::string& where);

    const std::vector<std::string>& faults() const { return m_faults; }

private:
    struct Drawn {
        kvengine::CCNode* node;
        int order; ///< the place in the drawing order of the root's subtree
    };
    void collect(kvengine::CCNode* node, bool parentShown);
    void checkLabel(const Drawn& label);
    /// The rules of every text, a label's or a picture's: inside the window, nothing above it.
    /// False when it is wholly off stage (waiting for its entrance) and so not checked further.
    bool checkSeenText(const Drawn& text, const Box& box, float leading, const std::string& name);
    void checkTouchTargets();
    void fault(const std::string& text);

    kvengine::CCSize m_window;
    kvengine::CCNode* m_root = nullptr;
    std::string m_where;
    std::vector<Drawn> m_drawn; ///< every visible node, in drawing order
    std::vector<kvengine::CCNode*> m_targets;
    std::vector<std::string> m_faults;
    std::vector<int> m_ignoredTags;
};

} // namespace layouttest
