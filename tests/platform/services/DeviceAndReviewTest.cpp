// Device utilities and the review sheet.
#include <gtest/gtest.h>

#include "ServicesFixture.h"
#include "platform/core/Log.h"
#include "platform/core/Values.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/NativeUtils.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/ReviewService.h"

using namespace platform;

namespace {

using Device = torvalo::test::ServicesFixture;
using Review = torvalo::test::ServicesFixture;

// Exercises the device helpers (rumble, thermal state, store page) and the two-step review flow,
// with subscribers and hooks standing in for hardware and the browser. A review first requests
// information, then launches the sheet with it; both steps are operations that finish as the clock
// is run forward. Some settings are also changed through Values, the way scripts do. The last test
// starts several services at once and checks that a reset returns them to their start state.
TEST_F(Device, VibrationsBecomeRumbleRequests) {
    std::vector<std::pair<float, int>> rumbles;
    NativeUtils::vibration().Subscribe([&](float s, int strength) { rumbles.emplace_back(s, strength); });
    NativeUtils::Vibrate(1.0f, 255);
    // A strength above 255 is cut down to 255, while the duration passes through unchanged.
    NativeUtils::Vibrate(0.5f, 900);
    // A negative duration makes no request at all. That is why there are three rumbles from the
    // first four calls, and index 2 belongs to the named pattern.
    NativeUtils::Vibrate(-1.0f, 100);
    NativeUtils::Vibrate("CarUnlock");
    // Capture starts here so that only the unknown name is counted: two tries, one line.
    LogCapture log;
    NativeUtils::Vibrate("Wobble");
    NativeUtils::Vibrate("Wobble");
    ASSERT_EQ(rumbles.size(), 3u);
    EXPECT_EQ(rumbles[0], std::make_pair(1.0f, 255));
    EXPECT_EQ(rumbles[1], std::make_pair(0.5f, 255));
    EXPECT_GT(rumbles[2].first, 0.0f);
    EXPECT_GT(rumbles[2].second, 0);
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Wobble"));
}

TEST_F(Device, ThermalReportsOnChangeOnly) {
    std::vector<ThermalState> reports;
    const EventToken token = NativeUtils::RegisterForThermalStateNotifications([&](ThermalState s) { reports.push_back(s); });
    NativeUtils::SetThermalState(ThermalState::Serious);
    // Setting the same state again must stay silent, so the list holds one Serious.
    NativeUtils::SetThermalState(ThermalState::Serious);
    std::string reason;
    // A change made by name reaches the same listeners as a direct call.
    EXPECT_EQ(Values::Set("Device.thermalState", "Critical", reason), ValueError::None);
    EXPECT_EQ(Values::Get("Device.thermalState"), "Critical");
    // The token ends this subscription, so the later change to Normal is missing from the reports.
    NativeUtils::UnregisterForThermalStateNotifications(token);
    NativeUtils::SetThermalState(ThermalState::Normal);
    EXPECT_EQ(reports, (std::vector<ThermalState>{ThermalState::Serious, ThermalState::Critical}));
    EXPECT_EQ(Values::Set("Device.thermalState", "Hot", reason), ValueError::BadValue);
}

TEST_F(Device, StorePageOpensThroughTheHookAndOnlyWebAddressesAreTaken) {
    std::vector<std::string> opened;
    LogCapture log;
    NativeUtils::OpenStoreToRate();  // no hook: logged only
    EXPECT_TRUE(log.Contains(NativeUtils::StoreAddress()));
    NativeUtils::SetOpenAddressHook([&](const std::string& address) {
        opened.push_back(address);
        return true;
    });
    // Both refusals leave the current address in place, which the next open shows. The first is
    // not a web address; the second starts like one but contains spaces and a semicolon.
    EXPECT_FALSE(NativeUtils::SetStoreAddress("file:///etc/passwd"));
    EXPECT_FALSE(NativeUtils::SetStoreAddress("https://a.example/x; rm -rf ~"));
    NativeUtils::OpenStoreToRate();
    // One entry, not two: the open made before the hook was set is not replayed.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].starts_with("https://"));
    ASSERT_TRUE(NativeUtils::SetStoreAddress("https://a.example/rate"));
    NativeUtils::OpenStoreToRate();
    EXPECT_EQ(opened.back(), "https://a.example/rate");
}

TEST_F(Review, RequestThenLaunchEndsWhenTheSheetCloses) {
    std::vector<bool> sheet;
    ReviewService::sheetShowing().Subscribe([&](bool on) { sheet.push_back(on); });
    ReviewOp request = ReviewService::RequestReviewFlow();
    EXPECT_FALSE(request->isDone());
    RunFor(ReviewService::kRequestSeconds + 0.05);
    ASSERT_TRUE(request->succeeded());

    ReviewOp launch = ReviewService::LaunchReviewFlow(request->result());
    EXPECT_TRUE(ReviewService::IsSheetShowing());
    // Stops 0.1 s short of the sheet's end, then runs 0.2 s more, so the end is bracketed from
    // both sides.
    RunFor(ReviewService::kSheetSeconds - 0.1);
    EXPECT_FALSE(launch->isDone());
    RunFor(0.2);
    EXPECT_TRUE(launch->succeeded());
    EXPECT_EQ(sheet, (std::vector<bool>{true, false}));

    // The information is good for one launch only.
    ReviewOp again = ReviewService::LaunchReviewFlow(request->result());
    // The refusal is an ordinary finished operation carrying an error, read here after a frame;
    // the sheet never opens for it.
    Frames(1);
    EXPECT_EQ(again->error(), ReviewErrorCode::InvalidRequest);
    EXPECT_FALSE(ReviewService::IsSheetShowing());
}

TEST_F(Review, ClosingTheSheetEndsTheLaunchAndErrorsCanBeAskedFor) {
    ReviewOp request = ReviewService::RequestReviewFlow();
    RunFor(ReviewService::kRequestSeconds + 0.05);
    ReviewOp launch = ReviewService::LaunchReviewFlow(request->result());
    int completions = 0;
    // Counts completions, because closing by hand finishes the launch before its timer does.
    // Running the full sheet time afterwards must not finish it again.
    launch->OnCompleted([&](ReviewOperation&) { ++completions; });
    ReviewService::CloseSheet();
    EXPECT_TRUE(launch->succeeded());
    RunFor(ReviewService::kSheetSeconds);
    EXPECT_EQ(completions, 1);

    std::string reason;
    // Errors are set by number: 1 gives ServiceUnavailable and 4 gives InternalError, while 9 is
    // refused.
    ASSERT_EQ(Values::Set("Review.requestError", "1", reason), ValueError::None);
    ReviewOp failed = ReviewService::RequestReviewFlow();
    RunFor(ReviewService::kRequestSeconds + 0.05);
    EXPECT_EQ(failed->error(), ReviewErrorCode::ServiceUnavailable);

    // The request error stays set until cleared. Without this the next request would fail too and
    // give no information to launch with.
    ReviewService::SetRequestError(ReviewErrorCode::NoError);
    ASSERT_EQ(Values::Set("Review.launchError", "4", reason), ValueError::None);
    ReviewOp info = ReviewService::RequestReviewFlow();
    RunFor(ReviewService::kRequestSeconds + 0.05);
    ReviewOp failedLaunch = ReviewService::LaunchReviewFlow(info->result());
    // A launch that is going to fail shows no sheet, even while its error is still pending.
    EXPECT_FALSE(ReviewService::IsSheetShowing());
    RunFor(ReviewService::kRequestSeconds + 0.05);
    EXPECT_EQ(failedLaunch->error(), ReviewErrorCode::InternalError);
    EXPECT_EQ(Values::Set("Review.launchError", "9", reason), ValueError::BadValue);
}

TEST_F(Review, ServicesResetDropsEverythingUnderWay) {
    AdvertService::Create({});
    AnalyticsService::LogPageView("HUD");
    RemoteConfigService::Create({{"AdCooldown", 30}});
    ReviewOp request = ReviewService::RequestReviewFlow();
    NativeUtils::SetThermalState(ThermalState::Critical);
    ServicesReset();
    // Gives leftover work time to show itself. The request object is still held by the test but
    // nothing finishes it any more, so it stays pending.
    RunFor(3);
    EXPECT_EQ(AdvertService::CreationStatus(), AdvertCreationStatus::NotCreated);
    EXPECT_EQ(AnalyticsService::Count("page"), 0);
    EXPECT_FALSE(RemoteConfigService::IsCreated());
    // Static rather than Default: the reset forgets the game's defaults as well as any values that
    // arrived.
    EXPECT_EQ(RemoteConfigService::GetValue("AdCooldown").source(), RemoteValue::Source::Static);
    EXPECT_FALSE(request->isDone());
    EXPECT_EQ(NativeUtils::CurrentThermalState(), ThermalState::Normal);
}

}  // namespace
