/*
 * Builds the settings screen and carries each choice on it to the save data, the audio listener,
 * the engine's quality settings and the adverts. Build creates the widgets and fills the menu's
 * fields; SetUp then connects the handlers and loads the saved volumes, once, from whichever of
 * Start and Show runs first. After that the sliders and toggles write to SaveData as they change,
 * and opening the graphics tab reads the volumes back from it. Hide passes the louder volume to
 * the adverts. Quality uses one index 0..3 throughout, shared by the toggles and the table of
 * quality rows.
 */
#include "ui/front/MenuSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "data/DeviceRating.h"
#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/DrawList2D.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/services/AdvertService.h"
#include "platform/services/AnalyticsService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "ui/front/FrontLook.h"
#include "ui/front/SettingsLinks.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/UISound.h"

#ifndef TORVALO_APP_VERSION
#error "TORVALO_APP_VERSION must name the game's version"
#endif

namespace torvalo {

namespace ui = platform::ui;
using platform::Vec2;
using platform::Vec4;

namespace {

// Ties one quality toggle to what choosing it sets: the engine level, found by name, and the
// rating that is kept and saved.
struct QualityRow {
    const char* levelName;  // the engine's quality level looked up
    DeviceRating rating;
    const char* logLine;
};
// The row order is the toggle order: SetUp passes a toggle's position straight to ChangeQuality as
// the index into this table. Reordering one without the other would apply the wrong level.
constexpr QualityRow kQualityRows[] = {
    {"VeryLow", DeviceRating::VeryLow, "Setting Quality to Very Low!"},
    {"Low", DeviceRating::Low, "Setting Quality to Low!"},
    {"Medium", DeviceRating::Medium, "Setting Quality to Medium!"},
    {"High", DeviceRating::High, "Setting Quality to High!"},
};
// Row of kQualityRows used for an index outside the table: ChangeQuality(7) behaves like
// ChangeQuality(1) and picks Low.
constexpr int kFallbackQuality = 1;

// A slider's label: the value with at most one decimal ("34.4%", "75%"), so it fits on one line.
// The tenths are cut, not rounded, so 99.96 reads "99.9%" like the 99 it stores; the small
// allowance keeps a float such as 37.6 (37.5999...) at "37.6%".
std::string VolumeLabel(float value) {
    // Example: 34.47 becomes 344.7, is floored to 344 and divided back to 34.4.
    return platform::Format("{0}%", std::floor(double(value) * 10.0 + 1e-3) / 10.0);
}

// Does nothing for a missing tab or for one whose target graphic is not an image.
void SetTabSprite(ui::Button* tab, const ui::Sprite& sprite) {
    if (!tab) return;
    if (auto* img = dynamic_cast<ui::Image*>(tab->targetGraphic.Get())) img->sprite = sprite;
}

}  // namespace

// Show may already have run the setup; the flag in SetUp makes this second call harmless.
void MenuSettings::Start() { SetUp(); }

// Connects the handlers and loads the saved state. The flag is needed because Start and every Show
// call this: a second pass would subscribe each handler again, and one click would then act twice.
void MenuSettings::SetUp() {
    if (setUp_) return;
    setUp_ = true;
    // The handlers hold this reference instead of a bare pointer and ask it for the menu on each
    // call, doing nothing when it gives null.
    platform::Ref<MenuSettings> self(this);
    // Skips buttons that were not built. The handler is captured by copy because the parameter
    // ends when wire returns, long before a click.
    const auto wire = [&](ui::Button* b, std::function<void(MenuSettings&)> handler) {
        if (b) b->onClick.Subscribe([self, handler] {
                if (MenuSettings* m = self.Get()) handler(*m);
            });
    };
    wire(generalTabButton, [](MenuSettings& m) { m.GeneralTabOnClick(); });
    wire(graphicsAudioTabButton, [](MenuSettings& m) { m.GraphicsAudioTabOnClick(); });
    wire(privacyButton, [](MenuSettings& m) { m.PrivacyOnClick(); });
    wire(termsButton, [](MenuSettings& m) { m.TermsOnClick(); });
    wire(updateConsentButton, [](MenuSettings& m) { m.UpdateConsentOnClick(); });
    wire(btnCheats, [](MenuSettings&) {
        if (MenuManager* manager = MenuManager::Instance) manager->DisplayCheatMenu();
    });
    // The developer menus exist only in the studio's own builds.
    MenuManager* manager = MenuManager::Instance;
    // The button needs all three: an in-house build, a menu manager, and a cheat menu for that
    // manager to open.
    const bool cheats = platform::NativeUtils::IsInHouseDevBuild() && manager && manager->menuCheats;
    if (btnCheats) btnCheats->sceneObject().SetActive(cheats);

    if (sfxSlider) sfxSlider->onValueChanged.Subscribe([self](float v) {
            if (MenuSettings* m = self.Get()) m->OnSfxValueChanged(v);
        });
    if (musicSlider) musicSlider->onValueChanged.Subscribe([self](float v) {
            if (MenuSettings* m = self.Get()) m->OnMusicValueChanged(v);
        });
    // The save holds 0..100 and the listener takes a fraction, so a stored 75 sets 0.75.
    platform::AudioListener::SetVolume(float(SaveData::SfxVolume()) / 100.0f);
    // The sliders hold the saved volumes from the start, so leaving from the general tab hands
    // the adverts the player's volume rather than the sliders' built-in one.
    if (sfxSlider) sfxSlider->SetValueWithoutNotify(float(SaveData::SfxVolume()));
    // The handlers are already subscribed above, so a notifying SetValue here would write the
    // volume straight back to the save.
    if (musicSlider) musicSlider->SetValueWithoutNotify(float(SaveData::MusicVolume()));

    // Same order as kQualityRows, since the position i becomes the argument of ChangeQuality.
    ui::Toggle* toggles[] = {togVeryLowQuality, togLowQuality, togMediumQuality, togHighQuality};
    for (int i = 0; i < 4; ++i)
        if (toggles[i]) toggles[i]->onValueChanged.Subscribe([self, i](bool on) {
                // A toggle being switched off also raises this event. Acting only on "on" gives
                // one quality change per pick, not a second one for the toggle that lost its mark.
                if (MenuSettings* m = self.Get(); m && on) m->ChangeQuality(i);
            });
    // Shows the level the engine already runs at. It raises no handler, so opening the screen
    // neither changes nor saves the quality.
    MarkQualityLevel(platform::QualitySettings::GetQualityLevel());
}

// Clears first and marks last. Clearing through the group also switches off the wanted toggle, so
// the final line has to come after the loop. For level 2 the loop visits toggles 0, 1 and 3, then
// Medium is switched on. The engine's level number is used directly as the toggle position here,
// whereas ChangeQuality goes by level name.
void MenuSettings::MarkQualityLevel(int level) {
    ui::Toggle* toggles[] = {togVeryLowQuality, togLowQuality, togMediumQuality, togHighQuality};
    for (int i = 0; i < 4; ++i)
        if (toggles[i] && i != level) {
            // The group may keep its last toggle on; switching all off through it clears that too.
            if (ui::ToggleGroup* g = toggles[i]->group()) g->SetAllTogglesOff(false);
            else toggles[i]->SetIsOnWithoutNotify(false);
        }
    // A level outside 0..3 fails this test and leaves the toggles cleared.
    if (level >= 0 && level < 4 && toggles[level]) toggles[level]->SetIsOnWithoutNotify(true);
}

// The text comes from a build definition; the check at the top stops compilation when it is not
// defined.
std::string MenuSettings::AppVersion() { return TORVALO_APP_VERSION; }

// SetUp comes first because a menu can be shown before its Start has run. The tab, footer and
// consent button are set before the base class shows the panel, so it appears already up to date.
void MenuSettings::Show(bool animate) {
    SetUp();
    // Each opening returns to the general tab, whichever was left open, and plays the tab sound as
    // a click would.
    GeneralTabOnClick();
    if (footerText) footerText->SetText("Torvalo       -        Pindlewick       -       v" + AppVersion());
    using platform::ConsentService;
    // Outside the EU the button is hidden. Inside it, the button is hidden only for a player who
    // is underage and has selected an age; an underage flag without a selected age still shows it.
    const bool consentAsked =
        ConsentService::IsInEU() && !(ConsentService::IsUnderage() && ConsentService::HasSelectedAge());
    if (updateConsentButton) updateConsentButton->sceneObject().SetActive(consentAsked);
    IMenu::Show(animate);
    platform::AnalyticsService::LogPageView("SettingsMenu");
}

// The adverts get their volume here rather than on each slider move, and only once the advert
// service has been created.
void MenuSettings::Hide() {
    if (platform::AdvertService::CreationStatus() == platform::AdvertCreationStatus::Created) {
        // The normalized value is the slider's place in its range: effects at 30 and music at 80
        // give 0.3 and 0.8, and the adverts get 0.8. A missing slider counts as silent.
        const float sfx = sfxSlider ? sfxSlider->normalizedValue() : 0.0f;
        const float music = musicSlider ? musicSlider->normalizedValue() : 0.0f;
        platform::AdvertService::SetVolume(std::max(sfx, music));
    }
    IMenu::Hide();
}

// Both holders and both tab sprites follow the one flag, so exactly one tab is open and its button
// is the one drawn pressed.
void MenuSettings::ShowTab(bool general) {
    if (generalHolder) generalHolder->SetActive(general);
    if (graphicsAudioHolder) graphicsAudioHolder->SetActive(!general);
    SetTabSprite(generalTabButton, general ? tabPressedSprite : tabUnpressedSprite);
    SetTabSprite(graphicsAudioTabButton, general ? tabUnpressedSprite : tabPressedSprite);
    UISound::Play(UISound::Positive);
}

void MenuSettings::GeneralTabOnClick() { ShowTab(true); }

// Brings the sliders back to the stored whole numbers before the tab is shown. A slider dragged to
// 34.7 stored 34, so on return it moves to 34 and the label reads "34%".
void MenuSettings::GraphicsAudioTabOnClick() {
    // Setting the sliders raises their handlers, which refresh the texts.
    if (sfxSlider) sfxSlider->SetValue(float(SaveData::SfxVolume()));
    if (musicSlider) musicSlider->SetValue(float(SaveData::MusicVolume()));
    // A slider already at the stored value raises nothing, so the texts are refreshed here too.
    if (sfxSlider && sfxVolumeText) sfxVolumeText->SetText(VolumeLabel(sfxSlider->value()));
    if (musicSlider && musicVolumeText) musicVolumeText->SetText(VolumeLabel(musicSlider->value()));
    ShowTab(false);
}

// Example: 34.7 shows "34.7%", stores 34 and sets the listener to 0.347. The listener follows the
// exact value while dragging; the fraction is lost once the volume is read back from the save.
void MenuSettings::OnSfxValueChanged(float newValue) {
    if (sfxVolumeText) sfxVolumeText->SetText(VolumeLabel(newValue));
    SaveData::SetSfxVolume(int(newValue));
    platform::AudioListener::SetVolume(newValue / 100.0f);
}

// Unlike the effects handler, this one only updates the label and the save; it does not touch the
// audio listener.
void MenuSettings::OnMusicValueChanged(float newValue) {
    if (musicVolumeText) musicVolumeText->SetText(VolumeLabel(newValue));
    SaveData::SetMusicVolume(int(newValue));
}

// Applies the level to the engine, then records the same row's rating for the running game and in
// the save. Working from the row, not the index, keeps the three in step when the fallback is
// used.
void MenuSettings::ChangeQuality(int index) {
    const bool known = index >= 0 && index < int(std::size(kQualityRows));
    const QualityRow& row = kQualityRows[known ? index : kFallbackQuality];
    // The level is found by name, so it does not depend on where the engine lists it. A name the
    // engine lacks gives 0, its first level.
    platform::QualitySettings::SetQualityLevel(FindIndex(row.levelName, platform::QualitySettings::names()), true);
    TempData::SetDeviceRating(row.rating);
    SaveData::SetQualityChoice(row.rating);  // kept for the next start
    platform::Log::Info(row.logLine);
}

// A result of 0 means either a match at the front or no match at all; callers cannot tell the two
// apart.
int MenuSettings::FindIndex(const std::string& value, const std::vector<std::string>& names) {
    const auto same = [&value](const std::string& name) {
        // Both ends are passed, so names of different length never match: "Low" does not match the
        // start of a longer name.
        return std::equal(value.begin(), value.end(), name.begin(), name.end(), [](char a, char b) {
            // Lowers only A to Z, so the comparison does not depend on the locale and other
            // characters must match exactly.
            const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
            return lower(a) == lower(b);
        });
    };
    const auto found = std::find_if(names.begin(), names.end(), same);
    return found == names.end() ? 0 : int(found - names.begin());
}

void MenuSettings::PrivacyOnClick() {
    UISound::Play(UISound::Positive);
    platform::NativeUtils::OpenAddress(front::kPrivacyAddress);
}

void MenuSettings::TermsOnClick() {
    UISound::Play(UISound::Positive);
    platform::NativeUtils::OpenAddress(front::kTermsAddress);
}

void MenuSettings::UpdateConsentOnClick() {
    UISound::Play(UISound::Positive);
    platform::ConsentService::ShowConsentForm();
}

namespace {

// A volume row: an icon, a caption, the slider over 0..100 and its percentage on the right.
ui::Slider* VolumeRow(ui::Build::Parent parent, const std::string& name, const std::string& sliderName,
                      const std::string& textName, const std::string& caption, const char* icon, float y,
                      ui::Text*& valueText) {
    // The pieces fit the 1400 width side by side: icon 70, caption 330, slider 700 and value 180,
    // plus their gaps. Widening one means moving the others.
    ui::RectTransform* row = ui::Build::Panel(parent, name, ui::Place::Top({0, y}, {1400, 130}), ui::Style::panelLight, 30.0f);
    ui::Image* glyph = ui::Build::Image(*row, "Icon", ui::Place::Left({30, 0}, {70, 70}), ui::Icons::Get(icon, 128),
                                        front::kGold);
    glyph->raycastTarget = false;
    glyph->preserveAspect = true;
    ui::Build::Label(*row, "caption", caption, ui::Place::Left({120, 0}, {330, 100}), ui::Style::bodySize,
                     ui::TextAnchor::MiddleLeft, true);
    // The full 100 is only a starting value; SetUp replaces it with the saved volume.
    ui::Slider* slider = ui::Build::Slider(*row, sliderName, ui::Place::Left({460, 0}, {700, 90}), 0.0f, 100.0f, 100.0f);
    // Handed back through the reference parameter and left empty; opening the graphics tab writes
    // the first percentage.
    valueText = ui::Build::Label(*row, textName, "", ui::Place::Right({30, 0}, {180, 100}), ui::Style::bodySize,
                                 ui::TextAnchor::MiddleRight, true, front::kGold);
    return slider;
}

}  // namespace

// Creates the widgets and stores them in the menu's fields without connecting any handler; that is
// left to SetUp, which reads those fields.
IMenu* MenuSettings::Build(platform::SceneObject& container, const ui::Canvas& canvas) {
    auto* menu = container.AddComponent<MenuSettings>();
    menu->showTopBar = true;
    menu->menuName = "SETTINGS";
    menu->topBarLeftButtonType = TopBarLeftType::Back;
    // ShowTab swaps these two sprites between the tab buttons, so they must be set before the menu
    // is first shown.
    menu->tabPressedSprite = ui::Sprites::RoundedRect(ui::Style::buttonRadius);
    menu->tabUnpressedSprite = front::OutlineSprite();
    ui::RectTransform* panel = ui::Build::Element(container, "panel", ui::Place::Fill());
    menu->panel = &panel->sceneObject();
    menu->canvasParent = &canvas;
    ui::Build::Image(*panel, "dim", ui::Place::Fill(), {}, ui::Style::dim);
    ui::RectTransform* content = ui::Build::Element(*panel, "content", ui::Place::Fill());
    menu->contentToAdjust = content;

    // The two tabs side by side under the top bar.
    menu->generalTabButton = front::IconTextButton(*content, "generalTabButton", "settings", "GENERAL",
                                                   ui::Place::Top({-290, 190}, {560, 120}), ui::ButtonStyle::Secondary);
    menu->graphicsAudioTabButton = front::IconTextButton(*content, "graphicsAudioTabButton", "camera", "GRAPHICS & AUDIO",
                                                         ui::Place::Top({290, 190}, {560, 120}), ui::ButtonStyle::Secondary);
    ui::RectTransform* board = ui::Build::Panel(*content, "board", ui::Place::Top({0, 340}, {1560, 620}), ui::Style::panel);

    // General: the links, the consent form and the version.
    ui::RectTransform* general = ui::Build::Element(*board, "generalHolder", ui::Place::Fill(40));
    menu->generalHolder = &general->sceneObject();
    menu->privacyButton = front::IconTextButton(*general, "privacyButton", "lock", "PRIVACY POLICY",
                                                ui::Place::Top({-370, 40}, {640, 130}), ui::ButtonStyle::Primary);
    menu->termsButton = front::IconTextButton(*general, "termsButton", "arrow_right", "TERMS OF USE",
                                              ui::Place::Top({370, 40}, {640, 130}), ui::ButtonStyle::Primary);
    menu->updateConsentButton = front::IconTextButton(*general, "updateConsentButton", "check", "UPDATE CONSENT",
                                                      ui::Place::Top({-370, 210}, {640, 130}), ui::ButtonStyle::Secondary);
    // Has its own fixed place beside the consent button, so hiding either one does not move the
    // other.
    menu->btnCheats = front::IconTextButton(*general, "btnCheats", "wrench", "CHEATS", ui::Place::Top({370, 210}, {640, 130}),
                                            ui::ButtonStyle::Danger);
    menu->footerText = ui::Build::Label(*general, "footerText", "", ui::Place::Bottom({0, 10}, {1400, 60}),
                                        ui::Style::smallSize, ui::TextAnchor::MiddleCenter, false, ui::Style::textMuted);

    // Graphics and audio: one quality level of four, then the two volumes.
    ui::RectTransform* graphics = ui::Build::Element(*board, "graphicsAudioHolder", ui::Place::Fill(40));
    menu->graphicsAudioHolder = &graphics->sceneObject();
    ui::Build::Label(*graphics, "qualityCaption", "GRAPHICS QUALITY", ui::Place::Top({0, 0}, {1400, 60}),
                     ui::Style::smallSize, ui::TextAnchor::MiddleLeft, true, ui::Style::textMuted);
    // Each toggle below is given this group, which makes the four levels exclusive.
    auto* group = graphics->sceneObject().AddComponent<ui::ToggleGroup>();
    // Pairs each toggle with the menu field that receives it. The order is again that of
    // kQualityRows.
    const struct {
        const char* name;
        const char* label;
        ui::Toggle* MenuSettings::*field;
    } kToggles[] = {
        {"togVeryLowQuality", "Very Low", &MenuSettings::togVeryLowQuality},
        {"togLowQuality", "Low", &MenuSettings::togLowQuality},
        {"togMediumQuality", "Medium", &MenuSettings::togMediumQuality},
        {"togHighQuality", "High", &MenuSettings::togHighQuality},
    };
    // Toggles start 355 apart and are 330 wide: at 40, 395, 750 and 1105, leaving 25 between
    // neighbours.
    for (int i = 0; i < 4; ++i)
        menu->*kToggles[i].field = ui::Build::Toggle(*graphics, kToggles[i].name, kToggles[i].label,
                                                     ui::Place::TopLeft({40.0f + float(i) * 355.0f, 70}, {330, 90}), group);
    menu->sfxSlider = VolumeRow(*graphics, "sfxRow", "sfxSlider", "sfxVolumeText", "EFFECTS", "star", 200,
                                menu->sfxVolumeText);
    menu->musicSlider = VolumeRow(*graphics, "musicRow", "musicSlider", "musicVolumeText", "MUSIC", "play", 360,
                                  menu->musicVolumeText);
    // Matches the general tab that Show opens first.
    graphics->sceneObject().SetActive(false);
    menu->panel->SetActive(false);
    return menu;
}

}  // namespace torvalo
