#pragma once
// Base of everything that lives in a scene, and the weak reference that outlives it safely.
#include <cstdint>
#include <memory>
#include <type_traits>

namespace platform {

/// Shared by an object and every Ref to it; cleared when the object is destroyed.
struct LifeToken {
    bool alive = true;
};

/// A scene object or a component: something that can be destroyed and referred to weakly.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the run, never reused.
    std::uint64_t InstanceId() const { return id_; }
    const std::shared_ptr<LifeToken>& Life() const { return life_; }
    /// True once Destroy has been called; the object still exists until the end of the frame.
    bool IsDestroying() const { return destroying_; }

protected:
    friend class Runtime;
    friend class SceneObject;
    bool destroying_ = false;

private:
    std::uint64_t id_;
    std::shared_ptr<LifeToken> life_;
};

/// A weak reference: reads as null once its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

    T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    void Reset() {
        ptr_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace platform
