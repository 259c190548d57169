/*
 * Turns each wheel's ground slip into a strength from 0 to 1 that drives its skid trail and its
 * smoke emitter. Setup must run first: it stores the controller and creates the effect objects,
 * and the other methods return at once without it. The physics step then recomputes strength from
 * scratch, and disabling ends the marks and the smoke.
 */
#include "vehicle/VehicleTireEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkidTrail.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle {

void VehicleTireEffects::Setup(VehicleController& controller) {
    controller_ = &controller;
    for (std::size_t i = 0; i < controller.wheels.size(); ++i) {
        Wheel& w = controller.wheels[i];
        // Marks are laid in world space whatever their object: they live under the car.
        platform::SceneObject* marks = platform::SceneObject::Create("SkidMarks" + std::to_string(i), &transform());
        w.skidMarks = marks->AddComponent<platform::SkidTrail>();
        w.skidMarks->maxPoints = 600;
        platform::SceneObject* smoke = platform::SceneObject::Create("TyreSmoke" + std::to_string(i), &transform());
        // Places the emitter at the bottom of the wheel, one radius below the collider's centre.
        if (w.wheelCollider) smoke->transform().SetLocalPosition(w.wheelCollider->center() - platform::Vec3(0, w.wheelCollider->radius(), 0));
        smoke->transform().SetLocalRotation(glm::angleAxis(glm::pi<float>(), platform::kUp));
        auto* ps = smoke->AddComponent<platform::ParticleSystem>();
        ps->playOnAwake = false;
        ps->startColor = smokeColor;
        ps->startSize = 0.8f;
        ps->startSpeed = 1.5f;
        ps->startLifetime = 2.0f;
        ps->emissionRate = 0.0f;
        ps->drag = 1.5f;
        ps->gravityModifier = -0.05f;
        ps->endSizeMultiplier = 3.0f;
        ps->maxParticles = 200;
        // Wheels get the seeds 17, 18, 19 and so on, so their smoke differs from one another but
        // repeats from run to run.
        ps->randomSeed = std::uint32_t(17 + i);
        w.tyreSmoke = ps;
    }
}

void VehicleTireEffects::OnFixedUpdate() {
    if (!controller_) return;
    sliding_ = 0;
    for (Wheel& w : controller_->wheels) {
        if (!w.wheelCollider) continue;
        platform::WheelHit hit;
        float strength = 0.0f;
        const bool grounded = w.wheelCollider->GetGroundHit(hit);
        if (grounded) {
            // Slip only counts while the car moves: a standing wheel has nothing to slide on.
            const float slip = std::hypot(hit.forwardSlip, hit.sidewaysSlip);
            // With the default limits a slip of 0.6 gives (0.6 - 0.3) / 0.6 = 0.5; below 0.3 the
            // clamp gives 0, above 0.9 it gives 1.
            strength = std::clamp((slip - markStartSlip) / (markFullSlip - markStartSlip), 0.0f, 1.0f);
            // A forward slip of 0.5 or more still counts at a standstill, so wheels spinning on
            // the spot mark and smoke.
            if (std::fabs(controller_->speed()) < 1.0f && std::fabs(hit.forwardSlip) < 0.5f) strength = 0.0f;
        }
        if (w.skidMarks) {
            // An airborne wheel also arrives here with strength 0. Ending the segment keeps the
            // next slide from being joined to this one across the gap.
            if (strength > 0.0f)
                w.skidMarks->AddPoint(hit.point, hit.normal, controller_->carTemplate().wheelWidth, strength);
            else
                w.skidMarks->EndSegment();
        }
        if (w.tyreSmoke) {
            w.tyreSmoke->emissionRate = smokeRate * strength;
            // Copied again each step, so a new smoke colour takes effect without another Setup.
            w.tyreSmoke->startColor = smokeColor;
            if (strength > 0.0f && !w.tyreSmoke->isEmitting()) w.tyreSmoke->Play();
            if (strength == 0.0f && w.tyreSmoke->isEmitting()) w.tyreSmoke->Stop();
        }
        if (strength > 0.0f) ++sliding_;
    }
}

void VehicleTireEffects::OnDisabled() {
    if (!controller_) return;
    for (Wheel& w : controller_->wheels) {
        if (w.skidMarks) w.skidMarks->EndSegment();
        if (w.tyreSmoke) w.tyreSmoke->Stop();
    }
    sliding_ = 0;
}

}  // namespace torvalo::vehicle
