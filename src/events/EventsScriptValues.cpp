// The names scenario scripts read and call for the events, and the teleports that take the
// player's car to a place, a coin, a gem or an event.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "data/EnumNames.h"
#include "events/EventsScene.h"
#include "events/UserEventController.h"
#include "events/UserEvents.h"
#include "game/WorldController.h"
#include "pickups/Coin.h"
#include "pickups/CoinController.h"
#include "pickups/CoinUI.h"
#include "pickups/Gem.h"
#include "pickups/GemController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

using platform::ValueError;
using platform::Values;

// Fetched anew on every use, because the registered lambdas outlive a single map. Null has to be
// expected.
UserEventController* Controller() { return UserEventController::Instance; }

// The text "none" is what scripts read for a missing event, the same word the lists give when
// their controller is absent.
std::string GuidOf(UserEvents* e) { return e ? e->guid : std::string("none"); }

// Walks the list in order, passing over references whose event is gone. Should two events share a
// guid, the earlier one is returned.
UserEvents* FindEvent(std::string_view guid) {
    UserEventController* c = Controller();
    if (!c) return nullptr;
    for (auto& ref : c->allUserEvents)
        if (UserEvents* e = ref.Get(); e && e->guid == guid) return e;
    return nullptr;
}

/// "guid.FIELD" split at the last dot.
bool Split(std::string_view rest, std::string_view& guid, std::string_view& field) {
    // Cutting at the last dot lets a guid contain dots: "a.b.state" gives guid "a.b" and field
    // "state". Text with no dot, a leading dot as its only one, or nothing after the last dot
    // fails and leaves both outputs untouched. The results are views into rest and last no longer
    // than its text.
    const auto dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) return false;
    guid = rest.substr(0, dot);
    field = rest.substr(dot + 1);
    return true;
}

Coin* FindCoin(std::string_view guid) {
    // Without a coin controller this falls through to null, so a script can't tell a missing
    // controller from an unknown guid.
    if (CoinController* c = CoinController::Instance)
        for (const auto& ref : c->worldCoins)
            if (Coin* coin = ref.Get(); coin && coin->guid == guid) return coin;
    return nullptr;
}

Gem* FindGem(std::string_view guid) {
    if (GemController* g = GemController::Instance)
        for (const auto& ref : g->worldGems)
            if (Gem* gem = ref.Get(); gem && gem->guid == guid) return gem;
    return nullptr;
}

/// Stops the player's car and puts it at a place facing a heading (degrees about +Y).
bool MoveCar(const platform::Vec3& at, std::optional<platform::Quat> facing, std::string& reason) {
    WorldController* world = WorldController::Instance;
    vehicle::VehicleManager* car = world ? world->currentVehicle.Get() : nullptr;
    if (!car || !car->vehicleControl) {
        // The reason is written on failure only; after success the caller's string is as it was.
        reason = "there is no player car to move";
        return false;
    }
    // With no facing given the car keeps the rotation it has now, read before it is stopped and
    // moved.
    const platform::Quat rotation = facing ? *facing : car->vehicleControl->transform().rotation();
    car->vehicleControl->StopCar();
    car->vehicleControl->StopCarAndSetPosition(at, rotation);
    return true;
}

// Infinity and NaN are refused along with text that doesn't parse, so neither can get into a car's
// position or yaw.
std::optional<float> Number(const std::string& text) {
    const auto v = Values::ParseNumber(text);
    if (!v || !std::isfinite(*v)) return std::nullopt;
    return float(*v);
}

// Gives "a,b,c" in list order, leaving out references whose object is gone. A list with nothing
// alive gives empty text, which differs from the "none" callers return when there is no
// controller.
template <typename List, typename Guid>
std::string Join(const List& list, Guid guidOf) {
    std::string out;
    for (const auto& ref : list) {
        auto* item = ref.Get();
        if (!item) continue;
        if (!out.empty()) out += ',';
        out += guidOf(*item);
    }
    return out;
}

