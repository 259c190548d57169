// The chase proposal: the phone rings 4 s after the proposal shows only if it is still up (a
// proposal hidden meanwhile, or shown again, rings no early or stray call), and its answers reach
// the chase offered.
#include <gtest/gtest.h>

#include <vector>

#include "MenuTestSupport.h"
#include "platform/ui/Button.h"
#include "ui/menus/MenuChaseProposal.h"

namespace torvalo::test {
namespace {

class MenuChaseProposalTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        MenuChaseProposal::Install();
        BuildMenus();
        proposal_ = dynamic_cast<MenuChaseProposal*>(manager().menuChaseProposal);
        ASSERT_NE(proposal_, nullptr);
        MenuChaseProposal::startChase = [this](UserEvents* e) { started.push_back(e); };
        MenuChaseProposal::declineChase = [this](UserEvents* e) { declined.push_back(e); };
        Frames(1);
    }
    void TearDown() override {
        MenuChaseProposal::startChase = nullptr;
        MenuChaseProposal::declineChase = nullptr;
        MenuFixture::TearDown();
    }
    bool Ringing() const { return proposal_->phonePanel->activeInHierarchy(); }

    MenuChaseProposal* proposal_ = nullptr;
    std::vector<UserEvents*> started, declined;
};

TEST_F(MenuChaseProposalTest, ThePhoneRingsFourSecondsLaterOnlyIfTheProposalIsStillUp) {
    struct Case {
        const char* name;
        double hideAfter;  // seconds after showing; < 0: never
        double showAgainAfter;  // seconds after showing; < 0: never
        bool rings;
    };
    const Case cases[] = {
        {"left up: rings at 4 s", -1, -1, true},
        {"gone at 3 s: no ring", 3.0, -1, false},
        {"gone at 2 s, up again at 3 s: rings 4 s after the second show", 2.0, 3.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UISound::lastPlayed = -1;
        manager().OverlayChaseProposal(true);
        EXPECT_TRUE(proposal_->IsPanelShowing());
        EXPECT_FALSE(Ringing());
        double t = 0.0, lastShow = 0.0;
        bool hidden = false, reshown = false;
        for (; t < 8.0; t += 1.0 / 60.0) {
            if (!hidden && c.hideAfter >= 0 && t >= c.hideAfter) {
                manager().OverlayChaseProposal(false);
                hidden = true;
            }
            if (!reshown && c.showAgainAfter >= 0 && t >= c.showAgainAfter) {
                manager().OverlayChaseProposal(true);
                reshown = true;
                lastShow = t;
            }
            Frames(1);
            // Never a ring before four seconds of this showing.
            if (Ringing()) {
                EXPECT_GE(t - lastShow, 3.95) << "rang early";
                break;
            }
        }
        EXPECT_EQ(Ringing(), c.rings);
        EXPECT_EQ(UISound::lastPlayed == UISound::PhoneBeep, c.rings);
        manager().OverlayChaseProposal(false);
        EXPECT_FALSE(Ringing());
        Frames(1);
    }
}

TEST_F(MenuChaseProposalTest, AnswersGoToTheChaseOfferedAndNoClosesTheProposal) {
    // A fake chase identity: the menu only hands it on.
    alignas(8) char chase[8] = {};
    auto* offered = reinterpret_cast<UserEvents*>(chase);
    proposal_->currentChaseEvent = offered;
    manager().OverlayChaseProposal(true);
    RunFor(4.2);
    ASSERT_TRUE(Ringing());
    proposal_->btnYes->onClick.Invoke();
    EXPECT_EQ(started, std::vector<UserEvents*>{offered});
    proposal_->btnNo->onClick.Invoke();
    EXPECT_EQ(declined, std::vector<UserEvents*>{offered});
    EXPECT_FALSE(proposal_->IsPanelShowing());
}

}  // namespace
}  // namespace torvalo::test
