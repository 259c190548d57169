#pragma once
// A point that sees the world around it into a cube map, which glossy surfaces near it reflect
// (car paint, glass, wet spots). It renders only when asked (RenderProbe), a few faces a frame,
// so a refresh can be spread over several frames.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/render/LiveList.h"

namespace platform {

class SceneObject;

class ReflectionProbe : public Component {
public:
    /// Pixels along a cube face's side (rounded to a power of two, 8..512).
    int resolution = 64;
    /// Near and far clip distances of the faces (m).
    float nearClipPlane = 0.3f;
    float farClipPlane = 80.0f;
    /// Renderers smaller than this share of their distance are left out of the faces (see
    /// PlanarReflection::smallObjectCull); 0 draws everything in reach.
    float smallObjectCull = 0.08f;
    /// Layers the faces draw (bit n = layer n).
    std::uint32_t cullingMask = 0xffffffffu;
    /// Renderers under this object are left out of the faces (the car that carries the probe).
    Ref<SceneObject> ignoreHierarchy;
    /// Full extent of the box around the probe whose renderers reflect it (m).
    Vec3 size{40.0f, 40.0f, 40.0f};
    /// Brightness of the reflection.
    float intensity = 1.0f;
    /// Faces drawn per frame while a refresh runs (1..6).
    int facesPerFrame = 6;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// Asks for a refresh: the six faces are drawn over the next frames, facesPerFrame a frame.
    /// Asking again while one runs starts it over from the first face.
    void RenderProbe();
    /// Refreshes asked for so far.
    std::uint64_t requests() const { return requests_; }
    /// The face the running refresh draws next (0..5), or -1 when none runs.
    int pendingFace() const { return pendingFace_; }
    /// Refreshes finished so far (the renderer counts them); reflections use it from the first.
    std::uint64_t completedRefreshes() const { return completed_; }

    /// Taken by the renderer: the faces to draw this frame, from pendingFace().
    int TakeFaces();
    /// Told by the renderer after it drew faces; the last one finishes the refresh.
    void FacesDrawn(int lastFace);

    /// Whether a point lies in the box whose renderers reflect this probe.
    bool Influences(const Vec3& point) const;

    /// Probes whose objects are active (enabled or not).
    static const std::vector<ReflectionProbe*>& Live();

private:
    friend class LiveList<ReflectionProbe>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

    bool enabled_ = true;
    int pendingFace_ = -1;
    std::uint64_t requests_ = 0;
    std::uint64_t completed_ = 0;
    std::size_t liveSlot_ = LiveList<ReflectionProbe>::kNotListed;
};

}  // namespace platform
