#pragma once
// How a car is unlocked.
#include "data/EnumNames.h"

namespace torvalo {

/// Money = bought with coins; DistanceTravelled = earned by total kilometres driven.
TORVALO_ENUM(UnlockType, Money, DistanceTravelled)

}  // namespace torvalo
