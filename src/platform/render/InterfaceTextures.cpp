/*
 * Hands out image ids for textures and resolves them back through two maps that must stay in step.
 * The registry holds weak references only, so an id never keeps its texture alive; dead entries
 * are dropped when IdOf next meets a new texture.
 */
#include "platform/render/InterfaceTextures.h"

#include <unordered_map>

#include "platform/render/Texture.h"

namespace platform {
namespace {
struct Registry {
    std::unordered_map<std::uint32_t, std::weak_ptr<Texture>> byId;
    std::unordered_map<std::uint64_t, std::uint32_t> idOfTexture;
    std::uint32_t next = InterfaceTextures::kFirstId;
};
Registry& R() {
    static Registry r;
    return r;
}
}  // namespace

std::uint32_t InterfaceTextures::IdOf(const std::shared_ptr<Texture>& texture) {
    if (!texture) return 0;
    Registry& r = R();
    if (auto it = r.idOfTexture.find(texture->id()); it != r.idOfTexture.end()) return it->second;
    // Forget textures that are gone before handing out a new id.
    for (auto it = r.byId.begin(); it != r.byId.end();) {
        if (it->second.expired()) {
            // The reverse map is keyed by texture id, so the entry is found by value, and before
            // the erase below invalidates it.
            std::erase_if(r.idOfTexture, [&](const auto& e) { return e.second == it->first; });
            it = r.byId.erase(it);
        } else {
            ++it;
        }
    }
    const std::uint32_t id = r.next++;
    if (r.next == 0) r.next = kFirstId;  // after four thousand million textures, start over
    r.byId[id] = texture;
    r.idOfTexture[texture->id()] = id;
    return id;
}

std::shared_ptr<Texture> InterfaceTextures::Get(std::uint32_t id) {
    const Registry& r = R();
    const auto it = r.byId.find(id);
    // The caller gets shared ownership, or null if the texture died but its entry remains.
    return it == r.byId.end() ? nullptr : it->second.lock();
}

}  // namespace platform