void RegisterEventValues() {
    // The plain names registered here have no second dot. Their remainder, such as "current",
    // would fail in Split, so they can't be mistaken for the guid and field form handled by the
    // prefix below.
    Values::Register("Events.current", [] {
        UserEventController* c = Controller();
        return GuidOf(c ? c->CurrentEvent() : nullptr);
    });
    Values::Register("Events.previous", [] {
        UserEventController* c = Controller();
        return GuidOf(c ? c->previousEvent.Get() : nullptr);
    });
    Values::Register(
        "Events.IsPlaying",
        [] {
            UserEventController* c = Controller();
            return Values::Text(c && c->IsPlaying());
        },
        [](std::string_view text, std::string& reason) {
            // Both inputs are checked before anything changes. Unreadable text is reported ahead
            // of a missing controller when both apply.
            const auto v = Values::ParseBool(text);
            UserEventController* c = Controller();
            if (!v || !c) {
                reason = !v ? "expected true or false" : "this map has no events";
                return false;
            }
            c->SetIsPlaying(*v);
            return true;
        });
    Values::Register("Events.list", [] {
        UserEventController* c = Controller();
        if (!c) return std::string("none");
        // Entries have the form guid:KIND and are joined by commas, so a script can learn the kind
        // without a second read.
        return Join(c->allUserEvents,
                    [](UserEvents& e) { return e.guid + ":" + std::string(EnumName(e.Event())); });
    });
    Values::RegisterPrefix(
        "Events.",
        [](std::string_view rest) -> std::optional<std::string> {
            std::string_view guid, field;
            if (!Split(rest, guid, field)) return std::nullopt;
            // The event itself decides which field names exist, so a new field needs no change
            // here.
            UserEvents* e = FindEvent(guid);
            return e ? e->GetField(field) : std::nullopt;
        },
        [](std::string_view rest, std::string_view text, std::string& reason) {
            std::string_view guid, field;
            // A name that doesn't split and a guid that matches no event both come out as Unknown.
            // Past that point SetField judges the text and has the reason string to fill.
            UserEvents* e = Split(rest, guid, field) ? FindEvent(guid) : nullptr;
            return e ? e->SetField(field, text, reason) : ValueError::Unknown;
        });
}

void RegisterPickupValues() {
    Values::Register("Coins.list", [] {
        CoinController* c = CoinController::Instance;
        return c ? Join(c->worldCoins, [](Coin& coin) { return coin.guid; }) : std::string("none");
    });
    Values::Register("Gems.list", [] {
        GemController* g = GemController::Instance;
        return g ? Join(g->worldGems, [](Gem& gem) { return gem.guid; }) : std::string("none");
    });
    // The two awards are static members of Coin and Gem, so they can be read even when the map has
    // no coin or gem controller.
    Values::Register("Coins.award", [] { return Values::Text(int(Coin::CoinsToBeAwardedOnCollection)); });
    Values::Register("Gems.award", [] { return Values::Text(int(Gem::GemsToBeAwardedOnCollection)); });
    Values::RegisterPrefix("Coins.", [](std::string_view rest) -> std::optional<std::string> {
        std::string_view guid, field;
        if (!Split(rest, guid, field)) return std::nullopt;
        Coin* coin = FindCoin(guid);
        if (!coin) return std::nullopt;
        if (field == "collected") return Values::Text(coin->IsCollected());
        if (field == "position") return Values::Text(coin->transform().position());
        // The label is reported only while it is shown; a coin with no holder or a hidden one
        // reads "none" and not some leftover text.
        if (field == "label") return coin->coinUIHolder && coin->coinUIHolder->IsShown() ? coin->coinUIHolder->txtTimer
                                                                                        : std::string("none");
        return std::nullopt;
    });
    Values::RegisterPrefix("Gems.", [](std::string_view rest) -> std::optional<std::string> {
        std::string_view guid, field;
        if (!Split(rest, guid, field)) return std::nullopt;
        Gem* gem = FindGem(guid);
        if (!gem || field != "collected") return std::nullopt;
        return Values::Text(gem->IsCollected());
    });
}

/// Player.TeleportTo KIND GUID INDEX: the car stops in one of an event's parts (a gate, a
/// respawn trigger, ...), which reports the entry as for a car driven in.
platform::ActionResult TeleportToPart(const std::vector<std::string>& args, std::string& reason) {
    // Reads args[0] to args[2] unchecked, so the caller must have made sure there are three.
    UserEvents* e = FindEvent(args[1]);
    if (!e) {
        reason = "no event " + args[1] + " on this map";
        return platform::ActionResult::UnknownName;
    }
    const auto index = Values::ParseNumber(args[2]);
    // Accepts whole numbers from 0 to 1000000: 2 passes, while -1 and 2.5 are refused. NaN fails
    // the comparison with its own floor and infinity exceeds the limit, so the cast to size_t
    // below gets a value it can hold.
    if (!index || *index < 0 || *index != std::floor(*index) || *index > 1e6) {
        reason = "not an index: " + args[2];
        return platform::ActionResult::Refused;
    }
    // Null covers both an unknown kind of part and an index past the last one, hence the single
    // message naming both.
    platform::Transform* target = e->Part(args[0], std::size_t(*index));
    if (!target) {
        reason = "event " + args[1] + " has no " + args[0] + " " + args[2];
        return platform::ActionResult::UnknownName;
    }
    // Facing the way through the part, as a car driving the route would.
    return MoveCar(target->position(), target->rotation(), reason) ? platform::ActionResult::Ran
                                                                   : platform::ActionResult::Refused;
}

