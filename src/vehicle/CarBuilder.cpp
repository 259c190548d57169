#include "vehicle/CarBuilder.h"

#include <vector>

#include "platform/assets/Assets.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RigidbodyInterpolation.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/VirtualCamera.h"
#include "vehicle/ExtraVisualLights.h"
#include "vehicle/RigidbodyPause.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/VehicleRunner.h"
#include "vehicle/VehicleStandardInput.h"
#include "vehicle/VehicleTireEffects.h"
#include "vehicle/VehicleVisualEffects.h"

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

namespace {

/// The parts every drivable car has, as built.
struct DrivableParts {
    platform::Rigidbody* body = nullptr;
    platform::MeshRenderer* bodyRenderer = nullptr;
    platform::MeshRenderer* windowRenderer = nullptr;
    VehicleController* controller = nullptr;
    VehicleDamage* damage = nullptr;
    VehicleAudio* audio = nullptr;
    VehicleTireEffects* effects = nullptr;
    VehicleStandardInput* input = nullptr;
    RigidbodyPause* pause = nullptr;
};

/// Body with its trim: sub-mesh 0 the paint, sub-mesh 1 the sills, roof rails and dim tail lamps
/// (the slot the event-car livery takes).
std::shared_ptr<platform::Mesh> GameBodyMesh(const CarTemplate& t) {
    MeshBuilder b;
    const Vec3 s = t.bodySize;
    constexpr int nx = 4, ny = 2, nz = 10;
    const Vec3 cell(s.x / nx, s.y / ny, s.z / nz);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            for (int k = 0; k < nz; ++k) {
                b.SetTransform(At({-s.x * 0.5f + cell.x * (float(i) + 0.5f), t.bodyHeight + cell.y * (float(j) + 0.5f),
                                   -s.z * 0.5f + cell.z * (float(k) + 0.5f)}));
                b.AddBox(cell);
            }
    if (t.cabinSize.y > 0.0f) {
        b.SetTransform(At({0, t.bodyHeight + s.y + t.cabinSize.y * 0.5f, t.cabinOffset}));
        b.AddBox(t.cabinSize);
    }
    b.BeginSubMesh();
    for (float x : {-1.0f, 1.0f}) {
        b.SetColor(Vec4(1.0f));
        b.SetTransform(At({x * (s.x * 0.5f + 0.01f), t.bodyHeight + 0.08f, 0.0f}));
        b.AddBox({0.04f, 0.12f, s.z * 0.8f});
        if (t.cabinSize.y > 0.0f) {
            b.SetTransform(At({x * t.cabinSize.x * 0.4f, t.bodyHeight + s.y + t.cabinSize.y + 0.02f, t.cabinOffset}));
            b.AddBox({0.05f, 0.04f, t.cabinSize.z * 0.9f});
        }
        b.SetColor(Vec4(2.5f, 0.2f, 0.2f, 1.0f));
        b.SetTransform(At({x * s.x * 0.35f, t.bodyHeight + s.y * 0.65f, -s.z * 0.5f - 0.005f}));
        b.AddBox({0.35f, 0.12f, 0.02f});
    }
    return b.Build(t.name + "Body");
}

std::shared_ptr<platform::Material> Unlit(const Vec4& color, bool soft) {
    auto m = platform::Material::Create("Unlit");
    m->SetColor("_Color", color);
    m->EnableKeyword("_ALPHABLEND_ON");
    if (soft) m->SetTexture("_MainTex", platform::ProceduralTextures::SoftCircle());
    return m;
}

SceneObject* Part(const char* name, platform::Transform& parent, const Vec3& at, std::shared_ptr<platform::Mesh> mesh,
                  std::shared_ptr<platform::Material> material, platform::MeshRenderer** renderer = nullptr) {
    SceneObject* obj = SceneObject::Create(name, &parent);
    obj->transform().SetLocalPosition(at);
    auto* r = obj->AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
    if (renderer) *renderer = r;
    return obj;
}

/// A camera-facing glow disc looking along +Z or -Z, hidden until lit.
SceneObject* Glow(const char* name, platform::Transform& parent, const Vec3& at, bool backwards, const Vec4& color) {
    MeshBuilder b;
    b.SetTransform(glm::rotate(platform::Mat4(1.0f), backwards ? -glm::half_pi<float>() : glm::half_pi<float>(), platform::kRight));
    b.AddPlane(0.55f, 0.55f);
    SceneObject* obj = Part(name, parent, at, b.Build("Glow"), Unlit(color, true));
    obj->GetComponent<platform::MeshRenderer>()->castShadows = false;
    obj->SetActive(false);
    return obj;
}

/// Two lamps mirrored across the car as one renderer.
std::shared_ptr<platform::Mesh> LampPair(float x, float y, float z, const Vec3& size) {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        b.SetTransform(At({side * x, y, z}));
        b.AddBox(size);
    }
    return b.Build("Lamps");
}

