/*
 * Holds the paint finishes and passes each customisation choice on to the registered cars. Cars
 * join and leave through AssignCarMaterials and DeAssignCarMaterials, and the setters reach them
 * through ForEachCar. SetMaterialToPreset is separate from that path: it writes one finish to a
 * material it is given, and works with or without a live manager. Awake must run before the
 * scene's own texture addresses take effect, because it builds the presets from them.
 */
#include "data/MaterialManager.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace torvalo {

// Rows are picked by MaterialPreset value, so their order must match that enumeration, and the
// columns must match the field order of CarShaderPresets.
std::array<MaterialManager::CarShaderPresets, 5> MaterialManager::BuildPresets(const std::string& nuteralReflection,
                                                                               const std::string& gradient,
                                                                               const std::string& lines) {
    //        minBlack minWhite metalic smooth levelMin levelMax reflection carbon
    return {{
        {0.f, 1.f, 0.2f, 1.f, 0.327f, 0.473f, 0.8f, 0.f, nuteralReflection, {}},        // Solid
        {0.f, 0.85f, 0.6f, 0.9f, 0.327f, 0.473f, 1.f, 0.f, nuteralReflection, gradient},  // Gradient
        {0.f, 1.f, 0.6f, 1.f, 0.15f, 0.6f, 1.f, 0.f, nuteralReflection, {}},             // Matalic
        {0.f, 0.85f, 0.6f, 1.f, 0.327f, 0.473f, 1.f, 0.f, nuteralReflection, lines},      // Decal
        {0.f, 0.8f, 0.f, 1.f, 0.1f, 0.5f, 0.2f, 1.f, nuteralReflection, {}},             // CarbonFiber
    }};
}

void MaterialManager::Awake() {
    // Returning here leaves Instance and its presets untouched by the duplicate.
    if (Instance && Instance != this) {
        platform::SceneObject::Destroy(this);
        return;
    }
    Instance = this;
    materialPresets = BuildPresets(nuteralReflection, gradient, lines);
}

// Compares first, so that a duplicate going away does not clear the pointer to the manager in use.
void MaterialManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Covers destruction without OnDestroy; after OnDestroy has run, the comparison fails and nothing
// happens.
MaterialManager::~MaterialManager() {
    if (Instance == this) Instance = nullptr;
}

// Null is ignored but duplicates are kept: a car added twice is told twice and must be removed
// twice.
void MaterialManager::AssignCarMaterials(ICarMaterials* car) {
    if (car) currentActiveCars.push_back(car);
}

void MaterialManager::DeAssignCarMaterials(ICarMaterials* car) {
    auto it = std::find(currentActiveCars.begin(), currentActiveCars.end(), car);
    if (it != currentActiveCars.end()) currentActiveCars.erase(it);
}

template <class Call>
void MaterialManager::ForEachCar(Call call) {
    // A copy: a car may leave the list while it is being told.
    const std::vector<ICarMaterials*> cars = currentActiveCars;
    // A car added during this loop is not in the copy and hears from the next call on.
    for (ICarMaterials* car : cars) call(*car);
}

void MaterialManager::SetPaintColor(ColorIds::PaintID bodyColor, ColorIds::MaterialPreset preset) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeBodyColor(bodyColor, preset); });
}
void MaterialManager::SetWindowColor(ColorIds::WindowID windowColor, ColorIds::WindowTransparency transparency) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeWindowColor(windowColor, transparency); });
}
void MaterialManager::SetSmokeColor(ColorIds::SmokeID smokeColor) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeSmokeColor(smokeColor); });
}
void MaterialManager::SetWheelColor(ColorIds::PaintID wheelColor) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeWheelColor(wheelColor); });
}
void MaterialManager::SetGlowColor(ColorIds::UnderCarLightID glowColor) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeGlowColor(glowColor); });
}
void MaterialManager::SetTexture(const std::string& texture) {
    ForEachCar([&](ICarMaterials& car) { car.ChangeTexture(texture); });
}

ICarPaintMaterial& MaterialManager::SetMaterialToPreset(ColorIds::MaterialPreset preset, ICarPaintMaterial& material) {
    static const std::array<CarShaderPresets, 5> builtIn = BuildPresets(
        std::string(kDefaultReflection), std::string(kDefaultGradient), std::string(kDefaultLines));
    // The live presets date from Awake, so later changes to the address fields do not show here.
    const auto& presets = Instance ? Instance->materialPresets : builtIn;
    const CarShaderPresets& finish = presets[IsDefined(preset) ? static_cast<std::size_t>(preset) : 0];
    // Finishes without a decal pass an empty address, which clears the decal left by the finish
    // before.
    material.SetTexture(kDecalProperty, finish.decal);
    // Follows kFloatProperties, not the struct: carbon comes before the two levels. CarbonFiber
    // gives 0, 0.8, 0, 1, 1, 0.1, 0.5.
    const std::array<float, 7> values{finish.levelMinBlack, finish.levelMinWhite, finish.matalicValue,
                                      finish.smoothValue,   finish.carbonValue,   finish.levelMin,
                                      finish.levelMax};
    for (std::size_t i = 0; i < values.size(); ++i) material.SetFloat(kFloatProperties[i], values[i]);
    return material;
}

}  // namespace torvalo
