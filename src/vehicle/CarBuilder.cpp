#include "vehicle/CarBuilder.h"

#include <cmath>
#include <iterator>
#include <tuple>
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
#include "vehicle/CarAssets.h"
#include "vehicle/CarBodyGeometry.h"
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

// The order of multiplication matters to the callers: At(p) * turn spins a shape about its own
// centre and then moves it, while turn * At(p) moves it out first and swings it round the origin.
platform::Mat4 At(const Vec3& p) { return glm::translate(platform::Mat4(1.0f), p); }

// Makes a new material per call, so recolouring one car's paint does not touch another's. The red
// is a starting colour; DressGameCar registers the body's slot with the manager as body colour
// data.
std::shared_ptr<platform::Material> Paint() {
    auto m = platform::Material::Create("Car/Body");
    m->SetColor("_Color", Vec4(0.75f, 0.08f, 0.06f, 1.0f));
    return m;
}

// With emissive set, the lamp glows in its own base colour from the start. Without it the
// _EMISSION keyword stays off, even if the caller goes on to set an emission colour.
std::shared_ptr<platform::Material> Lit(const Vec4& color, bool emissive = false) {
    auto m = platform::Material::Create("Standard");
    m->SetColor("_Color", color);
    if (emissive) {
        m->EnableKeyword("_EMISSION");
        m->SetColor("_EmissionColor", color);
    }
    return m;
}

}  // namespace

namespace {

/// The parts every drivable car has, as built.
struct DrivableParts {
    // These pointers do not own anything: the components belong to objects under the root and must
    // not be used once that root is gone. BuildDrivable fills in all of them before it returns.
    platform::Rigidbody* body = nullptr;
    // Sits on the root for a plain car and on the "Body" child for a game car. DressGameCar relies
    // on this to find the exterior object again.
    platform::MeshRenderer* bodyRenderer = nullptr;
    platform::MeshRenderer* windowRenderer = nullptr;
    VehicleController* controller = nullptr;
    VehicleDamage* damage = nullptr;
    VehicleAudio* audio = nullptr;
    VehicleTireEffects* effects = nullptr;
    VehicleStandardInput* input = nullptr;
    RigidbodyPause* pause = nullptr;
};

// Blending is switched on here, so the alpha in the colour counts. The soft variant adds a round
// texture that fades the square plane out towards its edges.
std::shared_ptr<platform::Material> Unlit(const Vec4& color, bool soft) {
    auto m = platform::Material::Create("Unlit");
    m->SetColor("_Color", color);
    m->EnableKeyword("_ALPHABLEND_ON");
    if (soft) m->SetTexture("_MainTex", platform::ProceduralTextures::SoftCircle());
    return m;
}

// The position is relative to the parent. Mesh and material are shared pointers taken by value, so
// a caller can keep its own copy and give the same mesh to several parts. Pass renderer when the
// component is needed later; null skips it.
SceneObject* Part(const char* name, platform::Transform& parent, const Vec3& at, std::shared_ptr<platform::Mesh> mesh,
                  std::shared_ptr<platform::Material> material, platform::MeshRenderer** renderer = nullptr) {
    SceneObject* obj = SceneObject::Create(name, &parent);
    obj->transform().SetLocalPosition(at);
    auto* r = obj->AddComponent<platform::MeshRenderer>(std::move(mesh), std::move(material));
    if (renderer) *renderer = r;
    return obj;
}

/// A camera-facing glow disc looking along +Z or -Z, hidden until lit.
SceneObject* Glow(const char* name, platform::Transform& parent, const Vec3& at, bool backwards, const Vec4& color,
                 float size = 0.55f) {
    MeshBuilder b;
    b.SetTransform(glm::rotate(platform::Mat4(1.0f), backwards ? -glm::half_pi<float>() : glm::half_pi<float>(), platform::kRight));
    b.AddPlane(size, size);
    SceneObject* obj = Part(name, parent, at, b.Build("Glow"), Unlit(color, true));
    obj->GetComponent<platform::MeshRenderer>()->castShadows = false;
    obj->SetActive(false);
    return obj;
}

// Builds the wheel in the XY plane around the origin, with its axis along Z, so turning the
// finished object about its own Z steers it in place.
std::shared_ptr<platform::Mesh> SteeringWheelMesh() {
    MeshBuilder b;
    constexpr int segments = 16;
    constexpr float radius = 0.18f;
    for (int k = 0; k < segments; ++k) {
        const float a = glm::two_pi<float>() * float(k) / float(segments);
        // The box is moved up to the rim first and then swung round the axis, which leaves it
        // lying along the circle at each angle.
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), a, platform::kForward) * At({0.0f, radius, 0.0f}));
        // The length is the chord of one segment plus a tenth: 2 * 0.18 * sin(180/16 degrees) is
        // about 0.070, stretched to 0.077. The overlap closes the wedge-shaped gaps at the outer
        // corners.
        b.AddBox({2.0f * radius * std::sin(glm::pi<float>() / segments) * 1.1f, 0.03f, 0.03f});
    }
    // Three spokes go to the two sides and the bottom, leaving the top open. Each is as long as
    // the radius and centred halfway out, so it runs from the axis to the rim.
    for (float a : {-90.0f, 90.0f, 180.0f}) {
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::radians(a), platform::kForward) * At({0.0f, radius * 0.5f, 0.0f}));
        b.AddBox({0.04f, radius, 0.02f});
    }
    // Cylinders are built along Y, so the boss needs a quarter turn to share the wheel's Z axis.
    b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kRight));
    b.AddCylinder(0.05f, 0.05f, 12);
    return b.Build("SteeringWheel");
}

