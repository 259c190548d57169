/*
 * Samples signed distance functions at pixel centres, turns the distance into edge coverage and
 * blends the paint into a premultiplied float canvas. The Fill overloads all end in FillRows and
 * differ in how the colour is given and which pixels are visited. Later fills cover earlier ones,
 * so call order is drawing order. ToImage leaves the canvas as it is and converts a copy to
 * straight-alpha bytes. The static shape functions return plain distances, so callers can join
 * them, cut them or grow them by subtracting a constant.
 */
#include "platform/ui/IconPainter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace platform::ui {

// A size below 1 becomes 1, which keeps pixel() from dividing by zero.
IconPainter::IconPainter(int size) : size_(std::max(size, 1)), pixels_(std::size_t(size_) * std::size_t(size_), Vec4(0.0f)) {}

void IconPainter::Fill(const Shape& shape, const Vec4& color) {
    Fill(shape, [&](Vec2) { return color; });
}

void IconPainter::Fill(const Shape& shape, const Paint& paint) { FillRows(shape, paint, 0, 0, size_, size_); }

void IconPainter::Fill(const Shape& shape, const Vec4& color, Vec2 low, Vec2 high) {
    // Icon units to pixel columns and rows (y runs down the picture), one pixel wider all round
    // for the anti-aliased edge.
    const float px = pixel();
    // On a 64 pixel canvas, u from -0.5 to 0.5 gives columns 16 and 48, widened to 15 up to but
    // not including 50. The two corners may come in either order.
    const auto column = [&](float u) { return int(std::floor((u + 1.0f) / px)); };
    const auto row = [&](float v) { return int(std::floor((1.0f - v) / px)); };
    const int x0 = std::clamp(column(std::min(low.x, high.x)) - 1, 0, size_);
    const int x1 = std::clamp(column(std::max(low.x, high.x)) + 2, 0, size_);
    // Rows run down while v runs up, so the larger v gives the first row.
    const int y0 = std::clamp(row(std::max(low.y, high.y)) - 1, 0, size_);
    const int y1 = std::clamp(row(std::min(low.y, high.y)) + 2, 0, size_);
    FillRows(shape, [&](Vec2) { return color; }, x0, y0, x1, y1);
}

void IconPainter::FillRows(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1) {
    const float px = pixel();
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            // The pixel's centre: on a 4 pixel canvas the top left pixel samples (-0.75, 0.75).
            const Vec2 p(-1.0f + (float(x) + 0.5f) * px, 1.0f - (float(y) + 0.5f) * px);
            // Half a pixel inside the edge gives 1, on the edge 0.5, half a pixel outside 0. This
            // needs a shape that returns true distances near its edge.
            const float coverage = std::clamp(0.5f - shape(p) / px, 0.0f, 1.0f);
            if (coverage <= 0.0f) continue;
            const Vec4 c = paint(p);
            const float a = std::clamp(c.a, 0.0f, 1.0f) * coverage;
            Vec4& d = pixels_[std::size_t(y) * std::size_t(size_) + std::size_t(x)];
            // Source-over with premultiplied colour: two layers of alpha 0.5 leave 0.75.
            d = Vec4(Vec3(c) * a, a) + d * (1.0f - a);
        }
}

std::shared_ptr<Image2D> IconPainter::ToImage() const {
    auto img = std::make_shared<Image2D>();
    img->width = img->height = size_;
    img->rgba.assign(std::size_t(size_) * std::size_t(size_) * 4, 0);
    std::vector<Vec3> straight(pixels_.size(), Vec3(0.0f));
    std::vector<bool> known(pixels_.size(), false);
    // Undoes the premultiplication; nearly empty pixels are left out, since dividing by their tiny
    // alpha gives no dependable colour.
    for (std::size_t i = 0; i < pixels_.size(); ++i)
        if (pixels_[i].a > 1e-4f) {
            straight[i] = glm::clamp(Vec3(pixels_[i]) / pixels_[i].a, 0.0f, 1.0f);
            known[i] = true;
        }
    // Two rings of transparent pixels around the picture take the colour of their painted
    // neighbours, so linear filtering blends an edge toward its own colour, not black.
    for (int pass = 0; pass < 2; ++pass) {
        // Marks go into a copy, so a pixel filled in this pass is not a source until the next one
        // and the colour spreads by one ring per pass.
        std::vector<bool> next = known;
        for (int y = 0; y < size_; ++y)
            for (int x = 0; x < size_; ++x) {
                const std::size_t i = std::size_t(y) * std::size_t(size_) + std::size_t(x);
                if (known[i]) continue;
                Vec3 sum(0.0f);
                int n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= size_ || ny >= size_) continue;
                        const std::size_t j = std::size_t(ny) * std::size_t(size_) + std::size_t(nx);
                        if (known[j]) sum += straight[j], ++n;
                    }
                if (n) {
                    straight[i] = sum / float(n);
                    next[i] = true;
                }
            }
        known = std::move(next);
    }
    for (std::size_t i = 0; i < pixels_.size(); ++i) {
        const Vec3 c = known[i] ? straight[i] : Vec3(1.0f);
        img->rgba[i * 4 + 0] = std::uint8_t(c.r * 255.0f + 0.5f);
        img->rgba[i * 4 + 1] = std::uint8_t(c.g * 255.0f + 0.5f);
        img->rgba[i * 4 + 2] = std::uint8_t(c.b * 255.0f + 0.5f);
        // Alpha comes from the canvas, so the rings filled above stay transparent.
        img->rgba[i * 4 + 3] = std::uint8_t(std::clamp(pixels_[i].a, 0.0f, 1.0f) * 255.0f + 0.5f);
    }
    return img;
}

