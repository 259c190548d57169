// The baked lighting of a small yard: a lamp's pool of light with its direction, the shade of a
// tall building on the sky, roofs seen for what they are, and the files the game reads back.
#include <gtest/gtest.h>

#include <sstream>

#include "LightingBaker.h"
#include "MapBuilder.h"
#include "content/MapLighting.h"
#include "platform/assets/Assets.h"
#include "platform/render/Lightmaps.h"
#include "platform/render/Texture2D.h"
#include "support/TempDir.h"

namespace torvalo::test {
namespace {

using mapgen::BakedLighting;

/// A 100 x 100 m yard on a slab at y 0: a lamp at (-30, -30) reaching east, a 30 m tower centred
/// on (20, 20), 20 m square.
MapData Yard() {
    mapgen::MapBuilder b(MapId::City, "Yard", {-50, -50}, {100, 100}, 0, 1);
    b.Box("slab", {0, -0.5f, 0}, {100, 1, 100}, "asphalt_road", "asphalt");
    b.Lamp({-30, 0, -30}, 90);
    b.Building(20, 20, 0, {20, 30, 20}, 0, "office", "concrete", "roof");
    return b.Take();
}

struct Texel {
    const BakedLighting& b;
    /// The texel over a point of the ground (the image's top row is the north edge).
    std::size_t At(float x, float z) const {
        const int col = std::clamp(int((x - b.minX) / b.sizeX * float(b.width)), 0, b.width - 1);
        const int row = std::clamp(int((b.minZ + b.sizeZ - z) / b.sizeZ * float(b.height)), 0, b.height - 1);
        return (std::size_t(row) * std::size_t(b.width) + std::size_t(col)) * 4;
    }
    int Light(float x, float z) const { return b.nightColour[At(x, z)]; }
    int Sky(float x, float z) const { return b.nightColour[At(x, z) + 3]; }
    float Height(float x, float z) const {
        return float(b.nightDirection[At(x, z) + 3]) / 255.0f * platform::LightmapSettings::kBakedHeightRange;
    }
    float Dir(float x, float z, int axis) const { return float(b.nightDirection[At(x, z) + std::size_t(axis)]) / 127.5f - 1.0f; }
};

TEST(LightingBakerTest, ALampLightsAPoolAndABuildingTakesSkyFromTheGroundAtItsFoot) {
    const MapData yard = Yard();
    const BakedLighting baked = mapgen::BakeLighting(yard, {});
    ASSERT_EQ(baked.width, 40);
    ASSERT_EQ(baked.height, 40);
    const Texel t{baked};
    // The lamp's head hangs 1.6 m east of its foot: brightest under it, fading with distance.
    EXPECT_GT(t.Light(-28.4f, -30), 200);
    EXPECT_GT(t.Light(-28.4f, -30), t.Light(-20, -30));
    EXPECT_GT(t.Light(-20, -30), t.Light(-12, -30));
    EXPECT_EQ(t.Light(10, 40), 0) << "beyond its reach";
    // East of the lamp the light comes from the west and from above.
    EXPECT_LT(t.Dir(-20, -30, 0), -0.3f);
    EXPECT_GT(t.Dir(-20, -30, 1), 0.3f);
    // The day has no lamp light at all.
    EXPECT_EQ(baked.dayColour[t.At(-28.4f, -30)], 0);
    // The open yard sees nearly all the sky; the ground at the tower's foot about half; its roof all.
    EXPECT_GT(t.Sky(-40, 40), 240);
    EXPECT_LT(t.Sky(8.5f, 20), 180);
    EXPECT_GT(t.Sky(20, 20), 240);
    EXPECT_NEAR(t.Height(20, 20), 30.0f, 0.5f);
    EXPECT_NEAR(t.Height(-40, 40), 0.0f, 0.5f);
}

TEST(LightingBakerTest, TheWrittenFilesAreWhatTheGameReads) {
    TempDir dir;
    std::ostringstream out, err;
    ASSERT_TRUE(mapgen::WriteLighting(Yard(), dir.Path(), "yard", out, err)) << err.str();
    const auto root = platform::Assets::Root();
    platform::Assets::SetRoot(dir.Path());
    const auto lit = MapLighting::LoadIfPresent("yard.lighting.json");
    platform::Assets::SetRoot(root);
    ASSERT_TRUE(lit.has_value());
    ASSERT_EQ(lit->scenarios.size(), 2u);
    EXPECT_EQ(lit->scenarios[0].name, "day");
    EXPECT_EQ(lit->scenarios[1].name, "night");
    ASSERT_EQ(lit->scenarios[1].direction.size(), 1u);
    EXPECT_EQ(lit->LightmapAt(0, 0), 0);
    // The night image under the lamp is bright, north row at the top.
    const auto& night = *lit->scenarios[1].colour[0];
    const int col = int((-28.4f + 50.0f) / 100.0f * float(night.width()));
    const int row = int((-30.0f + 50.0f) / 100.0f * float(night.height()));
    EXPECT_GT(night.GetPixel(col, row).r, 0.75f);
}

}  // namespace
}  // namespace torvalo::test
