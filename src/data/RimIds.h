#pragma once
// The rim models a car can wear.
#include "data/EnumNames.h"

namespace torvalo {

struct RimIds {
    /// Rim01 = 0 … Rim19 = 18; stored by name.
    TORVALO_NESTED_ENUM(RimIds, Ids, Rim01, Rim02, Rim03, Rim04, Rim05, Rim06, Rim07, Rim08, Rim09, Rim10, Rim11, Rim12,
                        Rim13, Rim14, Rim15, Rim16, Rim17, Rim18, Rim19)
};

}  // namespace torvalo
