#pragma once
// The kinds of challenge event (kept here because the per-run values and the save keys name them).
#include "data/EnumNames.h"

namespace torvalo {

/// BoxSmash = 0, RampJump = 1, Sprint = 2, SpeedTrap = 3, Chase = 4.
TORVALO_ENUM(EventStunt, BoxSmash, RampJump, Sprint, SpeedTrap, Chase)

}  // namespace torvalo
