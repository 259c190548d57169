// Prefabs and data by address, delivered on later frames, with simulated latency.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>

#include "platform/assets/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"

using namespace platform;

namespace {

struct Body : Behaviour {
    // Starts at -1 so that a Body that never woke differs from one that woke at the origin.
    Vec3 wokeAt{-1.0f};
    void Awake() override { wokeAt = transform().position(); }
};

class AssetStore : public torvalo::test::RuntimeFixture {
protected:
    // The latency is static, so it is set to 0 here and again in the destructor; a delay set by
    // one test does not reach the next.
    AssetStore() {
        Assets::SetSimulatedLatency(0);
        Assets::RegisterPrefab("cars/test", [](const InstantiateParams& p) {
            // CreateRoot receives the pose before Body is added, so the root is already in place
            // when Body wakes. Adding the component before the pose was applied would record the
            // wrong position.
            SceneObject* root = Assets::CreateRoot("TestCar", p);
            root->AddComponent<Body>();
            SceneObject::Create("Wheel", &root->transform());
            return root;
        });
        // The return type is written out because the body only throws, and the lambda would
        // otherwise be deduced to return void.
        Assets::RegisterPrefab("cars/broken", [](const InstantiateParams&) -> SceneObject* {
            throw std::runtime_error("cars/broken.json: wheel 2: radius must be > 0");
        });
    }
    ~AssetStore() override { Assets::SetSimulatedLatency(0); }
};

TEST_F(AssetStore, InstantiatesCopiesOnALaterFrameWithThePoseInPlaceBeforeWaking) {
    auto op = Assets::InstantiateAsync("cars/test", {nullptr, Vec3(5, 0, 7), std::nullopt});
    // Even with no latency the result is not ready within the call, so there is time to attach a
    // callback.
    EXPECT_FALSE(op->isDone());
    bool called = false;
    op->OnCompleted([&](AsyncOperation& done) { called = done.succeeded(); });
    Frames(1);
    ASSERT_TRUE(op->isDone());
    EXPECT_TRUE(called);
    ASSERT_TRUE(op->result);
    EXPECT_EQ(op->result->GetComponent<Body>()->wokeAt, Vec3(5, 0, 7));
    SceneObject* second = Assets::Instantiate("cars/test");
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, op->result.Get());
    EXPECT_NE(second->transform().Find("Wheel"), nullptr);
    // The object goes at the next frame, not in this call, so the reference made on the next line
    // still starts from a live object.
    Assets::ReleaseInstance(second);
    Ref<SceneObject> ref(second);
    Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(AssetStore, SimulatedLatencyDelaysCompletion) {
    Assets::SetSimulatedLatency(0.5);
    auto op = Assets::InstantiateAsync("cars/test");
    // Stops short of the half second, at 0.45 s; the further 0.1 s takes it to 0.55 s, past the
    // limit.
    RunFor(0.45);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(Assets::PendingCount(), 1u);
    RunFor(0.1);
    EXPECT_TRUE(op->isDone());
}

TEST_F(AssetStore, FailuresCompleteWithAReasonAndALogLine) {
    LogCapture capture;
    auto unknown = Assets::InstantiateAsync("cars/nothing");
    auto broken = Assets::InstantiateAsync("cars/broken");
    Frames(1);
    // A failure still completes the operation, so code waiting on isDone is not left hanging. It
    // has to check succeeded before using the result, which is empty here.
    for (auto& op : {unknown, broken}) {
        EXPECT_TRUE(op->isDone());
        EXPECT_FALSE(op->succeeded());
        EXPECT_FALSE(op->result);
    }
    EXPECT_TRUE(capture.Contains("cars/nothing"));
    // The text of the exception thrown by the prefab function reaches the log, so the cause can be
    // read there.
    EXPECT_TRUE(capture.Contains("radius must be > 0"));
}

TEST_F(AssetStore, DataFilesAreReadOnlyFromInsideTheAssetFolder) {
    torvalo::test::TempDir dir;
    std::ofstream(dir.Path() / "remote.json") << "{\"x\": 1}";
    // The root is static, so it is saved here and put back at the end for the tests that follow.
    const auto savedRoot = Assets::Root();
    Assets::SetRoot(dir.Path());
    auto op = Assets::LoadTextAsync("remote.json");
    Frames(1);
    EXPECT_TRUE(op->succeeded());
    EXPECT_EQ(op->text, "{\"x\": 1}");
    struct Case {
        const char* address;
        bool safe;
    };
    // One plain relative path passes. The refused ones are a leading parent step, an absolute
    // path, parent steps further in, an empty segment, a space and an empty address.
    for (Case c : {Case{"maps/city.json", true}, Case{"../etc/passwd", false}, Case{"/etc/passwd", false},
                   Case{"maps/../../x", false}, Case{"maps//x", false}, Case{"a b", false}, Case{"", false}}) {
        EXPECT_EQ(Assets::IsSafeAddress(c.address), c.safe) << c.address;
    }
    std::string error;
    // Refused for the form of the address, and the reason says so. The missing file below has a
    // valid address and fails with its own name in the message instead.
    EXPECT_FALSE(Assets::ReadText("../secret", error));
    EXPECT_NE(error.find("not a plain relative path"), std::string::npos);
    EXPECT_FALSE(Assets::ReadText("missing.json", error));
    EXPECT_NE(error.find("missing.json"), std::string::npos);
    Assets::SetRoot(savedRoot);
}

}  // namespace
