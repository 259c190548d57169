#include "pickups/Coin.h"

#include <algorithm>
#include <cmath>

#include "data/ZBRemoteConfigData.h"
#include "data/TempData.h"
#include "pickups/CoinController.h"
#include "pickups/CoinUI.h"
#include "pickups/PickupEffects.h"
#include "pickups/PickupHooks.h"
#include "platform/prefs/Prefs.h"
#include "platform/core/Format.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {

namespace {

/// Nearest integer, halves to the even neighbour.
std::int32_t RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double rest = x - lower;
    double r = lower;
    // 2.5 has the even lower value 2 and stays 2; 3.5 has the odd lower value 3 and becomes 4.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(lower, 2.0) != 0.0)) r = lower + 1.0;
    return static_cast<std::int32_t>(r);
}

}  // namespace

// With a share of 0.25, a multiplier of 10 gives 2.5 and pays 2, while a multiplier of 1 gives
// 0.25, rounds to 0 and is lifted to the minimum of 1.
std::int32_t Coin::Award(double share, int moneyMultiplier) {
    return std::max<std::int32_t>(1, RoundHalfEven(share * moneyMultiplier));
}

std::int32_t Coin::AwardFor(int moneyMultiplier) { return Award(0.25, moneyMultiplier); }

// The key is built from guid on the first call and kept, so guid must be set before then.
SaveData::ZBSaveBool& Coin::Flag() {
    if (!collected_) collected_ = std::make_unique<SaveData::ZBSaveBool>(SaveData::CoinCollectedKey(guid), false);
    return *collected_;
}

bool Coin::IsCollected() { return Flag().Value(); }

void Coin::SetMaterial(bool collectedLook) {
    std::shared_ptr<platform::Material> material;
    if (controller) material = collectedLook ? controller->collectedMat : controller->standardMat;
    if (!material) return;
    for (platform::MeshRenderer* r : goldBarMeshRenderer)
        if (r) r->SetSharedMaterial(material);
}

// Positions are set from where the coin rests, never moved by a step, so that respawning an
// available coin again does not lift it further.
void Coin::SetLook(bool available) {
    raised_ = available;
    const float scale = available ? kAvailableScale : kCollectedScale;
    transform().SetLocalScale(platform::Vec3(scale));
    transform().SetLocalPosition(restPosition_ + platform::Vec3(0.0f, available ? kRaise : 0.0f, 0.0f));
}

void Coin::OnStart() {
    CoinsToBeAwardedOnCollection = AwardFor(ZBRemoteConfigData::MoneyMultipler());
    // Taken once: SetLook moves an available coin off this position, and a second start would
    // otherwise store the raised one as the resting place.
    if (!started_) restPosition_ = transform().localPosition();
    started_ = true;
    SetMaterial(false);
    if (!IsCollected()) {
        RemoveUI();
        SetLook(true);
        return;
    }
    if (coinBust) coinBust->Stop();
    if (TempData::coinsRespawnable) {
        SetMaterial(true);
    } else {
        sceneObject().SetActive(false);
        RemoveUI();
    }
}

void Coin::OnEnable() {
    // An empty guid is turned away before IsCollected, which would bind the flag to a key made
    // from it.
    if (guid.empty() || !IsCollected()) return;
    if (!TempData::coinsRespawnable) {
        sceneObject().SetActive(false);
        return;
    }
    if (coinBust) coinBust->Stop();
    // Hidden halfway through its pick-up: come back in the collected look.
    if (started_) Settle();
}

// Hiding the coin stops its pick-up routine; it settles when shown again.
void Coin::OnDisable() { collecting_ = false; }

void Coin::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other) || collecting_) return;
    if (IsCollected()) {
        PickupHooks::CoinPopup(kAlreadyCollected);
        return;
    }
    const std::int32_t award = CoinsToBeAwardedOnCollection;
    {
        // Paid and marked taken (and the respawn clock started) in one commit: a crash between
        // them would pay the same coin again at the next start.
        platform::Prefs::Batch pickup;
        SaveData::AddCoins(award);
        Flag().SetValue(true);
        if (controller) controller->CoinCollected();
    }
    collecting_ = true;
    StartRoutine(ICollect());
    PickupEffects::PlayCollect(coinBust, anims);
    platform::AnalyticsService::LogEvent("Collectible", "value", "Coin");
    platform::AnalyticsService::LogEarnCurrency("Coin", award);
}

void Coin::Settle() {
    if (coinBust) coinBust->Stop();
    SetLook(false);
    if (TempData::coinsRespawnable) {
        SetMaterial(true);
    } else {
        sceneObject().SetActive(false);
        RemoveUI();
    }
}

platform::Routine Coin::ICollect() {
    co_await platform::Wait(kCollectDelay);
    collecting_ = false;
    // RespawnCoin may have cleared the flag during the wait; the coin then keeps its available
    // look.
    if (IsCollected()) Settle();
}

void Coin::RespawnCoin() {
    RemoveUI();
    Flag().SetValue(false);
    SetMaterial(false);
    SetLook(true);
    if (coinBust) coinBust->Play();
}

void Coin::RemoveUI() {
    if (!coinUIHolder) return;
    coinUIHolder->sceneObject().SetActive(false);
    coinUIHolder = nullptr;
}

std::string Coin::CountdownText(platform::TimeSpan remaining) {
    const int parts[] = {remaining.Hours(), remaining.Minutes(), remaining.Seconds()};
    // Written by hand into a text short enough to need no heap: the respawn check relabels every
    // near coin each second.
    char text[8];
    for (int i = 0; i < 3; ++i) {
        if (parts[i] < 0 || parts[i] > 99)
            return platform::Format("{0:00}:{1:00}:{2:00}", parts[0], parts[1], parts[2]);
        text[i * 3] = char('0' + parts[i] / 10);
        text[i * 3 + 1] = char('0' + parts[i] % 10);
        if (i < 2) text[i * 3 + 2] = ':';
    }
    return std::string(text, sizeof text);
}

void Coin::UpdateCoinText(platform::TimeSpan remaining) {
    const std::optional<platform::Vec3> player = PickupHooks::PlayerPosition();
    if (!player) return;
    if (glm::length(*player - transform().position()) > kLabelRange) {
        RemoveUI();
        return;
    }
    if (!coinUIHolder) {
        coinUIHolder = controller ? controller->GetFreeUI() : nullptr;
        if (!coinUIHolder) return;
        coinUIHolder->transform().SetPosition(transform().position() + platform::Vec3(0.0f, kLabelHeight, 0.0f));
        coinUIHolder->sceneObject().SetActive(true);
    }
    coinUIHolder->SetTimer(CountdownText(remaining));
}

}  // namespace torvalo
