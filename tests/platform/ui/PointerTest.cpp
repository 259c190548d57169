// Hit testing order and pointer routing: clicks, holds with several fingers, toggles, sliders,
// scroll views and custom pointer handlers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/ExtendedButton.h"
#include "platform/ui/IPointerHandler.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

using namespace platform;
using namespace platform::ui;
using torvalo::test::UiFixture;

namespace {

// Plays pointer input to a live interface and checks what comes of it: the graphic under a point,
// the events a control sends, and the state or position it is left in. Hit tests ask the interface
// directly, while the other tests send presses, moves and releases through the fixture, or
// straight to the input when several must fall within one frame. The pointer number ties a press
// to its moves and its release, which is what lets several fingers act at once. Points are screen
// pixels with y growing downwards.
class PointerTest : public UiFixture {
public:
    // Public because the case functions reach it through a PointerTest reference; C++ would refuse
    // a protected member there, as the test bodies belong to a derived class.
    Image* Box(Build::Parent parent, const std::string& name, const Place& place) {
        return Build::Image(parent, name, place, {}, Vec4(1, 1, 1, 1));
    }
    Canvas* mainCanvas() { return canvas; }
    // Turns a miss into the word "nothing", so the tables can expect a miss in the same way as a
    // name.
    static std::string HitName(Vec2 p) {
        Graphic* g = Interface::Raycast(p);
        return g ? g->sceneObject().name : "nothing";
    }
};

TEST_F(PointerTest, TheTopOfTheStackingOrderTakesThePointer) {
    struct Case {
        const char* what;
        std::function<void(PointerTest&)> change;
        const char* expected;
    };
    // Every case starts from two boxes of the same size and place, "lower" and then "upper", and
    // makes one change. The expected name is what the centre of the screen then hits.
    const Case cases[] = {
        {"later sibling wins", [](PointerTest&) {}, "upper"},
        {"inactive is ignored", [](PointerTest&) { SceneObject::Find("upper")->SetActive(false); }, "lower"},
        {"not a raycast target",
         [](PointerTest&) { SceneObject::Find("upper")->GetComponent<Image>()->raycastTarget = false; },
         "lower"},
        {"disabled graphic",
         [](PointerTest&) { SceneObject::Find("upper")->GetComponent<Image>()->SetEnabled(false); }, "lower"},
        {"group lets pointers through",
         [](PointerTest&) {
             SceneObject::Find("upper")->AddComponent<CanvasGroup>()->blocksRaycasts = false;
         },
         "lower"},
        {"a group's alpha does not",
         [](PointerTest&) { SceneObject::Find("upper")->AddComponent<CanvasGroup>()->alpha = 0; }, "upper"},
        {"child of a see-through group",
         [](PointerTest& t) {
             auto* g = SceneObject::Find("upper")->AddComponent<CanvasGroup>();
             // The setting reaches down the subtree: the child has no group of its own and still
             // lets the pointer through to "lower".
             g->blocksRaycasts = false;
             t.Box(SceneObject::Find("upper"), "child", Place::Fill());
         },
         "lower"},
        {"child on top of its parent",
         [](PointerTest& t) { t.Box(SceneObject::Find("upper"), "child", Place::Fill()); }, "child"},
        {"higher canvas on top",
         [](PointerTest& t) {
             // The order number of 5 lifts the whole canvas, so its box wins over everything on
             // the main one.
             Canvas* c = Build::Canvas("overlay", 5);
             t.Box(*c, "overlayBox", Place::Centre({100, 100}));
         },
         "overlayBox"},
        {"lower canvas below",
         [](PointerTest& t) {
             // Created last but ordered lowest, so the number decides and not the age of the
             // canvas.
             Canvas* c = Build::Canvas("underlay", -5);
             t.Box(*c, "underlayBox", Place::Centre({100, 100}));
         },
         "upper"},
        {"disabled canvas", [](PointerTest& t) { t.mainCanvas()->SetEnabled(false); }, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The root has no graphic of its own. It covers the whole screen, yet the point (10, 10)
        // still hits nothing.
        SceneObject* root = &Build::Element(*canvas, "root", Place::Fill())->sceneObject();
        Box(root, "lower", Place::Centre({300, 300}));
        Box(root, "upper", Place::Centre({300, 300}));
        c.change(*this);
        EXPECT_EQ(HitName({960, 540}), c.expected);
        EXPECT_EQ(HitName({10, 10}), "nothing");
        // Start the next case from a clean canvas.
        for (Canvas* other : std::vector<Canvas*>(Canvas::All()))
            if (other != canvas) SceneObject::Destroy(&other->sceneObject());
        // Walks a copy, because destroying a child can change the list being walked. The old boxes
        // have to go, since each case finds "upper" by name.
        for (Transform* child : std::vector<Transform*>(canvas->transform().children()))
            SceneObject::Destroy(&child->sceneObject());
        // One case switches the canvas off; left that way, any case after it would hit nothing.
        canvas->SetEnabled(true);
        Frames(1);
    }
}

TEST_F(PointerTest, AClickNeedsTheReleaseOverTheButtonThatWasPressed) {
    Button* button = Build::Button(*canvas, "button", "Go", Place::Centre({300, 120}));
    Box(*canvas, "elsewhere", Place::TopLeft({0, 0}, {200, 200}));
    int clicks = 0;
    button->onClick.Subscribe([&] { ++clicks; });
    // The button spans 810 to 1110, so the edge point at 1100 is still on it, 10 pixels from its
    // side. The off point lies on the other box.
    const Vec2 on(960, 540), off(100, 100), edge(960 + 140, 540);
    struct Case {
        const char* what;
        std::vector<std::pair<char, Vec2>> path;  // d: down, m: move, u: up
        int clicks;
    };
    // What counts is where the pointer goes down and where it comes up. Leaving the button in
    // between costs nothing if the pointer returns before the release.
    const Case cases[] = {
        {"tap", {{'d', on}, {'u', on}}, 1},
        {"released elsewhere", {{'d', on}, {'m', off}, {'u', off}}, 0},
        {"pressed elsewhere", {{'d', off}, {'m', on}, {'u', on}}, 0},
        {"slid out and back in", {{'d', on}, {'m', off}, {'m', on}, {'u', on}}, 1},
        {"moved within the button", {{'d', on}, {'m', edge}, {'u', edge}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks = 0;
        for (const auto& [step, p] : c.path) {
            if (step == 'd') Down(p);
            if (step == 'm') Move(p);
            if (step == 'u') {
                // Checked just before the release, so a click sent on the press or on a move would
                // be caught here.
                EXPECT_EQ(clicks, 0) << "no click before the release";
                Up(p);
            }
        }
        EXPECT_EQ(clicks, c.clicks);
    }

    // Down and up between two frames still makes a whole tap.
    clicks = 0;
    // Sent straight to the input, with no frame between them; the one frame after has to handle
    // both.
    Input::PointerDown(3, on);
    Input::PointerUp(3, on);
    Frames(1);
    EXPECT_EQ(clicks, 1);

    // Not interactable: no click, and the look says so.
    clicks = 0;
    button->SetInteractable(false);
    Tap(on);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button->currentState(), SelectionState::Disabled);
    // The disabled look shows as a drawn colour that is partly see-through.
    EXPECT_LT(button->targetGraphic->rendererColor().a, 1.0f);
}

TEST_F(PointerTest, PressedLookFollowsTheHeldPointer) {
    Button* button = Build::Button(*canvas, "button", "Go", Place::Centre({300, 120}));
    // Without a fade the tint jumps at once; otherwise the colour checks could read a value
    // halfway between two states.
    button->colors.fadeDuration = 0;
    Down({960, 540});
    EXPECT_EQ(button->currentState(), SelectionState::Pressed);
    EXPECT_EQ(button->targetGraphic->rendererColor(), button->colors.pressedColor);
    // Off the button with the pointer still held, it falls back to highlighted, not to normal, as
    // the press has not ended.
    Move({100, 100});
    EXPECT_EQ(button->currentState(), SelectionState::Highlighted);
    Up({100, 100});
    EXPECT_EQ(button->currentState(), SelectionState::Normal);
    EXPECT_EQ(button->targetGraphic->rendererColor(), Vec4(1.0f));
}

TEST_F(PointerTest, TwoFingersHoldTwoButtonsIndependently) {
    ExtendedButton* accelerate =
        Build::HoldButton(*canvas, "accelerateButton", "", Place::BottomRight({40, 40}, {200, 300}));
    ExtendedButton* steer =
        Build::HoldButton(*canvas, "steerLeftButton", "", Place::BottomLeft({40, 40}, {200, 300}));
    int downs[2] = {0, 0}, ups[2] = {0, 0};
    accelerate->onDown.Subscribe([&] { ++downs[0]; });
    accelerate->onUp.Subscribe([&] { ++ups[0]; });
    steer->onDown.Subscribe([&] { ++downs[1]; });
    steer->onUp.Subscribe([&] { ++ups[1]; });
    const Vec2 pedal = accelerate->rectTransform()->ScreenCentre(),
               left = steer->rectTransform()->ScreenCentre();

    // Both fingers land within the same frame, so neither press may replace the other.
    Input::PointerDown(1, pedal);
    Input::PointerDown(2, left);
    Frames(1);
    EXPECT_TRUE(accelerate->IsPointerDown());
    EXPECT_TRUE(steer->IsPointerDown());

    // From (140, 890) to (440, 490), well outside the button's 40 to 240 by 740 to 1040. A hold
    // belongs to the finger that began it, not to where that finger is now.
    Move(left + Vec2(300, -400), 2);  // the steering finger wanders off: still held
    EXPECT_TRUE(steer->IsPointerDown());
    Up(pedal, 1);
    EXPECT_FALSE(accelerate->IsPointerDown());
    EXPECT_TRUE(steer->IsPointerDown());
    // A finger that sends nothing new keeps its hold over idle frames.
    Frames(3);
    EXPECT_TRUE(steer->IsPointerDown());
    Up(left, 2);
    EXPECT_FALSE(steer->IsPointerDown());
    EXPECT_EQ(downs[0], 1);
    EXPECT_EQ(ups[0], 1);
    EXPECT_EQ(downs[1], 1);
    EXPECT_EQ(ups[1], 1);

    // A second finger on a held button keeps it down until the last one lets go.
    Down(pedal, 1);
    Down(pedal + Vec2(20, 20), 2);
    // The first finger leaves while the second stays, so the hold has to follow all fingers on the
    // button and not just the one that began it.
    Up(pedal, 1);
    EXPECT_TRUE(accelerate->IsPointerDown());
    Up(pedal, 2);
    EXPECT_FALSE(accelerate->IsPointerDown());
    // The second round adds one press and one release although two fingers took part: the events
    // mark the button going down and coming up, not each finger.
    EXPECT_EQ(downs[0], 2);
    EXPECT_EQ(ups[0], 2);
}

TEST_F(PointerTest, AHeldButtonLetsGoWhenItsScreenHides) {
    RectTransform* hud = Build::Element(*canvas, "hud", Place::Fill());
    ExtendedButton* brake = Build::HoldButton(*hud, "brakeButton", "", Place::Centre({200, 200}));
    int ups = 0;
    brake->onUp.Subscribe([&] { ++ups; });
    Down({960, 540}, 4);
    ASSERT_TRUE(brake->IsPointerDown());
    hud->sceneObject().SetActive(false);
    // Read without running a frame: hiding the parent ends the hold at once and sends the release
    // event. A pedal would otherwise stay pressed behind a hidden screen.
    EXPECT_FALSE(brake->IsPointerDown());
    EXPECT_EQ(ups, 1);
    // The finger is still down when the screen returns. Its late release finds no hold to end, so
    // the number of releases stays at one.
    hud->sceneObject().SetActive(true);
    Up({960, 540}, 4);
    EXPECT_EQ(ups, 1);
    EXPECT_FALSE(brake->IsPointerDown());
}

TEST_F(PointerTest, ToggleGroupKeepsOneOn) {
    auto* group = Build::Element(*canvas, "tabs", Place::Fill())->sceneObject().AddComponent<ToggleGroup>();
    Toggle* tabs[3];
    std::vector<std::string> changes;
    // Only the first tab starts on. The listeners are added after the tabs are built, so the
    // record holds later changes alone.
    for (int i = 0; i < 3; ++i) {
        tabs[i] = Build::Toggle(group, "tab" + std::to_string(i), "Tab",
                                Place::TopLeft({40, 40 + 150.0f * i}, {400, 120}), group, i == 0);
        tabs[i]->onValueChanged.Subscribe(
            [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "+" : "-")); });
    }
    auto tap = [&](int i) { Tap(tabs[i]->rectTransform()->ScreenCentre()); };
    // One digit per tab, so "010" means that just the middle one is on.
    auto states = [&] {
        return std::string() + (tabs[0]->isOn() ? '1' : '0') + (tabs[1]->isOn() ? '1' : '0') +
               (tabs[2]->isOn() ? '1' : '0');
    };
    EXPECT_EQ(states(), "100");
    tap(1);
    EXPECT_EQ(states(), "010");
    // The old tab reports going off before the new one reports going on, so a listener doesn't
    // hear of two tabs on at once.
    EXPECT_EQ(changes, (std::vector<std::string>{"0-", "1+"}));
    changes.clear();
    tap(1);  // the last one on stays on
    EXPECT_EQ(states(), "010");
    EXPECT_TRUE(changes.empty());
    // Setting a tab from code passes through the group as well and turns the other one off.
    tabs[2]->SetIsOn(true);
    EXPECT_EQ(states(), "001");
    // Lifts the rule that one must stay on, so tapping the lit tab now clears the whole group.
    group->allowSwitchOff = true;
    tap(2);
    EXPECT_EQ(states(), "000");
    // The checkmark shows only while on.
    Frames(1);
    EXPECT_EQ(tabs[2]->graphic->rendererColor().a, 0.0f);
    tap(0);
    EXPECT_EQ(tabs[0]->graphic->rendererColor().a, 1.0f);
}

TEST_F(PointerTest, SliderFollowsValueAndDrag) {
    Slider* slider = Build::Slider(*canvas, "musicSlider", Place::Centre({800, 80}), 0, 1, 0.5f);
    std::vector<float> seen;
    slider->onValueChanged.Subscribe([&](float v) { seen.push_back(v); });

    // Held to the range, 2 becomes 1. That is a change from 0.5 and sends the one notice counted
    // below.
    slider->SetValue(2.0f);
    EXPECT_EQ(slider->value(), 1.0f);
    slider->SetValue(1.0f);
    EXPECT_EQ(seen.size(), 1u) << "no notice when the value stays";
    // Moves the value and the look but tells no listener, so the count stays at one.
    slider->SetValueWithoutNotify(0.25f);
    EXPECT_EQ(seen.size(), 1u);
    Frames(1);
    // The value sets the anchors as a fraction of the track, so the fill ends and the handle sits
    // a quarter of the way along.
    EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);