/// A flat arrow pointing along +Z as a solid slab: shaft and a wide head (m, centred), with
/// its top, bottom and sides in their own vertex colours.
void AddArrowSlab(MeshBuilder& b, float grow, float bottom, float top, const Vec4& topColour, const Vec4& sideColour) {
    // The outline, counter-clockwise seen from above.
    const platform::Vec2 outline[] = {{-0.3f, -1.0f}, {0.3f, -1.0f}, {0.3f, 0.1f}, {0.8f, 0.1f},
                                      {0.0f, 1.15f},  {-0.8f, 0.1f}, {-0.3f, 0.1f}};
    constexpr int n = int(std::size(outline));
    const auto at = [&](int i, float y) { return Vec3(outline[i].x * grow, y, outline[i].y * grow); };
    for (const auto& [y, up, colour] : {std::tuple{top, 1.0f, topColour}, std::tuple{bottom, -1.0f, sideColour}}) {
        b.SetColor(colour);
        const Vec3 normal(0.0f, up, 0.0f);
        std::uint32_t v[n];
        for (int i = 0; i < n; ++i) v[i] = b.AddVertex(at(i, y), normal, {0.0f, 0.0f});
        b.AddTriangleFacing(v[0], v[1], v[2], normal);
        b.AddTriangleFacing(v[0], v[2], v[6], normal);
        b.AddTriangleFacing(v[3], v[4], v[5], normal);
    }
    b.SetColor(sideColour);
    for (int i = 0; i < n; ++i) {
        const Vec3 a = at(i, 0.0f), c = at((i + 1) % n, 0.0f);
        const Vec3 outward = glm::normalize(Vec3(c.z - a.z, 0.0f, a.x - c.x));
        const std::uint32_t q[] = {b.AddVertex(at(i, bottom), outward, {0.0f, 0.0f}),
                                   b.AddVertex(at((i + 1) % n, bottom), outward, {1.0f, 0.0f}),
                                   b.AddVertex(at((i + 1) % n, top), outward, {1.0f, 1.0f}),
                                   b.AddVertex(at(i, top), outward, {0.0f, 1.0f})};
        b.AddTriangleFacing(q[0], q[1], q[2], outward);
        b.AddTriangleFacing(q[0], q[2], q[3], outward);
    }
    b.SetColor(Vec4(1.0f));
}

/// The chase arrow: a bright slab over a larger dark one, so its outline reads against sky and
/// road alike from the driving camera.
std::shared_ptr<platform::Mesh> ArrowMesh() {
    MeshBuilder b;
    // Sized so that it reads at a glance without hiding the car ahead that it points at.
    AddArrowSlab(b, 0.7f, -0.05f, 0.1f, Vec4(1.0f), Vec4(0.72f, 0.45f, 0.05f, 1.0f));
    AddArrowSlab(b, 0.84f, -0.12f, -0.03f, Vec4(0.12f, 0.08f, 0.02f, 1.0f), Vec4(0.12f, 0.08f, 0.02f, 1.0f));
    return b.Build("ChaseArrow");
}

