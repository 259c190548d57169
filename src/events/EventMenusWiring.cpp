// The event screens reach the loaded map's event controller and the sounds through their hooks.
#include "events/EventsScene.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "services/AudioController.h"
#include "ui/menus/EventMenuHooks.h"

namespace torvalo {

namespace {

/// The event, when it is still one of the loaded map's (the screens keep plain pointers).
UserEvents* OfLoadedMap(UserEvents* event) {
    UserEventController* c = UserEventController::Instance;
    if (!c || !event) return nullptr;
    for (auto& ref : c->allUserEvents)
        if (ref.Get() == event) return event;
    return nullptr;
}

}  // namespace

void EventsScene::WireEventMenus() {
    EventMenuHooks::markEventAsActive = [](UserEvents* event) {
        if (UserEvents* e = OfLoadedMap(event)) UserEventController::Instance->MarkEventAsActive(e, true);
    };
    EventMenuHooks::replay = [] {
        if (UserEventController* c = UserEventController::Instance) c->Replay();
    };
    EventMenuHooks::nextUnplayedEvent = [](EventStunt type) -> UserEvents* {
        UserEventController* c = UserEventController::Instance;
        return c ? c->GetNextUnplayedEvent(type) : nullptr;
    };
    EventMenuHooks::bestTimeSeconds = [](UserEvents* event) {
        UserEvents* e = OfLoadedMap(event);
        return e ? e->PersonalBestTime().TotalSeconds() : -1.0;
    };
    EventMenuHooks::playEventCoinSound = [] { AudioController::PlayCollectable(AudioController::Collectables::EventCoin); };
    EventMenuHooks::setCarVolume = [](float volume, float delay) { AudioController::SetCarVolume(volume, delay); };
}

}  // namespace torvalo
