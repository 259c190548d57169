#pragma once
// The spinning garage marker of a driving map: hidden until a garage nav trigger shows it, then it
// shrinks in from a large size over two seconds and keeps facing the driving camera at a screen
// size shaped by scaleCurve.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"

namespace platform {
class Camera;
class Transform;
}  // namespace platform

namespace torvalo {

class GarageNavRotator : public platform::Behaviour {
public:
    /// A piecewise-linear curve through keys (x, value), held flat beyond its ends.
    struct Curve {
        std::vector<platform::Vec2> keys;
        /// The value at x (0 without keys).
        float Evaluate(float x) const;
    };

    /// Uniform scale the show animation starts from.
    static constexpr float kShowStartScale = 500.0f;
    /// Length of the show animation (s).
    static constexpr float kShowTime = 2.0f;
    /// Spin of the spin image (degrees per second).
    static constexpr float kSpinSpeed = 90.0f;

    /// The marker of the loaded driving map, or null.
    static inline GarageNavRotator* Instance = nullptr;

    /// The driving camera (the main camera when unset).
    platform::Camera* mainCam = nullptr;
    /// The camera that renders the marker, when it is not the driving camera.
    platform::Camera* uiCam = nullptr;
    /// The image that spins about its local z axis.
    platform::Transform* spimComponent = nullptr;
    /// False until the show animation ends.
    bool isActive = false;
    /// Distance to the camera (m) to scale factor.
    Curve scaleCurve;

    void MoveToPosition(const platform::Vec3& position);
    /// Switches the marker on and starts the show animation.
    void Activate();
    void DeActivate();
    /// The uniform scale that keeps the marker at its screen size.
    float GetScaleValue() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    platform::Routine IShowAnimation();
    platform::Camera* Camera() const;
    /// Faces the camera, copies its field of view and spins.
    void Track();
    bool refused_ = false;
};

}  // namespace torvalo
