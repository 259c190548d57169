// Procedural meshes, mesh validation, bounds and view-volume culling (no GL needed).
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/core/Bounds.h"
#include "platform/render/Frustum.h"
#include "platform/render/MeshBuilder.h"

using namespace platform;

namespace {

// Checks the geometry of generated meshes, the validation done by Apply, and the bounds and
// frustum tests used for culling. A table of shapes is run through one loop that compares triangle
// winding with the vertex normals and the overall size. Later tests cover ribbons, merged shapes
// and damaged meshes one at a time. The work is plain arithmetic on mesh data, so the order of the
// tests does not matter.
struct ShapeCase {
    const char* name;
    std::function<std::shared_ptr<Mesh>()> build;
    bool closed;        // every face points away from the centre
    // A zero size means the size is not checked, as for the bent ribbon.
    Vec3 boundsSize;
};

// Five by four samples, stored row by row, spaced 2 along x and 1 along z. That spans 4 x 2 = 8 by
// 3 x 1 = 3, and the heights run from 0 to 0.3 + 0.2 x 3 = 0.9, which are the sizes in the table.
std::shared_ptr<Mesh> Hills() {
    std::vector<float> h(5 * 4);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 5; ++i) h[j * 5 + i] = 0.3f * float(i % 2) + 0.2f * float(j);
    return MeshBuilder::Heightfield(h, 5, 4, {2.0f, 1.0f});
}

// The path turns from +Z to +X, so winding and normals are also tested round a bend, on the walls
// as well as the top.
std::shared_ptr<Mesh> Kerb() {
    const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 5}, {3, 0, 8}, {8, 0, 8}};
    return MeshBuilder::Ribbon(path, 1.0f, 0.2f);
}

// The round shapes use 16 and 20 segments, both divisible by four, so vertices can sit at both
// ends of x and of z. With 18 segments the mesh could not fill both axes to within the 1e-3
// tolerance.
const ShapeCase kShapes[] = {
    {"box", [] { return MeshBuilder::Box({2, 4, 6}); }, true, {2, 4, 6}},
    {"cylinder", [] { return MeshBuilder::Cylinder(1.0f, 3.0f, 16); }, true, {2, 3, 2}},
    {"sphere", [] { return MeshBuilder::Sphere(1.5f, 20, 12); }, true, {3, 3, 3}},
    {"plane", [] { return MeshBuilder::Plane(4, 2, 3, 2); }, false, {4, 0, 2}},
    {"heightfield", Hills, false, {8, 0.9f, 3}},
    {"ribbon", Kerb, false, {0, 0, 0}},
};

// Triangles wind so that cross(b - a, c - a) points the way their vertex normals do, and closed
// shapes point outward: the renderer culls the rest as back faces.
TEST(MeshBuilderTest, ShapesFaceOutwardWithMatchingNormalsAndBounds) {
    for (const ShapeCase& shape : kShapes) {
        const auto mesh = shape.build();
        ASSERT_GT(mesh->triangleCount(), 0u) << shape.name;
        ASSERT_EQ(mesh->normals.size(), mesh->positions.size()) << shape.name;
        const Vec3 centre = mesh->bounds().center;
        int checked = 0;
        for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
            const Vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                       c = mesh->positions[mesh->indices[i + 2]];
            const Vec3 face = glm::cross(b - a, c - a);
            // A triangle with almost no area, such as one collapsed at a pole, has no usable
            // direction. The count below makes sure that not all triangles were skipped this way.
            if (glm::length(face) < 1e-6f) continue;
            // The sum of the three normals stands in for their average; it needs no normalising
            // because just the sign of the dot product matters.
            const Vec3 normals = mesh->normals[mesh->indices[i]] + mesh->normals[mesh->indices[i + 1]] +
                                 mesh->normals[mesh->indices[i + 2]];
            EXPECT_GT(glm::dot(face, normals), 0.0f) << shape.name << " triangle " << i / 3;
            if (shape.closed) {
                // The vector from the centre to the middle of the triangle points outward. This
                // holds for convex shapes like those marked closed; a hollowed shape could fail it
                // while being correctly wound.
                EXPECT_GT(glm::dot(face, (a + b + c) / 3.0f - centre), 0.0f) << shape.name << " triangle " << i / 3;
            }
            ++checked;
        }
        EXPECT_GT(checked, 0) << shape.name;
        if (shape.boundsSize != Vec3(0.0f)) {
            const Vec3 size = mesh->bounds().size();
            EXPECT_NEAR(size.x, shape.boundsSize.x, 1e-3f) << shape.name;
            EXPECT_NEAR(size.y, shape.boundsSize.y, 1e-3f) << shape.name;
            EXPECT_NEAR(size.z, shape.boundsSize.z, 1e-3f) << shape.name;
        }
    }
}

