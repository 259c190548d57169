#pragma once
// What every run of the game sets up before its first frame, shared by the program and the
// benchmarks that play the whole game: the engine's services wired to a data folder, the
// vehicle catalogue, and every scene with what attaches to it.
#include <filesystem>
#include <string>

#include "LaunchOptions.h"

namespace torvalo {

/// Connects the engine's services to this run: data folder, saved consent, script names.
void WireEngine(const LaunchOptions& options, const std::filesystem::path& dataDir);
/// Reads the vehicle catalogue and the rim list into an object that lives for the whole run.
/// A bad file is one clear error and the game does not start half-stocked.
bool LoadCatalogue(std::string& error);
/// Registers every scene and installs what attaches to them, and with them every name scripts
/// can use, without loading anything (--list-names shows what this registers). False with the
/// reason when one of the game's data files is damaged.
bool InstallGame(std::string& error);

}  // namespace torvalo
