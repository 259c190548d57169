/*
 * Prepares a run in three steps that main.cpp takes in order once a Runtime exists: WireEngine,
 * LoadCatalogue, InstallGame. The first hands the launch options and the data folder to the
 * engine's services, the second puts the car and rim records on a lasting object, the third
 * registers scenes so they can be loaded by name. The last two report failure as false plus a
 * message, which main.cpp turns into an exit code. ListNames skips the catalogue, so InstallGame
 * has to work without it.
 */
#include "GameSetup.h"

#include <exception>
#include <optional>
#include <utility>
#include <vector>

#include "DemoScenes.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Values.h"
#include "data/CatalogueFiles.h"
#include "data/ScriptValues.h"
#include "data/ZBRemoteConfigData.h"
#include "events/EventsScene.h"
#include "game/CoreScene.h"
#include "game/DeviceRatingRules.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/TestTrack.h"
#include "world/WorldAmbience.h"
#include "platform/audio/AudioMixer.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/RenderStats.h"
#include "platform/services/AdvertService.h"
#include "platform/services/ConsentService.h"
#include "platform/services/RemoteConfigService.h"
#include "platform/services/Services.h"
#include "platform/ui/Interface.h"

namespace torvalo {

void WireEngine(const LaunchOptions& options, const std::filesystem::path& dataDir) {
    platform::RegisterRuntimeValues();
    platform::ui::Interface::Install();
    platform::RegisterServiceValues();
    platform::AudioMixer::Instance();
    platform::AudioMixer::RegisterValues();
    platform::RenderStats::RegisterValues();
    platform::Physics::RegisterValues();
    platform::ServicesSetDataFolder(dataDir);
    if (!options.remoteConfig.empty()) platform::RemoteConfigService::SetOverridesFile(options.remoteConfig);
    // Consent is kept through Prefs. A missing key reads as nullopt, which keeps "never saved"
    // apart from a saved empty string.
    platform::ConsentService::SetStore(
        [](const std::string& key) -> std::optional<std::string> {
            if (!platform::Prefs::HasKey(key)) return std::nullopt;
            return platform::Prefs::GetString(key);
        },
        [](const std::string& key, const std::string& value) { platform::Prefs::SetString(key, value); });
    // Dereferenced without a check: ParseLaunchOptions lets only EEA or Other through, and the
    // default is Other. Options filled in by hand must keep to those words, and likewise to the
    // three advert modes below.
    platform::ConsentService::SetSimulatedLocation(*platform::ConsentService::ParseLocation(options.region));
    platform::AdvertService::SetMode(*platform::AdvertService::ParseMode(options.adverts));
    torvalo::ZBRemoteConfigData::CreateRemoteConfigService();
    torvalo::data::RegisterScriptValues();
    if (options.memoryMb) torvalo::DeviceRatingRules::SetSystemMemoryMb(*options.memoryMb);
    torvalo::CoreScene::RegisterScriptValues();
    if (options.screenshotKeys) torvalo::CoreScene::screenshotFolder = dataDir / "Screenshots";
}

bool LoadCatalogue(std::string& error) {
    try {
        auto vehicles = torvalo::CatalogueFiles::LoadVehicles();
        auto rims = torvalo::CatalogueFiles::LoadRims();
        // Every catalogue car must be drivable, the starter car first of all.
        std::vector<torvalo::VehicleIds::Ids> cars;
        // The ids are copied out here because the records themselves are moved into the component
        // further down.
        for (const auto& record : vehicles.records) cars.push_back(record.vehicleId);
        // Runs before the object is created, so a faulty template leaves no Catalogue behind.
        if (auto fault = torvalo::vehicle::CarTemplate::CheckOwnTemplates(cars)) {
            error = *fault;
            return false;
        }
        platform::SceneObject* catalogue = platform::SceneObject::Create("Catalogue");
        platform::Scenes::DontDestroyOnLoad(catalogue);
        catalogue->AddComponent<torvalo::VehicleData>(std::move(vehicles.records), std::move(vehicles.eventCarMat));
        catalogue->AddComponent<torvalo::RimData>(std::move(rims));
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool InstallGame(std::string& error) {
    torvalo::RegisterDemoScenes();
    torvalo::vehicle::RegisterTestTrack();
    torvalo::CoreScene::RegisterScenes();
    try {
        // An exception here returns before the events are installed, while the scenes above stay
        // registered; both callers in main.cpp then give up the run.
        torvalo::WorldAmbience::Install();
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    torvalo::EventsScene::Install();
    return true;
}

}  // namespace torvalo
