// The generated name tables: every stored or logged enumeration reads and writes by member name.
#include <gtest/gtest.h>

#include "data/ColorIds.h"
#include "data/DeviceRating.h"
#include "data/EnumNames.h"
#include "data/RimIds.h"
#include "data/UnlockType.h"
#include "data/VehicleIds.h"
#include "data/ZBRemoteConfigData.h"

namespace torvalo {
namespace {

using Ids = VehicleIds::Ids;

// The counts pin each generated table to its enumeration, so adding or removing a member makes
// this test fail until the number here is changed on purpose.
TEST(EnumNames, TablesFollowTheDeclaredValues) {
    EXPECT_EQ(EnumCount<Ids>(), 29u);
    EXPECT_EQ(EnumCount<RimIds::Ids>(), 19u);
    EXPECT_EQ(EnumCount<ColorIds::PaintID>(), 15u);
    EXPECT_EQ(EnumCount<ColorIds::WindowID>(), 10u);
    EXPECT_EQ(EnumCount<ColorIds::SmokeID>(), 8u);
    EXPECT_EQ(EnumCount<ColorIds::UnderCarLightID>(), 11u);
    EXPECT_EQ(EnumCount<ZBRemoteConfigData::RemoteConfigType>(), 18u);

    struct Case {
        std::string_view name;
        int value;
    };
    // Both directions are checked because text written with EnumName has to be readable by
    // TryParseEnum: 17 gives "DadgeChallenger", and that name parses back to 17.
    for (const Case& c : {Case{"NordMoostang", 0}, Case{"Lambagenni", 3}, Case{"DadgeChallenger", 17},
                          Case{"OffroadMegaTruck", 26}, Case{"PoliceCar", 27}, Case{"Aventadoor", 28}}) {
        EXPECT_EQ(EnumName(static_cast<Ids>(c.value)), c.name);
        EXPECT_EQ(TryParseEnum<Ids>(c.name), static_cast<Ids>(c.value));
    }
    EXPECT_EQ(EnumName(RimIds::Ids::Rim19), "Rim19");
    // The number in a rim's name is one more than its value: Rim19 is 18, the last of 19 values
    // counted from zero.
    EXPECT_EQ(static_cast<int>(RimIds::Ids::Rim19), 18);
    EXPECT_EQ(EnumName(ColorIds::PaintID::Grey), "Grey");
    EXPECT_EQ(EnumName(DeviceRating::High), "High");
    EXPECT_EQ(EnumName(ZBRemoteConfigData::RemoteConfigType::iOSFastTurning), "iOSFastTurning");
    // A nested enumeration keeps its enclosing class in the type name, but the torvalo namespace
    // is left out.
    EXPECT_EQ(EnumTypeName<ColorIds::PaintID>(), "ColorIds::PaintID");
    EXPECT_EQ(EnumTypeName<DeviceRating>(), "DeviceRating");
}

TEST(EnumNames, ParsingByNameAndNumber) {
    using P = ColorIds::PaintID;
    struct Case {
        std::string_view text;
        std::optional<P> byName;
        std::optional<P> byNameOrNumber;
    };
    const Case cases[] = {
        {"Silver", P::Silver, P::Silver},
        {"silver", std::nullopt, std::nullopt},  // names are case-sensitive
        {"Gold", std::nullopt, std::nullopt},
        {"3", std::nullopt, P::Green},
        {"+3", std::nullopt, P::Green},
        {" 14 ", std::nullopt, P::Grey},
        {"15", std::nullopt, std::nullopt},  // not a declared member
        {"-1", std::nullopt, std::nullopt},
        {"3x", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    // The two parsers differ just on the numeric rows. A number may carry a plus sign or blanks
    // around it, but must be used up whole ("3x" fails) and must name a declared member, so 14 is
    // accepted and 15 is not.
    for (const Case& c : cases) {
        EXPECT_EQ(TryParseEnum<P>(c.text), c.byName) << c.text;
        EXPECT_EQ(TryParseEnumOrNumber<P>(c.text), c.byNameOrNumber) << c.text;
    }
}

TEST(EnumNames, UndeclaredValuesPrintAsNumbers) {
    const auto undeclared = static_cast<Ids>(42);
    EXPECT_FALSE(IsDefined(undeclared));
    // The empty name marks an undeclared value; EnumText then gives the decimal number, so 42
    // still leaves readable text.
    EXPECT_EQ(EnumName(undeclared), "");
    EXPECT_EQ(EnumText(undeclared), "42");
    EXPECT_EQ(EnumText(Ids::PoliceCar), "PoliceCar");
    EXPECT_EQ(EnumLowest<UnlockType>(), UnlockType::Money);
}

}  // namespace
}  // namespace torvalo
