#pragma once
// The front menus' shared pieces, in the game's style: icon-and-word buttons, counter cards,
// badges, a title plate and the colours these screens add to the common style.
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/ui/Build.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Style.h"

namespace torvalo::front {

inline const platform::Vec4 kGold = platform::ui::Style::Hex(0xFFD34DFF);
/// A soft dark band at the bottom edge, so white text reads over any world or garage picture.
inline const platform::Vec4 kBottomShade = platform::ui::Style::Hex(0x050A1AD9);
/// Behind the pause screen: the world stays visible but quiet.
inline const platform::Vec4 kPauseDim = platform::ui::Style::Hex(0x050A18B8);

/// A button with an icon on its left and a bold word filling the rest; place needs its size.
platform::ui::Button* IconTextButton(platform::ui::Build::Parent parent, const std::string& name, const char* icon,
                                     const std::string& text, const platform::ui::Place& place,
                                     platform::ui::ButtonStyle style);
/// A dark card with an icon, a small caption and a big value; returns the value text (named valueName).
platform::ui::Text* StatCard(platform::ui::Build::Parent parent, const std::string& name, const std::string& valueName,
                             const std::string& caption, const char* icon, const platform::ui::Place& place);
/// A white rounded outline (drawn sliced): the look of a choice that is not the chosen one,
/// beside the filled rounded rectangle of the chosen one.
platform::ui::Sprite OutlineSprite();
/// A small red disc with a mark at the top-right corner of parent.
void Badge(platform::ui::Build::Parent parent, const std::string& mark);
/// The cars-collected count every screen shows: owned cars over the catalogue's cars ("2/27").
std::string CarsCollectedText();

}  // namespace torvalo::front
