/*
 * Runs one respawn countdown shared by the coins of a map. Start hooks up the coins and counts
 * those already collected, CoinCollected starts the clock, and a slow routine calls CheckRespawn
 * to update labels or bring the coins back. The start time is a saved value, so the countdown
 * carries on between sessions.
 */
#include "pickups/CoinController.h"

#include "data/TempData.h"
#include "pickups/Coin.h"
#include "pickups/CoinUI.h"
#include "pickups/Gem.h"
#include "pickups/GemController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/Clock.h"
#include "platform/core/SceneObject.h"

namespace torvalo {

SaveData::ZBSaveDateTime& CoinController::CoinCollectedTime() {
    static SaveData::ZBSaveDateTime clock{std::string(SaveData::CoinCollectedTimeKey)};
    return clock;
}

// With a delay of two hours and a start 30 minutes ago this gives 1:30:00; below zero means the
// countdown has run out.
platform::TimeSpan CoinController::RemainingTime() {
    return RespawnDelay() - (platform::Clock::UtcNow() - CoinCollectedTime().Value());
}

void CoinController::Awake() { Instance = this; }

void CoinController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void CoinController::Start() {
    totalCoins = static_cast<int>(worldCoins.size());
    coinsCollected = 0;
    for (const auto& ref : worldCoins) {
        Coin* coin = ref.Get();
        if (!coin) continue;
        // Set before OnStart, which takes the coin's material from the controller.
        coin->controller = this;
        coin->OnStart();
        if (coin->IsCollected()) ++coinsCollected;
    }
    if (!TempData::coinsRespawnable) return;
    StartRoutine(IRespawnCheck());
    if (RemainingTime() < platform::TimeSpan()) RespawnAllCoins();
}

void CoinController::CoinCollected() {
    // A running countdown is left alone, so later pick-ups do not put the respawn off.
    if (RemainingTime() < platform::TimeSpan()) CoinCollectedTime().SetValue(platform::Clock::UtcNow());
    ++coinsCollected;
    if (PickupHooks::showCoinCollected) PickupHooks::showCoinCollected(coinsCollected, totalCoins);
}

void CoinController::RespawnAllCoins() {
    for (const auto& ref : worldCoins)
        if (Coin* coin = ref.Get()) coin->RespawnCoin();
    coinsCollected = 0;
}

void CoinController::RelinquishAllUI() {
    for (const auto& ref : worldCoins)
        if (Coin* coin = ref.Get()) coin->RemoveUI();
}

CoinUI* CoinController::GetFreeUI() const {
    for (CoinUI* label : coinUI)
        if (label && !label->IsShown()) return label;
    return coinUI.empty() ? nullptr : coinUI.back();
}

void CoinController::CheckRespawn(std::size_t count) {
    if (!TempData::coinsRespawnable || PickupHooks::EventRunning()) return;
    const platform::TimeSpan remaining = RemainingTime();
    // RespawnAllCoins zeroes coinsCollected, which stops the popup from repeating at the next
    // check.
    if (remaining < platform::TimeSpan() && coinsCollected > 0 && PickupHooks::HudShowing()) {
        PickupHooks::CoinPopup(kAllRespawned);
        RespawnAllCoins();
        CoinCollectedTime().SetValue(platform::DateTime::MinValue());
    }
    for (std::size_t i = 0; i < count && i < worldCoins.size(); ++i) {
        Coin* coin = worldCoins[i].Get();
        // Coins respawned just above no longer count as collected and get no label.
        if (coin && coin->IsCollected()) coin->UpdateCoinText(remaining);
    }
}

platform::Routine CoinController::IRespawnCheck() {
    const std::size_t count = worldCoins.size();
    while (TempData::coinsRespawnable) {
        co_await platform::Wait(TempData::waitForSlowUpdate);
        // The setting may have changed during the wait.
        if (!TempData::coinsRespawnable) break;
        CheckRespawn(count);
    }
}

}  // namespace torvalo
