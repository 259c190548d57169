#pragma once
// What the customisation panels share: their items made from a hidden template under the
// template's parent, the record shown last, the refresh of every item's marks, and the way a
// tap reaches the customisation menu.
#include <functional>
#include <string>
#include <vector>

#include "garage/CustomisationItems.h"
#include "garage/ICustomisationPanel.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform

namespace torvalo {

class CustomisationPanel : public ICustomisationPanel {
public:
    /// Makes one item under a parent, looking like the template (scene content).
    using ItemFactory = std::function<CustomisationItem*(platform::Transform& parent, const std::string& name)>;

    /// The hidden item every new item is made like; new items go under its parent.
    platform::SceneObject* itemTemplate = nullptr;
    ItemFactory makeItem;
    /// The items, in creation order.
    std::vector<CustomisationItem*> itemsList;
    /// The record last shown; none until the first OnShow.
    VehicleData::Data* vehicleData = nullptr;

    /// The price of this panel's items at a money multiplier.
    int CostToApply() const override;
    /// Coins per unit of the remote money multiplier.
    virtual int CostUnits() const = 0;

    /// Every item's marks from the record.
    void UpdateAllIcons(VehicleData::Data& record);

protected:
    /// Makes count items from the template and hides the template.
    void CreateItems(int count);
    template <class T>
    T& Item(std::size_t i) {
        return static_cast<T&>(*itemsList[i]);
    }
    /// The record a discard puts back: the customisation menu's car (the panel may have shown
    /// another car last), or the record last shown when there is no menu.
    VehicleData::Data* DiscardRecord() const;
    /// Tells the customisation menu that a new choice is previewed.
    void NotifyPending() const;
};

}  // namespace torvalo
