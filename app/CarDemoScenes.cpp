/*
 * Builds a row of cars on turntables and runs the camera that circles them one at a time.
 * BuildCarShowroom creates the scene and passes each placed car to a ShowroomDirector on the
 * camera object, which holds the exhibits, the focus index and the orbit state. Keys, the tour
 * timer and SetCar change the focus through Focus, and the next Update turns it into a camera
 * pose. The script values reach the live director through gShowroom and answer with a default or a
 * refusal while it is empty.
 */
#include "CarDemoScenes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>

#include "data/CatalogueFiles.h"
#include "data/ColorIds.h"
#include "data/EnumNames.h"
#include "platform/assets/Assets.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Format.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Values.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Build.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "vehicle/CarAssets.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/VehicleController.h"
#include "vehicle/VehicleManager.h"

namespace torvalo {
namespace {

using namespace platform;
using vehicle::CarTemplate;

/// Room on the row for one turntable (m).
constexpr float kSpacing = 8.5f;
/// Seconds the camera stays with each car on its tour.
constexpr float kDwell = 6.0f;

/// One car on show.
struct Exhibit {
    // SetCar compares this exactly, so a script must pass the same text: the enum name for a
    // catalogue car, the template name for the others.
    std::string key;    ///< the car's id or template name
    std::string title;  ///< what the label says
    std::string detail;
    // Both are replaced from the template when the car is placed; Update derives the camera's
    // distance and height from them.
    float length = 4.5f, height = 1.4f;
    // Update uses this without a null check, so it must be set before the exhibit joins the list.
    Transform* turntable = nullptr;
};

/// Turns the turntables and walks the camera along the row.
class ShowroomDirector : public Behaviour {
public:
    std::vector<Exhibit> exhibits;
    Ref<ui::Text> title, detail, counter;
    // Bodies still moving on their springs. While this list holds one, no turntable turns.
    std::vector<Rigidbody*> settling;

    /// Rims asked for once the scene is live (the loader does not fill a scene still being built).
    std::vector<std::pair<Ref<vehicle::VehicleManager>, std::string>> rims;

    // Runs the rim requests collected during the build. A car that has gone, or has no vehicle
    // control, is skipped, and the list is emptied since each request is needed once.
    void Start() override {
        for (auto& [car, address] : rims)
            if (vehicle::VehicleManager* manager = car.Get(); manager && manager->vehicleControl) {
                manager->vehicleControl->SetRims(address);
                manager->ChangeWheelColor(ColorIds::PaintID::Silver);
            }
        rims.clear();
    }

    std::string Car() const { return exhibits.empty() ? std::string("none") : exhibits[current_].key; }
    // The first exhibit with this key wins and the camera cuts to it. On a miss the focus stays
    // where it was and only reason is filled.
    bool SetCar(std::string_view key, std::string& reason) {
        for (std::size_t i = 0; i < exhibits.size(); ++i)
            if (exhibits[i].key == key) {
                Focus(i, true);
                return true;
            }
        reason = "no car " + std::string(key) + " in the showroom";
        return false;
    }
    /// Puts a car in view at once.
    void Show(std::size_t index) { Focus(index, true); }
    // The orbit angle is never wrapped, so after a full circle this reports more than 360. The
    // starting 0.6 radians read as about 34 degrees.
    float Angle() const { return glm::degrees(orbit_); }
    // Setting jump_ makes the next Update place the camera there without a glide. While turning is
    // on, the orbit carries on from this angle.
    void SetAngle(float degrees) {
        orbit_ = glm::radians(degrees);
        jump_ = true;
    }
    // False does not stop the tour: the dwell timer still moves the camera on to the next car.
    bool turning = true;  ///< turntables and camera move

