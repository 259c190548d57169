#pragma once
// Flips an image through a list of pictures, one every half second, for as long as it is enabled;
// each enabling starts again from the first picture.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/ui/Sprite.h"

namespace platform::ui {
class Image;
}

namespace torvalo {

class SpriteSwitcher : public platform::Behaviour {
public:
    platform::ui::Image* imgSwitcher = nullptr;
    std::vector<platform::ui::Sprite> sprites;  ///< at least one
    int currentIndex = 0;
    /// The running flip routine, if any.
    platform::RoutineHandle cachedCorroutine{};

    void OnEnable() override;
    void OnDisable() override;

private:
    platform::Routine ISwitch();
};

}  // namespace torvalo
