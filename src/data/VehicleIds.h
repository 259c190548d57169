#pragma once
// The identity of every car the player can own.
#include "data/EnumNames.h"

namespace torvalo {

struct VehicleIds {
    /// Stored by name in the save ("DadgeChallenger"); the values are fixed.
    TORVALO_NESTED_ENUM(VehicleIds, Ids, NordMoostang, TroyadaGT86, SubmarinImpressive, Lambagenni, ChavrotetKomono,
                        BaguettiSharon, Corvette, Ferrari, OldBuggatti, PorscheGT, SportCar, SuperCar, MuscleCar,
                        AldiQ7, AldiR8, AmericanTruck, BMWSport, DadgeChallenger, F1Car, FerrarayF40, Hammer,
                        LambaguniGallardo, MastonArtin, McClalenP1, MissanSkyline, MissanSkylineRetro,
                        OffroadMegaTruck, PoliceCar, Aventadoor)
};

}  // namespace torvalo
