#pragma once
// Shared set-up of the menu tests: a store in a temp folder, a headless runtime with a 1920x1080
// screen, and the menu canvas driven the way the game controller drives it (manager update, then
// the message box's own update, every frame).
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/SaveData.h"
#include "data/TempData.h"
#include "platform/core/Automation.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/prefs/Prefs.h"
#include "platform/services/Services.h"
#include "platform/ui/TextSprites.h"
#include "support/RuntimeFixture.h"
#include "support/TempDir.h"
#include "ui/menus/IMenu.h"
#include "ui/menus/MenuCanvas.h"
#include "ui/menus/MenuManager.h"
#include "ui/menus/TopBar.h"
#include "ui/menus/UISound.h"
#include "ui/menus/ZBMsgBox.h"

namespace torvalo::test {

/// Calls the manager's and then the message box's update each frame, as the game controller does.
class FlowDriver : public platform::Behaviour {
public:
    platform::Ref<MenuManager> manager;  // gone with the canvas
    ZBMsgBox* box = nullptr;
    void Update() override {
        if (manager) manager->OnUpdate();
        if (box) box->OnUpdate();
    }
};

class MenuFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        SetScreen(1920, 1080);
        std::string error;
        ASSERT_TRUE(platform::Prefs::Open(dir_.Path(), &error)) << error;
        SaveData::ResetAllCaches();
        TempData::Reset();
        platform::ServicesReset();
        platform::ui::TextSprites::Clear();
        UISound::play = nullptr;
        UISound::lastPlayed = -1;
        UISound::playedCount = 0;
        MenuManager::showLoadingPanelWithTimer = nullptr;
        menus::ClearMenuBuilders();
    }
    /// The message box is gone: the driver no longer updates it.
    void DropMsgBox() {
        if (driver_) driver_->box = nullptr;
        menus_.msgBox.reset();
    }
    void TearDown() override {
        if (driver_) driver_->box = nullptr;
        menus_.msgBox.reset();
        Frames(1);
        platform::Prefs::Close();
        SaveData::ResetAllCaches();
        platform::ServicesReset();
        menus::ClearMenuBuilders();
        SetScreen(1920, 1080);
    }

    static void SetScreen(int w, int h) {
        platform::Screen::SetSize(w, h);
        platform::Screen::SetSafeArea({0, 0, float(w), float(h)});
    }

    /// Builds the menu canvas into the active scene, with its driver, and starts the message box.
    menus::MenuCanvas& BuildMenus() {
        menus_ = menus::BuildMenuCanvas(*platform::Scenes::GetActiveScene());
        menus_.msgBox->OnAwake();
        menus_.msgBox->OnStart();
        driver_ = platform::SceneObject::Create("driver")->AddComponent<FlowDriver>();
        driver_->manager = menus_.manager;
        driver_->box = menus_.msgBox.get();
        return menus_;
    }
    MenuManager& manager() { return *menus_.manager; }
    ZBMsgBox& box() { return *menus_.msgBox; }

    /// A finger's press and release on the named object, wherever the layout put it.
    void Tap(const std::string& name) {
        const std::optional<platform::Vec2> at = platform::Automation::FindInterfaceObject()(name);
        ASSERT_TRUE(at.has_value()) << name << " is not on screen";
        platform::Input::PointerDown(1, *at);
        Frames(1);
        platform::Input::PointerUp(1, *at);
        Frames(1);
    }
    /// One frame with the back key going down in it (and up again before the next).
    void PressBack() {
        platform::Input::SetKey(platform::Key::Escape, true);
        Frames(1);
        platform::Input::SetKey(platform::Key::Escape, false);
        Frames(1);
    }

    menus::MenuCanvas menus_;
    FlowDriver* driver_ = nullptr;

private:
    TempDir dir_;
};

}  // namespace torvalo::test
