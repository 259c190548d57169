/*
 * Keeps a cell's merged breakables mesh in step with its list of standing members: detaching one
 * drops it from the list, enables its own renderer and rebuilds the merged mesh from the meshes
 * that the remaining members still hold.
 */
#include "content/MapSceneBreakable.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"

namespace torvalo {

void MapSceneBreakableGroup::Detach(platform::SceneObject& member) {
    const auto it = std::find_if(members.begin(), members.end(),
                                 [&](const platform::Ref<platform::SceneObject>& m) { return m.Get() == &member; });
    if (it == members.end()) return;
    members.erase(it);
    if (auto* own = member.GetComponent<platform::MeshRenderer>()) own->SetEnabled(true);
    Rebuild();
}

void MapSceneBreakableGroup::Rebuild() {
    auto* merged = sceneObject().GetComponent<platform::MeshRenderer>();
    if (!merged) return;
    platform::MeshBuilder b;
    // The inverse of the group's own placement cancels it in the merged vertices; without it the
    // group's transform would count twice when drawn.
    const platform::Mat4 toGroup = transform().worldToLocalMatrix();
    for (const auto& ref : members) {
        platform::SceneObject* m = ref.Get();
        auto* own = m ? m->GetComponent<platform::MeshRenderer>() : nullptr;
        if (!own || !own->mesh()) continue;
        b.SetTransform(toGroup * m->transform().localToWorldMatrix());
        b.AddMesh(*own->mesh());
    }
    merged->SetMesh(b.Build(sceneObject().name));
    merged->SetEnabled(b.vertexCount() > 0);
}

}  // namespace torvalo
