// Quality levels: the names the game looks up, and what each one turns on.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"

using namespace platform;

namespace {

// QualitySettings keeps its level in static state, so the destructor resets it after each test.
// Without that, the level left behind by one test would break the check for the default index 2 in
// another.
class QualitySettingsTest : public ::testing::Test {
protected:
    ~QualitySettingsTest() override { QualitySettings::Reset(); }
};

TEST_F(QualitySettingsTest, FourNamedLevelsFromLowToHighWithMediumByDefault) {
    EXPECT_EQ(QualitySettings::names(), (std::vector<std::string>{"VeryLow", "Low", "Medium", "High"}));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
    struct Case {
        int index;
        bool shadows;
        bool multisampled;
    };
    for (const Case c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, true}, Case{3, true, true}}) {
        QualitySettings::SetQualityLevel(c.index);
        const QualityLevel& q = QualitySettings::current();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.index);
        // Three separate fields must agree with the table: a level without shadows needs both the
        // Disable mode and a shadow distance of zero, and a level with them needs neither.
        EXPECT_EQ(q.shadows != ShadowQuality::Disable, c.shadows) << q.name;
        EXPECT_EQ(q.shadowDistance > 0.0f, c.shadows) << q.name;
        EXPECT_EQ(q.antiAliasing > 0, c.multisampled) << q.name;
        EXPECT_GT(q.renderScale, 0.5f);
    }
    // Each level costs at least as much as the one below it.
    for (int i = 1; i < QualitySettings::count(); ++i) {
        // Neighbours are compared from index 1 upward. Equal values pass, so two levels may share
        // a setting, but no step up may lower one.
        EXPECT_GE(QualitySettings::level(i).renderScale, QualitySettings::level(i - 1).renderScale);
        EXPECT_GE(QualitySettings::level(i).shadowDistance, QualitySettings::level(i - 1).shadowDistance);
        EXPECT_GE(QualitySettings::level(i).pixelLightCount, QualitySettings::level(i - 1).pixelLightCount);
    }
}

TEST_F(QualitySettingsTest, AnIndexOutOfRangeIsClampedAndLogged) {
    LogCapture log;
    // With four levels the last index is 3, so 9 lands on 3 and -1 lands on 0. The log text is
    // checked for the high index alone.
    QualitySettings::SetQualityLevel(9);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_TRUE(log.Contains("Quality level 9 does not exist"));
    QualitySettings::SetQualityLevel(-1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

}  // namespace
