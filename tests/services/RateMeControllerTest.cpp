// The rating prompt: the review sheet with its information fetched ahead, the switch to the game's
// own menu after a review-service error (at once and for the next car), launches that must not
// stall, and the two answers of the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/services/NativeUtils.h"
#include "platform/services/ReviewService.h"
#include "platform/ui/Button.h"
#include "services/MenuRateMe.h"
#include "services/RateMeController.h"
#include "ui/menus/MenuTestSupport.h"

namespace torvalo::test {
namespace {

using platform::ReviewErrorCode;
using platform::ReviewService;

// Drives RateMeController by hand: a test calls CollectRateInfo or LaunchRating, runs frames until
// the review service has answered with success or with an error set beforehand, then checks the
// controller's flags, the log and the menu on top. A sink gathers the log in log_, since its lines
// tell which path a launch took. The parameterized test reuses the same setup and presses the two
// buttons of the menu.
class RateMeControllerTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        MenuRateMe::Install();
        BuildMenus();
        rating_ = platform::SceneObject::Create("RateMeController")->AddComponent<RateMeController>();
        // Added before the first frame, so what the controller logs from that frame on is kept.
        // The callback holds this and writes to log_, so it must be removed before the fixture
        // goes.
        sink_ = platform::Log::AddSink([this](platform::LogLevel, std::string_view line) { log_.emplace_back(line); });
        Frames(1);
    }
    void TearDown() override {
        platform::Log::RemoveSink(sink_);
        MenuFixture::TearDown();
    }
    // Matches part of a line, over everything gathered since SetUp or the last log_.clear(). A
    // check that a text is absent covers that whole span.
    bool Logged(const std::string& text) const {
        for (const std::string& line : log_)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string Top() { return manager().CurrentMenu()->ClassName(); }
    /// Long enough for a request, a sheet shown to its end and a few frames.
    void RunThrough() { RunFor(ReviewService::kRequestSeconds + ReviewService::kSheetSeconds + 0.5); }

    RateMeController* rating_ = nullptr;
    std::vector<std::string> log_;
    std::uint64_t sink_ = 0;
};

TEST_F(RateMeControllerTest, WithTheInformationFetchedTheReviewSheetLaunches) {
    rating_->CollectRateInfo();
    RunFor(ReviewService::kRequestSeconds + 0.1);
    ASSERT_TRUE(rating_->rateInfo.has_value());
    EXPECT_FALSE(rating_->gettingRateInfo);
    for (const char* line : {"Rating: Requesting flow operations", "Rating: Returning flow state", "Rating: Collected Results"})
        EXPECT_TRUE(Logged(line)) << line;

    rating_->LaunchRating();
    Frames(2);
    EXPECT_TRUE(ReviewService::IsSheetShowing());
    EXPECT_TRUE(rating_->isLoading);
    EXPECT_FALSE(Logged("Rating: Rate info is null pulling info")) << "the information was there already";
    RunThrough();
    // The text is matched letter for letter, odd spelling included, so it has to change together
    // with the controller's log line.
    EXPECT_TRUE(Logged("Rating: returning from lauch wait"));
    EXPECT_TRUE(Logged("Rating: Flow has completed with success"));
    EXPECT_FALSE(rating_->isLoading);
    EXPECT_FALSE(rating_->rateInfo.has_value()) << "the information is good for one launch";
    EXPECT_FALSE(rating_->ShouldShowPopup);
    EXPECT_NE(Top(), "MenuRateMe");
}

TEST_F(RateMeControllerTest, ALaunchErrorShowsTheMenuAtOnceAndForTheNextCar) {
    rating_->CollectRateInfo();
    RunFor(ReviewService::kRequestSeconds + 0.1);
    // Set after the information was fetched, so the request succeeds and the launch is the step
    // that fails.
    ReviewService::SetLaunchError(ReviewErrorCode::InternalError);
    rating_->LaunchRating();
    RunThrough();
    EXPECT_TRUE(Logged("Rating: launch returned with error 4"));
    EXPECT_TRUE(rating_->ShouldShowPopup);
    EXPECT_FALSE(rating_->isLoading);
    EXPECT_EQ(Top(), "MenuRateMe");
    EXPECT_TRUE(TempData::gamePaused);

    // The next new car: straight to the menu, with no review-service call.
    manager().ClearToMainMenu(true);
    EXPECT_FALSE(TempData::gamePaused);
    // Without this the log checks below would also search the lines of the first launch.
    log_.clear();
    rating_->LaunchRating();
    // No frame runs after the call, so the menu has to open inside LaunchRating itself.
    EXPECT_EQ(Top(), "MenuRateMe");
    EXPECT_TRUE(Logged("Rating: Showing Menu"));
    EXPECT_FALSE(Logged("Rating: Requesting Rate launch"));
}

TEST_F(RateMeControllerTest, ALaunchWaitingForAFailedRequestShowsTheMenuAndBlocksNothing) {
    ReviewService::SetRequestError(ReviewErrorCode::ServiceUnavailable);
    rating_->CollectRateInfo();
    rating_->LaunchRating();  // before the information arrives: the launch waits for the request
    EXPECT_TRUE(Logged("Rating: Rate info is null pulling info"));
    // No time for a sheet is added: the failed request leaves nothing to launch, so the waiting
    // launch has to end within the extra 0.2 s, which is 12 frames.
    RunFor(ReviewService::kRequestSeconds + 0.2);
    EXPECT_TRUE(Logged("Rating: Flow state is error 1"));
    EXPECT_FALSE(rating_->gettingRateInfo) << "a failed request is over";
    EXPECT_FALSE(rating_->isLoading) << "the waiting launch ended";
    EXPECT_EQ(Top(), "MenuRateMe") << "and showed the in-game menu the run now uses";
}

TEST_F(RateMeControllerTest, ALaunchWithNoInformationFetchesItAndTheNextOneLaunches) {
    rating_->LaunchRating();  // nothing was fetched when the garage opened
    RunFor(0.1);
    EXPECT_FALSE(rating_->isLoading) << "a launch that found nothing to launch does not block the next";
    RunFor(ReviewService::kRequestSeconds + 0.1);
    ASSERT_TRUE(rating_->rateInfo.has_value()) << "it asked for the information instead";
    rating_->LaunchRating();
    Frames(2);
    EXPECT_TRUE(ReviewService::IsSheetShowing());
}

// One answer with its expected effects. The button name also ends the name of the generated test,
// where GoogleTest accepts letters, digits and underscores.
struct AnswerCase {
    const char* button;
    int sound;
    bool opensStore;
};

class RateMeAnswerTest : public RateMeControllerTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(RateMeAnswerTest, EitherAnswerStopsThePromptsAndReturnsToTheNewCar) {
    const AnswerCase& c = GetParam();
    // Opened first so that it lies under the rating menu: after the answer it has to be the top
    // menu again.
    manager().DisplayCinematicUnlock();
    // Set by hand in place of a failed launch; with the flag on, LaunchRating goes straight to the
    // menu.
    rating_->ShouldShowPopup = true;
    rating_->LaunchRating();
    ASSERT_EQ(Top(), "MenuRateMe");
    auto* menu = dynamic_cast<MenuRateMe*>(manager().rateMeMenu);
    ASSERT_NE(menu, nullptr);
    Frames(1);
    (std::string(c.button) == "btnYes" ? menu->btnYes : menu->btnNo)->onClick.Invoke();
    EXPECT_TRUE(SaveData::HasRated());
    EXPECT_EQ(UISound::lastPlayed, c.sound);
    // Compared for equality, so the btnNo case also requires that no store page line was logged.
    EXPECT_EQ(Logged("store page"), c.opensStore);
    EXPECT_EQ(Top(), "MenuCinematicGarageUnlock");
    EXPECT_FALSE(TempData::gamePaused);
    EXPECT_FALSE(menu->IsPanelShowing());
}

INSTANTIATE_TEST_SUITE_P(Answers, RateMeAnswerTest,
                         ::testing::Values(AnswerCase{"btnYes", UISound::Positive, true},
                                           AnswerCase{"btnNo", UISound::Negative, false}),
                         [](const auto& c) { return std::string(c.param.button); });

}  // namespace
}  // namespace torvalo::test