void RegisterActions() {
    using platform::Actions;
    Actions::Register("Player.Teleport", [](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 3 && args.size() != 4) {
            reason = "Player.Teleport takes X Y Z [YAW]";
            return false;
        }
        std::optional<float> v[4];
        // Fills just as many slots as there are arguments. The fourth stays empty for X Y Z, and
        // it is read below only when four were given.
        for (std::size_t i = 0; i < args.size(); ++i)
            if (!(v[i] = Number(args[i]))) {
                reason = "not a number: " + args[i];
                return false;
            }
        std::optional<platform::Quat> facing;
        // The yaw turns the car about the vertical axis alone. Left out, facing stays empty and
        // MoveCar keeps the present rotation.
        if (args.size() == 4) facing = platform::EulerToQuat({0.0f, *v[3], 0.0f});
        return MoveCar({*v[0], *v[1], *v[2]}, facing, reason);
    });
    Actions::Register("Player.TeleportTo", [](const std::vector<std::string>& args, std::string& reason) {
        // The number of arguments picks the form: three name a part of an event, two name a whole
        // coin, gem or event.
        if (args.size() == 3) return TeleportToPart(args, reason);
        if (args.size() != 2) {
            reason = "Player.TeleportTo takes coin|gem|event GUID, or a part of an event: KIND GUID INDEX";
            return platform::ActionResult::Refused;
        }
        // A guid that isn't found leaves this null, so the three kinds share one message below. An
        // unknown kind returns earlier with its own.
        platform::Transform* target = nullptr;
        if (args[0] == "coin") {
            if (Coin* c = FindCoin(args[1])) target = &c->transform();
        } else if (args[0] == "gem") {
            if (Gem* g = FindGem(args[1])) target = &g->transform();
        } else if (args[0] == "event") {
            if (UserEvents* e = FindEvent(args[1])) target = &e->transform();
        } else {
            reason = "unknown kind " + args[0] + " (coin, gem or event)";
            return platform::ActionResult::UnknownName;
        }
        if (!target) {
            reason = "no " + args[0] + " " + args[1] + " on this map";
            return platform::ActionResult::UnknownName;
        }
        // The trigger's centre: the car is stopped inside it and the trigger reports the entry.
        return MoveCar(target->position(), std::nullopt, reason) ? platform::ActionResult::Ran
                                                                 : platform::ActionResult::Refused;
    });
    Actions::Register("UserEventController.MarkEventAsActive",
                      [](const std::vector<std::string>& args, std::string& reason) {
                          if (args.size() != 1) {
                              reason = "UserEventController.MarkEventAsActive takes GUID";
                              return platform::ActionResult::Refused;
                          }
                          UserEvents* e = FindEvent(args[0]);
                          if (!e) {
                              reason = "no event " + args[0] + " on this map";
                              return platform::ActionResult::UnknownName;
                          }
                          // FindEvent returned an event, which it can do only through a
                          // controller, so the call needs no null check.
                          Controller()->MarkEventAsActive(e, true);
                          return platform::ActionResult::Ran;
                      });
    Actions::Register("UserEventController.EndEvent", [](const std::vector<std::string>& args, std::string& reason) {
        // A missing argument, a surplus one and a word that is no boolean all end up empty and get
        // the same message.
        const auto hideUI = args.size() == 1 ? Values::ParseBool(args[0]) : std::nullopt;
        if (!hideUI) {
            reason = "UserEventController.EndEvent takes true or false";
            return false;
        }
        UserEventController* c = Controller();
        // Ending with no event current is reported to the script as a failure, unlike
        // MenuPause::endCurrentEvent, which passes the call on to any controller there is.
        if (!c || !c->IsInEvent()) {
            reason = "no event is current";
            return false;
        }
        c->EndEvent(*hideUI);
        return true;
    });
    Actions::Register("UserEventController.Replay", [](const std::vector<std::string>& args, std::string& reason) {
        UserEventController* c = Controller();
        if (!args.empty() || !c) {
            // Surplus arguments are named first. The two messages match the two halves of the test
            // above, so a new condition there needs its own text here.
            reason = !args.empty() ? "UserEventController.Replay takes no arguments" : "this map has no events";
            return false;
        }
        c->Replay();
        return true;
    });
}

}  // namespace

// Needs to run once and not per map: the registered lambdas look up their controllers on each use,
// so the names go on working as maps come and go.
void EventsScene::RegisterScriptValues() {
    RegisterEventValues();
    RegisterPickupValues();
    RegisterActions();
}

}  // namespace torvalo
