/*
 * Drives a game window through SDL: makes the OpenGL window, feeds device events to the game,
 * keeps frame time and saves pictures of the frame. Key, pointer and axis events go straight to
 * Input as they are read, while focus, pause and quit wait in a queue until PollEvents has a
 * Runtime to give them to. PollEvents also registers the renderer as a Render-phase system of that
 * Runtime, so drawing happens inside the runtime and Present only swaps the buffers. Offscreen
 * runs replace the performance counter with a fixed step per frame. All state sits in Impl, whose
 * destructor also cleans up after a Create that stops halfway.
 */
#include "platform/backend/sdl/SdlBackend.h"

#include "platform/core/Application.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <stb_image_write.h>

#if defined(__linux__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/sdl/SdlInputMap.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Screen.h"
#include "platform/render/GraphicsDevice.h"
#include "platform/render/Renderer.h"

namespace platform {
namespace {
// Mesa's drivers keep state that only their own globals point to. SDL unloads them when its
// video system stops, after which leak checkers report that state, and a later window has to
// load them again; keeping them for the life of the process avoids both.
void KeepGlDriverLoaded() {
#if defined(__linux__)
    // Visits each shared object now loaded in the process, so this must run after the GL context
    // exists; before that the driver may not be loaded and nothing would match.
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD means dlopen loads nothing new, and RTLD_NODELETE marks the object
            // already in memory as never to be unloaded. The returned handle is dropped on
            // purpose, as there is nothing to close later.
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libLLVM")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero tells dl_iterate_phdr to go on; any other value would end the walk at the first
            // object.
            return 0;
        },
        nullptr);
#endif
}
}  // namespace

struct SdlBackend::Impl {
    SdlOptions options;
    // When false, key, pointer and controller events are still drained from SDL but dropped;
    // window and quit events are handled either way.
    bool deviceInput = true;
    // The mask to hand back to SDL_QuitSubSystem. It stays 0 until initialisation has succeeded,
    // so the destructor never quits something that was not started.
    Uint32 subsystems = 0;
    /// SDL holds the screen saver off from the start; it is let go when the game allows sleep.
    bool screenSaverHeld = true;
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::unique_ptr<Renderer> renderer;

    // The render system lives in the runtime; the token's lifetime tells whether that runtime
    // (possibly a new one at the same address) still holds it.
    Runtime* attached = nullptr;
    EventToken renderSystem{};
    std::weak_ptr<char> attachment;

    Uint64 frequency = 1;
    Uint64 start = 0;
    Uint64 lastFrame = 0;
    // Seconds of game time in an offscreen run; BeginFrame advances it and RealTimeNow returns it.
    double virtualNow = 0.0;
    // Pairs each Pause with one Resume, since SDL can send several window events for one change.
    bool minimised = false;
    // True only while a left press has been passed on as pointer 0, so that moves and releases
    // without a press are ignored.
    bool mouseDown = false;
    std::vector<std::optional<SDL_FingerID>> fingers;  // slot n is pointer 1 + n
    // Opened controllers by instance id. Each entry is an open handle, closed on removal or in the
    // destructor.
    std::map<SDL_JoystickID, SDL_GameController*> controllers;
    // Keys passed on as down and not yet up, from keyboard and controller alike, so
    // ReleaseAllInput knows what to let go.
    std::vector<Key> heldKeys;
    // Owns the text that SaveScreenshot's reason points to; the pointer holds until the next
    // failed screenshot or the end of the backend.
    std::string lastError;
    // Window notices read with the input, handed to the runtime when it polls.
    enum class Notice { Focus, Blur, Pause, Resume, Quit };
    std::vector<Notice> notices;

    ~Impl();
    void Attach(Runtime& runtime);
    void UpdateScreenSize();
    Vec2 WindowToPixels(int x, int y) const;
    Vec2 FingerToPixels(float x, float y) const;
    void ReadEvents();
    void HandleEvent(const SDL_Event& e);
    void HandleWindowEvent(const SDL_WindowEvent& e);
    void Deliver(Runtime& runtime);
    void SetKey(Key key, bool down);
    void ReleaseAllInput();
    void ApplyFullScreen(bool fullScreen);
};

