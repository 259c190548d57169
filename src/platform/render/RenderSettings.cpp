/*
 * Restores the shared scene lighting values; the numbers repeat the header's initialisers, so a
 * changed default has to change in both places.
 */
#include "platform/render/RenderSettings.h"

#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace platform {

void RenderSettings::Reset() {
    ambientLight = {0.42f, 0.48f, 0.57f, 1.0f};
    fog = false;
    fogColor = {0.68f, 0.75f, 0.83f, 1.0f};
    fogMode = FogMode::Linear;
    fogStartDistance = 0.0f;
    fogEndDistance = 300.0f;
    fogDensity = 0.01f;
    skybox.reset();
    sun.Reset();
}

}  // namespace platform
