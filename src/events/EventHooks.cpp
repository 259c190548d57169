/*
 * Empties the static hooks that events call through, so nothing wired for one run is reached in
 * the next. Until they are wired again, Call does nothing and the query helpers give false or
 * null. A new hook must be added here too.
 */
#include "events/EventHooks.h"

namespace torvalo {

void EventHooks::Reset() {
    stopAndRepairCar = {};
    setCarDamage = {};
    setCarInput = {};
    swapToEventCar = {};
    resetToOwnCar = {};
    garageHighlight = {};
    resetCamera = {};
    isCityMap = {};
    showTraffic = {};
    toggleCollectables = {};
    displayUserEventMenu = {};
    hideUserEventMenu = {};
    overlayEventPlayScreen = {};
    reshowHud = {};
    displayRewardScreen = {};
    displayFailedScreen = {};
    cameraFlash = {};
    playCountdownSound = {};
    stopCountdownSound = {};
    playEventCompleteSound = {};
    playerCar = {};
    placeCar = {};
    playEventSound = {};
    overlay = {};
    takeNavCar = {};
    recycleNavCar = {};
    chaseArrow = {};
    chaseArrowHeading = {};
    chaseProposal = {};
    resetCar = {};
}

}  // namespace torvalo
