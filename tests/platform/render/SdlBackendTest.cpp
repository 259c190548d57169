// The SDL backend's input, window notices and clock, driven by events pushed into SDL's queue,
// plus a real window when a display is available.
#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "RenderFixture.h"
#include "platform/backend/sdl/SdlInputMap.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

// Events pushed by the helpers wait in SDL's queue and reach Input, Screen or the behaviours only
// when a frame runs. Each test therefore pushes, calls Frame(), then checks; events pushed
// together are handled in the same frame.
class SdlBackendTest : public torvalo::test::RenderFixture {
protected:
    // SDL copies the event, so passing the address of a local is fine. It returns 1 only when the
    // event was queued; 0 means filtered and a negative value means an error. ASSERT_EQ leaves
    // just this helper, so the calling test carries on after a failure.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static void KeyEvent(SDL_Scancode code, bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        // Only the scancode is filled in, because keys are mapped by physical position. The zeroed
        // repeat field makes this a fresh press.
        e.key.keysym.scancode = code;
        Push(e);
    }
    static void Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = Uint8(id);
        Push(e);
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, unlike mouse events, which
    // use window coordinates. Expected positions are therefore multiplied by the screen size.
    static void Finger(Uint32 type, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Push(e);
    }
    // Returns null when no pointer has the id. The result points into Input's list, so look it up
    // again after each frame instead of keeping it.
    static const Pointer* FindPointer(int id) {
        for (const Pointer& p : Input::pointers())
            if (p.id == id) return &p;
        return nullptr;
    }
    void Frame() { runtime_->Frame(); }
};

// Both kinds of notice go into one list, so a test can check their order relative to each other as
// well as their number.
class NoticeRecorder : public Behaviour {
public:
    void OnApplicationFocus(bool focus) override { notes.push_back(focus ? "focus" : "blur"); }
    void OnApplicationPause(bool paused) override { notes.push_back(paused ? "pause" : "resume"); }
    std::vector<std::string> notes;
};

TEST(SdlInputMapTest, ScancodesButtonsAndAxesMapToTheGamesInput) {
    struct KeyCase {
        int scancode;
        platform::Key key;
    };
    // Naming KeyCase on the first entry gives the braced list its element type. SDL numbers the
    // digit scancodes 1 to 9 and then 0, so 0, 1 and 9 are all checked: counting up from
    // SDL_SCANCODE_0 would give wrong keys.
    for (const KeyCase c : {KeyCase{SDL_SCANCODE_W, Key::W}, {SDL_SCANCODE_A, Key::A}, {SDL_SCANCODE_Z, Key::Z},
                            {SDL_SCANCODE_0, Key::Num0}, {SDL_SCANCODE_1, Key::Num1}, {SDL_SCANCODE_9, Key::Num9},
                            {SDL_SCANCODE_UP, Key::Up}, {SDL_SCANCODE_SPACE, Key::Space},
                            {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_KP_ENTER, Key::Return},
                            {SDL_SCANCODE_F11, Key::F11}})
        EXPECT_EQ(SdlInputMap::KeyForScancode(c.scancode), c.key) << c.scancode;
    // A key the game has no use for gives an empty optional, not some default key.
    EXPECT_FALSE(SdlInputMap::KeyForScancode(SDL_SCANCODE_CAPSLOCK).has_value());
    EXPECT_EQ(SdlInputMap::KeyForControllerButton(SDL_CONTROLLER_BUTTON_B), Key::Escape);
    EXPECT_EQ(SdlInputMap::KeyForControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT), Key::Left);

    struct AxisCase {
        int axis;
        int raw;
        const char* name;
        float value;
    };
    for (const AxisCase c : {AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, "Accelerate", 1.0f},
                             {SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, "Brake", 0.0f},
                             {SDL_CONTROLLER_AXIS_LEFTX, -32768, "Horizontal", -1.0f},
                             {SDL_CONTROLLER_AXIS_LEFTY, -32768, "Vertical", 1.0f},  // stick pushed up
                             {SDL_CONTROLLER_AXIS_LEFTX, 3000, "Horizontal", 0.0f}}) {  // inside the dead zone
        const auto axis = SdlInputMap::AxisForControllerAxis(c.axis);
        ASSERT_TRUE(axis.has_value());
        EXPECT_EQ(axis->name, c.name);
        // The sign is applied after scaling. SDL reports stick up as negative, so LEFTY at -32768
        // scales to -1 and a sign of -1 turns it into 1. A raw 3000 is about 0.09 of full travel,
        // below the 0.15 dead zone, so it gives 0.
        EXPECT_NEAR(axis->sign * SdlInputMap::AxisValue(c.raw, axis->trigger), c.value, 1e-4f) << c.name;
    }
    // 16384 is about half of full travel, giving 0.35 / 0.85, or roughly 0.41. Rescaling makes the
    // value start from 0 at the edge of the dead zone and still reach 1 at full travel.
    EXPECT_NEAR(SdlInputMap::AxisValue(16384, false), (0.5f - 0.15f) / 0.85f, 1e-3f);  // rescaled past the dead zone
}

