#include "vehicle/CarBuilder.h"

#include <vector>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RigidbodyInterpolation.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "vehicle/RigidbodyPause.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleRunner.h"
#include "vehicle/VehicleStandardInput.h"
#include "vehicle/VehicleTireEffects.h"

namespace torvalo::vehicle {

using platform::MeshBuilder;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

namespace {

platform::Mat4 At(const Vec3& p) { return glm::translate(platform::Mat4(1.0f), p); }

std::shared_ptr<platform::Material> Paint() {
    auto m = platform::Material::Create("Car/Body");
    m->SetColor("_Color", Vec4(0.75f, 0.08f, 0.06f, 1.0f));
    return m;
}

std::shared_ptr<platform::Material> Lit(const Vec4& color, bool emissive = false) {
    auto m = platform::Material::Create("Standard");
    m->SetColor("_Color", color);
    if (emissive) {
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", color);
    }
    return m;
}

/// Body box, cabin and lights: sub-mesh 0 the paint, sub-mesh 1 the lights.
std::shared_ptr<platform::Mesh> BodyMesh(const CarTemplate& t) {
    MeshBuilder b;
    const Vec3 s = t.bodySize;
    const float midY = t.bodyHeight + s.y * 0.5f;
    // A box split in blocks so that dents have vertices to move.
    constexpr int nx = 4, ny = 2, nz = 10;
    const Vec3 cell(s.x / nx, s.y / ny, s.z / nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                const Vec3 c(-s.x * 0.5f + cell.x * (float(i) + 0.5f), t.bodyHeight + cell.y * (float(j) + 0.5f),
                             -s.z * 0.5f + cell.z * (float(k) + 0.5f));
                b.SetTransform(At(c));
                b.AddBox(cell);
            }
    if (t.cabinSize.y > 0.0f) {
        b.SetTransform(At({0, t.bodyHeight + s.y + t.cabinSize.y * 0.5f, t.cabinOffset}));
        b.AddBox(t.cabinSize);
    }
    b.BeginSubMesh();
    for (float x : {-1.0f, 1.0f}) {
        b.SetColor(Vec4(1.0f, 1.0f, 0.9f, 1.0f));
        b.SetTransform(At({x * s.x * 0.35f, midY + s.y * 0.15f, s.z * 0.5f + 0.01f}));
        b.AddBox({0.35f, 0.12f, 0.04f});
        b.SetColor(Vec4(0.9f, 0.05f, 0.05f, 1.0f));
        b.SetTransform(At({x * s.x * 0.35f, midY + s.y * 0.15f, -s.z * 0.5f - 0.01f}));
        b.AddBox({0.35f, 0.12f, 0.04f});
    }
    return b.Build(t.name + "Body");
}

/// The glass around the cabin, a little proud of it.
std::shared_ptr<platform::Mesh> WindowMesh(const CarTemplate& t) {
    MeshBuilder b;
    const Vec3 c = t.cabinSize;
    b.SetTransform(At({0, t.bodyHeight + t.bodySize.y + c.y * 0.55f, t.cabinOffset}));
    b.AddBox({c.x + 0.02f, c.y * 0.6f, c.z + 0.02f});
    return b.Build(t.name + "Windows");
}

/// Hull points of the body collider: the body box and the cabin, each corner.
std::vector<Vec3> HullPoints(const CarTemplate& t) {
    std::vector<Vec3> pts;
    const Vec3 s = t.bodySize * 0.5f;
    const float midY = t.bodyHeight + s.y;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}) pts.push_back({x * s.x, midY + y * s.y, z * s.z});
    if (t.cabinSize.y > 0.0f) {
        const Vec3 c = t.cabinSize * 0.5f;
        const float cy = t.bodyHeight + t.bodySize.y + c.y;
        for (float x : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) pts.push_back({x * c.x, cy + c.y, t.cabinOffset + z * c.z});
    }
    return pts;
}

}  // namespace

