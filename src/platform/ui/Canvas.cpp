/*
 * Works out how many pixels a layout unit covers and where a canvas lies on the screen. Each
 * canvas joins a shared registry when constructed and leaves it when destroyed, which gives All
 * and Main their list. Scale and size use the outermost canvas's settings, so nested canvases
 * share them.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"

namespace platform::ui {
namespace {

std::vector<Canvas*>& Registry() {
    static std::vector<Canvas*> canvases;
    return canvases;
}

Vec2 ScreenSize() {
    return {float(Screen::width()), float(Screen::height())};
}

Placement PlacementForScale(float s) {
    const Vec2 screen = ScreenSize();
    const Vec2 units = screen / s;
    Placement p;
    p.rect = Rect{-units.x * 0.5f, -units.y * 0.5f, units.x, units.y};
    // Units count from the centre with y upwards, pixels from the top left with y downwards, hence
    // the negative scale. On a 1920x1080 screen at scale 1, the point (0, 540) lands on pixel
    // (960, 0).
    p.toScreen = Affine2D{s, 0, 0, -s, screen.x * 0.5f, screen.y * 0.5f};
    return p;
}

}  // namespace

Canvas::Canvas() {
    Registry().push_back(this);
}

Canvas::~Canvas() {
    std::erase(Registry(), this);
}

float Canvas::ScaleFor(Vec2 screen, Vec2 reference, float match) {
    if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
    match = std::clamp(match, 0.0f, 1.0f);
    // Blending logarithms weighs doubling and halving equally. A 3840x1080 screen against
    // 1920x1080 gives 1 and 0, so match 0 yields 2, match 1 yields 1 and match 0.5 about 1.41.
    const float logW = std::log2(screen.x / reference.x), logH = std::log2(screen.y / reference.y);
    return std::exp2(logW + (logH - logW) * match);
}

float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    return ScaleFor(ScreenSize(), root.referenceResolution, root.matchWidthOrHeight);
}

Vec2 Canvas::size() const {
    return ScreenSize() / scaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (RectTransform::PartsOf(t->sceneObject()).canvas) return false;
    return true;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (const Canvas* c = RectTransform::PartsOf(t->sceneObject()).canvas) root = c;
    return *root;
}

Placement Canvas::RootPlacement() const {
    return PlacementForScale(scaleFactor());
}

Placement Canvas::ScreenPlacement() {
    return PlacementForScale(ScaleFor(ScreenSize(), {1920.0f, 1080.0f}, 1.0f));
}

const std::vector<Canvas*>& Canvas::All() {
    return Registry();
}

Canvas* Canvas::Main() {
    Canvas* best = nullptr;
    // The strict comparison keeps the earliest created canvas on a tie.
    for (Canvas* c : Registry())
        if (c->isLive() && c->isRootCanvas() && (!best || c->sortOrder < best->sortOrder)) best = c;
    return best;
}

}  // namespace platform::ui
