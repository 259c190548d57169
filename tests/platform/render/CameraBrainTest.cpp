// The virtual-camera brain: the highest live priority wins, changes blend with ease in and out.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBrain.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderStats.h"
#include "platform/render/VirtualCamera.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Checks that the brain picks one of several virtual cameras and writes its pose and lens into the
// real camera, and that the camera converts between world and screen points. The fixture builds
// one object holding both the camera and the brain, and the tests add virtual cameras as separate
// objects. A change to a priority, target or enabled state shows after frames have run, so the
// tests alter something, step frames and then read the real camera. The timings rely on a frame
// lasting 1/60 s.
class CameraBrainTest : public torvalo::test::RuntimeFixture {
protected:
    CameraBrainTest() {
        SceneObject* o = SceneObject::Create("Main Camera");
        camera = o->AddComponent<Camera>();
        brain = o->AddComponent<CameraBrain>();
    }
    // Creates a new object on each call, so the order of calls is the order of enabling, which
    // settles ties in priority. The settings are assigned after AddComponent but before a frame
    // runs, so the brain first judges the camera with its final priority.
    VirtualCamera* Placement(const char* name, Vec3 at, int priority, float fov = 60.0f) {
        SceneObject* o = SceneObject::Create(name);
        o->transform().SetPosition(at);
        auto* v = o->AddComponent<VirtualCamera>();
        v->priority = priority;
        v->fieldOfView = fov;
        return v;
    }
    // Reads the real camera's position, which is what the brain produced, not the position of a
    // virtual camera.
    Vec3 CameraAt() const { return camera->transform().position(); }

    Camera* camera;
    CameraBrain* brain;
};

TEST_F(CameraBrainTest, FilmsTheHighestPriorityAtOnceOnTheFirstFrame) {
    Placement("Low", {0, 0, 0}, 5);
    VirtualCamera* high = Placement("High", {10, 2, 0}, 20, 45.0f);
    high->farClipPlane = 350.0f;
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), high);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt(), Vec3(10, 2, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 45.0f);
    EXPECT_FLOAT_EQ(camera->farClipPlane, 350.0f);
}

TEST_F(CameraBrainTest, BlendsToANewWinnerEasingInAndOut) {
    VirtualCamera* a = Placement("A", {0, 0, 0}, 10, 40.0f);
    VirtualCamera* b = Placement("B", {8, 0, 0}, 5, 80.0f);
    Frames(1);
    ASSERT_EQ(brain->ActiveVirtualCamera(), a);

    // Raising the priority of a camera that is already live is enough to start a blend; nothing
    // has to be enabled again.
    b->priority = 30;  // takes over; the default blend lasts 0.5 s
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), b);
    EXPECT_TRUE(brain->IsBlending());
    // Taken one frame, or 1/30 of the blend, after the switch. Linear motion would already be at
    // 8/30, about 0.27, and would fail the 0.1 limit below.
    const float early = CameraAt().x;
    Frames(14);  // 0.25 s in: half way, as ease in-out is symmetric
    EXPECT_NEAR(CameraAt().x, 4.0f, 0.05f);
    // The lens blends along with the position: half way from 40 to 80 degrees is 60.
    EXPECT_NEAR(camera->fieldOfView, 60.0f, 0.5f);
    EXPECT_LT(early, 0.1f);  // eased: the first frame barely moves
    // Brings the total to 31 frames, about 0.517 s, just past the 0.5 s blend, so the end pose can
    // be compared exactly.
    Frames(16);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt(), Vec3(8, 0, 0));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 80.0f);
}

TEST_F(CameraBrainTest, TiesGoToTheMostRecentlyEnabledAndDisablingFallsBack) {
    VirtualCamera* first = Placement("First", {1, 0, 0}, 10);
    VirtualCamera* second = Placement("Second", {2, 0, 0}, 10);
    // With no blend time the new winner's pose is complete after a single frame, so the positions
    // below can be compared exactly.
    brain->defaultBlendTime = 0.0f;  // cut
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), second);
    first->MoveToTopOfPrioritySubqueue();
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), first);
    EXPECT_EQ(CameraAt(), Vec3(1, 0, 0));
    first->SetEnabled(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), second);
    EXPECT_EQ(CameraAt(), Vec3(2, 0, 0));
    // Deactivating the whole object takes a camera out of the contest just as disabling the
    // component did above.
    second->sceneObject().SetActive(false);
    Frames(1);
    EXPECT_EQ(brain->ActiveVirtualCamera(), nullptr);
    EXPECT_EQ(CameraAt(), Vec3(2, 0, 0));  // stays where it was
}

