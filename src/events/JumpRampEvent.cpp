#include "events/JumpRampEvent.h"

namespace torvalo {

bool JumpRampEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void JumpRampEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

}  // namespace torvalo
