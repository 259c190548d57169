#pragma once
// How capable the device is, chosen at boot from its memory and changed in the settings.
#include "data/EnumNames.h"

namespace torvalo {

/// VeryLow = 0 … High = 3; also the names of the quality levels.
TORVALO_ENUM(DeviceRating, VeryLow, Low, Medium, High)

}  // namespace torvalo
