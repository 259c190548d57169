#pragma once
// Sets a camera's draw distance by the quality rating: 100 m on the lowest, 150 on Low, 225 above.
#include "platform/core/Object.h"
#include "world/QualityListener.h"

namespace platform {
class Camera;
class VirtualCamera;
}  // namespace platform

namespace torvalo {

class FarPlaneAdjustor : public QualityListener {
public:
    /// Either or both; the scene sets those of its own object.
    platform::Ref<platform::VirtualCamera> virtualCam;
    platform::Ref<platform::Camera> cam;

    /// The far clip plane (m) for a rating; 150 for a value outside the ratings.
    static float GetFarClipPlane(DeviceRating rating);

    /// Takes the camera and virtual camera of its own object when none is given.
    void Awake() override;

protected:
    void OnQualityChange(DeviceRating rating) override;
};

}  // namespace torvalo
