#pragma once
// Sits on the real Camera and films the live virtual camera with the highest priority; when
// another one takes over it blends there (ease in and out) instead of cutting.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/render/VirtualCamera.h"

namespace platform {

class CameraBrain : public Behaviour {
public:
    /// Blend time when the new camera does not set its own (s); 0 cuts.
    float defaultBlendTime = 0.5f;
    /// Blend in real time rather than game time (keeps working while the game is paused).
    bool ignoreTimeScale = false;

    bool IsBlending() const { return blending_; }
    /// The camera being filmed (or blended to); null when none is live.
    VirtualCamera* ActiveVirtualCamera() const { return active_.Get(); }
    /// 0..1 through the current blend (1 when not blending).
    float blendProgress() const;
    /// What the camera was last given.
    const CameraState& state() const { return state_; }

    /// Picks the camera and moves the Camera by deltaTime (s). Runs by itself at the end of
    /// every frame, after all game logic.
    void ManualUpdate(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnRemoved() override;
    static VirtualCamera* PickBest();
    void Apply(const CameraState& s);

    Ref<VirtualCamera> active_;
    Ref<VirtualCamera> from_;       // the camera blended from, while it lives
    CameraState fromSnapshot_{};    // its placement when it was left (or the interrupted blend)
    CameraState state_{};
    bool hasState_ = false;
    bool blending_ = false;
    float blendTime_ = 0.0f;
    float blendElapsed_ = 0.0f;
    EventToken system_{};
};

}  // namespace platform
