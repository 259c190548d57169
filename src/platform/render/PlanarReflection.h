#pragma once
// A mirror for flat wet ground: each frame the main camera's view is drawn once more, reflected in
// the horizontal plane through this object, into a texture at a fraction of the screen's size.
// Materials with the _PUDDLES keyword show it where their puddle mask is wet.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/LiveList.h"

namespace platform {

class PlanarReflection : public Component {
public:
    /// How far the reflection reaches (m).
    float farClipPlane = 200.0f;
    /// Size of the reflection texture as a fraction of the main camera's picture (0.05..1).
    float resolutionMultiplier = 0.5f;
    /// Layers the reflection draws (bit n = layer n).
    std::uint32_t cullingMask = 0xffffffffu;
    /// What lies less than this above the plane is left out of the reflection (m): the wet ground itself.
    float clipPlaneOffset = 0.05f;
    /// Renderers smaller than this share of their distance (bounds' half diagonal over distance)
    /// are left out: a wheel beyond 9 m, a car beyond 50 m. 0 draws everything in reach.
    float smallObjectCull = 0.05f;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    /// Height of the mirror plane (m): the object's position.
    float planeHeight() const;

    /// Reflections whose objects are active (enabled or not); the renderer draws the first enabled one.
    static const std::vector<PlanarReflection*>& Live();

private:
    friend class LiveList<PlanarReflection>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

    bool enabled_ = true;
    std::size_t liveSlot_ = LiveList<PlanarReflection>::kNotListed;
};

}  // namespace platform
