/*
 * Turns a sprint's placement record into scene objects below the event object and hands them back
 * through the SprintEvent's own fields. Build makes a holder for each group, places one child per
 * record, and gives it a collider and, for gates and blocks, a mesh from the helpers above it.
 * Gates are modelled in units of their own width, so sizes in metres are divided by the gate's
 * scale before they reach a mesh or collider. Materials and arch meshes live in function statics
 * shared by every sprint, while barrier meshes are made per block. Build appends to the sprint's
 * lists without clearing them, so it has to run once per sprint.
 */
#include "events/SprintScene.h"

#include <map>
#include <memory>
#include <string>

#include "content/MapData.h"
#include "content/MapSceneLayers.h"
#include "events/DriftGate.h"
#include "events/EventsScene.h"
#include "events/RespawnCarDuringEvent.h"
#include "events/SprintEvent.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace torvalo {

namespace {

using platform::Mat4;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

/// A gate stands this far above the road (m): its feet reach down to the road.
constexpr float kGateFootDrop = 2.5f;
/// Its posts rise this far above the road, and its trigger is this deep along the route (m).
constexpr float kGateHeight = 6.0f;
constexpr float kGateDepth = 3.0f;
constexpr float kPostWidth = 0.6f;

SceneObject* Child(const std::string& name, SceneObject& parent) { return SceneObject::Create(name, &parent.transform()); }

void Place(SceneObject& o, const MapTransform& t) { o.transform().SetPositionAndRotation(t.position, t.Rotation()); }

// The static is filled on the first call and handed to every gate after that, so a change to this
// material shows on all gates at once.
std::shared_ptr<platform::Material> GlowMaterial() {
    static const auto material = [] {
        auto m = platform::Material::Create("Unlit");
        m->name = "Gate glow";
        return m;
    }();
    return material;
}

std::shared_ptr<platform::Material> BarrierMaterial() {
    static const auto material = [] {
        auto m = platform::Material::Create("Standard");
        m->name = "Road block";
        m->SetFloat("_Glossiness", 0.3f);
        return m;
    }();
    return material;
}

/// An arch one unit wide in the gate's own units (the gate is scaled uniformly by its width): two
/// posts and a crossbar of light, with a chequered banner, its feet on the road.
std::shared_ptr<platform::Mesh> ArchMesh(float scale) {
    // Meshes are kept by exact scale, so gates of equal width share one. The reference below stays
    // valid because a std::map does not move its entries, and it is null until this scale has been
    // built.
    static std::map<float, std::shared_ptr<platform::Mesh>> made;
    auto& mesh = made[scale];
    if (mesh) return mesh;
    // A scale of zero or less falls back to 1, which keeps the divisions below finite; Build uses
    // the same rule for the trigger, so the two stay in step.
    const float s = scale > 0.0f ? scale : 1.0f;
    // The object's scale multiplies these back into metres. At scale 10 the foot is -0.25 and the
    // top 0.35, which stand 2.5 m below and 3.5 m above the gate's origin, 6 m in all.
    const float foot = -kGateFootDrop / s, top = (kGateHeight - kGateFootDrop) / s;
    const float post = kPostWidth / s, depth = kPostWidth / s;
    platform::MeshBuilder b;
    const Vec4 glow(0.35f, 1.0f, 0.45f, 1.0f), bright(0.85f, 1.0f, 0.85f, 1.0f), dark(0.05f, 0.25f, 0.10f, 1.0f);
    for (float side : {-1.0f, 1.0f}) {
        // Each post is centred half its width outside the unit opening, so its inner face sits
        // exactly at 0.5 and takes nothing from the drivable width.
        b.SetTransform(glm::translate(Mat4(1.0f), Vec3(side * (0.5f + post * 0.5f), (foot + top) * 0.5f, 0.0f)));
        b.SetColor(glow);
        b.AddBox({post, top - foot, depth});
    }
    const float barHeight = 0.8f / s;
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(0.0f, top - barHeight * 0.5f, 0.0f)));
    b.SetColor(bright);
    // One unit for the opening plus a post on either side, so the bar ends flush with the outer
    // faces of the posts.
    b.AddBox({1.0f + 2.0f * post, barHeight, depth});
    // The banner under the crossbar: a chequer that reads as a checkpoint from afar.
    constexpr int kSquares = 12;
    const float square = 1.0f / float(kSquares), bannerTop = top - barHeight;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < kSquares; ++i) {
            // Squares are placed by their centres: with 12 across, the first lies at -0.5 +
            // 0.5/12, about -0.458, and the last at +0.458, which fills the opening edge to edge.
            const float x = -0.5f + square * (float(i) + 0.5f);
            const float y = bannerTop - (float(row) + 0.5f) * (0.5f / s);
            b.SetTransform(glm::translate(Mat4(1.0f), Vec3(x, y, 0.0f)));
            // Adding the row to the column shifts the second row by one square, which makes a
            // chequer instead of vertical stripes.
            b.SetColor((i + row) % 2 ? dark : bright);
            b.AddBox({square, 0.5f / s, depth * 0.3f});
        }
    mesh = b.Build("DriftGate");
    return mesh;
}

