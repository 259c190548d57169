#pragma once
// A data file that ships with the game (a map, a car template) found damaged while the game runs.
// The game cannot go on without it: the fault is logged, the run is asked to end, and the program
// exits with its damaged-data code, printing the first fault's message.
#include <optional>
#include <string>

namespace torvalo {

struct GameDataFault {
    /// Logs the message as an error, keeps the first one and asks the runtime (if any) to quit.
    static void Stop(const std::string& message);
    /// The first fault of this run, if there was one.
    static const std::optional<std::string>& First();
    /// Forgets the fault (tests).
    static void Reset();
};

}  // namespace torvalo
