#pragma once
// The five paint finishes as car-body shader settings, and the forwarding of every customisation
// preview to all cars on screen that show customisations. Lives in the core scene.
#include <array>
#include <string>
#include <vector>

#include "data/ColorIds.h"
#include "data/ICarMaterials.h"
#include "data/ICarPaintMaterial.h"
#include "platform/core/Behaviour.h"

namespace torvalo {

class MaterialManager : public platform::Behaviour {
public:
    /// One paint finish.
    struct CarShaderPresets {
        float levelMinBlack = 0.f;
        float levelMinWhite = 0.f;
        float matalicValue = 0.f;
        float smoothValue = 0.f;
        float levelMin = 0.f;
        float levelMax = 0.f;
        float reflectionValue = 0.f;
        float carbonValue = 0.f;
        /// Address of the reflection cube map.
        std::string reflectionMap;
        /// Address of the decal texture; empty for none.
        std::string decal;
    };

    /// The shader properties a finish sets, in the order SetMaterialToPreset sets them.
    static constexpr std::string_view kDecalProperty = "_Decal_with_Alpha_Mask";
    static constexpr std::array<std::string_view, 7> kFloatProperties{
        "_Levels_Min_Black", "_Levels_Min_White", "_Metalic", "_Smooth", "_Carbon_Fibre_Amount",
        "_Levels_Min", "_Levels_Max"};

    /// The finishes, by ColorIds::MaterialPreset value, with these texture addresses.
    static std::array<CarShaderPresets, 5> BuildPresets(const std::string& nuteralReflection,
                                                        const std::string& gradient, const std::string& lines);

    /// The manager of the run; null when none lives.
    static inline MaterialManager* Instance = nullptr;

    /// Addresses of the reflection cube map and the two decal textures (scene data may change them).
    static constexpr std::string_view kDefaultReflection = "textures/paint/neutral_reflection";
    static constexpr std::string_view kDefaultGradient = "textures/paint/gradient";
    static constexpr std::string_view kDefaultLines = "textures/paint/lines";
    std::string nuteralReflection{kDefaultReflection};
    std::string gradient{kDefaultGradient};
    std::string lines{kDefaultLines};
    /// Built when the manager wakes.
    std::array<CarShaderPresets, 5> materialPresets{};
    /// The cars that show customisations; each removes itself before it goes.
    std::vector<ICarMaterials*> currentActiveCars;

    /// A second manager removes itself and leaves the first in place.
    void Awake() override;
    void OnDestroy() override;
    ~MaterialManager() override;

    void AssignCarMaterials(ICarMaterials* car);
    void DeAssignCarMaterials(ICarMaterials* car);

    // Forwarded to every car of currentActiveCars, in list order.
    void SetPaintColor(ColorIds::PaintID bodyColor, ColorIds::MaterialPreset preset);
    void SetWindowColor(ColorIds::WindowID windowColor, ColorIds::WindowTransparency transparency);
    void SetSmokeColor(ColorIds::SmokeID smokeColor);
    void SetWheelColor(ColorIds::PaintID wheelColor);
    void SetGlowColor(ColorIds::UnderCarLightID glowColor);
    void SetTexture(const std::string& texture);

    /// Sets the finish's decal and its seven floats on the material (the reflection is not
    /// applied); uses the live manager's presets, or the built-in ones when none lives. An
    /// undeclared preset gives Solid.
    static ICarPaintMaterial& SetMaterialToPreset(ColorIds::MaterialPreset preset, ICarPaintMaterial& material);

private:
    template <class Call>
    void ForEachCar(Call call);
};

}  // namespace torvalo
