/*
 * Counts the gems already collected at start and raises the count as each gem reports its pick-up
 * through the controller pointer set here.
 */
#include "pickups/GemController.h"

#include "pickups/Gem.h"
#include "pickups/PickupHooks.h"

namespace torvalo {

void GemController::Awake() { Instance = this; }

void GemController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GemController::Start() {
    totalGems = static_cast<int>(worldGems.size());
    gemsCollected = 0;
    for (const auto& ref : worldGems) {
        Gem* gem = ref.Get();
        if (!gem) continue;
        gem->controller = this;
        // Read before OnStart, which deactivates a collected gem.
        const bool collected = gem->IsCollected();
        gem->OnStart();
        if (collected) ++gemsCollected;
    }
}

void GemController::GemCollected() {
    ++gemsCollected;
    if (PickupHooks::showGemCollected) PickupHooks::showGemCollected(gemsCollected, totalGems);
}

}  // namespace torvalo
