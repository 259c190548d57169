/*
 * Runs the game frame by frame and holds the objects and behaviours it works on. Frame advances
 * the clock, then calls starts, fixed steps, updates, routines and late updates, and leaves scene
 * work, destruction and drawing to the end. User callbacks may add or remove things at nearly any
 * point, so lists are walked by index, removed entries become null until a quiet moment, and
 * destruction is queued. objects_ owns the objects, while the other lists hold raw pointers that
 * must be cleared before an object is freed.
 */
#include "platform/core/Runtime.h"

#include <algorithm>
#include <cassert>

#include "platform/core/Backend.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/TimeState.h"

namespace platform {
namespace {
Runtime* g_runtime = nullptr;
// Grows for the life of the process, so a new runtime gets a new id even when it is built at the
// same address as the last one.
std::uint64_t g_nextRuntimeId = 1;
}

using detail::Clocks;

Runtime::Runtime(Backend& backend) : backend_(backend), id_(g_nextRuntimeId++), systems_(std::size_t(SystemPhase::Count)) {
    assert(!g_runtime && "one runtime at a time");
    g_runtime = this;
    Clocks() = detail::TimeState{};
    // The lambda captures nothing and goes through g_runtime, so it yields 0 rather than touching
    // a backend when no runtime exists.
    Clocks().realtimeNow = [] { return g_runtime ? g_runtime->backend_.RealTimeNow() : 0.0; };
    Input::Reset();
    Scenes::Init();
}

Runtime::~Runtime() {
    // Routines go first so none resumes during tear-down, and again after the objects in case an
    // OnDestroy started one. g_runtime is reset last because Scenes::Shutdown reaches this object
    // through Instance().
    routines_.Clear();
    Scenes::Shutdown();
    // Anything left (objects created outside any scene during tear-down) is freed quietly.
    ProcessDestroys();
    objects_.clear();
    routines_.Clear();
    Clocks().realtimeNow = nullptr;
    g_runtime = nullptr;
}

Runtime& Runtime::Instance() {
    assert(g_runtime && "no runtime");
    return *g_runtime;
}

bool Runtime::Exists() { return g_runtime != nullptr; }

// ---- the frame -----------------------------------------------------------------------------

template <class F>
void Runtime::ForEachLiveStarted(F&& f) {
    // Indexing, not iterators, because a callback may register a behaviour and make the vector
    // reallocate. Slots emptied during the pass read as null and are skipped.
    const std::size_t count = behaviours_.size();  // behaviours added during the pass wait a frame
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->isLive() && b->started_) f(*b);
    }
}

void Runtime::Frame() {
    detail::TimeState& c = Clocks();
    const double real = backend_.BeginFrame();
    ++c.frameCount;
    // A long stall is cut short: a 2 s frame counts as 1/3 s, and with a timeScale of 0.5
    // deltaTime is then about 0.167. A negative reading becomes 0.
    const double unscaled = std::clamp(real, 0.0, kMaximumDeltaTime);
    const double scaled = unscaled * double(c.timeScale);
    c.unscaledDeltaTime = float(unscaled);
    c.unscaledTime += unscaled;
    c.deltaTime = float(scaled);
    c.time += scaled;

    // 1. input and window notices
    Input::BeginFrame();
    backend_.PollEvents(*this);

    // 2. fixed steps
    FlushStarts();
    accumulator_ += scaled;
    // The small margin lets a step run when rounding leaves the sum a hair short. With a
    // fixedDeltaTime of 0.02 and an empty accumulator, 0.05 s runs two steps and carries about
    // 0.01 into the next frame.
    while (accumulator_ + 1e-7 >= c.fixedDeltaTime) {
        accumulator_ -= c.fixedDeltaTime;
        c.fixedTime += c.fixedDeltaTime;
        c.inFixedStep = true;
        ForEachLiveStarted([](Behaviour& b) { b.FixedUpdate(); });
        RunSystems(SystemPhase::PhysicsStep);
        RunSystems(SystemPhase::AfterPhysics);
        c.inFixedStep = false;
        // Behaviours woken by this step start before the next one, so they can take part in it.
        FlushStarts();
    }
    RunSystems(SystemPhase::BeforeUpdate);

    // 3. update
    FlushStarts();
    ForEachLiveStarted([](Behaviour& b) { b.Update(); });

    // 4. routines
    routines_.ResumeDue();

    // 5. late update
    ForEachLiveStarted([](Behaviour& b) { b.LateUpdate(); });

    // 6. load completions and deferred destruction
    Scenes::ProcessFrame();
    RunSystems(SystemPhase::Loads);
    // Objects queued during the callbacks above stay usable until here. Compaction follows because
    // no pass over behaviours_ is running and the slots just emptied can be closed.
    ProcessDestroys();
    CompactBehaviours();
    RunSystems(SystemPhase::EndOfFrame);

    // 7. render, present, audio
    RunSystems(SystemPhase::Render);
    backend_.Present();
    RunSystems(SystemPhase::Audio);
    Input::EndFrame();
}