SceneObject* CarBuilder::Build(const CarTemplate& t, platform::Scene& scene, const Vec3& position, const platform::Quat& rotation) {
    SceneObject* root = SceneObject::Create(t.name, scene);
    root->tag = "Player";
    // Built inactive: every part is wired before the first Awake and OnEnable.
    root->SetActive(false);
    root->transform().SetPositionAndRotation(position, rotation);

    auto* body = root->AddComponent<platform::Rigidbody>();
    body->SetMass(t.mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    body->SetAngularDrag(0.05f);
    auto* hull = root->AddComponent<platform::MeshCollider>();
    hull->SetConvexPoints(HullPoints(t));
    body->SetCenterOfMass(t.centerOfMass);

    // Looks: the body (paint and lights), the glass and two bumpers that can be knocked in.
    auto* bodyRenderer = root->AddComponent<platform::MeshRenderer>(BodyMesh(t), Paint());
    bodyRenderer->SetSharedMaterials({Paint(), Lit(Vec4(1.0f, 0.95f, 0.85f, 1.0f), true)});
    SceneObject* windows = SceneObject::Create("Windows", &root->transform());
    auto glass = platform::Material::Create("Glass");
    glass->SetColor("_Color", Vec4(0.2f, 0.25f, 0.3f, 0.6f));
    auto* windowRenderer = windows->AddComponent<platform::MeshRenderer>(WindowMesh(t), glass);
    std::vector<platform::Transform*> nodes;
    for (float end : {1.0f, -1.0f}) {
        SceneObject* bumper = SceneObject::Create(end > 0 ? "FrontBumper" : "RearBumper", &root->transform());
        bumper->transform().SetLocalPosition({0, t.bodyHeight + 0.12f, end * (t.bodySize.z * 0.5f + 0.06f)});
        bumper->AddComponent<platform::MeshRenderer>(MeshBuilder::Box({t.bodySize.x * 0.95f, 0.22f, 0.14f}),
                                                     Lit(Vec4(0.12f, 0.12f, 0.12f, 1.0f)));
        nodes.push_back(&bumper->transform());
    }

    // Wheels: a collider at the mount, a holder posed from it with the tyre, and a caliper.
    auto tyreMat = Lit(Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    auto hubMat = Lit(Vec4(0.7f, 0.7f, 0.72f, 1.0f));
    auto tyreMesh = [&] {
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        b.AddCylinder(t.wheelRadius, t.wheelWidth, 16);
        return b.Build("Tyre");
    }();
    auto hubMesh = [&] {
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        b.AddCylinder(t.wheelRadius * 0.6f, t.wheelWidth + 0.02f, 10);
        b.SetTransform(platform::Mat4(1.0f));
        b.AddBox({t.wheelWidth + 0.04f, t.wheelRadius * 0.9f, 0.06f});
        return b.Build("Hub");
    }();
    std::vector<Wheel> wheels;
    for (std::size_t i = 0; i < t.wheels.size(); ++i) {
        const CarTemplateWheel& tw = t.wheels[i];
        SceneObject* colliderObj = SceneObject::Create("WheelCollider" + std::to_string(i), &root->transform());
        auto* wc = colliderObj->AddComponent<platform::WheelCollider>();
        wc->SetCenter(tw.position);
        wc->SetRadius(t.wheelRadius);
        wc->SetMass(t.wheelMass);
        wc->SetSuspensionDistance(t.suspensionDistance);
        platform::JointSpring spring;
        spring.spring = t.spring;
        spring.damper = t.damper;
        spring.targetPosition = t.targetPosition;
        wc->SetSuspensionSpring(spring);
        wc->SetForceAppPointDistance(t.wheelRadius * 0.5f);

        SceneObject* holder = SceneObject::Create("Wheel" + std::to_string(i), &root->transform());
        holder->transform().SetLocalPosition(tw.position);
        SceneObject* tyre = SceneObject::Create("Tyre", &holder->transform());
        tyre->AddComponent<platform::MeshRenderer>(tyreMesh, tyreMat);
        SceneObject* hub = SceneObject::Create("Hub", &tyre->transform());
        hub->AddComponent<platform::MeshRenderer>(hubMesh, hubMat);
        SceneObject* caliper = SceneObject::Create("Caliper" + std::to_string(i), &root->transform());
        caliper->AddComponent<platform::MeshRenderer>(MeshBuilder::Box({0.05f, 0.18f, 0.25f}), Lit(Vec4(0.8f, 0.1f, 0.1f, 1.0f)));

        Wheel w;
        w.wheelCollider = wc;
        w.wheelHolder = &holder->transform();
        w.wheelTransform = &tyre->transform();
        w.caliperTransform = &caliper->transform();
        w.steer = tw.steer;
        w.drive = tw.drive;
        w.brake = tw.brake;
        w.handbrake = tw.handbrake;
        wheels.push_back(w);
    }

    auto* controller = root->AddComponent<VehicleController>();
    controller->Setup(t, body, std::move(wheels));
    auto* damage = root->AddComponent<VehicleDamage>();
    damage->Setup({bodyRenderer}, hull, nodes, {windowRenderer});
    controller->damage = damage;
    auto* audio = root->AddComponent<VehicleAudio>();
    audio->Setup(*controller, damage);
    auto* effects = root->AddComponent<VehicleTireEffects>();
    effects->Setup(*controller);
    auto* input = root->AddComponent<VehicleStandardInput>();
    auto* pause = root->AddComponent<RigidbodyPause>();

    auto* runner = root->AddComponent<VehicleRunner>();
    runner->controller = controller;
    runner->damage = damage;
    runner->audio = audio;
    runner->tireEffects = effects;
    runner->input = input;
    runner->pause = pause;
    root->SetActive(true);
    return root;
}

}  // namespace torvalo::vehicle
