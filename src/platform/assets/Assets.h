#pragma once
// The asset store: prefabs (code that builds an object tree from data) and data files, found by
// address and delivered asynchronously, with an optional simulated latency for tests.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace platform {

class SceneObject;
class Transform;

/// Where a new copy goes.
struct InstantiateParams {
    Transform* parent = nullptr;  ///< null: the root of the active scene
    std::optional<Vec3> position;  ///< world position (m)
    std::optional<Quat> rotation;  ///< world rotation
};

/// Builds one fresh copy of a prefab; create the root with Assets::CreateRoot so the pose is in
/// place before any component wakes. May throw std::runtime_error for bad data.
using PrefabFactory = std::function<SceneObject*(const InstantiateParams&)>;

class InstantiateOperation : public AsyncOperation {
public:
    /// The new copy, once done (null when it failed or was destroyed since).
    Ref<SceneObject> result;
};

class TextOperation : public AsyncOperation {
public:
    std::string text;
};

class Assets {
public:
    static void RegisterPrefab(const std::string& address, PrefabFactory factory);
    static bool HasPrefab(const std::string& address);
    /// Instantiates a copy when the (simulated) load is over, at the earliest on the next frame.
    static std::shared_ptr<InstantiateOperation> InstantiateAsync(const std::string& address,
                                                                  InstantiateParams params = {});
    /// Instantiates a copy now; null with a log line when the address is unknown or the build fails.
    static SceneObject* Instantiate(const std::string& address, InstantiateParams params = {});
    /// Destroys a copy made by Instantiate (end of frame).
    static void ReleaseInstance(SceneObject* instance);
    /// Copies made by Instantiate that are still alive (a leak check for long runs).
    static std::size_t LiveCopies();
    /// Creates a prefab's root object with its pose applied.
    static SceneObject* CreateRoot(std::string name, const InstantiateParams& params);

    /// Reads a data file under the asset folder ("maps/city.json"), asynchronously.
    static std::shared_ptr<TextOperation> LoadTextAsync(const std::string& address);
    /// Reads a data file now; nullopt with the reason when it is missing or the address is not a
    /// plain relative path inside the asset folder.
    static std::optional<std::string> ReadText(const std::string& address, std::string& error);
    static std::filesystem::path PathOf(const std::string& address);
    /// True for a relative path of letters, digits, '_', '-', '.', '/' with no '..' part.
    static bool IsSafeAddress(const std::string& address);

    static void SetRoot(const std::filesystem::path& root);
    static const std::filesystem::path& Root();
    /// Every asynchronous load takes at least this long (real time, s).
    static void SetSimulatedLatency(double seconds);
    static double SimulatedLatency();
    /// Loads still waiting.
    static std::size_t PendingCount();

private:
    static void CompleteOp(AsyncOperation& op, bool ok, std::string error);
};

}  // namespace platform
