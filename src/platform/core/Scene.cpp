/*
 * Builds and removes scenes over several frames. LoadAdditive and Unload just queue a request and
 * hand back an operation, and ProcessFrame later does the work: unloads first, then builder steps
 * within a per-frame budget. Objects of a scene being built stay inactive until its loaded_ flag
 * is set and its roots are refreshed. All of it shares one static state, which Init must fill
 * before scenes are used and Shutdown empties while the Runtime still exists.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TimeState.h"

namespace platform {
namespace {

// A load in progress, kept across frames. A null scene marks an unknown address, built stops the
// builder from running twice, next is the index of the step to run, and order settles ties in
// priority.
struct PendingLoad {
    AsyncOp op;
    Scene* scene = nullptr;
    SceneBuilder builder;
    SceneLoadSteps steps;
    std::size_t next = 0;
    bool built = false;
    std::uint64_t order = 0;
    std::string address;
};

struct PendingUnload {
    AsyncOp op;
    Scene* scene;
};

// Scenes are held by pointer so their addresses stay valid as the list grows; active and the
// operations point at them. Builders and stepsPerFrame outlive Init and Shutdown, so a new runtime
// finds them as they were.
struct SceneState {
    std::map<std::string, SceneBuilder, std::less<>> builders;
    std::vector<std::unique_ptr<Scene>> scenes;  // in load order, loading ones included
    std::unique_ptr<Scene> persistent;
    Scene* active = nullptr;
    std::vector<std::unique_ptr<PendingLoad>> loads;  // stable: builders may start more loads
    std::vector<PendingUnload> unloads;
    int stepsPerFrame = 16;
    std::uint64_t nextHandle = 1;
    std::uint64_t nextOrder = 1;
    Event<Scene&> loaded;
    Event<Scene&> unloaded;
};

SceneState& S() {
    // Created on first use, so builders can be registered even before main starts.
    static SceneState state;
    return state;
}

}  // namespace

// A friend-only factory: Scene's fields are private to the runtime.
struct SceneAccess {
    static std::unique_ptr<Scene> Make(const std::string& name, bool loaded) {
        auto scene = std::make_unique<Scene>();
        scene->name_ = name;
        // The counter is not reset by Init, so handles stay unique across runtimes in one process.
        scene->handle_ = S().nextHandle++;
        scene->loaded_ = loaded;
        return scene;
    }
};

std::vector<SceneObject*> Scene::GetRootGameObjects() const {
    std::vector<SceneObject*> out;
    for (Transform* t : roots_) out.push_back(&t->sceneObject());
    return out;
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (done_) {
        callback(*this);
        return;
    }
    callbacks_.push_back(std::move(callback));
}

void AsyncOperation::Complete(bool ok, std::string error) {
    // The result is stored before the callbacks run, so they see the final state. Each runs once
    // because the list is moved out first, and one added from inside a callback is called at once
    // since done_ is set.
    done_ = true;
    succeeded_ = ok;
    error_ = std::move(error);
    progress_ = 1.0f;
    auto callbacks = std::move(callbacks_);
    callbacks_.clear();
    for (auto& callback : callbacks) callback(*this);
}

void Scenes::Init() {
    SceneState& s = S();
    s.scenes.clear();
    s.loads.clear();
    s.unloads.clear();
    s.loaded.Clear();
    s.unloaded.Clear();
    // Gives objects a loaded scene to live in before anything has been loaded.
    s.scenes.push_back(SceneAccess::Make("init", true));
    // Held outside s.scenes, which is where Unload requests are looked up, so it can't be
    // unloaded.
    s.persistent = SceneAccess::Make("DontDestroyOnLoad", true);
    s.active = s.scenes.front().get();
}

// Destroys objects before their Scene is freed, because DestroyNow edits the scene's roots_.
// Scenes go newest first and the persistent one last, so its objects outlast the others.
void Scenes::Shutdown() {
    SceneState& s = S();
    Runtime& runtime = Runtime::Instance();
    auto destroyAll = [&](Scene& scene) {
        scene.unloading_ = true;
        while (!scene.roots_.empty()) {
            SceneObject& root = scene.roots_.back()->sceneObject();
            runtime.DestroyNow(root);
        }
    };
    for (auto it = s.scenes.rbegin(); it != s.scenes.rend(); ++it) destroyAll(**it);
    if (s.persistent) destroyAll(*s.persistent);
    s.loads.clear();
    s.unloads.clear();
    s.scenes.clear();
    s.persistent.reset();
    s.active = nullptr;
}

void Scenes::RegisterBuilder(const std::string& address, SceneBuilder builder) {
    S().builders[address] = std::move(builder);
}

bool Scenes::HasBuilder(const std::string& address) { return S().builders.count(address) != 0; }

AsyncOp Scenes::LoadAdditive(const std::string& address, int priority) {
    SceneState& s = S();
    auto op = std::make_shared<AsyncOperation>();
    op->priority = priority;
    auto pending = std::make_unique<PendingLoad>();
    PendingLoad& load = *pending;
    load.op = op;
    load.order = s.nextOrder++;
    load.address = address;
    auto it = s.builders.find(address);
    if (it != s.builders.end()) {
        // The scene exists at once but is not loaded, so GetSceneByName can find it while
        // isLoaded() is false. Each call makes a new scene, even for an address already in use.
        s.scenes.push_back(SceneAccess::Make(address, false));
        load.scene = s.scenes.back().get();
        // A copy, so registering another builder for the address does not affect this load.
        load.builder = it->second;
        op->scene_ = load.scene;
    }
    // An unknown address fails on the next frame, like any other load result.
    s.loads.push_back(std::move(pending));
    return op;
}

AsyncOp Scenes::Unload(Scene* scene) {
    SceneState& s = S();
    auto op = std::make_shared<AsyncOperation>();
    op->scene_ = scene;
    // Nothing is checked here: null or an unknown scene is reported through the operation when
    // ProcessFrame gets to it.
    s.unloads.push_back({op, scene});
    return op;
}

Scene* Scenes::GetActiveScene() { return S().active; }

void Scenes::SetActiveScene(Scene* scene) {
    // Null and scenes still loading are ignored, leaving the active scene as it was.
    if (scene && scene->loaded_) S().active = scene;
}

Scene* Scenes::GetSceneByName(const std::string& address) {
    for (auto& scene : S().scenes)
        if (scene->name_ == address && !scene->unloading_) return scene.get();
    return nullptr;
}

std::vector<Scene*> Scenes::LoadedScenes() {
    std::vector<Scene*> out;
    for (auto& scene : S().scenes)
        if (scene->loaded_) out.push_back(scene.get());
    if (S().persistent) out.push_back(S().persistent.get());
    return out;
}

void Scenes::DontDestroyOnLoad(SceneObject* object) {
    if (!object || !S().persistent) return;
    if (object->transform().parent()) {
        Log::Warning("DontDestroyOnLoad only works for root objects: " + object->name);
        return;
    }
    // MoveToScene changes scene_ but not the root lists, so the object is taken out of the old
    // list and added to the new one by hand.
    if (object->scene_) std::erase(object->scene_->roots_, &object->transform());
    object->MoveToScene(S().persistent.get());
    S().persistent->roots_.push_back(&object->transform());
}

// At least one step, since a budget of 0 would leave loads waiting forever.
void Scenes::SetStepsPerFrame(int steps) { S().stepsPerFrame = std::max(1, steps); }

Event<Scene&>& Scenes::sceneLoaded() { return S().loaded; }
Event<Scene&>& Scenes::sceneUnloaded() { return S().unloaded; }

namespace {

// Frees the scene. If it was active, the earliest loaded scene still in the list takes over, or
// null when there is none.
void RemoveScene(Scene* scene) {
    SceneState& s = S();
    std::erase_if(s.scenes, [scene](const auto& p) { return p.get() == scene; });
    if (s.active == scene) {
        s.active = nullptr;
        for (auto& p : s.scenes)
            if (p->isLoaded()) {
                s.active = p.get();
                break;
            }
    }
}

}  // namespace

void Scenes::ProcessFrame() {
    SceneState& s = S();
    Runtime& runtime = Runtime::Instance();

    // Unloads first: their objects go before new ones wake.
    auto unloads = std::move(s.unloads);
    // The batch has been taken out, so an Unload asked for by a callback waits for the next frame.
    s.unloads.clear();
    for (auto& u : unloads) {
        // The pointer is compared with the known scenes before it is followed, as it may be stale.
        // When one scene is asked for twice in a batch, the second request fails here.
        auto owned = std::find_if(s.scenes.begin(), s.scenes.end(), [&](const auto& p) { return p.get() == u.scene; });
        if (!u.scene || owned == s.scenes.end() || u.scene->unloading_) {
            Log::Warning("Unload asked for a scene that is not loaded");
            u.op->Complete(false, "scene not loaded");
            continue;
        }
        Scene& scene = *u.scene;
        scene.unloading_ = true;
        std::erase_if(s.loads, [&](const std::unique_ptr<PendingLoad>& l) {
            if (l->scene != &scene) return false;
            l->op->Complete(false, "unloaded while loading");
            return true;
        });
        while (!scene.roots_.empty()) runtime.DestroyNow(scene.roots_.back()->sceneObject());
        const bool wasLoaded = scene.loaded_;
        scene.loaded_ = false;
        // Raised just for scenes that had finished loading, and before RemoveScene frees the
        // object, so listeners get a valid scene with no roots left.
        if (wasLoaded) s.unloaded.Invoke(scene);
        RemoveScene(&scene);
        u.op->scene_ = nullptr;
        u.op->Complete(true);
    }

    // Loads: the highest priority first, then the oldest; a fixed number of build steps a frame.
    int budget = s.stepsPerFrame;
    while (budget > 0 && !s.loads.empty()) {
        // Chosen anew each round, as callbacks may have added loads. With priorities 0, 5 and 5 in
        // order of request, the second goes first.
        auto first = std::min_element(s.loads.begin(), s.loads.end(), [](const auto& a, const auto& b) {
            return a->op->priority != b->op->priority ? a->op->priority > b->op->priority : a->order < b->order;
        });
        PendingLoad& load = **first;  // the list may grow while this load's builder runs
        std::string failure;
        if (!load.scene) {
            failure = "no scene is registered at this address";
        } else {
            try {
                if (!load.built) {
                    load.built = true;
                    // The builder call costs one unit like a step does. With a budget of 16 and 20
                    // steps, the first frame runs the builder and 15 steps, and the next runs the
                    // other 5 and has 11 units for other loads.
                    load.builder(*load.scene, load.steps);
                    --budget;
                }
                while (budget > 0 && load.next < load.steps.steps_.size()) {
                    load.steps.steps_[load.next++]();
                    --budget;
                }
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        const std::size_t total = load.steps.steps_.size();
        // The builder counts as one part and the last tenth is kept for completion. After 15 of 20
        // steps this gives 0.9 * 16 / 21, about 0.69.
        load.op->progress_ = 0.9f * float(1 + load.next) / float(1 + total);
        // Steps remain just when the budget has run out, so this also ends the loop and the load
        // stays queued.
        if (failure.empty() && load.next < total) continue;

        // Copied out because the erase below frees load.
        AsyncOp op = load.op;
        Scene* scene = load.scene;
        const std::string address = load.address;
        std::erase_if(s.loads, [&](const std::unique_ptr<PendingLoad>& l) { return l.get() == &load; });
        if (!failure.empty()) {
            Log::Error("Scene '" + address + "' failed to load: " + failure);
            if (scene) {
                // A failed load leaves nothing behind: the half-built objects are destroyed, the
                // scene is removed and sceneLoaded is not raised.
                scene->unloading_ = true;
                while (!scene->roots_.empty()) runtime.DestroyNow(scene->roots_.back()->sceneObject());
                RemoveScene(scene);
            }
            op->scene_ = nullptr;
            op->Complete(false, failure);
            continue;
        }
        // Wake the new scene's objects, then tell whoever waits.
        scene->loaded_ = true;
        // RefreshActive reads loaded_, so the flag had to be set first. Waking objects may add or
        // destroy roots, hence the copy and the refs.
        auto roots = scene->roots_;
        std::vector<Ref<SceneObject>> refs;
        for (Transform* t : roots) refs.emplace_back(&t->sceneObject());
        for (auto& ref : refs)
            if (SceneObject* o = ref.Get()) o->RefreshActive();
        // Set before the event so listeners can read it. They also run before the operation's own
        // callbacks.
        detail::Clocks().levelLoadTime = detail::Clocks().time;
        s.loaded.Invoke(*scene);
        op->Complete(true);
    }
}

}  // namespace platform
