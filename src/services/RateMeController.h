#pragma once
// Asks for a store rating after the player earns a new car: the store's own review sheet, with its
// information fetched ahead when the garage opens, or, once the review service has failed in this
// run, the game's own rating menu (whose Yes opens the store page).
#include <optional>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/services/ReviewOperation.h"

namespace torvalo {

class RateMeController : public platform::Behaviour {
public:
    /// The run's controller (the core scene's), or null.
    static inline RateMeController* Instance = nullptr;

    /// The review information of the last successful request, used by the next launch.
    std::optional<platform::ReviewInfo> rateInfo;
    /// The information request under way (empty when none is).
    platform::RoutineHandle gettingRateInfo;
    /// Set by any review-service error: the rest of the run uses the in-game menu.
    bool ShouldShowPopup = false;
    /// A launch is under way.
    bool isLoading = false;

    /// Starts an information request (unless one is under way).
    void CollectRateInfo();
    /// Shows the review sheet, fetching its information first if needed; or the in-game menu
    /// once the review service has failed. Nothing while a launch is under way.
    void LaunchRating();

    /// Registers the actions RateMeController.CollectRateInfo and RateMeController.LaunchRating.
    static void RegisterScriptValues();

    void Awake() override;
    void OnDestroy() override;

private:
    platform::Routine IGetRateInfo();
    platform::Routine ILaunchRating();
};

}  // namespace torvalo