TEST_F(SdlBackendTest, KeysAndControllerEventsReachInput) {
    KeyEvent(SDL_SCANCODE_W, true);
    Frame();
    EXPECT_TRUE(Input::GetKey(Key::W));
    EXPECT_TRUE(Input::GetKeyDown(Key::W));
    // SDL reports a held key as further key-down events with repeat set. GetKeyDown must ignore
    // these, or holding a key would act as many presses.
    SDL_Event repeat{};
    repeat.type = SDL_KEYDOWN;
    repeat.key.keysym.scancode = SDL_SCANCODE_W;
    repeat.key.repeat = 1;
    Push(repeat);
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(Key::W));  // held, not pressed again
    // One key goes up and another goes down in the same frame, so both edges must be kept.
    KeyEvent(SDL_SCANCODE_W, false);
    KeyEvent(SDL_SCANCODE_AC_BACK, true);
    Frame();
    EXPECT_FALSE(Input::GetKey(Key::W));
    EXPECT_TRUE(Input::GetKeyUp(Key::W));
    EXPECT_TRUE(Input::GetKeyDown(Key::Escape));  // the device back key
    // No frame runs here; this release is handled with the controller events below.
    KeyEvent(SDL_SCANCODE_AC_BACK, false);

    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis.caxis.value = 32767;
    Push(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Push(button);
    Frame();
    EXPECT_FLOAT_EQ(Input::GetAxis("Accelerate"), 1.0f);
    EXPECT_TRUE(Input::GetKey(Key::Space));
}

TEST_F(SdlBackendTest, MouseIsPointerZeroAndEachFingerItsOwnPointer) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 20;
    Push(down);
    // SDL's finger ids are arbitrary, so fingers get small ids in order of arrival, starting at 1
    // because the mouse holds 0. Here 501 becomes pointer 1 and 77 becomes pointer 2.
    Finger(SDL_FINGERDOWN, 501, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 77, 0.75f, 0.5f);
    Frame();
    const Pointer* mouse = FindPointer(0);
    ASSERT_NE(mouse, nullptr);
    EXPECT_EQ(mouse->position, Vec2(10, 20));  // window points equal pixels at this size
    const Pointer* a = FindPointer(1);
    const Pointer* b = FindPointer(2);
    ASSERT_TRUE(a && b);
    // 0.25, 0.5 and 0.75 are exact in binary, so these products can be compared without a
    // tolerance.
    EXPECT_EQ(a->position, Vec2(0.25f * Screen::width(), 0.5f * Screen::height()));
    EXPECT_EQ(b->position, Vec2(0.75f * Screen::width(), 0.5f * Screen::height()));

    // With no new events, a finger still down goes from Began to Stationary.
    Frame();
    EXPECT_EQ(FindPointer(2)->phase, PointerPhase::Stationary);
    Finger(SDL_FINGERMOTION, 77, 0.8f, 0.5f);
    Finger(SDL_FINGERUP, 501, 0.25f, 0.5f);
    Frame();
    EXPECT_EQ(FindPointer(2)->phase, PointerPhase::Moved);
    EXPECT_EQ(FindPointer(1)->phase, PointerPhase::Ended);
    // An ended pointer is still reported in the frame where it lifts. This further frame lets it
    // go, so id 1 is free while finger 77 keeps id 2.
    Frame();
    Finger(SDL_FINGERDOWN, 9000, 0.1f, 0.1f);  // a new finger takes the free slot
    Frame();
    ASSERT_NE(FindPointer(1), nullptr);
    EXPECT_EQ(FindPointer(1)->phase, PointerPhase::Began);
    EXPECT_NEAR(FindPointer(1)->position.x, 0.1f * Screen::width(), 1e-3f);
}

