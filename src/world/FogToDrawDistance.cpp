/*
 * Remembers the map's fog and the rating separately, so whichever arrives last recomputes both
 * distances.
 */
#include "world/FogToDrawDistance.h"

#include <algorithm>

#include "platform/render/RenderSettings.h"
#include "world/FarPlaneAdjustor.h"

namespace torvalo {

void FogToDrawDistance::SetMapFog(float start, float end) {
    mapStart_ = start;
    mapEnd_ = end;
    Apply();
}

void FogToDrawDistance::OnQualityChange(DeviceRating rating) {
    rating_ = rating;
    Apply();
}

void FogToDrawDistance::Apply() {
    if (mapEnd_ <= 0.0f) return;  // no map yet
    const float far = FarPlaneAdjustor::GetFarClipPlane(rating_);
    platform::RenderSettings::fogEndDistance = std::min(mapEnd_, far);
    // On Low (150 m), map fog from 100 to 300 m becomes 67.5 to 150 m.
    platform::RenderSettings::fogStartDistance = std::min(mapStart_, far * 0.45f);
}

}  // namespace torvalo
