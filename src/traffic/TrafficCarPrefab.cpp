/*
 * Builds traffic cars from template files and registers that building as a prefab factory, so that
 * each instantiation reads its template and assembles a fresh car. Register gives the asset store
 * a callback to Copy, which loads the template and passes it to Build. Build refuses a template
 * without four corner wheels, then assembles an inactive root: body, driving component, named
 * wheel meshes, settings, preparation and lamps. The wheel names and the settings must be in place
 * before Configure runs, because it works from both. Failures leave as exceptions.
 */
#include "traffic/TrafficCarPrefab.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <stdexcept>

#include "platform/assets/Assets.h"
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

// An emissive material glows in its own base colour, so the keyword and the emission colour are
// set together.
std::shared_ptr<platform::Material> Lit(const Vec4& color, bool emissive = false) {
    auto m = platform::Material::Create("Standard");
    m->SetColor("_Color", color);
    if (emissive) {
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", color);
    }
    return m;
}

/// Lamps as small glowing boxes at the given car-space centres; hidden until switched on.
SceneObject* Lamps(const char* name, platform::Transform& parent, std::initializer_list<Vec3> centres, const Vec3& size,
                   const Vec4& color) {
    MeshBuilder b;
    for (const Vec3& c : centres) {
        // Each box gets its own offset from the car's origin and all of them go into one mesh, so
        // a pair of lamps is switched with a single SetActive.
        b.SetTransform(glm::translate(platform::Mat4(1.0f), c));
        b.AddBox(size);
    }
    SceneObject* lamps = SceneObject::Create(name, &parent);
    lamps->AddComponent<platform::MeshRenderer>(b.Build(name), Lit(color, true))->castShadows = false;
    lamps->SetActive(false);
    return lamps;
}

constexpr Vec3 kLampSize{0.32f, 0.12f, 0.05f};
constexpr Vec3 kIndicatorSize{0.12f, 0.1f, 0.06f};
constexpr Vec4 kAmber{1.0f, 0.55f, 0.05f, 1.0f};

}  // namespace

std::string TrafficCarPrefab::AddressOf(std::string_view templateFile) {
    std::string address(templateFile);
    // The five characters cut are the suffix itself; a name that ends otherwise comes back
    // unchanged.
    if (address.ends_with(".json")) address.resize(address.size() - 5);
    return address;
}

