#pragma once
// A part attached to a scene object: a collider, a renderer, a behaviour.
#include "platform/core/Object.h"

namespace platform {

class SceneObject;
class Transform;

class Component : public Object {
public:
    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    /// True while the owning object is active in the hierarchy (and, for a behaviour, enabled).
    bool isLive() const { return live_; }

    template <class T>
    T* GetComponent() const;

protected:
    /// Called when the component starts or stops taking part in the world: its object became
    /// active or inactive in the hierarchy, or (for behaviours) it was enabled or disabled.
    virtual void OnLiveChanged(bool live) { (void)live; }
    /// Called once, right before the component is freed.
    virtual void OnRemoved() {}

private:
    friend class SceneObject;
    friend class Runtime;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    bool live_ = false;
};

}  // namespace platform
