/*
 * Pays the player once for touching a gem, then hides it. OnStart and OnEnable keep a gem hidden
 * whose saved flag is set; OnTriggerEnter does the saving, tells the controller and starts
 * ICollect, which hides the object after the effects. The guid has to be set before the flag is
 * first read, because the save keys are built from it.
 */
#include "pickups/Gem.h"

#include "data/ZBRemoteConfigData.h"
#include "pickups/Coin.h"
#include "pickups/GemController.h"
#include "pickups/PickupEffects.h"
#include "pickups/PickupHooks.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {

std::int32_t Gem::AwardFor(int moneyMultiplier) {
    return Coin::Award(0.01, moneyMultiplier);
}

SaveData::ZBSaveBool& Gem::Flag() {
    // Built on first use and then kept, so a guid changed afterwards would not reach the key.
    if (!collected_) collected_ = std::make_unique<SaveData::ZBSaveBool>(SaveData::GemCollectedKey(guid), false);
    return *collected_;
}

bool Gem::IsCollected() { return Flag().Value(); }

void Gem::OnStart() {
    GemsToBeAwardedOnCollection = AwardFor(ZBRemoteConfigData::MoneyMultipler());
    if (IsCollected()) sceneObject().SetActive(false);
}

void Gem::OnEnable() {
    // Without a guid the flag is left alone; reading it here would bind it to the key of an empty
    // one.
    if (!guid.empty() && IsCollected()) sceneObject().SetActive(false);
}

void Gem::OnDisable() { collecting_ = false; }

void Gem::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other) || collecting_ || IsCollected()) return;
    // Read once, so the amount saved and the amount logged agree.
    const std::int32_t award = GemsToBeAwardedOnCollection;
    {
        // Paid, marked taken and dated in one commit, so that a crash cannot pay it twice.
        platform::Prefs::Batch pickup;
        SaveData::AddGems(award);
        Flag().SetValue(true);
        if (!timeCollected_)
            timeCollected_ = std::make_unique<SaveData::ZBSaveDateTime>(SaveData::GemTimeCollectedKey(guid));
        timeCollected_->SetValue(platform::Clock::UtcNow());
    }
    if (controller) controller->GemCollected();
    collecting_ = true;
    StartRoutine(ICollect());
    PickupEffects::PlayCollect(coinBust, anims);
    platform::AnalyticsService::LogEvent("Collectible", "value", "Gem");
    platform::AnalyticsService::LogEarnCurrency("Gem", award);
}

platform::Routine Gem::ICollect() {
    // The one-second wait outlasts both the 0.6 s shrink and the 0.7 s sparks set up in
    // PickupEffects::Build.
    co_await platform::Wait(kCollectDelay);
    collecting_ = false;
    if (coinBust) coinBust->Stop();
    sceneObject().SetActive(false);
}

}  // namespace torvalo
