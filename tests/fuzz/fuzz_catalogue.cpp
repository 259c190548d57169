// Fuzz target: the vehicle catalogue and the rim list. Any text must be either refused whole with
// a message naming its file or read whole. The input's first byte picks the file.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "FuzzSupport.h"
#include "data/CatalogueFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvalo::fuzz::Quiet();
    if (size == 0) return 0;
    const bool rims = data[0] & 1;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string file = rims ? "catalogue/rims.json" : "catalogue/vehicles.json";
    try {
        if (rims)
            (void)torvalo::CatalogueFiles::ParseRims(text, file);
        else
            (void)torvalo::CatalogueFiles::ParseVehicles(text, file);
    } catch (const std::runtime_error& e) {
        torvalo::fuzz::Require(std::string(e.what()).find(file) != std::string::npos, "a refusal that does not name its file");
    }
    return 0;
}