/// The body, glass, bumpers, wheels and driving components on a root made inactive.
DrivableParts BuildDrivable(const CarTemplate& t, const CarBodyGeometry& shape, SceneObject* root, bool gameLook) {
    // Expects the root to be inactive already, since components are added here before their Setup
    // calls have run. With gameLook the exterior goes on a child object, otherwise on the root.
    DrivableParts parts;
    auto* body = root->AddComponent<platform::Rigidbody>();
    body->SetMass(t.mass);
    body->SetInterpolation(platform::RigidbodyInterpolation::Interpolate);
    body->SetAngularDrag(0.05f);
    auto* hull = root->AddComponent<platform::MeshCollider>();
    hull->SetConvexPoints(shape.hull);
    body->SetCenterOfMass(t.centerOfMass);
    parts.body = body;

    // Looks: the body (paint and lights, or paint and trim), the glass and two bumpers that can be
    // knocked in. The game's cars keep their exterior on its own object so the cockpit can replace it.
    SceneObject* shell = root;
    // Trim colours come from the vertices: dark plastic, chrome, lenses.
    auto trim = Lit(Vec4(1.0f));
    trim->name = "Trim";
    trim->SetFloat("_Glossiness", 0.3f);
    if (gameLook) {
        shell = SceneObject::Create("Body", &root->transform());
        parts.bodyRenderer = shell->AddComponent<platform::MeshRenderer>(shape.body, nullptr);
    } else {
        parts.bodyRenderer = root->AddComponent<platform::MeshRenderer>(shape.body, nullptr);
    }
    // The order has to match the sub-meshes: 0 is paint, 1 is trim. The colour data given to the
    // manager also counts on paint being slot 0. The renderer has no usable material until this
    // call.
    parts.bodyRenderer->SetSharedMaterials({Paint(), trim});
    // Glass and bumpers hang under the shell and vanish with it when a game car's exterior is
    // hidden. Wheels and calipers are parented to the root below and stay.
    SceneObject* windows = SceneObject::Create("Windows", &shell->transform());
    auto glass = platform::Material::Create("Glass");
    glass->SetColor("_Color", Vec4(0.2f, 0.25f, 0.3f, 0.6f));
    parts.windowRenderer = windows->AddComponent<platform::MeshRenderer>(shape.windows, glass);
    std::vector<platform::Transform*> nodes;
    for (float end : {1.0f, -1.0f}) {
        SceneObject* bumper = SceneObject::Create(end > 0 ? "FrontBumper" : "RearBumper", &shell->transform());
        const float z = end > 0 ? shape.noseZ : shape.tailZ;
        const float width = 2.0f * CarBodyGeometry::HalfWidthAt(t, z) * 0.95f;
        // Low enough to leave the lamps on the end face in sight.
        const float face = CarBodyGeometry::TopAt(t, z) - t.bodyHeight;
        // Takes 40% of the end face within limits: a face of 0.5 m gives 0.20, one of 0.7 m would
        // give 0.28 and is held to 0.22, and one of 0.1 m is raised to 0.08.
        const float height = std::clamp(face * 0.4f, 0.08f, 0.22f);
        // The underside ends up 2 cm above the body's floor. The bumper is 14 cm deep and its
        // centre lies 6 cm outside the end face, so 1 cm is sunk into the body and no gap shows.
        // Multiplying by end mirrors this at the rear.
        bumper->transform().SetLocalPosition({0, t.bodyHeight + height * 0.5f + 0.02f, z + end * 0.06f});
        bumper->AddComponent<platform::MeshRenderer>(MeshBuilder::Box({width, height, 0.14f}),
                                                     Lit(Vec4(0.12f, 0.12f, 0.12f, 1.0f)));
        nodes.push_back(&bumper->transform());
    }
    // Wheels: a collider at the mount, a holder posed from it with the tyre, and a caliper.
    auto tyreMat = Lit(Vec4(0.08f, 0.08f, 0.08f, 1.0f));
    auto hubMat = Lit(Vec4(0.7f, 0.7f, 0.72f, 1.0f));
    // The tyre is modelled at the standard size the rims fit and scaled to the car's wheel, so
    // a monster truck's rims grow with its tyres.
    constexpr float kTyreRadius = 0.35f, kTyreWidth = 0.27f;
    // X is the axle, so width scales there and radius scales Y and Z equally, which keeps the tyre
    // round. A wheel of radius 0.42 and width 0.27 gives (1, 1.2, 1.2).
    const Vec3 tyreScale(t.wheelWidth / kTyreWidth, t.wheelRadius / kTyreRadius, t.wheelRadius / kTyreRadius);
    // The lambda runs once, and the resulting mesh is shared by all wheels of the car; their size
    // comes from the scale on each tyre object.
    auto tyreMesh = [&] {
        // Tread, then sidewalls that stop at the rim's lip, and a disc set back behind the rim so
        // the rim's spokes show against it.
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        b.AddCylinder(kTyreRadius, kTyreWidth, 16, false);
        // The tread needed a turn to lay its axis along X. The points below are worked out with X
        // as the axle already, so the transform goes back to identity first.
        b.SetTransform(platform::Mat4(1.0f));
        constexpr int kSegments = 16;
        // The hole is 5 mm smaller in radius than the rim, so the sidewall reaches under the rim's
        // lip instead of leaving a ring of daylight.
        const float inner = CarAssets::kRimRadius - 0.005f, half = kTyreWidth * 0.5f;
        for (float side : {-1.0f, 1.0f}) {
            const Vec3 out(side, 0.0f, 0.0f);
            for (int k = 0; k < kSegments; ++k) {
                // The last segment ends at a full turn, which meets the first one and closes the
                // ring. Segments keep their own vertices, so no index has to wrap round.
                const float a0 = glm::two_pi<float>() * float(k) / kSegments, a1 = glm::two_pi<float>() * float(k + 1) / kSegments;
                auto at = [&](float r, float a, float x) { return Vec3(x, std::cos(a) * r, std::sin(a) * r); };
                const std::uint32_t p0 = b.AddVertex(at(kTyreRadius, a0, side * half), out, {0, 0});
                const std::uint32_t p1 = b.AddVertex(at(kTyreRadius, a1, side * half), out, {1, 0});
                const std::uint32_t p2 = b.AddVertex(at(inner, a1, side * half), out, {1, 1});
                const std::uint32_t p3 = b.AddVertex(at(inner, a0, side * half), out, {0, 1});
                // The same corner order would wind one way on the left side and the other way on
                // the right. Passing the outward direction settles the facing for both.
                b.AddTriangleFacing(p0, p1, p2, out);
                b.AddTriangleFacing(p0, p2, p3, out);
                // The back of the rim's well: a disc a little inside the lip.
                const std::uint32_t c = b.AddVertex(Vec3(side * 0.03f, 0.0f, 0.0f), out, {0.5f, 0.5f});
                // At standard size the disc lies 3 cm from the wheel's middle, while the sidewall
                // is at 13.5 cm. It is 1 cm larger than the hole, so its edge stays hidden behind
                // the sidewall.
                const std::uint32_t q0 = b.AddVertex(at(inner + 0.01f, a0, side * 0.03f), out, {0, 0});
                const std::uint32_t q1 = b.AddVertex(at(inner + 0.01f, a1, side * 0.03f), out, {1, 0});
                b.AddTriangleFacing(c, q0, q1, out);
            }
        }
        return b.Build("Tyre");
    }();
    // At standard size the hub reaches 5 cm to either side of the middle, 2 cm beyond the disc at
    // the back of the well, so it is visible through the rim.
    auto hubMesh = [&] {
        MeshBuilder b;
        b.SetTransform(glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kForward));
        // Sits inside the rims' faces so that they show in front of it.
        b.AddCylinder(kTyreRadius * 0.45f, 0.1f, 10);
        b.SetTransform(platform::Mat4(1.0f));
        b.AddBox({0.1f, kTyreRadius * 0.8f, 0.05f});
        return b.Build("Hub");
    }();
    std::vector<Wheel> wheels;
    for (std::size_t i = 0; i < t.wheels.size(); ++i) {
        const CarTemplateWheel& tw = t.wheels[i];
        // This object stays at the root's origin because the mount goes into the collider's centre
        // through ConfigureWheel. Moving the object to the mount as well would count the offset
        // twice.
        SceneObject* colliderObj = SceneObject::Create("WheelCollider" + std::to_string(i), &root->transform());
        auto* wc = colliderObj->AddComponent<platform::WheelCollider>();
        CarBuilder::ConfigureWheel(*wc, t, tw.position);

        SceneObject* holder = SceneObject::Create("Wheel" + std::to_string(i), &root->transform());
        holder->transform().SetLocalPosition(tw.position);
        SceneObject* tyre = SceneObject::Create("Tyre", &holder->transform());
        // The scale sits on the tyre and not on its holder. The hub is a child of the tyre, so it
        // takes on the same scale and turns with it.
        tyre->transform().SetLocalScale(tyreScale);
        tyre->AddComponent<platform::MeshRenderer>(tyreMesh, tyreMat);
        SceneObject* hub = SceneObject::Create("Hub", &tyre->transform());
        hub->AddComponent<platform::MeshRenderer>(hubMesh, hubMat);
        // The caliper belongs to the root and not to the tyre, so it inherits neither the wheel's
        // scale nor its spin. It starts at the root's origin, and the controller receives its
        // transform through the Wheel below.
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
    // The wheel list is moved into the controller, so the local one must not be read afterwards;
    // DressGameCar goes through controller->wheels. The controller is set up first because audio
    // and tyre effects take it as an argument, and damage precedes audio for the same reason.
    controller->Setup(t, body, std::move(wheels));
    auto* damage = root->AddComponent<VehicleDamage>();
    damage->Setup({parts.bodyRenderer}, hull, nodes, {parts.windowRenderer});
    // The damage component does not exist yet when the controller's Setup runs, so the link back
    // is made by hand.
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
    // Dashboard, seats, pillars and roof are measured from the top of the body box. The eye passed
    // in was worked out by the caller from the body's real top at the driver's position.
    const float sill = t.bodyHeight + s.y;
    // The front edge of the cabin: a cabin 2.0 m long centred at -0.2 ends at 0.8.
    const float front = t.cabinOffset + c.z * 0.5f;
    auto dark = Lit(Vec4(0.08f, 0.08f, 0.09f, 1.0f));
    auto seat = Lit(Vec4(0.25f, 0.12f, 0.08f, 1.0f));
    Part("Dashboard", cockpit->transform(), {0.0f, sill + 0.05f, front - 0.2f}, MeshBuilder::Box({c.x * 0.95f, 0.25f, 0.4f}), dark);
    // The slab fills the space between the cabin's front and the nose. With a body 4.4 m long and
    // front at 0.8, its centre is at 1.5 and its length 1.4. The cabin must end short of the nose
    // for that length to be positive.
    Part("Bonnet", cockpit->transform(), {0.0f, sill - 0.05f, (front + s.z * 0.5f) * 0.5f},
         MeshBuilder::Box({s.x * 0.95f, 0.06f, s.z * 0.5f - front}), Paint());
    // An open car has no pillars or roof over the driver, and a racer one seat in the middle.
    const bool open = t.bodyShape.openCockpit, racer = t.bodyShape.style == BodyStyle::OpenWheel;
    for (float x : {-1.0f, 1.0f}) {
        // A racer skips the left pass, and its right pass puts the one seat at X = 0.
        if (!racer || x > 0.0f)
            Part("Seat", cockpit->transform(), {racer ? 0.0f : x * s.x * 0.22f, sill - 0.1f, eye.z - 0.15f},
                 MeshBuilder::Box({0.5f, 0.5f, 0.5f}), seat);
        if (!open)
            Part("Pillar", cockpit->transform(), {x * c.x * 0.48f, sill + c.y * 0.5f, front - 0.05f}, MeshBuilder::Box({0.06f, c.y, 0.08f}),
                 dark);
    }
    if (c.y > 0.0f && !open)
        Part("Roof", cockpit->transform(), {0.0f, sill + c.y - 0.03f, t.cabinOffset}, MeshBuilder::Box({c.x, 0.05f, c.z}), dark);
    // Placed relative to the eye, 0.3 m below and 0.5 m ahead, so it keeps its place in the
    // driver's view whatever the car's size.
    SceneObject* wheel = Part("SteeringWheel", cockpit->transform(), eye + Vec3(0.0f, -0.3f, 0.5f), SteeringWheelMesh(), dark);
    // The rim faces the driver, its column leaning forward and down.
    wheel->transform().SetLocalEulerAngles({20.0f, 0.0f, 0.0f});
    fx.steeringWheel = &wheel->transform();
    cockpit->SetActive(false);
    return cockpit;
}