float IconPainter::Circle(Vec2 p, Vec2 centre, float radius) { return glm::length(p - centre) - radius; }

float IconPainter::Box(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    // Measures to a box shrunk by the radius, then grows it back. With half (0.5, 0.3) and radius
    // 0.1, the offset (0.5, 0) gives q = (0.1, -0.2) and a distance of 0, exactly on the edge.
    const Vec2 q = glm::abs(p - centre) - half + Vec2(radius);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}

float IconPainter::RotatedBox(Vec2 p, Vec2 centre, Vec2 half, float angle, float radius) {
    const Vec2 d = p - centre;
    const float c = std::cos(angle), s = std::sin(angle);
    // Turns the point by -angle, which has the same effect as turning the box by +angle.
    return Box(Vec2(c * d.x + s * d.y, -s * d.x + c * d.y), Vec2(0.0f), half, radius);
}

float IconPainter::Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    const Vec2 pa = p - a, ba = b - a;
    const float len2 = glm::dot(ba, ba);
    // The nearest place along the stroke, 0 at a and 1 at b. Equal ends give a disc instead of a
    // division by zero.
    const float h = len2 > 0.0f ? std::clamp(glm::dot(pa, ba) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(pa - ba * h) - halfWidth;
}

float IconPainter::Polyline(Vec2 p, std::span<const Vec2> points, float halfWidth) {
    // Fewer than two points leave this huge distance, so nothing is painted.
    float d = 1e9f;
    for (std::size_t i = 1; i < points.size(); ++i) d = std::min(d, Segment(p, points[i - 1], points[i], halfWidth));
    return d;
}

float IconPainter::Polygon(Vec2 p, std::span<const Vec2> v) {
    if (v.empty()) return 1e9f;
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const Vec2 e = v[j] - v[i], w = p - v[i];
        const Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        // Squared distances, with one root at the end. Keep d as the first argument: a repeated
        // corner makes 0/0 above, and std::min keeps its first argument against NaN.
        d = std::min(d, glm::dot(b, b));
        // The sign flips at each edge crossed by a ray from p. Pairing >= with < counts a corner
        // at exactly p's height once.
        const bool c1 = p.y >= v[i].y, c2 = p.y < v[j].y, c3 = e.x * w.y > e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

float IconPainter::Arc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth) {
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    const Vec2 q = p - centre;
    // The loops bring the angle into the turn that starts at a0, so a1 may exceed pi: for an arc
    // from 0.7 pi to 1.3 pi, a point at -0.8 pi becomes 1.2 pi and lies on it. a1 must not be less
    // than a0.
    float angle = std::atan2(q.y, q.x);
    while (angle < a0) angle += kTau;
    while (angle >= a0 + kTau) angle -= kTau;
    if (angle <= a1) return std::abs(glm::length(q) - radius) - halfWidth;
    // Beyond the arc's angles the nearer end point counts, which makes the round caps.
    const Vec2 e0 = radius * Vec2(std::cos(a0), std::sin(a0)), e1 = radius * Vec2(std::cos(a1), std::sin(a1));
    return std::min(glm::length(q - e0), glm::length(q - e1)) - halfWidth;
}

float IconPainter::Star(Vec2 p, Vec2 centre, float outer, float inner, int points) {
    // Room for 16 tips and the 16 notches between them, the most that the clamp below allows.
    std::array<Vec2, 32> v;
    const int n = std::clamp(points, 2, 16) * 2;
    for (int i = 0; i < n; ++i) {
        const float a = std::numbers::pi_v<float> * 0.5f + std::numbers::pi_v<float> * 2.0f * float(i) / float(n);
        // Even corners are tips and odd ones notches, starting straight up.
        v[std::size_t(i)] = centre + (i % 2 ? inner : outer) * Vec2(std::cos(a), std::sin(a));
    }
    return Polygon(p, std::span<const Vec2>(v.data(), std::size_t(n)));
}

}  // namespace platform::ui
