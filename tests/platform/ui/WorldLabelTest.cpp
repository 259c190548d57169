// Labels in the world: drawn where the point falls on screen, as tall as their size in metres at
// that distance, and hidden behind the camera, beyond their range, when too small or occluded.
#include <gtest/gtest.h>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WorldLabel.h"
#include "UiFixture.h"

namespace torvalo::test {
namespace {

using platform::Vec3;
using platform::ui::WorldLabel;

// Puts one label in front of a camera, moves it about and checks the text that stands for it on
// the interface canvas. The label follows its position, text and limits when a frame runs, so At
// moves it and steps once. Visibility is read both from the label and from the active flag of its
// screen text. The occlusion hook is shared by the whole class, so it has to be cleared after use.
class WorldLabelTest : public UiFixture {
protected:
    WorldLabelTest() {
        platform::SceneObject* eye = platform::SceneObject::Create("Camera");
        eye->tag = "MainCamera";
        camera_ = eye->AddComponent<platform::Camera>();
        camera_->fieldOfView = 60.0f;
        label_ = platform::SceneObject::Create("Label")->AddComponent<WorldLabel>();
        label_->height = 1.0f;
        label_->maxDistance = 100.0f;
        label_->SetText("01:59:58");
    }
    // The hook outlives the fixture, and the lambdas set below hold a reference to a loop variable
    // that is gone by then.
    ~WorldLabelTest() override { WorldLabel::occluded = nullptr; }

    // Hides the fixture's own At, which converts reference pixels.
    void At(const Vec3& p) {
        label_->transform().SetPosition(p);
        Frames(1);
    }
    platform::Camera* camera_ = nullptr;
    WorldLabel* label_ = nullptr;
};

TEST_F(WorldLabelTest, StandsWhereThePointIsAndShrinksWithDistance) {
    At({0.0f, 0.0f, 10.0f});
    ASSERT_TRUE(label_->IsVisible());
    // This pointer is kept across the moves below: the label goes on using the same text object.
    platform::ui::Text* text = label_->screenText();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "01:59:58");
    const auto* rect = text->sceneObject().GetComponent<platform::ui::RectTransform>();
    EXPECT_NEAR(rect->anchoredPosition.x, 0.0f, 0.5f);
    EXPECT_NEAR(rect->anchoredPosition.y, 0.0f, 0.5f);
    // 1 m at 10 m with a 60 degree view over 1080 pixels: 1080 / (2 * 10 * tan 30) = 93.5 pixels.
    const float near = text->transform().localScale().x * 64.0f;
    EXPECT_NEAR(near, 93.5f, 0.5f);
    // Twice the depth gives half the height, about 46.8 pixels. Depth counts, not straight-line
    // distance: that is 20.6 m here and would give 45.4, outside the tolerance.
    At({5.0f, 0.0f, 20.0f});
    EXPECT_NEAR(text->transform().localScale().x * 64.0f, near / 2.0f, 0.5f);
    // 5 m at 46.8 pixels per metre is about 234 pixels.
    EXPECT_GT(rect->anchoredPosition.x, 100.0f) << "right of the centre";
    label_->SetText("00:00:01");
    Frames(1);
    EXPECT_EQ(text->text(), "00:00:01");
    // Close to the camera it stops growing at its limit.
    label_->maxPixels = 120.0f;
    At({0.0f, 0.0f, 2.0f});
    EXPECT_NEAR(text->transform().localScale().x * 64.0f, 120.0f, 0.5f);
    At({0.0f, 0.0f, 20.0f});
    EXPECT_NEAR(text->transform().localScale().x * 64.0f, near / 2.0f, 0.5f) << "far off, its own size";
}

TEST_F(WorldLabelTest, HidesWhereItCannotBeRead) {
    struct Case {
        const char* why;
        Vec3 at;
        bool occluded;
    };
    const Case cases[] = {
        {"behind the camera", {0.0f, 0.0f, -10.0f}, false},
        {"beyond its range", {0.0f, 0.0f, 120.0f}, false},
        {"behind a wall", {0.0f, 0.0f, 10.0f}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        WorldLabel::occluded = [&c](const Vec3&, const Vec3&) { return c.occluded; };
        // Shown first at a readable distance, so the first two cases must hide a visible label;
        // the third is occluded from the start.
        At({0.0f, 0.0f, 10.0f});
        WorldLabel::occluded = [&c](const Vec3&, const Vec3&) { return c.occluded; };
        At(c.at);
        EXPECT_FALSE(label_->IsVisible());
        // Either no text has been made or it is switched off; both count as hidden.
        EXPECT_FALSE(label_->screenText() && label_->screenText()->sceneObject().activeSelf());
    }
    WorldLabel::occluded = nullptr;
    // With the range out of the way only size can hide it: 1080 / (2 * 900 * tan 30) is about 1
    // pixel.
    label_->maxDistance = 1000.0f;
    At({0.0f, 0.0f, 900.0f});
    EXPECT_FALSE(label_->IsVisible()) << "a few pixels tall";
    // Hiding is not final; the label returns once it can be read.
    At({0.0f, 0.0f, 10.0f});
    EXPECT_TRUE(label_->IsVisible());
    // Switching off the label's object must switch off its text on the canvas too.
    label_->sceneObject().SetActive(false);
    Frames(1);
    EXPECT_FALSE(label_->screenText()->sceneObject().activeSelf()) << "gone with its object";
}

}  // namespace
}  // namespace torvalo::test
