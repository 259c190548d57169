/*
 * Tracks a cube refresh by its next face: RenderProbe sets it to 0, TakeFaces says how many to
 * draw from there, and FacesDrawn moves it on until face 5 ends the refresh.
 */
#include "platform/render/ReflectionProbe.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Transform.h"

namespace platform {
namespace {
LiveList<ReflectionProbe>& List() {
    static LiveList<ReflectionProbe> list;
    return list;
}
}  // namespace

void ReflectionProbe::RenderProbe() {
    ++requests_;
    pendingFace_ = 0;
}

int ReflectionProbe::TakeFaces() {
    if (pendingFace_ < 0) return 0;
    // With facesPerFrame at 4, the first call gives 4 and, after FacesDrawn(3), the next gives 6 -
    // 4 = 2.
    return std::min(std::clamp(facesPerFrame, 1, 6), 6 - pendingFace_);
}

void ReflectionProbe::FacesDrawn(int lastFace) {
    if (pendingFace_ < 0) return;
    if (lastFace >= 5) {
        pendingFace_ = -1;
        ++completed_;
    } else {
        // Never steps back, even if an earlier face is reported.
        pendingFace_ = std::max(lastFace + 1, pendingFace_);
    }
}

bool ReflectionProbe::Influences(const Vec3& point) const {
    const Vec3 d = glm::abs(point - transform().position());
    return d.x <= size.x * 0.5f && d.y <= size.y * 0.5f && d.z <= size.z * 0.5f;
}

const std::vector<ReflectionProbe*>& ReflectionProbe::Live() { return List().items(); }

void ReflectionProbe::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

void ReflectionProbe::OnRemoved() { List().Remove(this); }

}  // namespace platform
