#pragma once
// A review request or launch in progress; it ends on a later frame with a result or an error code.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

enum class ReviewErrorCode {
    NoError = 0,
    ServiceUnavailable = 1,  ///< the store's review service could not be reached
    InvalidRequest = 2,      ///< the review information is unknown or already used
    SheetAlreadyOpen = 3,    ///< another review sheet is on screen
    InternalError = 4,
};

/// Information for launching one review sheet (usable once).
struct ReviewInfo {
    std::uint64_t id = 0;
    friend bool operator==(ReviewInfo, ReviewInfo) = default;
};

class ReviewOperation {
public:
    bool isDone() const { return done_; }
    /// NoError when it succeeded (read once done).
    ReviewErrorCode error() const { return error_; }
    bool succeeded() const { return done_ && error_ == ReviewErrorCode::NoError; }
    /// The review information a successful request ended with.
    const ReviewInfo& result() const { return result_; }
    /// Called when the operation ends (at once if it has).
    void OnCompleted(std::function<void(ReviewOperation&)> callback) {
        if (done_) callback(*this);
        else callbacks_.push_back(std::move(callback));
    }

    /// Ends the operation (the review service's side).
    void Complete(ReviewErrorCode error, ReviewInfo result = {}) {
        if (done_) return;
        done_ = true;
        error_ = error;
        result_ = result;
        auto callbacks = std::move(callbacks_);
        callbacks_.clear();
        for (auto& callback : callbacks) callback(*this);
    }

private:
    bool done_ = false;
    ReviewErrorCode error_ = ReviewErrorCode::NoError;
    ReviewInfo result_;
    std::vector<std::function<void(ReviewOperation&)>> callbacks_;
};

using ReviewOp = std::shared_ptr<ReviewOperation>;

}  // namespace platform
