#pragma once
// The catalogue data files: the vehicle catalogue and the rim list, read and validated whole. A bad
// file is rejected with std::runtime_error naming the file, the record and the reason; nothing is
// half-loaded. The formats are described in docs/data-files.md.
#include <string>
#include <string_view>
#include <vector>

#include "data/RimData.h"
#include "data/VehicleData.h"

namespace torvalo {

struct CatalogueFiles {
    /// Asset addresses of the two files.
    static constexpr std::string_view kVehiclesAddress = "catalogue/vehicles.json";
    static constexpr std::string_view kRimsAddress = "catalogue/rims.json";

    /// The content of a vehicle catalogue file.
    struct Vehicles {
        std::vector<VehicleData::Data> records;
        /// Address of the event car's body material.
        std::string eventCarMat;
    };

    /// Reads a vehicle catalogue; file names the source in messages.
    static Vehicles ParseVehicles(std::string_view text, const std::string& file);
    /// Reads a rim list.
    static std::vector<RimData::Data> ParseRims(std::string_view text, const std::string& file);

    /// Reads and validates the file at an asset address.
    static Vehicles LoadVehicles(const std::string& address = std::string(kVehiclesAddress));
    static std::vector<RimData::Data> LoadRims(const std::string& address = std::string(kRimsAddress));
};

}  // namespace torvalo
