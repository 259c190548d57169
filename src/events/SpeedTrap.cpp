#include "events/SpeedTrap.h"

namespace torvalo {

// The speed trap reads and writes its flag without touching debugCompleted.
bool SpeedTrap::Completed() { return CompletedValue(kCompletedPrefix).Value(); }

void SpeedTrap::SetCompleted(bool value) { CompletedValue(kCompletedPrefix).SetValue(value); }

}  // namespace torvalo
