// The garage: a showroom with the turntable in the middle, spot lights over it, and the camera
// placements the garage views use.
#include "Generators.h"
#include "MapBuilder.h"

namespace torvalo::mapgen {
namespace {

// Shared by the turntable's shape and the placements in Cameras, so the car stays on the plate
// when the height changes.
constexpr float kTurntableTop = 0.3f;

class Garage {
public:
    Garage() : b_(MapId::Garage, "Garage", {-30, -30}, {60, 60}, 0, 0x6A7A) {}

    // Take comes last because it hands over the map the three steps have filled.
    MapData Build() {
        Showroom();
        Lights();
        Cameras();
        return b_.Take();
    }

private:
    MapData& map() { return b_.map(); }

    void Showroom() {
        // Positions are box centres: at y -0.1 and 0.2 thick, the floor's top is at 0. The
        // ceiling's underside is 8.15 - 0.15 = 8, where the 8 m walls end.
        b_.Box("floor", {0, -0.1f, 0}, {40, 0.2f, 30}, "floor_polished", "concrete");
        b_.Box("ceiling", {0, 8.15f, 0}, {40, 0.3f, 30}, "ceiling_panels", {}, false);
        b_.Box("wall", {0, 4, 15.2f}, {40, 8, 0.4f}, "wall_showroom");
        b_.Box("wall", {-20.2f, 4, 0}, {0.4f, 8, 30}, "wall_showroom");
        b_.Box("wall", {20.2f, 4, 0}, {0.4f, 8, 30}, "wall_showroom");
        b_.Box("window", {0, 4, -15.2f}, {40, 8, 0.2f}, "glass_showroom");
        // The centre is at half the height, so the cylinder stands on the floor and its top is at
        // kTurntableTop.
        b_.Cylinder("turntable", {0, kTurntableTop * 0.5f, 0}, 3.5f, kTurntableTop, "turntable_metal", true).surface = "metal";
        b_.Cylinder("turntablerim", {0, 0.02f, 0}, 3.9f, 0.04f, "metal_chrome", false);
        // Workshop props along the back wall.
        b_.Box("toolchest", {-12, 0.6f, 13.5f}, {3, 1.2f, 1}, "paint_red");
        b_.Box("workbench", {-6, 0.45f, 13.8f}, {4, 0.9f, 1.2f}, "wood_bench");
        b_.Box("shelf", {8, 1.5f, 14.2f}, {6, 3, 1}, "metal_grey");
        // Tyres 0.28 thick are stacked every 0.3, with centres at 0.15, 0.45, 0.75 and 1.05, which
        // leaves 0.02 between them so no faces coincide.
        for (int k = 0; k < 4; ++k) b_.Cylinder("tyre", {14.5f, 0.15f + float(k) * 0.3f, 12.5f}, 0.35f, 0.28f, "rubber", false);
        b_.Box("poster", {-19.9f, 4, -5}, {0.05f, 2.5f, 3.5f}, "poster_race", {}, false);
        b_.Box("poster", {19.9f, 4, 5}, {0.05f, 2.5f, 3.5f}, "poster_tuning", {}, false);
        b_.Box("lift", {13, 0.1f, 4}, {3, 0.2f, 5}, "metal_yellow", {}, false);
    }

    // Four warm spots on a 6 m square aim at one point 0.5 above the room's centre. Six weaker,
    // cool point lights fill the rest of the room.
    void Lights() {
        const Vec3 warm(1.0f, 0.94f, 0.85f), cool(0.85f, 0.92f, 1.0f);
        for (float x : {-3.0f, 3.0f})
            for (float z : {-3.0f, 3.0f})
                b_.Light("spot", {x, 7.8f, z}, LookAtEuler({x, 7.8f, z}, {0, 0.5f, 0}), warm, 2.2f, 14, 40);
        for (float x : {-12.0f, 0.0f, 12.0f})
            for (float z : {-8.0f, 8.0f}) b_.Light("point", {x, 7.5f, z}, {0, 0, 0}, cool, 0.8f, 12);
        b_.Light("directional", {0, 10, -20}, {35, 20, 0}, warm, 0.4f, 10);
    }

    // Needs map().garage to hold a value already, which Cameras sees to. The rotation is worked
    // out from eye and target, so moving either one keeps the view aimed.
    void Camera(std::string_view name, const Vec3& eye, const Vec3& target, float fov) {
        MapCamera& c = map().garage->cameras.emplace_back();
        c.name = std::string(name);
        c.transform.position = eye;
        c.transform.rotation = LookAtEuler(eye, target);
        c.fieldOfView = fov;
    }

    void Cameras() {
        // This must come before the first Camera call, which appends to the garage created here.
        MapGarage& g = map().garage.emplace();
        g.turntable = At({0, kTurntableTop, 0});
        // The same radius as the turntable cylinder in Showroom; change both together.
        g.turntableRadius = 3.5f;
        g.carHolder = At({0, kTurntableTop, 0});
        g.dragTilt = 0;
        // The shared target is 0.8 above the floor, which is 0.5 above the turntable top.
        const Vec3 car(0, 0.8f, 0);
        Camera("normalCamera", {0, 1.6f, -7.5f}, car, 45);
        Camera("vehicleSelectCamera", {4.8f, 1.9f, -6.2f}, car, 42);
        Camera("paintCamera", {-5.2f, 2.3f, -5.4f}, car, 40);
        Camera("tuningCamera", {3.2f, 0.9f, 3.6f}, {1.0f, 0.4f, 1.4f}, 38);
        Camera("rimsCamera", {3.3f, 0.6f, -2.9f}, {1.0f, 0.4f, -1.4f}, 34);
        Camera("rimsColorCamera", {2.9f, 0.7f, -2.3f}, {1.0f, 0.4f, -1.4f}, 30);
        Camera("windowColorCamera", {-5.4f, 2.1f, -3.3f}, {0, 1.0f, 0}, 40);
        Camera("spinCamera", {0, 4.2f, -9.5f}, {0, 0.5f, 0}, 48);
        Camera("glowCamera", {0, 1.0f, -6.0f}, {0, 0.1f, 0}, 50);
        Camera("smokeCamera", {-2.6f, 0.9f, 6.4f}, {0, 0.4f, 1.6f}, 45);
        // The SUV views stand further out and higher than their plain counterparts:
        // windowSUVCamera aims at a height of 1.6, windowColorCamera at 1.0.
        Camera("rimSUVCamera", {3.9f, 1.0f, -3.4f}, {1.1f, 0.6f, -1.6f}, 36);
        Camera("windowSUVCamera", {-6.2f, 2.6f, -3.8f}, {0, 1.6f, 0}, 42);
        Camera("painSUVCamera", {-6.2f, 2.9f, -6.6f}, {0, 1.0f, 0}, 40);
    }

    MapBuilder b_;
};

}  // namespace

MapData GenerateGarage() { return Garage().Build(); }

}  // namespace torvalo::mapgen
