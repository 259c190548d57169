#pragma once
// A headless runtime with a 1920x1080 screen and one interface canvas, plus pointer helpers.
#include <gtest/gtest.h>

#include "platform/core/Input.h"
#include "platform/core/Screen.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Interface.h"
#include "platform/ui/TextSprites.h"
#include "support/RuntimeFixture.h"

namespace torvalo::test {

class UiFixture : public RuntimeFixture {
protected:
    UiFixture() {
        SetScreen(1920, 1080);
        platform::ui::TextSprites::Clear();
        canvas = platform::ui::Build::Canvas("Canvas");
    }
    ~UiFixture() override { SetScreen(1920, 1080); }

    static void SetScreen(int w, int h) {
        platform::Screen::SetSize(w, h);
        platform::Screen::SetSafeArea({0, 0, float(w), float(h)});
    }

    /// Reference pixels (origin top left) to screen pixels.
    static platform::Vec2 At(float x, float y) { return platform::ui::Interface::ReferenceToScreen({x, y}); }

    void Down(platform::Vec2 p, int id = 0) {
        platform::Input::PointerDown(id, p);
        Frames(1);
    }
    void Move(platform::Vec2 p, int id = 0) {
        platform::Input::PointerMove(id, p);
        Frames(1);
    }
    void Up(platform::Vec2 p, int id = 0) {
        platform::Input::PointerUp(id, p);
        Frames(1);
    }
    void Tap(platform::Vec2 p, int id = 0) {
        Down(p, id);
        Up(p, id);
    }
    /// A drag from a to b in a few steps, then a release at b.
    void Drag(platform::Vec2 a, platform::Vec2 b, int id = 0, int steps = 6) {
        Down(a, id);
        for (int i = 1; i <= steps; ++i) Move(a + (b - a) * (float(i) / float(steps)), id);
        Up(b, id);
    }

    platform::ui::Canvas* canvas = nullptr;
};

}  // namespace torvalo::test
