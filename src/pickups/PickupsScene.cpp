/*
 * Turns the plain objects a map places for coins and gems into working pickups and joins them to
 * the rest of the game. Attach runs per map root and fills the two controllers' lists; WireHooks
 * and RegisterScriptValues install callbacks that hold no map state. Those callbacks look up the
 * current controller, car and HUD through static Instance pointers each time they run, so they
 * keep working when a map or car is replaced. The teleport actions go through the same hooks:
 * PlayerPosition to measure, movePlayerTo to move.
 */
#include "pickups/PickupsScene.h"

#include <limits>
#include <string>
#include <vector>

#include "content/MapData.h"
#include "content/MapScene.h"
#include "content/MapSceneCell.h"
#include "content/MapSceneLayers.h"
#include "game/GameController.h"
#include "game/WorldController.h"
#include "pickups/Coin.h"
#include "pickups/CoinController.h"
#include "pickups/CoinUI.h"
#include "pickups/Gem.h"
#include "pickups/GemController.h"
#include "pickups/PickupEffects.h"
#include "pickups/PickupHooks.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/core/Values.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/WorldLabel.h"
#include "services/AudioController.h"
#include "traffic/TrafficHooks.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuHUD.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {

namespace {

/// Moves the player's car onto the nearest item of the list not yet collected.
template <class Item>
bool TeleportToNearest(const char* action, const char* what, const std::vector<platform::Ref<Item>>* items,
                       const std::vector<std::string>& args, std::string& reason) {
    if (!args.empty()) {
        reason = std::string(action) + " takes no arguments";
        return false;
    }
    // The position is taken once, so all items are measured from the same point. A null list means
    // that no controller exists.
    const std::optional<platform::Vec3> from = PickupHooks::PlayerPosition();
    if (!items || !from) {
        reason = std::string("no ") + what + " or no player car on this map";
        return false;
    }
    Item* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const auto& ref : *items) {
        Item* item = ref.Get();
        // Dead references, items hidden themselves or through a parent, and collected items are
        // passed over, so the car is not sent to something that cannot be picked up.
        if (!item || !item->sceneObject().activeInHierarchy() || item->IsCollected()) continue;
        const float d = glm::length(item->transform().position() - *from);
        // Strictly less, so the earlier item wins a tie: at 40, 12 and 12 m the second is chosen.
        // Starting from infinity lets the first candidate in at whatever finite distance.
        if (d < bestDistance) {
            bestDistance = d;
            best = item;
        }
    }
    if (!best) {
        reason = std::string("every one of the ") + what + " of this map is collected";
        return false;
    }
    // The move itself happens inside this condition; an unset hook and a hook returning false end
    // in the same refusal.
    if (!PickupHooks::movePlayerTo || !PickupHooks::movePlayerTo(best->transform().position())) {
        reason = "the player's car cannot be moved";
        return false;
    }
    return true;
}

// Null without a world or while the world has no current vehicle; the hooks below pass that on as
// "no car".
vehicle::VehicleManager* PlayerCar() {
    WorldController* world = WorldController::Instance;
    return world ? world->currentVehicle.Get() : nullptr;
}

/// The grey, unlit-looking copy a collected coin wears while it waits to respawn.
std::shared_ptr<platform::Material> CollectedLook(const std::shared_ptr<platform::Material>& standard) {
    // The copy is recoloured instead of the original, which coins not yet collected still wear.
    auto grey = standard ? standard->Clone() : platform::Material::Create("Standard");
    grey->name = "CoinCollected";
    grey->SetColor(platform::Vec4(0.45f, 0.45f, 0.47f, 1.0f));
    grey->SetColor("_EmissionColor", platform::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
    return grey;
}

// Null without a menu manager and also when the HUD is of another class, so the notices check the
// result before use.
MenuHUD* Hud() {
    MenuManager* menus = MenuManager::Instance;
    return menus ? dynamic_cast<MenuHUD*>(menus->GetHUD()) : nullptr;
}

// Tells "no controller" apart from a real zero: a map whose coins are all untaken reads 0, no map
// reads "none".
std::string Count(bool present, int value) { return present ? platform::Values::Text(value) : std::string("none"); }

}  // namespace

