// The settings screen: volumes stored whole and followed by the listener, the advert volume on
// leaving, the quality levels and the engine's own list, the tabs, links, consent and cheats.
#include <cmath>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrontTestSupport.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/ConsentService.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "ui/front/MenuSettings.h"
#include "ui/front/SettingsLinks.h"

namespace torvalo::test {
namespace {

// Drives the settings screen as a player would, with taps, slider moves and the back key, and then
// reads what each action left in the saved data, the listener, the advert service, the quality
// settings and the device rating. That state is static and outlives a test, so the fixture resets
// the quality level and the native hooks around each one. Tests that tap the screen call Open()
// first, and those that work the sliders then switch to the graphics and audio tab. The screen is
// already set up when a test body begins, so some tests check or call it without opening it.
class MenuSettingsTest : public FrontFixture {
protected:
    void SetUp() override {
        // Comes before the base set-up because the toggles are marked from the engine's level
        // while the screen sets itself up. A level left over from an earlier test would be marked
        // instead of Medium.
        platform::QualitySettings::Reset();
        FrontFixture::SetUp();
    }
    void TearDown() override {
        platform::QualitySettings::Reset();
        // Drops the open-address hook. A test's hook holds a reference to a vector local to that
        // test, which is gone by now.
        platform::NativeUtils::Reset();
        FrontFixture::TearDown();
    }
    // Needs settingsMenu to hold a MenuSettings, since the result of the cast is dereferenced
    // straight away.
    MenuSettings& settings() { return *dynamic_cast<MenuSettings*>(manager().settingsMenu); }
    void Open() {
        manager().DisplaySettingsMenu();
        Frames(1);
        // A failed ASSERT returns from Open() only, and the calling test carries on after it.
        ASSERT_EQ(CurrentMenu(), "MenuSettings");
    }
    // The order is the order of the engine's levels, so a position in this list is also the level
    // number: 0 for very low up to 3 for high.
    std::vector<platform::ui::Toggle*> Toggles() {
        MenuSettings& m = settings();
        return {m.togVeryLowQuality, m.togLowQuality, m.togMediumQuality, m.togHighQuality};
    }
    // The button's target graphic has to be an Image. Comparing its sprite with the pressed and
    // unpressed ones tells which tab is drawn as selected.
    static const platform::ui::Sprite& SpriteOf(platform::ui::Button* b) {
        return dynamic_cast<platform::ui::Image*>(b->targetGraphic.Get())->sprite;
    }
};

TEST_F(MenuSettingsTest, OpensOnTheGeneralTabWithTheVersionFooter) {
    Open();
    MenuSettings& m = settings();
    EXPECT_TRUE(m.generalHolder->activeInHierarchy());
    EXPECT_FALSE(m.graphicsAudioHolder->activeInHierarchy());
    EXPECT_EQ(SpriteOf(m.generalTabButton), m.tabPressedSprite);
    EXPECT_EQ(SpriteOf(m.graphicsAudioTabButton), m.tabUnpressedSprite);
    // If both sprites were equal, the two checks above would pass whichever tab was selected.
    EXPECT_NE(m.tabPressedSprite, m.tabUnpressedSprite);
    // The footer check builds its expected text from the same AppVersion(), so an empty version
    // would go unnoticed without this line.
    EXPECT_FALSE(MenuSettings::AppVersion().empty());
    EXPECT_EQ(m.footerText->text(), "Torvalo       -        Pindlewick       -       v" + MenuSettings::AppVersion());
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
    EXPECT_EQ(m.showTopBar, true);
}

TEST_F(MenuSettingsTest, TheAudioTabShowsTheSavedVolumesAndReopeningReturnsToGeneral) {
    SaveData::SetSfxVolume(40);
    SaveData::SetMusicVolume(100);  // the slider's own value: no change notice, the text still shows
    Open();
    Tap("graphicsAudioTabButton");
    MenuSettings& m = settings();
    EXPECT_TRUE(m.graphicsAudioHolder->activeInHierarchy());
    EXPECT_FALSE(m.generalHolder->activeInHierarchy());
    EXPECT_EQ(SpriteOf(m.graphicsAudioTabButton), m.tabPressedSprite);
    EXPECT_FLOAT_EQ(m.sfxSlider->value(), 40.0f);
    EXPECT_EQ(m.sfxVolumeText->text(), "40%");
    EXPECT_EQ(m.musicVolumeText->text(), "100%");
    // Leaves with the audio tab still selected, so the second Open() shows that the tab is chosen
    // afresh on each display and not remembered.
    PressBack();
    Open();
    EXPECT_TRUE(m.generalHolder->activeInHierarchy());
    EXPECT_FALSE(m.graphicsAudioHolder->activeInHierarchy());
}

// One slider position with its two results. The stored volume drops the fraction, so 37.6 is kept
// as 37. The shown text cuts after one decimal and leaves out a zero one: 99.96 shows as 99.9% and
// not 100%, while 75 shows as 75%.
struct VolumeCase {
    float dragged;
    int stored;
    const char* shown;
};

class VolumeTest : public MenuSettingsTest, public ::testing::WithParamInterface<VolumeCase> {};

TEST_P(VolumeTest, StoresTheWholeVolumeAndShowsTheSliderValue) {
    const VolumeCase& c = GetParam();
    Open();
    Tap("graphicsAudioTabButton");
    MenuSettings& m = settings();
    m.sfxSlider->SetValue(c.dragged);
    m.musicSlider->SetValue(c.dragged);
    EXPECT_EQ(SaveData::SfxVolume(), c.stored);
    EXPECT_EQ(SaveData::MusicVolume(), c.stored);
    EXPECT_EQ(m.sfxVolumeText->text(), c.shown);
    EXPECT_EQ(m.musicVolumeText->text(), c.shown);
    // The listener follows the slider and not the stored whole number: 37.6 gives 0.376, although
    // 37 is saved. Both sliders hold the same value here, so this does not tell which of them the
    // listener follows.
    EXPECT_NEAR(platform::AudioListener::volume(), c.dragged / 100.0f, 1e-4f);
}

// Test names may hold no decimal point, so each row is named by its value in hundredths, rounded:
// 37.6 becomes Hundredths3760 and 34.42622 becomes Hundredths3443. Rows must stay different at
// that precision, because names in a suite have to be unique.
INSTANTIATE_TEST_SUITE_P(Drags, VolumeTest,
                         ::testing::Values(VolumeCase{37.6f, 37, "37.6%"}, VolumeCase{75.0f, 75, "75%"},
                                           VolumeCase{0.0f, 0, "0%"}, VolumeCase{99.9f, 99, "99.9%"},
                                           VolumeCase{34.42622f, 34, "34.4%"}, VolumeCase{99.96f, 99, "99.9%"},
                                           VolumeCase{100.0f, 100, "100%"}),
                         [](const auto& c) { return "Hundredths" + std::to_string(std::lround(c.param.dragged * 100)); });

TEST_F(MenuSettingsTest, LeavingGivesTheAdvertsTheLouderVolume) {
    ASSERT_EQ(platform::AdvertService::CreationStatus(), platform::AdvertCreationStatus::Created);
    Open();
    Tap("graphicsAudioTabButton");
    settings().sfxSlider->SetValue(20);
    settings().musicSlider->SetValue(80);
    PressBack();
    EXPECT_NE(CurrentMenu(), "MenuSettings");
    // The louder of 20 and 80, as a fraction: 80 / 100 = 0.8. An average would give 0.5.
    EXPECT_NEAR(platform::AdvertService::Volume(), 0.8f, 1e-5f);
}

TEST_F(MenuSettingsTest, LeavingFromTheGeneralTabUsesTheSavedVolumes) {
    SaveData::SetSfxVolume(20);
    SaveData::SetMusicVolume(30);
    // The fixture's own screen was set up before these volumes were saved, so a second one is
    // built under the same canvas parent. It is hidden without its audio tab ever being opened,
    // and the louder saved volume, 30, still has to reach the adverts as 0.3.
    auto* fresh = platform::SceneObject::Create("settingsAgain");
    auto* again = dynamic_cast<MenuSettings*>(MenuSettings::Build(*fresh, *settings().canvasParent));
    Frames(1);  // its set-up
    again->Hide();
    EXPECT_NEAR(platform::AdvertService::Volume(), 0.3f, 1e-5f);
}

TEST_F(MenuSettingsTest, SetUpMarksTheEngineLevelWithoutChangingIt) {
    // The engine starts at Medium; marking it raised no quality change.
    const std::vector<platform::ui::Toggle*> toggles = Toggles();
    EXPECT_TRUE(toggles[2]->isOn());
    EXPECT_FALSE(toggles[0]->isOn() || toggles[1]->isOn() || toggles[3]->isOn());
    EXPECT_EQ(TempData::DeviceRating(), DeviceRating::Medium);
    EXPECT_NEAR(platform::AudioListener::volume(), 1.0f, 1e-6f);
}

TEST_F(MenuSettingsTest, AQualityLevelOutsideTheFourLeavesEveryToggleOff) {
    Open();
    Tap("graphicsAudioTabButton");
    // The order of the rows matters. Level 4 comes right after 3 and level -1 right after 0, so a
    // toggle left on from the row before would be caught at both ends of the range.
    struct Case {
        int level;
        int on;  // -1: none
    } cases[] = {{3, 3}, {4, -1}, {0, 0}, {-1, -1}, {7, -1}};
    for (const Case& c : cases) {
        platform::LogCapture log;
        settings().MarkQualityLevel(c.level);
        const std::vector<platform::ui::Toggle*> toggles = Toggles();
        // With c.on at -1 no index matches, so all four toggles are expected to be off.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(toggles[i]->isOn(), i == c.on) << "level " << c.level << " toggle " << i;
        // Marking only shows a level. If it ran the toggles' change handler, the quality would be
        // set again and this log line would appear.
        EXPECT_FALSE(log.Contains("Setting Quality")) << c.level;
    }
}

// The index is what ChangeQuality receives and the level is what the engine ends up with. They
// differ only for indices outside 0 to 3, which fall back to Low, level 1.
struct QualityCase {
    int index;
    int level;
    DeviceRating rating;
    const char* logLine;
};

class QualityTest : public MenuSettingsTest, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(QualityTest, SetsTheLevelAndTheDeviceRating) {
    const QualityCase& c = GetParam();
    std::vector<DeviceRating> heard;
    // Subscribed after the fixture's set-up, so the list holds only what ChangeQuality raises.
    platform::Subscription sub(TempData::deviceRatingChanged,
                               TempData::deviceRatingChanged.Subscribe([&](DeviceRating r) { heard.push_back(r); }));
    platform::LogCapture log;
    settings().ChangeQuality(c.index);
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), c.level);
    EXPECT_EQ(TempData::DeviceRating(), c.rating);
    // Exactly one notice is expected, even for index 2, where the rating is Medium before the call
    // as well.
    EXPECT_EQ(heard, std::vector<DeviceRating>{c.rating});
    EXPECT_TRUE(log.Contains(c.logLine));
    EXPECT_EQ(SaveData::QualityChoice(), c.rating) << "the choice is kept for the next start";
}

