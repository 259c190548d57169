/*
 * Passes the engine's callbacks on to the car components that are set and skips null ones. Input
 * goes ahead of the controller in each step, so the controller works with inputs written in that
 * same step.
 */
#include "vehicle/VehicleRunner.h"

#include "vehicle/RigidbodyPause.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleStandardInput.h"
#include "vehicle/VehicleTireEffects.h"

namespace torvalo::vehicle {

void VehicleRunner::Awake() {
    if (controller) controller->OnAwake();
    if (audio) audio->OnAwake();
}

void VehicleRunner::OnEnable() {
    if (input) input->OnEnabled(controller);
    if (pause && controller) pause->OnEnabled(controller, controller->rigidbody());
    if (controller) controller->OnEnabled();
    if (audio) audio->OnEnabled();
}

void VehicleRunner::Update() {
    if (input) input->OnUpdate();
    if (pause) pause->OnUpdate();
    // A disabled controller also silences audio's frame work here, and the tyre effects' step in
    // FixedUpdate, while input and pause keep running.
    if (controller && controller->enabled()) {
        controller->OnUpdate();
        if (audio) audio->OnUpdate();
    }
}

void VehicleRunner::FixedUpdate() {
    if (input) input->OnFixedUpdate();
    if (pause) pause->OnFixedUpdate();
    if (controller && controller->enabled()) {
        controller->OnFixedUpdate();
        if (tireEffects) tireEffects->OnFixedUpdate();
    }
}

void VehicleRunner::OnDisable() {
    if (input) input->OnDisabled();
    if (controller) controller->OnDisabled();
    if (audio) audio->OnDisabled();
    if (tireEffects) tireEffects->OnDisabled();
}

}  // namespace torvalo::vehicle
