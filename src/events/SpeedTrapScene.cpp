// A speed camera's look beside its road: a grey pole with the yellow camera housing on top, its
// lens and flash lamp looking at the oncoming car, and under it a round limit sign whose two faces
// read the target ("60 mph") in the world. The board stops the sign's back label from showing
// through; the camera's figures come from the placement.
#include <memory>

#include "content/MapData.h"
#include "content/MapSceneLayers.h"
#include "events/EventsScene.h"
#include "events/SpeedTrap.h"
#include "events/UserEventController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"

namespace torvalo {

namespace {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

/// Heights above the sign's foot (m).
constexpr float kSignHeight = 1.9f, kBoardRadius = 0.72f, kHousingHeight = 3.2f;
/// How far the labels stand off the board's faces (m).
constexpr float kLabelStandOff = 0.07f;

std::shared_ptr<platform::Mesh> CameraMesh() {
    platform::MeshBuilder b;
    const auto at = [](Vec3 p) { return glm::translate(Mat4(1.0f), p); };
    // The pole, and a short arm the housing hangs from.
    b.SetColor({0.46f, 0.48f, 0.52f, 1});
    b.SetTransform(at({0, kHousingHeight * 0.5f, -0.12f}));
    b.AddCylinder(0.07f, kHousingHeight, 12);
    // The round limit sign: a red ring round a white face, on both sides.
    for (float side : {1.0f, -1.0f}) {
        const Mat4 face = glm::rotate(at({0, kSignHeight, 0}), glm::radians(side > 0 ? 90.0f : -90.0f), Vec3(1, 0, 0));
        b.SetColor({0.86f, 0.10f, 0.12f, 1});
        b.SetTransform(glm::translate(face, Vec3(0, 0.020f, 0)));
        b.AddCylinder(kBoardRadius, 0.02f, 32);
        b.SetColor({0.97f, 0.97f, 0.95f, 1});
        b.SetTransform(glm::translate(face, Vec3(0, 0.032f, 0)));
        b.AddCylinder(kBoardRadius * 0.78f, 0.01f, 32);
    }
    // The camera housing, yellow, its dark lens hood toward the road ahead of it.
    b.SetColor({0.98f, 0.78f, 0.12f, 1});
    b.SetTransform(at({0, kHousingHeight, 0.05f}));
    b.AddBox({0.62f, 0.56f, 0.95f});
    b.SetColor({0.10f, 0.11f, 0.13f, 1});
    b.SetTransform(glm::rotate(at({0.12f, kHousingHeight - 0.04f, 0.56f}), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.AddCylinder(0.14f, 0.18f, 16);
    b.SetColor({0.20f, 0.35f, 0.55f, 1});
    b.SetTransform(glm::rotate(at({0.12f, kHousingHeight - 0.04f, 0.655f}), glm::radians(90.0f), Vec3(1, 0, 0)));
    b.AddCylinder(0.10f, 0.01f, 16);
    // The flash window beside the lens.
    b.SetColor({0.85f, 0.88f, 0.92f, 1});
    b.SetTransform(at({-0.15f, kHousingHeight + 0.05f, 0.53f}));
    b.AddBox({0.20f, 0.14f, 0.02f});
    return b.Build("SpeedCamera");
}

std::shared_ptr<platform::Mesh> FlashMesh() {
    platform::MeshBuilder b;
    b.SetColor({1.0f, 1.0f, 1.0f, 1});
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(-0.15f, kHousingHeight + 0.05f, 0.55f)));
    b.AddBox({0.26f, 0.20f, 0.04f});
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(-0.15f, kHousingHeight + 0.05f, 0.62f)));
    b.AddSphere(0.22f, 12, 8);
    return b.Build("SpeedCameraFlash");
}

platform::ui::WorldLabel* SignLabel(platform::SceneObject& sign, const char* name, float side) {
    platform::SceneObject* o = platform::SceneObject::Create(name, &sign.transform());
    o->transform().SetLocalPosition(Vec3(0.0f, kSignHeight, side * kLabelStandOff));
    auto* label = o->AddComponent<platform::ui::WorldLabel>();
    label->height = 0.27f;
    label->maxDistance = 120.0f;
    label->color = Vec4(0.08f, 0.08f, 0.10f, 1.0f);
    label->bold = true;
    return label;
}

}  // namespace

void EventsScene::BuildSpeedTrap(SpeedTrap& trap, const MapEvent& e) {
    static const std::shared_ptr<platform::Mesh> cameraMesh = CameraMesh();
    static const std::shared_ptr<platform::Mesh> flashMesh = FlashMesh();
    trap.targetSpeed = e.speedTrap.targetSpeed;
    trap.cameraIndex = e.speedTrap.cameraIndex;

    platform::SceneObject* sign = platform::SceneObject::Create("SpeedCamera", &trap.transform());
    sign->transform().SetPositionAndRotation(e.speedTrap.sign.position, e.speedTrap.sign.Rotation());
    auto material = platform::Material::Create("Standard");
    material->name = "Speed camera";
    sign->AddComponent<platform::MeshRenderer>(cameraMesh, material);

    // The board is solid, so the label on the face turned away is hidden behind it; the pole
    // stops a car like any post.
    platform::SceneObject* board = platform::SceneObject::Create("Board", &sign->transform());
    board->SetLayer(MapSceneLayers::kScenery);
    board->transform().SetLocalPosition(Vec3(0.0f, kSignHeight, 0.0f));
    board->AddComponent<platform::BoxCollider>()->SetSize(Vec3(kBoardRadius * 1.6f, kBoardRadius * 1.6f, 0.06f));
    platform::SceneObject* pole = platform::SceneObject::Create("Pole", &sign->transform());
    pole->SetLayer(MapSceneLayers::kScenery);
    pole->transform().SetLocalPosition(Vec3(0.0f, kHousingHeight * 0.5f, -0.12f));
    pole->AddComponent<platform::BoxCollider>()->SetSize(Vec3(0.16f, kHousingHeight, 0.16f));

    trap.targetSpeedText = platform::Ref<platform::ui::WorldLabel>(SignLabel(*sign, "targetSpeedText", 1.0f));
    trap.targetSpeedTextBackwards =
        platform::Ref<platform::ui::WorldLabel>(SignLabel(*sign, "targetSpeedTextBackwards", -1.0f));

    platform::SceneObject* lamp = platform::SceneObject::Create("FlashLamp", &sign->transform());
    auto glow = platform::Material::Create("Unlit");
    glow->name = "Speed camera flash";
    glow->SetColor(Vec4(1.0f, 1.0f, 0.96f, 1.0f));
    lamp->AddComponent<platform::MeshRenderer>(flashMesh, glow)->castShadows = false;
    lamp->SetActive(false);
    trap.flashLamp = platform::Ref<platform::SceneObject>(lamp);
}

void EventsScene::AttachSpeedTraps(platform::SceneObject& root, UserEventController& events) {
    auto* traps = root.AddComponent<SpeedTrapController>();
    for (auto& ref : events.allUserEvents)
        if (auto* trap = dynamic_cast<SpeedTrap*>(ref.Get())) traps->speedTrapsList.emplace_back(trap);
}

}  // namespace torvalo
