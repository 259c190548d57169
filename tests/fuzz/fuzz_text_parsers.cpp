// Fuzz target: the text parsers that read saved values and scripts must never crash or hang.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/backend/headless/ScenarioRunner.h"
#include "platform/core/DateTime.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"

// Hands the same input to the date parser, the formatter and the scenario parser. Their results
// are ignored, since only a crash or a hang counts as a failure. The scenario is parsed but not
// run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A static initialiser runs once per process, so echoing is off before the first input is
    // parsed.
    static bool quiet = [] {
        platform::Log::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    // Built with an explicit size: the input has no terminator and may hold zero bytes.
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)platform::DateTime::TryParse(text);
    (void)platform::Format(text, 12000, 13.5f, -2.25, "name", true);
    // Declared in order of use, so runner, runtime and backend are destroyed in reverse.
    platform::HeadlessBackend backend;
    platform::Runtime runtime(backend);
    std::ostringstream out, err;
    platform::ScenarioRunner runner(runtime, out, err);
    std::vector<platform::ScenarioLine> lines;
    (void)runner.Parse(text, lines);
    return 0;
}
