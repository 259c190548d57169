#pragma once
// The engine loop: owns every scene object, runs the lifecycle calls in the frame order,
// steps the fixed clock, resumes routines and defers destruction to the end of the frame.
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/RoutineScheduler.h"

namespace platform {

class Backend;
class Behaviour;
class Component;
class Scene;
class SceneObject;

/// Engine systems that hook into the frame (physics, render, audio), in frame order.
enum class SystemPhase {
    PhysicsStep,   ///< each fixed step, after every FixedUpdate
    AfterPhysics,  ///< each fixed step, after the physics step (trigger and collision callbacks)
    BeforeUpdate,  ///< once a frame, after the fixed steps and before Update (physics interpolation)
    Loads,         ///< after LateUpdate: asset load completions (scene loads run just before)
    EndOfFrame,    ///< after loads and deferred destruction
    Render,        ///< draw the frame
    Audio,         ///< hand audio parameters to the mixer
    Count
};

class Runtime {
public:
    explicit Runtime(Backend& backend);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    static Runtime& Instance();
    static bool Exists();

    /// Unique per runtime for the whole process (systems use it to notice a new runtime).
    std::uint64_t id() const { return id_; }
    /// Runs one whole frame.
    void Frame();
    Backend& backend() { return backend_; }

    /// Application notices, forwarded to every active behaviour.
    void NotifyFocus(bool hasFocus);
    void NotifyPause(bool paused);
    bool hasFocus() const { return hasFocus_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    EventToken AddSystem(SystemPhase phase, std::function<void()> system);
    void RemoveSystem(SystemPhase phase, EventToken token);

    RoutineScheduler& routines() { return routines_; }
    std::size_t ObjectCount() const { return objects_.size(); }
    std::size_t BehaviourCount() const;

    /// Visits every object of every loaded scene, roots in order, depth first.
    void ForEachObject(const std::function<void(SceneObject&)>& visit) const;
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;

    /// Called before the first frame, and when run time is paused (maximum frame time, s).
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class Scenes;

    SceneObject* NewObject(std::string name, Scene* scene);
    void RegisterBehaviour(Behaviour& b);
    void UnregisterBehaviour(Behaviour& b);
    void QueueStart(Behaviour& b);
    void FlushStarts();
    void QueueDestroy(SceneObject& o);
    void QueueDestroy(Component& c);
    void ProcessDestroys();
    void DestroyNow(SceneObject& o);
    static void CallOnDestroy(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void FreeObject(SceneObject& o);
    void CompactBehaviours();
    void RunSystems(SystemPhase phase);
    template <class F>
    void ForEachLiveStarted(F&& f);

    Backend& backend_;
    std::uint64_t id_;
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects_;
    std::vector<Behaviour*> behaviours_;
    bool behavioursDirty_ = false;
    std::vector<Behaviour*> pendingStart_;
    std::vector<SceneObject*> pendingDestroyObjects_;
    std::vector<Component*> pendingDestroyComponents_;
    std::vector<Event<>> systems_;
    RoutineScheduler routines_;
    double accumulator_ = 0;
    bool hasFocus_ = true;
    bool quitRequested_ = false;
};

}  // namespace platform

#include "platform/core/SceneObject.h"

template <class T>
std::vector<T*> platform::Runtime::FindObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject& o) {
        if (!includeInactive && !o.activeInHierarchy()) return;
        for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
}
