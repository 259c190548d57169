#pragma once
// The house advert as the player sees it: a full-screen card for the game's own garage with a
// countdown, shown for as long as the advert service plays an advert. A close button appears
// once the advert has run a moment; closing a rewarded advert early gives no reward.
#include "platform/core/Behaviour.h"
#include "platform/core/Event.h"
#include "platform/core/Object.h"
#include "platform/services/AdvertService.h"

namespace platform {
class SceneObject;
class Transform;
}  // namespace platform
namespace platform::ui {
class Button;
class Canvas;
class RectTransform;
class Text;
}  // namespace platform::ui

namespace torvalo {

class HouseAdvertScreen : public platform::Behaviour {
public:
    /// The card covering the screen while an advert plays.
    platform::Ref<platform::SceneObject> advertCard;
    platform::Ref<platform::ui::Text> txtAdvertCountdown, txtAdvertNote;
    platform::Ref<platform::ui::Button> btnAdvertClose;
    platform::Ref<platform::ui::Canvas> canvasParent;
    platform::Ref<platform::ui::RectTransform> contentToAdjust;

    /// Builds the screen (object "houseAdvert", card "advertCard") under the parent.
    static HouseAdvertScreen* Create(platform::Transform& parent, platform::ui::Canvas& canvas);

    /// How long an advert of this kind plays before it may be closed (s of real time).
    static double CloseAfterSeconds(platform::HouseAdvertKind kind);

    /// The card is on screen.
    bool IsShowing() const;
    /// The kind of advert the card shows (None when hidden).
    platform::HouseAdvertKind kind() const { return kind_; }
    /// The player may close the advert now.
    bool CanClose() const;
    /// The close button's action: ends the advert early.
    void Close();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    /// Brings the card in line with the advert service.
    void Follow();
    void Open(platform::HouseAdvertKind kind);
    void Refresh();

    platform::EventToken token_;
    platform::HouseAdvertKind kind_ = platform::HouseAdvertKind::None;
    double secondsAtOpen_ = 0;  ///< the advert's time left when the card came up (s)
};

}  // namespace torvalo
