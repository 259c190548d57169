/*
 * Registers one scene builder per demo map; each builder makes only a camera, and the camera's
 * behaviour then does the rest from its own update. On its first update it requests the map scene,
 * then looks every frame for a built map until it can turn that map's data into a list of world
 * points. From then on the camera is placed by the distance travelled along that list, or by the
 * clock in the garage. The first movement key switches it to manual flight for good, starting from
 * the current view.
 */
#include "MapDemoScenes.h"

#include <algorithm>
#include <cmath>

#include "content/MapScene.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace torvalo {
namespace {

using namespace platform;

/// Road nodes (world, m) of a drive through the network: along each road, then on through its
/// connection or a junction exit, as traffic would go.
std::vector<Vec3> RoadTour(const MapData& map, int legs) {
    std::vector<Vec3> tour;
    if (map.roads.empty()) return tour;
    const Vec3 start = map.spawnPoints.empty() ? Vec3(0.0f) : map.spawnPoints.front().transform.position;
    // The tour starts on the road whose origin lies nearest the first spawn point, or nearest the
    // world origin if the map has none.
    const MapRoad* road = &*std::min_element(map.roads.begin(), map.roads.end(), [&](const MapRoad& a, const MapRoad& b) {
        return glm::length(a.transform.position - start) < glm::length(b.transform.position - start);
    });
    bool positive = true;
    auto world = [](const MapRoad& r, const MapRoadNode& n) { return r.transform.position + r.transform.Rotation() * n.position; };
    for (int leg = 0; leg < legs && road; ++leg) {
        const std::size_t count = road->nodes.size();
        // Nodes are stored relative to their road, so each is moved to world space; a road driven
        // in the negative direction is read from its last node to its first.
        for (std::size_t i = 0; i < count; ++i) tour.push_back(world(*road, road->nodes[positive ? i : count - 1 - i]));
        const std::string& next = positive ? road->possitiveConnection : road->negativeConnection;
        if (!next.empty()) {
            const MapRoad* n = map.FindRoad(next);
            if (!n) break;
            const Vec3 end = tour.back();
            // Roads may join at either end, so the direction on the next one comes from which of
            // its end nodes is closer to the last point added; a tie counts as positive.
            positive = glm::length(world(*n, n->nodes.front()) - end) <= glm::length(world(*n, n->nodes.back()) - end);
            road = n;
            continue;
        }
        const MapJunction* j = map.FindJunction(road->junctionController);
        const MapRoad* from = road;
        // Cleared before the search so that the outer loop ends when no junction entry matches or
        // the chosen exit names an unknown road; the points gathered so far are still returned.
        road = nullptr;
        if (!j) break;
        for (const MapJunctionConnection& entry : j->intersection) {
            if (entry.thisRoad != from->id || entry.isRoadTravellingPositive != positive || entry.connections.empty()) continue;
            // A fixed, varied choice: mostly straight on or right, now and then left.
            const MapConnection& c = entry.connections[std::size_t(leg * 7 + 3) % entry.connections.size()];
            // The exit depends only on the leg number, so the route is the same every run: with
            // three exits, legs 0, 1 and 2 give 3, 10 and 17 modulo 3, which is exits 0, 1 and 2.
            road = map.FindRoad(c.road);
            positive = c.isTravellingPossitive;
            break;
        }
    }
    return tour;
}

/// Flies the camera over a map: along the road tour, or over the pickups where there are no
/// roads, or round the turntable in the garage; the keys take over once touched.
class MapFlyCamera : public Behaviour {
public:
    // Set by the builder to choose what to load, then overwritten from the loaded data in
    // FindPath.
    MapId map = MapId::City;
    std::vector<Vec3> path;
    // Metres travelled along path; it grows only while the tour is running.
    float distance = 0.0f;
    bool manual = false;
    float yaw = 0.0f, pitch = 20.0f;

    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) Runtime::Instance().RequestQuit();
        // The map is asked for from here, outside the scene loader's own frame step: a load
        // started while another scene is being built is not safe.
        if (!requested_) {
            requested_ = true;
            // The callback gets its own copy of the id, so it doesn't depend on this component
            // when the load completes.
            const MapId wanted = map;
            Scenes::LoadAdditive(MapScene::Address(wanted))->OnCompleted([wanted](AsyncOperation& done) {
                if (!done.succeeded()) {
                    Log::Error("Demo: the " + std::string(MapIdName(wanted)) + " map did not load: " + done.error());
                    Runtime::Instance().RequestQuit();
                }
            });
        }
        if (path.empty()) FindPath();
        static constexpr Key kKeys[] = {Key::W, Key::A, Key::S, Key::D, Key::Q, Key::E,
                                        Key::Up, Key::Down, Key::Left, Key::Right};
        for (Key k : kKeys) {
            if (!manual && Input::GetKey(k)) {
                manual = true;
                // Taking the angles from the current view keeps the camera from jumping when the
                // keys take over.
                const Vec3 euler = QuatToEuler(transform().rotation());
                yaw = euler.y;
                // Brings the angle into -180 to 180, so 350 becomes -10; Fly's limits of -80 and
                // 80 would misread the larger value.
                pitch = euler.x > 180.0f ? euler.x - 360.0f : euler.x;
            }
        }
        if (manual) {
            Fly();
        } else {
            Tour();
        }
    }

