/*
 * Runs the city from waking to removal, reaching traffic, menus and audio through MapHooks, whose
 * hooks may be empty and are tested before each call. OnAwake applies the reflection quality and
 * hands the player's car to traffic, waiting in a routine if there is none yet. OnStart joins the
 * lamps to the day and night cycle and may start the onboarding pointer. RemoveScene undoes the
 * lamps, routines and traffic, while the quality subscription lasts until OnDestroy.
 */
#include "game/CityMap.h"

#include "data/SaveData.h"
#include "data/TempData.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "platform/render/PlanarReflection.h"

namespace torvalo {

using Maps = SceneIds::Maps;

namespace {

struct ReflectorSetting {
    bool enabled;
    float farClipPlane;
    float resolutionMultiplier;
};

/// Reflections per rating: VeryLow, Low, Medium, High.
constexpr ReflectorSetting kReflections[] = {
    {false, 0.0f, 0.0f}, {true, 150.0f, 0.25f}, {true, 200.0f, 0.5f}, {true, 200.0f, 0.5f}};

}  // namespace

void CityMap::OnSettingsChange(DeviceRating rating) {
    const auto index = static_cast<std::size_t>(rating);
    // A rating beyond the table changes nothing.
    if (index >= std::size(kReflections)) return;
    const ReflectorSetting& s = kReflections[index];
    platform::PlanarReflection* mirror = puddleReflector.Get();
    if (!mirror) return;
    mirror->SetEnabled(s.enabled);
    // A disabled row stops here, so its zeros never reach the mirror; index 1 goes on to set 150 m
    // and 0.25.
    if (!s.enabled) return;
    mirror->farClipPlane = s.farClipPlane;
    mirror->resolutionMultiplier = s.resolutionMultiplier;
}

void CityMap::OnAwake() {
    if (!subscribed_) {
        // The callback captures this, so OnDestroy must unsubscribe it; subscribed_ keeps a
        // repeated wake from adding a second one.
        qualityToken_ = GlobalCallbacks::Instance()->onQualityChange.Subscribe(
            [this](DeviceRating rating) { OnSettingsChange(rating); });
        subscribed_ = true;
    }
    OnSettingsChange(TempData::DeviceRating());
    if (MapHooks::worldOnStart) MapHooks::worldOnStart();
    if (MapHooks::hasPlayerCar && MapHooks::hasPlayerCar()) {
        if (MapHooks::setTrafficPlayer) MapHooks::setTrafficPlayer();
    } else {
        StartRoutine(WaitForCar());
    }
    if (MapHooks::showWorldMenu) MapHooks::showWorldMenu();
}

platform::Routine CityMap::WaitForCar() {
    while (!(MapHooks::hasPlayerCar && MapHooks::hasPlayerCar())) co_await platform::NextFrame();
    if (MapHooks::setTrafficPlayer) MapHooks::setTrafficPlayer();
}

void CityMap::OnStart() {
    if (MapHooks::showTraffic) MapHooks::showTraffic(TempData::withTraffic);
    // Drops tokens of an earlier start, or each lamp would be registered twice.
    UnregisterLights();
    for (const platform::Ref<NightLight>& light : lightObjects) {
        platform::Ref<NightLight> ref = light;
        lightTokens_.push_back(NightToggle::Assign([ref](bool isDay) {
            if (NightLight* l = ref.Get()) l->OnDayNightSwitch(isDay);
        }));
    }
    TempData::inGarage = false;
    if (MapHooks::unmuteAudio) MapHooks::unmuteAudio();
    if (!SaveData::OnboardingHasSeenOffroad() || !SaveData::OnboardingHasSeenIndustrial() ||
        !SaveData::OnboardingHasSeenGarage())
        StartRoutine(PointOnwards());
}

platform::Routine CityMap::PointOnwards() {
    co_await platform::Wait(kPointerDelay);
    // The flags are read again after the delay, as they may have changed meanwhile. The first
    // unseen place wins: with offroad seen and industrial not, the pointer shows Industrial.
    Maps to = !SaveData::OnboardingHasSeenOffroad()      ? Maps::Offroad
              : !SaveData::OnboardingHasSeenIndustrial() ? Maps::Industrial
              : !SaveData::OnboardingHasSeenGarage()     ? Maps::Garage
                                                         : Maps::NotSet;
    if (to != Maps::NotSet && MapHooks::showIndicatorTo) MapHooks::showIndicatorTo(to);
}

void CityMap::RemoveScene(std::function<void()> onComplete) {
    (void)onComplete;
    UnregisterLights();
    // Ends a pending WaitForCar or PointOnwards, which could otherwise call its hook after the
    // city is left.
    StopAllRoutines();
    if (MapHooks::destroyTraffic) MapHooks::destroyTraffic();
}

void CityMap::UnregisterLights() {
    for (platform::EventToken& token : lightTokens_) NightToggle::DeAssign(token);
    // Emptying the list makes repeated calls harmless.
    lightTokens_.clear();
}

void CityMap::OnDestroy() {
    UnregisterLights();
    if (subscribed_) GlobalCallbacks::Instance()->onQualityChange.Unsubscribe(qualityToken_);
    subscribed_ = false;
}

}  // namespace torvalo
