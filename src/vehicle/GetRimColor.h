#pragma once
// Sits on a rim model and hands its paintable material to whoever colours the rims.
#include <cstdint>
#include <memory>

#include "platform/core/Behaviour.h"

namespace platform {
class Material;
class MeshRenderer;
}  // namespace platform

namespace torvalo::vehicle {

class GetRimColor : public platform::Behaviour {
public:
    platform::MeshRenderer* meshRenderer = nullptr;
    /// Slot of the paint in the renderer's material list.
    std::int32_t matRimIndex = 0;
    std::shared_ptr<platform::Material> matCached;

    /// The paint material the renderer draws with (null when there is none).
    std::shared_ptr<platform::Material> GetRimColorMaterial();

    void OnEnable() override;

private:
    std::shared_ptr<platform::Material> CurrentSlot() const;
};

}  // namespace torvalo::vehicle
