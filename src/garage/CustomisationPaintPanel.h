#pragma once
// The paint tab: thirteen swatches, the car's own paint first and then three each of its matte,
// solid, metallic and foil colours under their headers. Ownership goes by swatch position.
#include <array>
#include <functional>
#include <string>

#include "garage/CustomisationPanel.h"

namespace torvalo {

class CustomisationPaintPanel : public CustomisationPanel {
public:
    /// Swatches and headers.
    static constexpr int kItemCount = 13;
    static constexpr std::array<const char*, 4> kHeaders{"Matalic", "Solid", "Gradient", "Carbon"};
    /// Makes a group header (its text child named "Text") under a parent.
    using HeaderFactory = std::function<platform::SceneObject*(platform::Transform& parent, const std::string& name,
                                                                const std::string& label)>;

    HeaderFactory paintCategory;
    ColorIds::PaintID pendingPaintColour = ColorIds::PaintID::Red;
    ColorIds::MaterialPreset pendingMaterial = ColorIds::MaterialPreset::Solid;
    /// The position of the pending swatch, which is also its ownership index.
    int pendingIndex = 0;
    /// The headers made at start, in order.
    std::vector<platform::SceneObject*> headers;

    int CostUnits() const override { return 4; }
    void OnStart() override;
    void OnShow(VehicleData::Data& record) override;
    void ApplyPendingChanges() override;
    void DiscardPendingChanges() override;
    void SelectPaintOnClick(CustomisationItem& item);
};

}  // namespace torvalo
