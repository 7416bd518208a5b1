#pragma once
// Walks a screen's node tree and names what a player would see broken: text that leaves the
// window, a caption wider or taller than the button, panel or box it is drawn on, a caption that
// stands alone on a button away from its middle, a picture drawn above a caption that hides part
// of it, and two enabled buttons so close that a tap at the centre of one reaches the other.
// Beside those: a label set in the middle of its box (or of the window) whose letters stand off
// that middle, a caption across the edge of a picture drawn under it, labels of one role in
// sibling items set in different sizes, a text of the English table on a screen in another
// language, a picture laid over the box a text stands on, and buttons whose touch areas overlap,
// touch or stand unevenly in a row.
// Pictures too: a framed picture (a badge, a bubble, a card) cut by the window's edge, a backdrop
// larger than the window that it cuts on one side only, a carousel that offers an arrow with
// nothing beyond it or has stepped past its last entry into emptiness, a tile of a row or grid
// across the edge of a band drawn under it, and a panel of the screen under a pop-up that stands
// out past the pop-up's frame.
// Each of those faults starts with its kind in brackets ("[off-centre]", "[across-edge]",
// "[sibling-size]", "[language]", "[overlap]", "[spacing]", "[covers-box]": a picture laid over a
// part of the box that holds a text, "[cut-picture]", "[backdrop]", "[carousel]", "[across-band]",
// "[stands-out]"). And over the window as a whole: a backdrop that ends inside the window
// ("[hard-edge]") or whose key art the window cuts ("[key-art]"), a dimmer or backdrop short of what
// the window shows ("[uncovered]"), corner controls off the window's corners ("[corner]"), and a row
// of tabs off the middle of the bar under it ("[tabs-off-bar]").
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/CCGeometry.h"

namespace kvengine {
class CCNode;
class CCTexture2D;
} // namespace kvengine
class KVScrollScalableItem;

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

/// The node's content rectangle (scale, rotation and anchor applied) in window points; of a label
/// laid out in a fixed box, the part its letters take.
Box worldBox(kvengine::CCNode* node);
/// The node's whole content rectangle in window points, a label's fixed box included.
Box contentBox(kvengine::CCNode* node);
/// The node's text when it is a label with some, else empty.
std::string textOf(kvengine::CCNode* node);
/// A readable path of the node: the classes (and tags) from the root down, and its text.
std::string describe(kvengine::CCNode* node, kvengine::CCNode* root);

/// The texts a screen may show: those of the chosen language's table and those of the English
/// one, each with runs of white space made one space.
struct TextTables {
    std::string language; ///< the chosen language's code ("de")
    std::set<std::string> chosen;
    std::set<std::string> english;
    /// Reads `file` ("key = text" lines, "\n" for a line break) into `into`; false when unread.
    static bool read(const std::string& file, std::set<std::string>& into);
    /// `text` with its white space runs made one space and trimmed.
    static std::string normalise(const std::string& text);
};

class LayoutCheck {
public:
    /// What a tolerance of a rounding error allows, in points.
    static constexpr float kSlack = 1.5f;
    /// The part of a label's height above and below its letters (the font's line spacing).
    static constexpr float kLeading = 0.2f;
    /// How far, in points, a button's only caption may stand sideways from the button's middle.
    static constexpr float kOffCentre = 6.0f;
    /// How much larger one label of a role may be set than its siblings.
    static constexpr float kSizeSpread = 1.06f;
    /// How far apart the gaps of one row of buttons may be, in points.
    static constexpr float kGapSpread = 4.0f;

    /// How much of a framed picture's drawing the window may cut away before a player sees it cut.
    static constexpr float kCutShare = 0.04f;
    /// How much more a backdrop may reach past one edge of the window than past the opposite one.
    static constexpr float kBleedSpread = 8.0f;
    /// The least size of a panel of the screen under a pop-up, as a share of the pop-up's frame.
    static constexpr float kPanelShare = 0.02f;

