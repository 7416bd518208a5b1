// The faults the layout check finds that are still to be mended. Each stays expected while it
// occurs; once it no longer does, the test names the entry to take out. A screen is named as the
// test calls it ("pause screen", "state 3"), or by the family of its numbered screens ("world map
// bubble"); the desktops and language, when given, narrow an entry to where it occurs; the fault's
// kind and a part of the node's path name it.
#include "LayoutFixture.h"

namespace layouttest {

const std::vector<KnownFault> kKnownFaults = {};

} // namespace layouttest
