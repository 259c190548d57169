#include "events/BoxSmashEvent.h"

namespace torvalo {

bool BoxSmashEvent::Completed() { return ReadCompleted(kCompletedPrefix); }

void BoxSmashEvent::SetCompleted(bool value) { WriteCompleted(kCompletedPrefix, value); }

}  // namespace torvalo
