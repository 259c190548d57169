/*
 * Latches the reset key per frame, then in the physics step reads buttons and keys, turns forward
 * and reverse into throttle or brake according to the car's speed, and writes the result to the
 * target.
 */
#include "vehicle/VehicleStandardInput.h"

#include "data/TempData.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle {

using platform::Input;
using platform::Key;

namespace {
constexpr float kThreshold = 0.1f;
}

void VehicleStandardInput::OnEnabled(VehicleController* controller) {
    if (!target) target = controller;
}

void VehicleStandardInput::OnUpdate() {
    // Kept as a flag because a key press lasts one frame, and a frame may pass without a physics
    // step.
    if (target && Input::GetKeyDown(resetVehicleKey)) doReset = true;
}

void VehicleStandardInput::OnFixedUpdate() {
    if (!target) return;
    float forward = 0, reverse = 0, steer = 0, handbrake = 0;
    // With input disabled the four values stay 0 and are still written, so no old throttle or
    // steering lingers.
    if (target->IsInputEnabled()) {
        if (TempData::acceleratePressed || Input::GetKey(Key::W) || Input::GetKey(Key::Up))
            forward = 1;
        else if (TempData::brakePressed || Input::GetKey(Key::S) || Input::GetKey(Key::Down))
            reverse = 1;
        if (TempData::steerLeftPressed || Input::GetKey(Key::A) || Input::GetKey(Key::Left))
            steer = -1;
        else if (TempData::steerRightPressed || Input::GetKey(Key::D) || Input::GetKey(Key::Right))
            steer = 1;
        if (TempData::handbrakePressed || Input::GetKey(Key::Space)) handbrake = 1;
    }
    // Brake while rolling forward, drive backwards from a stand, brake a backwards roll first.
    const float speed = target->speed();
    // Reverse held at speed 5 gives brake 1; at 0.05 it gives throttle -1. Forward held at -3
    // gives brake 1 and throttle 0 until the roll is slower than 0.1.
    float throttle = forward, brake = 0;
    if (speed > kThreshold) {
        throttle = forward;
        brake = reverse;
    } else if (reverse > kThreshold) {
        throttle = -reverse;
        brake = 0;
    } else if (forward > kThreshold && speed < -kThreshold) {
        throttle = 0;
        brake = forward;
    }
    target->steerInput = steer;
    target->throttleInput = throttle;
    target->brakeInput = brake;
    target->handbrakeInput = handbrake;
    if (doReset) {
        target->ResetVehicle();
        doReset = false;
    }
}

void VehicleStandardInput::OnDisabled() {
    if (!target) return;
    target->steerInput = 0;
    target->throttleInput = 0;
    target->brakeInput = 0;
    target->handbrakeInput = 0;
}

}  // namespace torvalo::vehicle