// Takes things down in reverse order of need, and copes with any member still unset because Create
// returned early.
SdlBackend::Impl::~Impl() {
    // The Runtime may have gone first, or another may sit at the same address. Only when the token
    // is alive and the current instance is the attached one is the system removed; its callback
    // holds this Impl's address and must not outlive it.
    if (attached && !attachment.expired() && Runtime::Exists() && &Runtime::Instance() == attached)
        attached->RemoveSystem(SystemPhase::Render, renderSystem);
    // The renderer is destroyed while its context is current, because GL objects can only be
    // deleted through a current context; the context and window follow after it.
    if (context && window) SDL_GL_MakeCurrent(window, context);
    if (renderer) GraphicsDevice::SetWindowRenderer({});
    renderer.reset();
    for (auto& [id, pad] : controllers) SDL_GameControllerClose(pad);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (subsystems) SDL_QuitSubSystem(subsystems);
    // Last one out (audio may still be running) releases SDL's own helpers too.
    if (subsystems && SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

// Registers the render callback once per Runtime, so it can be called every poll. The callback
// holds the only lasting strong reference to the token: when the Runtime drops the callback,
// attachment expires and the next call registers again, even at an unchanged address.
void SdlBackend::Impl::Attach(Runtime& runtime) {
    if (attached == &runtime && !attachment.expired()) return;
    auto token = std::make_shared<char>(0);
    attachment = token;
    attached = &runtime;
    renderSystem = runtime.AddSystem(SystemPhase::Render, [this, token] {
        SDL_GL_MakeCurrent(window, context);
        renderer->Render();
    });
}

// Publishes the drawable size, dpi and safe area to Screen and resizes the renderer's target.
// Everything that can change the window's size ends here, so that pointer scaling and drawing
// agree on the size.
void SdlBackend::Impl::UpdateScreenSize() {
    int w = 0, h = 0, ww = 0, wh = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    SDL_GetWindowSize(window, &ww, &wh);
    if (w <= 0 || h <= 0) {
        w = ww;
        h = wh;
    }
    float dpi = 0.0f;
    const int display = SDL_GetWindowDisplayIndex(window);
    // Without a usable dpi from the display, 96 is scaled by pixels per window point: a drawable
    // 1600 wide in a window 800 wide gives 192.
    if (display < 0 || SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0.0f)
        dpi = 96.0f * (ww > 0 ? float(w) / float(ww) : 1.0f);
    Screen::SetSize(w, h, dpi);
    Screen::SetSafeArea({0.0f, 0.0f, float(w), float(h)});
    if (renderer) renderer->SetDrawableSize(w, h);
}

Vec2 SdlBackend::Impl::WindowToPixels(int x, int y) const {
    // Mouse events come in window points; the game works in drawable pixels.
    int ww = 0, wh = 0;
    // With a window 800 points wide and a drawable of 1600 pixels, x = 100 becomes 200. A zero
    // window size falls back to a scale of 1 rather than dividing by zero.
    SDL_GetWindowSize(window, &ww, &wh);
    const float sx = ww > 0 ? float(Screen::width()) / float(ww) : 1.0f;
    const float sy = wh > 0 ? float(Screen::height()) / float(wh) : 1.0f;
    return {float(x) * sx, float(y) * sy};
}

// SDL gives touch positions as fractions of the window, so 0.5 on a 1920 pixel width becomes 960.
// Clamping keeps a touch that slides past the edge on the screen.
Vec2 SdlBackend::Impl::FingerToPixels(float x, float y) const {
    return {std::clamp(x, 0.0f, 1.0f) * float(Screen::width()), std::clamp(y, 0.0f, 1.0f) * float(Screen::height())};
}

// Passes the key on and keeps heldKeys in step, with each key in it at most once. Key changes go
// through here rather than straight to Input, or ReleaseAllInput would miss them.
void SdlBackend::Impl::SetKey(Key key, bool down) {
    Input::SetKey(key, down);
    auto it = std::find(heldKeys.begin(), heldKeys.end(), key);
    if (down && it == heldKeys.end()) heldKeys.push_back(key);
    if (!down && it != heldKeys.end()) heldKeys.erase(it);
}

// Both loops walk copies: SetKey erases from heldKeys during the loop, and PointerUp may change
// the pointer list. Clearing mouseDown and fingers makes the real release, if it arrives later, a
// no-op instead of a second PointerUp.
void SdlBackend::Impl::ReleaseAllInput() {
    // Nothing stays stuck down when the window loses the keyboard or the pointer.
    for (Key k : std::vector<Key>(heldKeys)) SetKey(k, false);
    for (const Pointer& p : std::vector<Pointer>(Input::pointers()))
        if (p.phase != PointerPhase::Ended) Input::PointerUp(p.id, p.position);
    mouseDown = false;
    fingers.clear();
    for (const char* axis : {"Horizontal", "Vertical", "Accelerate", "Brake"}) Input::SetAxis(axis, 0.0f);
}

// The size is read again even when the switch fails, so Screen always matches the window as it
// really is.
void SdlBackend::Impl::ApplyFullScreen(bool fullScreen) {
    if (SDL_SetWindowFullscreen(window, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Log::Warning(std::string("Could not change full screen: ") + SDL_GetError());
    UpdateScreenSize();
}

void SdlBackend::Impl::HandleWindowEvent(const SDL_WindowEvent& e) {
    switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: notices.push_back(Notice::Focus); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ReleaseAllInput();
            notices.push_back(Notice::Blur);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // A second minimise event while already minimised adds no second Pause.
            if (!minimised) notices.push_back(Notice::Pause);
            minimised = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
            // Restored, maximised and shown can follow one another; only the first after a
            // minimise queues Resume, while each refreshes the size.
            if (minimised) notices.push_back(Notice::Resume);
            minimised = false;
            UpdateScreenSize();
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED: UpdateScreenSize(); break;
        default: break;
    }
}

void SdlBackend::Impl::ReadEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Hands the queued notices to the runtime in the order they came. The queue is emptied before the
// first call, so a notice raised during delivery waits for the next poll instead of changing the
// list being walked.
void SdlBackend::Impl::Deliver(Runtime& runtime) {
    const auto pending = std::move(notices);
    notices.clear();
    for (Notice n : pending) {
        switch (n) {
            case Notice::Focus: runtime.NotifyFocus(true); break;
            case Notice::Blur: runtime.NotifyFocus(false); break;
            case Notice::Pause: runtime.NotifyPause(true); break;
            case Notice::Resume: runtime.NotifyPause(false); break;
            case Notice::Quit: runtime.RequestQuit(); break;
        }
    }
}

// Sorts one SDL event: window and application events first, which count even with device input
// off, then the devices.
void SdlBackend::Impl::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT: notices.push_back(Notice::Quit); return;
        case SDL_APP_WILLENTERBACKGROUND: notices.push_back(Notice::Pause); return;
        case SDL_APP_DIDENTERFOREGROUND: notices.push_back(Notice::Resume); return;
        case SDL_WINDOWEVENT: HandleWindowEvent(e.window); return;
        default: break;
    }
    if (!deviceInput) return;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat is dropped, so a held key gives one press.
            if (e.key.repeat) return;
            const auto key = SdlInputMap::KeyForScancode(e.key.keysym.scancode);
            if (!key) return;
            const bool down = e.type == SDL_KEYDOWN;
            SetKey(*key, down);
            // Only asks Screen for the change; PollEvents takes the request and applies it to the
            // window.
            if (down && *key == Key::F11) Screen::SetFullScreen(!Screen::fullScreen());
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Mouse events that SDL makes out of touches are skipped, since the finger cases
            // already report those touches.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                Input::PointerDown(0, WindowToPixels(e.button.x, e.button.y));
                mouseDown = true;
            } else if (mouseDown) {
                Input::PointerUp(0, WindowToPixels(e.button.x, e.button.y));
                mouseDown = false;
            }
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown)
                Input::PointerMove(0, WindowToPixels(e.motion.x, e.motion.y));
            return;
        case SDL_FINGERDOWN: {
            // Takes the first empty slot, so pointer ids stay small and stable: with fingers 1 and
            // 2 down, lifting the first frees its slot and the next touch becomes pointer 1 again
            // while the other stays 2.
            auto free = std::find(fingers.begin(), fingers.end(), std::nullopt);
            if (free == fingers.end()) free = fingers.insert(fingers.end(), std::nullopt);
            *free = e.tfinger.fingerId;
            Input::PointerDown(1 + int(free - fingers.begin()), FingerToPixels(e.tfinger.x, e.tfinger.y));
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto slot = std::find(fingers.begin(), fingers.end(), std::optional<SDL_FingerID>(e.tfinger.fingerId));
            // A finger that ReleaseAllInput has already let go has no slot, so the rest of its
            // movement is ignored until it touches anew.
            if (slot == fingers.end()) return;
            const int id = 1 + int(slot - fingers.begin());
            const Vec2 pos = FingerToPixels(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERMOTION) {
                Input::PointerMove(id, pos);
            } else {
                Input::PointerUp(id, pos);
                *slot = std::nullopt;
            }
            return;
        }
        // Here SDL's which is a device index, but in the removal event it is an instance id; the
        // map is therefore keyed by the instance id asked from the opened pad.
        case SDL_CONTROLLERDEVICEADDED:
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                // SDL counts opens of the same pad, so closing here gives back only the extra
                // reference and the stored handle stays open.
                if (controllers.count(id))
                    SDL_GameControllerClose(pad);
                else
                    controllers[id] = pad;
                Log::Info(std::string("Game controller connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
            }
            return;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (auto it = controllers.find(e.cdevice.which); it != controllers.end()) {
                SDL_GameControllerClose(it->second);
                controllers.erase(it);
                // A pad that is pulled out sends no releases for what was held on it. This lets go
                // of keyboard keys and pointers too, as heldKeys does not tell devices apart.
                ReleaseAllInput();
            }
            return;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto axis = SdlInputMap::AxisForControllerAxis(e.caxis.axis))
                Input::SetAxis(axis->name, axis->sign * SdlInputMap::AxisValue(e.caxis.value, axis->trigger));
            return;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto key = SdlInputMap::KeyForControllerButton(e.cbutton.button))
                SetKey(*key, e.type == SDL_CONTROLLERBUTTONDOWN);
            return;
        default: return;
    }
}

