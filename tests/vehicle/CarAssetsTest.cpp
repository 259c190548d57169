// Cars and rims in the asset store, the lamp-pair pattern, and the pattern curve.
#include <gtest/gtest.h>


#include "data/CatalogueFiles.h"
#include "platform/assets/Assets.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "support/RuntimeFixture.h"
#include "vehicle/CarAssets.h"
#include "vehicle/ExtraVisualLights.h"
#include "vehicle/GetRimColor.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo::vehicle::test {
namespace {

using platform::SceneObject;

// Builds catalogue cars and rims through the asset store and checks the parts other code reaches
// for: the manager, wheels, colour slots, camera rigs and the tinted rim material. The car and rim
// tests call RegisterCarAssets first, then instantiate by address and release each instance before
// the next one. The lamp tests build ExtraVisualLights by hand and drive it by direct Step calls
// or by running time. The curve test covers the interpolation that the lamp patterns rest on.
class CarAssetsTest : public torvalo::test::RuntimeFixture {};

TEST_F(CarAssetsTest, EveryCatalogueCarBuildsADrivableCarWithAManager) {
    RegisterCarAssets();
    const CatalogueFiles::Vehicles catalogue = CatalogueFiles::LoadVehicles();
    ASSERT_FALSE(catalogue.records.empty());
    for (const VehicleData::Data& record : catalogue.records) {
        SceneObject* car = platform::Assets::Instantiate(record.vehicle);
        ASSERT_NE(car, nullptr) << record.vehicle;
        auto* manager = car->GetComponent<VehicleManager>();
        ASSERT_NE(manager, nullptr) << record.vehicle;
        EXPECT_EQ(manager->vehicleType, record.vehicleId) << record.vehicle;
        ASSERT_NE(manager->vehicleControl, nullptr);
        EXPECT_GE(manager->vehicleControl->wheels.size(), 4u);
        EXPECT_EQ(manager->bodyColourData.size(), 1u);
        EXPECT_EQ(manager->windowColorData.size(), 1u);
        EXPECT_EQ(manager->underglowData.size(), 1u);
        EXPECT_EQ(manager->virtualCamsList.size(), 3u);
        // An equality between two conditions, so it fails both when the police car lacks the lamp
        // component and when any other car has it.
        EXPECT_EQ(car->GetComponent<ExtraVisualLights>() != nullptr, record.vehicleId == VehicleIds::Ids::PoliceCar);
        platform::Assets::ReleaseInstance(car);
        Frames(1);
    }
    // Walks the enum rather than the catalogue, so an id without a catalogue record still needs a
    // prefab under "cars/" plus its enum name.
    for (std::string_view name : EnumNames<VehicleIds::Ids>()) EXPECT_TRUE(platform::Assets::HasPrefab("cars/" + std::string(name)));
}

TEST_F(CarAssetsTest, EveryRimAddressBuildsItsOwnPaintableModel) {
    RegisterCarAssets();
    std::vector<std::vector<platform::Vec3>> shapes;
    const auto rims = CatalogueFiles::LoadRims();
    for (const RimData::Data& record : rims) {
        for (const std::string& address : {record.garageRim, record.worldRim}) {
            SceneObject* rim = platform::Assets::Instantiate(address);
            ASSERT_NE(rim, nullptr) << address;
            auto* paint = rim->GetComponent<GetRimColor>();
            ASSERT_NE(paint, nullptr) << address;
            auto* renderer = rim->GetComponent<platform::MeshRenderer>();
            // What the rim colour tints is what the renderer draws, also after it hands out copies.
            renderer->materials();
            EXPECT_EQ(paint->GetRimColorMaterial(), renderer->sharedMaterials()[0]) << address;
            // rfind with position 0 can match only at the start, so this is a prefix test: the
            // material's name may carry extra text after the record's name.
            EXPECT_EQ(paint->GetRimColorMaterial()->name.rfind(record.matRimColor, 0), 0u) << address;
            // Copies the vertex positions, because the instance is released on the next line while
            // the shapes are compared after the loop.
            shapes.push_back(renderer->mesh()->positions);
            platform::Assets::ReleaseInstance(rim);
        }
    }
    // Two addresses per record, so 10 rims must give 20 shapes. The garage and world models of one
    // rim must differ from each other too.
    ASSERT_EQ(shapes.size(), rims.size() * 2);
    for (std::size_t i = 0; i < shapes.size(); ++i)
        for (std::size_t j = i + 1; j < shapes.size(); ++j) EXPECT_NE(shapes[i], shapes[j]) << "rim models " << i << " and " << j;
}

class ExtraVisualLightsTest : public torvalo::test::RuntimeFixture {};

TEST_F(ExtraVisualLightsTest, EachStepShowsTheLampThePatternPicks) {
    struct Case {
        const char* name;
        std::vector<platform::Vec2> keys;
        std::int32_t maxSteps;
        const char* shown;  // per step: '1' light1, '2' light2, '-' neither
    };
    // The curve is read at the step number. The ramp gives -1, -0.5, 0, 0.5, 1 over its five
    // steps, and only the ends light a lamp, hence "2---1" before it wraps to "2". With no steps
    // the pattern stays on its first value, and without keys the curve is 0, which lights neither.
    const std::vector<Case> cases{
        {"alternating", {{0, 1}, {1, -1}}, 2, "12121"},
        {"ramp", {{0, -1}, {4, 1}}, 5, "2---12"},
        {"no steps", {{0, 1}, {1, -1}}, 0, "111"},
        {"no keys", {}, 3, "---"},
    };
    for (const Case& c : cases) {
        SceneObject* holder = SceneObject::Create(c.name);
        auto* lights = holder->AddComponent<ExtraVisualLights>();
        LightCouple couple;
        couple.light1 = SceneObject::Create("A", &holder->transform());
        couple.light2 = SceneObject::Create("B", &holder->transform());
        couple.pattern.keys = c.keys;
        couple.maxSteps = c.maxSteps;
        // The list holds a copy. The local couple still points at the same two lamps, so their
        // state can be read through it, but the advancing currentStep has to be read from the
        // list's entry.
        lights->lights.push_back(couple);
        std::string seen;
        // The expected string also sets the number of steps: the loop ends at its terminating
        // zero.
        for (std::size_t i = 0; c.shown[i]; ++i) {
            lights->Step();
            const bool a = couple.light1->activeSelf(), b = couple.light2->activeSelf();
            seen += a ? '1' : b ? '2' : '-';
            EXPECT_FALSE(a && b);
            EXPECT_GE(lights->lights[0].currentStep, 0);
        }
        EXPECT_EQ(seen, c.shown) << c.name;
        SceneObject::Destroy(holder);
    }
}

TEST_F(ExtraVisualLightsTest, StepsAtOnceThenEveryUpdateTime) {
    SceneObject* holder = SceneObject::Create("Bar");
    // Kept inactive until the interval and the lamps are set, so the component's first active
    // frame already sees the full setup.
    holder->SetActive(false);
    auto* lights = holder->AddComponent<ExtraVisualLights>();
    lights->updateTime = 0.5f;
    LightCouple couple;
    couple.light1 = SceneObject::Create("Red", &holder->transform());
    couple.light2 = SceneObject::Create("Blue", &holder->transform());
    couple.pattern.keys = {{0, 1}, {1, -1}};
    couple.maxSteps = 2;
    lights->lights.push_back(couple);
    holder->SetActive(true);
    Frames(1);
    EXPECT_TRUE(couple.light1->activeSelf());
    EXPECT_FALSE(couple.light2->activeSelf());
    // About 0.3 s after the first step, still short of the 0.5 s interval. The next run brings it
    // to about 0.65 s, past one interval, and the last to about 1.15 s, past the second, where the
    // two-step pattern wraps to the first lamp.
    RunFor(0.3);
    EXPECT_TRUE(couple.light1->activeSelf());
    RunFor(0.35);
    EXPECT_TRUE(couple.light2->activeSelf());
    EXPECT_FALSE(couple.light1->activeSelf());
    RunFor(0.5);
    EXPECT_TRUE(couple.light1->activeSelf());
}

TEST(PatternCurveTest, LinearBetweenKeysAndFlatOutside) {
    PatternCurve curve{{{0, 0}, {2, 1}, {3, -1}}};
    struct Case {
        float t, value;
    };
    // Outside the keys the end values hold: -1 gives 0 and 9 gives -1. Between them, 1 is halfway
    // from 0 to 1 and gives 0.5, and 2.5 is halfway from 1 to -1 and gives 0.
    for (const Case& c : {Case{-1, 0}, Case{0, 0}, Case{1, 0.5f}, Case{2, 1}, Case{2.5f, 0}, Case{3, -1}, Case{9, -1}})
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.value) << c.t;
    EXPECT_EQ(PatternCurve{}.Evaluate(1.0f), 0.0f);
}

}  // namespace
}  // namespace torvalo::vehicle::test
