#pragma once
// The service layer as a whole: its scenario names, its data folder and a reset for tests.
#include <filesystem>

namespace platform {

/// Registers the services' scenario names: Adverts.mode, Analytics.count.<category>,
/// Analytics.last.<category>, Analytics.earned.<currency>, Analytics.spent.<currency>,
/// Consent.location, Device.thermalState, Review.requestError, Review.launchError.
void RegisterServiceValues();

/// Where analytics.jsonl is written and remote_config.json is looked for.
void ServicesSetDataFolder(const std::filesystem::path& folder);

/// Returns every service to its state at program start: nothing created, nothing recorded, no
/// subscribers, no pending timers, the default modes, folders and stores.
void ServicesReset();

}  // namespace platform
