// What scenario scripts reach: ui.NAME values, finding objects to tap, and reference pixels.
#include <gtest/gtest.h>

#include <string>

#include "UiFixture.h"
#include "platform/core/Automation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Checks the two ways a scenario script reaches the interface: text values read and written as
// ui.NAME.PROPERTY through Values, and screen points looked up through Automation. A test builds
// controls on the fixture's canvas, then reads them by name, sets them, or presses at the point
// the lookup returned. Both ways start from an object's name, but the lookup gives a point just
// for something a tap could hit, while a value can also be read from a label or a hidden button.
// Expected positions follow from the 1920x1080 screen UiFixture sets, with its centre at 960, 540.
class ScriptNamesTest : public UiFixture {
protected:
    // An empty result becomes a marker distinct from "none", so a name that is not understood can
    // be told from a property the object does not have.
    static std::string Get(const std::string& name) { return Values::Get(name).value_or("<unknown>"); }
    // The reason starts as a new string on each call and replaces what why held, so a message from
    // an earlier refusal cannot satisfy a later check.
    static ValueError Set(const std::string& name, const std::string& text, std::string* why = nullptr) {
        std::string reason;
        const ValueError e = Values::Set(name, text, reason);
        if (why) *why = reason;
        return e;
    }
    /// Presses and releases as the scenario runner's tap does: found by name, one frame each.
    bool TapNamed(const std::string& name) {
        // Looked up once and used for both press and release, so a control that moves in between
        // is still released where it was pressed.
        const auto at = Automation::FindInterfaceObject()(name);
        if (!at) return false;
        // Pointer 90 stays apart from the fixture's helpers, which default to pointer 0. The frame
        // before the release lets the press be seen on its own.
        Input::PointerDown(90, *at);
        Frames(1);
        Input::PointerUp(90, *at);
        Frames(1);
        return true;
    }
};

TEST_F(ScriptNamesTest, ValuesReadTheNamedControls) {
    RectTransform* menu = Build::Panel(*canvas, "menu", Place::Fill());
    Button* drive = Build::Button(*menu, "btnDrive", "<b>Drive</b>", Place::Centre({400, 120}));
    Slider* sfx = Build::Slider(*menu, "sfxSlider", Place::Bottom({0, 100}, {600, 80}), 0, 1, 0.5f);
    Toggle* lights = Build::Toggle(*menu, "lightsToggle", "Lights", Place::TopLeft({40, 40}, {400, 100}));
    Build::Panel(*menu, "plain", Place::TopRight({40, 40}, {100, 100}));
    Frames(1);

    // Three outcomes are kept apart: a real value; "none" for a missing object or a property its
    // control lacks; and unknown for a property outside the set, a missing property or an empty
    // object name. Text is read with its markup, not as displayed.
    const std::pair<std::string, std::string> reads[] = {
        {"ui.btnDrive.active", "true"},
        {"ui.btnDrive.text", "<b>Drive</b>"},
        {"ui.btnDrive.interactable", "true"},
        {"ui.btnDrive.value", "none"},
        {"ui.sfxSlider.value", "0.5"},
        {"ui.lightsToggle.value", "false"},
        {"ui.lightsToggle.text", "Lights"},
        {"ui.plain.interactable", "none"},
        {"ui.plain.text", "none"},
        {"ui.nobody.active", "none"},
        {"ui.nobody.text", "none"},
        {"ui.btnDrive.colour", "<unknown>"},
        {"ui.btnDrive", "<unknown>"},
        {"ui..active", "<unknown>"},
    };
    for (const auto& [name, expected] : reads) EXPECT_EQ(Get(name), expected) << name;

    drive->SetInteractable(false);
    EXPECT_EQ(Get("ui.btnDrive.interactable"), "false");
    drive->SetInteractable(true);
    // The button's own flag is true again by now, so "false" can come just from the group on its
    // parent. The group also gives the menu an interactable value, where a bare panel such as
    // plain reads "none".
    menu->sceneObject().AddComponent<CanvasGroup>()->interactable = false;
    EXPECT_EQ(Get("ui.btnDrive.interactable"), "false");
    EXPECT_EQ(Get("ui.menu.interactable"), "false");
    SceneObject::Destroy(menu->sceneObject().GetComponent<CanvasGroup>());
    Frames(1);

    // A hidden object is still read, as inactive.
    menu->sceneObject().SetActive(false);
    // The button itself was not switched off; its parent was. So active means active in the whole
    // hierarchy.
    EXPECT_EQ(Get("ui.btnDrive.active"), "false");
    EXPECT_EQ(Get("ui.btnDrive.text"), "<b>Drive</b>");
    EXPECT_FALSE(Automation::FindInterfaceObject()("btnDrive"));
    menu->sceneObject().SetActive(true);
    (void)sfx;
    (void)lights;
}