std::shared_ptr<platform::Mesh> SteeringWheelMesh() {
    MeshBuilder b;
    constexpr int segments = 16;
    constexpr float radius = 0.18f;
    for (int k = 0; k < segments; ++k) {
        const float a = glm::two_pi<float>() * float(k) / float(segments);
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), a, platform::kForward) * At({0.0f, radius, 0.0f}));
        b.AddBox({2.0f * radius * std::sin(glm::pi<float>() / segments) * 1.1f, 0.03f, 0.03f});
    }
    for (float a : {-90.0f, 90.0f, 180.0f}) {
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::radians(a), platform::kForward) * At({0.0f, radius * 0.5f, 0.0f}));
        b.AddBox({0.04f, radius, 0.02f});
    }
    b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kRight));
    b.AddCylinder(0.05f, 0.05f, 12);
    return b.Build("SteeringWheel");
}

std::shared_ptr<platform::Mesh> ArrowMesh() {
    MeshBuilder b;
    b.SetTransform(At({0.0f, 0.0f, -0.25f}));
    b.AddBox({0.22f, 0.1f, 0.9f});
    for (float side : {-1.0f, 1.0f}) {
        b.SetTransform(At({side * 0.2f, 0.0f, 0.3f}) * glm::rotate(platform::Mat4(1.0f), glm::radians(side * 45.0f), platform::kUp));
        b.AddBox({0.16f, 0.1f, 0.65f});
    }
    return b.Build("ChaseArrow");
}