/// Two lamps mirrored across the car as one renderer: blocks, or discs facing along the car.
std::shared_ptr<platform::Mesh> LampPair(float x, float y, float z, const Vec3& size, bool round) {
    // Both positions are baked into the mesh, which is why the lamp parts sit at the shell's
    // origin. One renderer per pair means both sides switch together.
    MeshBuilder b;
    for (float side : {-1.0f, 1.0f}) {
        if (round) {
            b.SetTransform(At({side * x, y, z}) * glm::rotate(platform::Mat4(1.0f), glm::half_pi<float>(), platform::kRight));
            // For a round lamp size.x is the diameter and size.z the thickness; size.y is not
            // used.
            b.AddCylinder(size.x * 0.5f, size.z, 14);
        } else {
            b.SetTransform(At({side * x, y, z}));
            b.AddBox(size);
        }
    }
    return b.Build("Lamps");
}

/// Head, brake and reverse lamps with their glows and the headlight beam.
void BuildLamps(const CarTemplate& t, const CarBodyGeometry& shape, SceneObject* root, SceneObject* shell, VehicleVisualEffects& fx) {
    const float nose = shape.headlampZ, tail = shape.tailZ - 0.02f;
    const float hx = shape.headlampX, hy = shape.headlampY, tx = shape.tailLampX, ty = shape.tailLampY;
    const float reverseX = std::max(tx - 0.16f, 0.08f);
    // Lamps lying in a sloping nose glow from a little above it.
    const float glowLift = shape.headlampZ < shape.noseZ ? 0.06f : 0.0f;
    auto lens = Lit(Vec4(1.0f, 0.97f, 0.9f, 1.0f));
    lens->SetColor("_EmissionColor", Vec4(1.0f, 0.95f, 0.8f, 1.0f));
    auto brake = Lit(Vec4(0.9f, 0.05f, 0.05f, 1.0f));
    brake->SetColor("_EmissionColor", Vec4(1.0f, 0.05f, 0.02f, 1.0f));
    auto reverse = Lit(Vec4(1.0f, 1.0f, 1.0f, 1.0f), true);
    Part("Headlights", shell->transform(), Vec3(0.0f), LampPair(hx, hy, nose, shape.lampSize, t.bodyShape.roundLamps), lens,
         &fx.headlightsRenderer);
    Part("BrakeLights", shell->transform(), Vec3(0.0f), LampPair(tx, ty, tail, {0.3f, 0.12f, 0.04f}, false), brake, &fx.brakesRenderer);
    Part("ReverseLights", shell->transform(), Vec3(0.0f), LampPair(reverseX, ty, tail - 0.005f, {0.1f, 0.08f, 0.05f}, false), reverse,
         &fx.reverseRenderer);
    fx.isInstancedMats = true;
    fx.headlightIndex = 0;
    fx.breaklightIndex = 0;
    fx.shouldHideMesh = true;
    fx.brakesRenderer->SetEnabled(false);
    fx.reverseRenderer->SetEnabled(false);
    for (float x : {-1.0f, 1.0f}) {
        fx.headlightSprites.push_back(Glow("HeadlightGlow", shell->transform(), {x * hx, hy + glowLift, nose + 0.03f + glowLift}, false,
                                           Vec4(1.0f, 0.95f, 0.8f, 0.8f)));
        fx.breakSprites.push_back(Glow("BrakeGlow", shell->transform(), {x * tx, ty, tail - 0.03f}, true, Vec4(1.0f, 0.1f, 0.05f, 0.8f)));
        // The reverse lamps are small: their halo stays about three times their size, dimmer than
        // a headlight's, so a car backing up at night does not look as if it drove toward you.
        fx.reverseSprites.push_back(Glow("ReverseGlow", shell->transform(), {x * reverseX, ty, tail - 0.04f}, true,
                                         Vec4(1.0f, 1.0f, 1.0f, 0.55f), 0.3f));
    }
    // The beam rides on the car itself so it keeps lighting the road from the cockpit view.
    SceneObject* beam = SceneObject::Create("HeadlightBeam", &root->transform());
    beam->transform().SetLocalPosition({0.0f, hy, nose + 0.1f});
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
    // The offsets are in the car's space. Both follow and look-at target the root, so the views
    // differ just in their offsets, field of view and near plane.
    SceneObject* obj = SceneObject::Create(name, &root->transform());
    obj->transform().SetLocalPosition(at);
    auto* cam = obj->AddComponent<platform::VirtualCamera>();
    cam->priority = 0;
    cam->SetFollow(&root->transform());
    cam->SetLookAt(&root->transform());
    cam->followOffset = at;
    cam->lookAtOffset = lookAt;
    cam->fieldOfView = fov;
    // The views from the bumper and cockpit pass 0.05 here so that parts close to the eye are not
    // cut away; the chase view can afford 0.3.
    cam->nearClipPlane = nearClip;
    cam->farClipPlane = 1500.0f;
    return cam;
}

