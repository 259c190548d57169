#include "vehicle/GetRimColor.h"

#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace torvalo::vehicle {

std::shared_ptr<platform::Material> GetRimColor::CurrentSlot() const {
    if (!meshRenderer || matRimIndex < 0) return nullptr;
    const auto& mats = meshRenderer->sharedMaterials();
    return std::size_t(matRimIndex) < mats.size() ? mats[std::size_t(matRimIndex)] : nullptr;
}

void GetRimColor::OnEnable() { matCached = CurrentSlot(); }

std::shared_ptr<platform::Material> GetRimColor::GetRimColorMaterial() {
    // The renderer may have been handed its own copy since: colour what it actually draws.
    matCached = CurrentSlot();
    return matCached;
}

}  // namespace torvalo::vehicle