// ---- creation ------------------------------------------------------------------------------

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options, std::string& error) {
    // Each early return below destroys this Impl, which undoes just the steps done so far.
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    // Unless the caller chose, a visible window listens to devices and an offscreen run does not,
    // which keeps stray input out of scripted play.
    impl->deviceInput = options.deviceInput.value_or(!options.offscreen);
    // The driver is picked during SDL_InitSubSystem, so the hint has to come first; override
    // priority beats an SDL_VIDEODRIVER set in the environment.
    if (options.offscreen) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    // Touches and the mouse each report once, in their own way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // Makes Android's back button arrive as a key event instead of leaving the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL_MAIN_HANDLED leaves the program its own main, so SDL must be told that start-up is done
    // before it is initialised.
    SDL_SetMainReady();
    Uint32 subsystems = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (impl->deviceInput && !options.offscreen) subsystems |= SDL_INIT_GAMECONTROLLER;
    if (SDL_InitSubSystem(subsystems) != 0) {
        error = std::string("SDL could not start its video system: ") + SDL_GetError();
        return nullptr;
    }
    impl->subsystems = subsystems;
    if (!options.offscreen) {
        // Without a display SDL falls back to drivers that show nothing; a window nobody sees
        // would run until killed.
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string name = driver ? driver : "";
        if (name.empty() || name == "offscreen" || name == "dummy") {
            error = kNoDisplay;
            return nullptr;
        }
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options.fullscreen && !options.offscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    const int width = std::max(options.width, 1), height = std::max(options.height, 1);
    // Desktop OpenGL 3.3 core first, then OpenGL ES 3.0 (phones, some embedded drivers).
    std::string attempts;
    // Tries both kinds, the preferred one first: preferGles false gives desktop then ES, true
    // gives ES then desktop. Each failure adds to attempts, so the final error explains both.
    for (bool es : {options.preferGles, !options.preferGles}) {
        // Attributes outlast a failed attempt, so they are reset before the next set is asked for.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // the scene is drawn offscreen, with its own depth
        SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
        impl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                        height, flags);
        if (!impl->window) {
            attempts += std::string(es ? " ES 3.0 window: " : " GL 3.3 window: ") + SDL_GetError() + ";";
            continue;
        }
        impl->context = SDL_GL_CreateContext(impl->window);
        if (impl->context) break;
        attempts += std::string(es ? " ES 3.0 context: " : " GL 3.3 context: ") + SDL_GetError() + ";";
        // The GL attributes are applied when a window is created, so the other kind of context
        // needs a new window.
        SDL_DestroyWindow(impl->window);
        impl->window = nullptr;
    }
    if (!impl->context) {
        error = "SDL could not create an OpenGL window:" + attempts;
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    KeepGlDriverLoaded();
    // epoxy asks the current context, so this must follow SDL_GL_MakeCurrent. It gives versions as
    // major times ten plus minor: 3.3 is 33.
    const bool desktop = epoxy_is_desktop_gl();
    const int version = epoxy_gl_version();
    if ((desktop && version < 33) || (!desktop && version < 30)) {
        error = "the OpenGL context is version " + std::to_string(version / 10) + "." + std::to_string(version % 10) +
                (desktop ? "; 3.3 is needed" : " ES; 3.0 is needed");
        return nullptr;
    }
    if (options.offscreen || !options.vsync) {
        // Nothing is shown offscreen, so swapping must not wait for a display.
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0) {
        SDL_GL_SetSwapInterval(1);  // no adaptive vsync here: plain vsync
    }
    impl->renderer = std::make_unique<Renderer>(!desktop);
    impl->UpdateScreenSize();
    // The window flags have already set the mode. Recording it in Screen and then taking the
    // request at once leaves nothing for the first PollEvents to apply again.
    Screen::SetFullScreen(options.fullscreen && !options.offscreen);
    bool ignored = false;
    Screen::TakeFullScreenRequest(ignored);
    // At least 1, as every time calculation divides by it.
    impl->frequency = std::max<Uint64>(SDL_GetPerformanceFrequency(), 1);
    impl->start = impl->lastFrame = SDL_GetPerformanceCounter();
    GraphicsDevice::SetWindowRenderer(options.offscreen ? std::string() : impl->renderer->deviceName());
    Log::Info("Renderer: " + impl->renderer->deviceDescription() + (options.offscreen ? " (offscreen)" : "") + ", " +
              std::to_string(Screen::width()) + " x " + std::to_string(Screen::height()));
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(impl)));
}

