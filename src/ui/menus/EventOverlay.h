#pragma once
// The overlay shown while an event plays (never on the menu stack): the manager sets the kind of
// event before showing it.
#include "data/EventStunt.h"
#include "ui/menus/IMenu.h"

namespace torvalo {

class EventOverlay : public IMenu {
public:
    EventStunt eventType = EventStunt::BoxSmash;
};

}  // namespace torvalo
