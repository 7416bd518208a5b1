// The faults the layout check finds that are still to be mended. Each stays expected while it
// occurs; once it no longer does, the test names the entry to take out. A screen is named as the
// test calls it ("pause screen", "state 3"), or by the family of its numbered screens ("world map
// bubble"); the desktops and language, when given, narrow an entry to where it occurs; the fault's
// kind and a part of the node's path name it.
#include "LayoutFixture.h"

namespace layouttest {

namespace {
// The desktops on which the game lays out its 800-wide design, and those of the 960-wide one.
constexpr const char* kNarrow = "800x600 1280x1024";
constexpr const char* kWide = "960x600 1920x1080 2560x1080 2560x1440";
} // namespace

const std::vector<KnownFault> kKnownFaults = {
    // The combo sticker stands partly above the window's top edge, its lower edge under the
    // pearl count.
    {"hud combo sticker", "", "", "leaves the window", "KVHudComboSFX/CCSprite"},
    {"hud combo sticker", "", "", "is partly hidden by", "KVHudComboSFX/CCSprite"},
    // The troops screen's row of cards offers its arrow when every card is shown, and steps on
    // until only the last card is left.
    {"state 11", kWide, "", "[carousel]", "is offered"},
    {"state 13", kWide, "", "[carousel]", "is offered"},
    {"troops row step", "", "", "[carousel]", "is offered"},
    {"troops row step", "", "", "[carousel]", "stepped past its end"},
    // The troops panel and its title tab stand out above the squad pop-up.
    {"state 16", "", "", "[stands-out]", "KVTroopsScreenView/CCSprite"},
    // The 960-wide tiki backdrop stands at the left of the 800-wide window.
    {"state 5", kNarrow, "", "[backdrop]", "KVPlayScreenView/CCSprite"},
    {"state 6", kNarrow, "", "[backdrop]", "KVPlayScreenView/CCSprite"},
    {"state 8", kNarrow, "", "[backdrop]", "KVHuddleScreenView/CCSprite"},
    // The credits' row opens at the middle and trails off the right edge; stepped along, off
    // the left one.
    {"state 3", kWide, "", "[cut-picture]", "KVAboutItem"},
    {"credits row step", "", "", "[cut-picture]", "KVAboutItem"},
    {"credits row step", kWide, "", "leaves the window", "KVAboutItem"},
    // The world map's row of bubbles does the same.
    {"world map bubble", "", "", "[cut-picture]", "KVMissionItem"},
    // The shop's and the equipment's item tiles stand across the edges of the bands under them.
    {"state 12", "", "", "[across-band]", "KVPortraitRadioShopIcon"},
    {"state 14", "", "", "[across-band]", "KVPortraitRadioShopIcon"},
    {"shop kelvos", "", "", "[across-band]", "KVPortraitRadioShopIcon"},
    {"shop kelvos class", "", "", "[across-band]", "KVPortraitRadioShopIcon"},
    {"shop stuff", "", "", "[across-band]", "KVPortraitRadioShopIcon"},
    {"state 15", "", "", "[across-band]", "KVPortraitRadioIcon"},
};

} // namespace layouttest
