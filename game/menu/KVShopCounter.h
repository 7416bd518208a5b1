#pragma once
// Where the shop and the equipment screen lay out their two bands and what stands on them, in
// points of the 800 x 600 layout (the wide layout moves everything by (+64, -32), as the screens'
// own `at` functions do).
//
// The sand counter ("KV_FondBasZoneShop.png", its picture exactly the box below) holds, whole, the
// chosen item's name, its portrait and table of figures, its buy or Train button, the grid of
// portrait tiles and the page arrows either side of the grid: nothing on it runs across its edge
// onto the water. The dark band ("KV_FondhautZoneShop.png") above it holds the Stuff tab's title and
// description, and the equipment screen's creature name, level row and arrows. The class row of the
// Kelvos and Helmets tabs stands on the water between the tabs and the counter, its captions clear
// above the counter's edge, so that the item's name below that edge reads as the panel's title.
//
// Notes on the grid: a page of the Stuff tab is three rows of tiles, which fill the counter's
// height with the same margin above and below; the equipment list's two rows are the Stuff grid's
// upper two, leaving room under them for the Brainwash button. The shop's creatures and helmets wear
// a "new" mark standing on a tile's top edge, above the portrait it marks rather than on it: their
// two rows are further apart, so that a lower tile's mark stands in the gap under the upper tile.
namespace kvcounter {

/// The sand counter's box.
constexpr float kCounterCentreX = 416.0f;
constexpr float kCounterTop = 350.0f;
constexpr float kCounterBottom = 110.0f;
constexpr float kCounterCentreY = (kCounterTop + kCounterBottom) / 2;

/// The dark band's centre (its picture is 96 points high, its drawing the upper 92).
constexpr float kUpperBandCentreY = 410.0f;
/// The Stuff tab's title hangs from here, its description under it.
constexpr float kStuffTitleTop = 454.0f;
/// The equipment screen's creature name, its level row under it and the arrows beside both.
constexpr float kCreatureNameY = 432.0f;
constexpr float kLevelRowY = 396.0f;
constexpr float kCreatureArrowsY = 414.0f;

/// The panel of the chosen item, left of the grid: its name at the counter's top, the portrait
/// beside the table of figures (whose rows are centred on the portrait), the button under both.
constexpr float kItemNameX = 303.5f;
constexpr float kItemNameY = 328.0f;
constexpr float kPortraitY = 260.0f;
constexpr float kButtonY = 152.0f;

/// The grid's columns (tile centres; a tile is 66 x 71 points).
constexpr float kColumnX[3] = {532.0f, 603.0f, 674.0f};
/// Rows of the Stuff grid and the equipment list, and of the shop's creatures and helmets.
constexpr float kDenseRowY[3] = {kCounterCentreY + 70, kCounterCentreY, kCounterCentreY - 70};
constexpr float kSpacedRowY[2] = {kCounterCentreY + 48, kCounterCentreY - 48};
/// The page arrows, either side of the grid at its middle, their touch areas clear of the tiles.
constexpr float kLeftArrowX = 467.0f;
constexpr float kRightArrowX = 739.0f;
constexpr float kArrowY = kCounterCentreY;
/// The equipment screen's Brainwash button, under its two rows of helmets.
constexpr float kUnderGridX = kColumnX[1];

/// The shop's message for a tab or class with nothing to show, in the counter's middle.
constexpr float kEmptyMessageY = kCounterCentreY + 24;

} // namespace kvcounter
