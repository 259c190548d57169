#pragma once
// One gate of a sprint: a trigger the player drives through, live one at a time in driving
// order. Opening, it widens from nothing to its full width over a second.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Transform;
}

namespace torvalo {

class SprintEvent;

class DriftGate : public platform::Behaviour {
public:
    /// Seconds the opening takes.
    static constexpr float kOpenSeconds = 1.0f;

    /// Its index in its sprint's gates.
    std::int32_t id = 0;
    /// The sprint it belongs to.
    platform::Ref<SprintEvent> thisEvent;
    /// Its full width (local x scale) as placed, read at set-up.
    float scale = 1.0f;
    /// Where the car is put back when the player respawns at this gate; the gate itself when unset.
    platform::Transform* carSpawnPos = nullptr;

    /// Remembers its sprint and index, reads its width and hides.
    void SetUpGate(SprintEvent* event, std::int32_t index);
    /// Shows the gate and opens it over a second, in a routine of the event controller (the
    /// gate's own object may go before the opening ends). Without a controller it opens at once.
    void EnableGate();
    /// Stops the player's car and puts it at carSpawnPos (or at the gate).
    void RespawnPlayer();

    /// The player's car drives in: the gate counts only when it is the next one, and then hides.
    void OnTriggerEnter(platform::Collider& other) override;

private:
    static platform::Routine IOpen(platform::Ref<DriftGate> gate);
};

}  // namespace torvalo