SdlBackend::SdlBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlBackend::~SdlBackend() = default;

// ---- the frame -----------------------------------------------------------------------------

double SdlBackend::BeginFrame() {
    // Returns the seconds since the previous frame: the fixed step offscreen, otherwise measured
    // time including any wait for the cap.
    Impl& s = *impl_;
    // Input is read here, before the runtime opens the frame's input, so that presses and
    // touches count in the frame they arrive in.
    s.ReadEvents();
    if (s.options.offscreen) {
        // A headless run stays on a virtual clock even when it draws.
        s.virtualNow += s.options.offscreenFrameSeconds;
        return s.options.offscreenFrameSeconds;
    }
    // Without vsync (or on a fast display) a frame waits out the rest of the game's frame cap.
    if (const int cap = Application::targetFrameRate(); cap > 0) {
        const double minimum = 1.0 / double(cap);
        const double elapsed = double(SDL_GetPerformanceCounter() - s.lastFrame) / double(s.frequency);
        // At a cap of 60 a frame lasts 16.67 ms; after 10 ms this waits 6, the fraction being cut
        // off. With less than a millisecond left it does not wait, as the delay would round down
        // to 0.
        if (elapsed < minimum - 0.001) SDL_Delay(Uint32((minimum - elapsed) * 1000.0));
    }
    // Read again after the delay, so the wait counts towards this frame and the next one is
    // measured from its end.
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = double(now - s.lastFrame) / double(s.frequency);
    s.lastFrame = now;
    return seconds;
}

