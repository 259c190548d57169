/*
 * Builds scene objects from factories registered under an address and reads text files below an
 * asset root, at once or through queued operations. The async calls wrap the matching direct call
 * in a closure, and the runtime's Loads phase runs it once its latency has passed. Each closure
 * stores its result in the operation before completing it, so listeners find it there. A prefab
 * needs to be registered by the time its closure runs, not when it is asked for.
 */
#include "platform/assets/Assets.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace platform {

namespace {

// A queued load; readyAt is on the realtimeSinceStartup scale, in seconds.
struct Pending {
    double readyAt = 0;
    std::function<void()> finish;
};

struct AssetState {
    std::map<std::string, PrefabFactory, std::less<>> prefabs;
    std::filesystem::path root = TORVALO_ASSET_DIR;
    double latency = 0;
    std::vector<Pending> pending;
    std::uint64_t hookedRuntime = 0;
    /// Every copy made, pruned as they go.
    std::vector<Ref<SceneObject>> copies;
};

// A function-local static is built on first use, so prefabs can be registered even during static
// initialisation.
AssetState& A() {
    static AssetState state;
    return state;
}

void ProcessPending() {
    auto& pending = A().pending;
    const double now = Time::realtimeSinceStartup();
    // Due work is moved out of the list before any of it runs. A finish may queue another load,
    // and that push_back would invalidate the iterators if the loop were still going.
    std::vector<Pending> due;
    for (auto it = pending.begin(); it != pending.end();) {
        if (now + 1e-9 >= it->readyAt) {
            due.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& p : due) p.finish();
}

/// Hooks the store into the current runtime's frame (again after a runtime is replaced).
void EnsureHooked() {
    // Runtimes are replaced between tests; pending work of an old one is dropped with it.
    Runtime& runtime = Runtime::Instance();
    // The id check makes this cheap to call on each request and keeps ProcessPending from being
    // added twice to one runtime.
    if (A().hookedRuntime == runtime.id()) return;
    A().hookedRuntime = runtime.id();
    A().pending.clear();
    runtime.AddSystem(SystemPhase::Loads, ProcessPending);
}

void Enqueue(std::function<void()> finish) {
    EnsureHooked();
    // Never complete within the call: callers subscribe to completion after asking.
    const double latency = std::max(A().latency, 1e-6);
    // With a latency of 0.25 s, a load asked for at 10.0 is ready at 10.25: a pass at 10.2 leaves
    // it, the next one past that time runs it.
    A().pending.push_back({Time::realtimeSinceStartup() + latency, std::move(finish)});
}

}  // namespace

void Assets::CompleteOp(AsyncOperation& op, bool ok, std::string error) { op.Complete(ok, std::move(error)); }

void Assets::RegisterPrefab(const std::string& address, PrefabFactory factory) {
    // Registering an address again replaces its factory.
    A().prefabs[address] = std::move(factory);
}

bool Assets::HasPrefab(const std::string& address) { return A().prefabs.count(address) != 0; }

SceneObject* Assets::CreateRoot(std::string name, const InstantiateParams& params) {
    // The pose is set before the prefab adds any component, so nothing wakes in the wrong place.
    SceneObject* root = SceneObject::Create(std::move(name), params.parent);
    if (params.position) root->transform().SetPosition(*params.position);
    if (params.rotation) root->transform().SetRotation(*params.rotation);
    return root;
}

SceneObject* Assets::Instantiate(const std::string& address, InstantiateParams params) {
    auto it = A().prefabs.find(address);
    if (it == A().prefabs.end()) {
        Log::Error("No asset at address '" + address + "'");
        return nullptr;
    }
    // An exception from a factory is logged and becomes null, the same answer as for an unknown
    // address, so callers have one failure to check.
    try {
        SceneObject* copy = it->second(params);
        if (copy) {
            auto& copies = A().copies;
            // Dead references are swept only once 64 entries have gathered, which spares most
            // early calls the scan. Living copies stay, so the list may grow past 64.
            if (copies.size() >= 64) std::erase_if(copies, [](const Ref<SceneObject>& c) { return !c.Get(); });
            copies.emplace_back(copy);
        }
        return copy;
    } catch (const std::exception& e) {
        Log::Error("Asset '" + address + "' could not be built: " + e.what());
        return nullptr;
    }
}

std::shared_ptr<InstantiateOperation> Assets::InstantiateAsync(const std::string& address, InstantiateParams params) {
    auto op = std::make_shared<InstantiateOperation>();
    // The closure's params hold a bare parent pointer that can go stale while the load waits; this
    // reference notices the destruction. hadParent is needed beside it because an empty reference
    // alone could also mean that no parent was given.
    Ref<SceneObject> parentRef(params.parent ? &params.parent->sceneObject() : nullptr);
    const bool hadParent = params.parent != nullptr;
    Enqueue([op, address, params, parentRef, hadParent]() mutable {
        if (hadParent && !parentRef) {
            CompleteOp(*op, false, "the parent was destroyed while '" + address + "' loaded");
            return;
        }
        SceneObject* copy = Instantiate(address, params);
        op->result = Ref<SceneObject>(copy);
        CompleteOp(*op, copy != nullptr, copy ? "" : "could not instantiate '" + address + "'");
    });
    return op;
}

void Assets::ReleaseInstance(SceneObject* instance) { SceneObject::Destroy(instance); }

std::size_t Assets::LiveCopies() {
    auto& copies = A().copies;
    std::erase_if(copies, [](const Ref<SceneObject>& c) { return !c.Get(); });
    return copies.size();
}

bool Assets::IsSafeAddress(const std::string& address) {
    // Joining an absolute path to the root with operator/ would discard the root, so a leading
    // slash is refused.
    if (address.empty() || address.front() == '/') return false;
    for (char c : address) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    std::stringstream parts(address);
    std::string part;
    // Whole parts are compared: "maps/../x" and "a//b" fail, while "a..b" passes.
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..") return false;
    return true;
}

std::filesystem::path Assets::PathOf(const std::string& address) { return A().root / address; }

std::optional<std::string> Assets::ReadText(const std::string& address, std::string& error) {
    // PathOf only joins and checks nothing, so the address is tested before the path is made.
    if (!IsSafeAddress(address)) {
        error = "'" + address + "' is not a plain relative path inside the asset folder";
        return std::nullopt;
    }
    const auto path = PathOf(address);
    // Binary mode keeps line endings as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return std::nullopt;
    }
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::shared_ptr<TextOperation> Assets::LoadTextAsync(const std::string& address) {
    auto op = std::make_shared<TextOperation>();
    Enqueue([op, address] {
        std::string error;
        auto text = ReadText(address, error);
        if (text) op->text = std::move(*text);
        if (!text) Log::Error(error);
        // A failed read still completes the operation, with the reason, so nobody waits for it
        // forever.
        CompleteOp(*op, text.has_value(), error);
    });
    return op;
}

void Assets::SetRoot(const std::filesystem::path& root) { A().root = root; }
const std::filesystem::path& Assets::Root() { return A().root; }
// A negative latency counts as zero; loads already queued keep the time they were given.
void Assets::SetSimulatedLatency(double seconds) { A().latency = std::max(0.0, seconds); }
double Assets::SimulatedLatency() { return A().latency; }
std::size_t Assets::PendingCount() { return A().pending.size(); }

}  // namespace platform
