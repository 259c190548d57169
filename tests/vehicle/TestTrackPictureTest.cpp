// The test track drawn offscreen: the follow camera shows the car in the middle of the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include <stb_image.h>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "support/TempDir.h"
#include "vehicle/TestTrack.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle {
namespace {

// Renders the test track without a window, saves a screenshot and counts red pixels in its middle
// to show that the follow camera has the car in view. The steps depend on each other: backend,
// runtime, track registration, scene load, then enough frames for the load to finish and the
// camera to settle. Without an offscreen GL context the test is skipped.
TEST(TestTrackPictureTest, FollowCameraShowsTheCar) {
    platform::SdlOptions options;
    options.offscreen = true;
    options.width = 320;
    options.height = 180;
    std::string reason;
    auto backend = platform::SdlBackend::Create(options, reason);
    if (!backend) GTEST_SKIP() << "no offscreen GL context: " << reason;
    {
        platform::Runtime runtime(*backend);
        RegisterTestTrack();
        auto op = platform::Scenes::LoadAdditive(std::string(TestTrack::kAddress));
        for (int i = 0; i < 120; ++i) runtime.Frame();
        ASSERT_TRUE(op->succeeded());
        torvalo::test::TempDir dir;
        const std::string file = (dir.Path() / "track.png").string();
        const char* why = "";
        ASSERT_TRUE(backend->SaveScreenshot(file.c_str(), &why)) << why;
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(file.c_str(), &w, &h, &n, 3);
        ASSERT_NE(px, nullptr);
        // The red paint fills a good part of the middle of the picture.
        int red = 0, total = 0;
        // The middle ninth of a 320 by 180 picture is 107 by 60 pixels, 6420 in all, so more than
        // 642 must be red.
        for (int y = h / 3; y < h * 2 / 3; ++y)
            for (int x = w / 3; x < w * 2 / 3; ++x) {
                const unsigned char* p = px + (y * w + x) * 3;
                // Red must be over twice green and over twice blue, and above 40 so that
                // near-black pixels don't count: (200, 60, 50) passes, (30, 5, 5) doesn't.
                red += (p[0] > 2 * p[1] && p[0] > 2 * p[2] && p[0] > 40) ? 1 : 0;
                ++total;
            }
        if (const char* keep = std::getenv("TORVALO_KEEP_PICTURE")) std::filesystem::copy_file(file, keep,
            std::filesystem::copy_options::overwrite_existing);
        stbi_image_free(px);
        EXPECT_GT(red, total / 10) << red << " of " << total;
    }
}

}  // namespace
}  // namespace torvalo::vehicle
