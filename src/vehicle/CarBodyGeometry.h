#pragma once
// The low-poly shape of a car's body generated from its template's body section: a lofted lower
// body with wheel arches, a cabin with pillars, the style's own parts, and the glass on its own.
#include <memory>
#include <vector>

#include "platform/core/MathTypes.h"
#include "vehicle/CarTemplate.h"

namespace platform {
class Mesh;
}

namespace torvalo::vehicle {

struct CarBodyGeometry {
    /// Sub-mesh 0 the paint, sub-mesh 1 the trim (dark plastic, chrome, tail lamp lenses and the
    /// like, told apart by vertex colour under a white material).
    std::shared_ptr<platform::Mesh> body;
    /// Every pane of glass: windscreen, side and rear windows (a visor on an open car).
    std::shared_ptr<platform::Mesh> windows;
    /// Points of the body's convex collider (car space, m).
    std::vector<platform::Vec3> hull;
    float noseZ = 0.0f, tailZ = 0.0f;          ///< front and rear faces along the car (m)
    float headlampY = 0.0f, tailLampY = 0.0f;  ///< lamp centre heights (m)
    float headlampX = 0.0f, tailLampX = 0.0f;  ///< lamp centres out from the middle (m)
    float headlampZ = 0.0f;                    ///< headlamp centres along the car (m)
    platform::Vec3 lampSize{0.35f, 0.12f, 0.04f};  ///< one lamp lens (m)
    float roofY = 0.0f;                        ///< the top of the cabin, or of the body on an open car (m)
    float roofZ = 0.0f;                        ///< the roof's centre along the car (m)

    /// The shape for a template.
    static CarBodyGeometry Build(const CarTemplate& carTemplate);
    /// Height of the body's top at a point along the car (m), the cabin left out.
    static float TopAt(const CarTemplate& carTemplate, float z);
    /// Half the body's width at a point along the car (m).
    static float HalfWidthAt(const CarTemplate& carTemplate, float z);
};

}  // namespace torvalo::vehicle
