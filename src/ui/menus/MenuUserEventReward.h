#pragma once
// The event reward screen: the manager hands it the coins won before showing it.
#include "ui/menus/IMenu.h"

namespace torvalo {

class MenuUserEventReward : public IMenu {
public:
    int reward = 0;  ///< coins
};

}  // namespace torvalo
