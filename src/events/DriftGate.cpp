/*
 * Shows, opens and retires a sprint gate. SetUpGate must come first: it records the sprint, index
 * and width that the other methods use, and leaves the gate hidden until EnableGate. An entry is
 * then passed to the sprint, whose answer decides whether the gate hides.
 */
#include "events/DriftGate.h"

#include <algorithm>

#include "events/EventHooks.h"
#include "events/SprintEvent.h"
#include "events/UserEventController.h"
#include "pickups/PickupHooks.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace torvalo {

void DriftGate::SetUpGate(SprintEvent* event, std::int32_t index) {
    thisEvent = platform::Ref<SprintEvent>(event);
    id = index;
    // Must be read at the placed size, because opening starts by setting the x scale to 0.
    scale = transform().localScale().x;
    sceneObject().SetActive(false);
}

void DriftGate::EnableGate() {
    sceneObject().SetActive(true);
    if (UserEventController* controller = UserEventController::Instance) {
        transform().SetLocalScale({0.0f, scale, scale});
        controller->StartRoutine(IOpen(platform::Ref<DriftGate>(this)));
    } else {
        transform().SetLocalScale({scale, scale, scale});
    }
}

platform::Routine DriftGate::IOpen(platform::Ref<DriftGate> gate) {
    float t = 0.0f;
    while (t <= kOpenSeconds) {
        DriftGate* g = gate.Get();
        if (!g) co_return;
        t += platform::Time::deltaTime();
        // A gate 4 wide is 1 wide after 0.25 s. The frame that passes the full second is clamped,
        // so the gate ends at exactly its placed width.
        const float width = g->scale * std::clamp(t / kOpenSeconds, 0.0f, 1.0f);
        g->transform().SetLocalScale({width, g->scale, g->scale});
        co_await platform::NextFrame();
    }
}

void DriftGate::RespawnPlayer() {
    const platform::Transform& at = carSpawnPos ? *carSpawnPos : transform();
    EventHooks::Call(EventHooks::placeCar, at.position(), at.rotation());
}

void DriftGate::OnTriggerEnter(platform::Collider& other) {
    if (!PickupHooks::IsPlayer(other)) return;
    SprintEvent* sprint = thisEvent.Get();
    if (sprint && sprint->UpdateGateIndex(id)) sceneObject().SetActive(false);
}

}  // namespace torvalo
