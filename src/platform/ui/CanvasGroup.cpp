/*
 * Combines the groups from an object up through its ancestors into one alpha or one yes/no answer.
 * ForEachGroup does the walk, starting at the object itself; with no live group the answer is
 * alpha 1 or true.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {
namespace {

template <class F>
void ForEachGroup(const SceneObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        CanvasGroup* g = RectTransform::PartsOf(t->sceneObject()).group;
        // A group that is not live is skipped before ignoreParentGroups is read, so it cannot cut
        // off those above.
        if (!g || !g->isLive()) continue;
        f(*g);
        if (g->ignoreParentGroups) return;
    }
}

}  // namespace

float CanvasGroup::EffectiveAlpha(const SceneObject& object) {
    float a = 1.0f;
    ForEachGroup(object, [&](const CanvasGroup& g) { a *= g.alpha; });
    return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.interactable; });
    return ok;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& object) {
    bool ok = true;
    ForEachGroup(object, [&](const CanvasGroup& g) { ok = ok && g.blocksRaycasts; });
    return ok;
}

}  // namespace platform::ui
