#pragma once
// On each breakable's own object (named by its id): the record it was built from, so the game can
// give it its behaviour when the scene has loaded.
#include "content/MapData.h"
#include "platform/core/Component.h"

namespace torvalo {

class MapSceneBreakable : public platform::Component {
public:
    MapBreakable record;
};

}  // namespace torvalo
