/*
 * Keeps the run-wide settings in one function-local state object, built on first use. The frame
 * rate, orientation and sleep setters just store a value to be read back. A loading priority is
 * stored and also sent to the scene loader as a step count, and a quit request goes straight to
 * the runtime.
 */
#include "platform/core/Application.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace platform {
namespace {

struct AppState {
    int targetFrameRate = 60;
    ThreadPriority loading = ThreadPriority::Normal;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool neverSleep = false;
};

AppState& St() {
    static AppState state;
    return state;
}

}  // namespace

int Application::targetFrameRate() { return St().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { St().targetFrameRate = framesPerSecond; }

ThreadPriority Application::backgroundLoadingPriority() { return St().loading; }

int Application::StepsPerFrame(ThreadPriority priority) {
    switch (priority) {
        case ThreadPriority::Low: return 4;
        case ThreadPriority::BelowNormal: return 8;
        case ThreadPriority::Normal: return 16;
        case ThreadPriority::High: return 32;
    }
    // Reached only by a value with no enumerator, such as 3, which then counts as Normal.
    return 16;
}

void Application::SetBackgroundLoadingPriority(ThreadPriority priority) {
    St().loading = priority;
    Scenes::SetStepsPerFrame(StepsPerFrame(priority));
}

ScreenOrientation Application::orientation() { return St().orientation; }
void Application::SetOrientation(ScreenOrientation orientation) { St().orientation = orientation; }

void Application::Quit() {
    // With no runtime the request is dropped, not kept for a later one.
    if (Runtime::Exists()) Runtime::Instance().RequestQuit();
}

bool Application::neverSleep() { return St().neverSleep; }
void Application::SetNeverSleep(bool neverSleep) { St().neverSleep = neverSleep; }

void Application::Reset() {
    St() = AppState{};
    // Replacing the state tells the scene loader nothing, so Normal's 16 steps are sent too.
    Scenes::SetStepsPerFrame(StepsPerFrame(ThreadPriority::Normal));
}

}  // namespace platform
