/*
 * Builds the objects for ramp jumps and box smashes. Coloured parts are gathered in a MeshBuilder
 * in the object's own space, then Draw turns them into one mesh under the shared scenery material.
 * Ramps, signs and boxes are parented first and then given their map placement as a world pose, so
 * the parent's pose is not added on top. The ramp and the box holder end up inactive, while the
 * target sign, a sibling of the ramp, stays visible.
 */
#include "content/MapSceneStunts.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "content/MapSceneLayers.h"
#include "content/MapScenePalette.h"
#include "content/MapSceneShapes.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/WorldLabel.h"

namespace torvalo {

namespace {

using platform::Mat4;
using platform::MeshBuilder;
using platform::SceneObject;
using platform::Vec3;
using platform::Vec4;

Mat4 Move(const Vec3& by) { return glm::translate(Mat4(1.0f), by); }

SceneObject* Child(const std::string& name, SceneObject& parent) { return SceneObject::Create(name, &parent.transform()); }

// The mesh takes the object's name, so name the object before drawing it. Each call adds another
// renderer.
void Draw(SceneObject& o, const MeshBuilder& b, const std::shared_ptr<platform::Material>& material) {
    o.AddComponent<platform::MeshRenderer>(b.Build(o.name), material);
}

/// A wooden crate of a size (m): planks with darker edges, so a field of them reads as boxes to
/// smash. Boxes worth more than one point are painted red with a yellow band.
MeshBuilder Crate(const Vec3& size, int score) {
    MeshBuilder b;
    const bool rich = score > 1;
    const Vec4 face = MapScenePalette::Colour(rich ? "paint_red" : "wood_crate");
    const Vec4 edge = rich ? MapScenePalette::Colour("paint_yellow") : MapScenePalette::Colour("wood_planks") * 0.75f;
    b.SetColor(face);
    // The core is shrunk to 96% so the battens, whose outer faces lie at the full size, stand
    // proud of it. On a 1 m crate the core ends at 0.48 m and the battens at 0.5 m.
    b.AddBox(size * 0.96f);
    // Edge battens round the top and bottom faces and up the four corners.
    const Vec3 h = size * 0.5f;
    // Batten thickness follows the shortest side, so a flat or narrow crate is not swallowed by
    // its own edges: 2 x 1 x 1 m gives 0.1 m.
    const float t = std::min({size.x, size.y, size.z}) * 0.1f;
    // Darkening by 0.75 scaled the alpha as well, so it is put back to 1 here.
    b.SetColor({edge.r, edge.g, edge.b, 1.0f});
    for (float y : {-h.y + t * 0.5f, h.y - t * 0.5f}) {
        for (float z : {-h.z + t * 0.5f, h.z - t * 0.5f}) {
            b.SetTransform(Move({0, y, z}));
            b.AddBox({size.x, t, t});
        }
        for (float x : {-h.x + t * 0.5f, h.x - t * 0.5f}) {
            b.SetTransform(Move({x, y, 0}));
            b.AddBox({t, t, size.z});
        }
    }
    for (float x : {-h.x + t * 0.5f, h.x - t * 0.5f})
        for (float z : {-h.z + t * 0.5f, h.z - t * 0.5f}) {
            b.SetTransform(Move({x, 0, z}));
            b.AddBox({t, size.y, t});
        }
    return b;
}

/// Splinters thrown up and out when a box is hit: one short burst, falling back under gravity.
void AddBurst(SceneObject& holder, int index, const Vec3& at, int score) {
    // The burst hangs under the holder and not under its box, so switching the box off does not
    // switch off its splinters.
    SceneObject* o = Child(MapSceneStunts::kBurstPrefix + std::to_string(index), holder);
    o->transform().SetPosition(at);
    o->transform().SetEulerAngles({-90.0f, 0.0f, 0.0f});  // emit upwards
    auto* ps = o->AddComponent<platform::ParticleSystem>();
    // Activating the holder must not set off every burst at once; each waits to be played.
    ps->playOnAwake = false;
    ps->loop = false;
    ps->duration = 0.12f;
    // At 260 per second for 0.12 s a burst throws about 31 particles, which fits under the cap of
    // 48. Raise the cap along with the rate or the duration.
    ps->emissionRate = 260.0f;
    ps->startColor = score > 1 ? Vec4(0.95f, 0.35f, 0.20f, 1.0f) : Vec4(0.85f, 0.65f, 0.38f, 1.0f);
    ps->startSize = 0.28f;
    ps->startSpeed = 7.0f;
    ps->startLifetime = 0.9f;
    ps->randomness = 0.4f;
    ps->coneAngle = 65.0f;
    ps->shapeRadius = 0.4f;
    ps->gravityModifier = 1.2f;
    ps->drag = 0.6f;
    ps->endSizeMultiplier = 0.4f;
    ps->maxParticles = 48;
    // Each box gets its own seed, so neighbouring bursts differ yet repeat the same way; adding 1
    // keeps the seed from being zero.
    ps->randomSeed = std::uint32_t(index + 1);
}

platform::ui::WorldLabel* AddLabel(SceneObject& sign, const char* name, const Vec3& local) {
    SceneObject* o = Child(name, sign);
    o->transform().SetLocalPosition(local);
    auto* label = o->AddComponent<platform::ui::WorldLabel>();
    label->height = MapSceneStunts::kSignTextHeight;
    label->maxDistance = MapSceneStunts::kSignReadDistance;
    label->color = Vec4(1.0f, 1.0f, 1.0f, 1.0f);
    return label;
}

}  // namespace

SceneObject* MapSceneStunts::BuildSign(SceneObject& parent, const std::string& name, const MapTransform& at,
                                       const char* frontLabel, const char* backLabel,
                                       const std::shared_ptr<platform::Material>& scenery) {
    constexpr float kBoardWidth = 6.4f, kBoardHeight = 1.7f, kBoardDepth = 0.16f, kBoardBottom = 2.6f;
    SceneObject* sign = Child(name, parent);
    sign->transform().SetPositionAndRotation(at.position, at.Rotation());

    MeshBuilder b;
    b.SetColor(MapScenePalette::Colour("metal_grey"));
    for (float side : {-1.0f, 1.0f}) {
        // Posts run from the ground to the top of the board: 4.3 m tall, centred at 2.15 m, and
        // 0.5 m in from each end.
        b.SetTransform(Move({side * (kBoardWidth * 0.5f - 0.5f), (kBoardBottom + kBoardHeight) * 0.5f, 0}));
        b.AddBox({0.14f, kBoardBottom + kBoardHeight, 0.14f});
    }
    const float boardY = kBoardBottom + kBoardHeight * 0.5f;
    b.SetTransform(Move({0, boardY, 0}));
    b.SetColor({0.08f, 0.20f, 0.45f, 1.0f});
    b.AddBox({kBoardWidth, kBoardHeight, kBoardDepth});
    // A white rim on both faces.
    b.SetColor(MapScenePalette::Colour("paint_white"));
    for (float face : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f}) {
            // Each strip is 0.01 m thick and centred 0.005 m beyond the face, so it rests on the
            // board without sharing its plane, which would flicker.
            b.SetTransform(Move({0, boardY + y * (kBoardHeight * 0.5f - 0.06f), face * (kBoardDepth * 0.5f + 0.005f)}));
            b.AddBox({kBoardWidth - 0.1f, 0.08f, 0.01f});
        }
    Draw(*sign, b, scenery);