TEST_F(CameraBrainTest, FollowsAndAimsAtTargetsWithOffsetsInTheirAxes) {
    SceneObject* car = SceneObject::Create("Car");
    car->transform().SetPosition({0, 0, 10});
    car->transform().SetEulerAngles({0, 90, 0});  // facing +X
    VirtualCamera* chase = Placement("Chase", {0, 0, 0}, 10);
    chase->SetFollow(&car->transform());
    chase->followOffset = {0, 2, -5};  // behind and above, in the car's axes
    Frames(1);
    // The car's forward is +X, so -5 along it moves x from 0 to -5 while z stays at the car's 10.
    EXPECT_NEAR(CameraAt().x, -5.0f, 1e-4f);
    EXPECT_NEAR(CameraAt().y, 2.0f, 1e-4f);
    EXPECT_NEAR(CameraAt().z, 10.0f, 1e-4f);
    EXPECT_NEAR(camera->transform().forward().x, 1.0f, 1e-4f);  // same heading as the car

    chase->SetLookAt(&car->transform());
    // Raises the aim point to (0, 2, 10), level with the camera at (-5, 2, 10). Without the offset
    // the view would tilt down by about 22 degrees and the dot product would drop to about 0.93.
    chase->lookAtOffset = {0, 2, 0};
    Frames(1);
    EXPECT_NEAR(glm::dot(camera->transform().forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);  // level, at the roof
    // The winner has not changed, so no blend starts and the camera keeps up with the moved target
    // within one frame.
    car->transform().SetPosition({0, 0, 20});
    Frames(1);
    EXPECT_NEAR(CameraAt().z, 20.0f, 1e-4f);

    // A target that is destroyed is simply dropped.
    SceneObject::Destroy(car);
    Frames(2);
    EXPECT_EQ(chase->follow(), nullptr);
    EXPECT_EQ(chase->lookAt(), nullptr);
}

TEST_F(CameraBrainTest, AnInterruptedBlendStartsFromWhereTheCameraIsAndSurvivesItsSource) {
    VirtualCamera* a = Placement("A", {0, 0, 0}, 10);
    VirtualCamera* b = Placement("B", {10, 0, 0}, 5);
    VirtualCamera* c = Placement("C", {0, 10, 0}, 1);
    Frames(1);
    b->priority = 20;
    // 16 of the 30 frames in the default blend, so the camera is a little over half way.
    Frames(16);  // part way to B
    const Vec3 mid = CameraAt();
    ASSERT_GT(mid.x, 1.0f);
    ASSERT_LT(mid.x, 9.0f);
    c->priority = 30;
    // The incoming camera's own blend time replaces the brain's default, making this blend 1 s
    // long.
    c->blendInTime = 1.0f;
    // A is the source of the blend still under way, so the new blend must not depend on it being
    // alive.
    SceneObject::Destroy(&a->sceneObject());
    Frames(1);
    EXPECT_TRUE(brain->IsBlending());
    EXPECT_NEAR(CameraAt().x, mid.x, 0.2f);  // no jump back to A or on to B
    // 61 frames in total, just over the 1 s blend.
    Frames(60);
    EXPECT_FALSE(brain->IsBlending());
    EXPECT_EQ(CameraAt(), Vec3(0, 10, 0));
}

TEST_F(CameraBrainTest, ScreenPointsAndRaysAgreeWithTheAxes) {
    Screen::SetSize(1600, 900);
    // No frame runs in this test, so the brain does not overwrite the pose and lens set here.
    camera->transform().SetPosition({0, 0, 0});
    camera->fieldOfView = 60.0f;
    const Vec3 ahead = camera->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(ahead.x, 800.0f, 1e-2f);
    EXPECT_NEAR(ahead.y, 450.0f, 1e-2f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    EXPECT_GT(camera->WorldToScreenPoint({3, 0, 10}).x, 800.0f);  // +X on the right
    EXPECT_LT(camera->WorldToScreenPoint({0, 3, 10}).y, 450.0f);  // +Y up; screen y grows down
    // The top edge of the picture is half the field of view above the view direction.
    const Vec3 top = camera->WorldToScreenPoint({0, 10.0f * std::tan(glm::radians(30.0f)), 10});
    EXPECT_NEAR(top.y, 0.0f, 0.5f);
    const auto ray = camera->ScreenPointToRay({1200, 450});
    // Scales the direction so that the point lies 10 further along z. The exact distance does not
    // matter, since points in front of the camera along one ray project to the same pixel.
    const Vec3 through = ray.origin + ray.direction * (10.0f / ray.direction.z);
    const Vec3 back = camera->WorldToScreenPoint(through);
    EXPECT_NEAR(back.x, 1200.0f, 0.05f);
    EXPECT_NEAR(back.y, 450.0f, 0.05f);
}

TEST_F(CameraBrainTest, AHeadlessRunDrawsNothing) {
    // Clears the published figures first, so that numbers left by an earlier test cannot be
    // mistaken for this run's.
    RenderStats::Publish({});
    SceneObject::Create("Box")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(1)), Material::Create("Standard"));
    // Looks along +Z at the box from 5 units away, so the zero counts do not come from an empty
    // view.
    Placement("View", {0, 0, -5}, 10);
    Frames(3);
    EXPECT_EQ(RenderStats::LastFrame().drawCalls, 0);
    EXPECT_EQ(RenderStats::LastFrame().cameras, 0);
    EXPECT_FALSE(backend().CanRender());
}

}  // namespace
