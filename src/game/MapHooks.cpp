/*
 * Empties every hook, so no function set by an earlier run's owners, nor anything it captured, is
 * called in the next; owners must set theirs again afterwards.
 */
#include "game/MapHooks.h"

namespace torvalo {

void MapHooks::Reset() {
    pauseGame = {};
    resumeGame = {};
    pauseCount = {};
    showIndicatorTo = {};
    hasPlayerCar = {};
    isPlayerCar = {};
    startDriving = {};
    setCameraControllerActive = {};
    cityCameraAngle = {};
    setTyreTracks = {};
    worldOnStart = {};
    setTrafficPlayer = {};
    showTraffic = {};
    destroyTraffic = {};
    showWorldMenu = {};
    showGarage = {};
    hideGarage = {};
    garageCameraSwitch = {};
    distributeDayTime = {};
    fetchCar = {};
    unmuteAudio = {};
}

}  // namespace torvalo
