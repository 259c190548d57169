/*
 * Runs an endless routine between enable and disable that asks the probe to render, then waits.
 */
#include "world/ReflectionProbeUpdater.h"

#include "data/TempData.h"
#include "platform/core/SceneObject.h"
#include "platform/render/ReflectionProbe.h"

namespace torvalo {

void ReflectionProbeUpdater::Awake() {
    if (!reflectionProbe) reflectionProbe = platform::Ref<platform::ReflectionProbe>(GetComponent<platform::ReflectionProbe>());
}

void ReflectionProbeUpdater::OnEnable() { StartRoutine(IRefresh()); }

void ReflectionProbeUpdater::OnDisable() { StopAllRoutines(); }

platform::Routine ReflectionProbeUpdater::IRefresh() {
    for (;;) {
        // The Ref is read anew each round, so a missing probe skips the draw but not the loop.
        if (platform::ReflectionProbe* probe = reflectionProbe.Get()) probe->RenderProbe();
        co_await platform::Wait(TempData::waitOneSecond);
    }
}

}  // namespace torvalo
