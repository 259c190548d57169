#pragma once
// The speed-trap result screen: the manager hands it the measured speed before showing it.
#include "ui/menus/IMenu.h"

namespace torvalo {

class MenuSpeedTrap : public IMenu {
public:
    float currentSpeed = 0.0f;  ///< the speed the camera measured (km/h)
};

}  // namespace torvalo
