#pragma once
// A point along a chase route that remembers where it stands and a speed drawn once for it
// (a whole number from 5 to 99). The chase as it is drives by the roads' own limits and does not
// use these; they stay for routes laid out by hand.
#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"

namespace torvalo {

class ChaseNodePositions : public platform::Behaviour {
public:
    /// -1 until drawn.
    float calculatedSpeed = -1.0f;

    /// Caches this point's world position and draws its speed the first time.
    void SetUp(ChaseNodePositions* nextNode);
    const platform::Vec3& CachedPosition() const { return position_; }

private:
    platform::Vec3 position_{0.0f};
};

}  // namespace torvalo
