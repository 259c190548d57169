/*
 * Shows queued messages one at a time and reports the player's answer to each message's callback.
 * The static Show only queues; OnUpdate brings up the next message when none is current, and
 * FinishMsgDialog does so straight after an answer. currentMessage is the shared state: while it
 * holds a value the dialog counts as showing, and the button handlers do nothing without it.
 * OnAwake must run before Show, which otherwise logs an error and drops the message.
 */
#include "ui/menus/ZBMsgBox.h"

#include <algorithm>
#include <cctype>

#include "data/Utils.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ui/menus/UISound.h"

namespace torvalo {

namespace {
std::string Upper(std::string text) {
    // The unsigned char parameter matters, since std::toupper is undefined for negative values.
    // Conversion goes byte by byte.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}
void SetActive(const platform::Ref<platform::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}
void SetActive(const platform::Ref<platform::ui::Button>& button, bool active) {
    if (button) button->sceneObject().SetActive(active);
}
}  // namespace

ZBMsgBox::~ZBMsgBox() {
    // The handlers capture this, so they are removed before the box goes. A button that no longer
    // resolves is skipped.
    for (auto& [button, token] : wiring_)
        if (platform::ui::Button* b = button.Get()) b->onClick.Unsubscribe(token);
    if (Instance == this) {
        Instance = nullptr;
        // Reset only by the registered box, so destroying another one leaves the hook in place.
        Utils::showMessageBox = nullptr;
    }
}

void ZBMsgBox::Show(const std::string& title, const std::string& message) {
    Show(title, message, ZBMsgBoxType::Ok, nullptr);
}

void ZBMsgBox::Show(const std::string& title, const std::string& message, ZBMsgBoxType type) {
    Show(title, message, type, nullptr);
}

void ZBMsgBox::Show(const std::string& title, const std::string& message, ZBMsgBoxType type,
                    ZBMsgBoxHandler callbackHandle) {
    if (!Instance) {
        platform::Log::Error("ZBMsgBox:: Show(): Instance is null!!!");
        return;
    }
    Instance->messageBoxQueue.push_back({Upper(title), message, type, std::move(callbackHandle)});
}

bool ZBMsgBox::IsShowingDialog() {
    return Instance && Instance->currentMessage.has_value();
}

void ZBMsgBox::EscapePressed() {
    if (Instance) Instance->CloseOnClick();
}

void ZBMsgBox::OnAwake() {
    Instance = this;
    Utils::showMessageBox = [](std::string_view title, std::string_view message) {
        Show(std::string(title), std::string(message));
    };
}

void ZBMsgBox::OnStart() {
    // A second wiring would run each handler twice per click.
    if (wired_) return;
    wired_ = true;
    Wire(buttonYes, &ZBMsgBox::YesOnClick);
    Wire(buttonNo, &ZBMsgBox::NoOnClick);
    Wire(buttonOk, &ZBMsgBox::OkOnClick);
    Wire(buttonClose, &ZBMsgBox::CloseOnClick);
    Wire(backgroundCloseButton, &ZBMsgBox::CloseOnClick);
}

void ZBMsgBox::Wire(const platform::Ref<platform::ui::Button>& button, void (ZBMsgBox::*handler)()) {
    if (!button) return;
    // The token is kept beside its button so that the destructor can unsubscribe the pair.
    wiring_.emplace_back(button, button->onClick.Subscribe([this, handler] { (this->*handler)(); }));
}

void ZBMsgBox::OnUpdate() {
    if (!currentMessage) {
        if (!messageBoxQueue.empty()) {
            ZBMsgBoxMessage next = std::move(messageBoxQueue.front());
            messageBoxQueue.pop_front();
            ShowMessage(std::move(next));
        } else if (panelParent && panelParent->activeSelf()) {
            // Covers a panel left active with no message to show, such as one enabled in the scene
            // from the start.
            panelParent->SetActive(false);
        }
        // Returning here keeps an Escape press in this frame from answering the message just
        // brought up.
        return;
    }
    if (platform::Input::GetKeyDown(platform::Key::Escape)) {
        // Escape confirms a plain notice but declines a question.
        if (currentMessage->msgType == ZBMsgBoxType::Ok)
            OkOnClick();
        else
            NoOnClick();
    }
}

void ZBMsgBox::ShowMessage(ZBMsgBoxMessage message) {
    // Stored before the labels are set, because they and the button choice read from
    // currentMessage.
    currentMessage = std::move(message);
    SetActive(panelParent, true);
    if (titleLabel) titleLabel->SetText(currentMessage->title);
    if (mainTextLabel) mainTextLabel->SetText(currentMessage->message);
    SetActive(scaleParent, true);
    const bool yesNo = currentMessage->msgType == ZBMsgBoxType::YesNo;
    // The three buttons are set on each message, since the box may still carry the previous
    // message's layout.
    SetActive(buttonYes, yesNo);
    SetActive(buttonNo, yesNo);
    SetActive(buttonOk, !yesNo);
}

void ZBMsgBox::FinishMsgDialog(ZBMsgBoxResponse response) {
    // Each message is answered exactly once, even when its callback presses a button again.
    if (!currentMessage || answering_) return;
    // The callback may queue a further message; it comes up right after.
    ZBMsgBoxHandler callback = currentMessage->callBack;
    // currentMessage stays set during the callback, so IsShowingDialog is still true there. This
    // flag is what stops a nested press from answering the same message again.
    answering_ = true;
    if (callback) callback(response);
    answering_ = false;
    // Checked after the callback so that a message it queued is included; the panel then stays
    // open between the two instead of closing for a frame.
    if (!messageBoxQueue.empty()) {
        ZBMsgBoxMessage next = std::move(messageBoxQueue.front());
        messageBoxQueue.pop_front();
        ShowMessage(std::move(next));
    } else {
        currentMessage.reset();
        SetActive(panelParent, false);
    }
}

void ZBMsgBox::YesOnClick() {
    if (!currentMessage) return;
    UISound::Play(UISound::Positive);
    FinishMsgDialog(ZBMsgBoxResponse::Yes);
}

void ZBMsgBox::NoOnClick() {
    if (!currentMessage) return;
    UISound::Play(UISound::Negative);
    FinishMsgDialog(ZBMsgBoxResponse::No);
}

void ZBMsgBox::OkOnClick() {
    if (!currentMessage) return;
    UISound::Play(UISound::Positive);
    FinishMsgDialog(ZBMsgBoxResponse::Ok);
}

// Closing has no response of its own: it counts as OK when the OK button is active and as No
// otherwise. If there is no OK button, the message type decides.
void ZBMsgBox::CloseOnClick() {
    if (!currentMessage) return;
    if (buttonOk ? buttonOk->sceneObject().activeSelf()
                 : (currentMessage && currentMessage->msgType == ZBMsgBoxType::Ok))
        OkOnClick();
    else
        NoOnClick();
}

}  // namespace torvalo
