/*
 * Turns a car template into a complete traffic car object and registers a factory for each
 * template address. RegisterAll stores only a file name and a driver flag; the file is read and
 * Build run each time a copy is instantiated. Build works in a fixed order: the driver component
 * must exist before the wheel loop, which fills its wheel slots, and the rays, steering lock and
 * centre shift then read wheel positions back from those slots. The object stays inactive from its
 * second step until whoever places it switches it on.
 */
#include "traffic/TrafficCarPrefab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/assets/Assets.h"
#include "platform/core/Random.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/RigidbodyInterpolation.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/NavigationCar.h"
#include "traffic/TrafficAICar.h"
#include "vehicle/CarBodyGeometry.h"
#include "vehicle/CarBuilder.h"

namespace Zebrik::Traffic {

using platform::MeshBuilder;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;
using torvalo::vehicle::CarBodyGeometry;
using torvalo::vehicle::CarTemplate;

namespace {

/// Paints the traffic is sprayed in.
constexpr std::array<Vec4, 8> kPaints{Vec4(0.85f, 0.85f, 0.82f, 1), Vec4(0.1f, 0.1f, 0.12f, 1), Vec4(0.55f, 0.57f, 0.6f, 1),
                                      Vec4(0.15f, 0.25f, 0.55f, 1), Vec4(0.6f, 0.1f, 0.08f, 1),  Vec4(0.2f, 0.4f, 0.25f, 1),
                                      Vec4(0.8f, 0.65f, 0.2f, 1),   Vec4(0.35f, 0.2f, 0.12f, 1)};
/// The ray origins stand this far ahead of the nose and this high (m).
constexpr float kRayAhead = 0.15f;
constexpr float kRayHeight = 0.8f;
/// Steering lock from the wheelbase (degrees per metre) and its bounds.
constexpr float kSteerPerWheelbase = 12.0f;

// An emissive material uses the same colour for its surface and its glow, so a lamp needs just one
// colour.
std::shared_ptr<platform::Material> Lit(const Vec4& color, bool emissive = false) {
    auto m = platform::Material::Create("Standard");
    m->SetColor("_Color", color);
    if (emissive) {
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", color);
    }
    return m;
}

// Both lamps go into one mesh, mirrored at -x and +x, so a single SetActive on the returned object
// switches the pair. They start switched off.
SceneObject* Lamps(const char* name, platform::Transform& parent, float x, float y, float z, const Vec4& color) {
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        b.SetTransform(glm::translate(platform::Mat4(1.0f), Vec3(side * x, y, z)));
        b.AddBox({0.32f, 0.12f, 0.05f});
    }
    SceneObject* lamps = SceneObject::Create(name, &parent);
    lamps->AddComponent<platform::MeshRenderer>(b.Build(name), Lit(color, true))->castShadows = false;
    lamps->SetActive(false);
    return lamps;
}

}  // namespace

std::string TrafficCarPrefab::AddressOf(std::string_view templateFile) {
    std::string address(templateFile);
    // The suffix is five characters long. A name without it passes unchanged, so an address given
    // again comes back the same.
    if (address.ends_with(".json")) address.resize(address.size() - 5);
    return address;
}

// Goes through the same AddressOf as RegisterAll, so the lookup matches the registered key.
std::string TrafficCarPrefab::NavigationAddress() { return AddressOf(CarTemplate::kChaseCarAddress); }

