// The event screens and the speed cameras reach the loaded map's event controller, the player's
// car, the menus and the sounds through their hooks.
#include "events/EventsScene.h"
#include "events/SpeedTrap.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "game/WorldController.h"
#include "platform/audio/ClipLibrary.h"
#include "services/AudioController.h"
#include "ui/menus/EventMenuHooks.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/MenuSpeedTrap.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

/// The event, when it is still one of the loaded map's (the screens keep plain pointers).
UserEvents* OfLoadedMap(UserEvents* event) {
    UserEventController* c = UserEventController::Instance;
    if (!c || !event) return nullptr;
    // The pointer is only compared, not followed, until a live reference matches it, so a screen
    // may pass an event whose map has gone. Such a pointer gives null.
    for (auto& ref : c->allUserEvents)
        if (ref.Get() == event) return event;
    return nullptr;
}

}  // namespace

// Each hook looks up the controller when it is called, not when it is wired, so it follows a map
// change and does nothing useful without a controller.
void EventsScene::WireEventMenus() {
    EventMenuHooks::markEventAsActive = [](UserEvents* event) {
        // A match from OfLoadedMap implies a controller, so Instance needs no second check.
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
        // A negative time stands for an event that is not on the loaded map; real totals come in
        // seconds.
        return e ? e->PersonalBestTime().TotalSeconds() : -1.0;
    };
    EventMenuHooks::playEventCoinSound = [] { AudioController::PlayCollectable(AudioController::Collectables::EventCoin); };
    EventMenuHooks::setCarVolume = [](float volume, float delay) { AudioController::SetCarVolume(volume, delay); };
}

// These also resolve the world, car and menus at each call, as any of them may be absent.
void EventsScene::WireSpeedTraps() {
    SpeedTrap::realisticSpeed = [] {
        WorldController* world = WorldController::Instance;
        vehicle::VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
        // Without a world, car or vehicle control the measured speed is 0.
        return car && car->vehicleControl ? car->vehicleControl->RealisticSpeed() : 0.0f;
    };
    SpeedTrap::displaySpeedTrapMenu = [](float measured, int reward) {
        MenuManager* m = MenuManager::Instance;
        if (!m || !m->speedTrapMenu) return;
        // Set before the menu is displayed, so that it doesn't open with the previous trap's
        // reward.
        m->speedTrapMenu->rewardAmount = reward;
        m->DisplaySpeedTrapMenu(measured);
    };
    SpeedTrap::displaySpeedTrapFailed = [](float measured, float target) {
        MenuManager* m = MenuManager::Instance;
        // The failure message exists only on MenuHUD; with another type of HUD menu, or none, the
        // cast gives null and nothing is shown.
        if (auto* hud = m ? dynamic_cast<MenuHUD*>(m->hudMenu) : nullptr) hud->DisplaySpeedTrapFailed(measured, target);
    };
    SpeedTrap::playShutter = [] { AudioController::PlayCarSound(platform::ClipLibrary::Standard().Get("shutter")); };
}

}  // namespace torvalo
