#include "events/ChaseEvent.h"

namespace torvalo {

bool ChaseEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void ChaseEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

}  // namespace torvalo
