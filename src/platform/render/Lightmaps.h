#pragma once
// Baked light for static scenery. A map's lightmaps are laid over its ground seen from above: a
// renderer with a lightmapIndex samples lightmap (world x, z) * scale + offset through its
// lightmapScaleOffset, so no mesh needs a second set of texture coordinates, and walls take the
// texel just in front of them (offset along their normal). The lit shaders add the baked light to
// the live lights in the same draw; no pass is added.
//
// What a texel holds:
// - colour (sRGB): rgb the light of the map's own lamps on the surface seen from above, alpha the
//   share of the sky the surface sees (it scales the ambient light, darkening narrow streets and
//   the feet of walls);
// - direction (data, optional, with LightmapsMode::CombinedDirectional): rgb the main direction
//   the baked light comes from (x, y, z mapped from -1..1 to 0..1), alpha the height of the baked
//   surface over 0..kBakedHeightRange m, so faces turned away from the lamps and walls high above
//   the baked surface take less of it;
// - shadow mask (data, optional): red the sun's visibility (0 in the shadow of static scenery);
//   the sun's light is multiplied by the lesser of it and the live shadow map.
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"

namespace platform {

class Texture2D;

enum class LightmapsMode { NonDirectional, CombinedDirectional };

/// One lightmap: a colour image with its optional direction image and shadow mask.
struct LightmapData {
    std::shared_ptr<Texture2D> lightmapColor;
    std::shared_ptr<Texture2D> lightmapDir;
    std::shared_ptr<Texture2D> shadowMask;
};

/// The lightmaps the renderers' lightmapIndex refers to (one set for the whole world).
struct LightmapSettings {
    static inline std::vector<LightmapData> lightmaps;
    static inline LightmapsMode lightmapsMode = LightmapsMode::NonDirectional;
    /// The height the direction image's alpha 1 stands for (m).
    static constexpr float kBakedHeightRange = 64.0f;
    /// No lightmaps.
    static void Reset();
};

}  // namespace platform