private:
    bool requested_ = false;

    void FindPath() {
        const auto maps = Runtime::Instance().FindObjectsOfType<MapScene>();
        // The load takes time, so an unfinished map leaves path empty and Update tries again next
        // frame.
        if (maps.empty() || !maps.front()->built) return;
        const MapData& data = *maps.front()->data;
        map = data.map;
        path = RoadTour(data, 120);
        if (path.empty()) {
            for (const MapPickup& c : data.coins) path.push_back(c.position);
        }
        if (path.empty() && data.garage) {
            const Vec3 centre = data.garage->turntable.position;
            for (int i = 0; i <= 72; ++i) {
                // Steps of 5 degrees in radians; 73 points make a full circle whose last point
                // meets the first.
                const float a = float(i) * 0.0872665f;
                path.push_back(centre + Vec3(std::sin(a) * 9.0f, 0.0f, std::cos(a) * 9.0f));
            }
        }
    }

    // Walks the segments, using up d on the way: with segments of 10 and 20 m, d = 15 leaves 5 m
    // for the second, a quarter of its length. Past the end it stays on the last point. The path
    // must not be empty, which Tour checks first.
    Vec3 PointAt(float d) const {
        if (path.size() == 1) return path.front();
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            const float len = glm::length(path[i + 1] - path[i]);
            // Repeated points give zero-length segments, as where two roads share an end node;
            // skipping them avoids dividing by zero.
            if (d <= len && len > 0.0f) return glm::mix(path[i], path[i + 1], d / len);
            d -= len;
        }
        return path.back();
    }

    void Tour() {
        if (path.empty()) return;
        if (map == MapId::Garage) {
            const float a = float(Time::time()) * 0.25f;
            // The garage ring starts 9 m along z from the turntable, so taking that off its first
            // point gives the centre back.
            const Vec3 centre = path.front() + Vec3(-std::sin(0.0f) * 9.0f, 0.0f, -9.0f);
            transform().SetPosition(centre + Vec3(std::sin(a) * 9.0f, 3.2f, -std::cos(a) * 9.0f));
            transform().LookAt(centre + Vec3(0, 0.8f, 0));
            return;
        }
        distance += Time::deltaTime() * 16.0f;
        // Behind and above the point on the route, looking down the road ahead.
        const Vec3 here = PointAt(distance), ahead = PointAt(distance + 70.0f);
        // At the start there is no route behind the camera, so the distance is held at zero.
        const Vec3 behind = PointAt(std::max(0.0f, distance - 30.0f));
        const float height = map == MapId::Offroad ? 26.0f : map == MapId::City ? 30.0f : 20.0f;
        const Vec3 eye = glm::mix(behind, here, 0.5f) + Vec3(0, height, 0);
        transform().SetPosition(eye);
        transform().LookAt(ahead + Vec3(0, 2.0f, 0));
    }

    void Fly() {
        const float dt = Time::unscaledDeltaTime();
        const float speed = Input::GetKey(Key::LeftShift) ? 90.0f : 30.0f;
        if (Input::GetKey(Key::Left)) yaw -= 70.0f * dt;
        if (Input::GetKey(Key::Right)) yaw += 70.0f * dt;
        if (Input::GetKey(Key::Up)) pitch = std::max(-80.0f, pitch - 50.0f * dt);
        if (Input::GetKey(Key::Down)) pitch = std::min(80.0f, pitch + 50.0f * dt);
        // The rotation is set before the movement is worked out, so forward and right already
        // follow this frame's turn.
        transform().SetRotation(EulerToQuat({pitch, yaw, 0.0f}));
        Vec3 move{0.0f};
        if (Input::GetKey(Key::W)) move += transform().forward();
        if (Input::GetKey(Key::S)) move -= transform().forward();
        if (Input::GetKey(Key::D)) move += transform().right();
        if (Input::GetKey(Key::A)) move -= transform().right();
        if (Input::GetKey(Key::E)) move += kUp;
        if (Input::GetKey(Key::Q)) move -= kUp;
        // Normalising keeps diagonal flight no faster than straight flight; the length check
        // avoids normalising a zero vector when no key is held or opposite keys cancel out.
        if (glm::length(move) > 0.0f) transform().Translate(glm::normalize(move) * speed * dt);
    }
};

struct MapDemo {
    const char* name;
    MapId map;
};
// Both the registered scenes and the list of names come from this table, so a new entry appears in
// both.
constexpr MapDemo kDemos[] = {
    {"city", MapId::City}, {"offroad", MapId::Offroad}, {"industrial", MapId::Industrial}, {"garage", MapId::Garage}};

void BuildMapDemo(MapId map, Scene& scene) {
    Scenes::SetActiveScene(&scene);
    SceneObject* cam = SceneObject::Create("Main Camera", scene);
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->farClipPlane = 1500.0f;
    camera->fieldOfView = map == MapId::Garage ? 50.0f : 60.0f;
    // A provisional view, held until the path is found or a key is pressed.
    cam->transform().SetPosition({0, 40, -60});
    cam->transform().LookAt({0, 0, 0});
    cam->AddComponent<MapFlyCamera>()->map = map;
}

}  // namespace

void RegisterMapDemoScenes() {
    content::RegisterMapScenes();
    for (const MapDemo& d : kDemos) {
        // Copied for the builder, which runs after this loop has ended.
        const MapId map = d.map;
        Scenes::RegisterBuilder(std::string("demo/") + d.name, [map](Scene& scene, SceneLoadSteps&) { BuildMapDemo(map, scene); });
    }
}

std::vector<std::string> MapDemoNames() {
    std::vector<std::string> names;
    for (const MapDemo& d : kDemos) names.emplace_back(d.name);
    return names;
}

}  // namespace torvalo