/// Red and blue roof lamps taking turns on a dark bar.
void BuildLightBar(const CarBodyGeometry& shape, SceneObject* root, SceneObject* shell) {
    // The bar's top is at roofY + 0.055 and the lamps' underside at roofY + 0.04, so the lamps sit
    // 1.5 cm into the bar without a gap.
    const float top = shape.roofY + 0.09f;
    Part("LightBar", shell->transform(), {0.0f, shape.roofY + 0.03f, shape.roofZ}, MeshBuilder::Box({1.25f, 0.05f, 0.26f}),
         Lit(Vec4(0.08f, 0.08f, 0.09f, 1.0f)));
    // Each lamp gets a material of its own. At 0.3 m either side and 0.5 m wide, the two leave 10
    // cm between them and stay within the bar's 1.25 m.
    auto lamp = [&](const char* name, float x, const Vec4& color) {
        auto m = Lit(color, true);
        return Part(name, shell->transform(), {x, top, shape.roofZ}, MeshBuilder::Box({0.5f, 0.1f, 0.22f}), m);
    };
    LightCouple couple;
    couple.light1 = lamp("LightBarRed", -0.3f, Vec4(1.0f, 0.05f, 0.05f, 1.0f));
    couple.light2 = lamp("LightBarBlue", 0.3f, Vec4(0.1f, 0.2f, 1.0f, 1.0f));
    couple.pattern.keys = {{0.0f, 1.0f}, {1.0f, -1.0f}};
    couple.maxSteps = 2;
    auto* bar = root->AddComponent<ExtraVisualLights>();
    bar->updateTime = 0.25f;
    // The couple is copied into the list, so its lamps, pattern and step count have to be filled
    // in before this.
    bar->lights.push_back(couple);
}

}  // namespace

