#pragma once
// What the runtime needs from a platform: a clock, input and window notices, and presentation.
namespace platform {

class Runtime;

class Backend {
public:
    virtual ~Backend() = default;
    /// Advances the backend's clock to the start of a new frame; returns the real time the last
    /// frame took (s). The headless backend returns a fixed 1/60 s.
    virtual double BeginFrame() = 0;
    /// Real time since start (s), read now.
    virtual double RealTimeNow() const = 0;
    /// Reads pending input and window notices into Input and the runtime (focus, pause, quit).
    virtual void PollEvents(Runtime& runtime) = 0;
    /// Shows the frame that was rendered (after the render systems ran).
    virtual void Present() {}
    /// True when the backend draws (a window or an offscreen surface).
    virtual bool CanRender() const { return false; }
    /// Saves the last rendered frame as a PNG; false with a reason when it cannot.
    virtual bool SaveScreenshot(const char* path, const char** reason) {
        *reason = "this run does not render (add --render)";
        (void)path;
        return false;
    }
};

}  // namespace platform
