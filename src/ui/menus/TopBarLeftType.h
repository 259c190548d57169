#pragma once
// The navigation button the top bar shows on its left, chosen by the menu in front.

namespace torvalo {

/// None = 0, Back = 1, Home = 2, Settings = 3, Garage = 4.
enum class TopBarLeftType { None = 0, Back = 1, Home = 2, Settings = 3, Garage = 4 };

}  // namespace torvalo
