/*
 * Builds a showcase of five car-like bodies, one per paint finish, with lights, music and an
 * interface, and gathers the registration and names of the demo scenes. BuildRenderDemo creates
 * everything once and gives the parts that change to a DemoDirector on the camera object. Its
 * Update works out the orbit, the day-night blend and the gauge each frame. The buttons flip the
 * director's flags, switch its lamps or change the time scale.
 */
#include "DemoScenes.h"
#include "CarDemoScenes.h"
#include "MapDemoScenes.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipLibrary.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Format.h"
#include "platform/core/Input.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Build.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Icons.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprites.h"
#include "platform/ui/Text.h"

namespace torvalo {
namespace {

using namespace platform;

/// The five paint finishes as the garage sets them.
struct Finish {
    // PaintFor copies these fields into the material's parameters. The table below fills them by
    // position, so a new or moved field means changing every row.
    const char* name;
    float black, white, metal, smooth, min, max, carbon;
    int decal;  // 0 none, 1 gradient, 2 lines
    Vec4 color;
};

// BuildRenderDemo loops over exactly five rows and places them around the third, so a change in
// the number of rows must be made there too.
constexpr Finish kFinishes[] = {
    {"Solid", 0, 1, 0.2f, 1, 0.327f, 0.473f, 0, 0, {0.80f, 0.10f, 0.06f, 1}},
    {"Gradient", 0, 0.85f, 0.6f, 0.9f, 0.327f, 0.473f, 0, 1, {0.10f, 0.35f, 0.85f, 1}},
    {"Metallic", 0, 1, 0.6f, 1, 0.15f, 0.6f, 0, 0, {0.85f, 0.62f, 0.12f, 1}},
    {"Decal", 0, 0.85f, 0.6f, 1, 0.327f, 0.473f, 0, 2, {0.12f, 0.62f, 0.30f, 1}},
    {"Carbon", 0, 0.8f, 0, 1, 0.1f, 0.5f, 1, 0, {0.18f, 0.18f, 0.20f, 1}},
};

/// Circles the camera round the showroom and runs the day-night blend and the interface gauge.
class DemoDirector : public Behaviour {
public:
    // The same material object as the skybox in RenderSettings, so the blend written here shows in
    // the sky.
    std::shared_ptr<Material> sky;
    Ref<Light> sun;
    Ref<ui::Image> gauge;
    Ref<ui::Text> readout;
    std::vector<Ref<Light>> headlights;
    bool night = false;
    bool close = false;  ///< the camera button brings the orbit in
    // 0 is full day and 1 full night; Update moves it towards the state that night asks for.
    float blend = 0;

    // Each lamp is flipped from its own state. They stay in step because all of them start
    // switched off.
    void ToggleHeadlights() {
        for (Ref<Light>& l : headlights)
            if (l) l->SetEnabled(!l->enabled());
    }