// The last two rows lie just past either end of the range. A test name cannot hold a minus sign,
// so -1 is named IndexMinus1.
INSTANTIATE_TEST_SUITE_P(
    Levels, QualityTest,
    ::testing::Values(QualityCase{0, 0, DeviceRating::VeryLow, "Setting Quality to Very Low!"},
                      QualityCase{1, 1, DeviceRating::Low, "Setting Quality to Low!"},
                      QualityCase{2, 2, DeviceRating::Medium, "Setting Quality to Medium!"},
                      QualityCase{3, 3, DeviceRating::High, "Setting Quality to High!"},
                      QualityCase{4, 1, DeviceRating::Low, "Setting Quality to Low!"},
                      QualityCase{-1, 1, DeviceRating::Low, "Setting Quality to Low!"}),
    [](const auto& c) { return c.param.index < 0 ? "IndexMinus" + std::to_string(-c.param.index)
                                                 : "Index" + std::to_string(c.param.index); });

TEST_F(MenuSettingsTest, TappingAQualityToggleChangesTheLevel) {
    Open();
    Tap("graphicsAudioTabButton");
    platform::LogCapture log;
    Tap("togHighQuality");
    EXPECT_EQ(platform::QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(TempData::DeviceRating(), DeviceRating::High);
    EXPECT_TRUE(log.Contains("Setting Quality to High!"));
    // Medium was on from set-up, so this shows that choosing one level releases the one before it.
    EXPECT_FALSE(settings().togMediumQuality->isOn());
}

TEST(MenuSettingsFindIndex, MatchesIgnoringCaseAndFallsBackToTheFirst) {
    const std::vector<std::string> engine = {"VeryLow", "Low", "Medium", "High"};
    const std::vector<std::string> noVeryLow = {"Low", "Medium", "High"};
    // An expected 0 can mean a match on the first name or no match. VeryLow is missing from the
    // shorter list and gives 0, which is Low there. Lo is only the beginning of a name and must
    // not match Low, which would be 1.
    struct Case {
        const char* value;
        const std::vector<std::string>* names;
        int index;
    } cases[] = {{"High", &engine, 3},       {"high", &engine, 3}, {"LOW", &engine, 1},  {"VeryLow", &noVeryLow, 0},
                 {"Medium", &noVeryLow, 1}, {"Ultra", &engine, 0}, {"Lo", &engine, 0},  {"", &engine, 0}};
    for (const Case& c : cases) EXPECT_EQ(MenuSettings::FindIndex(c.value, *c.names), c.index) << c.value;
    // Even an empty list gives 0, so the result is a valid index only when the list has at least
    // one name.
    EXPECT_EQ(MenuSettings::FindIndex("Low", {}), 0);
}

TEST_F(MenuSettingsTest, LinksOpenTheBuildAddresses) {
    std::vector<std::string> opened;
    // Records the address in place of opening it, and returns true to report that it was opened.
    platform::NativeUtils::SetOpenAddressHook([&](const std::string& a) {
        opened.push_back(a);
        return true;
    });
    Open();
    Tap("privacyButton");
    Tap("termsButton");
    EXPECT_EQ(opened, (std::vector<std::string>{front::kPrivacyAddress, front::kTermsAddress}));
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
}

TEST(MenuSettingsOpenAddress, RefusesAnythingButAWebAddress) {
    std::vector<std::string> opened;
    platform::NativeUtils::SetOpenAddressHook([&](const std::string& a) {
        opened.push_back(a);
        return a.find("fail") == std::string::npos;
    });
    EXPECT_TRUE(platform::NativeUtils::OpenAddress("https://torvalo.example/terms"));
    EXPECT_FALSE(platform::NativeUtils::OpenAddress("https://torvalo.example/fail"));
    EXPECT_FALSE(platform::NativeUtils::OpenAddress("file:///etc/passwd"));
    // The file address is missing because it is turned away before the hook is asked. The failing
    // web address is listed, since there it was the hook that returned false.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://torvalo.example/terms", "https://torvalo.example/fail"}));
    // A plain TEST has no fixture to drop the hook, which refers to the local vector. With the
    // hook gone, even an address that opened before is refused.
    platform::NativeUtils::Reset();
    EXPECT_FALSE(platform::NativeUtils::OpenAddress("https://torvalo.example/terms"));
}

struct ConsentCase {
    platform::ConsentLocation location;
    int age;  // 0: none chosen
    bool shown;
};

class ConsentButtonTest : public MenuSettingsTest, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentButtonTest, ShowsOnlyForAnAskablePlayerInTheEea) {
    const ConsentCase& c = GetParam();
    platform::ConsentService::SetSimulatedLocation(c.location);
    platform::ConsentService::Create();
    // The comma keeps both calls under the one condition. Split into two statements, the second
    // would mark an age as chosen for age 0 too.
    if (c.age > 0) platform::ConsentService::SetSelectedAge(c.age), platform::ConsentService::SetHasSelectedAge(true);
    // Waits half a second beyond the time the location takes, so the answer is in before the
    // screen opens and decides about the button.
    RunFor(platform::ConsentService::kLocationSeconds + 0.5);
    Open();
    EXPECT_EQ(settings().updateConsentButton->sceneObject().activeSelf(), c.shown);
    if (!c.shown) return;
    bool form = false;
    auto& showing = platform::ConsentService::screenShowing();
    platform::Subscription sub(showing, showing.Subscribe([&](platform::ConsentScreen s, bool on) {
        // Once set, the flag stays set, so a later notice that the form has closed cannot undo it.
        form = form || (s == platform::ConsentScreen::ConsentForm && on);
    }));
    Tap("updateConsentButton");
    EXPECT_TRUE(form);
}

