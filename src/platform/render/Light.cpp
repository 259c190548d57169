/*
 * Keeps one shared list of live lights, made on first use, and updates it as lights become live,
 * stop being live or are removed.
 */
#include "platform/render/Light.h"

namespace platform {
namespace {
LiveList<Light>& List() {
    static LiveList<Light> list;
    return list;
}
}  // namespace

Light::Light(LightType lightType) : type(lightType) {}

const std::vector<Light*>& Light::Live() { return List().items(); }

void Light::OnLiveChanged(bool live) {
    if (live)
        List().Add(this);
    else
        List().Remove(this);
}

// Does nothing if OnLiveChanged(false) already took the light off the list.
void Light::OnRemoved() { List().Remove(this); }

}  // namespace platform
