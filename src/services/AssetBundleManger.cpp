/*
 * Provides a persistent manager, created on first use, whose loading routine only lets a frame
 * pass. The static pointer is cleared on destruction so that Instance can start over.
 */
#include "services/AssetBundleManger.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

namespace torvalo {

AssetBundleManger::~AssetBundleManger() {
    if (_instance == this) _instance = nullptr;
}

AssetBundleManger* AssetBundleManger::Instance() {
    if (!_instance) {
        platform::SceneObject* object = platform::SceneObject::Create("AssetBundleManger");
        platform::Scenes::DontDestroyOnLoad(object);
        _instance = object->AddComponent<AssetBundleManger>();
    }
    return _instance;
}

platform::Routine AssetBundleManger::ILoadAssetBundle(std::int32_t map, std::function<void()> onComplete) {
    (void)map;
    (void)onComplete;
    // The one co_await makes this function a coroutine. Callers have to go on when the routine
    // ends, as onComplete gives no signal.
    co_await platform::NextFrame();
}

void AssetBundleManger::OnDestroy() {
    if (_instance == this) _instance = nullptr;
}

}  // namespace torvalo
