#pragma once
// The store's in-app review prompt, played locally by a small in-game sheet: the sheet is drawn
// by the game's interface from sheetShowing() and closes by itself after a few seconds.
#include <optional>

#include "platform/core/Event.h"
#include "platform/services/ReviewOperation.h"

namespace platform {

class ReviewService {
public:
    /// Asks for review information; ends kRequestSeconds later (real time).
    static ReviewOp RequestReviewFlow();
    /// Shows the review sheet; ends when it closes (kSheetSeconds later, or at CloseSheet).
    static ReviewOp LaunchReviewFlow(const ReviewInfo& info);

    /// True when the sheet appears, false when it closes.
    static Event<bool>& sheetShowing();
    static bool IsSheetShowing();
    /// The player closed the sheet.
    static void CloseSheet();

    /// Makes every later request or launch end with this error (NoError: succeed), so the
    /// game's fall-back paths can be reached.
    static void SetRequestError(ReviewErrorCode error);
    static void SetLaunchError(ReviewErrorCode error);
    static ReviewErrorCode RequestError();
    static ReviewErrorCode LaunchError();
    static std::optional<ReviewErrorCode> ErrorFromNumber(int code);

    static constexpr double kRequestSeconds = 0.3;
    static constexpr double kSheetSeconds = 3.0;

    /// Back to succeeding, no sheet, no subscribers; operations under way never end.
    static void Reset();
};

}  // namespace platform
