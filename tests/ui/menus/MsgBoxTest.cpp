// The message box: its queue, its answers, the back key handled twice per frame, and the
// purchase refusal that reaches the player through it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MenuTestSupport.h"
#include "data/Utils.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Interface.h"
#include "platform/ui/Text.h"

using namespace torvalo;
using torvalo::test::MenuFixture;

namespace {

class MsgBoxTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        BuildMenus();
    }
    /// Answers in the order they arrived.
    std::vector<std::string> answers;
    ZBMsgBoxHandler Record(const std::string& who) {
        return [this, who](ZBMsgBoxResponse r) {
            static const char* names[] = {"Yes", "No", "Ok"};
            answers.push_back(who + ":" + names[int(r)]);
        };
    }
    bool Visible(const platform::Ref<platform::ui::Button>& b) {
        return b->sceneObject().activeInHierarchy();
    }
};

TEST_F(MsgBoxTest, AMessageComesUpAtTheNextUpdateWithItsTitleInUpperCase) {
    ZBMsgBox::Show("Hello there", "Nice to see you.", ZBMsgBoxType::YesNo, Record("a"));
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());  // queued, not shown at once
    EXPECT_FALSE(box().panelParent->activeSelf());
    Frames(1);
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_TRUE(box().panelParent->activeSelf());
    EXPECT_TRUE(box().scaleParent->activeSelf());
    EXPECT_EQ(box().titleLabel->text(), "HELLO THERE");
    EXPECT_EQ(box().mainTextLabel->text(), "Nice to see you.");
    EXPECT_TRUE(Visible(box().buttonYes));
    EXPECT_TRUE(Visible(box().buttonNo));
    EXPECT_FALSE(Visible(box().buttonOk));
    box().buttonYes->Press();
    EXPECT_EQ(answers, std::vector<std::string>{"a:Yes"});
    EXPECT_EQ(UISound::lastPlayed, UISound::Positive);
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
    EXPECT_FALSE(box().panelParent->activeSelf());
}

TEST_F(MsgBoxTest, CloseButtonsAnswerByTheKindOfMessage) {
    struct Case {
        ZBMsgBoxType type;
        const char* how;  // "close", "background", "escape"
        const char* answer;
        int sound;
    };
    const Case cases[] = {
        {ZBMsgBoxType::YesNo, "close", "m:No", UISound::Negative},
        {ZBMsgBoxType::YesNo, "background", "m:No", UISound::Negative},
        {ZBMsgBoxType::YesNo, "escape", "m:No", UISound::Negative},
        {ZBMsgBoxType::Ok, "close", "m:Ok", UISound::Positive},
        {ZBMsgBoxType::Ok, "background", "m:Ok", UISound::Positive},
        {ZBMsgBoxType::Ok, "escape", "m:Ok", UISound::Positive},
    };
    for (const Case& c : cases) {
        answers.clear();
        ZBMsgBox::Show("t", "m", c.type, Record("m"));
        Frames(1);
        ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
        const std::string how = c.how;
        if (how == "close")
            box().buttonClose->Press();
        else if (how == "background")
            box().backgroundCloseButton->Press();
        else
            PressBack();
        EXPECT_EQ(answers, std::vector<std::string>{c.answer}) << c.how;
        EXPECT_EQ(UISound::lastPlayed, c.sound) << c.how;
        EXPECT_FALSE(ZBMsgBox::IsShowingDialog()) << c.how;
    }
}

TEST_F(MsgBoxTest, QueuedMessagesFollowOneAnotherWithoutThePanelClosing) {
    ZBMsgBox::Show("First", "one", ZBMsgBoxType::Ok, Record("first"));
    ZBMsgBox::Show("Second", "two", ZBMsgBoxType::YesNo, Record("second"));
    Frames(1);
    EXPECT_EQ(box().titleLabel->text(), "FIRST");
    EXPECT_EQ(box().messageBoxQueue.size(), 1u);
    box().buttonOk->Press();
    // The second is up at once, in the same panel.
    EXPECT_TRUE(box().panelParent->activeSelf());
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().titleLabel->text(), "SECOND");
    EXPECT_TRUE(Visible(box().buttonYes));
    EXPECT_FALSE(Visible(box().buttonOk));
    box().buttonNo->Press();
    EXPECT_EQ(answers, (std::vector<std::string>{"first:Ok", "second:No"}));
    Frames(2);
    EXPECT_FALSE(box().panelParent->activeSelf());
}

TEST_F(MsgBoxTest, OneBackKeyPressAnswersTwoQueuedMessages) {
    ZBMsgBox::Show("A", "a", ZBMsgBoxType::Ok, Record("a"));
    ZBMsgBox::Show("B", "b", ZBMsgBoxType::YesNo, Record("b"));
    ZBMsgBox::Show("C", "c", ZBMsgBoxType::Ok, Record("c"));
    Frames(1);
    PressBack();
    // First through the menu manager, then through the box's own update; the third waits.
    EXPECT_EQ(answers, (std::vector<std::string>{"a:Ok", "b:No"}));
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().titleLabel->text(), "C");
    // The back key went to the box, not to the main menu beneath.
    EXPECT_EQ(manager().MenuStack.size(), 1u);
    EXPECT_TRUE(manager().mainMenu->IsPanelShowing());
}

