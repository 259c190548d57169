/*
 * Splits the pause in two: OnUpdate only flips the wish on a key press, and OnFixedUpdate acts
 * when that wish differs from pausedState. Each change is thus carried out once, inside a physics
 * step, and two presses between steps cancel out.
 */
#include "vehicle/RigidbodyPause.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle {

void RigidbodyPause::OnEnabled(VehicleController* controller, platform::Rigidbody* body) {
    vehicle = controller;
    rbody = body;
}

void RigidbodyPause::OnUpdate() {
    if (platform::Input::GetKeyDown(key)) pause = !pause;
}

void RigidbodyPause::OnFixedUpdate() {
    if (!rbody) return;
    auto setWheels = [&](bool enabled) {
        // Wheel colliders follow their objects' active state: the wheel objects go on and off.
        for (platform::WheelCollider* w : sceneObject().GetComponentsInChildren<platform::WheelCollider>(true))
            w->sceneObject().SetActive(enabled);
    };
    if (pause && !pausedState) {
        // Both speeds are read while the body is still dynamic, since they are all the release has
        // to go on.
        velocity = rbody->velocity();
        angularVelocity = rbody->angularVelocity();
        rbody->SetIsKinematic(true);
        if (vehicle) vehicle->SetEnabled(false);
        setWheels(false);
        pausedState = true;
    } else if (!pause && pausedState) {
        rbody->SetIsKinematic(false);
        setWheels(true);
        if (vehicle) vehicle->SetEnabled(true);
        // Forces act only on a dynamic body, so this follows SetIsKinematic(false). VelocityChange
        // adds the stored speeds directly, whatever the mass.
        rbody->AddForce(velocity, platform::ForceMode::VelocityChange);
        rbody->AddTorque(angularVelocity, platform::ForceMode::VelocityChange);
        pausedState = false;
    }
}

}  // namespace torvalo::vehicle
