#pragma once
// The lit objects of a map other than the city (whose map behaviour keeps its own list): they join
// the day-night cycle while the map runs and leave it when the map goes.
#include <vector>

#include "game/NightToggle.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace torvalo {

class MapNightLights : public platform::Behaviour {
public:
    /// Joins the light to the cycle now (it learns the time of day at once).
    void Add(NightLight& light);
    /// How many lights listen.
    std::size_t Count() const { return tokens_.size(); }

    void OnDestroy() override;

private:
    std::vector<platform::EventToken> tokens_;
};

}  // namespace torvalo
