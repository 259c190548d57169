#pragma once
// Scenes built from addresses by registered builders, loaded additively over several frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

class SceneObject;
class Transform;

/// A set of root objects built from one address ("scenes/city").
class Scene {
public:
    const std::string& name() const { return name_; }
    /// True once its load has finished and its objects have woken.
    bool isLoaded() const { return loaded_; }
    const std::vector<Transform*>& roots() const { return roots_; }
    std::vector<SceneObject*> GetRootGameObjects() const;
    std::uint64_t handle() const { return handle_; }

private:
    friend class Scenes;
    friend class SceneObject;
    friend class Runtime;
    friend struct SceneAccess;
    std::string name_;
    std::uint64_t handle_ = 0;
    bool loaded_ = false;
    bool unloading_ = false;
    std::vector<Transform*> roots_;
};

/// Progress of an asynchronous load or unload; completions arrive on the main thread.
class AsyncOperation {
public:
    /// 0..1.
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    /// False when the operation failed (unknown address, a builder error).
    bool succeeded() const { return succeeded_; }
    const std::string& error() const { return error_; }
    /// Higher-priority operations get their work done first.
    int priority = 0;
    /// Called when the operation completes (at once if it already has).
    void OnCompleted(std::function<void(AsyncOperation&)> callback);
    /// The scene a scene operation loads or unloads (null for other operations).
    Scene* scene() const { return scene_; }

private:
    friend class Scenes;
    friend class Assets;
    void Complete(bool ok, std::string error = {});

    float progress_ = 0;
    bool done_ = false;
    bool succeeded_ = false;
    std::string error_;
    Scene* scene_ = nullptr;
    std::vector<std::function<void(AsyncOperation&)>> callbacks_;
};

using AsyncOp = std::shared_ptr<AsyncOperation>;

/// The work of building one scene, split into steps that run over several frames.
class SceneLoadSteps {
public:
    void Add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    std::size_t size() const { return steps_.size(); }

private:
    friend class Scenes;
    std::vector<std::function<void()>> steps_;
};

/// Builds a scene: creates its objects (with SceneObject::Create(name, scene)) directly or in steps.
/// May throw std::runtime_error for bad data: the load then fails whole, with nothing left behind.
using SceneBuilder = std::function<void(Scene& scene, SceneLoadSteps& steps)>;

class Scenes {
public:
    static void RegisterBuilder(const std::string& address, SceneBuilder builder);
    static bool HasBuilder(const std::string& address);
    /// Starts loading a scene beside the loaded ones.
    static AsyncOp LoadAdditive(const std::string& address, int priority = 0);
    /// Starts unloading a scene: its objects are destroyed when the operation completes.
    static AsyncOp Unload(Scene* scene);
    static Scene* GetActiveScene();
    /// New root objects go into the active scene.
    static void SetActiveScene(Scene* scene);
    static Scene* GetSceneByName(const std::string& address);
    static std::vector<Scene*> LoadedScenes();
    /// Moves a root object into the scene that lives for the whole run.
    static void DontDestroyOnLoad(SceneObject* object);
    /// Build steps run per frame (a fixed count keeps headless runs deterministic).
    static void SetStepsPerFrame(int steps);

    static Event<Scene&>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();

    /// Runtime internals: step 6 of the frame, and set-up / tear-down.
    static void ProcessFrame();
    static void Init();
    static void Shutdown();
};

}  // namespace platform
