/*
 * Hands out copies of one asset, loading it on first demand and queueing requests meanwhile.
 * LoadingStage decides whether a request waits, starts the load or is served at once; OnLoaded
 * then empties the queue in order. Callbacks run inside these methods and may call back into the
 * pool, so its state is updated before each one. The pool must be held by a shared_ptr, since a
 * finished load finds it through a weak one.
 */
#include "services/ManagedObjectPool.h"

#include <algorithm>

#include "platform/assets/Assets.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace torvalo {

namespace {

// An empty owner alone is ambiguous: hasOwner tells a request that named nobody from one whose
// owner has since been destroyed.
bool OwnerGone(const ManagedObjectPool::Request& request) {
    return request.hasOwner && !request.owner;
}

bool IsLive(const platform::Ref<platform::SceneObject>& copy) {
    return copy && !copy->IsDestroying();
}

}  // namespace

ManagedObjectPool::ManagedObjectPool(AssetReference assetReference) : reference(std::move(assetReference)) {}

ManagedObjectPool::~ManagedObjectPool() = default;

// Also prunes the list, so it must not be called while iterating over loadedAssets.
std::size_t ManagedObjectPool::LiveCount() {
    std::erase_if(loadedAssets,
                  [](const platform::Ref<platform::SceneObject>& copy) { return !IsLive(copy); });
    return loadedAssets.size();
}

bool ManagedObjectPool::Contains(const platform::SceneObject* object) {
    return object &&
           std::any_of(loadedAssets.begin(), loadedAssets.end(),
                       [&](const platform::Ref<platform::SceneObject>& copy) { return copy == object; });
}

void ManagedObjectPool::Instantiate(Request request) {
    switch (LoadingStage) {
        // A load is already running, so the request joins it and no second one starts.
        case AssetLoadingStage::Loading:
            onLoadList.push_back(std::move(request));
            break;
        case AssetLoadingStage::NotLoaded:
            onLoadList.push_back(std::move(request));
            StartLoad();
            break;
        case AssetLoadingStage::Loaded:
            // While the queue of a finished load is being handed out, a new request waits its turn.
            if (!onLoadList.empty()) {
                onLoadList.push_back(std::move(request));
            } else {
                InstantiateNow(request);
            }
            break;
    }
}

void ManagedObjectPool::InstantiateNow(const Request& request) {
    if (!reference.RuntimeKeyIsValid() || LoadingStage != AssetLoadingStage::Loaded) return;
    // Checked before building, so no copy is made that nobody would take.
    if (OwnerGone(request)) return;
    platform::SceneObject* copy = platform::Assets::Instantiate(reference.key);
    if (!copy) return;
    // Listed before the callback runs, so the callback can already find the copy with Contains or
    // give it back through Destroy.
    loadedAssets.emplace_back(copy);
    if (request.callback) request.callback(copy);
}

void ManagedObjectPool::StartLoad() {
    LoadingStage = AssetLoadingStage::Loading;
    auto op = platform::Assets::InstantiateAsync(reference.key);
    std::weak_ptr<ManagedObjectPool> self = weak_from_this();
    // Stage alone cannot tell loads apart. If DestroyAll raises the generation from 0 to 1 and a
    // new load starts, the stage is Loading again when the old load ends; its 0 no longer matches,
    // and its copy is destroyed.
    const std::uint64_t generation = generation_;
    op->OnCompleted([self, generation](platform::AsyncOperation& done) {
        platform::SceneObject* first = static_cast<platform::InstantiateOperation&>(done).result.Get();
        auto pool = self.lock();
        if (!pool || pool->generation_ != generation || pool->LoadingStage != AssetLoadingStage::Loading) {
            // The pool was emptied while the asset loaded: nobody waits for this copy.
            if (first) platform::SceneObject::Destroy(first);
            return;
        }
        pool->OnLoaded(done.succeeded(), first);
    });
}

void ManagedObjectPool::OnLoaded(bool ok, platform::SceneObject* first) {
    if (!ok) {
        // Nothing retries by itself; the next Instantiate finds NotLoaded and starts another load,
        // which serves the older requests first.
        LoadingStage = AssetLoadingStage::NotLoaded;
        if (first) platform::SceneObject::Destroy(first);
        platform::Log::Error(
            platform::Format("Something went wrong loading addressable asset \"{0}\"", reference.key));
        return;  // the requests stay queued for the next load
    }
    LoadingStage = AssetLoadingStage::Loaded;
    platform::Ref<platform::SceneObject> spare(first);  // the load's own copy serves the first taker
    auto keepAlive = shared_from_this();                // a callback may release this pool
    // The stage is tested on every pass because a callback may empty the pool, which ends the
    // handing out.
    while (!onLoadList.empty() && LoadingStage == AssetLoadingStage::Loaded) {
        // Taken off the queue before its callback runs, as the callback may add requests and move
        // the vector's storage.
        Request request = std::move(onLoadList.front());
        onLoadList.erase(onLoadList.begin());
        // A skipped request does not use up the spare: if the first of two owners is gone, the
        // second gets the load's own copy.
        if (OwnerGone(request)) continue;
        if (IsLive(spare)) {
            platform::SceneObject* copy = spare.Get();
            spare.Reset();
            loadedAssets.emplace_back(copy);
            if (request.callback) request.callback(copy);
        } else {
            InstantiateNow(request);
        }
    }
    // Still unclaimed when no request was left to take it, so it is destroyed rather than left in
    // the scene unlisted.
    if (spare) platform::SceneObject::Destroy(spare.Get());
}

// A null object skips straight to the release check, and a copy given back leaves the list first
// so that it no longer counts as live.
bool ManagedObjectPool::Destroy(platform::SceneObject* object, bool release) {
    if (object) {
        std::erase_if(loadedAssets,
                      [&](const platform::Ref<platform::SceneObject>& copy) { return copy == object; });
        platform::SceneObject::Destroy(object);
    }
    // Requests still waiting for this asset keep it loaded.
    if (!release || LiveCount() > 0 || !onLoadList.empty() || LoadingStage == AssetLoadingStage::Loading)
        return false;
    LoadingStage = AssetLoadingStage::NotLoaded;
    ++generation_;
    return true;
}

// Works at any stage and calls no callback of the dropped requests. A load under way is not
// cancelled; the raised generation makes its copy unwanted on arrival.
void ManagedObjectPool::DestroyAll() {
    for (const auto& copy : loadedAssets)
        if (copy) platform::SceneObject::Destroy(copy.Get());
    loadedAssets.clear();
    onLoadList.clear();
    LoadingStage = AssetLoadingStage::NotLoaded;
    ++generation_;
}

}  // namespace torvalo