TEST(MeshBuilderTest, RibbonFollowsThePathAtItsWidthAndHeight) {
    const std::vector<Vec3> path = {{0, 0, 0}, {0, 0, 10}};
    const auto flat = MeshBuilder::Ribbon(path, 2.0f);
    // Two path points make one segment, and its flat quad is two triangles.
    EXPECT_EQ(flat->triangleCount(), 2u);
    EXPECT_NEAR(flat->bounds().size().x, 2.0f, 1e-5f);
    EXPECT_NEAR(flat->bounds().size().z, 10.0f, 1e-5f);
    // uv.y runs in metres along the path, uv.x across it.
    float maxV = 0.0f;
    for (const Vec2& uv : flat->uvs) maxV = std::max(maxV, uv.y);
    EXPECT_NEAR(maxV, 10.0f, 1e-5f);

    const auto raised = MeshBuilder::Ribbon(path, 2.0f, 0.5f);
    // Each wall adds two triangles to the two on top: 2 + 2 x 2 = 6. There is no underside and
    // there are no end caps.
    EXPECT_EQ(raised->triangleCount(), 6u);  // top and two walls
    EXPECT_NEAR(raised->bounds().size().y, 0.5f, 1e-5f);
}

TEST(MeshBuilderTest, MergedShapesKeepTheirPlacementColoursAndSubMeshes) {
    MeshBuilder b;
    b.SetColor({1, 0, 0, 1});
    b.AddBox(Vec3(1.0f));
    b.BeginSubMesh();
    // The scale applies first, mirroring the box in x, and then it moves to x = 10, so it spans
    // 9.5 to 10.5. Mirroring reverses the winding, so the builder has to swap it back or the box
    // would be culled from outside.
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(10, 0, 0)) * glm::scale(Mat4(1.0f), Vec3(-1, 1, 1)));
    b.SetColor({0, 0, 1, 1});
    b.AddMesh(*MeshBuilder::Box(Vec3(1.0f)));
    const auto mesh = b.Build("Pair");
    ASSERT_EQ(mesh->subMeshCount(), 2u);
    // Six faces of two triangles with three indices each make 36, which is also where the second
    // sub-mesh starts.
    EXPECT_EQ(mesh->GetSubMesh(0).indexCount, 36u);
    EXPECT_EQ(mesh->GetSubMesh(1).firstIndex, 36u);
    EXPECT_NEAR(mesh->bounds().max().x, 10.5f, 1e-5f);
    // The colour in force when a shape is added goes into its vertices, so changing it later
    // leaves the first box red.
    EXPECT_EQ(mesh->colors.front(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(mesh->colors.back(), Vec4(0, 0, 1, 1));
    // The mirrored copy still faces outward.
    const SubMesh second = mesh->GetSubMesh(1);
    for (std::uint32_t i = second.firstIndex; i < second.firstIndex + second.indexCount; i += 3) {
        const Vec3 a = mesh->positions[mesh->indices[i]], b2 = mesh->positions[mesh->indices[i + 1]],
                   c = mesh->positions[mesh->indices[i + 2]];
        // Measured from the second box's own centre, as the centre of the merged mesh lies between
        // the two.
        EXPECT_GT(glm::dot(glm::cross(b2 - a, c - a), (a + b2 + c) / 3.0f - Vec3(10, 0, 0)), 0.0f);
    }
}

TEST(MeshTest, ApplyRejectsInconsistentDataNamingTheMesh) {
    struct Case {
        // Text that the exception message must contain, so that a mesh rejected for a different
        // reason fails the test.
        const char* fault;
        std::function<void(Mesh&)> spoil;
    };
    // Each entry breaks one rule. In the last, the first range is valid and the second runs from 3
    // to 303, far past the box's 36 indices, so the message has to name sub-mesh 1.
    const Case cases[] = {
        {"past the", [](Mesh& m) { m.indices.back() = 99; }},
        {"not a multiple of 3", [](Mesh& m) { m.indices.pop_back(); }},
        {"normals has", [](Mesh& m) { m.normals.pop_back(); }},
        {"uvs has", [](Mesh& m) { m.uvs.push_back({0, 0}); }},
        {"sub-mesh 1", [](Mesh& m) { m.subMeshes = {{0, 3}, {3, 300}}; }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that one fault does not carry over into the next.
        Mesh mesh(*MeshBuilder::Box(Vec3(1.0f)));
        mesh.name = "Crate";
        c.spoil(mesh);
        try {
            mesh.Apply();
            // Reached when Apply accepts the damaged mesh.
            ADD_FAILURE() << "accepted: " << c.fault;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find("Crate"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
        }
    }
    // A 2 by 3 grid needs six heights and gets five.
    EXPECT_THROW(MeshBuilder::Heightfield(std::vector<float>(5), 2, 3, {1, 1}), std::invalid_argument);
}

TEST(MeshTest, ApplyFillsMissingNormalsAndBumpsTheVersion) {
    Mesh mesh("Quad");
    mesh.positions = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    // For the first triangle, cross((0, 0, 1), (1, 0, 1)) is (0, 1, 0), so this order faces up.
    mesh.indices = {0, 1, 2, 0, 2, 3};
    const auto before = mesh.version();
    mesh.Apply();
    EXPECT_GT(mesh.version(), before);
    ASSERT_EQ(mesh.normals.size(), 4u);
    for (const Vec3& n : mesh.normals) EXPECT_NEAR(n.y, 1.0f, 1e-6f);  // these triangles face up
    EXPECT_EQ(mesh.bounds().max(), Vec3(1, 0, 1));
}

TEST(BoundsTest, TransformedBoxEnclosesTheRotatedCorners) {
    // The second value holds half sizes, so this box is 4 by 2 by 1.
    const Bounds b{{0, 0, 0}, {2, 1, 0.5f}};
    const Mat4 m = glm::translate(Mat4(1.0f), Vec3(5, 0, 0)) * glm::mat4_cast(EulerToQuat({0, 90, 0}));
    const Bounds t = b.Transformed(m);
    EXPECT_NEAR(t.center.x, 5.0f, 1e-5f);
    EXPECT_NEAR(t.extents.x, 0.5f, 1e-5f);  // turned a quarter: x and z swap
    EXPECT_NEAR(t.extents.z, 2.0f, 1e-5f);
    Bounds grown = b;
    grown.Encapsulate(Vec3(0, 3, 0));
    EXPECT_NEAR(grown.max().y, 3.0f, 1e-6f);
    // Growing to include a point above moves the top alone; the bottom stays at -1.
    EXPECT_NEAR(grown.min().y, -1.0f, 1e-6f);
}

TEST(FrustumTest, KeepsWhatIsAheadAndDropsWhatIsBehindOrBeyond) {
    const Mat4 view = glm::lookAtLH(Vec3(0), Vec3(0, 0, 1), Vec3(0, 1, 0));
    const Mat4 proj = glm::perspectiveLH_NO(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 100.0f);
    // The planes come from the combined matrix, projection times view, so boxes and points are
    // tested in world space.
    const Frustum f(proj * view);
    struct Case {
        Bounds box;
        bool visible;
    };
    // At depth 10 the half width is 10 x tan(30°) x 16/9, about 10.3. The box at x = 40 is well
    // outside, while the one at 9 reaches from 6 to 12 and crosses the edge. The last box spans z
    // from -1.5 to 0.5 and so crosses the near plane at 0.3.
    const Case cases[] = {
        {{{0, 0, 10}, Vec3(1)}, true},     // ahead
        {{{0, 0, -10}, Vec3(1)}, false},   // behind
        {{{0, 0, 150}, Vec3(1)}, false},   // past the far plane
        {{{40, 0, 10}, Vec3(1)}, false},   // far to the right
        {{{9, 0, 10}, Vec3(3)}, true},     // straddles the right edge
        {{{0, 0, -0.5f}, Vec3(1)}, true},  // around the camera
    };
    for (const Case& c : cases) EXPECT_EQ(f.Intersects(c.box), c.visible) << c.box.center.x << "," << c.box.center.z;
    EXPECT_TRUE(f.Contains({0, 0, 50}));
    EXPECT_FALSE(f.Contains({0, 0, -1}));
}

}  // namespace