void Runtime::RunSystems(SystemPhase phase) { systems_[std::size_t(phase)].Invoke(); }

EventToken Runtime::AddSystem(SystemPhase phase, std::function<void()> system) {
    return systems_[std::size_t(phase)].Subscribe(std::move(system));
}

void Runtime::RemoveSystem(SystemPhase phase, EventToken token) { systems_[std::size_t(phase)].Unsubscribe(token); }

void Runtime::NotifyFocus(bool hasFocus) {
    // Stored before the calls, so a callback that asks hasFocus() sees the new value.
    hasFocus_ = hasFocus;
    ForEachLiveStarted([hasFocus](Behaviour& b) { b.OnApplicationFocus(hasFocus); });
}

void Runtime::NotifyPause(bool paused) {
    ForEachLiveStarted([paused](Behaviour& b) { b.OnApplicationPause(paused); });
}

std::size_t Runtime::BehaviourCount() const {
    // Null slots of removed behaviours are left out, as they may linger until the next compaction.
    return std::size_t(std::count_if(behaviours_.begin(), behaviours_.end(), [](auto* b) { return b; }));
}

// ---- behaviours ----------------------------------------------------------------------------

void Runtime::RegisterBehaviour(Behaviour& b) {
    b.slot_ = std::int64_t(behaviours_.size());
    behaviours_.push_back(&b);
}

// Empties the slot instead of erasing it, which keeps the indexes of a running pass valid. The
// slot must still point back at b, so a second call changes nothing there.
void Runtime::UnregisterBehaviour(Behaviour& b) {
    if (b.slot_ >= 0 && std::size_t(b.slot_) < behaviours_.size() && behaviours_[b.slot_] == &b) {
        behaviours_[b.slot_] = nullptr;
        behavioursDirty_ = true;
    }
    b.slot_ = -1;
    if (b.startQueued_) {
        // Nulled in place because FlushStarts may be walking this list right now.
        std::replace(pendingStart_.begin(), pendingStart_.end(), &b, static_cast<Behaviour*>(nullptr));
        b.startQueued_ = false;
    }
    routines_.StopAll(b);
}

// Closes the gaps while keeping order: [A, null, B] becomes [A, B] and B's slot_ changes from 2 to
// 1.
void Runtime::CompactBehaviours() {
    if (!behavioursDirty_) return;
    behavioursDirty_ = false;
    std::size_t out = 0;
    for (Behaviour* b : behaviours_) {
        if (!b) continue;
        b->slot_ = std::int64_t(out);
        behaviours_[out++] = b;
    }
    behaviours_.resize(out);
}

void Runtime::QueueStart(Behaviour& b) {
    // The two flags keep a behaviour from being queued twice or started twice.
    if (b.started_ || b.startQueued_) return;
    b.startQueued_ = true;
    pendingStart_.push_back(&b);
}

void Runtime::FlushStarts() {
    // Starts may enable further behaviours: keep going until none is waiting.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        b->startQueued_ = false;
        pendingStart_[i] = nullptr;
        // A behaviour that went inactive while waiting is dropped without being marked started, so
        // QueueStart will accept it again later.
        if (b->started_ || !b->isLive() || b->IsDestroying()) continue;
        b->started_ = true;
        b->Start();
    }
    pendingStart_.clear();
}

// ---- objects and destruction ---------------------------------------------------------------

SceneObject* Runtime::NewObject(std::string name, Scene* scene) {
    auto object = std::unique_ptr<SceneObject>(new SceneObject(std::move(name), scene));
    SceneObject* raw = object.get();
    // Keyed by its own address, so a plain lookup tells whether an object is still owned.
    objects_.emplace(raw, std::move(object));
    return raw;
}

void Runtime::QueueDestroy(SceneObject& o) {
    // The flag makes repeated requests for the same object harmless: the first one queues it and
    // later ones return.
    if (o.destroying_) return;
    o.destroying_ = true;
    pendingDestroyObjects_.push_back(&o);
}

void Runtime::QueueDestroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    pendingDestroyComponents_.push_back(&c);
}

