/*
 * Creates scene objects, keeps their place in the hierarchy and decides when their components wake
 * and go live. An object is active when its own flag is set and its parent, or for a root its
 * loaded scene, is active too. RefreshActive works this out and passes a change down to the
 * children. It runs user callbacks on the way, so the code checks through Ref that objects and
 * components still exist before going on.
 */
#include "platform/core/SceneObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {

Transform& Component::transform() const { return owner_->transform(); }

SceneObject::SceneObject(std::string objectName, Scene* scene)
    : name(std::move(objectName)), transform_(*this), scene_(scene) {}

SceneObject::~SceneObject() = default;

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    if (parent) {
        SceneObject* o = Runtime::Instance().NewObject(std::move(name), parent->sceneObject().scene_);
        // Linked before RefreshActive, which reads the parent's state. A child takes its parent's
        // scene but is not listed in roots_.
        o->transform_.parent_ = parent;
        parent->children_.push_back(&o->transform_);
        o->transform_.MarkDirty();
        o->RefreshActive();
        return o;
    }
    return Create(std::move(name), *Scenes::GetActiveScene());
}

SceneObject* SceneObject::Create(std::string name, Scene& scene) {
    SceneObject* o = Runtime::Instance().NewObject(std::move(name), &scene);
    scene.roots_.push_back(&o->transform_);
    // In a scene still loading this leaves the object inactive, and its components wake when the
    // load finishes.
    o->RefreshActive();
    return o;
}

void SceneObject::Destroy(SceneObject* object) {
    // Only queued: the object stays valid until the runtime next processes destructions. Null is
    // ignored.
    if (object) Runtime::Instance().QueueDestroy(*object);
}

void SceneObject::Destroy(Component* component) {
    if (component) Runtime::Instance().QueueDestroy(*component);
}

SceneObject* SceneObject::Find(std::string_view objectName) {
    SceneObject* found = nullptr;
    Runtime::Instance().ForEachObject([&](SceneObject& o) {
        // The walk can't stop early, so the test on found keeps the first match in scene order.
        // Inactive objects are skipped.
        if (!found && o.activeInHierarchy_ && o.name == objectName) found = &o;
    });
    return found;
}

SceneObject* SceneObject::FindWithTag(std::string_view objectTag) {
    SceneObject* found = nullptr;
    Runtime::Instance().ForEachObject([&](SceneObject& o) {
        if (!found && o.activeInHierarchy_ && o.tag == objectTag) found = &o;
    });
    return found;
}

void SceneObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Warning("Layer " + std::to_string(layer) + " is outside 0..31 for " + name);
        return;
    }
    layer_ = layer;
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent the flag changes but nothing wakes until the parent becomes active.
    RefreshActive();
}

std::vector<Transform*>& SceneObject::RootSiblings() { return scene_->roots_; }

void SceneObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    // Owner and registration come before Awake, so the callback can already use its object. On an
    // inactive object Awake waits for RefreshActive.
    c->owner_ = this;
    components_.push_back(std::move(component));
    auto* b = dynamic_cast<Behaviour*>(c);
    if (b) Runtime::Instance().RegisterBehaviour(*b);
    if (!activeInHierarchy_) return;
    Ref<Component> ref(c);
    if (b && !b->awoken_) {
        b->awoken_ = true;
        b->Awake();
    }
    // Awake may have removed the component, switched off the object or already made the component
    // live through a nested refresh, so all of it is checked again.
    if (ref && activeInHierarchy_ && (!b || b->enabled_) && !c->live_) {
        c->live_ = true;
        c->OnLiveChanged(true);
    }
}

void SceneObject::RefreshActive() {
    bool parentActive;
    if (Transform* p = transform_.parent())
        parentActive = p->sceneObject().activeInHierarchy_;
    else
        parentActive = scene_ && scene_->loaded_;
    const bool now = activeSelf_ && parentActive;
    // Children depend on this value alone, so no change here means none below.
    if (now == activeInHierarchy_) return;
    Ref<SceneObject> self(this);
    activeInHierarchy_ = now;
    if (now) {
        // Wake each component, then enable it, in the order they were added.
        for (std::size_t i = 0; i < components_.size() && activeInHierarchy_; ++i) {
            Component* c = components_[i].get();
            auto* b = dynamic_cast<Behaviour*>(c);
            Ref<Component> ref(c);
            if (b && !b->awoken_) {
                b->awoken_ = true;
                b->Awake();
                if (!self) return;
            }
            // Components that are not behaviours have no enabled switch and go live with the
            // object. live_ is set before the call, so a nested refresh won't announce it twice.
            if (ref && activeInHierarchy_ && (!b || b->enabled_) && !c->live_ && !c->IsDestroying()) {
                c->live_ = true;
                c->OnLiveChanged(true);
                if (!self) return;
            }
        }
    } else {
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->live_) {
                c->live_ = false;
                c->OnLiveChanged(false);
                if (!self) return;
            }
        }
    }
    if (activeInHierarchy_ != now) return;  // a callback changed it again and handled the children
    auto children = transform_.children();
    // Refreshing one child may destroy or move another, so the walk uses a copied list and skips
    // refs that have gone empty.
    std::vector<Ref<SceneObject>> refs;
    refs.reserve(children.size());
    for (Transform* t : children) refs.emplace_back(&t->sceneObject());
    for (auto& ref : refs)
        if (SceneObject* child = ref.Get()) child->RefreshActive();
}

void SceneObject::SetLiveRecursive(bool live) {
    // Used when tearing down: behaves as if the object went inactive, without touching activeSelf.
    if (live) return;
    if (!activeInHierarchy_) return;
    // With the flag forced off, RefreshActive finds the object inactive whatever its parent is and
    // disables the whole subtree. The saved value is then put back.
    const bool savedSelf = activeSelf_;
    activeSelf_ = false;
    RefreshActive();
    activeSelf_ = savedSelf;
}

void SceneObject::ChangeParent(SceneObject* parent) {
    transform_.DetachFromParent();
    // The old root entry must go while scene_ still names the old scene. Afterwards the object is
    // listed in exactly one place, a parent's children_ or a scene's roots_.
    if (transform_.parent_ == nullptr && scene_) std::erase(scene_->roots_, &transform_);
    if (parent) {
        transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&transform_);
        MoveToScene(parent->scene_);
    } else {
        Scene* target = scene_ ? scene_ : Scenes::GetActiveScene();
        MoveToScene(target);
        target->roots_.push_back(&transform_);
    }
}

// Keeps a whole subtree in one scene. Root lists are left to the caller.
void SceneObject::MoveToScene(Scene* scene) {
    scene_ = scene;
    for (Transform* child : transform_.children()) child->sceneObject().MoveToScene(scene);
}

}  // namespace platform