    void Update() override {
        // The back key leaves the demo.
        if (Input::GetKeyDown(Key::Escape)) Runtime::Instance().RequestQuit();
        // The orbit is worked out from the clock, not summed up frame by frame. The product is
        // taken in double and then narrowed, which keeps the motion smooth in a long run.
        const double t = Time::time();
        const float angle = float(t * 0.15);
        // The closer orbit takes effect at once, without a glide.
        const float distance = close ? 8.0f : 14.0f;
        transform().SetPosition({std::sin(angle) * distance, close ? 2.5f : 4.0f, -std::cos(angle) * distance});
        transform().LookAt({0, 0.6f, 0});
        // Adds or subtracts the frame time, so a full change takes one second. Pressing the button
        // halfway turns back from the current value, and the clamp holds it at either end.
        blend += (night ? 1.0f : -1.0f) * Time::deltaTime();
        blend = std::clamp(blend, 0.0f, 1.0f);
        if (sky) sky->SetFloat("_Day_Night", blend);
        RenderSettings::ambientLight = glm::mix(Vec4(0.42f, 0.48f, 0.57f, 1), Vec4(0.08f, 0.09f, 0.16f, 1), blend);
        RenderSettings::fogColor = glm::mix(Vec4(0.68f, 0.75f, 0.83f, 1), Vec4(0.05f, 0.06f, 0.12f, 1), blend);
        // The sun dims to 0.15 and not to 0, so the bodies keep some direct light at night.
        if (sun) sun->intensity = glm::mix(1.0f, 0.15f, blend);
        // Maps the sine from -1..1 to 0..1, a full swing in about 7.9 seconds. The ring and the
        // number share it, so at 0.5 the ring is half full and the text reads 120.
        const float fill = float(0.5 + 0.5 * std::sin(t * 0.8));
        if (gauge) gauge->fillAmount = fill;
        if (readout) readout->SetText(Format("{0:N0}<size=50%> km/h</size>", fill * 240.0f));
    }
};

std::shared_ptr<Material> PaintFor(const Finish& f) {
    // Both decal textures are made on the first call and shared by later ones, while each call
    // returns a new material, so one car's settings cannot change another's.
    static const auto gradient = ProceduralTextures::Gradient(64, 64, {1, 1, 1, 0}, {1, 1, 1, 1});
    static const auto lines = ProceduralTextures::Stripes(64, 6, 0.4f, {1, 1, 1, 1}, {1, 1, 1, 0});
    auto m = Material::Create("Car/Body");
    m->SetColor("_Color", f.color);
    m->SetColor("_DecalColor", {0.95f, 0.95f, 0.95f, 1});
    // A finish without a decal gets a null texture.
    m->SetTexture("_Decal_with_Alpha_Mask", f.decal == 1 ? gradient : f.decal == 2 ? lines : nullptr);
    m->SetFloat("_Levels_Min_Black", f.black);
    m->SetFloat("_Levels_Min_White", f.white);
    m->SetFloat("_Metalic", f.metal);
    m->SetFloat("_Smooth", f.smooth);
    m->SetFloat("_Carbon_Fibre_Amount", f.carbon);
    m->SetFloat("_Levels_Min", f.min);
    m->SetFloat("_Levels_Max", f.max);
    return m;
}

/// A round icon button: a dark disc with a white glyph drawn for its size on this screen.
ui::Button* IconButton(ui::Canvas& canvas, const std::string& name, std::string_view icon, Vec2 inset) {
    constexpr float kSize = 120.0f, kGlyph = 72.0f;  // units
    ui::Button* b = ui::Build::Button(canvas, name, "", ui::Place::TopRight(inset, {kSize, kSize}), ui::ButtonStyle::Dark);
    if (auto* back = b->sceneObject().GetComponent<ui::Image>()) {
        back->sprite = ui::Sprites::Circle();
        back->type = ui::ImageType::Simple;
    }
    ui::Image* glyph = ui::Build::Image(*b->rectTransform(), "Icon", ui::Place::Centre({kGlyph, kGlyph}),
                                        ui::Icons::Get(icon, int(std::ceil(kGlyph * canvas.scaleFactor()))));
    // The glyph lies over the disc, so it must not catch the pointer or clicks on the icon would
    // miss the button.
    glyph->raycastTarget = false;
    return b;
}

// With a parent, the position is relative to it; without one, the object stands at the top of the
// scene and the position is in world space.
SceneObject* Solid(Scene& scene, const std::string& name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> m,
                   Vec3 at, Transform* parent = nullptr) {
    SceneObject* o = parent ? SceneObject::Create(name, parent) : SceneObject::Create(name, scene);
    o->transform().SetLocalPosition(at);
    o->AddComponent<MeshRenderer>(std::move(mesh), std::move(m));
    return o;
}

void BuildRenderDemo(Scene& scene, SceneLoadSteps&) {
    Scenes::SetActiveScene(&scene);
    RenderSettings::fog = true;
    RenderSettings::fogStartDistance = 25.0f;
    RenderSettings::fogEndDistance = 140.0f;
    auto sky = Material::Create("Sky");
    RenderSettings::skybox = sky;

    SceneObject* sun = SceneObject::Create("Sun", scene);
    sun->transform().SetEulerAngles({40, 150, 0});
    RenderSettings::sun = Ref<Light>(sun->AddComponent<Light>(LightType::Directional));

    auto ground = Material::Create("Standard");
    ground->SetColor("_Color", {0.32f, 0.34f, 0.36f, 1});
    Solid(scene, "Ground", MeshBuilder::Plane(400, 400, 8, 8), ground, {0, 0, 0});
    auto stone = Material::Create("Standard");
    stone->SetColor("_Color", {0.78f, 0.76f, 0.72f, 1});
    for (int i = 0; i < 24; ++i) {  // far blocks that the fog swallows
        // 0.2618 radians is 15 degrees, so 24 blocks close a full ring of radius 70.
        const float a = float(i) * 0.2618f;
        // The centre height is half the block's height, which keeps each base on the ground: i = 7
        // gives a height of 10 and a centre at 5.
        Solid(scene, "Block", MeshBuilder::Box({6, 4.0f + float(i % 5) * 3.0f, 6}), stone,
              {std::sin(a) * 70.0f, 2.0f + float(i % 5) * 1.5f, std::cos(a) * 70.0f});
    }

    // One car-like body per finish on a plinth, side by side.
    auto glass = Material::Create("Glass");
    glass->SetColor("_Color", {0.1f, 0.12f, 0.15f, 0.6f});
    auto tyre = Material::Create("Standard");
    tyre->SetColor("_Color", {0.05f, 0.05f, 0.05f, 1});
    std::vector<SceneObject*> cars;
    for (int i = 0; i < 5; ++i) {
        const Finish& f = kFinishes[i];
        // Centres the row on x = 0, from -8.4 to 8.4. Bodies 1.9 wide then stand 2.3 apart.
        const float x = (float(i) - 2.0f) * 4.2f;
        SceneObject* body = Solid(scene, std::string("Car ") + f.name, MeshBuilder::Box({1.9f, 0.7f, 4.2f}),
                                  PaintFor(f), {x, 0.75f, 0});
        cars.push_back(body);
        Solid(scene, "Cabin", MeshBuilder::Box({1.6f, 0.55f, 2.0f}), glass, {0, 0.6f, -0.2f}, &body->transform());
        for (int w = 0; w < 4; ++w) {
            SceneObject* wheel = Solid(scene, "Wheel", MeshBuilder::Cylinder(0.36f, 0.28f), tyre,
                                       {w % 2 ? 0.95f : -0.95f, -0.38f, w < 2 ? 1.35f : -1.35f}, &body->transform());
            // The cylinder is made standing upright; the quarter turn lays its axis across the
            // car.
            wheel->transform().SetLocalEulerAngles({0, 0, 90});
        }
    }

    SceneObject* cam = SceneObject::Create("Main Camera", scene);
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();
    cam->AddComponent<AudioListener>();
    auto* director = cam->AddComponent<DemoDirector>();
    director->sky = sky;
    director->sun = RenderSettings::sun;
    // Headlights on the two outer cars: spot lights just ahead of their bonnets, off at first.
    for (SceneObject* car : {cars.front(), cars.back()}) {
        for (float side : {-0.6f, 0.6f}) {
            SceneObject* lamp = SceneObject::Create("Headlight", &car->transform());
            // The body reaches 2.1 forward of its centre, so at 2.2 the lamp is outside the box
            // and not buried in it.
            lamp->transform().SetLocalPosition({side, 0.0f, 2.2f});
            lamp->transform().SetLocalEulerAngles({8, 0, 0});
            auto* light = lamp->AddComponent<Light>(LightType::Spot);
            light->range = 18.0f;
            light->spotAngle = 45.0f;
            light->intensity = 2.0f;
            light->color = {1.0f, 0.95f, 0.8f, 1.0f};
            light->SetEnabled(false);
            director->headlights.push_back(Ref<Light>(light));
        }
    }
    auto* music = cam->AddComponent<AudioSource>();
    music->clip = ClipLibrary::Standard().Get("music_menu");
    music->loop = true;
    music->volume = 0.6f;

    // The interface: a title, a gauge with a radial fill and rich text, a day-night button.
    ui::Canvas* canvas = ui::Build::Canvas("DemoCanvas");
    auto* panel = ui::Build::Panel(canvas, "TitlePanel", ui::Place::TopLeft({48, 48}, {760, 200}));
    ui::Build::Label(panel, "Title", "<b>Torvalo</b> showroom", ui::Place::Top({0, 24}, {700, 80}), 64,
                     ui::TextAnchor::MiddleCenter, true);
    ui::Build::Label(panel, "Finishes",
                     "<color=#ff5a3c>Solid</color>  <color=#4a8cff>Gradient</color>  "
                     "<color=#f0b429>Metallic</color>  <color=#3cc870>Decal</color>  <color=#9aa0a6>Carbon</color>",
                     ui::Place::Bottom({0, 24}, {720, 60}), 34);
    auto* gaugeBack = ui::Build::Panel(canvas, "GaugePanel", ui::Place::BottomRight({48, 48}, {320, 320}));
    ui::Image* ring = ui::Build::Image(gaugeBack, "Gauge", ui::Place::Centre({260, 260}), ui::Sprites::Ring(0.18f),
                                       {0.25f, 0.85f, 0.45f, 1});
    // The fill amount that Update writes has an effect only on a filled image.
    ring->type = ui::ImageType::Filled;
    ring->fillMethod = ui::FillMethod::Radial360;
    director->gauge = Ref<ui::Image>(ring);
    director->readout = Ref<ui::Text>(ui::Build::Label(gaugeBack, "Speed", "0", ui::Place::Centre({260, 120}), 72,
                                                       ui::TextAnchor::MiddleCenter, true));
    ui::Button* toggle =
        ui::Build::Button(canvas, "btnDayNight", "Day / Night", ui::Place::BottomLeft({48, 48}, {360, 130}));
    // The click handlers keep this checked reference instead of the raw pointer, so a click after
    // the director has gone does nothing.
    Ref<DemoDirector> d(director);
    toggle->onClick.Subscribe([d] {
        if (d) d->night = !d->night;
    });

    // The wallet at the top: the coin picture and the balance, and a reward line whose coin and
    // gem sit inline in the text.
    ui::Icons::RegisterTextSprites(int(std::ceil(48.0f * canvas->scaleFactor())));
    auto* wallet = ui::Build::Panel(canvas, "CoinCounter", ui::Place::TopRight({520, 48}, {440, 120}));
    ui::Build::Image(*wallet, "CoinIcon", ui::Place::Left({24, 0}, {84, 84}),
                     ui::Icons::Get("coin", int(std::ceil(84.0f * canvas->scaleFactor()))));
    ui::Build::Label(*wallet, "txtCoinAmount", "12,450", ui::Place::Left({128, 0}, {290, 90}), 64,
                     ui::TextAnchor::MiddleLeft, true);
    // Shows both ways to place a picture in text: by name for the coin and by index for the gem.
    ui::Text* reward = ui::Build::Label(canvas, "txtReward", "Event reward <sprite name=\"coin\"> 500  <sprite=1> 2",
                                        ui::Place::TopRight({48, 184}, {640, 70}), 44, ui::TextAnchor::MiddleRight, true);
    reward->shadowColor = {0.02f, 0.04f, 0.1f, 0.6f};  // readable over a bright sky
    reward->shadowOffset = {3.0f, -4.0f};

    // Icon buttons along the top right: pause, camera, headlights.
    ui::Button* pause = IconButton(*canvas, "pauseButton", "pause", {48, 48});
    ui::Button* camera = IconButton(*canvas, "cameraButton", "camera", {48 + 150, 48});
    ui::Button* lights = IconButton(*canvas, "headlightsButton", "headlights", {48 + 300, 48});
    pause->onClick.Subscribe([] {
        // At scale 0 the game clock stands still, and with it the orbit, the blend and the gauge.
        // The log line reads the scale again after the change, so it reports the new state.
        Time::SetTimeScale(Time::timeScale() > 0.0f ? 0.0f : 1.0f);
        Log::Info(Time::timeScale() > 0.0f ? "Demo: resumed" : "Demo: paused");
    });
    camera->onClick.Subscribe([d] {
        if (d) d->close = !d->close;
    });
    lights->onClick.Subscribe([d] {
        if (d) d->ToggleHeadlights();
    });
}

}  // namespace

void RegisterDemoScenes() {
    Scenes::RegisterBuilder("demo/render", BuildRenderDemo);
    RegisterMapDemoScenes();
    RegisterCarDemoScenes();
}

// Keep this in step with RegisterDemoScenes: a scene registered there without its name here would
// be missing from the list.
std::vector<std::string> DemoNames() {
    std::vector<std::string> names{"render"};
    // The returned vector is a temporary that lives until the loop ends, so its strings can be
    // moved out.
    for (std::string& n : MapDemoNames()) names.push_back(std::move(n));
    for (std::string& n : CarDemoNames()) names.push_back(std::move(n));
    return names;
}

}  // namespace torvalo
