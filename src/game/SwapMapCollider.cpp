/*
 * Passes a border crossing by the player's car on as one map request, and drops it when that map
 * is already current or nobody listens.
 */
#include "game/SwapMapCollider.h"

#include "game/CoreMap.h"
#include "game/GlobalCallbacks.h"
#include "game/MapHooks.h"

namespace torvalo {

void SwapMapCollider::OnTriggerEnter(platform::Collider& other) {
    if (!MapHooks::isPlayerCar || !MapHooks::isPlayerCar(other)) return;
    if (mapToSwitchTo == CoreMap::currentMap) return;
    auto& request = GlobalCallbacks::Instance()->switchToMap;
    if (request.Count() == 0) return;
    request.Invoke(mapToSwitchTo, [] {});
}

}  // namespace torvalo
