#pragma once
// Fades and locks a whole subtree: alpha multiplies every graphic below it, interactable and
// blocksRaycasts switch off the controls and the hit testing below it.
#include "platform/core/MathTypes.h"
#include "platform/ui/UIBehaviour.h"

namespace platform::ui {

class CanvasGroup : public UIBehaviour {
public:
    float alpha = 1.0f;          ///< 0..1, multiplies the alpha of everything below
    bool interactable = true;    ///< false: controls below do not respond
    bool blocksRaycasts = true;  ///< false: pointers pass through everything below
    bool ignoreParentGroups = false;

    /// The combined effect of every live group from this object up (stops at ignoreParentGroups).
    static float EffectiveAlpha(const SceneObject& object);
    static bool AllowsInteraction(const SceneObject& object);
    static bool AllowsRaycasts(const SceneObject& object);
};

}  // namespace platform::ui
