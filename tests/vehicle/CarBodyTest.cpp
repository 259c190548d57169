// The generated car bodies: every template's body leaves its wheels in sight, each car has a shape
// of its own, the chased and traffic cars build, and dearer cars are quicker on the test track.
#include <gtest/gtest.h>

#include <optional>

#include "data/CatalogueFiles.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Mesh.h"
#include "vehicle/CarBodyGeometry.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "VehicleTestSupport.h"

namespace torvalo::vehicle::test {
namespace {

using platform::Vec3;

/// Every shipped template: the catalogue's cars in order, then the others.
std::vector<CarTemplate> AllTemplates() {
    std::vector<CarTemplate> all;
    for (const VehicleData::Data& record : CatalogueFiles::LoadVehicles().records) {
        std::string error;
        std::optional<CarTemplate> t = CarTemplate::Load(record.vehicleId, error);
        // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a
        // value. A template that fails to load marks the test failed and is left out of the list,
        // and the rest are still checked.
        EXPECT_TRUE(t) << error;
        if (t) all.push_back(*t);
    }
    for (const std::string& address : CarTemplate::ExtraAddresses()) {
        std::string error;
        std::optional<CarTemplate> t = CarTemplate::LoadFile(address, error);
        EXPECT_TRUE(t) << error;
        if (t) all.push_back(*t);
    }
    return all;
}

/// Distance along the ray to the triangle, if it is hit.
std::optional<float> Hit(const Vec3& from, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c) {
    // Möller-Trumbore intersection: u and v are the hit point's weights along the two edges from
    // a, and t is the distance in lengths of dir, so callers need a unit dir to get metres.
    const Vec3 e1 = b - a, e2 = c - a, p = glm::cross(dir, e2);
    const float det = glm::dot(e1, p);
    // A determinant near zero means the ray runs parallel to the triangle, and the divisions below
    // would blow up. The sign is not tested, so triangles count from both sides.
    if (std::fabs(det) < 1e-9f) return std::nullopt;
    const Vec3 s = from - a;
    const float u = glm::dot(s, p) / det;
    const Vec3 q = glm::cross(s, e1);
    const float v = glm::dot(dir, q) / det, t = glm::dot(e2, q) / det;
    if (u < 0.0f || v < 0.0f || u + v > 1.0f || t <= 0.0f) return std::nullopt;
    return t;
}

TEST(CarBodyTest, EveryWheelShowsFromTheSide) {
    for (const CarTemplate& t : AllTemplates()) {
        const CarBodyGeometry g = CarBodyGeometry::Build(t);
        const platform::Mesh& body = *g.body;
        for (std::size_t w = 0; w < t.wheels.size(); ++w) {
            const CarTemplateWheel& wheel = t.wheels[w];
            const float side = wheel.position.x < 0.0f ? -1.0f : 1.0f;
            // The centre of the tyre's outer face: half the tyre width outward, and lowered by the
            // part of the suspension travel below the mount. With 0.2 m of travel and a target
            // position of 0.5, that is 0.1 m down.
            const Vec3 centre(wheel.position.x + side * t.wheelWidth * 0.5f, wheel.position.y - t.suspensionDistance * (1.0f - t.targetPosition),
                              wheel.position.z);
            // Looking at the tyre's outer face from the side, nothing of the body is in the way.
            int covered = 0;
            // Twelve points, 30 degrees apart, on a circle at 85% of the wheel radius, each with a
            // ray pointing straight out from the car.
            for (int k = 0; k < 12; ++k) {
                const float a = glm::two_pi<float>() * float(k) / 12.0f;
                const Vec3 from = centre + Vec3(0.0f, std::sin(a), std::cos(a)) * t.wheelRadius * 0.85f;
                for (std::size_t i = 0; i + 2 < body.indices.size(); i += 3) {
                    const auto d = Hit(from, {side, 0.0f, 0.0f}, body.positions[body.indices[i]], body.positions[body.indices[i + 1]],
                                       body.positions[body.indices[i + 2]]);
                    // Only body within 1 m outside the tyre counts, and the break makes each point
                    // count once however many triangles cover it.
                    if (d && *d < 1.0f) {
                        ++covered;
                        break;
                    }
                }
            }
            // A little overlap is allowed, such as an arch edge over the top of the tyre: 2 hidden
            // points pass, 3 fail.
            EXPECT_LE(covered, 2) << t.name << " wheel " << w << ": " << covered << " of 12 points on the tyre are hidden";
        }
    }
}

TEST(CarBodyTest, EveryCarHasItsOwnShapeWithPaintTrimAndGlass) {
    const std::vector<CarTemplate> all = AllTemplates();
    std::vector<CarBodyGeometry> shapes;
    for (const CarTemplate& t : all) {
        shapes.push_back(CarBodyGeometry::Build(t));
        // Valid only until the next push_back, which may move the elements, so it is taken afresh
        // on each pass.
        const CarBodyGeometry& g = shapes.back();
        EXPECT_EQ(g.body->subMeshCount(), 2u) << t.name;
        EXPECT_GT(g.windows->triangleCount(), 0u) << t.name;
        // The collider holds the body: it reaches the roof and both ends.
        float top = 0.0f, front = -10.0f, back = 10.0f;
        // The starting values lie beyond what a car reaches, so the hull's own points replace
        // them. An empty hull would leave front at -10 and back at 10 and fail the checks below.
        for (const Vec3& p : g.hull) {
            top = std::max(top, p.y);
            front = std::max(front, p.z);
            back = std::min(back, p.z);
        }
        EXPECT_GE(top, g.roofY - 0.01f) << t.name;
        // The body is centred on its origin along z, so a 4.4 m long car must reach from -2.2 to
        // 2.2.
        EXPECT_NEAR(front, t.bodySize.z * 0.5f, 0.01f) << t.name;
        EXPECT_NEAR(back, -t.bodySize.z * 0.5f, 0.01f) << t.name;
    }
    // Compares each pair once. The two lists were filled in step, so one index gives both the
    // shape and its name.
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j)
            EXPECT_NE(shapes[i].body->positions, shapes[j].body->positions) << all[i].name << " and " << all[j].name;
}

class CarBodyBuildTest : public torvalo::test::RuntimeFixture {};

TEST_F(CarBodyBuildTest, TheChasedAndTrafficCarsBuildAsDrivableCars) {
    platform::Scene* scene = platform::Scenes::GetActiveScene();
    ASSERT_NE(scene, nullptr);
    for (const std::string& address : CarTemplate::ExtraAddresses()) {
        std::string error;
        const std::optional<CarTemplate> t = CarTemplate::LoadFile(address, error);
        ASSERT_TRUE(t) << error;
        platform::SceneObject* car = CarBuilder::Build(*t, *scene, {0, 0.2f, 0}, platform::Quat(1, 0, 0, 0));
        auto* controller = car->GetComponent<VehicleController>();
        ASSERT_NE(controller, nullptr) << address;
        EXPECT_EQ(controller->wheels.size(), t->wheels.size()) << address;
        // Lets the built car run for two frames, so the test covers more than construction.
        Frames(2);
        platform::SceneObject::Destroy(car);
        Frames(1);
    }
}

class CarLadderTest : public TrackFixture {};

TEST_F(CarLadderTest, DearerCarsPullHarderAndRunFaster) {
    // Pairs from the cheap and the dear end of the catalogue, raced side by side.
    const std::pair<VehicleIds::Ids, VehicleIds::Ids> pairs[] = {
        {VehicleIds::Ids::DadgeChallenger, VehicleIds::Ids::Aventadoor},
        {VehicleIds::Ids::TroyadaGT86, VehicleIds::Ids::McClalenP1},
    };
    // Each car gets its own lane 20 m from the last: the first pair stands at -25 and -45, the
    // second at -65 and -85.
    float x = -25.0f;
    for (const auto& [cheap, dear] : pairs) {
        SCOPED_TRACE(EnumText(cheap) + " against " + EnumText(dear));
        ClearControls();
        VehicleController* cars[2];
        const VehicleIds::Ids ids[2] = {cheap, dear};
        for (int i = 0; i < 2; ++i) {
            platform::SceneObject* car =
                CarBuilder::Build(CarTemplate::LoadOrDefault(ids[i]), *scene_, {x, 0.05f, 0.0f}, platform::Quat(1, 0, 0, 0));
            cars[i] = car->GetComponent<VehicleController>();
            x -= 20.0f;
        }
        // The cars start slightly above the ground, so they get a second to settle before the
        // throttle opens and the timing starts.
        RunFor(1.0);
        // One shared flag drives both cars, so they get the same throttle from the same frame.
        TempData::acceleratePressed = true;
        double reached[2] = {-1.0, -1.0};
        float fastest[2] = {0.0f, 0.0f};
        // 1800 frames at 60 per second, which is 30 s of driving.
        for (int frame = 0; frame < 60 * 30; ++frame) {
            Frames(1);
            for (int i = 0; i < 2; ++i) {
                fastest[i] = std::max(fastest[i], cars[i]->speed() * 3.6f);
                // -1 means not reached yet, so only the first frame at 100 km/h or more is kept:
                // frame 300 is recorded as 5 s.
                if (reached[i] < 0.0 && fastest[i] >= 100.0f) reached[i] = frame / 60.0;
            }
        }
        // Released before the ASSERTs, which leave the test early when they fail.
        TempData::acceleratePressed = false;
        ASSERT_GT(reached[0], 0.0);
        // Needed before the comparison: a dear car that never got to 100 km/h would still hold -1
        // and pass as the quicker one.
        ASSERT_GT(reached[1], 0.0);
        // If the cheap car takes 10 s, the dear one must need less than 8.5 s. The speed check
        // compares peaks: against 200 km/h it must exceed 230.
        EXPECT_LT(reached[1], reached[0] * 0.85) << "0-100 km/h: " << reached[1] << " s against " << reached[0] << " s";
        EXPECT_GT(fastest[1], fastest[0] * 1.15f) << "after 30 s: " << fastest[1] << " km/h against " << fastest[0] << " km/h";
        for (VehicleController* car : cars) platform::SceneObject::Destroy(&car->sceneObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace torvalo::vehicle::test
