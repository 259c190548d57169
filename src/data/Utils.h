#pragma once
// The one coin-spending operation, writes saved together, and a scene helper.
#include <functional>
#include <string_view>

namespace platform {
class SceneObject;
}

namespace torvalo {

struct Utils {
    /// Shows the modal message box (title, text); set by the message box when it exists. Empty:
    /// the refusal is only logged.
    static inline std::function<void(std::string_view title, std::string_view message)> showMessageBox;

    /// Takes cost coins when the balance allows (a cost equal to the balance leaves 0) and reports
    /// the spend; otherwise changes nothing, shows "Not Enough Coins" when asked, and returns false.
    static bool AttemptToPurchase(int cost, bool showMessageBoxOnFail);
    /// The same, with the purchased item's writes (grant) in the same store transaction as the
    /// coins taken, so a purchase reaches the disk whole or not at all. grant runs only when the
    /// coins suffice; an exception from it undoes the coins too and is passed on.
    static bool AttemptToPurchase(int cost, bool showMessageBoxOnFail, const std::function<void()>& grant);

    /// Runs writes in one store transaction, so they reach the disk whole or not at all. False
    /// when the commit failed: the store and the progress record's caches are back as before. An
    /// exception from writes undoes them too and is passed on.
    static bool SaveTogether(const std::function<void()>& writes);

    /// Sets the layer of the object and of all its children, recursively.
    static void MoveToLayer(platform::SceneObject& root, int layer);
};

}  // namespace torvalo