void PickupsScene::Attach(platform::SceneObject& root, const MapScene& map) {
    if (!map.data || map.data->map == MapId::Garage) return;
    // The coin controller doubles as the mark of a finished root. A second pass would give each
    // pickup a second behaviour and list it twice.
    if (root.GetComponent<CoinController>()) return;
    // Both controllers are added even if the map turns out to hold no pickups, so the counts then
    // have something to read.
    auto* coins = root.AddComponent<CoinController>();
    auto* gems = root.AddComponent<GemController>();
    for (MapSceneCell* cell : map.cells) {
        if (!cell) continue;
        if (cell->coins) {
            for (platform::Transform* t : cell->coins->transform().children()) {
                platform::SceneObject& o = t->sceneObject();
                auto* renderer = o.GetComponentInChildren<platform::MeshRenderer>(true);
                // The first material found among the coins is kept as the standard one for the
                // whole map; later coins do not replace it.
                if (renderer && !coins->standardMat) coins->standardMat = renderer->sharedMaterial();
                auto* coin = o.AddComponent<Coin>();
                // The object's name becomes the coin's identity, so it should be unique and stay
                // the same from one build of the map to the next.
                coin->guid = o.name;
                coin->thisCollider = o.GetComponent<platform::Collider>();
                if (renderer) coin->goldBarMeshRenderer.push_back(renderer);
                PickupEffects::Build(o, platform::Vec4(1.0f, 0.84f, 0.30f, 1.0f), coin->coinBust, coin->anims);
                coins->worldCoins.emplace_back(coin);
            }
        }
        if (cell->gems) {
            for (platform::Transform* t : cell->gems->transform().children()) {
                platform::SceneObject& o = t->sceneObject();
                auto* gem = o.AddComponent<Gem>();
                // The gem's save keys are made from this name. Two gems of one name would share a
                // collected flag, and a renamed gem would count as new.
                gem->guid = o.name;
                gem->thisCollider = o.GetComponent<platform::Collider>();
                PickupEffects::Build(o, platform::Vec4(0.55f, 0.80f, 1.0f, 1.0f), gem->coinBust, gem->anims);
                gems->worldGems.emplace_back(gem);
            }
        }
    }
    // Waits until the loop is over, since the standard material is only known then. Without coins
    // collectedMat stays null.
    if (!coins->worldCoins.empty()) coins->collectedMat = CollectedLook(coins->standardMat);
    platform::SceneObject* labels = platform::SceneObject::Create("CoinLabels", &root.transform());
    // The pool has a fixed size, so at most eight countdowns can stand at separate coins at once.
    for (int i = 0; i < kLabelPool; ++i) {
        platform::SceneObject* label = platform::SceneObject::Create("CoinUI", &labels->transform());
        auto* ui = label->AddComponent<CoinUI>();
        // The countdown reads as a white clock face over the coin, about 0.6 m tall.
        ui->label = label->AddComponent<platform::ui::WorldLabel>();
        ui->label->height = 0.6f;
        // Reaches 10 beyond the coin's own label range, so the drawing limit does not cut a label
        // off before the coin lets go of it.
        ui->label->maxDistance = Coin::kLabelRange + 10.0f;
        ui->label->maxPixels = 90.0f;
        ui->label->color = platform::Vec4(1.0f, 0.93f, 0.62f, 1.0f);
        coins->coinUI.push_back(ui);
        // An inactive object is what marks a label as free, so each one has to start hidden to be
        // handed out.
        label->SetActive(false);
    }
}

void PickupsScene::ReleaseCoinLabel(platform::SceneObject& coin) {
    // An object without a Coin is ignored, so callers may pass whatever lies under a holder.
    if (Coin* c = coin.GetComponent<Coin>()) c->RemoveUI();
}

