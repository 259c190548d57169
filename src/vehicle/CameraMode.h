#pragma once
// One way of placing the follow camera. The follow camera owns one of each kind and drives the
// current one: initialise once, enable and disable on switches, reset to re-centre at once, update
// once per frame. Every call gets the camera's transform, what it follows (may be null) and the
// world offset from that transform's origin to the point actually followed.
#include <cstdint>

#include "platform/core/Input.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform {
class Transform;
}

namespace torvalo::vehicle {

class VehicleCameraController;
class VehicleViewConfig;

class CameraMode {
public:
    virtual ~CameraMode() = default;

    /// Key that makes this mode current; None for no key.
    platform::Key hotKey = platform::Key::None;
    /// The follow camera driving this mode (set when it starts).
    VehicleCameraController* controller = nullptr;

    /// Once, when the follow camera starts.
    virtual void Initialize(platform::Transform& self) { (void)self; }
    virtual void OnEnable(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset);
    virtual void OnDisable(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset);
    /// Re-centres at once: the next update places the camera without easing in from afar.
    virtual void Reset(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset);
    /// Moves the camera for a frame of deltaTime seconds.
    virtual void Update(platform::Transform& self, platform::Transform* target, const platform::Vec3& targetOffset,
                        float deltaTime) = 0;
    /// Takes the followed car's view hints (kept while that component lives).
    void SetViewConfig(VehicleViewConfig& config);

    /// Share of the remaining way an exponential ease covers in dt seconds at rate (1/s).
    static float Damp(float rate, float dt);

protected:
    /// The live view hints, or null.
    VehicleViewConfig* viewConfig() const { return viewConfig_.Get(); }
    /// The followed point: the target's origin plus the offset.
    static platform::Vec3 Focus(const platform::Transform& target, const platform::Vec3& targetOffset);
    /// How far the camera may go from `from` along the unit direction `dir`, up to `wanted` (m),
    /// before it would sink into scenery; the followed car itself never blocks. `wanted` when
    /// collisions are off or nothing is in the way.
    float ClearDistance(const platform::Vec3& from, const platform::Vec3& dir, float wanted,
                        const platform::Transform* target) const;
    /// Turns a pointer drag into a change of screen position (pixels) this frame; zero when idle.
    platform::Vec2 PointerDrag();
    /// Forgets the pointer being followed.
    void ReleasePointer() { dragPointer_ = -1; }

private:
    platform::Ref<VehicleViewConfig> viewConfig_;
    int dragPointer_ = -1;
    platform::Vec2 lastPointer_{0.0f};
};

}  // namespace torvalo::vehicle
