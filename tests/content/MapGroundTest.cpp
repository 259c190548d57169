// Ground heights from the map's records: boxes, ramps, cylinders and height grids.
#include <gtest/gtest.h>

#include "content/MapGround.h"

namespace torvalo::test {
namespace {

MapPrimitive Solid(PrimitiveKind kind, const platform::Vec3& at, const platform::Vec3& size, float yaw = 0) {
    MapPrimitive p;
    p.kind = kind;
    p.transform.position = at;
    p.transform.rotation = {0, yaw, 0};
    p.size = size;
    p.collider = true;
    p.surface = "concrete";
    return p;
}

TEST(MapGroundTest, HeightBelowEachKindOfGround) {
    MapData map;
    map.geometry.push_back(Solid(PrimitiveKind::Box, {0, -0.5f, 0}, {100, 1, 100}));
    // A ramp 2 m high over 10 m, rising toward +x (turned to yaw 90).
    map.geometry.push_back(Solid(PrimitiveKind::Ramp, {20, 1, 0}, {4, 2, 10}, 90));
    MapPrimitive hill = Solid(PrimitiveKind::Heightfield, {100, 0, 0}, {1, 1, 1});
    hill.heightfield = {2, 1, 10, {0, 2, 4, 1, 3, 5}};
    map.geometry.push_back(hill);
    MapPrimitive table = Solid(PrimitiveKind::Cylinder, {-20, 0.5f, 0}, {1, 1, 1});
    table.radius = 3;
    table.height = 1;
    map.geometry.push_back(table);
    MapPrimitive wall = Solid(PrimitiveKind::Box, {0, 5, 30}, {10, 10, 1});
    wall.surface.clear();  // solid but not ground
    map.geometry.push_back(wall);

    const struct {
        float x, z, fromY;
        std::optional<float> expected;
    } cases[] = {
        {0, 0, 10, 0.0f},           // the flat box top
        {20, 0, 10, 1.0f},          // the ramp's middle
        {24, 0, 10, 1.8f},          // near its high end
        {16, 0, 10, 0.2f},          // near its low end
        {0, 30, 20, 0.0f},          // a wall without a surface is not ground
        {0, 0, -3, std::nullopt},   // nothing below a point under the ground
        {105, 0, 10, 1.0f},         // the height grid, half way along its first cell edge
        {100, 10, 10, 1.0f},        // a sample
        {115, 5, 10, 3.5f},         // inside the second cell, on its diagonal
        {130, 0, 10, std::nullopt}, // beyond the grid (the box ends at x = 50)
        {-20, 2, 10, 1.0f},         // the cylinder's top
    };
    for (const auto& c : cases) {
        const auto h = MapGround::HeightBelow(map, c.x, c.z, c.fromY);
        ASSERT_EQ(h.has_value(), c.expected.has_value()) << c.x << ", " << c.z;
        if (h) {
            EXPECT_NEAR(*h, *c.expected, 1e-3f) << c.x << ", " << c.z;
        }
    }
}

TEST(MapGroundTest, VolumeContainsPointsInsideItsTurnedBox) {
    MapVolume v;
    v.transform.position = {10, 0, 0};
    v.transform.rotation = {0, 90, 0};
    v.size = {2, 2, 10};  // long along local z, which yaw 90 turns onto world x
    EXPECT_TRUE(v.Contains({14, 0, 0}));
    EXPECT_FALSE(v.Contains({10, 0, 4}));
}

}  // namespace
}  // namespace torvalo::test
