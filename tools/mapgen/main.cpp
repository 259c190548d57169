// torvalo_mapgen [--out FOLDER] [city|offroad|industrial|garage|daynight|lighting ...]
// Writes the maps (all of them by default) into assets/maps, keeping the guids the files have.
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "Generators.h"

// Parses the whole command line before anything is written, so a bad argument or --help leaves the
// maps untouched. Exits with 0 on success or help, 1 when WriteMaps fails and 2 for an unknown
// argument.
int main(int argc, char** argv) {
    std::filesystem::path folder = std::filesystem::path(TORVALO_ASSET_DIR) / "maps";
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A trailing --out with no folder after it fails this test and ends up reported as an
        // unknown argument.
        if (arg == "--out" && i + 1 < argc) {
            folder = argv[++i];
        } else if (arg == "--help" || arg == "-h") {
            std::cout << "usage: torvalo_mapgen [--out FOLDER] [city|offroad|industrial|garage|daynight|lighting ...]\n";
            return 0;
        } else if (arg == "city" || arg == "offroad" || arg == "industrial" || arg == "garage" || arg == "daynight" ||
                   arg == "lighting") {
            only.push_back(arg);
        } else {
            std::cerr << "torvalo_mapgen: unknown argument '" << arg << "' (try --help)\n";
            return 2;
        }
    }
    std::random_device device;
    // Widened to 64 bits before the shift, since shifting a 32-bit value by 32 is undefined; the
    // second draw fills the low half.
    std::mt19937_64 guids((std::uint64_t(device()) << 32) ^ device());
    return torvalo::mapgen::WriteMaps(folder, only, guids, std::cout, std::cerr) ? 0 : 1;
}