void Runtime::ProcessDestroys() {
    // OnDestroy may destroy more: loop until nothing is waiting.
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        auto components = std::move(pendingDestroyComponents_);
        pendingDestroyComponents_.clear();
        for (Component* c : components) {
            auto life = c->Life();
            if (life->alive && objects_.count(&c->sceneObject())) DestroyComponentNow(*c);
        }
        auto objects = std::move(pendingDestroyObjects_);
        pendingDestroyObjects_.clear();
        // Destroying a parent also frees its children, which may sit later in this batch. Their
        // refs then come back empty, where raw pointers would dangle.
        std::vector<Ref<SceneObject>> refs(objects.begin(), objects.end());
        for (auto& ref : refs)
            if (SceneObject* o = ref.Get()) DestroyNow(*o);
    }
}

void Runtime::CallOnDestroy(SceneObject& o) {
    for (std::size_t i = 0; i < o.components().size(); ++i) {
        if (auto* b = dynamic_cast<Behaviour*>(o.components()[i].get())) {
            if (b->awoken_) {
                // Cleared before the call so OnDestroy cannot run twice for one Awake, even if it
                // leads back here.
                b->awoken_ = false;
                b->OnDestroy();
            }
        }
    }
    // Children may be re-parented by an OnDestroy: copy first.
    auto children = o.transform().children();
    // An OnDestroy in one child may move or free a sibling. Refs catch the freed ones, and the
    // IsChildOf test passes over those moved elsewhere.
    std::vector<Ref<SceneObject>> refs;
    for (Transform* t : children) refs.emplace_back(&t->sceneObject());
    for (auto& ref : refs)
        if (SceneObject* child = ref.Get(); child && child->transform().IsChildOf(o.transform()))
            CallOnDestroy(*child);
}

// The order matters: callbacks run while the object is still linked into its hierarchy, then it is
// unlinked, then freed. self is tested after each round of callbacks in case they already freed
// the object.
void Runtime::DestroyNow(SceneObject& o) {
    Ref<SceneObject> self(&o);
    o.destroying_ = true;
    // OnDisable for everything live, top down, then OnDestroy for everything that woke.
    o.SetLiveRecursive(false);
    if (!self) return;
    CallOnDestroy(o);
    if (!self) return;
    o.transform().DetachFromParent();
    // Scene tear-down loops call this until roots_ is empty, so the entry has to go here for them
    // to end.
    if (o.scene_) std::erase(o.scene_->roots_, &o.transform());
    FreeObject(o);
}

// Frees the subtree from the leaves up and calls no OnDestroy, which CallOnDestroy has to do
// beforehand. Detaching each child shrinks the list and ends the loop.
void Runtime::FreeObject(SceneObject& o) {
    while (!o.transform().children().empty()) {
        Transform* child = o.transform().children().back();
        child->DetachFromParent();
        FreeObject(child->sceneObject());
    }
    for (auto& c : o.components_) {
        c->OnRemoved();
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) UnregisterBehaviour(*b);
    }
    o.components_.clear();
    // Drops a waiting request so ProcessDestroys won't meet a freed pointer. The map erase that
    // follows deletes o, so nothing may use it afterwards.
    std::erase(pendingDestroyObjects_, &o);
    objects_.erase(&o);
}

// Mirrors the object path for one component: disable, OnDestroy if it woke, unlink, free.
// Unregistering stops routines a second time, which catches those begun in OnDestroy.
void Runtime::DestroyComponentNow(Component& c) {
    SceneObject& owner = c.sceneObject();
    if (c.live_) {
        c.live_ = false;
        c.OnLiveChanged(false);
    }
    auto* b = dynamic_cast<Behaviour*>(&c);
    if (b) {
        routines_.StopAll(*b);
        if (b->awoken_) {
            b->awoken_ = false;
            b->OnDestroy();
        }
    }
    c.OnRemoved();
    if (b) UnregisterBehaviour(*b);
    // Looked up only now because the callbacks above may have shifted the list. Erasing the entry
    // frees c.
    auto it = std::find_if(owner.components_.begin(), owner.components_.end(),
                           [&](const auto& p) { return p.get() == &c; });
    if (it != owner.components_.end()) owner.components_.erase(it);
}

void Runtime::ForEachObject(const std::function<void(SceneObject&)>& visit) const {
    std::function<void(Transform&)> walk = [&](Transform& t) {
        visit(t.sceneObject());
        // Copied so that visit may re-parent objects without upsetting the loop.
        auto children = t.children();
        for (Transform* child : children) walk(*child);
    };
    for (Scene* scene : Scenes::LoadedScenes()) {
        auto roots = scene->roots();
        for (Transform* root : roots) walk(*root);
    }
}

}  // namespace platform
