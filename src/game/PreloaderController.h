#pragma once
// The boot: repairs the stored car choice, starts the consent, analytics and remote configuration
// layers, rates the device by its memory and picks the quality level, loads the core scene and hands
// over to the core map, then unloads its own scene.
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace torvalo {

class PreloaderController : public platform::Behaviour {
public:
    /// The address of the preloader's own scene.
    static constexpr const char* kSceneAddress = "scenes/preloader";

    /// The address of the core scene (game controller, world controller, catalogue, core map).
    std::string coreScene = "scenes/core";
    /// The boot has run to its end (the core map has been woken and started).
    bool finished = false;

    void Start() override;

    /// Picks the rating: the level the player chose in the settings when one is stored, else
    /// VeryLow when a software renderer draws the window, else by the device's memory. Selects
    /// the matching quality level and stores the rating (which raises the quality change); logs
    /// "Quality Setting " + the selected level's name.
    static void ApplyDeviceRating();
    /// A stored current car of NordMoostang becomes DadgeChallenger.
    static void CorrectCurrentVehicle();
    /// Registers the preloader scene's builder under kSceneAddress.
    static void RegisterScene();

private:
    platform::Routine Boot();
};

}  // namespace torvalo