// The mount is relative to the object carrying the collider, which BuildDrivable leaves at the
// car's origin.
void CarBuilder::ConfigureWheel(platform::WheelCollider& wc, const CarTemplate& t, const Vec3& mount) {
    wc.SetCenter(mount);
    wc.SetRadius(t.wheelRadius);
    wc.SetMass(t.wheelMass);
    wc.SetSuspensionDistance(t.suspensionDistance);
    platform::JointSpring spring;
    spring.spring = t.spring;
    spring.damper = t.damper;
    spring.targetPosition = t.targetPosition;
    wc.SetSuspensionSpring(spring);
    // Tied to the wheel's size, so the proportion holds for large tyres: a radius of 0.35 gives
    // 0.175.
    wc.SetForceAppPointDistance(t.wheelRadius * 0.5f);
}

// Makes the plain car: drivable, but without lamps, cockpit, view cameras or a VehicleManager.
SceneObject* CarBuilder::Build(const CarTemplate& t, platform::Scene& scene, const Vec3& position, const platform::Quat& rotation) {
    SceneObject* root = SceneObject::Create(t.name, scene);
    root->tag = "Player";
    // Built inactive: every part is wired before the first Awake and OnEnable.
    root->SetActive(false);
    root->transform().SetPositionAndRotation(position, rotation);
    // The shape is a temporary that ends with this statement. DrivableParts keeps no pointer into
    // it, and the meshes live on through shared pointers in the renderers.
    const DrivableParts parts = BuildDrivable(t, CarBodyGeometry::Build(t), root, false);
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

// The new root is active for a moment, but it carries no car components until DressGameCar has
// switched it off.
SceneObject* CarBuilder::BuildGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, platform::Scene& scene, const Vec3& position,
                                      const platform::Quat& rotation) {
    SceneObject* root = SceneObject::Create(EnumText(vehicleId), scene);
    root->transform().SetPositionAndRotation(position, rotation);
    return DressGameCar(t, vehicleId, root);
}