    // The handle moves over the track minus half a handle at each end: 960 +- (400 - 40).
    auto at = [](float n) { return Vec2(960 - 360 + 720 * n, 540); };
    // Three quarters along the handle's travel is 600 + 540 = 1140. Pressing the track jumps there
    // with no drag needed.
    Down(at(0.75f));
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    Move(at(0.1f));
    EXPECT_NEAR(slider->value(), 0.1f, 1e-3f);
    // Lands at x = 72, left of the slider's edge at 560. The value stops at the minimum rather
    // than going below it.
    Move(at(0.1f) + Vec2(-600, 200));  // past the end, off the slider: still dragging
    EXPECT_EQ(slider->value(), 0.0f);
    Up(at(0.0f));

    slider->wholeNumbers = true;
    slider->maxValue = 10;
    // 0.46 of the range up to 10 is 4.6, which rounds to 5.
    Tap(at(0.46f));
    EXPECT_EQ(slider->value(), 5.0f);
    slider->SetInteractable(false);
    Tap(at(0.9f));
    EXPECT_EQ(slider->value(), 5.0f);
}

TEST_F(PointerTest, DraggingAStripScrollsItInsteadOfClicking) {
    ScrollRect* strip = Build::ScrollStrip(*canvas, "carScrollView", Place::Centre({1200, 300}));
    int clicks = 0;
    Button* first = nullptr;
    for (int i = 0; i < 10; ++i) {
        Button* b =
            Build::Button(strip->content, "tile" + std::to_string(i), "Car", Place::Centre({280, 240}));
        b->onClick.Subscribe([&] { ++clicks; });
        if (!first) first = b;
    }
    Frames(1);
    // Padding at both ends, ten tiles and nine gaps: 48 + 2800 + 216 = 3064. With 1200 in view,
    // 1864 are left to scroll.
    EXPECT_FLOAT_EQ(strip->content->rect().width, 24 * 2 + 10 * 280 + 9 * 24);
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), 0.0f, 1e-4f);
    Vec2 notice(-1.0f);
    strip->onValueChanged.Subscribe([&](Vec2 v) { notice = v; });

    const Vec2 start = first->rectTransform()->ScreenCentre();
    Down(start);
    EXPECT_EQ(first->currentState(), SelectionState::Pressed);
    // Eight steps of 60 rather than one leap, so the strip sees a steady movement that it can
    // carry on after the release.
    for (int i = 1; i <= 8; ++i) Move(start - Vec2(60.0f * i, 0));
    EXPECT_NE(first->currentState(), SelectionState::Pressed) << "the drag took the press";
    Up(start - Vec2(480, 0));
    EXPECT_EQ(clicks, 0);
    const float afterDrag = strip->horizontalNormalizedPosition();
    // 480 pixels of 1864 would be about 0.26; the lower bound leaves room for the start of the
    // drag.
    EXPECT_GT(afterDrag, 0.1f);
    EXPECT_GT(notice.x, 0.0f);
    RunFor(0.5);  // it glides on after the release, slowing down
    const float glided = strip->horizontalNormalizedPosition();
    EXPECT_GT(glided, afterDrag);
    const float speed = std::abs(strip->velocity().x);
    RunFor(0.5);
    // Half a second takes away at least half of the speed.
    EXPECT_LT(std::abs(strip->velocity().x), speed * 0.5f);
    // The next step needs a moving strip; on one that had stopped by itself, the catch would prove
    // nothing.
    ASSERT_GT(std::abs(strip->velocity().x), 1.0f) << "still gliding";

    // A finger on a gliding strip stops it, and lifting it without moving clicks the tile below.
    Button* tile = strip->content->transform().GetChild(8)->sceneObject().GetComponent<Button>();
    Down(tile->rectTransform()->ScreenCentre());
    // The press alone stops the glide, before any move or release.
    EXPECT_EQ(strip->velocity(), Vec2(0.0f));
    const float held = strip->horizontalNormalizedPosition();
    // Holding still for a few frames must not let the old speed creep back.
    Frames(5);
    EXPECT_FLOAT_EQ(strip->horizontalNormalizedPosition(), held);
    Up(tile->rectTransform()->ScreenCentre());
    // The first click of the whole test: the long drag gave none, and this press never turned into
    // a drag.
    EXPECT_EQ(clicks, 1);

    // Pulled past the left end, it springs back.
    strip->SetHorizontalNormalizedPosition(0);
    Frames(1);
    const Vec2 p(960, 540);
    Down(p);
    for (int i = 1; i <= 5; ++i) Move(p + Vec2(80.0f * i, 0));
    // While a finger pulls, the position may go below 0. That is the overshoot which the release
    // then lets spring back.
    EXPECT_LT(strip->horizontalNormalizedPosition(), -0.01f);
    Up(p + Vec2(400, 0));
    RunFor(1.0);
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), 0.0f, 1e-3f);

    // Set from code, the position stays inside the strip.
    strip->SetHorizontalNormalizedPosition(1.4f);
    // Unlike a finger, a call from code gets no overshoot: 1.4 ends at 1.
    EXPECT_NEAR(strip->horizontalNormalizedPosition(), 1.0f, 1e-4f);
}