SceneObject* TrafficCarPrefab::Build(const CarTemplate& t, bool navigation, const platform::InstantiateParams& params) {
    // A template without its four corner wheels gives no copy at all: refused before anything is made,
    // so the asset store's one line says why and no half-built car is left behind.
    {
        bool corner[4] = {};
        // The slot is 0 for front or 2 for rear, plus 0 for right or 1 for left: a wheel at x =
        // -0.8, z = -1.3 fills 2 + 1 = 3, the BL corner. A coordinate of exactly zero counts as
        // front or right. The same sum picks the mesh names below, so the two must stay alike.
        for (const auto& tw : t.wheels) corner[(tw.position.z >= 0.0f ? 0 : 2) + (tw.position.x >= 0.0f ? 0 : 1)] = true;
        if (!(corner[0] && corner[1] && corner[2] && corner[3]))
            throw std::runtime_error("traffic car " + t.name +
                                     ": wheelsTransforms absent in inspector (needs four wheels: FR, FL, BR, BL)");
    }
    SceneObject* root = platform::Assets::CreateRoot(t.name, params);
    root->tag = "Car";
    root->SetActive(false);
    const CarBodyGeometry shape = CarBodyGeometry::Build(t);

    root->AddComponent<platform::Rigidbody>()->SetMass(t.mass);
    root->AddComponent<platform::MeshCollider>()->SetConvexPoints(shape.hull);
    auto paint = platform::Material::Create("Car/Body");
    auto trim = Lit(Vec4(1.0f));
    root->AddComponent<platform::MeshRenderer>(shape.body, nullptr)->SetSharedMaterials({paint, trim});
    auto glass = platform::Material::Create("Glass");
    glass->SetColor("_Color", Vec4(0.2f, 0.25f, 0.3f, 0.6f));
    SceneObject::Create("Windows", &root->transform())->AddComponent<platform::MeshRenderer>(shape.windows, glass);

    TrafficAICar* car = navigation ? root->AddComponent<NavigationCar>() : root->AddComponent<TrafficAICar>();
    car->bodyPaint = paint;
    // The livery has to be set before DrawPaint, which draws a random street colour when there is
    // none.
    if (t.traffic && t.traffic->paint) car->livery = Vec4(*t.traffic->paint, 1.0f);
    car->DrawPaint();
    // Wheel meshes by their place: right is +x, front is +z; a second rear axle keeps its first
    // wheels. The preparation finds them by these names.
    static constexpr const char* kNames[] = {"FR", "FL", "BR", "BL"};
    // One mesh is built and shared by the four wheels. The quarter turn about the forward axis
    // swings an upright axis across the car, where the axle lies.
    auto tyre = [&] {
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        b.AddCylinder(t.wheelRadius, t.wheelWidth, 14);
        return b.Build("TrafficTyre");
    }();
    auto rubber = Lit(Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    bool placed[4] = {};
    for (const auto& tw : t.wheels) {
        const int slot = (tw.position.z >= 0.0f ? 0 : 2) + (tw.position.x >= 0.0f ? 0 : 1);
        if (placed[slot]) continue;
        placed[slot] = true;
        SceneObject* mesh = SceneObject::Create(kNames[slot], &root->transform());
        mesh->transform().SetLocalPosition(tw.position);
        mesh->AddComponent<platform::MeshRenderer>(tyre, rubber);
    }
    // Without a traffic section the car keeps CarSetting's own defaults. The numbers go in before
    // Configure, which scales drive, brakes and suspension along with the mass.
    if (t.traffic) {
        CarSetting& s = car->carSetting;
        s.springs = t.traffic->springs;
        s.dampers = t.traffic->dampers;
        s.carPower = t.traffic->carPower;
        s.brakePower = t.traffic->brakePower;
        s.limitSpeed = t.traffic->limitSpeed;
    }
    // The root already exists here, so it is destroyed before the throw; otherwise a hidden,
    // half-built car would stay in the scene.
    if (!car->Configure(t)) {
        SceneObject::Destroy(root);
        throw std::runtime_error("traffic car " + t.name + ": wheelsTransforms absent (needs four wheels)");
    }

    // Lamp centres sit 2 cm behind the tail. With a tail at z = -2.10 the centre is at -2.12, and
    // a box 0.05 deep reaches from -2.095 to -2.145, so most of it stands out of the body.
    const float tailZ = shape.tailZ - 0.02f;
    car->BreakLight = Lamps("BreakLight", root->transform(),
                            {Vec3(-shape.tailLampX, shape.tailLampY, tailZ), Vec3(shape.tailLampX, shape.tailLampY, tailZ)},
                            kLampSize, Vec4(1.0f, 0.05f, 0.02f, 1.0f));
    car->frontLights = Lamps("FrontLights", root->transform(),
                             {Vec3(-shape.headlampX, shape.headlampY, shape.headlampZ),
                              Vec3(shape.headlampX, shape.headlampY, shape.headlampZ)},
                             kLampSize, Vec4(1.0f, 0.95f, 0.8f, 1.0f));
    // Indicators at the four corners, just outside the head and tail lamps.
    for (int side : {-1, 1}) {
        // 0.24 is half a lamp (0.16) plus half an indicator (0.06) plus a 2 cm gap. On a narrow
        // body the second term wins: with a lamp at 0.60 and a half width of 0.85, min(0.84, 0.80)
        // puts the indicator at 0.80.
        const float front = std::min(shape.headlampX + 0.24f, CarBodyGeometry::HalfWidthAt(t, shape.headlampZ) - 0.05f);
        const float rear = std::min(shape.tailLampX + 0.24f, CarBodyGeometry::HalfWidthAt(t, tailZ) - 0.05f);
        // The extra centimetre in z keeps the indicator's face in front of the lamp's where the
        // width limit makes the two overlap.
        SceneObject* lamps = Lamps(side < 0 ? "LightLeft" : "LightRight", root->transform(),
                                   {Vec3(float(side) * front, shape.headlampY, shape.headlampZ + 0.01f),
                                    Vec3(float(side) * rear, shape.tailLampY, tailZ - 0.01f)},
                                   kIndicatorSize, kAmber);
        (side < 0 ? car->LightLeft : car->LightRight) = lamps;
    }
    return root;
}

SceneObject* TrafficCarPrefab::Copy(const std::string& templateFile, bool navigation, const platform::InstantiateParams& params) {
    std::string error;
    const auto t = CarTemplate::LoadFile(templateFile, error);
    if (!t) throw std::runtime_error(error);
    return Build(*t, navigation, params);
}

std::string TrafficCarPrefab::Register(const std::string& templateFile, bool navigation) {
    std::string address = AddressOf(templateFile);
    if (navigation) address += "#chased";
    if (platform::Assets::HasPrefab(address)) return address;
    // The callback runs whenever a copy is asked for, long after this call may have returned, so
    // it holds the file name and the flag by value.
    platform::Assets::RegisterPrefab(address, [templateFile, navigation](const platform::InstantiateParams& params) {
        return Copy(templateFile, navigation, params);
    });
    return address;
}

}  // namespace Zebrik::Traffic
