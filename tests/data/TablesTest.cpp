// Colour lookups with their fallbacks, the paint finishes, the material manager's forwarding and
// the rim list.
#include <gtest/gtest.h>

#include "DataTestSupport.h"
#include "data/ColorIds.h"
#include "data/MaterialManager.h"
#include "data/RimData.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace torvalo::test {
namespace {

using platform::Vec4;
using P = ColorIds::PaintID;
using W = ColorIds::WindowID;
using T = ColorIds::WindowTransparency;
using S = ColorIds::SmokeID;
using G = ColorIds::UnderCarLightID;

// Pins down the colour tables with their fallbacks, the values each finish writes, how the
// material manager passes changes on, and the rim lookup. Colours are compared channel by channel
// through ExpectColor, with float tolerance. For the materials, RecordingCar plays both the car
// that the manager calls and the material that a finish writes to. It turns each call into a line
// of text in a log owned by the test, so comparing one vector checks calls, arguments and order
// together.
void ExpectColor(const Vec4& actual, const Vec4& expected, const std::string& what) {
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(actual[i], expected[i]) << what << " channel " << i;
}

TEST(ColorIdsTest, PaintAndRimColours) {
    // Each row holds a paint, its body colour and its rim colour. The two lookups are separate:
    // DarkOrange is {1, 0.63, 0.47} on the body but {0.716, 0.286, 0} on a rim. Grey has a body
    // colour but no rim colour of its own, so its rim gets {1, 0, 0.016}, the same fallback as the
    // undeclared value 77. That differs from the rim's own Red, {1, 0, 0}.
    const std::tuple<P, Vec4, Vec4> table[] = {
        {P::Red, {1, 0, 0.016f, 1}, {1, 0, 0, 1}},
        {P::Blue, {0, 0.287f, 1, 1}, {0, 0.33f, 1, 1}},
        {P::Silver, {0.9f, 0.9f, 0.9f, 1}, {1, 1, 1, 1}},
        {P::DarkOrange, {1, 0.63f, 0.47f, 1}, {0.716f, 0.286f, 0, 1}},
        {P::Pink, {1, 0.56f, 0.81f, 1}, {1, 0, 0.484f, 1}},
        {P::Grey, {0.5f, 0.5f, 0.5f, 1}, {1, 0, 0.016f, 1}},
        {static_cast<P>(77), {1, 0, 0.016f, 1}, {1, 0, 0.016f, 1}},
    };
    for (const auto& [paint, body, rim] : table) {
        ExpectColor(ColorIds::GetColorFromPaint(paint), body, "paint " + EnumText(paint));
        ExpectColor(ColorIds::GetColorForRims(paint), rim, "rim " + EnumText(paint));
    }
}

TEST(ColorIdsTest, WindowSmokeAndGlow) {
    // The transparency sets the alpha: Empty 0, Light 0.5, Medium 0.75, Heavy 0.95. Clear ignores
    // it and keeps 0.15. An undeclared transparency such as 9 counts as 0.5, and an undeclared
    // colour such as 12 gives the Clear result even with Heavy.
    const std::tuple<W, T, Vec4> windows[] = {
        {W::Clear, T::Heavy, {1, 1, 1, 0.15f}},          {W::Clear, T::Empty, {1, 1, 1, 0.15f}},
        {W::Black, T::Empty, {0.05f, 0.05f, 0.05f, 0}},  {W::Yellow, T::Light, {1, 0.836f, 0, 0.5f}},
        {W::Blue, T::Medium, {0, 0.821f, 1, 0.75f}},     {W::Red, T::Heavy, {1, 0.009f, 0, 0.95f}},
        {W::Green, static_cast<T>(9), {0, 1, 0.132f, 0.5f}}, {static_cast<W>(12), T::Heavy, {1, 1, 1, 0.15f}},
    };
    for (const auto& [color, transparency, expected] : windows)
        ExpectColor(ColorIds::GetColorFromWindow(color, transparency), expected,
                    EnumText(color) + " " + EnumText(transparency));

    // The flag changes the alpha alone: false gives the thin 0.175 of smoke, true an opaque swatch
    // of the same colour.
    ExpectColor(ColorIds::GetColorFromSmoke(S::Blue, false), {0.151f, 0.151f, 0.858f, 0.175f}, "smoke");
    ExpectColor(ColorIds::GetColorFromSmoke(S::Blue, true), {0.151f, 0.151f, 0.858f, 1}, "swatch");
    ExpectColor(ColorIds::GetColorFromSmoke(S::None, true), {0.75f, 0.75f, 0.75f, 1}, "none");
    ExpectColor(ColorIds::GetColorFromSmoke(static_cast<S>(30), false), {0.75f, 0.75f, 0.75f, 0.175f}, "undeclared");
    ExpectColor(ColorIds::GetColorFromGlow(G::LightGreen), {0.434f, 1, 0.2f, 1}, "glow");
    // No glow is opaque black rather than a transparent colour, and undeclared values, negative
    // ones included, end up there too.
    ExpectColor(ColorIds::GetColorFromGlow(G::None), {0, 0, 0, 1}, "off");
    ExpectColor(ColorIds::GetColorFromGlow(static_cast<G>(-3)), {0, 0, 0, 1}, "undeclared");
}

/// Records what the manager tells a car, and what a finish sets on a material.
class RecordingCar : public ICarMaterials, public ICarPaintMaterial {
public:
    // The log is held by reference, so it must outlive the car. Several cars may share one log,
    // and their lines then stand in the order of the calls.
    explicit RecordingCar(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void ChangeBodyColor(P paint, ColorIds::MaterialPreset preset) override {
        log_.push_back(name_ + " body " + EnumText(paint) + " " + EnumText(preset));
    }
    void ChangeWindowColor(W color, T transparency) override {
        log_.push_back(name_ + " window " + EnumText(color) + " " + EnumText(transparency));
    }
    void ChangeSmokeColor(S smoke) override { log_.push_back(name_ + " smoke " + EnumText(smoke)); }
    void ChangeWheelColor(P paint) override { log_.push_back(name_ + " wheel " + EnumText(paint)); }
    void ChangeGlowColor(G glow) override { log_.push_back(name_ + " glow " + EnumText(glow)); }
    void ChangeTexture(const std::string& texture) override { log_.push_back(name_ + " texture " + texture); }
    // The two material setters leave the name out, so their lines read property=value. An empty
    // address leaves nothing after the equals sign.
    void SetTexture(std::string_view property, const std::string& address) override {
        log_.push_back(std::string(property) + "=" + address);
    }
    void SetFloat(std::string_view property, float value) override {
        log_.push_back(std::string(property) + "=" + platform::FormatInvariant(value));
    }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class Materials : public RuntimeFixture {};

TEST_F(Materials, FinishesSetTheirShaderValuesInOrder) {
    std::vector<std::string> log;
    RecordingCar material("m", log);
    MaterialManager::SetMaterialToPreset(ColorIds::MaterialPreset::Decal, material);
    // The whole vector is compared, so a value that is missing, added or moved fails the test.
    // Finishes that do not use the carbon effect still have to write it: here _Carbon_Fibre_Amount
    // is set to 0, which clears what an earlier finish may have left on the same material.
    EXPECT_EQ(log, (std::vector<std::string>{"_Decal_with_Alpha_Mask=textures/paint/lines", "_Levels_Min_Black=0",
                                             "_Levels_Min_White=0.85", "_Metalic=0.6", "_Smooth=1",
                                             "_Carbon_Fibre_Amount=0", "_Levels_Min=0.327", "_Levels_Max=0.473"}));
    log.clear();
    MaterialManager::SetMaterialToPreset(ColorIds::MaterialPreset::CarbonFiber, material);
    // This finish has no decal, yet the property is written with an empty address, so the decal of
    // the previous finish does not stay.
    EXPECT_EQ(log.front(), "_Decal_with_Alpha_Mask=");
    // Index 5 is the sixth write, the same place the carbon amount has in the list above. Changing
    // the order of the writes breaks this line as well.
    EXPECT_EQ(log[5], "_Carbon_Fibre_Amount=1");

    // Plain letters stand in for texture addresses, which shows where each argument lands: "g"
    // becomes the decal of preset 1, and "r" is the reflection map of every preset.
    const auto presets = MaterialManager::BuildPresets("r", "g", "l");
    EXPECT_EQ(presets[1].decal, "g");
    EXPECT_FLOAT_EQ(presets[2].levelMin, 0.15f);
    EXPECT_FLOAT_EQ(presets[0].reflectionValue, 0.8f);
    for (const auto& finish : presets) EXPECT_EQ(finish.reflectionMap, "r");
}

TEST_F(Materials, ForwardsToEveryActiveCarAndKeepsOneManager) {
    auto* first = platform::SceneObject::Create("Materials")->AddComponent<MaterialManager>();
    EXPECT_EQ(MaterialManager::Instance, first);
    platform::SceneObject* second = platform::SceneObject::Create("Materials2");
    second->AddComponent<MaterialManager>();
    // The extra manager is checked after a frame has run, and by then Instance must still be the
    // first one.
    Frames(1);
    EXPECT_EQ(MaterialManager::Instance, first);
    EXPECT_EQ(second->GetComponent<MaterialManager>(), nullptr) << "the second removes itself";

    std::vector<std::string> log;
    // Both cars write to one log, so the test also sees which of them is told first.
    RecordingCar world("world", log), garage("garage", log);
    first->AssignCarMaterials(&world);
    first->AssignCarMaterials(&garage);
    // Each change goes to the assigned cars in the order they were assigned: world, then garage.
    first->SetPaintColor(P::Pink, ColorIds::MaterialPreset::Matalic);
    first->SetWindowColor(W::Black, T::Heavy);
    // From here on only the garage car may appear in the log; the world car keeps the two lines it
    // already has.
    first->DeAssignCarMaterials(&world);
    first->SetSmokeColor(S::Red);
    first->SetWheelColor(P::Bronze);
    first->SetGlowColor(G::Blue);
    first->SetTexture("skins/PoliceCar/2");
    EXPECT_EQ(log, (std::vector<std::string>{"world body Pink Matalic", "garage body Pink Matalic",
                                             "world window Black Heavy", "garage window Black Heavy",
                                             "garage smoke Red", "garage wheel Bronze", "garage glow Blue",
                                             "garage texture skins/PoliceCar/2"}));
    // After this frame the manager is gone, so first must not be used again. Instance has to be
    // cleared, or it would keep pointing at a destroyed component.
    platform::SceneObject::Destroy(&first->sceneObject());
    Frames(1);
    EXPECT_EQ(MaterialManager::Instance, nullptr);
}

TEST_F(Materials, RimListFindsRecordsOrLogs) {
    platform::Assets::SetRoot(TORVALO_ASSET_DIR);
    auto* rims = platform::SceneObject::Create("RimData")->AddComponent<RimData>(CatalogueFiles::LoadRims());
    EXPECT_EQ(RimData::Instance, rims);
    const RimData::Data* rim = rims->GetDataForId(RimIds::Ids::Rim19);
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->rimId, RimIds::Ids::Rim19);

    // Built directly with an empty list, without a scene object, as only the lookup is needed.
    RimData empty({});
    platform::LogCapture log;
    // A missing rim returns null and logs the id by its member name, so callers must check the
    // pointer.
    EXPECT_EQ(empty.GetDataForId(RimIds::Ids::Rim07), nullptr);
    EXPECT_TRUE(log.Contains("Rim ID couldn't be found Rim07"));
}

}  // namespace
}  // namespace torvalo::test
