#pragma once
// The loader of cars, rims and other spawned objects: one pool per asset, kept across scene
// changes. Every copy is handed out by a pool and goes back through it.
#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "services/AssetReference.h"
#include "services/ManagedObjectPool.h"

namespace torvalo {

class AddressablesManager : public platform::Behaviour {
public:
    ~AddressablesManager() override;

    /// The loader of the run: created on first use as the persistent object "AddressablesManager".
    static AddressablesManager* Instance();

    /// One pool per distinct asset, in order of first request.
    std::vector<std::shared_ptr<ManagedObjectPool>> objectPools;
    /// Set by the scenes; the loader itself does not use them.
    AssetReference garage;
    AssetReference world;

    /// Asks for one copy; onComplete gets it when it exists (at once when the asset is loaded).
    /// A singleton request for an asset that already has a live copy does nothing. With an owner,
    /// a copy that would arrive after the owner was destroyed is not made.
    void CreateAsset(const AssetReference& reference, bool isSingleton, AssetCallback onComplete,
                     const platform::Object* owner = nullptr);
    /// Destroys a copy through the pool of that asset; with release, the asset is released once
    /// its last copy is gone. Without a pool the object is simply destroyed.
    void DestroyAsset(const AssetReference& reference, platform::SceneObject* object, bool release);
    /// Destroys a copy through the pool that holds it (simply destroys it when none does).
    void DestroyAsset(platform::SceneObject* object, bool release);
    /// Destroys every live copy of every pool, releases every asset and forgets every pool.
    void NuclearAnnihilation();

    /// The pool of that asset, or null.
    ManagedObjectPool* FindPool(const AssetReference& reference) const;

    void OnDestroy() override;

private:
    void DestroyThrough(const std::shared_ptr<ManagedObjectPool>& pool, platform::SceneObject* object,
                        bool release);
    static inline AddressablesManager* _instance = nullptr;
};

}  // namespace torvalo
