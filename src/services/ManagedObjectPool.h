#pragma once
// The copies of one asset: loads it the first time a copy is asked for, queues every request
// made while it loads, hands each requester its copy and remembers every live copy.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "services/AssetReference.h"

namespace platform {
class SceneObject;
}

namespace torvalo {

enum class AssetLoadingStage : std::int32_t { NotLoaded = 0, Loading = 1, Loaded = 2 };

/// Called with the new copy.
using AssetCallback = std::function<void(platform::SceneObject*)>;

class ManagedObjectPool : public std::enable_shared_from_this<ManagedObjectPool> {
public:
    /// One waiting request: its callback (may be empty) and, when given, the object that asked.
    struct Request {
        AssetCallback callback;
        /// Set when the request named an owner; an owner gone by delivery time gets no copy.
        bool hasOwner = false;
        platform::Ref<platform::Object> owner;
    };

    explicit ManagedObjectPool(AssetReference assetReference);
    ~ManagedObjectPool();

    AssetReference reference;
    /// The live copies (copies destroyed elsewhere drop out when the pool next looks).
    std::vector<platform::Ref<platform::SceneObject>> loadedAssets;
    /// Requests waiting for the load, oldest first.
    std::vector<Request> onLoadList;
    AssetLoadingStage LoadingStage = AssetLoadingStage::NotLoaded;

    /// Copies still alive.
    std::size_t LiveCount();
    bool Contains(const platform::SceneObject* object);
    /// A copy now when loaded; otherwise queues the request (starting the load when none runs).
    void Instantiate(Request request);
    /// Makes a copy now and hands it over; nothing when the asset is not loaded or cannot be built.
    void InstantiateNow(const Request& request);
    /// Destroys a copy; with release and no live copy left (and nobody waiting) the loaded asset
    /// is released. True when it was released (the pool is then spent).
    bool Destroy(platform::SceneObject* object, bool release);
    /// Destroys every live copy and releases the asset; waiting requests are dropped.
    void DestroyAll();

private:
    void StartLoad();
    void OnLoaded(bool ok, platform::SceneObject* first);
    /// Bumped at each release so a load of an older life is not taken for this one.
    std::uint64_t generation_ = 0;
};

}  // namespace torvalo