/// A red and white striped barrier filling a block's volume.
std::shared_ptr<platform::Mesh> BarrierMesh(const Vec3& size) {
    platform::MeshBuilder b;
    // The longer horizontal side carries the stripes; a square block counts as running along x.
    const bool alongX = size.x >= size.z;
    const float length = alongX ? size.x : size.z;
    // Rounding down makes stripes of at least 1.2 m that fill the length without a remainder: 5 m
    // gives 4 stripes of 1.25 m. The minimum of 1 keeps a block shorter than 1.2 m from dividing
    // by zero below.
    const int stripes = std::max(1, int(length / 1.2f));
    const float stripe = length / float(stripes);
    for (int i = 0; i < stripes; ++i) {
        const float at = -length * 0.5f + stripe * (float(i) + 0.5f);
        b.SetTransform(glm::translate(Mat4(1.0f), alongX ? Vec3(at, 0, 0) : Vec3(0, 0, at)));
        b.SetColor(i % 2 ? Vec4(0.95f, 0.95f, 0.95f, 1) : Vec4(0.85f, 0.10f, 0.08f, 1));
        b.AddBox(alongX ? Vec3(stripe, size.y, size.z) : Vec3(size.x, size.y, stripe));
    }
    return b.Build("RoadBlock");
}

platform::BoxCollider* Box(SceneObject& o, const Vec3& size, bool trigger) {
    auto* c = o.AddComponent<platform::BoxCollider>();
    c->SetSize(size);
    c->SetTrigger(trigger);
    return c;
}

}  // namespace

// Requires sprint.placement to be filled in already, since everything here is read from it.
void SprintScene::Build(SceneObject& event, SprintEvent& sprint) {
    const MapSprint& placed = sprint.placement;
    sprint.canRespawn = placed.canRespawn;
    // Both lookups are optional: a map without the named child leaves the sprint's pointer as it
    // was, null by default.
    if (platform::Transform* area = event.transform().Find("HighlightArea")) sprint.hightlightArea = &area->sceneObject();
    if (platform::Transform* marker = event.transform().Find("Indicator")) sprint.startMarker = &marker->sceneObject();

    SceneObject* gates = Child("Gates", event);
    SceneObject* spawns = Child("GateSpawns", event);
    for (std::size_t i = 0; i < placed.gates.size(); ++i) {
        const MapGate& g = placed.gates[i];
        SceneObject* o = Child("Gate" + std::to_string(i), *gates);
        Place(*o, g.transform);
        o->SetLayer(MapSceneLayers::kTriggers);
        o->transform().SetLocalScale(Vec3(g.scale));
        // The trigger spans the opening between the posts, in the gate's own units.
        const float s = g.scale > 0.0f ? g.scale : 1.0f;
        // Like the arch, the box is in gate units: at scale 10 it is 1 by 0.6 by 0.3, which the
        // object's scale turns into 10 by 6 by 3 m.
        auto* c = Box(*o, {1.0f, kGateHeight / s, kGateDepth / s}, true);
        // The centre is lifted so the box runs from the feet to the top of the posts: 3 - 2.5 puts
        // it 0.5 m above the origin, covering -2.5 m to 3.5 m.
        c->SetCenter({0.0f, (kGateHeight * 0.5f - kGateFootDrop) / s, 0.0f});
        auto* r = o->AddComponent<platform::MeshRenderer>(ArchMesh(g.scale), GlowMaterial());
        r->castShadows = false;
        auto* gate = o->AddComponent<DriftGate>();
        if (g.carSpawnPos) {
            // The spawn point hangs under its own unscaled holder, so neither the gate's scale nor
            // hiding the gate touches it. A gate without one keeps its carSpawnPos unset.
            SceneObject* at = Child("CarSpawnPos" + std::to_string(i), *spawns);
            Place(*at, *g.carSpawnPos);
            gate->carSpawnPos = &at->transform();
        }
        // The list order is the placement order, and UpdateGateIndex counts by that same position,
        // so entries must not be skipped or reordered here.
        sprint.gates.emplace_back(gate);
    }

    SceneObject* blocks = Child("Blockers", event);
    for (std::size_t i = 0; i < placed.blockers.size(); ++i) {
        const MapVolume& v = placed.blockers[i];
        SceneObject* o = Child("Blocker" + std::to_string(i), *blocks);
        Place(*o, v.transform);
        o->SetLayer(MapSceneLayers::kScenery);
        // Solid, unlike the gate and respawn boxes, so an active block physically stops the car.
        Box(*o, v.size, false);
        o->AddComponent<platform::MeshRenderer>(BarrierMesh(v.size), BarrierMaterial());
        o->SetActive(false);
        sprint.blocker.emplace_back(o);
    }

    SceneObject* respawns = Child("RespawnTriggers", event);
    for (std::size_t i = 0; i < placed.respawnTriggers.size(); ++i) {
        const MapVolume& v = placed.respawnTriggers[i];
        SceneObject* o = Child("Respawn" + std::to_string(i), *respawns);
        Place(*o, v.transform);
        o->SetLayer(MapSceneLayers::kTriggers);
        Box(*o, v.size, true);
        o->AddComponent<RespawnCarDuringEvent>();
        sprint.respawnTriggers.emplace_back(o);
    }

    // The marker starts at the event's own position and is switched off until the sprint has a
    // live gate to show. The result is used at once, so AddIndicator has to return an object.
    sprint.gateMarker = EventsScene::AddIndicator(event, event.transform().position());
    sprint.gateMarker->name = "GateIndicator";
    sprint.gateMarker->SetActive(false);
}

}  // namespace torvalo
