#pragma once
// The event start screen, shown beside the stack: the manager fills it with the event's kind,
// reward and the event itself before showing it.
#include "data/EventStunt.h"
#include "ui/menus/IMenu.h"

namespace torvalo {

class UserEvents;

class MenuUserEvent : public IMenu {
public:
    EventStunt eventType = EventStunt::BoxSmash;
    int reward = 0;                  ///< coins
    UserEvents* userEvent = nullptr;  ///< the event the player drove into
};

}  // namespace torvalo
