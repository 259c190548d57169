// The device rating from memory, the quality level lookup and the memory reading.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "data/EnumNames.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "game/DeviceRatingRules.h"
#include "game/GlobalCallbacks.h"
#include "game/PreloaderController.h"
#include "platform/core/Log.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/QualitySettings.h"
#include "support/TempDir.h"

namespace torvalo {
namespace {

// Clears the same four class-wide states before and after a test: the memory override, the quality
// level, TempData and the callback hub. They outlive a test object, so a rating or subscriber left
// behind would reach the next test. Clearing on both sides also covers whatever ran before this
// suite.
class DeviceRatingTest : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    void TearDown() override { Clear(); }
    static void Clear() {
        DeviceRatingRules::ResetSystemMemory();
        platform::QualitySettings::Reset();
        TempData::Reset();
        GlobalCallbacks::Reset();
    }
};

struct MemoryCase {
    int memoryMb;
    DeviceRating rating;
    const char* level;
};

TEST_F(DeviceRatingTest, MemoryPicksRatingQualityLevelAndLogLine) {
    // The rows sit on both sides of each boundary: 3071 MB is VeryLow and 3072 Low, 4095 is Low
    // and 4096 Medium. 12288 MB is still Medium, so none of these sizes reaches High.
    const MemoryCase cases[] = {
        {512, DeviceRating::VeryLow, "VeryLow"},   {2048, DeviceRating::VeryLow, "VeryLow"},
        {2900, DeviceRating::VeryLow, "VeryLow"},  {3071, DeviceRating::VeryLow, "VeryLow"},
        {3072, DeviceRating::Low, "Low"},          {4095, DeviceRating::Low, "Low"},
        {4096, DeviceRating::Medium, "Medium"},    {12288, DeviceRating::Medium, "Medium"},
    };
    std::vector<DeviceRating> notified;
    // The handler writes to the local list by reference, so the hub must not raise this event once
    // the test body has ended; TearDown resets the hub.
    GlobalCallbacks::Instance()->onQualityChange.Subscribe([&](DeviceRating r) { notified.push_back(r); });
    for (const MemoryCase& c : cases) {
        SCOPED_TRACE(c.memoryMb);
        // Start from High each time, so a level or rating left untouched shows up.
        platform::QualitySettings::SetQualityLevel(3);
        TempData::SetDeviceRating(DeviceRating::High);
        // Cleared after High is set, so a notification from that set-up step is not counted as one
        // from ApplyDeviceRating.
        notified.clear();
        ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(c.memoryMb));
        platform::LogCapture log;
        PreloaderController::ApplyDeviceRating();
        EXPECT_EQ(TempData::DeviceRating(), c.rating);
        EXPECT_EQ(platform::QualitySettings::current().name, c.level);
        EXPECT_TRUE(log.Contains(std::string("Quality Setting ") + c.level));
        // Compares the whole list, so a missing notification fails and so does a second one for
        // the same change.
        EXPECT_EQ(notified, std::vector<DeviceRating>{c.rating});
    }
}

// The level the player chose is kept across starts; without one a software renderer starts at
// VeryLow whatever the memory, and any other renderer is rated by memory.
TEST_F(DeviceRatingTest, ChosenLevelThenSoftwareRendererThenMemory) {
    test::TempDir dir;
    std::string error;
    ASSERT_TRUE(platform::Prefs::Open(dir.Path(), &error)) << error;
    // Dropped after the store is opened, so values cached from an earlier store cannot answer for
    // this empty one.
    SaveData::ResetAllCaches();
    // The order of precedence as a table: a chosen level beats the renderer, and a software
    // renderer beats memory. "SWRAST" in capitals still counts as software, and an empty renderer
    // name falls through to the memory rating.
    const struct {
        std::optional<DeviceRating> chosen;
        const char* renderer;
        DeviceRating rating;
        const char* why;  // in the log
    } cases[] = {
        {std::nullopt, "llvmpipe (LLVM 15.0.6, 256 bits)", DeviceRating::VeryLow, "software renderer (llvmpipe"},
        {std::nullopt, "softpipe", DeviceRating::VeryLow, "software renderer"},
        {std::nullopt, "Mesa X11 SWRAST", DeviceRating::VeryLow, "software renderer"},
        {std::nullopt, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", DeviceRating::Medium, "Quality Setting Medium"},
        {std::nullopt, "", DeviceRating::Medium, "Quality Setting Medium"},
        {DeviceRating::High, "llvmpipe (LLVM 15.0.6, 256 bits)", DeviceRating::High, "chosen in the settings, High"},
        {DeviceRating::Low, "AMD Radeon RX 6600", DeviceRating::Low, "chosen in the settings, Low"},
    };
    // 8192 MB alone rates Medium. A VeryLow below can therefore only come from the renderer name,
    // and a High or Low only from the player's choice.
    ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(8192));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.renderer);
        // Removes the choice saved by the row before, so the rows without a chosen level really
        // start with none.
        SaveData::DeleteAll();
        if (c.chosen) SaveData::SetQualityChoice(*c.chosen);
        platform::GraphicsDevice::SetWindowRenderer(c.renderer);
        platform::LogCapture log;
        PreloaderController::ApplyDeviceRating();
        EXPECT_EQ(TempData::DeviceRating(), c.rating);
        EXPECT_EQ(platform::QualitySettings::current().name, EnumName(c.rating));
        EXPECT_TRUE(log.Contains(c.why));
    }
    // Clear() does not cover the renderer name, so it is emptied here; a software name left set
    // would pull later ratings down to VeryLow.
    platform::GraphicsDevice::SetWindowRenderer({});
    platform::Prefs::Close();
    SaveData::ResetAllCaches();
}

