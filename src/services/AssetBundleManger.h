#pragma once
// Bundle loading for the optional maps. This build keeps every map in the asset store, so the
// routine loads nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"

namespace torvalo {

class AssetBundleManger : public platform::Behaviour {
public:
    ~AssetBundleManger() override;

    /// The manager of the run, created on first use as a persistent object.
    static AssetBundleManger* Instance();

    /// Bundle name by map (the number of the map's SceneIds::Maps member): Offroad (3) →
    /// "offroadbundle", Industrial (4) → "industrialbundle".
    std::map<std::int32_t, std::string> bundleNames{{3, "offroadbundle"}, {4, "industrialbundle"}};

    /// Waits one frame and ends; loads nothing and never calls onComplete.
    platform::Routine ILoadAssetBundle(std::int32_t map, std::function<void()> onComplete);

    void OnDestroy() override;

private:
    static inline AssetBundleManger* _instance = nullptr;
};

}  // namespace torvalo
