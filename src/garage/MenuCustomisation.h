#pragma once
// The customisation screen of the garage: seven tabs (paint, rims, rim colour, smoke, window tint,
// underglow, skins), each showing one panel. A tapped item previews on the turntable car; an
// owned one is kept at once, an unowned one shows its price and two ways to pay (coins or a
// rewarded advert). Leaving a tab or the screen with an unpaid preview puts the saved look back.
#include <string>
#include <vector>

#include "data/VehicleData.h"
#include "garage/CustomisationColourPanels.h"
#include "garage/CustomisationPaintPanel.h"
#include "garage/CustomisationRimsPanel.h"
#include "garage/CustomisationSkinPanel.h"
#include "platform/core/Routine.h"
#include "platform/ui/Sprite.h"
#include "ui/menus/IMenu.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

class MenuCustomisation : public IMenu {
public:
    /// The tabs, by their index.
    enum class Tab { Paint = 0, Rims = 1, RimColor = 2, Smoke = 3, Window = 4, Underglow = 5, Skins = 6 };
    static constexpr int kTabCount = 7;
    /// The pay buttons rise this far (units) while they fade in.
    static constexpr float kPayRise = 15.0f;

    /// The menu; panels call back into it through this.
    static inline MenuCustomisation* Instance = nullptr;

    platform::SceneObject* paintHolder = nullptr;
    platform::SceneObject* rimsHolder = nullptr;
    platform::SceneObject* windowHolder = nullptr;
    platform::SceneObject* rimColorHolder = nullptr;
    platform::SceneObject* smokeColorHolder = nullptr;
    platform::SceneObject* glowColorHolder = nullptr;
    platform::SceneObject* skinHolder = nullptr;
    platform::ui::Button* btnApplyCash = nullptr;
    platform::ui::Button* btnApplyVideo = nullptr;
    /// Wired like btnApplyCash; never shown.
    platform::ui::Button* btnApply = nullptr;
    platform::ui::Button* btnPaint = nullptr;
    platform::ui::Button* btnRims = nullptr;
    platform::ui::Button* btnRimColor = nullptr;
    platform::ui::Button* btnWindowColor = nullptr;
    platform::ui::Button* btnSmokeColor = nullptr;
    platform::ui::Button* btnGlowColor = nullptr;
    platform::ui::Button* btnSkins = nullptr;
    CustomisationPaintPanel paintPanel;
    CustomisationRimsPanel rimsPanel;
    CustomisationWindowPanel windowPanel;
    CustomisationRimColorPanel rimColorPanel;
    CustomisationSmokePanel smokeColorPanel;
    CustomisationGlowPanel glowColorPanel;
    CustomisationSkinPanel skinPanel;
    /// The look of the showing tab's button.
    platform::ui::Sprite sprSelected;
    /// The colour of the showing tab's button.
    platform::Vec4 selectedTint{1.0f};
    /// The car being customised.
    VehicleData::Data* currentVehicle = nullptr;
    /// A preview differs from the saved look and is not paid for.
    bool pendingChanges = false;
    platform::ui::Text* txtApplyCash = nullptr;
    platform::ui::RectTransform* animationHolder = nullptr;
    platform::ui::CanvasGroup* animationFade = nullptr;
    /// The price of the showing panel (coins).
    int cost = 50;

    MenuCustomisation();
    ~MenuCustomisation() override;

    void Show(bool animate) override;
    /// An unpaid preview never outlives the screen: it is discarded when the screen goes.
    void Hide() override;
    void OnBackButtonPressed() override;
    std::string ClassName() const override { return "MenuCustomisation"; }

    /// A panel has previewed a new choice costing price.
    void SetChangesPending(int price);
    void ShowPaintPanel();
    void ShowRimsPanel();
    void ShowRimColorPanel();
    void ShowSmokeColorPanel();
    void ShowWindowColorPanel();
    void ShowGlowColorPanel();
    void ShowSkinPanel();
    void ApplyChangesWithCash();
    void ApplyChangesWithVideo();
    void ApplyChangesVideoWatched();
    void ApplyChangesVideoFailed(bool error);
    /// Whether the car owns the showing panel's pending choice.
    bool HasPurchasedItem();
    /// Makes the showing panel's choice permanent; reports the spend in "coin" (wasPurchased) or
    /// "video" (wasVideo), nothing for an owned item.
    void ApplyChanges(bool wasPurchased, bool wasVideo);
    /// Every panel puts the saved look back.
    void DiscardChanges();
    void OnTryHide();
    void SetOverrideButtonSprite(int index);

    /// The showing tab, or none.
    const Tab* ShowingTab() const;
    /// The spend report's item for a tab's pending choice ("paint.Blue", "window.Black.Heavy", ...).
    std::string SpendItemName(Tab tab) const;
    /// The tab's panel, holder and button.
    CustomisationPanel& PanelOf(Tab tab);
    platform::SceneObject* HolderOf(Tab tab) const;
    platform::ui::Button* ButtonOf(Tab tab) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    /// Makes the menu in the container (the canvas's "customisationMenu" field).
    static IMenu* Build(platform::SceneObject& container, const platform::ui::Canvas& canvas);

private:
    void SetUp();
    void OpenTab(Tab tab);
    void SetPayButtons(bool shown);
    /// Applies the showing panels' choices; returns their spend items.
    std::vector<std::string> ApplyShowingPanels();
    void FinishApply(const char* currency, const std::vector<std::string>& items);
    platform::Routine IShowPayButtons();

    bool setUp_ = false;
    Tab showing_ = Tab::Paint;
    bool anyShowing_ = false;
    struct TabLook {
        platform::ui::Sprite sprite;
        platform::Vec4 color{1.0f};
    };
    /// Each tab button's own look, put back when another tab shows.
    std::vector<TabLook> tabLooks_;
};

}  // namespace torvalo
