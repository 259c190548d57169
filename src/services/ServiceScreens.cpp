/*
 * Creates one canvas object in the given scene, builds the four service screens under its
 * transform and returns plain pointers to the canvas and the screens. Each screen gets the same
 * parent and canvas, so one sort order places them all against the rest of the interface.
 */
#include "services/ServiceScreens.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Interface.h"
#include "platform/ui/RectTransform.h"
#include "services/AgeGatePanel.h"
#include "services/ConsentFormPanel.h"
#include "services/HouseAdvertScreen.h"
#include "services/ReviewSheetScreen.h"

namespace torvalo {

ServiceScreens BuildServiceScreens(platform::Scene& scene) {
    namespace ui = platform::ui;
    ui::Interface::Install();
    platform::SceneObject* root = platform::SceneObject::Create("ServiceCanvas", scene);
    root->AddComponent<ui::RectTransform>();
    ServiceScreens out;
    out.canvas = root->AddComponent<ui::Canvas>();
    out.canvas->sortOrder = ServiceScreens::kSortOrder;

    // Later children draw on top: an advert covers everything, the age gate covers the form.
    platform::Transform& parent = root->transform();
    // Created first, the review sheet lies beneath the other three; reordering these calls changes
    // which screen covers which.
    out.reviewSheet = ReviewSheetScreen::Create(parent, *out.canvas);
    out.consentForm = ConsentFormPanel::Create(parent, *out.canvas);
    out.ageGate = AgeGatePanel::Create(parent, *out.canvas);
    out.houseAdvert = HouseAdvertScreen::Create(parent, *out.canvas);
    return out;
}

}  // namespace torvalo
