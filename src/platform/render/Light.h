#pragma once
// A light source: the sun (directional) or a lamp or headlight (point, spot). A directional or
// spot light shines along its transform's forward (+Z).
#include "platform/core/Component.h"
#include "platform/core/MathTypes.h"
#include "platform/render/LiveList.h"

namespace platform {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
public:
    explicit Light(LightType type = LightType::Directional);

    LightType type;
    /// sRGB; the default is a warm white.
    Vec4 color{1.0f, 0.95f, 0.86f, 1.0f};
    float intensity = 1.0f;
    /// Reach of a point or spot light (m).
    float range = 10.0f;
    /// Full cone angle of a spot light (degrees).
    float spotAngle = 30.0f;
    /// Whether the sun casts shadows (quality permitting).
    bool shadows = true;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }

    /// Lights whose objects are active (enabled or not).
    static const std::vector<Light*>& Live();

private:
    friend class LiveList<Light>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

    bool enabled_ = true;
    std::size_t liveSlot_ = LiveList<Light>::kNotListed;
};

}  // namespace platform
