/*
 * Copies the state of the best live virtual camera onto the Camera of the same object, easing
 * across when the choice changes. While the component is enabled, an end-of-frame system calls
 * ManualUpdate, which asks PickBest for the winner, mixes states if a blend is running and hands
 * the result to Apply. Apply also records what was shown, and an interrupted blend starts again
 * from that record.
 */
#include "platform/render/CameraBrain.h"

#include <algorithm>

#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace platform {
namespace {
float EaseInOut(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float CameraBrain::blendProgress() const {
    if (!blending_ || blendTime_ <= 0.0f) return 1.0f;
    return std::clamp(blendElapsed_ / blendTime_, 0.0f, 1.0f);
}

VirtualCamera* CameraBrain::PickBest() {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* v : VirtualCamera::Live()) {
        // Equal priorities go to the larger activationStamp.
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp() > best->activationStamp()))
            best = v;
    }
    return best;
}

void CameraBrain::ManualUpdate(float deltaTime) {
    VirtualCamera* best = PickBest();
    if (best != active_.Get()) {
        // A negative blendInTime counts as not set: -1 takes defaultBlendTime, while 0 is kept and
        // cuts.
        const float time = best && best->blendInTime >= 0.0f ? best->blendInTime : defaultBlendTime;
        if (best && hasState_ && time > 0.0f) {
            // Blend from what the camera shows now: the old camera while it lives, else a still.
            if (blending_ || !active_) {
                // Mid-blend the picture matches neither camera, so starting from one of them would
                // jump.
                fromSnapshot_ = state_;
                from_ = nullptr;
            } else {
                // Kept as a fallback in case from_ dies before the blend ends.
                fromSnapshot_ = active_->State();
                from_ = active_;
            }
            blending_ = true;
            blendTime_ = time;
            blendElapsed_ = 0.0f;
        } else {
            blending_ = false;
        }
        active_ = best;
    }
    // The Camera stays where it was, and hasState_ stays true, so the next virtual camera can
    // blend from that still.
    if (!active_) {
        blending_ = false;
        return;
    }
    CameraState target = active_->State();
    if (blending_) {
        blendElapsed_ += std::max(deltaTime, 0.0f);
        if (blendElapsed_ >= blendTime_) {
            blending_ = false;
        } else {
            const CameraState from = from_ ? from_->State() : fromSnapshot_;
            // 0.125 s into a 0.5 s blend is t = 0.25, eased to 0.15625.
            target = CameraState::Lerp(from, target, EaseInOut(blendElapsed_ / blendTime_));
        }
    }
    Apply(target);
}

void CameraBrain::Apply(const CameraState& s) {
    state_ = s;
    hasState_ = true;
    transform().SetPositionAndRotation(s.position, s.rotation);
    if (Camera* camera = GetComponent<Camera>()) {
        camera->fieldOfView = s.fieldOfView;
        camera->nearClipPlane = s.nearClipPlane;
        camera->farClipPlane = s.farClipPlane;
    }
}

void CameraBrain::OnEnable() {
    // A second call must not register the update twice.
    if (system_) return;
    system_ = Runtime::Instance().AddSystem(SystemPhase::EndOfFrame, [this] {
        ManualUpdate(ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime());
    });
}

void CameraBrain::OnDisable() {
    if (system_ && Runtime::Exists()) Runtime::Instance().RemoveSystem(SystemPhase::EndOfFrame, system_);
    system_ = {};
}

void CameraBrain::OnRemoved() { OnDisable(); }

}  // namespace platform
