#pragma once
// Lets an animation write a text from its events (the steps of a countdown, for example).
#include <string>

#include "platform/core/Behaviour.h"

namespace platform::ui {
class Text;
}

namespace torvalo {

class AnimationEventSetter : public platform::Behaviour {
public:
    platform::ui::Text* txtCountdown = nullptr;

    /// Writes value into txtCountdown (nothing without one).
    void SetText(const std::string& value);
};

}  // namespace torvalo