    void Update() override {
        if (Input::GetKeyDown(Key::Escape)) Runtime::Instance().RequestQuit();
        if (exhibits.empty()) return;
        const float dt = Time::deltaTime();
        // The cars settle on their springs, then ride the turntables frozen.
        settleTime_ += dt;
        // After one second the bodies become kinematic, so physics no longer moves them against
        // their turning parents. Clearing the list makes this happen once and lets the tables
        // start.
        if (settleTime_ > 1.0f && !settling.empty()) {
            for (Rigidbody* body : settling) body->SetIsKinematic(true);
            settling.clear();
        }
        // 18 degrees a second is one turn in 20 seconds.
        if (settling.empty() && turning)
            for (Exhibit& e : exhibits) e.turntable->Rotate({0.0f, 18.0f * dt, 0.0f});
        if (Input::GetKeyDown(Key::Right)) Focus((current_ + 1) % exhibits.size(), false);
        // The size is added before subtracting because the index is unsigned. With 5 cars, index 0
        // gives (0 + 5 - 1) % 5 = 4, the last car.
        if (Input::GetKeyDown(Key::Left)) Focus((current_ + exhibits.size() - 1) % exhibits.size(), false);
        dwell_ += dt;
        if (dwell_ > kDwell) Focus((current_ + 1) % exhibits.size(), false);

        // Circle the car in focus, gliding over from the last one.
        const Exhibit& e = exhibits[current_];
        if (turning) orbit_ += dt * 0.12f;
        // Longer cars are viewed from further away: a length of 4.5 gives 4.5 * 0.95 + 3.2 = 7.475
        // m.
        const float distance = e.length * 0.95f + 3.2f;
        const Vec3 centre = e.turntable->position() + Vec3(0.0f, e.height * 0.45f, 0.0f);
        // At angle 0 the eye is on the -z side of the car, and a growing angle takes it towards
        // +x.
        const Vec3 eye = centre + Vec3(std::sin(orbit_) * distance, 1.1f + e.height * 0.35f, -std::cos(orbit_) * distance);
        // The exponential makes the glide independent of the frame rate: after one second about 8
        // percent of the gap is left, however many frames it took. A jump uses 1 and lands at
        // once.
        const float blend = jump_ ? 1.0f : 1.0f - std::exp(-dt * 2.5f);
        jump_ = false;
        // Eye and target share the same blend, so the view turns to the new car at the pace at
        // which the camera travels there.
        eye_ = glm::mix(eye_, eye, blend);
        target_ = glm::mix(target_, centre, blend);
        transform().SetPosition(eye_);
        transform().LookAt(target_);
    }

private:
    // Every change of car passes here, which restarts the dwell time so the new car gets its full
    // stay. The index must be valid; the callers rule out an empty row first.
    void Focus(std::size_t index, bool jump) {
        current_ = index;
        dwell_ = 0.0f;
        // A jump already waiting is kept. If a script picks a car and a key press follows before
        // the camera has moved, the view still cuts instead of gliding.
        jump_ = jump_ || jump;
        const Exhibit& e = exhibits[index];
        // The labels are assigned after the director is created, so each is checked before use.
        if (title) title->SetText(e.title);
        if (detail) detail->SetText(e.detail);
        if (counter) counter->SetText(Format("{0} / {1}", int(index) + 1, int(exhibits.size())));
    }

