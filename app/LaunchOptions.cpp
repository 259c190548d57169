/*
 * Turns the command line into a LaunchOptions, or into a message about the first argument that
 * does not fit. ParseLaunchOptions walks the arguments once, taking values through a small helper
 * and numbers through ParseNumber, and leaves rules between options until the walk is over. Words
 * and ranges are checked here, while scene and demo names are checked later by Play, once the
 * scenes are registered. main prints LaunchUsage after an error or for --help, and Run falls back
 * on DefaultDataDir when no folder was given.
 */
#include "LaunchOptions.h"

#include <charconv>
#include <cstdlib>

namespace torvalo {
namespace {

// Accepts the text only when all of it is the number: "12x" stops at the x and fails, as do an
// empty text, a leading space or plus sign, and a value too large for T. A minus sign fails too
// when T is unsigned, so --seed -1 is refused.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// The exit codes quoted at the end repeat the constants in main.cpp, so a change to one needs the
// other.
std::string LaunchUsage() {
    return "Usage: torvalo [options]\n"
           "  --headless             no window and no sound; a virtual clock of 1/60 s a frame\n"
           "  --render               with --headless: render offscreen so screenshots work\n"
           "  --script FILE          play a scenario script (exit 0 passed, 1 a check failed, 2 bad script)\n"
           "  --data-dir DIR         where saves and logs live (created when missing)\n"
           "  --seed N               random seed\n"
           "  --frames N             stop after N frames\n"
           "  --remote-config FILE   remote configuration values (a JSON object)\n"
           "  --memory-mb N          the memory the device rating sees\n"
           "  --region EEA|Other     the player's region (EEA: the consent form is asked for)\n"
           "  --adverts MODE         how the local adverts answer: complete, fail or unavailable\n"
           "  --scene NAME           skip boot and menus and load that scene alone (testtrack)\n"
           "  --demo NAME            open a showcase scene (render, city, offroad,\n"
           "                         industrial, garage, cars)\n"
           "  --fullscreen           start in fullscreen (F11 toggles)\n"
           "  --list-names           print every value and action scenario scripts can use\n"
           "  --screenshot-keys      A saves a numbered screenshot to Screenshots/ in the data\n"
           "                         folder, Q hides and shows the menus, Z captures every second\n"
           "                         until pressed again (A still steers: drive with the arrows)\n"
           "  --help                 this text\n"
           "Exit codes: 3 the data folder cannot be used, 4 a data file of the game is damaged,\n"
           "5 progress could not be saved, 6 no display for a window (use --headless or xvfb-run)\n";
}

// Expects the arguments without the program name. On failure the options may be half filled, so
// the caller must not use them. An option given twice keeps its last value.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the next argument and moves i past it, so the loop does not read it again as an
        // option. With "--script --headless" the script is reported as missing instead of
        // swallowing the flag. A single dash passes, so "--frames -5" gets as far as the range
        // check.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size() || args[i + 1].starts_with("--")) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--render") {
            o.render = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--list-names") {
            o.listNames = true;
        } else if (a == "--screenshot-keys") {
            o.screenshotKeys = true;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--remote-config") {
            if (!value(o.remoteConfig)) return false;
        } else if (a == "--region") {
            if (!value(o.region)) return false;
            if (o.region != "EEA" && o.region != "Other") {
                error = "--region is EEA or Other, not '" + o.region + "'";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--demo") {
            // For "--demo map city" o.demo first holds "map", then the second read replaces it
            // with "city". "--demo map" alone fails for want of a value.
            if (!value(o.demo)) return false;
            // "--demo map city" names a map's fly-through the long way.
            if (o.demo == "map" && !value(o.demo)) return false;
        } else if (a == "--adverts") {
            if (!value(o.adverts)) return false;
            if (o.adverts != "complete" && o.adverts != "fail" && o.adverts != "unavailable") {
                error = "--adverts is complete, fail or unavailable, not '" + o.adverts + "'";
                return false;
            }
        } else if (a == "--seed") {
            // Parsed into a local so that o.seed is set only by a valid number. Zero is a seed
            // like any other, distinct from no seed, for which Run uses 1 when headless and the
            // clock otherwise.
            std::uint64_t seed = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, seed)) {
                error = "--seed needs a whole number, not '" + v + "'";
                return false;
            }
            o.seed = seed;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            // Zero is refused because a frames value of 0 already means no limit.
            if (!ParseNumber(v, o.frames) || o.frames < 1) {
                error = "--frames needs a whole number of 1 or more, not '" + v + "'";
                return false;
            }
        } else if (a == "--memory-mb") {
            int mb = 0;
            if (!value(v)) return false;
            if (!ParseNumber(v, mb) || mb < 1) {
                error = "--memory-mb needs a whole number of megabytes, not '" + v + "'";
                return false;
            }
            o.memoryMb = mb;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    // Checked after the loop so that the two flags may come in either order. It applies beside
    // --help as well: "--help --render" is an error.
    if (o.render && !o.headless) {
        error = "--render goes with --headless (a windowed game always renders)";
        return false;
    }
    return true;
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset. With XDG_DATA_HOME=/data the result is
    // /data/torvalo; with neither variable the folder is relative to the working directory.
    // Nothing is created here.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/torvalo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/torvalo";
    return "torvalo-data";
}

}  // namespace torvalo
