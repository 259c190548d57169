#pragma once
// The screens the platform services need from the game: the age gate, the consent form, the
// house advert and the review sheet, on one canvas drawn above every menu and loading cover.
namespace platform {
class Scene;
}
namespace platform::ui {
class Canvas;
}

namespace torvalo {

class AgeGatePanel;
class ConsentFormPanel;
class HouseAdvertScreen;
class ReviewSheetScreen;

/// The canvas and its four screens, as built.
struct ServiceScreens {
    /// Above the menus and the loading covers (which draw at 1000).
    static constexpr int kSortOrder = 2000;

    platform::ui::Canvas* canvas = nullptr;
    AgeGatePanel* ageGate = nullptr;
    ConsentFormPanel* consentForm = nullptr;
    HouseAdvertScreen* houseAdvert = nullptr;
    ReviewSheetScreen* reviewSheet = nullptr;
};

/// Builds the canvas "ServiceCanvas" with its screens in the scene. Each screen hides itself
/// until its service asks for it, so nothing shows and no tap is caught until then.
ServiceScreens BuildServiceScreens(platform::Scene& scene);

}  // namespace torvalo
