#pragma once
// Pictures of meshes drawn on the CPU, for interface icons that must exist without a GPU (the
// headless game and its tests) and are made once: an orthographic view along a direction, fitted
// to the picture, with a depth buffer, one directional light and a soft edge.
#include <memory>
#include <span>
#include <vector>

#include "platform/core/DrawList2D.h"
#include "platform/core/MathTypes.h"

namespace platform {

class Mesh;

struct MeshPicture {
    /// One mesh to draw: where it stands and the colour of each sub-mesh (vertex colours multiply
    /// it; missing entries are white).
    struct Part {
        const Mesh* mesh = nullptr;
        Mat4 model{1.0f};
        std::vector<Vec4> subMeshColors;
    };

    /// The parts seen along viewDirection (world), filling the picture less margin (a share of
    /// its size), on a clear background. width and height in pixels.
    static std::shared_ptr<Image2D> Draw(std::span<const Part> parts, Vec3 viewDirection, int width, int height,
                                         float margin = 0.06f);
};

}  // namespace platform
