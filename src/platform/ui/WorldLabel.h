#pragma once
// A text floating at a point of the world (a coin's countdown, a distance marker, an event's
// sign): drawn by the interface over the 3D picture, always facing the camera, sized in metres so
// it shrinks with distance, in the toolkit's rich text. It hides behind the camera, beyond its
// range, when smaller than a few pixels and, with an occlusion test set, behind solid things.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/MathTypes.h"
#include "platform/core/Object.h"

namespace platform::ui {

class Text;

class WorldLabel : public Behaviour {
public:
    /// From the object's position to the text's centre (m, world axes).
    Vec3 offset{0.0f};
    /// The text's em size in the world (m), times the object's scale.
    float height = 0.5f;
    /// Beyond this distance from the camera (m) the label is not drawn.
    float maxDistance = 150.0f;
    /// The tallest it is drawn (pixels of a 1080-line screen), however near; 0: no limit. A
    /// label beside the camera would otherwise cover half the view.
    float maxPixels = 0.0f;
    Vec4 color{1.0f};
    bool bold = true;
    /// Whether something lies between the eye and the point (both world, m); unset: never.
    static inline std::function<bool(const Vec3& eye, const Vec3& point)> occluded;

    WorldLabel();
    ~WorldLabel() override;

    /// The text, markup included (colour, size, monospace, sprites).
    void SetText(std::string text);
    const std::string& text() const { return text_; }
    /// Whether the label was drawn in the last interface frame.
    bool IsVisible() const { return visible_; }
    /// The screen-space text that draws it (null until first placed).
    Text* screenText() const { return screen_.Get(); }

    /// Places every label for the camera that draws the world; the interface calls this each
    /// frame before it draws.
    static void PlaceAll();
    static const std::vector<WorldLabel*>& All();

    void OnDisable() override;
    void OnDestroy() override;

private:
    void Place();
    void Hide();
    Text* EnsureScreenText();

    std::string text_;
    Ref<Text> screen_;
    bool visible_ = false;
};

}  // namespace platform::ui
