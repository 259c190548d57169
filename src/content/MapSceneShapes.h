#pragma once
// Low-poly meshes and collision triangles for the map primitives, added to merged builders so a
// cell's scenery costs a handful of draw calls.
#include <cstdint>
#include <memory>
#include <vector>

#include "content/MapData.h"
#include "platform/core/MathTypes.h"

namespace platform {
class Mesh;
class MeshBuilder;
}

namespace torvalo {

/// Triangles in one space (static trimesh colliders).
struct TriangleSoup {
    std::vector<platform::Vec3> vertices;
    std::vector<std::uint32_t> indices;

    /// A box of the given full size (m) through a placement.
    void AddBox(const platform::Mat4& placement, const platform::Vec3& size);
    /// An upright prism round the y axis (radius, height in m) through a placement.
    void AddPrism(const platform::Mat4& placement, float radius, float height, int sides);
};

struct MapSceneShapes {
    /// Position, rotation and scale of a map transform as a matrix.
    static platform::Mat4 Placement(const MapTransform& transform);
    /// The visible mesh of a primitive, coloured from the palette.
    static void AddVisual(platform::MeshBuilder& builder, const MapPrimitive& primitive);
    /// The solid shape of a primitive that is not drivable ground (buildings, poles, trunks).
    static void AddSolid(TriangleSoup& soup, const MapPrimitive& primitive);
    /// A breakable prop, drawn in its style.
    static void AddBreakable(platform::MeshBuilder& builder, const MapBreakable& breakable);
    /// A traffic light on its pole, facing along its yaw.
    /// Roof plant, masts and air-conditioning units of office and apartment blocks (drawn from
    /// the highest quality only).
    static void AddRoofDetails(platform::MeshBuilder& builder, const MapPrimitive& building);
    /// The windows of an office or apartment block that are lit by night (about a third, chosen by
    /// the building's id, so a block looks the same every night); nothing for other buildings.
    static void AddLitWindows(platform::MeshBuilder& builder, const MapPrimitive& building);
    /// The lit underside of a lamp's head, drawn over the head by night.
    static void AddLampGlow(platform::MeshBuilder& builder, const MapPrimitive& lamp);
    static void AddTrafficLight(platform::MeshBuilder& builder, const MapTrafficLight& light);
    /// The lit amber lens of a traffic light, in the light's own space.
    static std::shared_ptr<platform::Mesh> TrafficLightLens();

    /// A wedge of full size (m) rising along +z from the bottom at -z/2 to full height at +z/2.
    static void AddWedge(platform::MeshBuilder& builder, const platform::Vec3& size);
    /// The corners of that wedge (for convex colliders).
    static std::vector<platform::Vec3> WedgePoints(const platform::Vec3& size);
    /// An upright cone from a base circle at y = 0 to the apex at y = height (m), flat shaded.
    static void AddCone(platform::MeshBuilder& builder, float radius, float height, int sides);
    /// A gem: an octahedron with the given radius and height (m), flat shaded.
    static void AddGem(platform::MeshBuilder& builder, float radius, float height);
};

}  // namespace torvalo