TEST_F(SdlBackendTest, WindowNoticesReachBehavioursAndLosingFocusReleasesInput) {
    auto* recorder = SceneObject::Create("Listener")->AddComponent<NoticeRecorder>();
    Frame();
    KeyEvent(SDL_SCANCODE_UP, true);
    Frame();
    ASSERT_TRUE(Input::GetKey(Key::Up));
    // All five notices arrive within one frame, so they must be passed on one by one in the order
    // pushed, not reduced to the final state.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    Window(SDL_WINDOWEVENT_MINIMIZED);  // a repeat is not a second pause
    Window(SDL_WINDOWEVENT_RESTORED);
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(recorder->notes, (std::vector<std::string>{"blur", "pause", "resume", "focus"}));
    // No key-up was pushed for Up, so the release can only come from losing focus.
    EXPECT_FALSE(Input::GetKey(Key::Up));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(runtime_->quitRequested());
}

TEST_F(SdlBackendTest, OffscreenRunsOnAVirtualClock) {
    const double before = backend_->RealTimeNow();
    for (int i = 0; i < 30; ++i) Frame();
    // 30 frames of 1/60 s make 0.5 s. The tight tolerance holds only because the clock moves by a
    // fixed step per frame, however long the frame really takes.
    EXPECT_NEAR(backend_->RealTimeNow() - before, 0.5, 1e-9);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), float(1.0 / 60.0));
    EXPECT_TRUE(backend_->CanRender());
}

TEST_F(SdlBackendTest, F11AsksForFullScreen) {
    const bool before = Screen::fullScreen();
    KeyEvent(SDL_SCANCODE_F11, true);
    // The release goes in the same frame, so F11 is not left held for later frames.
    KeyEvent(SDL_SCANCODE_F11, false);
    Frame();
    EXPECT_NE(Screen::fullScreen(), before);
    bool request = false;
    EXPECT_FALSE(Screen::TakeFullScreenRequest(request));  // the backend took it
    // Puts the earlier mode back, and the frame after it lets the backend take this request too,
    // so none is left pending.
    Screen::SetFullScreen(before);
    Frame();
}

// Uses TEST without the fixture because it makes its own windowed backend. Without a display or a
// window the test is skipped, not failed.
TEST(SdlWindow, OpensARealWindowAndDrawsIntoIt) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    torvalo::test::ReleaseSharedBackend();  // SDL drives one video system at a time
    SdlOptions options;
    options.width = torvalo::test::kRenderWidth;
    options.height = torvalo::test::kRenderHeight;
    // Without vsync the frames need not wait for the display's refresh.
    options.vsync = false;
    std::string error;
    auto backend = SdlBackend::Create(options, error);
    if (!backend) GTEST_SKIP() << "no window: " << error;
    EXPECT_FALSE(backend->offscreen());
    {
        // The runtime works on the backend, so it must be destroyed first; the inner scope ends it
        // while the backend is still alive.
        Runtime runtime(*backend);
        SceneObject* o = SceneObject::Create("Camera");
        o->transform().SetPosition({0, 0, -5});
        auto* camera = o->AddComponent<Camera>();
        camera->clearFlags = CameraClearFlags::SolidColor;
        // Blue background and a red box differ in both channels checked below, so neither pixel
        // can pass by showing the other's colour.
        camera->backgroundColor = {0, 0, 1, 1};
        auto red = Material::Create("Unlit");
        red->SetColor("_Color", {1, 0, 0, 1});
        SceneObject::Create("Box")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(2)), red);
        for (int i = 0; i < 3; ++i) runtime.Frame();
        // A real window runs on real time, so the step can only be checked as positive, not as
        // exactly 1/60 s.
        EXPECT_GT(Time::unscaledDeltaTime(), 0.0f);
        std::vector<std::uint8_t> px;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->renderer().ReadFrame(px, w, h));
        EXPECT_EQ(w, Screen::width());
        // Pixels are four bytes each in rows of w, red first and blue third. With w = 4 and h = 2
        // the centre starts at (1 * 4 + 2) * 4 = 24.
        const std::uint8_t* centre = &px[(std::size_t(h / 2) * w + w / 2) * 4];
        EXPECT_EQ(centre[0], 255);
        EXPECT_EQ(px[2], 255);  // the corner shows the clear colour
        torvalo::test::TempDir dir;
        const std::string path = (dir.Path() / "window.png").string();
        const char* reason = nullptr;
        EXPECT_TRUE(backend->SaveScreenshot(path.c_str(), &reason)) << reason;
    }
}

}  // namespace