// Throws when one of the four wheel corners stays empty, because the later steps read all four
// wheel transforms.
SceneObject* TrafficCarPrefab::Build(const CarTemplate& t, bool navigation, const platform::InstantiateParams& params) {
    SceneObject* root = platform::Assets::CreateRoot(t.name, params);
    root->tag = "Car";
    root->SetActive(false);
    const CarBodyGeometry shape = CarBodyGeometry::Build(t);

    auto* body = root->AddComponent<platform::Rigidbody>();
    body->SetMass(t.mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    root->AddComponent<platform::MeshCollider>()->SetConvexPoints(shape.hull);
    auto paint = platform::Material::Create("Car/Body");
    // Drawn on every build, so copies of one template differ in colour. Range leaves out its upper
    // bound, which keeps the index within 0..7.
    paint->SetColor("_Color", kPaints[std::size_t(platform::Random::Range(0, int(kPaints.size())))]);
    auto trim = Lit(Vec4(1.0f));
    root->AddComponent<platform::MeshRenderer>(shape.body, nullptr)->SetSharedMaterials({paint, trim});
    auto glass = platform::Material::Create("Glass");
    glass->SetColor("_Color", Vec4(0.2f, 0.25f, 0.3f, 0.6f));
    SceneObject::Create("Windows", &root->transform())->AddComponent<platform::MeshRenderer>(shape.windows, glass);

    // The rest of Build works through the base pointer, so both drivers get the same wheels, rays,
    // lamps and settings.
    TrafficAICar* car = navigation ? root->AddComponent<NavigationCar>() : root->AddComponent<TrafficAICar>();
    // Wheels by their place: right is +x, front is +z. Slots FR, FL, BR, BL.
    static constexpr const char* kNames[] = {"FR", "FL", "BR", "BL"};
    // One tyre mesh is built and shared by all wheels. The quarter turn about the forward axis
    // lays an upright cylinder on its side, with its axis along x like an axle.
    auto tyre = [&] {
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        b.AddCylinder(t.wheelRadius, t.wheelWidth, 14);
        return b.Build("TrafficTyre");
    }();
    auto rubber = Lit(Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    for (const auto& tw : t.wheels) {
        // Example: a wheel at x = -0.8, z = -1.3 gives 2 + 1 = 3, the BL slot. A coordinate of
        // exactly zero counts as front or right.
        const int slot = (tw.position.z >= 0.0f ? 0 : 2) + (tw.position.x >= 0.0f ? 0 : 1);
        if (car->wCollider[std::size_t(slot)]) continue;  // a second rear axle keeps its first wheels
        SceneObject* mesh = SceneObject::Create(kNames[slot], &root->transform());
        mesh->transform().SetLocalPosition(tw.position);
        mesh->AddComponent<platform::MeshRenderer>(tyre, rubber);
        // The collider sits on a sibling of the visible wheel, so turning or moving the mesh does
        // not carry the collider along.
        SceneObject* holder = SceneObject::Create(std::string(kNames[slot]) + " - WheelCollider", &root->transform());
        auto* wc = holder->AddComponent<platform::WheelCollider>();
        torvalo::vehicle::CarBuilder::ConfigureWheel(*wc, t, tw.position);
        car->wCollider[std::size_t(slot)] = wc;
        // This order must match kNames and the slot formula, or meshes and colliders would belong
        // to different corners.
        platform::Transform** meshSlot[] = {&car->wheelsTransforms.frontRight, &car->wheelsTransforms.frontLeft,
                                            &car->wheelsTransforms.backRight, &car->wheelsTransforms.backLeft};
        *meshSlot[slot] = &mesh->transform();
    }
    // Corners are tested, not the wheel count: six wheels pass if every corner is covered, while
    // four wheels that share a corner fail.
    for (const auto* wc : car->wCollider)
        if (!wc) throw std::runtime_error("traffic car " + t.name + ": wheelsTransforms absent (needs four wheels)");

    const float halfTrack = std::abs(car->wheelsTransforms.frontRight->localPosition().x);
    // With the nose at z = 2.1 the rays start at 2.25, in front of the car's own nose. RayC1 is on
    // the left (-x) and RayC2 on the right, each in line with the front wheels.
    const float rayZ = shape.noseZ + kRayAhead;
    for (int side : {-1, 1}) {
        SceneObject* ray = SceneObject::Create(side < 0 ? "RayC1" : "RayC2", &root->transform());
        ray->transform().SetLocalPosition({float(side) * halfTrack, kRayHeight, rayZ});
        (side < 0 ? car->mRayC1 : car->mRayC2) = &ray->transform();
    }
    // The tail lamps are shifted 2 cm further back than the tail.
    car->BreakLight = Lamps("BreakLight", root->transform(), shape.tailLampX, shape.tailLampY, shape.tailZ - 0.02f,
                            Vec4(1.0f, 0.05f, 0.02f, 1.0f));
    car->frontLights = Lamps("FrontLights", root->transform(), shape.headlampX, shape.headlampY, shape.headlampZ,
                             Vec4(1.0f, 0.95f, 0.8f, 1.0f));

    // The template's own numbers: the pair of driven wheels together reach its drive force, and
    // a brake command of 1000 gives its full brake torque.
    CarSetting& s = car->carSetting;
    s.springs = t.spring;
    s.dampers = t.damper;
    // Example: a drive force of 6000 on a wheel radius of 0.3 gives 1800 / 60 = 30.
    s.carPower = t.maxDriveForce * t.wheelRadius / (2.0f * 30.0f);
    // A brake torque of 2000 is stored as 2, which a command of 1000 turns back into 2000.
    s.brakePower = t.brakeTorque / 1000.0f;
    const float wheelbase = glm::distance(car->wheelsTransforms.frontRight->localPosition(),
                                          car->wheelsTransforms.backRight->localPosition());
    // Examples: a 2.6 m wheelbase gives 31.2 and is raised to 35; 3.2 m gives 38.4, floored to 38.
    // Both bounds are whole numbers, so flooring after the clamp cannot leave the range.
    s.maxSteerAngle = std::floor(std::clamp(kSteerPerWheelbase * wheelbase, 35.0f, 72.0f));
    // Averages the points at the bottom of the four wheels, one radius below each hub. Hubs at
    // height 0.35 with a radius of 0.35 give y = 0; axles at z = 1.4 and -1.2 give z = 0.1.
    Vec3 centre(0.0f);
    for (platform::Transform* w : {car->wheelsTransforms.frontRight, car->wheelsTransforms.frontLeft,
                                   car->wheelsTransforms.backRight, car->wheelsTransforms.backLeft})
        centre += w->localPosition() - Vec3(0.0f, t.wheelRadius, 0.0f);
    car->shiftCentre = centre * 0.25f;
    return root;
}

void TrafficCarPrefab::RegisterAll() {
    auto add = [](const std::string& file, bool navigation) {
        const std::string address = AddressOf(file);
        if (platform::Assets::HasPrefab(address)) return;
        // The file name and flag are captured by value because the factory outlives this call. A
        // load error surfaces as an exception at instantiation, not at registration.
        platform::Assets::RegisterPrefab(address, [file, navigation](const platform::InstantiateParams& params) -> SceneObject* {
            std::string error;
            const auto t = CarTemplate::LoadFile(file, error);
            if (!t) throw std::runtime_error(error);
            return Build(*t, navigation, params);
        });
    };
    // The first registration of an address wins, so a template listed both here and as the chased
    // car would keep the plain traffic driver.
    for (const std::string& file : CarTemplate::TrafficAddresses()) add(file, false);
    add(std::string(CarTemplate::kChaseCarAddress), true);
}

}  // namespace Zebrik::Traffic