    std::size_t current_ = 0;
    float dwell_ = 0.0f, orbit_ = 0.6f, settleTime_ = 0.0f;
    // Starts true so the first frame does not glide in from the world origin.
    bool jump_ = true;
    Vec3 eye_{0.0f}, target_{0.0f};
};

/// The open showroom, for the script values.
Ref<ShowroomDirector> gShowroom;

// The position is the car's index in the catalogue, not its id, so unlockCarData has to follow the
// order of the vehicle records. Only the first option of a car is read; a missing entry, an empty
// list or a value of 0 all mean it is owned.
std::string UnlockText(std::size_t position) {
    if (position >= VehicleData::unlockCarData.size() || VehicleData::unlockCarData[position].empty()) return "owned from the start";
    const VehicleData::UnlockOption& o = VehicleData::unlockCarData[position].front();
    if (o.value == 0) return "owned from the start";
    return o.unlockType == UnlockType::Money ? Format("{0:N0} coins", o.value) : Format("{0} km driven", o.value);
}

std::string DetailOf(const CarTemplate& t, const std::string& extra) {
    return Format("{0}  ·  {1:N0} km/h  ·  {2:N0} kg  ·  {3}", std::string(vehicle::BodyStyleName(t.bodyShape.style)), t.topSpeedKmh, t.mass,
                  extra);
}

/// Paints a car's body by hand (for the cars that have no catalogue record).
void PaintBody(SceneObject* car, const Vec4& colour) {
    // Only material 0 is coloured. The colour goes into the material object itself, so it shows
    // wherever that object is used.
    if (auto* r = car->GetComponent<MeshRenderer>()) {
        const auto& mats = r->materials();
        if (!mats.empty()) mats[0]->SetColor("_Color", colour);
    }
}

// Returns the transform that turns; the car is parented to it. The plinth is a separate object and
// stays still. The disc is 0.06 high and centred at 0.13, so its top is at 0.16, the height the
// ground collider also uses.
Transform* Turntable(Scene& scene, std::size_t index, const std::shared_ptr<Material>& top, const std::shared_ptr<Material>& rim) {
    SceneObject* base = SceneObject::Create("Plinth" + std::to_string(index), scene);
    base->transform().SetPosition({float(index) * kSpacing, 0.05f, 0.0f});
    base->AddComponent<MeshRenderer>(MeshBuilder::Cylinder(3.7f, 0.1f, 40), rim);
    SceneObject* table = SceneObject::Create("Turntable" + std::to_string(index), scene);
    table->transform().SetPosition({float(index) * kSpacing, 0.1f, 0.0f});
    SceneObject* disc = SceneObject::Create("Disc", &table->transform());
    disc->transform().SetLocalPosition({0.0f, 0.03f, 0.0f});
    disc->AddComponent<MeshRenderer>(MeshBuilder::Cylinder(3.4f, 0.06f, 40), top);
    // Marks on the disc so its turning shows.
    SceneObject* mark = SceneObject::Create("Mark", &table->transform());
    // The mark is 0.01 thick and centred 0.005 above the disc's top, so it lies on the surface
    // instead of sharing its plane.
    mark->transform().SetLocalPosition({0.0f, 0.065f, 3.0f});
    mark->AddComponent<MeshRenderer>(MeshBuilder::Box({0.5f, 0.01f, 0.3f}), rim);
    return &table->transform();
}

void BuildCarShowroom(Scene& scene, SceneLoadSteps&) {
    Scenes::SetActiveScene(&scene);
    // One known prefab stands for the whole set, so opening the showroom again does not register
    // the assets twice.
    if (!Assets::HasPrefab("cars/DadgeChallenger")) vehicle::RegisterCarAssets();
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 60.0f;
    RenderSettings::fogEndDistance = 260.0f;
    RenderSettings::fogColor = {0.62f, 0.68f, 0.76f, 1.0f};
    RenderSettings::ambientLight = {0.45f, 0.5f, 0.58f, 1.0f};
    RenderSettings::skybox = Material::Create("Sky");
    SceneObject* sun = SceneObject::Create("Sun", scene);
    sun->transform().SetEulerAngles({48.0f, 140.0f, 0.0f});
    RenderSettings::sun = Ref<Light>(sun->AddComponent<Light>(LightType::Directional));

    auto floor = Material::Create("Standard");
    floor->SetColor("_Color", {0.42f, 0.43f, 0.45f, 1.0f});
    auto top = Material::Create("Standard");
    top->SetColor("_Color", {0.2f, 0.21f, 0.23f, 1.0f});
    auto rim = Material::Create("Standard");
    rim->SetColor("_Color", {0.75f, 0.76f, 0.78f, 1.0f});
    rim->SetFloat("_Metallic", 0.8f);

    // The cars: the catalogue in its order, then the chased car and the traffic.
    std::vector<VehicleData::Data> records;
    std::vector<RimData::Data> rims;
    // A failure here does not stop the scene. If the vehicles fail to load, only the extra cars
    // are shown; if just the rims fail, the records are already stored and the cars keep the
    // wheels they were built with.
    try {
        records = CatalogueFiles::LoadVehicles().records;
        rims = CatalogueFiles::LoadRims();
    } catch (const std::exception& e) {
        Log::Error(std::string("Showroom: ") + e.what());
    }
    // Counts extra cars that may still fail to load. It only sizes the ground, so a failure leaves
    // spare floor and no gap in the row.
    const std::size_t count = records.size() + CarTemplate::ExtraAddresses().size();
    SceneObject* ground = SceneObject::Create("Ground", scene);
    const float rowLength = float(count) * kSpacing;
    // The row runs from x = 0 upwards, so the ground is centred on its middle. Ten cars give 85 m,
    // a centre at 42.5 and ground from -100 to 185.
    ground->transform().SetPosition({rowLength * 0.5f, 0.0f, 0.0f});
    ground->AddComponent<MeshRenderer>(MeshBuilder::Plane(rowLength + 200.0f, 200.0f, 16, 4), floor);
    auto* slab = ground->AddComponent<BoxCollider>();
    slab->SetSize({rowLength + 200.0f, 1.0f, 200.0f});
    // One metre thick and centred at -0.34, the box ends at 0.16, while the drawn ground stays at
    // 0.
    slab->SetCenter({0.0f, -0.5f + 0.16f, 0.0f});  // level with the turntables' tops

    SceneObject* cam = SceneObject::Create("Main Camera", scene);
    cam->tag = "MainCamera";
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50.0f;
    camera->farClipPlane = 600.0f;
    // Sits on the camera's object because Update moves its own transform.
    auto* director = cam->AddComponent<ShowroomDirector>();
    gShowroom = Ref<ShowroomDirector>(director);

    // Puts a built car on the next turntable. The number of exhibits so far is the slot, so the
    // exhibit is added last and a car that fails to load leaves no empty place.
    auto place = [&](SceneObject* car, Exhibit e, const CarTemplate& t) {
        e.length = t.bodySize.z;
        e.height = t.bodyHeight + t.bodySize.y + t.cabinSize.y;
        e.turntable = Turntable(scene, director->exhibits.size(), top, rim);
        car->transform().SetParent(e.turntable, false);
        // The table's origin is at 0.1, so the car's origin starts at 0.18, 2 cm above the disc,
        // and settles from there.
        car->transform().SetLocalPosition({0.0f, 0.08f, 0.0f});
        car->transform().SetLocalRotation(EulerToQuat({0.0f, 0.0f, 0.0f}));
        if (auto* body = car->GetComponent<Rigidbody>()) {
            // The car was built at the world origin and has just been moved by parenting, so the
            // physics body is given the new world pose as well.
            body->SetPosition(car->transform().position());
            body->SetRotation(car->transform().rotation());
            director->settling.push_back(body);
        }
        director->exhibits.push_back(std::move(e));
    };
    for (std::size_t i = 0; i < records.size(); ++i) {
        VehicleData::Data& record = records[i];
        const CarTemplate t = CarTemplate::LoadOrDefault(record.vehicleId);
        SceneObject* car = vehicle::CarBuilder::BuildGameCar(t, record.vehicleId, scene, Vec3(0.0f), Quat(1, 0, 0, 0));
        if (auto* manager = car->GetComponent<vehicle::VehicleManager>()) {
            manager->SetIsMenuVehicle();
            // A skin-only car gets its first texture over neutral grey in each body colour slot.
            // One without textures falls through to the plain default paint.
            if (record.isSkinOnly && !record.carTextures.empty()) {
                for (auto& slot : manager->bodyColourData) {
                    const auto& mats = slot.bodyColourRenderer->materials();
                    mats[std::size_t(slot.bodyColourMaterialIndex)]->SetColor("_Color", {0.5f, 0.5f, 0.5f, 1.0f});
                    mats[std::size_t(slot.bodyColourMaterialIndex)]->SetTexture(
                        "_TexMain", vehicle::CarAssets::TextureAt(record.carTextures.front().carTextures));
                }
            } else {
                manager->ChangeBodyColor(record.defaultPaint, ColorIds::MaterialPreset::Matalic);
            }
            // A rim id with no match is no error: no request is queued for that car.
            auto found = std::find_if(rims.begin(), rims.end(), [&](const RimData::Data& r) { return r.rimId == record.defaultRim; });
            if (found != rims.end()) director->rims.emplace_back(Ref<vehicle::VehicleManager>(manager), found->garageRim);
        }
        Exhibit e;
        e.key = EnumText(record.vehicleId);
        e.title = record.name;
        e.detail = DetailOf(t, UnlockText(i));
        place(car, std::move(e), t);
    }
    // Reused in turn when there are more than six extra cars. The counter moves only for a car
    // that loaded, so a bad file does not use up a colour.
    const Vec4 extraPaint[] = {{0.08f, 0.08f, 0.1f, 1}, {0.85f, 0.85f, 0.8f, 1}, {0.2f, 0.35f, 0.6f, 1},
                               {0.55f, 0.1f, 0.1f, 1},  {0.9f, 0.9f, 0.92f, 1},  {0.3f, 0.45f, 0.25f, 1}};
    std::size_t k = 0;
    for (const std::string& address : CarTemplate::ExtraAddresses()) {
        std::string error;
        const std::optional<CarTemplate> t = CarTemplate::LoadFile(address, error);
        if (!t) {
            Log::Error("Showroom: " + error);
            continue;
        }
        SceneObject* car = vehicle::CarBuilder::Build(*t, scene, Vec3(0.0f), Quat(1, 0, 0, 0));
        PaintBody(car, extraPaint[k++ % std::size(extraPaint)]);
        Exhibit e;
        e.key = t->name;
        e.title = address == CarTemplate::kChaseCarAddress ? "The chased car" : "Traffic: " + t->name;
        e.detail = DetailOf(*t, address == CarTemplate::kChaseCarAddress ? "chase event" : "city traffic");
        place(car, std::move(e), *t);
    }

    ui::Canvas* canvas = ui::Build::Canvas("ShowroomCanvas");
    auto* panel = ui::Build::Panel(canvas, "NamePanel", ui::Place::Bottom({0, 48}, {1240, 190}));
    director->title = Ref<ui::Text>(
        ui::Build::Label(panel, "txtCarName", "", ui::Place::Top({0, 18}, {1180, 90}), 64, ui::TextAnchor::MiddleCenter, true));
    director->detail = Ref<ui::Text>(ui::Build::Label(panel, "txtCarDetail", "", ui::Place::Bottom({0, 20}, {1180, 60}), 36));
    director->counter = Ref<ui::Text>(ui::Build::Label(canvas, "txtCarCount", "", ui::Place::TopRight({48, 48}, {300, 70}), 44,
                                                       ui::TextAnchor::MiddleRight, true));
    ui::Build::Label(canvas, "txtShowroom", "<b>Showroom</b>", ui::Place::TopLeft({48, 48}, {600, 80}), 56, ui::TextAnchor::MiddleLeft);
    // Comes last because it writes into the labels made above. With no exhibits they stay blank
    // and Update leaves the camera alone.
    if (!director->exhibits.empty()) director->Show(0);
}

}  // namespace

void RegisterCarDemoScenes() {
    Scenes::RegisterBuilder("demo/cars", BuildCarShowroom);
    // For scripts: which car the camera shows, from which side, and whether the tables turn.
    auto refuse = [](std::string& reason) {
        reason = "the showroom is not open";
        return false;
    };
    // Each lambda looks at gShowroom when it is called, not now, so the values can be registered
    // before a showroom exists.
    Values::Register(
        "Showroom.car", [] { return gShowroom ? gShowroom->Car() : std::string("none"); },
        [refuse](std::string_view text, std::string& reason) { return gShowroom ? gShowroom->SetCar(text, reason) : refuse(reason); });
    // Registered with a getter alone, as the count follows from the build.
    Values::Register("Showroom.count", [] { return Values::Text(gShowroom ? int(gShowroom->exhibits.size()) : 0); });
    Values::Register(
        "Showroom.angle", [] { return Values::Text(gShowroom ? gShowroom->Angle() : 0.0f); },
        [refuse](std::string_view text, std::string& reason) {
            if (!gShowroom) return refuse(reason);
            const std::optional<double> degrees = Values::ParseNumber(text);
            if (!degrees) {
                reason = "expected degrees";
                return false;
            }
            gShowroom->SetAngle(float(*degrees));
            return true;
        });
    Values::Register(
        "Showroom.turning", [] { return Values::Text(gShowroom && gShowroom->turning); },
        [refuse](std::string_view text, std::string& reason) {
            if (!gShowroom) return refuse(reason);
            const std::optional<bool> on = Values::ParseBool(text);
            if (!on) {
                reason = "expected true or false";
                return false;
            }
            gShowroom->turning = *on;
            return true;
        });
}

// Must match the part after "demo/" in the registered scene name.
std::vector<std::string> CarDemoNames() { return {"cars"}; }

}  // namespace torvalo
