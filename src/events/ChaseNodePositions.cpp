#include "events/ChaseNodePositions.h"

#include "platform/core/Random.h"
#include "platform/core/Transform.h"

namespace torvalo {

void ChaseNodePositions::SetUp(ChaseNodePositions* /*nextNode*/) {
    position_ = transform().position();
    // Range over whole numbers leaves out its upper end.
    if (calculatedSpeed == -1.0f) calculatedSpeed = float(platform::Random::Range(5, 100));
}

}  // namespace torvalo