TEST_F(ScriptNamesTest, SettingAValueMovesTheControlAsAPlayerWould) {
    Slider* sfx = Build::Slider(*canvas, "sfxSlider", Place::Bottom({0, 100}, {600, 80}), 0, 1, 0.5f);
    // Starts outside the slider's 0..1 range, so a match with 0.75 proves that the callback ran.
    float heard = -1;
    sfx->onValueChanged.Subscribe([&](float v) { heard = v; });
    auto* group = canvas->sceneObject().AddComponent<ToggleGroup>();
    Toggle* low =
        Build::Toggle(*canvas, "qualityLow", "Low", Place::TopLeft({40, 40}, {400, 100}), group, true);
    Toggle* high =
        Build::Toggle(*canvas, "qualityHigh", "High", Place::TopLeft({40, 200}, {400, 100}), group);
    int highChanges = 0;
    // Subscribed after both toggles are built, so their starting states are not counted.
    high->onValueChanged.Subscribe([&](bool) { ++highChanges; });

    EXPECT_EQ(Set("ui.sfxSlider.value", "0.75"), ValueError::None);
    EXPECT_FLOAT_EQ(heard, 0.75f);
    EXPECT_EQ(Get("ui.sfxSlider.value"), "0.75");
    // The group links the two: turning high on notifies its listener once and turns low off,
    // though low was not named.
    EXPECT_EQ(Set("ui.qualityHigh.value", "true"), ValueError::None);
    EXPECT_EQ(highChanges, 1);
    EXPECT_FALSE(low->isOn());

    std::string why;
    // The reason is a fragment looked for anywhere in the message, so the wording around it may
    // change.
    struct Bad {
        const char* name;
        const char* text;
        ValueError error;
        const char* reason;
    };
    // The rows depend on the state left above: high is the group's one toggle that is on, which is
    // why setting it to "false" is refused. The Canvas row names an object that exists, unlike
    // nobody, but has no value to set.
    const Bad bad[] = {
        {"ui.sfxSlider.value", "loud", ValueError::BadValue, "number"},
        {"ui.sfxSlider.value", "1.5", ValueError::BadValue, "outside 0..1"},
        {"ui.qualityHigh.value", "maybe", ValueError::BadValue, "true or false"},
        {"ui.qualityHigh.value", "false", ValueError::BadValue, "keeps one toggle on"},
        {"ui.nobody.value", "1", ValueError::BadValue, "no interface object named nobody"},
        {"ui.Canvas.value", "1", ValueError::BadValue, "neither a slider nor a toggle"},
        {"ui.sfxSlider.text", "x", ValueError::ReadOnly, ""},
        {"ui.sfxSlider.volume", "1", ValueError::Unknown, ""},
    };
    for (const Bad& b : bad) {
        EXPECT_EQ(Set(b.name, b.text, &why), b.error) << b.name << " " << b.text;
        EXPECT_NE(why.find(b.reason), std::string::npos) << why;
    }
    EXPECT_TRUE(high->isOn());

    sfx->SetInteractable(false);
    EXPECT_EQ(Set("ui.sfxSlider.value", "0.1", &why), ValueError::BadValue);
    EXPECT_NE(why.find("not interactable"), std::string::npos);
    // Both obstacles now apply, and the message names the inactive object, so that reason comes
    // ahead of "not interactable".
    sfx->sceneObject().SetActive(false);
    EXPECT_EQ(Set("ui.sfxSlider.value", "0.1", &why), ValueError::BadValue);
    EXPECT_NE(why.find("not active"), std::string::npos);
    // Still the value from the one accepted write; none of the refused ones leaked through.
    EXPECT_FLOAT_EQ(sfx->value(), 0.75f);
}

