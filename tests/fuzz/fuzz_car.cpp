// Fuzz target: car templates. Any text must be either refused with a CarTemplateError naming its
// file or read whole; a template that reads must build its body in bounded time.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "vehicle/CarBodyGeometry.h"
#include "vehicle/CarTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    torvalo::fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    using torvalo::vehicle::CarTemplate;
    for (bool catalogueCar : {true, false}) {
        try {
            const CarTemplate t = CarTemplate::Parse(text, "cars/fuzz.json", catalogueCar);
            const auto body = torvalo::vehicle::CarBodyGeometry::Build(t);
            torvalo::fuzz::Require(body.hull.size() >= 4, "a body without a hull");
        } catch (const torvalo::vehicle::CarTemplateError& e) {
            torvalo::fuzz::Require(std::string(e.what()).find("cars/fuzz.json") != std::string::npos,
                                   "a refusal that does not name its file");
        }
    }
    return 0;
}
