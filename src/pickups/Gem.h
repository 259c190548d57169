#pragma once
// One gem lying in the world. Driving the player's car through it adds its reward to the saved
// gems and marks it collected for good ("GemCollected_" + guid, with the time in
// "TimeCollected_" + guid). Gems never come back.
#include <cstdint>
#include <memory>
#include <string>

#include "data/SaveData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace platform {
class ParticleSystem;
namespace ui {
class Animator;
}
}

namespace torvalo {

class GemController;

class Gem : public platform::Behaviour {
public:
    /// Gems added per pick-up; set from the remote money multiplier when a gem starts.
    static inline std::int32_t GemsToBeAwardedOnCollection = 1;
    /// Seconds between the pick-up and the gem disappearing.
    static constexpr double kCollectDelay = 1.0;

    /// The gem's identity in the save keys (set once, before the gem starts).
    std::string guid;
    platform::Collider* thisCollider = nullptr;
    platform::ParticleSystem* coinBust = nullptr;
    /// Plays the trigger "Collect" on pick-up (optional).
    platform::ui::Animator* anims = nullptr;
    /// The map's gem controller (set by the controller as it starts the gem).
    GemController* controller = nullptr;

    /// Gems per pick-up for a money multiplier: a hundredth of it, halves to even, at least 1.
    static std::int32_t AwardFor(int moneyMultiplier);
    /// The persisted collected flag.
    bool IsCollected();

    /// The controller starts every gem: award; a collected gem hides.
    void OnStart();
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    SaveData::ZBSaveBool& Flag();
    platform::Routine ICollect();

    std::unique_ptr<SaveData::ZBSaveBool> collected_;
    std::unique_ptr<SaveData::ZBSaveDateTime> timeCollected_;
    bool collecting_ = false;
};

}  // namespace torvalo