TEST_F(ScriptNamesTest, TheTopMostOfSameNamedObjectsIsFound) {
    RectTransform* menu = Build::Panel(*canvas, "menu", Place::Fill());
    Button* back = Build::Button(*menu, "btnYes", "Back", Place::Centre({300, 120}, {-500, 0}));
    Canvas* popupCanvas = Build::Canvas("popupCanvas", 10);
    RectTransform* popup = Build::Panel(*popupCanvas, "popup", Place::Centre({800, 600}));
    Button* front = Build::Button(*popup, "btnYes", "Front", Place::Centre({300, 120}, {200, 0}));
    int backClicks = 0, frontClicks = 0;
    back->onClick.Subscribe([&] { ++backClicks; });
    front->onClick.Subscribe([&] { ++frontClicks; });
    Frames(1);

    auto at = Automation::FindInterfaceObject()("btnYes");
    ASSERT_TRUE(at);
    // The popup is centred on the screen and its button sits 200 to the right, giving 1160. The
    // button behind is centred at 460, so the two do not overlap and the canvas order alone
    // decides which is found.
    EXPECT_NEAR(at->x, 960 + 200, 1e-3f);
    EXPECT_EQ(Get("ui.btnYes.text"), "Front");
    ASSERT_TRUE(TapNamed("btnYes"));
    ASSERT_TRUE(TapNamed("btnYes"));  // a second tap at the same spot counts too
    EXPECT_EQ(frontClicks, 2);
    EXPECT_EQ(backClicks, 0);

    // Hiding the popup makes the lookup and the values both fall back to the menu's button. Its
    // active value is "true" because the name now means that button, not the hidden one.
    popup->sceneObject().SetActive(false);
    at = Automation::FindInterfaceObject()("btnYes");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, 960 - 500, 1e-3f);
    EXPECT_EQ(Get("ui.btnYes.text"), "Back");
    EXPECT_EQ(Get("ui.btnYes.active"), "true");

    // Within one canvas the later sibling is on top.
    Button* later = Build::Button(*menu, "btnYes", "Later", Place::Centre({300, 120}, {500, 0}));
    (void)later;
    EXPECT_EQ(Get("ui.btnYes.text"), "Later");
}

TEST_F(ScriptNamesTest, OnlyWhatATapCanReachIsFound) {
    Build::Label(*canvas, "lblTitle", "Garage", Place::Top({0, 40}, {600, 100}));
    Build::Button(*canvas, "btnFaded", "Faded", Place::Centre({300, 120}))
        ->sceneObject()
        .AddComponent<CanvasGroup>()
        ->alpha = 0;
    // Centred at 960 + 3000 = 3960 and 300 wide, so its left edge at 3810 is far past the 1920
    // screen.
    Build::Button(*canvas, "btnOffScreen", "Away", Place::Centre({300, 120}, {3000, 0}));
    RectTransform* view = Build::Element(*canvas, "view", Place::Centre({400, 400}));
    view->sceneObject().AddComponent<RectMask2D>();
    Build::Button(*view, "btnClipped", "Hidden", Place::Centre({200, 100}, {0, 600}));
    Build::Button(*view, "btnHalf", "Half", Place::Centre({200, 100}, {-250, 0}));
    Frames(1);
    for (const char* name : {"lblTitle", "btnFaded", "btnOffScreen", "btnClipped", "nobody"})
        EXPECT_FALSE(Automation::FindInterfaceObject()(name)) << name;
    // Half inside the clip: its visible part's centre, so a tap lands on it.
    const auto half = Automation::FindInterfaceObject()("btnHalf");
    ASSERT_TRUE(half);
    // The mask spans 760 to 1160 and the button 610 to 810, which leaves 760 to 810 visible with
    // its centre at 785. The button's own centre, 710, lies outside the mask, where a tap would
    // miss.
    EXPECT_NEAR(half->x, 960 - 200 + 25, 1e-3f);
    EXPECT_EQ(Get("ui.lblTitle.text"), "Garage");  // values still read what a tap cannot reach
}

TEST_F(ScriptNamesTest, ReferencePixelsFollowTheCanvasScale) {
    SetScreen(3840, 2160);
    // Twice the 1920x1080 reference in both directions, so reference points double.
    EXPECT_EQ(Automation::ReferenceToScreen()({960, 540}), Vec2(1920, 1080));
    Button* b = Build::Button(*canvas, "btnDrive", "Drive", Place::BottomRight({100, 100}, {300, 120}));
    const auto at = Automation::FindInterfaceObject()("btnDrive");
    ASSERT_TRUE(at);
    EXPECT_NEAR(at->x, b->rectTransform()->ScreenCentre().x, 1e-3f);
    // The button's centre is 100 + 150 = 250 reference units from the right edge, or 500 pixels at
    // scale 2, which gives 3340.
    EXPECT_NEAR(at->x, 3840 - 2 * (100 + 150), 1e-3f);
    SetScreen(2400, 1080);
    EXPECT_EQ(Automation::ReferenceToScreen()({100, 200}), Vec2(100, 200));
    // At this height the scale is 1 and the extra width is real space: the button stays 250 from
    // the new right edge, at 2150. The lookup follows the resize with no frame run in between.
    EXPECT_NEAR(Automation::FindInterfaceObject()("btnDrive")->x, 2400 - 250, 1e-3f);
}

}  // namespace
