// The developer menu exists only in the studio's own builds: a store build has neither the menu
// nor the settings screen's way to it.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/services/NativeUtils.h"
#include "platform/ui/Button.h"
#include "ui/front/CheatMenu.h"
#include "ui/front/FrontMenus.h"
#include "ui/front/MenuSettings.h"
#include "ui/menus/MenuTestSupport.h"

namespace torvalo::test {
namespace {

class CheatMenuBuildTest : public MenuFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CheatMenuBuildTest, OnlyAnInHouseBuildHasTheMenuAndItsEntry) {
    const bool inHouse = GetParam();
    platform::NativeUtils::OverrideInHouseDevBuild(inHouse);
    front::InstallFrontMenus();
    BuildMenus();
    Frames(1);
    EXPECT_EQ(dynamic_cast<CheatMenu*>(manager().menuCheats) != nullptr, inHouse);
    manager().DisplaySettingsMenu();
    Frames(1);
    auto* settings = dynamic_cast<MenuSettings*>(manager().settingsMenu);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->btnCheats->sceneObject().activeSelf(), inHouse);

    // A cheat menu put into a store build's scene by any other way removes itself.
    platform::SceneObject* stray = platform::SceneObject::Create("strayCheats");
    stray->AddComponent<CheatMenu>();
    Frames(1);
    EXPECT_EQ(stray->GetComponent<CheatMenu>() != nullptr, inHouse);
}

INSTANTIATE_TEST_SUITE_P(Builds, CheatMenuBuildTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& build) { return build.param ? "InHouse" : "Store"; });

}  // namespace
}  // namespace torvalo::test
