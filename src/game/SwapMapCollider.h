#pragma once
// A trigger at a map border: the player's car entering it asks for a switch to the next map.
#include "game/SceneIds.h"
#include "platform/core/Behaviour.h"

namespace torvalo {

class SwapMapCollider : public platform::Behaviour {
public:
    SceneIds::Maps mapToSwitchTo = SceneIds::Maps::NotSet;

    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace torvalo
