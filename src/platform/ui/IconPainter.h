#pragma once
// A tiny vector painter for the toolkit's icons: shapes given by signed distance functions are
// filled one over another into a square canvas, anti-aliased at the canvas's own pixel size, so
// an icon drawn for the size it is shown at is crisp on any screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/DrawList2D.h"
#include "platform/core/MathTypes.h"

namespace platform::ui {

class IconPainter {
public:
    /// A signed distance (icon units, negative inside) at a point of the icon.
    using Shape = std::function<float(Vec2)>;
    /// A colour (straight alpha) at a point of the icon.
    using Paint = std::function<Vec4(Vec2)>;

    /// A transparent canvas of size x size pixels covering icon units -1..1 on both axes, y up.
    explicit IconPainter(int size);

    int size() const { return size_; }
    /// Icon units per pixel.
    float pixel() const { return 2.0f / float(size_); }

    /// Paints a shape over what is there, its edge anti-aliased over one pixel.
    void Fill(const Shape& shape, const Vec4& color);
    void Fill(const Shape& shape, const Paint& paint);
    /// The same for a shape known to lie inside the box from low to high (icon units): only the
    /// pixels of that box (and its anti-aliased rim) are visited, so small shapes cost little.
    void Fill(const Shape& shape, const Vec4& color, Vec2 low, Vec2 high);
    /// The picture as an RGBA8 image; fully transparent pixels take their neighbours' colour so
    /// filtering never darkens an edge.
    std::shared_ptr<Image2D> ToImage() const;

    // Shapes (all distances in icon units).
    static float Circle(Vec2 p, Vec2 centre, float radius);
    /// A box of half-size half with rounded corners of radius (inside the box).
    static float Box(Vec2 p, Vec2 centre, Vec2 half, float radius = 0.0f);
    /// A box turned by angle radians about its centre.
    static float RotatedBox(Vec2 p, Vec2 centre, Vec2 half, float angle, float radius = 0.0f);
    /// A stroke from a to b with round caps.
    static float Segment(Vec2 p, Vec2 a, Vec2 b, float halfWidth);
    /// A stroke through points with round joins.
    static float Polyline(Vec2 p, std::span<const Vec2> points, float halfWidth);
    /// A closed polygon (either winding).
    static float Polygon(Vec2 p, std::span<const Vec2> points);
    /// A round-capped stroke along a circle from angle a0 counter-clockwise to a1 (radians).
    static float Arc(Vec2 p, Vec2 centre, float radius, float a0, float a1, float halfWidth);
    /// A star of points (2..16) tips between radius outer and radius inner, the first tip straight up.
    static float Star(Vec2 p, Vec2 centre, float outer, float inner, int points);

    static float Union(float a, float b) { return a < b ? a : b; }
    static float Subtract(float a, float b) { return a > -b ? a : -b; }
    static float Intersect(float a, float b) { return a > b ? a : b; }

private:
    void FillRows(const Shape& shape, const Paint& paint, int x0, int y0, int x1, int y1);

    int size_;
    std::vector<Vec4> pixels_;  // premultiplied
};

}  // namespace platform::ui