// Here the root's placement comes from the instantiate parameters, so no pose is set afterwards.
SceneObject* CarBuilder::BuildGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, const platform::InstantiateParams& params) {
    return DressGameCar(t, vehicleId, platform::Assets::CreateRoot(EnumText(vehicleId), params));
}

SceneObject* CarBuilder::DressGameCar(const CarTemplate& t, VehicleIds::Ids vehicleId, SceneObject* root) {
    root->tag = "Player";
    root->SetActive(false);
    const CarBodyGeometry shape = CarBodyGeometry::Build(t);
    const DrivableParts parts = BuildDrivable(t, shape, root, true);
    SceneObject* shell = &parts.bodyRenderer->sceneObject();
    const Vec3 s = t.bodySize;

    auto* fx = root->AddComponent<VehicleVisualEffects>();
    BuildLamps(t, shape, root, shell, *fx);
    for (const Wheel& w : parts.controller->wheels)
        if (w.tyreSmoke) fx->tireSmokes.push_back(w.tyreSmoke);
    // Opaque: blended, its dark outline slab would draw over the bright one in front of it.
    auto arrowLook = Unlit(Vec4(1.0f, 0.85f, 0.1f, 1.0f), false);
    arrowLook->DisableKeyword("_ALPHABLEND_ON");
    SceneObject* arrow = Part("ChaseArrow", root->transform(), {0.0f, shape.roofY + 0.45f, 0.0f}, ArrowMesh(), arrowLook);
    arrow->SetActive(false);
    fx->chaseCarDirection = &arrow->transform();

    // The driver sits on the left, eyes just under the roof.
    const float eyeZ = t.cabinOffset - t.cabinSize.z * 0.05f;
    const float sill = CarBodyGeometry::TopAt(t, eyeZ);
    const Vec3 eye(t.bodyShape.style == BodyStyle::OpenWheel ? 0.0f : -s.x * 0.22f, sill + std::max(t.cabinSize.y, 0.3f) * 0.55f, eyeZ);
    SceneObject* cockpit = BuildCockpit(t, root, eye, *fx);

    MeshBuilder quad;
    quad.AddPlane(s.x * 1.15f, s.z * 1.0f);
    auto flat = quad.Build("UnderCar");
    // The underglow's soft pool spills out around the car, so it shows on the floor beside the
    // sills and past the bumpers, not only under the car.
    MeshBuilder pool;
    pool.AddPlane(s.x * 1.9f, s.z * 1.35f);
    platform::MeshRenderer* glow = nullptr;
    // Light on the ground: added to it, so "None" (black) shows nothing and a colour tints the road
    // instead of painting over it.
    auto glowMaterial = Unlit(Vec4(0.0f, 0.0f, 0.0f, 1.0f), true);
    glowMaterial->EnableKeyword("_ADDITIVE");
    Part("Underglow", root->transform(), {0.0f, 0.04f, 0.0f}, pool.Build("UnderGlow"), glowMaterial, &glow);
    glow->castShadows = false;
    SceneObject* shadow = Part("BlobShadow", root->transform(), {0.0f, 0.02f, 0.0f}, flat, Unlit(Vec4(0.0f, 0.0f, 0.0f, 0.55f), true));
    shadow->GetComponent<platform::MeshRenderer>()->castShadows = false;

    if (t.bodyShape.lightBar) BuildLightBar(shape, root, shell);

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