TEST_F(DeviceRatingTest, QualityNamesMatchTheLevelsIgnoringCase) {
    const std::vector<std::string> levels{"VeryLow", "Low", "Medium", "High"};
    EXPECT_EQ(platform::QualitySettings::names(), levels);
    const DeviceRating ratings[] = {DeviceRating::VeryLow, DeviceRating::Low, DeviceRating::Medium,
                                    DeviceRating::High};
    // A name must lead back to its own position, VeryLow to 0 up to High to 3, since that index is
    // the quality level to set.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(DeviceRatingRules::FindIndex(DeviceRatingRules::QualityNameFor(ratings[i]), levels), i);

    // "verylow" at 2 and "VERYLOW" at 3 both equal "VeryLow" when case is ignored, which shows
    // that the lower index wins.
    const std::vector<std::string> odd{"fast", "medium", "verylow", "VERYLOW"};
    EXPECT_EQ(DeviceRatingRules::FindIndex("VeryLow", odd), 2);  // the first equal entry
    EXPECT_EQ(DeviceRatingRules::FindIndex("Medium", odd), 1);
    EXPECT_EQ(DeviceRatingRules::FindIndex("Ultra", odd), 0);   // none: level 0
    EXPECT_EQ(DeviceRatingRules::FindIndex("Low", odd), 0);     // no prefix match
    EXPECT_EQ(DeviceRatingRules::FindIndex("Low", {}), 0);
}

TEST_F(DeviceRatingTest, ReadsMemTotalAndNamesTheFileWhenItCannot) {
    test::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the path is handed to the reader.
        std::ofstream(dir.Path() / name) << text;
        return dir.Path() / name;
    };
    std::string error;
    // The file counts in kB and the result is in MB: 3145728 / 1024 = 3072.
    EXPECT_EQ(DeviceRatingRules::ReadMemTotalMb(
                  write("good", "MemTotal:        3145728 kB\nMemFree:   100 kB\n"), error),
              3072);
    // MemTotal need not be the first line: 8388608 / 1024 = 8192.
    EXPECT_EQ(DeviceRatingRules::ReadMemTotalMb(write("later", "MemFree: 5 kB\nMemTotal: 8388608 kB\n"), error),
              8192);

    // The first of each pair is both the file's name and the text the error must contain. "4096
    // MB" is refused, not converted, because the unit has to be kB.
    const std::pair<const char*, const char*> bad[] = {
        {"noline", "MemFree: 5 kB\n"},
        {"garbage", "MemTotal: lots\n"},
        {"negative", "MemTotal: -5 kB\n"},
        {"unit", "MemTotal: 4096 MB\n"},
    };
    for (const auto& [name, text] : bad) {
        SCOPED_TRACE(name);
        // Emptied for each row, so a message left by the previous file cannot pass the check.
        error.clear();
        EXPECT_FALSE(DeviceRatingRules::ReadMemTotalMb(write(name, text), error));
        EXPECT_NE(error.find(name), std::string::npos) << error;
    }
    error.clear();
    EXPECT_FALSE(DeviceRatingRules::ReadMemTotalMb(dir.Path() / "missing", error));
    EXPECT_NE(error.find("missing"), std::string::npos);
}

TEST_F(DeviceRatingTest, OverrideWinsAndBadOverrideIsRefused) {
    // Read before an override is set, to compare with the value after the reset at the end.
    const int machine = DeviceRatingRules::SystemMemoryMb();
    EXPECT_GT(machine, 0);
    ASSERT_TRUE(DeviceRatingRules::SetSystemMemoryMb(3072));
    EXPECT_EQ(DeviceRatingRules::SystemMemoryMb(), 3072);
    EXPECT_EQ(DeviceRatingRules::SystemMemoryGb(), 3);
    platform::LogCapture log;
    EXPECT_FALSE(DeviceRatingRules::SetSystemMemoryMb(0));
    EXPECT_FALSE(DeviceRatingRules::SetSystemMemoryMb(-1));
    EXPECT_TRUE(log.Contains("refused"));
    // A refused value leaves the earlier override of 3072 in force; it does not fall back to the
    // machine's own memory.
    EXPECT_EQ(DeviceRatingRules::SystemMemoryMb(), 3072);
    DeviceRatingRules::ResetSystemMemory();
    EXPECT_EQ(DeviceRatingRules::SystemMemoryMb(), machine);
}

}  // namespace
}  // namespace torvalo
