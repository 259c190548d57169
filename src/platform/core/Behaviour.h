#pragma once
// Base of every scripted component, with the lifecycle calls games expect of an engine.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform {

class Collider;
struct Collision;

class Behaviour : public Component {
public:
    ~Behaviour() override;

    /// Once, when the object first becomes active (even if this behaviour is disabled).
    virtual void Awake() {}
    /// Each time it becomes active and enabled in the hierarchy.
    virtual void OnEnable() {}
    /// Once, before its first Update or FixedUpdate.
    virtual void Start() {}
    virtual void Update() {}
    /// Every fixed step (0.02 s of game time), before the physics step.
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    /// When destroyed, if Awake was called.
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerStay(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(const Collision& collision) { (void)collision; }
    virtual void OnApplicationFocus(bool hasFocus) { (void)hasFocus; }
    virtual void OnApplicationPause(bool paused) { (void)paused; }

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return isLive(); }

    /// Runs the routine now up to its first wait, then once per frame; returns a handle to stop it.
    /// Fails with a log line (and returns an empty handle) when the object is inactive.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

private:
    friend class SceneObject;
    friend class Runtime;
    void OnLiveChanged(bool live) override;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    std::int64_t slot_ = -1;  // index in the runtime's behaviour list
};

}  // namespace platform