// Each of the two hidden rows changes one thing from the shown one, the age or the region, so each
// condition is tested by itself.
INSTANTIATE_TEST_SUITE_P(Regions, ConsentButtonTest,
                         ::testing::Values(ConsentCase{platform::ConsentLocation::EEA, 20, true},
                                           ConsentCase{platform::ConsentLocation::EEA, 10, false},
                                           ConsentCase{platform::ConsentLocation::Other, 20, false}),
                         [](const auto& c) {
                             return std::string(c.param.location == platform::ConsentLocation::EEA ? "EEA" : "Other") +
                                    "Age" + std::to_string(c.param.age);
                         });

TEST_F(MenuSettingsTest, TheCheatEntryOpensTheDeveloperMenuWhereThereIsOne) {
    Open();
    const bool expected = platform::NativeUtils::IsInHouseDevBuild() && manager().menuCheats != nullptr;
    // Checked before the skip, so a build without the developer menu still proves that its button
    // is hidden.
    ASSERT_EQ(settings().btnCheats->sceneObject().activeSelf(), expected);
    if (!expected) GTEST_SKIP() << "no developer menu in this build";
    Tap("btnCheats");
    EXPECT_EQ(CurrentMenu(), "CheatMenu");
}

}  // namespace
}  // namespace torvalo::test
