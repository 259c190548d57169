#pragma once
// The player car's sound: the engine loop follows rpm and load, the tyre squeal follows slip,
// the road roar follows speed; crashes, broken glass and hard suspension bumps play once.
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "vehicle/WheelAudioData.h"

namespace platform {
class AudioSource;
}

namespace torvalo::vehicle {

class VehicleController;
class VehicleDamage;

class VehicleAudio : public platform::Behaviour {
public:
    /// Tyre slip (combined, 0..) where the squeal starts and where it is at full volume.
    float squealStartSlip = 0.25f;
    float squealFullSlip = 0.8f;
    /// A rise in one wheel's load by this share of its static load in one step sounds a bump.
    float bumpLoadRise = 0.8f;

    /// Makes the sources (engine, tyres, road) under the car ; crashes are read from the damage each frame.
    void Setup(VehicleController& controller, VehicleDamage* damage);
    void OnAwake();
    void OnEnabled();
    /// Each frame: the sound parameters from the car's state.
    void OnUpdate();
    void OnDisabled();

    float enginePitch() const { return enginePitch_; }
    float engineVolume() const { return engineVolume_; }
    float tyreVolume() const { return tyreVolume_; }
    float roadVolume() const { return roadVolume_; }
    platform::AudioSource* engineSource() const { return engine_; }
    platform::AudioSource* tyreSource() const { return tyres_; }
    const std::vector<WheelAudioData>& wheelAudio() const { return wheelAudio_; }
    /// Bumps played since the start (for tests and tools).
    int bumpCount() const { return bumps_; }

private:
    platform::AudioSource* MakeSource(const char* name, const char* clip);

    VehicleController* controller_ = nullptr;
    VehicleDamage* damage_ = nullptr;
    platform::AudioSource* engine_ = nullptr;
    platform::AudioSource* tyres_ = nullptr;
    platform::AudioSource* road_ = nullptr;
    platform::AudioSource* effects_ = nullptr;
    std::vector<WheelAudioData> wheelAudio_;
    bool lastWindowsBroken_ = false;
    bool playing_ = false;
    float lastDamage_ = 0.0f;
    float enginePitch_ = 1.0f;
    float engineVolume_ = 0.0f;
    float tyreVolume_ = 0.0f;
    float roadVolume_ = 0.0f;
    int bumps_ = 0;
};

}  // namespace torvalo::vehicle
