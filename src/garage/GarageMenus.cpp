/*
 * Connects the garage screens to the menu canvas and to scripts. Installing hands over builder
 * functions, and registering stores small readers under names, so no garage object is touched
 * until a script asks. The Garage.car readers share one path: find the turntable car, pick a part
 * or material on it, and turn its present value into text. They read the live car and not the save
 * data, so a previewed look shows up as well. A missing link on that path ends in the text "none".
 */
#include "garage/GarageMenus.h"

#include <string>

#include "data/EnumNames.h"
#include "garage/GarageController.h"
#include "garage/MenuCinematicGarageUnlock.h"
#include "garage/MenuCustomisation.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "ui/front/MenuGarage.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "vehicle/GetRimColor.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"
#include "vehicle/VehicleTireEffects.h"

namespace torvalo::garage {

using platform::Values;
using vehicle::VehicleManager;

namespace {

// Joins the components in the order r, g, b, a with commas and no spaces, so a script can compare
// the whole colour as one string.
std::string ColourText(platform::Vec4 c) {
    return Values::Text(c.r) + "," + Values::Text(c.g) + "," + Values::Text(c.b) + "," + Values::Text(c.a);
}

// Null both when no garage is loaded and when the turntable is empty, so callers need a single
// test.
VehicleManager* TurntableCar() { return GarageController::Instance ? GarageController::Instance->GetVehicle() : nullptr; }

/// The first material of a car's colour entries, or null.
platform::Material* FirstMaterial(const std::vector<vehicle::BodyColourChanger>& entries) {
    for (const vehicle::BodyColourChanger& e : entries) {
        // An entry without a renderer or with a negative index is passed over, so it can't hide a
        // usable entry further on.
        if (!e.bodyColourRenderer || e.bodyColourMaterialIndex < 0) continue;
        const auto& mats = e.bodyColourRenderer->materials();
        // The index must fall inside the renderer's list: with two materials, 0 and 1 pass and 2
        // does not. An empty slot also sends the search on to the next entry.
        if (std::size_t(e.bodyColourMaterialIndex) < mats.size() && mats[std::size_t(e.bodyColourMaterialIndex)])
            return mats[std::size_t(e.bodyColourMaterialIndex)].get();
    }
    return nullptr;
}

// Takes the first wheel, in list order, that has a mesh object; that one rim stands for the whole
// set in the script values.
platform::SceneObject* FirstRim(VehicleManager& car) {
    if (!car.vehicleControl) return nullptr;
    for (vehicle::Wheel& w : car.vehicleControl->wheels)
        if (platform::SceneObject* rim = w.wheelMeshObject.Get()) return rim;
    return nullptr;
}

/// One Garage.car.NAME value read from the turntable car ("none" without a car or the part).
void RegisterCarValue(const std::string& name, std::function<std::string(VehicleManager&)> read) {
    // The reader is kept with the registered name, but the car is looked up on each read, so no
    // pointer to a replaced car is held.
    Values::Register("Garage.car." + name, [read = std::move(read)] {
        VehicleManager* car = TurntableCar();
        return car ? read(*car) : std::string("none");
    });
}

// The cast yields null for an unset menu as well as for one of another type.
MenuGarage* GarageMenu() {
    return MenuManager::Instance ? dynamic_cast<MenuGarage*>(MenuManager::Instance->garageMenu) : nullptr;
}

}  // namespace

void InstallGarageMenus() {
    menus::SetMenuBuilder("customisationMenu", &MenuCustomisation::Build);
    menus::SetMenuBuilder("menuCinematicUnlock", &MenuCinematicGarageUnlock::Build);
}

void RegisterMenuScriptValues() {
    Values::Register("Customisation.pendingChanges", [] {
        MenuCustomisation* menu = MenuCustomisation::Instance;
        return menu ? Values::Text(menu->pendingChanges) : std::string("none");
    });
    Values::Register("Garage.selected", [] {
        MenuGarage* menu = GarageMenu();
        return menu ? EnumText(menu->currentSelectedVehicle) : std::string("none");
    });
    // The id is checked before the menu, so a misspelt car is reported as UnknownName even when
    // there is no garage menu.
    platform::Actions::Register("MenuGarage.SetVehicleSelected", [](const std::vector<std::string>& args, std::string& reason) {
        if (args.size() != 1) {
            reason = "expected one vehicle id";
            return platform::ActionResult::Refused;
        }
        const auto id = TryParseEnum<VehicleIds::Ids>(args[0]);
        if (!id) {
            reason = "unknown car '" + args[0] + "'";
            return platform::ActionResult::UnknownName;
        }
        MenuGarage* menu = GarageMenu();
        if (!menu) {
            reason = "there is no garage menu";
            return platform::ActionResult::Refused;
        }
        menu->SetVehicleSelected(*id);
        return platform::ActionResult::Ran;
    });
    // A car may have several painted parts; the first usable material answers for all of them.
    RegisterCarValue("bodyColor", [](VehicleManager& car) {
        platform::Material* m = FirstMaterial(car.bodyColourData);
        return m ? ColourText(m->GetColor("_Color")) : std::string("none");
    });
    // Answers with the name of the texture on the first body material, or "none" when that
    // material has no texture.
    RegisterCarValue("skin", [](VehicleManager& car) {
        platform::Material* m = FirstMaterial(car.bodyColourData);
        const auto texture = m ? m->GetTexture("_TexMain") : nullptr;
        return texture ? texture->name : std::string("none");
    });
    RegisterCarValue("windowColor", [](VehicleManager& car) {
        platform::Material* m = FirstMaterial(car.windowColorData);
        return m ? ColourText(m->GetColor("_Color")) : std::string("none");
    });
    RegisterCarValue("glowColor", [](VehicleManager& car) {
        platform::Material* m = FirstMaterial(car.underglowData);
        return m ? ColourText(m->GetColor("_Color")) : std::string("none");
    });
    // Smoke has no material entry on the car: the colour comes from the tyre effects component.
    RegisterCarValue("smokeColor", [](VehicleManager& car) {
        return car.tyreEffects ? ColourText(car.tyreEffects->smokeColor) : std::string("none");
    });
    RegisterCarValue("rim", [](VehicleManager& car) {
        platform::SceneObject* rim = FirstRim(car);
        return rim ? rim->name : std::string("none");
    });
    // A missing rim, paint component or material each passes a null on to the last line, which
    // turns it into "none".
    RegisterCarValue("rimColor", [](VehicleManager& car) {
        platform::SceneObject* rim = FirstRim(car);
        vehicle::GetRimColor* paint = rim ? rim->GetComponentInChildren<vehicle::GetRimColor>(true) : nullptr;
        auto m = paint ? paint->GetRimColorMaterial() : nullptr;
        return m ? ColourText(m->GetColor("_Color")) : std::string("none");
    });
}

}  // namespace torvalo::garage
