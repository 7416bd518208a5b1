#pragma once
// The look of the stat tables that the equipment card and the shop's panel draw on the sand band:
// one font and size for names and figures, dark ink that reads on the light sand, and one grid of
// the 800 x 600 layout (moved with the rest on the wide one) for the portrait, the names, the
// figures and the gains beside them, ending clear of the portrait list to the right.
#include "engine/nodes/CCProtocols.h"
#include "game/menu/KVShopCounter.h"

namespace kvstattable {

inline const char* const kFont = "fonts/Kelvos-Kelvos.ttf";
/// Names and figures alike. Every stat name of every language fits kNameColumn at this size.
constexpr int kSize = 13;

/// The portrait and its glow, left of the table.
constexpr float kPortraitX = 225.0f;
/// The names' left end and the room they have before the figures.
constexpr float kNameX = 280.0f;
constexpr float kNameColumn = 100.0f;
/// The figures end here (right-aligned), a figure of three digits or a percentage after the name.
constexpr float kFigureRight = kNameX + kNameColumn + 28.0f;
/// A gain ("+12") starts this far after the figures' end and ends before kTableRight.
constexpr float kGainGap = 4.0f;
/// Where the table ends: the portrait list's left column starts a few points further.
constexpr float kTableRight = 441.0f;
/// The rows from the top, centred beside the portrait, between the item's name and the button on
/// the counter.
constexpr int kRows = 5;
constexpr float kRowStep = 17.0f;
constexpr float kRowY[kRows] = {kvcounter::kPortraitY + 2 * kRowStep, kvcounter::kPortraitY + kRowStep,
                                kvcounter::kPortraitY, kvcounter::kPortraitY - kRowStep,
                                kvcounter::kPortraitY - 2 * kRowStep};

inline const kvengine::ccColor3B kInk{58, 36, 18};
inline const kvengine::ccColor3B kGainInk{0, 98, 138};

/// The text keys of every stat name a table may show.
constexpr const char* kNameKeys[] = {
    "HP",
    "SP",
    "Attack",
    "Defense",
    "Kelvo stats: area damage",
    "Kelvo stats: area range",
    "Kelvo stats: shot damage",
    "Kelvo stats: shot range",
    "Kelvo stats: heal",
    "Kelvo stats: dash",
    "Kelvo stats: stamina regen",
    "Kelvo stats: power",
    "Kelvo stats: speed",
    "Kelvo stats: critics",
    "Kelvo stats: dodge",
    "Kelvo stats: Push of coef target",
    "Kelvo stats: Push of coef AOE",
    "Kelvo stats: weight",
};

} // namespace kvstattable
