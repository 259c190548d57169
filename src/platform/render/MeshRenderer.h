#pragma once
// Draws a mesh with one material per sub-mesh.
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Bounds.h"
#include "platform/render/LiveList.h"

namespace platform {

class Material;
class Mesh;

class MeshRenderer : public Component {
public:
    MeshRenderer() = default;
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh);

    /// A disabled renderer draws nothing (the object stays active).
    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool castShadows = true;
    bool receiveShadows = true;
    /// The baked light this renderer takes (LightmapSettings::lightmaps; -1: none) and where its
    /// world x, z fall in that lightmap: uv = (x, z) * (scale.x, scale.y) + (offset.z, offset.w).
    int lightmapIndex = -1;
    Vec4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    /// This renderer's own copy of the first material: made on the first call, so changes touch
    /// only this object. Null when there is no material.
    std::shared_ptr<Material> material();
    /// Own copies of every material (each made once).
    const std::vector<std::shared_ptr<Material>>& materials();
    /// The first material as assigned, possibly shared with other renderers; never copies.
    std::shared_ptr<Material> sharedMaterial() const;
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
    /// Replaces the first material (the slot counts as shared again).
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);
    /// Replaces the first material with one this renderer owns.
    void SetMaterial(std::shared_ptr<Material> material);

    /// World-space bounds of the mesh (empty at the object's position without a mesh).
    Bounds bounds() const;

    /// Renderers whose objects are active in the hierarchy (enabled or not).
    static const std::vector<MeshRenderer*>& Live();

private:
    friend class LiveList<MeshRenderer>;
    void OnLiveChanged(bool live) override;
    void OnRemoved() override;

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<bool> owned_;  // slot already holds this renderer's own copy
    bool enabled_ = true;
    mutable Bounds bounds_{};
    mutable std::uint64_t boundsTransformVersion_ = 0;
    mutable std::uint64_t boundsMeshId_ = 0;
    mutable std::uint64_t boundsMeshVersion_ = 0;
    std::size_t liveSlot_ = LiveList<MeshRenderer>::kNotListed;
};

}  // namespace platform
