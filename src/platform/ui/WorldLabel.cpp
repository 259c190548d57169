/*
 * Draws world-anchored labels as screen-space texts on one shared canvas. Labels enter a registry
 * when constructed and leave it when destroyed, and PlaceAll walks that registry, placing the live
 * labels and hiding the rest. Placing projects the label's point through the main camera, then
 * either hides the label or moves, scales and shows its text. That text is made the first time a
 * label passes the visibility tests, so a label that has never been seen owns none.
 */
#include "platform/ui/WorldLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace platform::ui {

namespace {

/// The text is laid out at this size (canvas units) and scaled to its size in metres.
constexpr float kLayoutSize = 64.0f;
/// Below this height (pixels) a label is too small to read and is not drawn.
constexpr float kSmallestPixels = 7.0f;

std::vector<WorldLabel*>& Registry() {
    static std::vector<WorldLabel*> labels;
    // Holds plain pointers, so the destructor has to take a label out. PlaceAll loops over this
    // vector directly: an occlusion test that creates or destroys labels would invalidate the
    // loop.
    return labels;
}

/// The canvas every label draws on: under every menu, for the whole run.
Canvas* Layer() {
    static Ref<Canvas> layer;
    // The canvas is built on first use, and again if the reference no longer finds it.
    if (Canvas* c = layer.Get()) return c;
    Canvas* c = Build::Canvas("WorldLabels", -100);
    Scenes::DontDestroyOnLoad(&c->sceneObject());
    layer = Ref<Canvas>(c);
    return c;
}

}  // namespace

WorldLabel::WorldLabel() { Registry().push_back(this); }

WorldLabel::~WorldLabel() { std::erase(Registry(), this); }

const std::vector<WorldLabel*>& WorldLabel::All() { return Registry(); }

void WorldLabel::SetText(std::string text) {
    text_ = std::move(text);
    if (Text* t = screen_.Get()) t->SetText(text_);
}

Text* WorldLabel::EnsureScreenText() {
    if (Text* t = screen_.Get()) return t;
    // The bold setting is read only here, while the colour is refreshed on each placement.
    Text* t = Build::Label(*Layer(), "WorldLabel", text_, Place::Centre({1400.0f, 160.0f}), kLayoutSize,
                           TextAnchor::MiddleCenter, bold, color);
    t->wrap = false;
    t->raycastTarget = false;
    screen_ = Ref<Text>(t);
    return t;
}

void WorldLabel::Hide() {
    visible_ = false;
    if (Text* t = screen_.Get()) t->sceneObject().SetActive(false);
}

void WorldLabel::OnDisable() { Hide(); }

void WorldLabel::OnDestroy() {
    // The text sits under the shared canvas, not under the label's own object, so it has to be
    // destroyed explicitly.
    if (Text* t = screen_.Get()) SceneObject::Destroy(&t->sceneObject());
    screen_ = {};
}

void WorldLabel::PlaceAll() {
    for (WorldLabel* label : Registry()) {
        if (label->isLive())
            label->Place();
        else
            label->Hide();
    }
}

void WorldLabel::Place() {
    Camera* camera = Camera::main();
    if (!camera || text_.empty()) return Hide();
    const Vec3 point = transform().position() + offset;
    const Vec3 screen = camera->WorldToScreenPoint(point);
    const float depth = screen.z;
    // The negated comparison also hides the label when the depth is not a number; the pixel test
    // below is written the same way.
    if (!(depth > camera->nearClipPlane) || depth > maxDistance) return Hide();
    const float tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    // Screen height divided by the height of the view at this depth. With a 60 degree field of
    // view, 1080 pixels and a depth of 10 m, this is about 93.5 pixels per metre, so a 0.5 m label
    // is about 47 pixels tall.
    const float pixelsPerMetre = float(camera->pixelHeight()) / (2.0f * depth * tanHalf);
    float pixels = height * transform().lossyScale().y * pixelsPerMetre;
    if (!(pixels >= kSmallestPixels)) return Hide();
    // The cap scales with the camera's height: a limit of 90 becomes 60 pixels on a 720-line
    // picture.
    if (maxPixels > 0.0f) pixels = std::min(pixels, maxPixels * float(camera->pixelHeight()) / 1080.0f);
    if (occluded && occluded(camera->transform().position(), point)) return Hide();

    Text* t = EnsureScreenText();
    Canvas* layer = Layer();
    const float scale = layer->scaleFactor();
    const float width = float(Screen::width()), screenHeight = float(Screen::height());
    auto* rect = t->sceneObject().GetComponent<RectTransform>();
    // Moves the origin to the screen centre and turns y upward, then converts pixels to canvas
    // units. At scale 1 on 1920 by 1080, the point (1160, 340) becomes (200, 200).
    rect->anchoredPosition = Vec2((screen.x - width * 0.5f) / scale, (screenHeight * 0.5f - screen.y) / scale);
    t->transform().SetLocalScale(Vec3(pixels / (kLayoutSize * scale)));
    t->color = color;
    if (t->text() != text_) t->SetText(text_);
    t->sceneObject().SetActive(true);
    visible_ = true;
}

}  // namespace platform::ui
