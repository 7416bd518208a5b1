#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/nodes/CCMenuItem.h"

#include <vector>

namespace kvengine {
class CCNode;
class CCObject;
class CCSprite;
} // namespace kvengine
class KVButton;
class KVPearlCountItem;

/// Where the screens put what they share, so that the Back button, the pearl counter and the HUD's
/// buttons stand at the same place on every screen and on every desktop.
///
/// Every corner control is placed through cornerPoint, from the corners of all the window shows
/// (CCDirector::getVisibleRect, which reaches past the design frame on a desktop wider or taller
/// than it), kMargin points in from the window's edges. The top row's centre line lies where a
/// control of the row's height (the Back button's) has its top kMargin below the window's top; the
/// Back button's left edge is kMargin from the left, the pearl counter's right edge (or a screen's
/// forward button's, as the world map's Squad) kMargin from the right.
///
///     KVScreenGrid::addBackButton(this, "Options_Screen_Back", this,
///                                 menu_selector(KVOptionsScreenView::onBackButton), 2, kBackTag);
///     KVScreenGrid::placePearlCounter(pearls, this);
class KVScreenGrid {
public:
    /// Distance of the corner controls from the window's edges.
    static constexpr float kMargin = 20.0f;
    /// The corners of the window.
    enum class Corner { kTopLeft, kTopRight, kBottomLeft, kBottomRight };
    /// The Back button's kind: the orange arrow button.
    static constexpr int kBackButtonKind = 17;
    /// Height of the top row: that of the Back button's picture.
    static constexpr float kTopRowHeight = 56.0f;
    /// Room a caption keeps from each end of the bar or plate it is written on.
    static constexpr float kCaptionInset = 8.0f;

    /// The design frame's size in points.
    static kvengine::CCSize window();
    /// The top row's centre line, in the points of a parent at the plane's origin.
    static float topRowY();
    /// Where a control of `size` (scaled) with the anchor `anchor` is placed in `corner` of all the
    /// window shows, in the points of `parent` as it stands now (null: a parent at the plane's
    /// origin, as the menu screens stand): kMargin in from the corner's side edge; in a top corner
    /// centred on the top row, in a bottom one its bottom edge kMargin above the window's.
    static kvengine::CCPoint cornerPoint(Corner corner, const kvengine::CCSize& size,
                                         const kvengine::CCPoint& anchor, const kvengine::CCNode* parent);

    /// The Back button captioned with the localised `textKey`, added to `view` at z with tag and
    /// placed by placeBackButton; null (logged by the button) when its pictures are not loaded.
    static KVButton* addBackButton(kvengine::CCNode* view, const char* textKey, kvengine::CCObject* target,
                                   kvengine::SEL_MenuHandler selector, int z, int tag);
    /// The placements below work in the points of `parent`: the button's or counter's own parent
    /// when it has one, else the parent given (the layer it is about to join), else a parent at
    /// the plane's origin. A button's position is the centre of its item, whatever its anchor.
    /// In the top-left corner.
    static void placeBackButton(KVButton* button, const kvengine::CCNode* parent = nullptr);
    /// In the top-right corner.
    static void placeTopRight(KVButton* button, const kvengine::CCNode* parent = nullptr);
    /// In the bottom-right corner.
    static void placeBottomRight(KVButton* button, const kvengine::CCNode* parent = nullptr);
    /// Centred across the window, bottom edge kMargin above the window's bottom.
    static void placeBottomCentre(KVButton* button, const kvengine::CCNode* parent = nullptr);
    /// In the top-right corner, anchored on its right middle: a count that grows keeps its pearl
    /// where it was.
    static void placePearlCounter(KVPearlCountItem* counter, const kvengine::CCNode* parent = nullptr);
    /// The troops, shop and equipment screens give their fixed elements as points of one layout:
    /// the 800 x 600 window's, drawn with its middle at x kLayoutMiddleX. layoutPoint is such a
    /// point on this window, the layout moved by layoutShift().
    static kvengine::CCPoint layoutPoint(float x, float y);
    /// The middle of that layout, across: 16 points right of its window's.
    static constexpr float kLayoutMiddleX = 416.0f;
    /// How far the 960-wide window lowers the layout.
    static constexpr float kWideLayoutDrop = 32.0f;
    /// The move from the layout to this window: the layout's middle onto the window's, and on the
    /// 960-wide window kWideLayoutDrop lower. (-16, 0) on the 800-wide window, (+64, -32) on the
    /// 960-wide one.
    static kvengine::CCPoint layoutShift();

    /// Tag of the stretched end columns coverVisibleRect lays beside a backdrop.
    static constexpr int kBackdropEndTag = 9630;
    /// Places a screen's full-window backdrop (already added to its view) over all the window shows
    /// (CCDirector::getVisibleRect): centred on the design frame, as high as the window (scaled
    /// alike across and up). Backdrops are drawn wider than the frame, as wide as a 32:9 desktop
    /// shows, with the frame's picture in their middle; on a desktop wider still, each end's
    /// outermost column, drawn calm, is stretched out to the window's edge (tag kBackdropEndTag, at
    /// the backdrop's z). Every screen's backdrop goes through here (KVScreenView::
    /// addBackgroundPicture does it for those it adds). Returns those end columns, for a backdrop
    /// that fades to give them its fade.
    static std::vector<kvengine::CCSprite*> coverVisibleRect(kvengine::CCSprite* backdrop);

    /// The box a node covers in its parent's points (its content size scaled, from its anchor).
    static kvengine::CCRect boxOf(const kvengine::CCNode* node);
};
