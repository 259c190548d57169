/*
 * Puts a waking map on the callback hub's active list, and gives maps a shared day-night update
 * and a delayed pointer.
 */
#include "game/MapBase.h"

#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"

namespace torvalo {

void MapBase::UpdateMaterials(float value) {
    for (const auto& material : dayNightMaterials)
        if (material) material->SetFloat(dayTimeProperty, value);
}

void MapBase::Awake() {
    GlobalCallbacks::Instance()->activeMaps.push_back(platform::Ref<MapBase>(this));
    platform::Log::Info("Adding " + sceneObject().name + " this to active map");
}

platform::Routine MapBase::PointTo(SceneIds::Maps map) {
    co_await platform::Wait(kPointerDelay);
    // Looked up after the wait, so a hook set or cleared during those 30 seconds counts.
    if (MapHooks::showIndicatorTo) MapHooks::showIndicatorTo(map);
}

}  // namespace torvalo
