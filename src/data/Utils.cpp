/*
 * Spends coins and groups store writes so that they succeed or fail together. A purchase checks
 * price and balance, then hands its writes to SaveTogether, which runs them in a Prefs batch and
 * restores the SaveData caches if that fails. A separate helper sets layers down a scene tree.
 */
#include "data/Utils.h"

#include <exception>

#include "data/SaveData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/AnalyticsService.h"

namespace torvalo {

bool Utils::AttemptToPurchase(int cost, bool showMessageBoxOnFail) {
    // The empty grant is skipped by the test in the other overload.
    return AttemptToPurchase(cost, showMessageBoxOnFail, {});
}

bool Utils::AttemptToPurchase(int cost, bool showMessageBoxOnFail, const std::function<void()>& grant) {
    if (cost < 0) {
        // A negative price would pay the player; it can only come from a caller's mistake.
        platform::Log::Error(platform::Format("Purchase refused: price {0} is negative", cost));
        return false;
    }
    const int coins = SaveData::Coins();
    if (coins < cost) {
        platform::Log::Info(platform::Format("Not enough coins for a purchase of {0}: {1} held", cost, coins));
        if (showMessageBoxOnFail && showMessageBox)
            showMessageBox("Not Enough Coins", "You do not have enough coins to complete this purchase!");
        return false;
    }

    if (!SaveTogether([&] {
            // Taken before grant runs, so coins that grant itself changes are not overwritten; 500
            // held at price 120 stores 380.
            SaveData::SetCoins(coins - cost);
            if (grant) grant();
        })) {
        platform::Log::Error(platform::Format("A purchase of {0} coins could not be saved; nothing was bought", cost));
        return false;
    }
    // Reported only after the commit, so a failed purchase is not counted.
    platform::AnalyticsService::LogSpendCurrency("Coin", cost);
    return true;
}

bool Utils::SaveTogether(const std::function<void()>& writes) {
    bool committed = false;
    try {
        // Declared inside the try so that unwinding destroys it before the handler reloads the
        // caches.
        platform::Prefs::Batch together;
        writes();
        committed = together.Commit();
    } catch (...) {
        // The batch rolled the store back; the caches must follow it.
        SaveData::ReloadAfterRollback();
        SaveData::currencyUpdated.Invoke();
        throw;
    }
    if (!committed) {
        // Reload first, so listeners to currencyUpdated read the restored balance.
        SaveData::ReloadAfterRollback();
        SaveData::currencyUpdated.Invoke();
    }
    return committed;
}

void Utils::MoveToLayer(platform::SceneObject& root, int layer) {
    root.SetLayer(layer);
    for (platform::Transform* child : root.transform().children()) MoveToLayer(child->sceneObject(), layer);
}

}  // namespace torvalo
