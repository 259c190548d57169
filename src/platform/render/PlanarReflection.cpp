/*
 * Keeps the list of mirrors whose objects are live and reads the plane's height from the
 * transform.
 */
#include "platform/render/PlanarReflection.h"

#include "platform/core/Transform.h"

namespace platform {
namespace {
// Built on first use, so it does not depend on the order of static initialisation.
LiveList<PlanarReflection>& List() {
    static LiveList<PlanarReflection> list;
    return list;
}
}  // namespace

float PlanarReflection::planeHeight() const { return transform().position().y; }

const std::vector<PlanarReflection*>& PlanarReflection::Live() { return List().items(); }

void PlanarReflection::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

void PlanarReflection::OnRemoved() { List().Remove(this); }

}  // namespace platform
