/*
 * Simulates a store review in two steps: a request hands out single-use information, and a launch
 * spends it to show a sheet that closes by timer or by hand. Both steps return an operation at
 * once and finish it through ServiceClock. Errors set beforehand replace the normal outcome. A
 * reset counter keeps delayed completions from an earlier run from taking effect.
 */
#include "platform/services/ReviewService.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/services/ServiceClock.h"

namespace platform {
namespace {

struct ReviewState {
    ReviewErrorCode requestError = ReviewErrorCode::NoError;
    ReviewErrorCode launchError = ReviewErrorCode::NoError;
    // Starts at 1, so a default ReviewInfo, whose id is 0, is never accepted for a launch.
    std::uint64_t nextId = 1;
    std::set<std::uint64_t> unused;  // review information handed out and not launched yet
    bool sheetShowing = false;
    ReviewOp sheetOp;
    ServiceClock::TimerId sheetTimer = 0;
    std::uint64_t epoch = 0;  // grows with every reset: timers of before do nothing
};

ReviewState& S() {
    static ReviewState state;
    return state;
}

Event<bool>& Sheet() {
    static Event<bool> event;
    return event;
}

/// Ends the operation after a delay, unless the service was reset meanwhile.
void EndLater(const ReviewOp& op, double seconds, ReviewErrorCode error, ReviewInfo info = {}) {
    const std::uint64_t epoch = S().epoch;
    // The lambda shares ownership of the operation, so it can still finish if the caller lets go
    // of it. If a reset moves the epoch from 3 to 4 first, the captured 3 no longer matches and
    // the operation stays unfinished.
    ServiceClock::After(seconds, [op, error, info, epoch] {
        if (S().epoch == epoch) op->Complete(error, info);
    });
}

void CloseSheetNow() {
    ReviewState& s = S();
    // Makes a second close harmless: the event and the completion happen once per sheet.
    if (!s.sheetShowing) return;
    ServiceClock::Cancel(s.sheetTimer);
    s.sheetTimer = 0;
    s.sheetShowing = false;
    // The operation is moved out and the state cleared before anyone is told, so a listener or
    // callback may launch the next sheet from inside its call.
    ReviewOp op = std::move(s.sheetOp);
    s.sheetOp.reset();
    Sheet().Invoke(false);
    // Closing counts as success, whether the timer or CloseSheet did it.
    if (op) op->Complete(ReviewErrorCode::NoError);
}

}  // namespace

ReviewOp ReviewService::RequestReviewFlow() {
    auto op = std::make_shared<ReviewOperation>();
    ReviewState& s = S();
    if (s.requestError != ReviewErrorCode::NoError) {
        EndLater(op, kRequestSeconds, s.requestError);
        return op;
    }
    const ReviewInfo info{s.nextId++};
    // Registered at once, not when the request completes.
    s.unused.insert(info.id);
    EndLater(op, kRequestSeconds, ReviewErrorCode::NoError, info);
    return op;
}

ReviewOp ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    auto op = std::make_shared<ReviewOperation>();
    ReviewState& s = S();
    // Tested before the information is spent, so a launch that fails this way leaves it usable.
    if (s.launchError != ReviewErrorCode::NoError) {
        EndLater(op, kRequestSeconds, s.launchError);
        return op;
    }
    // Erasing both checks and spends the id: a second launch with it finds nothing. It is spent
    // even when the next test refuses because a sheet is open.
    if (s.unused.erase(info.id) == 0) {
        Log::Warning("Review: launch with review information that is unknown or already used");
        EndLater(op, 0, ReviewErrorCode::InvalidRequest);
        return op;
    }
    if (s.sheetShowing) {
        EndLater(op, 0, ReviewErrorCode::SheetAlreadyOpen);
        return op;
    }
    s.sheetShowing = true;
    s.sheetOp = op;
    s.sheetTimer = ServiceClock::After(kSheetSeconds, [] {
        // This timer has already fired, so its id is cleared before CloseSheetNow passes it to
        // Cancel.
        S().sheetTimer = 0;
        CloseSheetNow();
    });
    // Raised once the operation and timer are stored, so a listener that closes the sheet right
    // away ends this operation properly.
    Sheet().Invoke(true);
    return op;
}

Event<bool>& ReviewService::sheetShowing() { return Sheet(); }
bool ReviewService::IsSheetShowing() { return S().sheetShowing; }
void ReviewService::CloseSheet() { CloseSheetNow(); }

void ReviewService::SetRequestError(ReviewErrorCode error) { S().requestError = error; }
void ReviewService::SetLaunchError(ReviewErrorCode error) { S().launchError = error; }
ReviewErrorCode ReviewService::RequestError() { return S().requestError; }
ReviewErrorCode ReviewService::LaunchError() { return S().launchError; }

std::optional<ReviewErrorCode> ReviewService::ErrorFromNumber(int code) {
    // Relies on the codes running from 0 to 4 without gaps: 4 is accepted, 5 and -1 give nullopt.
    if (code < int(ReviewErrorCode::NoError) || code > int(ReviewErrorCode::InternalError)) return std::nullopt;
    return ReviewErrorCode(code);
}

void ReviewService::Reset() {
    ReviewState& s = S();
    // The sheet timer does not check the epoch, so it has to be cancelled here or it could close a
    // sheet opened after the reset.
    ServiceClock::Cancel(s.sheetTimer);
    // Carried over by hand because a fresh ReviewState starts at 0, which could match timers still
    // waiting.
    const std::uint64_t epoch = s.epoch + 1;
    s = ReviewState{};
    s.epoch = epoch;
    // Subscribers are dropped without hearing that an open sheet has gone, and its operation is
    // left unfinished.
    Sheet().Clear();
}

}  // namespace platform
