#pragma once
// What the maps ask of the game controller, the world controller, the panels and the camera.
// Those owners set the functions when they are created; an unset function is skipped (and an
// unset "has a player car" counts as no car, so a switch waits for one).
#include <functional>

#include "game/SceneIds.h"

namespace platform {
class Collider;
}

namespace torvalo {

struct MapHooks {
    /// GameController.PauseGame(andShowPauseMenu).
    static inline std::function<void(bool)> pauseGame;
    /// GameController.ResumeGame().
    static inline std::function<void()> resumeGame;
    /// How many times play has been paused so far this run (every GameController.PauseGame).
    static inline std::function<unsigned()> pauseCount;
    /// GameController.ShowIndicatorTo(toMap).
    static inline std::function<void(SceneIds::Maps)> showIndicatorTo;
    /// The world controller exists and has a current car.
    static inline std::function<bool()> hasPlayerCar;
    /// The collider belongs to the player's car.
    static inline std::function<bool(platform::Collider&)> isPlayerCar;
    /// The start-driving completion of the first switch (car reset, HUD, music, fetch).
    static inline std::function<void()> startDriving;
    /// Shows (true) or hides the camera controller's object.
    static inline std::function<void(bool)> setCameraControllerActive;
    /// Starts (true) or clears (false) the city camera angle.
    static inline std::function<void(bool)> cityCameraAngle;
    /// Gives the current car's skid marks the tyre-track look of the map (offroad or not).
    static inline std::function<void(bool offroad)> setTyreTracks;
    /// The world controller's OnStart routine.
    static inline std::function<void()> worldOnStart;
    /// Makes the current car the traffic controller's player.
    static inline std::function<void()> setTrafficPlayer;
    /// Shows or hides the traffic; destroys it all.
    static inline std::function<void(bool)> showTraffic;
    static inline std::function<void()> destroyTraffic;
    /// Clears the menu stack down to the world menu.
    static inline std::function<void()> showWorldMenu;
    /// The garage controller: show, hide, camera switch by number.
    static inline std::function<void()> showGarage;
    static inline std::function<void()> hideGarage;
    static inline std::function<void(int)> garageCameraSwitch;
    /// The day-night cycle spreads its time over the maps.
    static inline std::function<void()> distributeDayTime;
    /// The game controller fetches the car, then the car's object is activated (offroad start).
    static inline std::function<void()> fetchCar;
    /// Unmutes all audio.
    static inline std::function<void()> unmuteAudio;

    /// Clears every hook (a new run; tests).
    static void Reset();
};

}  // namespace torvalo