// Seconds since Create, or the sum of the fixed steps in an offscreen run, which makes such runs
// repeatable whatever the machine's speed.
double SdlBackend::RealTimeNow() const {
    const Impl& s = *impl_;
    if (s.options.offscreen) return s.virtualNow;
    return double(SDL_GetPerformanceCounter() - s.start) / double(s.frequency);
}

// Attaches first, so the renderer is registered before notices reach the runtime. Full screen
// requests are taken last and so include an F11 press read just above.
void SdlBackend::PollEvents(Runtime& runtime) {
    Impl& s = *impl_;
    s.Attach(runtime);
    s.ReadEvents();  // anything that came in since the frame began
    s.Deliver(runtime);
    bool fullScreen = false;
    if (Screen::TakeFullScreenRequest(fullScreen)) s.ApplyFullScreen(fullScreen);
    // The desktop's screen saver waits while the game asks for the screen never to sleep.
    if (const bool neverSleep = Application::neverSleep(); neverSleep != s.screenSaverHeld) {
        if (neverSleep)
            SDL_DisableScreenSaver();
        else
            SDL_EnableScreenSaver();
        s.screenSaverHeld = neverSleep;
    }
}

void SdlBackend::Present() { SDL_GL_SwapWindow(impl_->window); }

// Writes the last drawn frame as a PNG. On failure it returns false and sets reason; on success
// reason is left untouched.
bool SdlBackend::SaveScreenshot(const char* path, const char** reason) {
    Impl& s = *impl_;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    auto fail = [&](std::string why) {
        s.lastError = std::move(why);
        *reason = s.lastError.c_str();
        return false;
    };
    if (!path || !*path) return fail("no file name was given");
    if (!s.renderer->ReadFrame(pixels, w, h)) return fail("no frame has been drawn yet");
    std::error_code ec;
    const std::filesystem::path file(path);
    if (file.has_parent_path() && !std::filesystem::is_directory(file.parent_path(), ec))
        return fail("the folder " + file.parent_path().string() + " does not exist");
    // Pixels are four bytes each with alpha last, so indices 3, 7, 11 and so on are the alpha
    // bytes.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;  // a screenshot is opaque
    if (!stbi_write_png(path, w, h, 4, pixels.data(), w * 4)) return fail(std::string("cannot write ") + path);
    return true;
}

Renderer& SdlBackend::renderer() { return *impl_->renderer; }

bool SdlBackend::offscreen() const { return impl_->options.offscreen; }

void SdlBackend::SetWindowSize(int width, int height) {
    // A width or height below 1 is raised to 1. The size is then read back at once, so Screen is
    // up to date without waiting for SDL's resize event.
    SDL_SetWindowSize(impl_->window, std::max(width, 1), std::max(height, 1));
    impl_->UpdateScreenSize();
}

}  // namespace platform