void PickupsScene::WireHooks() {
    // A label in the world hides behind buildings and hills.
    platform::ui::WorldLabel::occluded = [](const platform::Vec3& eye, const platform::Vec3& point) {
        platform::RaycastHit hit;
        // Only whether something solid lies between eye and label matters; the hit details are
        // dropped.
        return platform::Physics::Linecast(eye, point, hit, MapSceneLayers::kSolidMask);
    };
    Zebrik::Traffic::TrafficHooks::releaseCoinLabel = ReleaseCoinLabel;
    PickupHooks::playerCar = []() -> platform::SceneObject* {
        vehicle::VehicleManager* car = PlayerCar();
        return car ? &car->sceneObject() : nullptr;
    };
    PickupHooks::playerPosition = []() -> std::optional<platform::Vec3> {
        vehicle::VehicleManager* car = PlayerCar();
        if (!car) return std::nullopt;
        // The position comes from the vehicle control where there is one, as movePlayerTo moves
        // that object; the manager's own transform is the fallback.
        return car->vehicleControl ? car->vehicleControl->transform().position() : car->transform().position();
    };
    // The game controller's hook may itself be unset, and calling an empty std::function throws,
    // so it is tested first.
    PickupHooks::isEventRunning = [] { return GameController::isEventRunning && GameController::isEventRunning(); };
    PickupHooks::isHudShowing = [] {
        MenuManager* menus = MenuManager::Instance;
        IMenu* hud = menus ? menus->GetHUD() : nullptr;
        // Asks through the general menu interface, so this works for a HUD that is not a MenuHUD,
        // unlike the notices.
        return hud && hud->IsPanelShowing();
    };
    PickupHooks::showCoinCollected = [](int collected, int total) {
        // The sound comes before the HUD check and so plays even when no notice can be shown.
        AudioController::PlayCollectable(AudioController::Collectables::Coins);
        if (MenuHUD* hud = Hud()) hud->ShowCoinCollected(collected, total);
    };
    PickupHooks::showGemCollected = [](int collected, int total) {
        AudioController::PlayCollectable(AudioController::Collectables::Gems);
        if (MenuHUD* hud = Hud()) hud->ShowGemCollected(collected, total);
    };
    PickupHooks::showCoinPopup = [](const std::string& message) {
        if (MenuHUD* hud = Hud()) hud->ShowCoinPopup(message);
    };
    // A function rather than a number, so the HUD reads the award as it stands when it asks.
    MenuHUD::coinsPerPickup = [] { return int(Coin::CoinsToBeAwardedOnCollection); };
    PickupHooks::movePlayerTo = [](const platform::Vec3& position) {
        vehicle::VehicleManager* car = PlayerCar();
        if (!car || !car->vehicleControl) return false;
        car->vehicleControl->StopCar();
        // Only the place changes; the car keeps the heading it had. Without a vehicle control
        // nothing is touched and the caller gets false.
        car->vehicleControl->StopCarAndSetPosition(position, car->vehicleControl->transform().rotation());
        return true;
    };
}

void PickupsScene::RegisterScriptValues() {
    using platform::Values;
    Values::Register("Coins.collected", [] {
        CoinController* c = CoinController::Instance;
        // The controller is tested twice because the value argument is evaluated even when Count
        // goes on to answer "none".
        return Count(c != nullptr, c ? c->coinsCollected : 0);
    });
    Values::Register("Coins.total", [] {
        CoinController* c = CoinController::Instance;
        return Count(c != nullptr, c ? c->totalCoins : 0);
    });
    Values::Register("Gems.collected", [] {
        GemController* g = GemController::Instance;
        return Count(g != nullptr, g ? g->gemsCollected : 0);
    });
    Values::Register("Gems.total", [] {
        GemController* g = GemController::Instance;
        return Count(g != nullptr, g ? g->totalGems : 0);
    });
    // Drop the player's car onto the nearest coin (gem) still to be collected.
    platform::Actions::Register("Coins.TeleportToNearest", [](const std::vector<std::string>& args, std::string& reason) {
        CoinController* controller = CoinController::Instance;
        // A missing controller becomes a null list, which TeleportToNearest turns into a refusal
        // with a reason.
        return TeleportToNearest("Coins.TeleportToNearest", "coins", controller ? &controller->worldCoins : nullptr,
                                 args, reason);
    });
    platform::Actions::Register("Gems.TeleportToNearest", [](const std::vector<std::string>& args, std::string& reason) {
        GemController* controller = GemController::Instance;
        return TeleportToNearest("Gems.TeleportToNearest", "gems", controller ? &controller->worldGems : nullptr,
                                 args, reason);
    });
}

}  // namespace torvalo
