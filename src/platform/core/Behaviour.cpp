/*
 * Turns changes of the enabled flag and of liveness into OnEnable, OnDisable and a queued Start,
 * and passes routines to the Runtime with this behaviour as their owner. SetEnabled acts at once
 * only on an active object that is not being destroyed.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"

namespace platform {

Behaviour::~Behaviour() {
    // A behaviour may outlive the runtime, so its existence is checked before unregistering.
    if (Runtime::Exists()) Runtime::Instance().UnregisterBehaviour(*this);
}

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // On an inactive object only the flag changes, with no callback.
    if (!sceneObject().activeInHierarchy() || IsDestroying()) return;
    if (enabled && !isLive()) {
        // Set before the callback so that isLive() is already true inside OnEnable.
        live_ = true;
        OnLiveChanged(true);
    } else if (!enabled && isLive()) {
        live_ = false;
        OnLiveChanged(false);
    }
}

void Behaviour::OnLiveChanged(bool live) {
    Runtime& runtime = Runtime::Instance();
    if (live) {
        OnEnable();
        // OnEnable may have disabled this behaviour again, in which case no Start is queued;
        // started_ keeps a later enabling from queuing a second one.
        if (isLive() && !started_) runtime.QueueStart(*this);
    } else {
        OnDisable();
        // Routines end with the object's activity, not with the behaviour's enabled flag.
        if (!sceneObject().activeInHierarchy() || IsDestroying()) runtime.routines().StopAll(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!sceneObject().activeInHierarchy() || IsDestroying()) {
        Log::Warning("Routine couldn't be started because the object '" + sceneObject().name + "' is inactive");
        return {};
    }
    return Runtime::Instance().routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) Runtime::Instance().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { Runtime::Instance().routines().StopAll(*this); }

}  // namespace platform