    /// The window of the design's size (the part of the design plane a player sees).
    explicit LayoutCheck(const kvengine::CCSize& window)
        : m_window(window), m_visible{0, 0, window.width, window.height} {}
    /// The window as all it shows of the plane (CCDirector::getVisibleRect): past the design frame
    /// on a desktop wider or taller than the picture may stretch to. Texts and pictures are cut
    /// only at its edges.
    explicit LayoutCheck(const kvengine::CCRect& shown)
        : m_window(shown.size), m_visible{shown.origin.x, shown.origin.y, shown.origin.x + shown.size.width,
                                          shown.origin.y + shown.size.height} {}
    /// The screen a pop-up (the root checked) is laid over: its panels must stand wholly under the
    /// pop-up's frame or clear of it. Not owned; the root's own subtree in it is left out.
    void setScreenBelow(kvengine::CCNode* below) { m_below = below; }

    /// Leaves out the subtrees of nodes with this tag (a backdrop that lies under everything).
    void ignoreTagged(int tag) { m_ignoredTags.push_back(tag); }
    /// Checks the language of every label against these tables (not owned; null: not checked).
    void useTexts(const TextTables* texts) { m_texts = texts; }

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
    void checkRows();
    void checkCoveredFrames();
    void checkSiblingSizes();
    /// Framed pictures cut by the window's edge, and backdrops it cuts on one side only.
    void checkCutPictures();
    /// The screen's carousels of entries against the arrows it offers.
    void checkCarousels();
    /// Tiles of a row or grid across the edge of a band drawn under them.
    void checkTilesOnBands();
    /// The panels of the screen below a pop-up that stand out past its frame.
    void checkScreenBelow();
    /// A backdrop that ends inside the window, beside the band or a copy of itself.
    void checkBackdropEdges();
    /// A backdrop whose key art the window cuts.
    void checkBackdropKeyArt();
    void checkCovering();     ///< "[uncovered]": a dimmer or backdrop short of the window (LayoutCheckCover)
    void checkCorners();      ///< "[corner]": corner controls off the window's corners (LayoutCheckCover)
    void checkTabsOverBars(); ///< a row of tabs centred over the bar under it (LayoutCheckTabs.cpp)
    /// The picture under the label's centre that it is drawn on, or null.
    const Drawn* pictureUnder(const Drawn& label, const Box& box) const;
    void checkCentring(const Drawn& label, const Box& ink, const Drawn* under, const std::string& name);
    void checkEdgesUnder(const Drawn& label, const Box& ink, const Drawn* under, float leading,
                         const std::string& name);
    void fault(const std::string& text);
    /// The part (0..1) of the rectangle over which `picture` shows an opaque texel; -1 when the
    /// picture is no textured sprite (its rectangle then stands for its drawing).
    float opaqueShare(kvengine::CCNode* picture, const Box& over, int across = 16, int up = 4);
    /// The alpha of every texel of the texture, rows from the top.
    const std::vector<unsigned char>& alphaOf(kvengine::CCTexture2D* texture);
    /// The rectangle of the picture's drawn (opaque) texels; its whole box when it is no textured
    /// sprite or draws nothing.
    Box drawnBox(kvengine::CCNode* picture);

    kvengine::CCSize m_window;
    Box m_visible;
    kvengine::CCNode* m_below = nullptr;
    /// The alpha of each texture read in this check, by texture name.
    std::map<unsigned, std::vector<unsigned char>> m_alpha;
    kvengine::CCNode* m_root = nullptr;
    std::string m_where;
    std::vector<Drawn> m_drawn;                     ///< every visible node, in drawing order
    std::vector<kvengine::CCNode*> m_targets;       ///< the menu items a touch can reach
    std::vector<kvengine::CCNode*> m_rowItems;      ///< those and the chosen tabs (a lone item each)
    std::vector<KVScrollScalableItem*> m_carousels; ///< the carousels shown
    std::vector<std::string> m_faults;
    std::vector<int> m_ignoredTags;
    const TextTables* m_texts = nullptr;
    /// The labels of each role (see checkSiblingSizes), with the size each is set in.
    std::map<std::string, std::vector<std::pair<kvengine::CCNode*, float>>> m_roles;
};

} // namespace layouttest
