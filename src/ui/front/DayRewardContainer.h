#pragma once
// One step of the daily reward schedule on the overlay: its background (today's step stands out),
// its day caption, its prize icon and amount.
#include "platform/core/Behaviour.h"

namespace platform::ui {
class Image;
class Text;
}  // namespace platform::ui

namespace torvalo {

class DayRewardContainer : public platform::Behaviour {
public:
    platform::ui::Image* background = nullptr;
    platform::ui::Image* imgIcon = nullptr;
    platform::ui::Text* txtDay = nullptr;
    platform::ui::Text* txtAmount = nullptr;
};

}  // namespace torvalo
