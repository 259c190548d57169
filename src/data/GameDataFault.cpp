/*
 * Keeps the message of the first fault in a single optional that lasts for the whole process,
 * which Stop fills and Reset empties.
 */
#include "data/GameDataFault.h"

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

namespace torvalo {
namespace {

std::optional<std::string>& FirstFault() {
    static std::optional<std::string> first;
    return first;
}

}  // namespace

void GameDataFault::Stop(const std::string& message) {
    if (!FirstFault()) {
        FirstFault() = message;
        platform::Log::Error("Damaged game data, the game stops: " + message);
    }
    // Runs for repeated faults too, although those are neither stored nor logged.
    if (platform::Runtime::Exists()) platform::Runtime::Instance().RequestQuit();
}

const std::optional<std::string>& GameDataFault::First() { return FirstFault(); }

void GameDataFault::Reset() { FirstFault().reset(); }

}  // namespace torvalo
