#pragma once
// A named object in a scene with a transform, components, tag, layer and active flag.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace platform {

class Scene;

class SceneObject : public Object {
public:
    ~SceneObject() override;

    /// Creates an active object at the root of the active scene, or under parent.
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    /// Creates an active object at the root of the given scene.
    static SceneObject* Create(std::string name, Scene& scene);
    /// Destroys the object with its children and components at the end of the frame.
    static void Destroy(SceneObject* object);
    /// Destroys one component at the end of the frame.
    static void Destroy(Component* component);
    /// The first active object with this name anywhere, or null.
    static SceneObject* Find(std::string_view name);
    /// The first active object with this tag, or null.
    static SceneObject* FindWithTag(std::string_view tag);

    std::string name;
    std::string tag = "Untagged";

    int layer() const { return layer_; }
    /// Layer 0..31 (others are ignored).
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... A>
    T* AddComponent(A&&... args) {
        auto component = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroying()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !t->IsDestroying()) out.push_back(t);
        return out;
    }
    /// First match on this object or a descendant (depth first); inactive ones only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_.children())
            if (T* t = child->sceneObject().template GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->sceneObject().template GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class Transform;
    friend class Runtime;
    friend class Scene;
    friend class Scenes;
    SceneObject(std::string name, Scene* scene);

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* t : GetComponents<T>()) out.push_back(t);
        for (Transform* child : transform_.children())
            child->sceneObject().template CollectInChildren<T>(out, includeInactive);
    }

    void Attach(std::unique_ptr<Component> component);
    void ChangeParent(SceneObject* parent);
    void MoveToScene(Scene* scene);
    std::vector<Transform*>& RootSiblings();
    /// Recomputes the hierarchy state and runs the lifecycle calls that follow from it.
    void RefreshActive();
    void SetLiveRecursive(bool live);

    Transform transform_;
    Scene* scene_;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
};

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}

}  // namespace platform