    // The board is solid so the label on its far side stays hidden behind it.
    SceneObject* board = Child("Board", *sign);
    board->transform().SetLocalPosition({0, boardY, 0});
    board->SetLayer(MapSceneLayers::kScenery);
    board->AddComponent<platform::BoxCollider>()->SetSize({kBoardWidth, kBoardHeight, kBoardDepth});

    // Labels sit 0.2 m from the board's middle, 0.12 m clear of either face, and so outside the
    // collider.
    const float off = kBoardDepth * 0.5f + 0.12f;
    AddLabel(*sign, frontLabel, {0, boardY, off});
    AddLabel(*sign, backLabel, {0, boardY, -off});
    return sign;
}

void MapSceneStunts::BuildRampJump(SceneObject& event, const MapRampJump& ramp,
                                   const std::shared_ptr<platform::Material>& scenery) {
    SceneObject* o = Child(kRamp, event);
    o->transform().SetPositionAndRotation(ramp.ramp.transform.position, ramp.ramp.transform.Rotation());
    o->SetLayer(MapSceneLayers::kGround);
    // The primitive's transform is left at its default because the object already carries the
    // ramp's placement.
    MapPrimitive wedge;
    wedge.id = kRamp;
    wedge.kind = PrimitiveKind::Ramp;
    wedge.material = "metal_tread";
    wedge.size = ramp.ramp.size;
    MeshBuilder b;
    MapSceneShapes::AddVisual(b, wedge);
    // Red and white kerb blocks along both top edges mark the lip from the run-up.
    const Vec3 h = ramp.ramp.size * 0.5f;
    // The slope angle and the sloping length come from the wedge's height and depth. A ramp 3 m
    // high and 4 m deep has a 5 m slope, so six blocks of about 0.83 m cover it end to end.
    const float slope = std::atan2(ramp.ramp.size.y, ramp.ramp.size.z);
    const float along = std::sqrt(ramp.ramp.size.y * ramp.ramp.size.y + ramp.ramp.size.z * ramp.ramp.size.z);
    constexpr int kBlocks = 6;
    for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < kBlocks; ++i) {
            const float s = (float(i) + 0.5f) / float(kBlocks);
            // The fraction s marks the middle of a block, from 1/12 to 11/12 up the slope. The 0.2
            // m inset is half a block's width, which keeps its outer side flush with the ramp, and
            // 0.06 m is half its height, which lifts it onto the surface. The negative angle about
            // x tips +z upwards, matching the wedge's rise.
            b.SetTransform(Move({side * (h.x - 0.2f), -h.y + s * ramp.ramp.size.y + 0.06f, -h.z + s * ramp.ramp.size.z}) *
                           glm::rotate(Mat4(1.0f), -slope, Vec3(1, 0, 0)));
            b.SetColor(MapScenePalette::Colour(i % 2 ? "paint_white" : "paint_red"));
            b.AddBox({0.4f, 0.12f, along / float(kBlocks)});
        }
    Draw(*o, b, scenery);
    auto* collider = o->AddComponent<platform::MeshCollider>();
    // The collider is the bare wedge; the kerb blocks are only drawn, so wheels pass through them.
    collider->SetConvexPoints(MapSceneShapes::WedgePoints(ramp.ramp.size));
    platform::PhysicMaterial surface;
    surface.name = "asphalt";
    surface.friction = 0.7f;
    collider->SetMaterial(surface);
    // Only the ramp is hidden; the sign below hangs from the event and is unaffected.
    o->SetActive(false);

    BuildSign(event, kTargetSign, ramp.sign, kTargetFront, kTargetBack, scenery);
}

