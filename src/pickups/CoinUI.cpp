/*
 * Stores a countdown label's text and hands it on to the world label when there is one.
 */
#include "pickups/CoinUI.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/WorldLabel.h"

namespace torvalo {

bool CoinUI::IsShown() const { return sceneObject().activeSelf(); }

void CoinUI::SetTimer(std::string text) {
    txtTimer = std::move(text);
    if (label) label->SetText(txtTimer);
}

}  // namespace torvalo
