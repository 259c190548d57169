#pragma once
// A camera placement that a CameraBrain films: the live one with the highest priority wins.
#include <cstdint>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/render/LiveList.h"

namespace platform {

class SceneObject;
class Transform;

/// Where a camera is and how it sees.
struct CameraState {
    Vec3 position{0.0f};
    Quat rotation{1, 0, 0, 0};
    float fieldOfView = 60.0f;  ///< vertical (degrees)
    float nearClipPlane = 0.3f;  ///< m
    float farClipPlane = 1000.0f;  ///< m

    /// Blend by weight 0..1 (positions and lens linearly, rotation spherically).
    static CameraState Lerp(const CameraState& a, const CameraState& b, float t);
};

class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    /// Position relative to the follow target, in its axes (m).
    Vec3 followOffset{0.0f};
    /// Point aimed at, relative to the look-at target, in its axes (m).
    Vec3 lookAtOffset{0.0f};
    float fieldOfView = 60.0f;     ///< vertical (degrees)
    float nearClipPlane = 0.3f;    ///< m
    float farClipPlane = 1000.0f;  ///< m
    /// Time a brain takes to blend to this camera (s); negative uses the brain's default.
    float blendInTime = -1.0f;

    /// Null clears. Without a follow target the camera sits at its own transform; without a
    /// look-at target it takes the follow target's rotation (or its own).
    void SetFollow(Transform* target);
    void SetLookAt(Transform* target);
    Transform* follow() const;
    Transform* lookAt() const;

    /// The placement as of now.
    CameraState State() const;
    /// Makes this camera win against others of the same priority.
    void MoveToTopOfPrioritySubqueue();
    /// Grows each time a camera goes live; the most recent wins a tie of priorities.
    std::uint64_t activationStamp() const { return stamp_; }

    /// Virtual cameras that are enabled on active objects.
    static const std::vector<VirtualCamera*>& Live();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class LiveList<VirtualCamera>;
    void OnRemoved() override;

    Ref<SceneObject> follow_;
    Ref<SceneObject> lookAt_;
    std::uint64_t stamp_ = 0;
    std::size_t liveSlot_ = LiveList<VirtualCamera>::kNotListed;
};

}  // namespace platform
