/*
 * Builds a drivable scene out of boxes and planes and publishes the player car's state as named
 * values. RegisterTestTrack ties it together: its scene builder lays out the world first, then
 * spawns the car and a camera that follows it. SpawnPlayer leaves the car's controller in
 * g_player, and the value readers reach it through Player(). The track's dimensions come from the
 * header's constants, so the built slope and SlopeHeightAt agree.
 */
#include "vehicle/TestTrack.h"

#include <cmath>

#include "data/SaveData.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/VirtualCamera.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleDamage.h"

namespace torvalo::vehicle {

using platform::Quat;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

namespace {

// Set by SpawnPlayer, so it refers to the car spawned last. Player() asks it again on each call.
platform::Ref<VehicleController> g_player;

std::shared_ptr<platform::Material> Lit(const Vec4& color) {
    auto m = platform::Material::Create("Standard");
    m->SetColor("_Color", color);
    return m;
}

/// A static box with its look: centre, full size, rotation.
SceneObject* Block(platform::Scene& scene, const char* name, const Vec3& centre, const Vec3& size, const Quat& rotation,
                   const Vec4& color, const char* material = "Asphalt") {
    SceneObject* obj = SceneObject::Create(name, scene);
    obj->transform().SetPositionAndRotation(centre, rotation);
    auto* box = obj->AddComponent<platform::BoxCollider>();
    box->SetSize(size);
    platform::PhysicMaterial pm;
    pm.friction = 0.8f;
    pm.name = material;
    box->SetMaterial(pm);
    obj->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Box(size), Lit(color));
    return obj;
}

/// A tilted slab whose top face rises from height 0 at startZ along +Z at `angle` (radians).
SceneObject* Incline(platform::Scene& scene, const char* name, float x, float startZ, float length, float width, float angle,
                     const Vec4& color) {
    // The thickness only reaches downward, so changing it leaves the driving surface where it is.
    const float thickness = 1.0f;
    const Quat q = glm::angleAxis(-angle, platform::kRight);  // nose up toward +Z
    const Vec3 along = q * platform::kForward;
    const Vec3 up = q * platform::kUp;
    // The slab is placed by its top face: half the length up the incline from the foot gives the
    // face's centre, and half the thickness back along the tilted up axis gives the box's centre.
    // The ramp, 12 m at 14 degrees, rises 12 * sin 14° = 2.9 m and covers 11.6 m of z.
    const Vec3 topCentre = Vec3(x, 0.0f, startZ) + along * (length * 0.5f);
    return Block(scene, name, topCentre - up * (thickness * 0.5f), {width, thickness, length}, q, color);
}

}  // namespace

// Looks at z alone, so the caller must know that x lies in the slope's lane, 104 to 116 m.
float TestTrack::SlopeHeightAt(float z) {
    // kSlopeLength is measured along the incline, so its ground run is shorter: 100 * cos(atan
    // 0.1) = 99.5 m. The slope therefore ends near z = 149.5, and z = 100 gives a height of 5 m.
    const float run = kSlopeLength * std::cos(std::atan(kSlopeGrade));
    if (z < kSlopeStartZ || z > kSlopeStartZ + run) return 0.0f;
    return (z - kSlopeStartZ) * kSlopeGrade;
}

