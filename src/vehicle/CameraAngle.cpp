/*
 * Moves its own transform to a local position picked by the player's car. The car id maps to a
 * placement kind, the kind is looked up in camData, and the entry found is copied to
 * CameraSettings before the transform takes it. That path runs once at start and again on every
 * car change until the subscription is reset.
 */
#include "vehicle/CameraAngle.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/SaveData.h"
#include "platform/core/Transform.h"

namespace torvalo::vehicle {

using Car = VehicleIds::Ids;

namespace {
// A car without a row here gets the Default kind.
constexpr std::array<std::pair<Car, CameraConfig>, 7> kCarConfigs{{
    {Car::SubmarinImpressive, CameraConfig::Submarin},
    {Car::DadgeChallenger, CameraConfig::Dadge},
    {Car::PoliceCar, CameraConfig::Police},
    {Car::OffroadMegaTruck, CameraConfig::MegaTruck},
    {Car::AmericanTruck, CameraConfig::AmericanTruck},
    {Car::Hammer, CameraConfig::Hammer},
    {Car::AldiQ7, CameraConfig::AldiQ7},
}};
}  // namespace

std::vector<CameraData> CameraAngle::DefaultCamData() {
    return {
        {CameraConfig::Default, {0.0f, 0.2f, -1.76f}},
        {CameraConfig::AldiQ7, {0.0f, 0.2f, -2.0f}},
        {CameraConfig::AmericanTruck, {0.0f, 0.2f, -2.7f}},
        {CameraConfig::Dadge, {0.0f, 0.0f, -1.76f}},
        {CameraConfig::Hammer, {0.0f, 0.5f, -3.0f}},
        {CameraConfig::MegaTruck, {0.0f, 0.5f, -3.5f}},
        {CameraConfig::Police, {0.0f, 0.0f, -1.6f}},
        {CameraConfig::Submarin, {0.0f, 0.0f, -1.2f}},
    };
}

CameraConfig CameraAngle::ConfigFor(Car car) {
    const auto it = std::find_if(kCarConfigs.begin(), kCarConfigs.end(), [car](const auto& e) { return e.first == car; });
    return it != kCarConfigs.end() ? it->second : CameraConfig::Default;
}

void CameraAngle::Place() {
    const CameraConfig wanted = ConfigFor(SaveData::CurrentVehicle());
    // With the built-in list, PoliceCar gives Police and z = -1.6, while a car without a row gives
    // Default and z = -1.76.
    const auto it = std::find_if(camData.begin(), camData.end(), [wanted](const CameraData& d) { return d.tagType == wanted; });
    if (it != camData.end())
        CameraSettings = *it;
    else if (!camData.empty())
        CameraSettings = camData.front();
    else
        return;  // nothing to place by
    transform().SetLocalPosition(CameraSettings.position);
}

void CameraAngle::OnStart() {
    Place();
    // The callback captures this, so the subscription must not outlive the object; OnDestroy drops
    // it.
    carChange_ = platform::Subscription(SaveData::onCarChange, SaveData::onCarChange.Subscribe([this] { Place(); }));
}

void CameraAngle::RemoveReferance() { carChange_.Reset(); }

void CameraAngle::OnDestroy() { carChange_.Reset(); }

}  // namespace torvalo::vehicle
