#include "events/SprintEvent.h"

namespace torvalo {

bool SprintEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void SprintEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

}  // namespace torvalo
