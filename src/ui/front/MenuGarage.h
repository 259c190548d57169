#pragma once
// The garage screen: a strip of every car to browse, the shown car's price or distance progress,
// buying with coins, swiping to spin the car, customising and driving off with the chosen car.
#include <functional>
#include <string>
#include <vector>

#include "data/VehicleIds.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Routine.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class ExtendedButton;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class GarageScrollItems;
namespace vehicle {
class SwipeInput;
}

class MenuGarage : public IMenu {
public:
    /// Seconds the background takes to fade in or out.
    static constexpr float kFadeSeconds = 0.75f;
    /// Set by the quality helpers: told the strip and its tiles' cards once the tiles are made,
    /// so the cards outside the strip's view can be switched off (their places stay).
    static inline std::function<void(platform::ui::ScrollRect& strip, const std::vector<platform::ui::RectTransform*>& cards)>
        cullTiles;

    platform::ui::Button* btnPurchase = nullptr;
    platform::ui::Button* btnDrive = nullptr;
    platform::ui::Button* btnCustomize = nullptr;
    platform::ui::ExtendedButton* scrollLeftButton = nullptr;   ///< clicked: one tile left; held: glides left
    platform::ui::ExtendedButton* scrollRightButton = nullptr;  ///< clicked: one tile right; held: glides right
    /// A press of an arrow shorter than this is a click (one tile); longer, the strip glides.
    static constexpr float kHoldStartSeconds = 0.25f;
    platform::ui::Text* purchaseCostText = nullptr;             ///< the coin price
    platform::ui::Text* carCollectionAmountText = nullptr;      ///< bought/total
    platform::ui::Text* txtDistanceStatus = nullptr;
    platform::ui::Text* txtDistanceDriven = nullptr;
    platform::ui::Image* backgroundImage = nullptr;  ///< faded in on show and out on hide
    platform::ui::Image* radialStatus = nullptr;     ///< filled by the share of the distance driven
    platform::ui::ScrollRect* carScrollView = nullptr;
    GarageScrollItems* scrollItemTemplate = nullptr;  ///< hidden once the tiles are made
    std::vector<GarageScrollItems*> scrollItems;
    VehicleIds::Ids currentSelectedVehicle = VehicleIds::Ids::DadgeChallenger;
    /// On hide, the player's own car goes back on the turntable.
    bool respawnCurrentCarOnHide = false;
    /// On hide, the background fades out.
    bool runHideRoutine = false;
    vehicle::SwipeInput* swipeInput = nullptr;
    platform::SceneObject* goldBar = nullptr;         ///< the coin price display
    platform::SceneObject* distanceUnlock = nullptr;  ///< the distance display

    MenuGarage() { scrollItems.reserve(8); }

    void Show(bool animate) override;
    void OnUpdate() override;
    void Hide() override;
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuGarage"; }

    /// The player picks this car (a tile, or a script): it is shown on the turntable with its buy,
    /// drive or progress controls, and stays picked while this visit lasts, even when the garage
    /// arriving under a trip from the world shows the menu again.
    void SetVehicleSelected(VehicleIds::Ids vehicleToSelect);
    void PurchaseOnClick();
    void DriveOnClick();
    void CustomiseOnClick();
    void OnDragStart();
    void OnDragEnd();
    /// One swipe delta (screen pixels) for the turntable.
    void OnDrag(platform::Vec2 position);
    /// Moves the strip by one tile to the left (-1) or the right (+1).
    void StepStrip(int direction);

    void Start() override;

    /// Makes the menu and its panel in the container (the canvas's "garageMenu" field).
    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    void SetSwipeActive(bool on);
    /// Shows the car on the turntable with its controls (what a pick does, without marking it).
    void ShowVehicle(VehicleIds::Ids vehicle);
    /// The player picked a car on this visit: showing the menu again keeps it.
    bool pickedThisVisit_ = false;
    /// Alpha of the background from 0 to 1 (or 1 to 0) over kFadeSeconds.
    platform::Routine IFade(bool in);
    /// Draws the tiles' car pictures not made yet, one a frame.
    platform::Routine IDrawPictures();
    platform::RoutineHandle pictures_{};
    bool setUp_ = false;
    platform::RoutineHandle fade_{};
    int heldArrow_ = 0;         ///< -1 left, +1 right, 0 none
    float heldSeconds_ = 0.0f;  ///< how long that arrow has been pressed
};

}  // namespace torvalo
