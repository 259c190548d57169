/*
 * Runs a store rating in two steps, each a routine that polls a review operation frame by frame
 * until it is done. CollectRateInfo fetches the information into rateInfo, and LaunchRating spends
 * it on one launch. The steps meet through shared flags: gettingRateInfo marks a fetch under way,
 * isLoading a launch, and ShouldShowPopup, once an error in either step has set it, sends
 * LaunchRating to the menu manager instead.
 */
#include "services/RateMeController.h"

#include <string>
#include <vector>

#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/services/ReviewService.h"
#include "ui/menus/MenuManager.h"

namespace torvalo {

using platform::Log;
using platform::ReviewErrorCode;
using platform::ReviewService;

void RateMeController::Awake() { Instance = this; }

void RateMeController::OnDestroy() {
    // A controller that has since taken over as Instance is left in place.
    if (Instance == this) Instance = nullptr;
}

void RateMeController::CollectRateInfo() {
    if (gettingRateInfo) return;
    gettingRateInfo = StartRoutine(IGetRateInfo());
}

platform::Routine RateMeController::IGetRateInfo() {
    const platform::ReviewOp request = ReviewService::RequestReviewFlow();
    Log::Info("Rating: Requesting flow operations");
    while (!request->isDone()) co_await platform::NextFrame();
    Log::Info("Rating: Returning flow state");
    // The request is over either way, so a launch waiting for it goes on.
    gettingRateInfo = {};
    if (request->error() != ReviewErrorCode::NoError) {
        Log::Info(platform::Format("Rating: Flow state is error {0}", int(request->error())));
        ShouldShowPopup = true;
        co_return;
    }
    rateInfo = request->result();
    Log::Info("Rating: Collected Results");
}

void RateMeController::LaunchRating() {
    if (isLoading) return;
    Log::Info("Showing Menu");
    if (ShouldShowPopup) {
        Log::Info("Rating: Showing Menu");
        if (MenuManager* manager = MenuManager::Instance) manager->DisplayRateMe();
        return;
    }
    isLoading = true;
    // With no routine started, nothing else would clear the flag and every later launch would
    // return at the first check.
    if (!StartRoutine(ILaunchRating())) isLoading = false;
}

platform::Routine RateMeController::ILaunchRating() {
    Log::Info("Rating: Requesting Rate launch");
    // No information yet: wait for a fetch already under way, then look again. If there is still
    // none, this launch ends without a sheet, and a fresh fetch prepares a later one.
    if (!rateInfo) {
        Log::Info("Rating: Rate info is null pulling info");
        co_await platform::NextFrame();
        while (gettingRateInfo) co_await platform::NextFrame();
        co_await platform::NextFrame();
        if (!rateInfo) {
            // The launch ends here; later launches must not be blocked by it.
            isLoading = false;
            if (ShouldShowPopup)
                LaunchRating();  // the request failed meanwhile: the in-game menu, as the run now uses
            else
                CollectRateInfo();
            co_return;
        }
    }
    const platform::ReviewOp launch = ReviewService::LaunchReviewFlow(*rateInfo);
    Log::Info("Rating: waiting for launch flow");
    while (!launch->isDone()) co_await platform::NextFrame();
    Log::Info("Rating: returning from lauch wait");
    rateInfo.reset();  // review information is good for one launch
    if (launch->error() != ReviewErrorCode::NoError) {
        Log::Info(platform::Format("Rating: launch returned with error {0}", int(launch->error())));
        ShouldShowPopup = true;
        // Must be cleared before the call below, which would otherwise return at its isLoading
        // check and show no menu.
        isLoading = false;
        LaunchRating();
        co_return;
    }
    Log::Info("Rating: Flow has completed with success");
    isLoading = false;
}

void RateMeController::RegisterScriptValues() {
    // Wraps a member function as a script action. The member pointer is captured by value because
    // the wrapper outlives this call, and Instance is read when the action runs, so registration
    // may come before the controller exists.
    const auto action = [](void (RateMeController::*what)()) {
        return [what](const std::vector<std::string>& args, std::string& reason) {
            if (!args.empty()) {
                reason = "takes no arguments";
                return false;
            }
            if (!Instance) {
                reason = "there is no rating controller in this run";
                return false;
            }
            (Instance->*what)();
            return true;
        };
    };
    platform::Actions::Register("RateMeController.CollectRateInfo", action(&RateMeController::CollectRateInfo));
    platform::Actions::Register("RateMeController.LaunchRating", action(&RateMeController::LaunchRating));
}

}  // namespace torvalo
