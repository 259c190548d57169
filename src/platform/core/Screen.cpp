/*
 * Holds one process-wide screen record that the backend fills and the game reads, and passes
 * full-screen wishes the other way through a flag that is cleared when taken.
 */
#include "platform/core/Screen.h"

namespace platform {
namespace {
struct ScreenState {
    int width = 1920;
    int height = 1080;
    float dpi = 96.0f;
    Rect safe{0, 0, 1920, 1080};
    bool safeSet = false;
    bool fullScreen = false;
    bool request = false;
};
ScreenState& St() {
    static ScreenState state;
    return state;
}
}  // namespace

int Screen::width() { return St().width; }
int Screen::height() { return St().height; }
// Until SetSafeArea is called, the whole screen at its current size counts as safe.
Rect Screen::safeArea() { return St().safeSet ? St().safe : Rect{0, 0, float(St().width), float(St().height)}; }
float Screen::dpi() { return St().dpi; }
bool Screen::fullScreen() { return St().fullScreen; }

void Screen::SetFullScreen(bool fullScreen) {
    St().fullScreen = fullScreen;
    St().request = true;
}

void Screen::SetSize(int width, int height, float dpi) {
    // Sizes stay at 1 or more, so aspect ratios cannot divide by zero: SetSize(0, 720) stores 1 x
    // 720.
    St().width = width > 0 ? width : 1;
    St().height = height > 0 ? height : 1;
    St().dpi = dpi;
}

void Screen::SetSafeArea(Rect area) {
    St().safe = area;
    St().safeSet = true;
}

bool Screen::TakeFullScreenRequest(bool& fullScreen) {
    // With nothing pending the caller's variable is left untouched.
    if (!St().request) return false;
    St().request = false;
    fullScreen = St().fullScreen;
    return true;
}

}  // namespace platform
