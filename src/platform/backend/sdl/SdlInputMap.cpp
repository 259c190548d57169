/*
 * Lookup and scaling between SDL's input codes and the engine's. A scancode, button or axis number
 * is looked up in constant tables, and nullopt tells the caller that it has no meaning here. Axis
 * input takes two calls: AxisForControllerAxis gives the name, sign and trigger flag, then
 * AxisValue scales the raw reading using that flag. AxisValue does not apply the sign, so the
 * caller must multiply by it. Nothing is stored between calls.
 */
#include "platform/backend/sdl/SdlInputMap.h"

#define SDL_MAIN_HANDLED
#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// Letters and digits are absent because KeyForScancode computes them. Several codes may share one
// Key, such as both Return keys, so the table cannot be read backwards.
constexpr std::pair<SDL_Scancode, Key> kKeys[] = {
    {SDL_SCANCODE_UP, Key::Up}, {SDL_SCANCODE_DOWN, Key::Down}, {SDL_SCANCODE_LEFT, Key::Left},
    {SDL_SCANCODE_RIGHT, Key::Right}, {SDL_SCANCODE_SPACE, Key::Space}, {SDL_SCANCODE_ESCAPE, Key::Escape},
    {SDL_SCANCODE_AC_BACK, Key::Escape}, {SDL_SCANCODE_RETURN, Key::Return}, {SDL_SCANCODE_KP_ENTER, Key::Return},
    {SDL_SCANCODE_TAB, Key::Tab}, {SDL_SCANCODE_BACKSPACE, Key::Backspace}, {SDL_SCANCODE_LSHIFT, Key::LeftShift},
    {SDL_SCANCODE_RSHIFT, Key::RightShift}, {SDL_SCANCODE_LCTRL, Key::LeftControl},
    {SDL_SCANCODE_RCTRL, Key::RightControl}, {SDL_SCANCODE_LALT, Key::LeftAlt}, {SDL_SCANCODE_RALT, Key::RightAlt},
    {SDL_SCANCODE_F1, Key::F1}, {SDL_SCANCODE_F2, Key::F2}, {SDL_SCANCODE_F3, Key::F3}, {SDL_SCANCODE_F4, Key::F4},
    {SDL_SCANCODE_F5, Key::F5}, {SDL_SCANCODE_F6, Key::F6}, {SDL_SCANCODE_F7, Key::F7}, {SDL_SCANCODE_F8, Key::F8},
    {SDL_SCANCODE_F9, Key::F9}, {SDL_SCANCODE_F10, Key::F10}, {SDL_SCANCODE_F11, Key::F11},
    {SDL_SCANCODE_F12, Key::F12},
};

// Driving on a pad: the triggers are the pedals (axes), A the handbrake, B and Start go back.
constexpr std::pair<SDL_GameControllerButton, Key> kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, Key::Space},         {SDL_CONTROLLER_BUTTON_B, Key::Escape},
    {SDL_CONTROLLER_BUTTON_X, Key::Return},        {SDL_CONTROLLER_BUTTON_Y, Key::C},
    {SDL_CONTROLLER_BUTTON_BACK, Key::Escape},     {SDL_CONTROLLER_BUTTON_START, Key::Escape},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Key::Q},  {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::E},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Key::Up},      {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Key::Down},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left},  {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Key::Right},
};

constexpr std::pair<SDL_GameControllerAxis, SdlInputMap::Axis> kAxes[] = {
    {SDL_CONTROLLER_AXIS_LEFTX, {"Horizontal", 1.0f, false}},
    {SDL_CONTROLLER_AXIS_LEFTY, {"Vertical", -1.0f, false}},
    {SDL_CONTROLLER_AXIS_TRIGGERRIGHT, {"Accelerate", 1.0f, true}},
    {SDL_CONTROLLER_AXIS_TRIGGERLEFT, {"Brake", 1.0f, true}},
};

// Fractions of full travel: a stick reads zero up to a raw value of about 4915, a trigger up to
// about 1638.
constexpr float kStickDeadZone = 0.15f;
constexpr float kTriggerDeadZone = 0.05f;

}  // namespace

std::optional<Key> SdlInputMap::KeyForScancode(int scancode) {
    // The offset arithmetic needs Key's letters to be consecutive from A, and Num1 to Num9
    // likewise; reordering that enum would silently remap keys.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return Key(int(Key::A) + (scancode - SDL_SCANCODE_A));
    // SDL orders the digits 1..9 then 0.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) return Key(int(Key::Num1) + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return Key::Num0;
    for (const auto& [code, key] : kKeys)
        if (code == scancode) return key;
    return std::nullopt;
}

std::optional<Key> SdlInputMap::KeyForControllerButton(int button) {
    for (const auto& [code, key] : kButtons)
        if (code == button) return key;
    return std::nullopt;
}

std::optional<SdlInputMap::Axis> SdlInputMap::AxisForControllerAxis(int axis) {
    for (const auto& [code, a] : kAxes)
        if (code == axis) return a;
    return std::nullopt;
}

float SdlInputMap::AxisValue(int raw, bool trigger) {
    const float v = std::clamp(float(raw) / 32767.0f, -1.0f, 1.0f);
    const float dead = trigger ? kTriggerDeadZone : kStickDeadZone;
    const float magnitude = std::abs(v);
    if (magnitude <= dead) return 0.0f;
    // Rescales what lies beyond the dead zone so that output starts at 0 at its edge instead of
    // jumping. A stick at raw 16384 has magnitude 0.5 and gives (0.5 - 0.15) / 0.85, about 0.41.
    const float scaled = (magnitude - dead) / (1.0f - dead);
    // The dead zone was applied to the magnitude, so the direction is put back here.
    return std::copysign(std::min(scaled, 1.0f), v);
}

}  // namespace platform
