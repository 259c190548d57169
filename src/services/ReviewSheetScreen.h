#pragma once
// The store's review sheet as the player sees it: a small card at the foot of the screen for as
// long as the review service shows its sheet, with a button that closes it.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform
namespace platform::ui {
class Button;
class Canvas;
class RectTransform;
}  // namespace platform::ui

namespace torvalo {

class ReviewSheetScreen : public platform::Behaviour {
public:
    /// The dimmed screen and card shown with the sheet.
    platform::Ref<platform::SceneObject> reviewCard;
    platform::Ref<platform::ui::Button> btnReviewClose;
    platform::Ref<platform::ui::Canvas> canvasParent;
    platform::Ref<platform::ui::RectTransform> contentToAdjust;

    /// Builds the sheet (object "reviewSheet", card "reviewCard") under the parent.
    static ReviewSheetScreen* Create(platform::Transform& parent, platform::ui::Canvas& canvas);

    /// The sheet is on screen.
    bool IsShowing() const;

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Brings the card in line with the review service.
    void Follow();

    platform::EventToken token_;
};

}  // namespace torvalo
