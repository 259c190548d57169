/*
 * Installs two callbacks in NativeUtils, one that opens addresses and one that turns vibration
 * requests into controller rumble, so the service layer reaches SDL only through them.
 */
#include "platform/backend/sdl/SdlServices.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/NativeUtils.h"

namespace platform {

void ConnectSdlServices() {
    NativeUtils::SetOpenAddressHook([](const std::string& address) {
        if (SDL_OpenURL(address.c_str()) == 0) return true;
        Log::Warning("Could not open " + address + ": " + SDL_GetError());
        return false;
    });
    // Strength is limited to 0..255 and multiplied by 257, so 255 becomes 65535, the full Uint16
    // range.
    NativeUtils::vibration().Subscribe([](float seconds, int strength) {
        // Phones vibrate; here every connected controller rumbles for as long, as strongly.
        const Uint16 power = Uint16(std::clamp(strength, 0, 255) * 257);
        // Clamping before the cast keeps a negative duration from wrapping to a huge unsigned one;
        // 0.25 s gives 250 ms, and 10 s is the ceiling.
        const Uint32 ms = Uint32(std::clamp(seconds, 0.0f, 10.0f) * 1000.0f);
        for (int i = 0; i < SDL_NumJoysticks(); ++i) {
            if (!SDL_IsGameController(i)) continue;
            // The loop counts device indices, while this lookup needs an instance id. It finds
            // only controllers that are already open and gives null for the rest.
            SDL_GameController* pad = SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i));
            if (pad) SDL_GameControllerRumble(pad, power, power, ms);
        }
    });
}

}  // namespace platform
