#pragma once
// A headless run with the test track loaded and helpers to drive its car.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "data/TempData.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "support/RuntimeFixture.h"
#include "vehicle/TestTrack.h"
#include "vehicle/VehicleController.h"

namespace torvalo::vehicle::test {

class TrackFixture : public torvalo::test::RuntimeFixture {
protected:
    void SetUp() override {
        ClearControls();
        RegisterTestTrack();
        auto op = platform::Scenes::LoadAdditive(std::string(TestTrack::kAddress));
        for (int i = 0; i < 20 && !op->isDone(); ++i) Frames(1);
        ASSERT_TRUE(op->succeeded());
        scene_ = op->scene();
        car_ = TestTrack::Player();
        ASSERT_NE(car_, nullptr);
    }
    void TearDown() override { ClearControls(); }
    static void ClearControls() {
        TempData::acceleratePressed = TempData::brakePressed = TempData::handbrakePressed = false;
        TempData::steerLeftPressed = TempData::steerRightPressed = false;
        TempData::tractionControlEnabled = true;
        TempData::inGarage = false;
    }
    /// Moves the car (before it has settled) to a fresh pose, as a new spawn.
    void Place(const platform::Vec3& p, const platform::Quat& q = platform::Quat(1, 0, 0, 0)) {
        platform::Rigidbody* rb = car_->rigidbody();
        car_->transform().SetPositionAndRotation(p, q);
        rb->SetPosition(p);
        rb->SetRotation(q);
        car_->StopCar();
    }
    /// Runs frames until the check holds or the time runs out; the game time it took (s), or -1.
    double RunUntil(const std::function<bool()>& done, double timeout) {
        const int frames = int(timeout * 60.0);
        for (int i = 0; i < frames; ++i) {
            if (done()) return i / 60.0;
            Frames(1);
        }
        return done() ? timeout : -1.0;
    }
    float Kmh() const { return car_->speed() * 3.6f; }
    platform::Vec3 Pos() const { return car_->rigidbody()->position(); }
    /// How far the car's up leans from world up (degrees).
    float Tilt() const {
        const platform::Vec3 up = car_->rigidbody()->rotation() * platform::kUp;
        return glm::degrees(std::acos(std::clamp(up.y, -1.0f, 1.0f)));
    }
    platform::Scene* scene_ = nullptr;
    VehicleController* car_ = nullptr;
};

}  // namespace torvalo::vehicle::test
