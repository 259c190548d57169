// Fuzz target: the text encodings of saved values. Any stored text must read without a crash, and
// whatever reads as a value must write back to text that reads as the same value.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "data/SaveValues.h"
#include "data/UnlockType.h"
#include "platform/core/DateTime.h"

using namespace torvalo;
using namespace torvalo::save_codec;

namespace {

template <class T>
void RoundTrip(std::string_view piece) {
    const auto value = Codec<T>::Parse(piece);
    if (!value) return;
    std::string text;
    Codec<T>::Append(text, *value);
    const auto again = Codec<T>::Parse(text);
    fuzz::Require(again.has_value(), "a written value does not read back");
    if constexpr (std::is_same_v<T, float>) {
        fuzz::Require(std::memcmp(&*again, &*value, sizeof(float)) == 0 || (std::isnan(*again) && std::isnan(*value)),
                      "a float reads back as another float");
    } else {
        fuzz::Require(*again == *value, "a value reads back as another value");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Quiet();
    const std::string text(reinterpret_cast<const char*>(data), size);
    RoundTrip<bool>(text);
    RoundTrip<std::int32_t>(text);
    RoundTrip<float>(text);
    RoundTrip<UnlockType>(text);
    for (std::string_view piece : SplitList(text)) {
        RoundTrip<bool>(piece);
        RoundTrip<std::int32_t>(piece);
    }
    (void)ParseStoredEnum<UnlockType>("Fuzz", text);
    if (auto when = platform::DateTime::TryParse(text)) {
        const auto again = platform::DateTime::TryParse(when->ToString());
        fuzz::Require(again.has_value() && again->ToString() == when->ToString(), "a written date does not read back");
    }
    return 0;
}
