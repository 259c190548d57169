/*
 * Treats the label object's own active flag as its in-use mark.
 */
#include "pickups/CoinUI.h"

#include "platform/core/SceneObject.h"

namespace torvalo {

bool CoinUI::IsShown() const { return sceneObject().activeSelf(); }

}  // namespace torvalo
