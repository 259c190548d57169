/*
 * Turns the car's state into sound each frame: three loops for engine, tyres and road, and a
 * fourth source for one-off impacts and breaking glass. Setup must run first, since OnUpdate does
 * nothing without a controller. OnEnabled only raises a flag, and OnUpdate starts the loops once
 * their objects are active.
 */
#include "vehicle/VehicleAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/audio/ClipSynth.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"

namespace torvalo::vehicle {

namespace {
/// Least time between two bump sounds of one wheel (s).
constexpr float kBumpGap = 0.25f;
/// Speed of full road roar (m/s).
constexpr float kRoarSpeed = 40.0f;
}  // namespace

platform::AudioSource* VehicleAudio::MakeSource(const char* name, const char* clip) {
    platform::SceneObject* obj = platform::SceneObject::Create(name, &transform());
    auto* src = obj->AddComponent<platform::AudioSource>();
    // A null clip makes a source that does not loop and has nothing of its own to play; the
    // one-off sounds are handed to it clip by clip.
    src->clip = clip ? platform::ClipLibrary::Standard().Get(clip) : nullptr;
    src->loop = clip != nullptr;
    src->playOnAwake = false;
    src->volume = 0.0f;
    src->spatialBlend = 0.8f;
    src->minDistance = 5.0f;
    src->maxDistance = 300.0f;
    src->output = platform::AudioMixerGroup::PlayersCar;
    return src;
}

void VehicleAudio::Setup(VehicleController& controller, VehicleDamage* damage) {
    controller_ = &controller;
    damage_ = damage;
    engine_ = MakeSource("EngineSound", "engine");
    tyres_ = MakeSource("TyreSound", "tyres");
    road_ = MakeSource("RoadSound", "road");
    effects_ = MakeSource("CarEffectsSound", nullptr);
    wheelAudio_.assign(controller.wheels.size(), {});
}

// Takes the present damage as the baseline, so damage the car already has is not heard as a fresh
// hit.
void VehicleAudio::OnAwake() { lastDamage_ = damage_ ? damage_->damage() : 0.0f; }

void VehicleAudio::OnEnabled() { playing_ = true; }

void VehicleAudio::OnDisabled() {
    playing_ = false;
    for (platform::AudioSource* s : {engine_, tyres_, road_})
        if (s) s->Stop();
}

void VehicleAudio::OnUpdate() {
    if (!controller_) return;
    const CarTemplate& t = controller_->carTemplate();
    const float rpm = std::max(controller_->engineRpm(), t.idleRpm);
    enginePitch_ = std::clamp(rpm / platform::ClipSynth::kEngineRpm, 0.3f, 4.0f);
    engineVolume_ = 0.35f + 0.65f * controller_->engineLoad();

    float slip = 0.0f;
    const float now = float(platform::Time::time());
    // A changed wheel count starts the per-wheel memory afresh, which keeps the index below in
    // range.
    if (wheelAudio_.size() != controller_->wheels.size()) wheelAudio_.assign(controller_->wheels.size(), {});
    for (std::size_t i = 0; i < controller_->wheels.size(); ++i) {
        platform::WheelCollider* wc = controller_->wheels[i].wheelCollider;
        if (!wc) continue;
        platform::WheelHit hit;
        WheelAudioData& a = wheelAudio_[i];
        if (!wc->GetGroundHit(hit)) {
            // Clearing the load means the first frame back on the ground only records a new one; a
            // bump needs a further rise after that.
            a.lastDownforce = 0.0f;
            continue;
        }
        slip = std::max(slip, std::hypot(hit.forwardSlip, hit.sidewaysSlip));
        // A landing or a kerb: the load jumps well past the wheel's share of the weight.
        const float share = std::max(wc->sprungMass() * 9.81f, 1.0f);
        // The rise is judged against the wheel's resting load, so heavy and light cars react
        // alike: 375 kg on a wheel is about 3680 N, and the jump must exceed bumpLoadRise times
        // that.
        if (a.lastDownforce > 0.0f && hit.force - a.lastDownforce > bumpLoadRise * share && now - a.lastWheelBumpTime > kBumpGap) {
            a.lastWheelBumpTime = now;
            ++bumps_;
            if (effects_) effects_->PlayOneShot(platform::ClipLibrary::Standard().Get("impact"), 0.3f);
        }
        a.lastDownforce = hit.force;
    }
    // Fades the squeal out below 3 m/s, so wheels spinning on a standing car stay silent; 1.5 m/s
    // gives half.
    const float moving = std::clamp(std::fabs(controller_->speed()) / 3.0f, 0.0f, 1.0f);
    // The wheel that slips most sets the volume. squealFullSlip must differ from squealStartSlip,
    // or this divides by zero.
    tyreVolume_ = std::clamp((slip - squealStartSlip) / (squealFullSlip - squealStartSlip), 0.0f, 1.0f) * moving;
    roadVolume_ = std::clamp(std::fabs(controller_->speed()) / kRoarSpeed, 0.0f, 1.0f) * 0.6f;

    // The loops start on the first frame the car runs (their objects are active by then).
    for (platform::AudioSource* s : {engine_, tyres_, road_})
        if (playing_ && s && s->clip && !s->isPlaying() && s->sceneObject().activeInHierarchy()) s->Play();
    if (engine_) {
        engine_->pitch = enginePitch_;
        engine_->volume = engineVolume_;
    }
    if (tyres_) tyres_->volume = tyreVolume_;
    if (road_) road_->volume = roadVolume_;

    if (damage_ && effects_) {
        const float d = damage_->damage();
        // Compared with the previous frame, so damage creeping up by 0.5 or less per frame makes
        // no sound.
        if (d > lastDamage_ + 0.5f) effects_->PlayOneShot(platform::ClipLibrary::Standard().Get("impact"), 1.0f);
        if (damage_->windowsBroken() && !lastWindowsBroken_)
            effects_->PlayOneShot(platform::ClipLibrary::Standard().Get("glass"), 1.0f);
        // Stored every frame, falls included, so hits after a repair are measured from the lower
        // value.
        lastDamage_ = d;
        lastWindowsBroken_ = damage_->windowsBroken();
    }
}

}  // namespace torvalo::vehicle
