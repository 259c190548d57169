/*
 * Ties a mesh to its material slots, hands out private material copies on demand and caches the
 * mesh's world bounds. materials_ and owned_ run in parallel, so each setter changes both; the
 * flag marks a slot that already belongs to this renderer. The getters clone only unowned slots,
 * and assigning a shared material clears the flag again. Live notifications keep one static list
 * in step, which Live() exposes.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace platform {
namespace {
LiveList<MeshRenderer>& List() {
    static LiveList<MeshRenderer> list;
    return list;
}
}  // namespace

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material) : mesh_(std::move(mesh)) {
    if (material) SetSharedMaterial(std::move(material));
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

std::shared_ptr<Material> MeshRenderer::material() {
    if (materials_.empty() || !materials_[0]) return nullptr;
    // The clone replaces the shared pointer in the slot, so later calls and sharedMaterial()
    // return this same copy.
    if (!owned_[0]) {
        materials_[0] = materials_[0]->Clone();
        owned_[0] = true;
    }
    return materials_[0];
}

const std::vector<std::shared_ptr<Material>>& MeshRenderer::materials() {
    for (std::size_t i = 0; i < materials_.size(); ++i) {
        if (materials_[i] && !owned_[i]) {
            materials_[i] = materials_[i]->Clone();
            owned_[i] = true;
        }
    }
    return materials_;
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> material) {
    // Order matters: SetSharedMaterial creates slot 0 if needed and clears its flag, so ownership
    // is set afterwards. material() then returns this very object instead of a clone.
    SetSharedMaterial(std::move(material));
    owned_[0] = true;
}

Bounds MeshRenderer::bounds() const {
    const Transform& t = transform();
    if (!mesh_) return {t.position(), Vec3(0.0f)};
    // The mesh id is compared as well as its version, because two different meshes may carry equal
    // version numbers.
    if (t.version() != boundsTransformVersion_ || mesh_->id() != boundsMeshId_ || mesh_->version() != boundsMeshVersion_) {
        bounds_ = mesh_->bounds().Transformed(t.localToWorldMatrix());
        boundsTransformVersion_ = t.version();
        boundsMeshId_ = mesh_->id();
        boundsMeshVersion_ = mesh_->version();
    }
    return bounds_;
}

const std::vector<MeshRenderer*>& MeshRenderer::Live() { return List().items(); }

void MeshRenderer::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

void MeshRenderer::OnRemoved() { List().Remove(this); }

}  // namespace platform
