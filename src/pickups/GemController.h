#pragma once
// The gems of one map: counts them and starts them.
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"

namespace torvalo {

class Gem;

class GemController : public platform::Behaviour {
public:
    /// The controller of the map loaded last; null when none.
    static inline GemController* Instance = nullptr;

    std::vector<platform::Ref<Gem>> worldGems;
    int totalGems = 0;
    int gemsCollected = 0;

    /// A gem was taken: counts it and shows the notice.
    void GemCollected();
    const std::vector<platform::Ref<Gem>>& GetWorldGemList() const { return worldGems; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
};

}  // namespace torvalo