TEST_F(MsgBoxTest, AMessageQueuedByACallbackComesUpNext) {
    ZBMsgBox::Show("Sure?", "q", ZBMsgBoxType::YesNo, [this](ZBMsgBoxResponse r) {
        answers.push_back(r == ZBMsgBoxResponse::Yes ? "yes" : "no");
        ZBMsgBox::Show("Done", "d");
    });
    Frames(1);
    box().buttonYes->Press();
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().titleLabel->text(), "DONE");
    EXPECT_TRUE(Visible(box().buttonOk));
    // A callback that answers again (a button pressed from inside it) does not answer twice.
    box().buttonOk->Press();
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
    ZBMsgBox::Show("Twice", "t", ZBMsgBoxType::Ok, [this](ZBMsgBoxResponse) {
        answers.push_back("twice");
        box().OkOnClick();
    });
    Frames(1);
    box().buttonOk->Press();
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "twice"}));
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
    ZBMsgBox::Show("Done", "d");
    Frames(1);
    // A message without a callback simply closes.
    box().buttonOk->Press();
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(answers, (std::vector<std::string>{"yes", "twice"}));
}

TEST_F(MsgBoxTest, AFingerOnTheButtonsAnswersAndTheBoxShieldsTheMenusBehind) {
    ZBMsgBox::Show("Sure?", "q", ZBMsgBoxType::YesNo, Record("m"));
    Frames(1);
    // Scripts find the buttons by their field names; OK is hidden for a Yes/No message.
    platform::Vec2 yes, settings;
    ASSERT_NE(platform::ui::Interface::FindTapTarget("buttonYes", &yes), nullptr);
    EXPECT_EQ(platform::ui::Interface::FindTapTarget("buttonOk"), nullptr);
    // The main menu's settings button lies under the dimmed background: a tap there closes the box.
    ASSERT_NE(platform::ui::Interface::FindTapTarget("settingsButton", &settings), nullptr);
    const auto tap = [this](platform::Vec2 at) {
        platform::Input::PointerDown(0, at);
        Frames(1);
        platform::Input::PointerUp(0, at);
        Frames(1);
    };
    tap(settings);
    EXPECT_EQ(answers, std::vector<std::string>{"m:No"});
    EXPECT_EQ(manager().CurrentMenu(), manager().mainMenu);  // the settings menu did not open
    ZBMsgBox::Show("Again", "q", ZBMsgBoxType::YesNo, Record("m"));
    Frames(1);
    tap(yes);
    EXPECT_EQ(answers, (std::vector<std::string>{"m:No", "m:Yes"}));
}

TEST_F(MsgBoxTest, AFailedPurchaseShowsNotEnoughCoins) {
    SaveData::SetCoins(40);
    EXPECT_FALSE(Utils::AttemptToPurchase(50, true));
    Frames(1);
    ASSERT_TRUE(ZBMsgBox::IsShowingDialog());
    EXPECT_EQ(box().titleLabel->text(), "NOT ENOUGH COINS");
    EXPECT_EQ(box().mainTextLabel->text(), "You do not have enough coins to complete this purchase!");
    EXPECT_TRUE(Visible(box().buttonOk));
    EXPECT_EQ(SaveData::Coins(), 40);
    box().buttonOk->Press();
    // Without the message flag nothing is queued.
    EXPECT_FALSE(Utils::AttemptToPurchase(50, false));
    Frames(1);
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
}

TEST_F(MsgBoxTest, TheBoxOutlivesItsCanvasSafely) {
    ZBMsgBox::Show("One", "1", ZBMsgBoxType::YesNo, Record("one"));
    Frames(1);
    platform::SceneObject::Destroy(&menus_.canvas->sceneObject());
    Frames(1);
    EXPECT_FALSE(box().panelParent);
    // Still answered and queued, with nothing left to draw on.
    ZBMsgBox::Show("Two", "2", ZBMsgBoxType::Ok, Record("two"));
    box().NoOnClick();
    box().OnUpdate();
    box().CloseOnClick();
    EXPECT_EQ(answers, (std::vector<std::string>{"one:No", "two:Ok"}));
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
}

TEST_F(MsgBoxTest, WithoutAnInstanceTheMessageIsLoggedAndLost) {
    platform::ui::Button* ok = box().buttonOk.Get();
    DropMsgBox();
    ok->Press();  // the buttons outlive the box: pressing one now does nothing
    EXPECT_EQ(ZBMsgBox::Instance, nullptr);
    EXPECT_FALSE(static_cast<bool>(Utils::showMessageBox));
    platform::LogCapture log;
    ZBMsgBox::Show("Lost", "gone");
    EXPECT_TRUE(log.Contains("ZBMsgBox:: Show(): Instance is null!!!"));
    EXPECT_FALSE(ZBMsgBox::IsShowingDialog());
    ZBMsgBox::EscapePressed();  // harmless
}

}  // namespace