void TestTrack::BuildWorld(platform::Scene& scene) {
    // The ground: one slab, its top at y = 0, from behind the origin to past the straight's end.
    const float width = 400.0f, length = kStraightLength + 400.0f;
    SceneObject* ground = SceneObject::Create("Ground", scene);
    // Centred at x = 100 and z = 3400 / 2 - 200 = 1500, the slab covers x from -100 to 300 and z
    // from -200 to 3200. That leaves room beside the straight for the lanes at x = 40, 70 and 110.
    ground->transform().SetPosition({100.0f, -0.5f, length * 0.5f - 200.0f});
    auto* slab = ground->AddComponent<platform::BoxCollider>();
    slab->SetSize({width, 1.0f, length});
    platform::PhysicMaterial asphalt;
    asphalt.friction = 0.8f;
    asphalt.name = "Asphalt";
    slab->SetMaterial(asphalt);
    SceneObject* surface = SceneObject::Create("GroundSurface", &ground->transform());
    // The slab's centre is half a metre down, so the visible plane is lifted by the same amount to
    // lie on the collider's top at y = 0. Change the slab's thickness and both offsets must
    // follow.
    surface->transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
    surface->AddComponent<platform::MeshRenderer>(platform::MeshBuilder::Plane(width, length, 8, 64),
                                                  Lit(Vec4(0.32f, 0.33f, 0.35f, 1.0f)));
    // Distance boards every 100 m along the straight, off to its left.
    platform::MeshBuilder boards;
    boards.SetColor(Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // Both ends count, which makes 31 boards from 0 to 3000 m. They all go into one mesh with one
    // renderer.
    for (float z = 0.0f; z <= kStraightLength; z += 100.0f) {
        boards.SetTransform(glm::translate(platform::Mat4(1.0f), Vec3(-8.0f, 1.0f, z)));
        boards.AddBox({0.2f, 2.0f, 1.0f});
    }
    SceneObject* markers = SceneObject::Create("DistanceBoards", scene);
    markers->AddComponent<platform::MeshRenderer>(boards.Build("DistanceBoards"), Lit(Vec4(0.95f, 0.95f, 0.9f, 1.0f)));

    const float rampAngle = glm::radians(kRampAngle);
    Incline(scene, "Ramp", kRampX, kRampStartZ, kRampLength, 6.0f, rampAngle, Vec4(0.9f, 0.6f, 0.1f, 1.0f));
    // The box is 2 m deep, so its centre sits 1 m past kWallZ to put the near face exactly there.
    // It spans x from 64 to 76.
    Block(scene, "Wall", {kWallX, 1.5f, kWallZ + 1.0f}, {12.0f, 3.0f, 2.0f}, Quat(1, 0, 0, 0), Vec4(0.7f, 0.2f, 0.2f, 1.0f),
          "Concrete");
    // The grade is rise over run, so atan turns it into the angle Incline expects: 0.1 becomes
    // about 5.7 degrees.
    Incline(scene, "Slope", kSlopeX, kSlopeStartZ, kSlopeLength, 12.0f, std::atan(kSlopeGrade), Vec4(0.4f, 0.5f, 0.4f, 1.0f));

    SceneObject* sun = SceneObject::Create("Sun", scene);
    sun->transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
    sun->AddComponent<platform::Light>(platform::LightType::Directional)->intensity = 1.1f;

    SceneObject* cam = SceneObject::Create("MainCamera", scene);
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0.0f, 3.0f, -8.0f});
    auto* camera = cam->AddComponent<platform::Camera>();
    camera->farClipPlane = 1500.0f;
    cam->AddComponent<platform::CameraBrain>()->defaultBlendTime = 0.0f;
}

SceneObject* TestTrack::SpawnPlayer(platform::Scene& scene, const Vec3& position, const Quat& rotation) {
    // One template serves both the car and the camera, so the view matches the car really built,
    // even when the starter car stands in.
    const CarTemplate t = CarTemplate::LoadOrDefault(SaveData::CurrentVehicle());
    SceneObject* car = CarBuilder::Build(t, scene, position, rotation);
    g_player = car->GetComponent<VehicleController>();

    SceneObject* follow = SceneObject::Create("FollowCamera", scene);
    auto* vcam = follow->AddComponent<platform::VirtualCamera>();
    vcam->SetFollow(&car->transform());
    vcam->SetLookAt(&car->transform());
    vcam->followOffset = t.camera.followOffset;
    vcam->lookAtOffset = t.camera.lookAtOffset;
    vcam->fieldOfView = t.camera.fieldOfView;
    vcam->farClipPlane = 1500.0f;
    return car;
}

VehicleController* TestTrack::Player() {
    // A car spawned by SpawnPlayer wins over the game's own. The gamePlayer hook may be unset, and
    // calling an empty std::function would throw, hence the check.
    if (VehicleController* car = g_player.Get()) return car;
    return gamePlayer ? gamePlayer() : nullptr;
}

void RegisterTestTrack() {
    platform::Scenes::RegisterBuilder(std::string(TestTrack::kAddress), [](platform::Scene& scene, platform::SceneLoadSteps&) {
        TestTrack::BuildWorld(scene);
        // The car starts 5 cm above the ground's top at y = 0.
        TestTrack::SpawnPlayer(scene, Vec3(0.0f, 0.05f, 0.0f), Quat(1, 0, 0, 0));
    });
    using platform::Values;
    // The readers below copy this lambda because they outlive this function. They look the player
    // up at each read, so they follow a respawned car and give zeros when there is none.
    auto player = [] { return TestTrack::Player(); };
    Values::Register("Player.speed", [player] { return Values::Text(player() ? player()->speed() : 0.0f); });
    // 10 m/s reads as 36 km/h.
    Values::Register("Player.speedKmh", [player] { return Values::Text(player() ? player()->speed() * 3.6f : 0.0f); });
    Values::Register("Player.position", [player] {
        return Values::Text(player() ? player()->transform().position() : Vec3(0.0f));
    });
    Values::Register("Player.damage", [player] {
        return Values::Text(player() && player()->damage ? player()->damage->damage() : 0.0f);
    });
    Values::Register("Player.gear", [player] { return Values::Text(player() ? player()->gear() : 0); });
}

}  // namespace torvalo::vehicle
