/*
 * Walks the hierarchy from this object down and sets castShadows on the renderers it finds.
 */
#include "world/ShadowToggle.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace torvalo {

namespace {

void Apply(platform::Transform& t, bool cast) {
    for (platform::MeshRenderer* r : t.sceneObject().GetComponents<platform::MeshRenderer>()) r->castShadows = cast;
    // An inactive child is skipped with its whole subtree, which keeps its earlier setting.
    for (platform::Transform* child : t.children())
        if (child->sceneObject().activeSelf()) Apply(*child, cast);
}

}  // namespace

void ShadowToggle::OnShadowDisable() { Apply(transform(), shadowCastMode != ShadowCastingMode::Off); }

}  // namespace torvalo
