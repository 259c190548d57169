#pragma once
// A trigger along a sprint's route (behind a road block, off the course): driving into it while
// a sprint runs puts the car back at the last gate passed. It does nothing at any other time.
#include "platform/core/Behaviour.h"

namespace torvalo {

class RespawnCarDuringEvent : public platform::Behaviour {
public:
    void OnTriggerEnter(platform::Collider& other) override;
};

}  // namespace torvalo