/// The body, glass, bumpers, wheels and driving components on a root made inactive.
DrivableParts BuildDrivable(const CarTemplate& t, SceneObject* root, bool gameLook) {
    DrivableParts parts;
    auto* body = root->AddComponent<platform::Rigidbody>();
    body->SetMass(t.mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    body->SetAngularDrag(0.05f);
    auto* hull = root->AddComponent<platform::MeshCollider>();
    hull->SetConvexPoints(HullPoints(t));
    body->SetCenterOfMass(t.centerOfMass);
    parts.body = body;

    // Looks: the body (paint and lights, or paint and trim), the glass and two bumpers that can be
    // knocked in. The game's cars keep their exterior on its own object so the cockpit can replace it.
    SceneObject* shell = root;
    if (gameLook) {
        shell = SceneObject::Create("Body", &root->transform());
        auto trim = Lit(Vec4(0.12f, 0.12f, 0.13f, 1.0f));
        trim->name = "Trim";
        parts.bodyRenderer = shell->AddComponent<platform::MeshRenderer>(GameBodyMesh(t), nullptr);
        parts.bodyRenderer->SetSharedMaterials({Paint(), trim});
    } else {
        parts.bodyRenderer = root->AddComponent<platform::MeshRenderer>(BodyMesh(t), Paint());
        parts.bodyRenderer->SetSharedMaterials({Paint(), Lit(Vec4(1.0f, 0.95f, 0.85f, 1.0f), true)});
    }
    SceneObject* windows = SceneObject::Create("Windows", &shell->transform());
    auto glass = platform::Material::Create("Glass");
    glass->SetColor("_Color", Vec4(0.2f, 0.25f, 0.3f, 0.6f));
    parts.windowRenderer = windows->AddComponent<platform::MeshRenderer>(WindowMesh(t), glass);
    std::vector<platform::Transform*> nodes;
    for (float end : {1.0f, -1.0f}) {
        SceneObject* bumper = SceneObject::Create(end > 0 ? "FrontBumper" : "RearBumper", &shell->transform());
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
    damage->Setup({parts.bodyRenderer}, hull, nodes, {parts.windowRenderer});
    controller->damage = damage;
    auto* audio = root->AddComponent<VehicleAudio>();
    audio->Setup(*controller, damage);
    auto* effects = root->AddComponent<VehicleTireEffects>();
    effects->Setup(*controller);
    parts.controller = controller;
    parts.damage = damage;
    parts.audio = audio;
    parts.effects = effects;
    parts.input = root->AddComponent<VehicleStandardInput>();
    parts.pause = root->AddComponent<RigidbodyPause>();
    return parts;
}

/// The cockpit: dashboard, seats, a frame of pillars and roof, and the steering wheel in front of
/// the driver's eye. Hidden until the cockpit view asks for it.
SceneObject* BuildCockpit(const CarTemplate& t, SceneObject* root, const Vec3& eye, VehicleVisualEffects& fx) {
    SceneObject* cockpit = SceneObject::Create("Interior", &root->transform());
    const Vec3 s = t.bodySize, c = t.cabinSize;
    const float sill = t.bodyHeight + s.y;
    const float front = t.cabinOffset + c.z * 0.5f;
    auto dark = Lit(Vec4(0.08f, 0.08f, 0.09f, 1.0f));
    auto seat = Lit(Vec4(0.25f, 0.12f, 0.08f, 1.0f));
    Part("Dashboard", cockpit->transform(), {0.0f, sill + 0.05f, front - 0.2f}, MeshBuilder::Box({c.x * 0.95f, 0.25f, 0.4f}), dark);
    Part("Bonnet", cockpit->transform(), {0.0f, sill - 0.05f, (front + s.z * 0.5f) * 0.5f},
         MeshBuilder::Box({s.x * 0.95f, 0.06f, s.z * 0.5f - front}), Paint());
    for (float x : {-1.0f, 1.0f}) {
        Part("Seat", cockpit->transform(), {x * s.x * 0.22f, sill - 0.1f, eye.z - 0.15f}, MeshBuilder::Box({0.5f, 0.5f, 0.5f}), seat);
        Part("Pillar", cockpit->transform(), {x * c.x * 0.48f, sill + c.y * 0.5f, front - 0.05f}, MeshBuilder::Box({0.06f, c.y, 0.08f}),
             dark);
    }
    if (c.y > 0.0f)
        Part("Roof", cockpit->transform(), {0.0f, sill + c.y - 0.03f, t.cabinOffset}, MeshBuilder::Box({c.x, 0.05f, c.z}), dark);
    SceneObject* wheel = Part("SteeringWheel", cockpit->transform(), eye + Vec3(0.0f, -0.3f, 0.5f), SteeringWheelMesh(), dark);
    // The rim faces the driver, its column leaning forward and down.
    wheel->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    fx.steeringWheel = &wheel->transform();
    cockpit->SetActive(false);
    return cockpit;
}

/// Head, brake and reverse lamps with their glows and the headlight beam.
void BuildLamps(const CarTemplate& t, SceneObject* root, SceneObject* shell, VehicleVisualEffects& fx) {
    const Vec3 s = t.bodySize;
    const float y = t.bodyHeight + s.y * 0.65f;
    const float nose = s.z * 0.5f + 0.02f, tail = -s.z * 0.5f - 0.02f;
    auto lens = Lit(Vec4(1.0f, 0.97f, 0.9f, 1.0f));
    lens->SetColor("_EmissionColor", Vec4(1.0f, 0.95f, 0.8f, 1.0f));
    auto brake = Lit(Vec4(0.9f, 0.05f, 0.05f, 1.0f));
    brake->SetColor("_EmissionColor", Vec4(1.0f, 0.05f, 0.02f, 1.0f));
    auto reverse = Lit(Vec4(1.0f, 1.0f, 1.0f, 1.0f), true);
    Part("Headlights", shell->transform(), Vec3(0.0f), LampPair(s.x * 0.35f, y, nose, {0.35f, 0.12f, 0.04f}), lens,
         &fx.headlightsRenderer);
    Part("BrakeLights", shell->transform(), Vec3(0.0f), LampPair(s.x * 0.35f, y, tail, {0.36f, 0.13f, 0.04f}), brake,
         &fx.brakesRenderer);
    Part("ReverseLights", shell->transform(), Vec3(0.0f), LampPair(s.x * 0.18f, y, tail, {0.12f, 0.08f, 0.05f}), reverse,
         &fx.reverseRenderer);
    fx.isInstancedMats = true;
    fx.headlightIndex = 0;
    fx.breaklightIndex = 0;
    fx.shouldHideMesh = true;
    fx.brakesRenderer->SetEnabled(false);
    fx.reverseRenderer->SetEnabled(false);
    for (float x : {-1.0f, 1.0f}) {
        fx.headlightSprites.push_back(Glow("HeadlightGlow", shell->transform(), {x * s.x * 0.35f, y, nose + 0.03f}, false,
                                           Vec4(1.0f, 0.95f, 0.8f, 0.8f)));
        fx.breakSprites.push_back(Glow("BrakeGlow", shell->transform(), {x * s.x * 0.35f, y, tail - 0.03f}, true,
                                       Vec4(1.0f, 0.1f, 0.05f, 0.8f)));
        fx.reverseSprites.push_back(Glow("ReverseGlow", shell->transform(), {x * s.x * 0.18f, y, tail - 0.04f}, true,
                                         Vec4(1.0f, 1.0f, 1.0f, 0.7f)));
    }
    // The beam rides on the car itself so it keeps lighting the road from the cockpit view.
    SceneObject* beam = SceneObject::Create("HeadlightBeam", &root->transform());
    beam->transform().SetLocalPosition({0.0f, y, nose + 0.1f});
    beam->transform().SetLocalEulerAngles({6.0f, 0.0f, 0.0f});
    auto* light = beam->AddComponent<platform::Light>(platform::LightType::Spot);
    light->range = 45.0f;
    light->spotAngle = 70.0f;
    light->intensity = 2.5f;
    light->shadows = false;
    beam->SetActive(false);
    fx.realTimeLight = beam;
}

/// A view camera riding with the car, below every scene camera until the camera controller
/// raises it.
platform::VirtualCamera* ViewCamera(const char* name, SceneObject* root, const Vec3& at, const Vec3& lookAt, float fov, float nearClip) {
    SceneObject* obj = SceneObject::Create(name, &root->transform());
    obj->transform().SetLocalPosition(at);
    auto* cam = obj->AddComponent<platform::VirtualCamera>();
    cam->priority = 0;
    cam->SetFollow(&root->transform());
    cam->SetLookAt(&root->transform());
    cam->followOffset = at;
    cam->lookAtOffset = lookAt;
    cam->fieldOfView = fov;
    cam->nearClipPlane = nearClip;
    cam->farClipPlane = 1500.0f;
    return cam;
}

/// Red and blue roof lamps taking turns.
void BuildLightBar(const CarTemplate& t, SceneObject* root, SceneObject* shell) {
    const float top = t.bodyHeight + t.bodySize.y + std::max(t.cabinSize.y, 0.0f) + 0.06f;
    auto lamp = [&](const char* name, float x, const Vec4& color) {
        auto m = Lit(color, true);
        return Part(name, shell->transform(), {x, top, t.cabinOffset}, MeshBuilder::Box({0.45f, 0.1f, 0.22f}), m);
    };
    LightCouple couple;
    couple.light1 = lamp("LightBarRed", -0.3f, Vec4(1.0f, 0.05f, 0.05f, 1.0f));
    couple.light2 = lamp("LightBarBlue", 0.3f, Vec4(0.1f, 0.2f, 1.0f, 1.0f));
    couple.pattern.keys = {{0.0f, 1.0f}, {1.0f, -1.0f}};
    couple.maxSteps = 2;
    auto* bar = root->AddComponent<ExtraVisualLights>();
    bar->updateTime = 0.25f;
    bar->lights.push_back(couple);
}

}  // namespace

SceneObject* CarBuilder::Build(const CarTemplate& t, platform::Scene& scene, const Vec3& position, const platform::Quat& rotation) {
    SceneObject* root = SceneObject::Create(t.name, scene);
    root->tag = "Player";
    // Built inactive: every part is wired before the first Awake and OnEnable.
    root->SetActive(false);
    root->transform().SetPositionAndRotation(position, rotation);
    const DrivableParts parts = BuildDrivable(t, root, false);
    auto* runner = root->AddComponent<VehicleRunner>();
    runner->controller = parts.controller;
    runner->damage = parts.damage;
    runner->audio = parts.audio;
    runner->tireEffects = parts.effects;
    runner->input = parts.input;
    runner->pause = parts.pause;
    root->SetActive(true);
    return root;
}

SceneObject* CarBuilder::BuildGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, platform::Scene& scene, const Vec3& position,
                                      const platform::Quat& rotation) {
    SceneObject* root = SceneObject::Create(EnumText(vehicleId), scene);
    root->transform().SetPositionAndRotation(position, rotation);
    return DressGameCar(t, vehicleId, root);
}

