#pragma once
// One coin lying in the world. Driving the player's car through it adds its reward to the saved
// coins and marks this very coin collected in the store ("CoinCollected_" + guid). A collected
// coin lies flat and grey while coins respawn (with a countdown label when the player is near),
// and is hidden otherwise.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "platform/core/TimeSpan.h"

namespace platform {
class MeshRenderer;
class ParticleSystem;
namespace ui {
class Animator;
}
}  // namespace platform

namespace torvalo {

class CoinController;
class CoinUI;

class Coin : public platform::Behaviour {
public:
    /// Coins added per pick-up; set from the remote money multiplier when a coin starts.
    static inline std::int32_t CoinsToBeAwardedOnCollection = 25;
    /// How far an available coin floats above where it lies when collected (m).
    static constexpr float kRaise = 0.75f;
    static constexpr float kAvailableScale = 2.0f;
    static constexpr float kCollectedScale = 1.0f;
    /// Beyond this distance from the player's car (m) a coin shows no countdown.
    static constexpr float kLabelRange = 90.0f;
    /// Height of the countdown label over the coin (m).
    static constexpr float kLabelHeight = 2.0f;
    /// Seconds between the pick-up and the coin settling into its collected look.
    static constexpr double kCollectDelay = 1.0;
    static constexpr const char* kAlreadyCollected = "Coin will be available later";

    /// The coin's identity in the save keys (set once, before the coin starts).
    std::string guid;
    platform::Collider* thisCollider = nullptr;
    std::vector<platform::MeshRenderer*> goldBarMeshRenderer;
    /// The sparkle while the coin is available (optional).
    platform::ParticleSystem* coinBust = nullptr;
    /// Plays the trigger "Collect" on pick-up (optional).
    platform::ui::Animator* anims = nullptr;
    /// The countdown label this coin shows, or null.
    CoinUI* coinUIHolder = nullptr;
    /// The map's coin controller (set by the controller as it starts the coin).
    CoinController* controller = nullptr;

    /// Coins per pick-up for a money multiplier: a quarter of it, halves to even, at least 1.
    static std::int32_t AwardFor(int moneyMultiplier);
    /// share × money multiplier rounded to the nearest integer (halves to even), at least 1.
    static std::int32_t Award(double share, int moneyMultiplier);
    /// The persisted collected flag.
    bool IsCollected();
    /// Raised and large (not collected, or respawned).
    bool IsRaised() const { return raised_; }

    /// The controller starts every coin before anything else: award, look and label.
    void OnStart();
    /// Back to available: label released, flag cleared, standard look, raised, sparkling.
    void RespawnCoin();
    /// Gives the countdown label back (hidden).
    void RemoveUI();
    /// Shows the time left on the label while the player's car is near; releases it when far.
    void UpdateCoinText(platform::TimeSpan remaining);
    /// The label's text for a remaining time, "hh:mm:ss".
    static std::string CountdownText(platform::TimeSpan remaining);

    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    SaveData::ZBSaveBool& Flag();
    void SetLook(bool available);
    void SetMaterial(bool collectedLook);
    void Settle();
    platform::Routine ICollect();

    std::unique_ptr<SaveData::ZBSaveBool> collected_;
    platform::Vec3 restPosition_{0.0f};
    bool started_ = false, raised_ = false, collecting_ = false;
};

}  // namespace torvalo