void MapSceneStunts::BuildBoxSmash(SceneObject& event, const MapBoxSmash& field,
                                   const std::shared_ptr<platform::Material>& scenery) {
    SceneObject* holder = Child(kBoxHolder, event);
    // The holder sits exactly on the event, while box positions are world positions and are set as
    // such below.
    holder->transform().SetPositionAndRotation(event.transform().position(), event.transform().rotation());
    for (std::size_t i = 0; i < field.boxes.size(); ++i) {
        const MapSmashBox& box = field.boxes[i];
        // The box and its burst share the index, so "Box3" goes with "hitExplostion3". Keep both
        // numbered from the same loop.
        SceneObject* o = Child(kBoxPrefix + std::to_string(i), *holder);
        o->transform().SetPositionAndRotation(box.position, event.transform().rotation());
        o->SetLayer(MapSceneLayers::kTriggers);
        auto* trigger = o->AddComponent<platform::BoxCollider>();
        trigger->SetSize(box.size);
        // As a trigger the box reports contact without stopping the vehicle.
        trigger->SetTrigger(true);
        // The crate mesh is a child of its own, so it can be hidden or moved apart from the
        // trigger.
        SceneObject* crate = Child(kBoxVisual, *o);
        crate->transform().SetLocalPosition(Vec3(0.0f));
        Draw(*crate, Crate(box.size, box.score), scenery);
        AddBurst(*holder, int(i), box.position, box.score);
    }
    // Hiding the holder hides all boxes and bursts together. A field without boxes still gets its
    // empty holder.
    holder->SetActive(false);
}

}  // namespace torvalo
