/*
 * Returns the global lightmap settings to their initial state, releasing the texture references
 * held.
 */
#include "platform/render/Lightmaps.h"

#include "platform/render/Texture2D.h"

namespace platform {

void LightmapSettings::Reset() {
    lightmaps.clear();
    lightmapsMode = LightmapsMode::NonDirectional;
}

}  // namespace platform
