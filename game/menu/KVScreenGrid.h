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

/// Where the front-end screens put what they share, so that the Back button and the pearl counter
/// stand at the same place on every screen and at every window width (800 or 960 points, 600 high).
///
/// The corners keep kMargin points from the window's edges. The top row's centre line lies where
/// the Back button's top is kMargin below the window's top; the Back button's left edge is kMargin
/// from the left, the pearl counter's right edge (or a screen's forward button's, as the world
/// map's Squad) kMargin from the right.
///
///     KVScreenGrid::addBackButton(this, "Options_Screen_Back", this,
///                                 menu_selector(KVOptionsScreenView::onBackButton), 2, kBackTag);
///     KVScreenGrid::placePearlCounter(pearls);
class KVScreenGrid {
public:
    /// Distance of the corner controls from the window's edges.
    static constexpr float kMargin = 20.0f;
    /// The Back button's kind: the orange arrow button.
    static constexpr int kBackButtonKind = 17;
    /// Height of the top row: that of the Back button's picture.
    static constexpr float kTopRowHeight = 56.0f;
    /// Room a caption keeps from each end of the bar or plate it is written on.
    static constexpr float kCaptionInset = 8.0f;

    /// The window's size in points.
    static kvengine::CCSize window();
    /// The top row's centre line.
    static float topRowY();

    /// The Back button captioned with the localised `textKey`, placed by placeBackButton and added
    /// to `view` at z with tag; null (logged by the button) when its pictures are not loaded.
    static KVButton* addBackButton(kvengine::CCNode* view, const char* textKey, kvengine::CCObject* target,
                                   kvengine::SEL_MenuHandler selector, int z, int tag);
    /// Left edge kMargin from the window's left, centred on the top row.
    static void placeBackButton(KVButton* button);
    /// Right edge kMargin from the window's right, centred on the top row.
    static void placeTopRight(KVButton* button);
    /// Right edge kMargin from the window's right, bottom edge kMargin above the window's bottom.
    static void placeBottomRight(KVButton* button);
    /// Centred across the window, bottom edge kMargin above the window's bottom.
    static void placeBottomCentre(KVButton* button);
    /// Anchored on its right middle, kMargin from the window's right, on the top row: a count that
    /// grows keeps its pearl where it was.
    static void placePearlCounter(KVPearlCountItem* counter);
    /// A point of the screens laid out on the 800 x 600 layout whose middle is x 416 (troops, shop,
    /// equipment), on this window: moved by (+64, -32) on the wide one, and by -16 across on the
    /// narrow one, so that the layout stands centred on both.
    static kvengine::CCPoint layoutPoint(float x, float y);
    /// The middle of that layout, across.
    static constexpr float kLayoutMiddleX = 416.0f;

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
