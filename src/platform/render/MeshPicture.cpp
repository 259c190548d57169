/*
 * Draws triangles in software, in three passes. The first walks the parts' sub-meshes, turns each
 * triangle into view axes with one flat lit colour, and grows the 2D bounds lo and hi. Only when
 * those bounds are complete can the scale be known, so the triangles are stored and a second pass
 * fits them to an enlarged buffer and fills it with a depth test. The last pass averages each
 * block of samples into one RGBA pixel.
 */
#include "platform/render/MeshPicture.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Mesh.h"

namespace platform {

namespace {

/// Samples per pixel side: the picture is drawn larger and shrunk for smooth edges.
constexpr int kSuper = 2;
// Share of the colour a face keeps when it is edge-on to the light; the remaining 0.58 grows with
// the angle, up to full colour.
constexpr float kAmbient = 0.42f;

struct Triangle {
    Vec3 p[3];  ///< picture space: x right, y down (pixels), z depth
    Vec4 color;
};

// Twice the signed area of the triangle a, b, (x, y); the sign tells the side of the line a-b. For
// a = (0, 0), b = (4, 0) and the point (0, 4) it gives -16.
float Edge(const Vec3& a, const Vec3& b, float x, float y) { return (x - a.x) * (b.y - a.y) - (y - a.y) * (b.x - a.x); }

}  // namespace

std::shared_ptr<Image2D> MeshPicture::Draw(std::span<const Part> parts, Vec3 viewDirection, int width, int height,
                                           float margin) {
    auto image = std::make_shared<Image2D>();
    image->width = std::max(1, width);
    image->height = std::max(1, height);
    // All zero is transparent, which is also the result when nothing can be drawn.
    image->rgba.assign(std::size_t(image->width) * std::size_t(image->height) * 4, 0);
    const Vec3 forward = glm::normalize(glm::length(viewDirection) > 0.0f ? viewDirection : Vec3(0, 0, 1));
    // Looking almost straight up or down, +Y would be nearly parallel to forward and their cross
    // product too short to normalise, so +Z takes over.
    const Vec3 worldUp = std::abs(forward.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    const Vec3 right = glm::normalize(glm::cross(worldUp, forward));
    const Vec3 up = glm::cross(forward, right);
    // Light from above, over the viewer's shoulder.
    const Vec3 light = glm::normalize(-forward * 0.6f + up * 0.8f + right * 0.3f);

    // The triangles in view space, with their lit colours.
    std::vector<Triangle> triangles;
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        const Mesh& mesh = *part.mesh;
        const std::size_t subMeshes = mesh.subMeshCount();
        for (std::size_t s = 0; s < subMeshes; ++s) {
            const SubMesh range = mesh.GetSubMesh(s);
            const Vec4 tint = s < part.subMeshColors.size() ? part.subMeshColors[s] : Vec4(1.0f);
            // The i + 2 test leaves out an incomplete triangle at the end of a range.
            for (std::uint32_t i = range.firstIndex; i + 2 < range.firstIndex + range.indexCount; i += 3) {
                Vec3 world[3];
                Vec4 vertexColour(0.0f);
                for (int k = 0; k < 3; ++k) {
                    const std::uint32_t v = mesh.indices[i + std::uint32_t(k)];
                    world[k] = Vec3(part.model * Vec4(mesh.positions[v], 1.0f));
                    vertexColour += v < mesh.colors.size() ? mesh.colors[v] : Vec4(1.0f);
                }
                const Vec3 n = glm::cross(world[1] - world[0], world[2] - world[0]);
                const float length = glm::length(n);
                // A triangle without area has no normal to divide by; skipping it here also keeps
                // it out of the bounds.
                if (length <= 0.0f) continue;
                // The absolute value lights both sides of a face alike, so winding does not
                // matter.
                const float lit = kAmbient + (1.0f - kAmbient) * std::abs(glm::dot(n / length, light));
                const Vec4 c = tint * vertexColour / 3.0f;
                Triangle t{{}, Vec4(Vec3(c) * lit, c.a)};
                for (int k = 0; k < 3; ++k) {
                    // Up is negated because picture rows grow downwards; a larger z is farther
                    // along the view.
                    t.p[k] = Vec3(glm::dot(world[k], right), -glm::dot(world[k], up), glm::dot(world[k], forward));
                    lo = glm::min(lo, Vec2(t.p[k]));
                    hi = glm::max(hi, Vec2(t.p[k]));
                }
                triangles.push_back(t);
            }
        }
    }
    if (triangles.empty()) return image;

    // Fit the view into the picture, keeping the proportions.
    const int w = image->width * kSuper, h = image->height * kSuper;
    // A view with no width or height would otherwise divide by zero below.
    const Vec2 extent = glm::max(hi - lo, Vec2(1e-4f));
    // The tighter side decides. A 64 x 64 picture has 128 samples a side, 112.64 of them inside a
    // margin of 0.06; an extent of 2 x 1 gives min(56.32, 112.64) = 56.32.
    const float scale = std::min(float(w) * (1.0f - 2.0f * margin) / extent.x, float(h) * (1.0f - 2.0f * margin) / extent.y);
    const Vec2 offset = Vec2(float(w), float(h)) * 0.5f - (lo + hi) * 0.5f * scale;
    std::vector<float> depth(std::size_t(w) * std::size_t(h), std::numeric_limits<float>::max());
    std::vector<Vec4> colour(std::size_t(w) * std::size_t(h), Vec4(0.0f));
    for (Triangle& t : triangles) {
        // Depth stays unscaled, since it is only compared with other depths.
        for (Vec3& p : t.p) p = Vec3(Vec2(p) * scale + offset, p.z);
        const float area = Edge(t.p[0], t.p[1], t.p[2].x, t.p[2].y);
        if (std::abs(area) < 1e-6f) continue;
        const int x0 = std::max(0, int(std::floor(std::min({t.p[0].x, t.p[1].x, t.p[2].x}))));
        const int x1 = std::min(w - 1, int(std::ceil(std::max({t.p[0].x, t.p[1].x, t.p[2].x}))));
        const int y0 = std::max(0, int(std::floor(std::min({t.p[0].y, t.p[1].y, t.p[2].y}))));
        const int y1 = std::min(h - 1, int(std::ceil(std::max({t.p[0].y, t.p[1].y, t.p[2].y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = float(x) + 0.5f, py = float(y) + 0.5f;
                // Dividing by the signed area makes the weights positive inside the triangle for
                // either winding; each one belongs to the corner its edge does not touch.
                const float b0 = Edge(t.p[1], t.p[2], px, py) / area;
                const float b1 = Edge(t.p[2], t.p[0], px, py) / area;
                const float b2 = 1.0f - b0 - b1;
                if (b0 < 0.0f || b1 < 0.0f || b2 < 0.0f) continue;
                const float z = b0 * t.p[0].z + b1 * t.p[1].z + b2 * t.p[2].z;
                const std::size_t at = std::size_t(y) * std::size_t(w) + std::size_t(x);
                // The nearest triangle replaces the sample outright, without blending, and at
                // equal depth the earlier one stays.
                if (z >= depth[at]) continue;
                depth[at] = z;
                colour[at] = t.color;
            }
    }
    // Shrink to the picture's size, averaging each block of samples (straight alpha).
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            Vec3 sum(0.0f);
            float alpha = 0.0f;
            for (int sy = 0; sy < kSuper; ++sy)
                for (int sx = 0; sx < kSuper; ++sx) {
                    const Vec4& c = colour[std::size_t(y * kSuper + sy) * std::size_t(w) + std::size_t(x * kSuper + sx)];
                    // Weighting by alpha keeps empty samples from darkening the rim: one opaque
                    // red sample in four gives pure red with alpha 64.
                    sum += Vec3(c) * c.a;
                    alpha += c.a;
                }
            std::uint8_t* out = &image->rgba[(std::size_t(y) * std::size_t(image->width) + std::size_t(x)) * 4];
            const Vec3 straight = alpha > 0.0f ? sum / alpha : Vec3(0.0f);
            for (int k = 0; k < 3; ++k) out[k] = std::uint8_t(std::clamp(straight[k], 0.0f, 1.0f) * 255.0f + 0.5f);
            out[3] = std::uint8_t(std::clamp(alpha / float(kSuper * kSuper), 0.0f, 1.0f) * 255.0f + 0.5f);
        }
    return image;
}

}  // namespace platform