SceneObject* CarBuilder::BuildGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, const platform::InstantiateParams& params) {
    return DressGameCar(t, vehicleId, platform::Assets::CreateRoot(EnumText(vehicleId), params));
}

SceneObject* CarBuilder::DressGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, SceneObject* root) {
    root->tag = "Player";
    root->SetActive(false);
    const DrivableParts parts = BuildDrivable(t, root, true);
    SceneObject* shell = &parts.bodyRenderer->sceneObject();
    const Vec3 s = t.bodySize;

    auto* fx = root->AddComponent<VehicleVisualEffects>();
    BuildLamps(t, root, shell, *fx);
    for (const Wheel& w : parts.controller->wheels)
        if (w.tyreSmoke) fx->tireSmokes.push_back(w.tyreSmoke);
    SceneObject* arrow = Part("ChaseArrow", root->transform(), {0.0f, t.bodyHeight + s.y + std::max(t.cabinSize.y, 0.0f) + 1.4f, 0.0f},
                              ArrowMesh(), Unlit(Vec4(1.0f, 0.85f, 0.1f, 1.0f), false));
    arrow->SetActive(false);
    fx->chaseCarDirection = &arrow->transform();

    // The driver sits on the left, eyes just under the roof.
    const Vec3 eye(-s.x * 0.22f, t.bodyHeight + s.y + std::max(t.cabinSize.y, 0.3f) * 0.55f, t.cabinOffset - t.cabinSize.z * 0.05f);
    SceneObject* cockpit = BuildCockpit(t, root, eye, *fx);

    MeshBuilder quad;
    quad.AddPlane(s.x * 1.15f, s.z * 1.0f);
    auto flat = quad.Build("UnderCar");
    platform::MeshRenderer* glow = nullptr;
    Part("Underglow", root->transform(), {0.0f, 0.04f, 0.0f}, flat, Unlit(Vec4(0.0f, 0.0f, 0.0f, 1.0f), true), &glow);
    glow->castShadows = false;
    SceneObject* shadow = Part("BlobShadow", root->transform(), {0.0f, 0.02f, 0.0f}, flat, Unlit(Vec4(0.0f, 0.0f, 0.0f, 0.55f), true));
    shadow->GetComponent<platform::MeshRenderer>()->castShadows = false;

    if (vehicleId == VehicleIds::Ids::PoliceCar) BuildLightBar(t, root, shell);

    auto* manager = root->AddComponent<VehicleManager>();
    manager->vehicleType = vehicleId;
    manager->carBody = shell;
    manager->carInterior = cockpit;
    manager->shadowHolder = shadow;
    manager->bodyColourData = {{parts.bodyRenderer, 0}};
    manager->windowColorData = {{parts.windowRenderer, 0}};
    manager->underglowData = {{glow, 0}};
    const float bumperY = t.bodyHeight + 0.35f, nose = s.z * 0.5f + 0.15f;
    manager->virtualCamsList = {
        ViewCamera("ChaseView", root, t.camera.followOffset, t.camera.lookAtOffset, t.camera.fieldOfView, 0.3f),
        ViewCamera("BumperView", root, {0.0f, bumperY, nose}, {0.0f, bumperY, nose + 20.0f}, 70.0f, 0.05f),
        ViewCamera("CockpitView", root, eye, eye + Vec3(0.0f, -0.5f, 10.0f), 65.0f, 0.05f),
    };
    root->SetActive(true);
    return root;
}

}  // namespace torvalo::vehicle
