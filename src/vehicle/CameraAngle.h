#pragma once
// Puts a camera anchor (its own object) at the placement that suits the player's car: big trucks
// want the anchor farther back and higher than a sports car. Follows car changes while started.
#include <vector>

#include "data/VehicleIds.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "vehicle/CameraData.h"

namespace torvalo::vehicle {

class CameraAngle : public platform::Behaviour {
public:
    /// The placements; the first whose kind matches the car wins, else the first one.
    std::vector<CameraData> camData = DefaultCamData();
    /// The placement in use.
    CameraData CameraSettings;

    /// The built-in placements.
    static std::vector<CameraData> DefaultCamData();
    /// The placement kind of a car.
    static CameraConfig ConfigFor(VehicleIds::Ids car);

    /// Places the anchor for the saved current car and follows later car changes.
    void OnStart();
    /// Stops following car changes.
    void RemoveReferance();
    void OnDestroy() override;

private:
    void Place();

    platform::Subscription carChange_;
};

}  // namespace torvalo::vehicle
