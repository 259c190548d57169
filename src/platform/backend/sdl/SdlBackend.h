#pragma once
// The real platform: an SDL window (or SDL's offscreen driver) with an OpenGL 3.3 core context
// (OpenGL ES 3.0 where that is what the device offers), input from keyboard, mouse, touch and
// game controllers, window notices, the real clock, and the renderer, which it hooks into the
// runtime's render phase on the first frame.
#include <memory>
#include <string>

#include "platform/backend/sdl/SdlOptions.h"
#include "platform/core/Backend.h"

namespace platform {

class Renderer;

class SdlBackend : public Backend {
public:
    /// Null with the reason in error when SDL cannot give a window and GL context. A window asked
    /// for where SDL finds no display (its offscreen or dummy driver) fails with kNoDisplay.
    static std::unique_ptr<SdlBackend> Create(const SdlOptions& options, std::string& error);
    static constexpr const char* kNoDisplay =
        "no display: set DISPLAY or WAYLAND_DISPLAY, run under xvfb-run, or pass --headless";
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    /// Real frame seconds; offscreen a fixed step.
    double BeginFrame() override;
    double RealTimeNow() const override;
    void PollEvents(Runtime& runtime) override;
    void Present() override;
    bool CanRender() const override { return true; }
    bool SaveScreenshot(const char* path, const char** reason) override;

    Renderer& renderer();
    bool offscreen() const;
    /// Resizes the window (screen points); Screen follows with the drawable size.
    void SetWindowSize(int width, int height);

private:
    struct Impl;
    explicit SdlBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
