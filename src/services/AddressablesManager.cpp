/*
 * Hands requests for copies of an asset to that asset's pool, found by a linear search on the
 * asset's identity. CreateAsset adds a pool when none matches, and DestroyThrough drops a pool
 * once its Destroy returns true. Objects that belong to no pool are destroyed directly.
 */
#include "services/AddressablesManager.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace torvalo {

AddressablesManager::~AddressablesManager() {
    if (_instance == this) _instance = nullptr;
}

AddressablesManager* AddressablesManager::Instance() {
    if (!_instance) {
        platform::SceneObject* object = platform::SceneObject::Create("AddressablesManager");
        platform::Scenes::DontDestroyOnLoad(object);
        _instance = object->AddComponent<AddressablesManager>();
        _instance->objectPools.reserve(15);
    }
    return _instance;
}

void AddressablesManager::OnDestroy() {
    if (_instance == this) _instance = nullptr;
    for (const auto& pool : objectPools) pool->DestroyAll();
    objectPools.clear();
}

ManagedObjectPool* AddressablesManager::FindPool(const AssetReference& reference) const {
    for (const auto& pool : objectPools)
        if (pool->reference.SameAsset(reference)) return pool.get();
    return nullptr;
}

void AddressablesManager::CreateAsset(const AssetReference& reference, bool isSingleton,
                                      AssetCallback onComplete, const platform::Object* owner) {
    std::shared_ptr<ManagedObjectPool> pool;
    for (const auto& candidate : objectPools) {
        if (candidate->reference.SameAsset(reference)) {
            pool = candidate;
            break;
        }
    }
    if (!pool) {
        pool = std::make_shared<ManagedObjectPool>(reference);
        objectPools.push_back(pool);
    }
    ManagedObjectPool::Request request;
    request.callback = std::move(onComplete);
    // Tells a request that never had an owner from one whose owner has gone since, as the Ref is
    // empty in both cases.
    request.hasOwner = owner != nullptr;
    if (owner) request.owner = platform::Ref<platform::Object>(const_cast<platform::Object*>(owner));
    if (isSingleton) {
        // A live copy already exists, so the request ends here and onComplete is not called.
        if (pool->LoadingStage == AssetLoadingStage::Loaded && pool->LiveCount() > 0) return;
        if (pool->LoadingStage == AssetLoadingStage::Loading) {
            // The load is still under way, so the request joins the pool's waiting list and no
            // further Instantiate is started.
            pool->onLoadList.push_back(std::move(request));
            return;
        }
    }
    pool->Instantiate(std::move(request));
}

void AddressablesManager::DestroyThrough(const std::shared_ptr<ManagedObjectPool>& pool,
                                         platform::SceneObject* object, bool release) {
    if (pool->Destroy(object, release)) std::erase(objectPools, pool);
}

void AddressablesManager::DestroyAsset(const AssetReference& reference, platform::SceneObject* object,
                                       bool release) {
    for (const auto& pool : objectPools) {
        if (pool->reference.SameAsset(reference)) {
            // The temporary shared_ptr keeps the pool and the argument valid while DestroyThrough
            // erases the list's own entry. The erase also spoils this loop's iterators, so the
            // return must follow at once.
            DestroyThrough(std::shared_ptr<ManagedObjectPool>(pool), object, release);
            return;
        }
    }
    if (object) platform::SceneObject::Destroy(object);
}

void AddressablesManager::DestroyAsset(platform::SceneObject* object, bool release) {
    if (!object) return;
    for (const auto& pool : objectPools) {
        if (pool->Contains(object)) {
            DestroyThrough(std::shared_ptr<ManagedObjectPool>(pool), object, release);
            return;
        }
    }
    platform::SceneObject::Destroy(object);
}

void AddressablesManager::NuclearAnnihilation() {
    // The list is emptied before any pool is torn down, so code reached from DestroyAll finds no
    // old pool, and a pool it asks for goes into the fresh list.
    auto pools = std::move(objectPools);
    objectPools.clear();
    for (const auto& pool : pools) pool->DestroyAll();
}

}  // namespace torvalo
