#pragma once
// The modal message box reached from anywhere: one short message at a time with OK, or Yes and
// No; further messages wait in a queue until the one on screen is answered. Owned and driven by
// the game controller (OnAwake at its creation, OnStart when first enabled, OnUpdate each frame
// after the menu manager's update).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
namespace ui {
class Button;
class Text;
}  // namespace ui
}  // namespace platform

namespace torvalo {

/// YesNo = 0, Ok = 1.
enum class ZBMsgBoxType { YesNo = 0, Ok = 1 };
/// Yes = 0, No = 1, Ok = 2.
enum class ZBMsgBoxResponse { Yes = 0, No = 1, Ok = 2 };
using ZBMsgBoxHandler = std::function<void(ZBMsgBoxResponse)>;

class ZBMsgBox {
public:
    struct ZBMsgBoxMessage {
        std::string title;  ///< already upper-cased
        std::string message;
        ZBMsgBoxType msgType = ZBMsgBoxType::Ok;
        ZBMsgBoxHandler callBack;
    };

    /// Set by OnAwake, cleared when this box is destroyed.
    static inline ZBMsgBox* Instance = nullptr;

    ZBMsgBox() = default;
    ~ZBMsgBox();
    ZBMsgBox(const ZBMsgBox&) = delete;
    ZBMsgBox& operator=(const ZBMsgBox&) = delete;

    std::deque<ZBMsgBoxMessage> messageBoxQueue;
    std::optional<ZBMsgBoxMessage> currentMessage;
    // Weak references: the box belongs to the game controller and may outlive its canvas.
    platform::Ref<platform::SceneObject> panelParent;  ///< the whole box, background included
    platform::Ref<platform::SceneObject> scaleParent;  ///< the dialog inside it
    platform::Ref<platform::ui::Text> titleLabel;
    platform::Ref<platform::ui::Text> mainTextLabel;
    platform::Ref<platform::ui::Button> buttonYes;
    platform::Ref<platform::ui::Button> buttonNo;
    platform::Ref<platform::ui::Button> buttonOk;
    platform::Ref<platform::ui::Button> buttonClose;
    platform::Ref<platform::ui::Button> backgroundCloseButton;

    /// An OK message with no answer wanted.
    static void Show(const std::string& title, const std::string& message);
    static void Show(const std::string& title, const std::string& message, ZBMsgBoxType type);
    /// Queues the message (title upper-cased); it comes up at the next update. Without an
    /// instance the message is logged as lost.
    static void Show(const std::string& title, const std::string& message, ZBMsgBoxType type,
                     ZBMsgBoxHandler callbackHandle);
    /// An instance exists and a message is on screen.
    static bool IsShowingDialog();
    /// The back key: answers like the close button.
    static void EscapePressed();

    /// Becomes Instance and the purchase refusals' message box.
    void OnAwake();
    /// Wires the buttons to their answers.
    void OnStart();
    /// Brings up the oldest queued message, or answers the one on screen on the back key.
    void OnUpdate();

    /// Answers the message on screen, then brings up the next queued one at once or closes.
    void FinishMsgDialog(ZBMsgBoxResponse response);
    void YesOnClick();
    void NoOnClick();
    void OkOnClick();
    /// The close button, the background and the back key: Ok when OK shows, otherwise No.
    void CloseOnClick();

private:
    void ShowMessage(ZBMsgBoxMessage message);
    void Wire(const platform::Ref<platform::ui::Button>& button, void (ZBMsgBox::*handler)());
    bool wired_ = false;
    bool answering_ = false;
    /// The button subscriptions, dropped when the box goes (the buttons may outlive it).
    std::vector<std::pair<platform::Ref<platform::ui::Button>, platform::EventToken>> wiring_;
};

}  // namespace torvalo