/// A surface that turns the garage car: it hears drags with their pointer and movement.
class Surface : public Behaviour, public IPointerHandler {
public:
    // Takes the begin and end of each drag with its pointer number, so one comparison checks
    // order, number and finger together.
    std::vector<std::string> log;
    Vec2 moved{0.0f};
    // Asks for drags alone.
    unsigned PointerEvents() const override { return kPointerDrag; }
    void OnBeginDrag(const PointerEventData& e) override {
        log.push_back("begin" + std::to_string(e.pointerId));
    }
    void OnDrag(const PointerEventData& e) override { moved += e.delta; }
    void OnEndDrag(const PointerEventData& e) override { log.push_back("end" + std::to_string(e.pointerId)); }
};

TEST_F(PointerTest, CustomHandlersHearDragsPastTheThreshold) {
    Image* area = Box(*canvas, "swipeInput", Place::Fill());
    // Fully transparent, yet it still takes the pointer: catching input does not depend on being
    // drawn.
    area->color = Vec4(0.0f);
    auto* surface = area->sceneObject().AddComponent<Surface>();
    // A static setting that outlives this test, so the last line puts it back to 0 for the tests
    // that follow.
    EventSystem::SetDragThreshold(10);
    Down({500, 500}, 7);
    Move({505, 500}, 7);  // under the threshold: not a drag yet
    EXPECT_TRUE(surface->log.empty());
    // Now about 32 pixels from the press at (500, 500), past the 10 allowed, so the drag begins
    // here.
    Move({530, 490}, 7);
    Move({600, 480}, 7);
    Up({600, 480}, 7);
    EXPECT_EQ(surface->log, (std::vector<std::string>{"begin7", "end7"}));
    // The move that starts the drag brings 530 - 505 = 25 and the next one 70, which makes 95.
    EXPECT_NEAR(surface->moved.x, 95.0f, 1e-3f);  // the movement before the threshold counts too
    // Two moves of 10 up the screen. The movement keeps the screen's direction, so up is negative.
    EXPECT_NEAR(surface->moved.y, -20.0f, 1e-3f);
    EventSystem::SetDragThreshold(0);
}
}  // namespace
