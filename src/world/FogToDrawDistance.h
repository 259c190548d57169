#pragma once
// Keeps the fog ending at the draw distance, so the far end of a street fades into the haze (or
// the night) instead of stopping at a hard edge against the sky when a low quality shortens the
// draw distance. Each map's own fog is the most it reaches.
#include "world/QualityListener.h"

namespace torvalo {

class FogToDrawDistance : public QualityListener {
public:
    /// The fog of the map that has just loaded (m).
    void SetMapFog(float start, float end);

protected:
    void OnQualityChange(DeviceRating rating) override;

private:
    void Apply();
    float mapStart_ = 0.0f;
    float mapEnd_ = 0.0f;
    DeviceRating rating_ = DeviceRating::Medium;
};

}  // namespace torvalo
