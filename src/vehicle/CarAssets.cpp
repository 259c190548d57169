#include "vehicle/CarAssets.h"

#include <cmath>
#include <exception>
#include <functional>
#include <map>

#include "data/GameDataFault.h"
#include "data/CatalogueFiles.h"
#include "platform/assets/Assets.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "vehicle/CarBuilder.h"
#include "vehicle/CarTemplate.h"
#include "vehicle/GetRimColor.h"

namespace torvalo::vehicle {

using platform::Mat4;
using platform::Vec3;
using platform::Vec4;

namespace {

//                                spokes dish   width
constexpr std::array<RimStyle, 19> kRimStyles{{
    {5, 0.030f, 0.050f},   // Rim01 five spoke
    {10, 0.025f, 0.022f},  // Rim02 twin split
    {16, 0.015f, 0.012f},  // Rim03 mesh
    {12, 0.040f, 0.030f},  // Rim04 turbine
    {5, 0.075f, 0.035f},   // Rim05 deep dish
    {6, 0.030f, 0.040f},   // Rim06 star six
    {4, 0.020f, 0.070f},   // Rim07 blade
    {24, 0.050f, 0.006f},  // Rim08 classic wire
    {10, 0.030f, 0.030f},  // Rim09 ten spoke
    {8, 0.060f, 0.045f},   // Rim10 offroad beadlock
    {6, 0.050f, 0.060f},   // Rim11 steel wheel
    {5, 0.070f, 0.080f},   // Rim12 monster lug
    {3, 0.005f, 0.140f},   // Rim13 aero disc
    {9, 0.035f, 0.045f},   // Rim14 fan
    {3, 0.030f, 0.060f},   // Rim15 Y spoke
    {7, 0.045f, 0.035f},   // Rim16 heritage
    {6, 0.010f, 0.025f},   // Rim17 racing slick
    {20, 0.030f, 0.014f},  // Rim18 multi spoke
    {7, 0.025f, 0.055f},   // Rim19 directional
}};
static_assert(kRimStyles.size() == EnumCount<RimIds::Ids>());

/// A stable number from an address (the same look every run).
std::uint32_t HashOf(const std::string& text) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text) h = (h ^ c) * 16777619u;
    return h;
}

Vec4 HueOf(std::uint32_t seed) {
    const float hue = float(seed % 360u) / 60.0f;
    const float x = 1.0f - std::fabs(std::fmod(hue, 2.0f) - 1.0f);
    const int sector = int(hue) % 6;
    const std::array<Vec3, 6> rgb{{{1, x, 0}, {x, 1, 0}, {0, 1, x}, {0, x, 1}, {x, 0, 1}, {1, 0, x}}};
    return Vec4(rgb[std::size_t(sector)] * 0.85f + 0.1f, 1.0f);
}

std::shared_ptr<platform::Texture2D> MakeTexture(const std::string& address) {
    using platform::ProceduralTextures;
    if (address == "textures/paint/gradient") return ProceduralTextures::Gradient(4, 64, Vec4(1, 1, 1, 0), Vec4(1, 1, 1, 1));
    if (address == "textures/paint/lines") return ProceduralTextures::Stripes(64, 3, 0.25f, Vec4(1), Vec4(1, 1, 1, 0));
    // Police liveries read as police: two-tone, chequered battenburg, striped.
    if (address == "skins/PoliceCar/1")
        return ProceduralTextures::Stripes(128, 2, 0.5f, Vec4(0.95f, 0.95f, 0.95f, 1), Vec4(0.05f, 0.05f, 0.07f, 1));
    if (address == "skins/PoliceCar/2")
        return ProceduralTextures::Checker(128, 8, Vec4(0.98f, 0.85f, 0.1f, 1), Vec4(0.1f, 0.25f, 0.8f, 1));
    if (address == "skins/PoliceCar/3")
        return ProceduralTextures::Stripes(128, 6, 0.25f, Vec4(0.1f, 0.25f, 0.85f, 1), Vec4(0.95f, 0.95f, 0.97f, 1));
    // A skin: a two-colour livery whose pattern and colours follow from its address.
    const std::uint32_t h = HashOf(address);
    const Vec4 a = HueOf(h), b = HueOf(h / 7u + 120u) * 0.6f + Vec4(0, 0, 0, 0.4f);
    switch (h % 3u) {
        case 0: return ProceduralTextures::Checker(128, 4 + int(h % 5u) * 2, a, b);
        case 1: return ProceduralTextures::Stripes(128, 2 + int(h % 6u), 0.4f, a, b);
        default: return ProceduralTextures::Noise(128, h, 6, b, a);
    }
}

/// The rim's shape: sub-mesh 0 the painted spokes, lip and hub, sub-mesh 1 the wheel nuts. The
/// axle is +X; the outer face looks along +X.
std::shared_ptr<platform::Mesh> RimMesh(const RimStyle& style, bool detailed, const std::string& name) {
    platform::MeshBuilder b;
    const float r = CarAssets::kRimRadius;
    const float face = CarAssets::kRimFace;
    const float hubX = face - style.dish;
    const int segments = detailed ? 32 : 16;
    const float pi = glm::pi<float>();
    auto aroundAxle = [](float angle) { return glm::rotate(Mat4(1.0f), angle, platform::kRight); };
    const Mat4 alongAxle = glm::rotate(Mat4(1.0f), glm::half_pi<float>(), platform::kForward);

    // The lip: a ring of short blocks.
    for (int k = 0; k < segments; ++k) {
        const float angle = 2.0f * pi * float(k) / float(segments);
        b.SetTransform(aroundAxle(angle) * glm::translate(Mat4(1.0f), Vec3(face - 0.015f, r - 0.0125f, 0.0f)));
        b.AddBox({0.03f, 0.025f, 2.0f * r * std::sin(pi / float(segments)) * 1.08f});
    }
    // The hub, set in by the dish.
    b.SetTransform(glm::translate(Mat4(1.0f), Vec3(hubX, 0.0f, 0.0f)) * alongAxle);
    b.AddCylinder(0.055f, 0.04f, detailed ? 16 : 8);
    // Spokes from the hub out to the lip, sloping with the dish.
    const float r0 = 0.05f, r1 = r - 0.015f;
    const float x0 = hubX, x1 = face - 0.015f;
    const float length = std::hypot(x1 - x0, r1 - r0);
    const float tilt = -std::atan2(x1 - x0, r1 - r0);
    for (int k = 0; k < style.spokes; ++k) {
        const float angle = 2.0f * pi * float(k) / float(style.spokes);
        b.SetTransform(aroundAxle(angle) * glm::translate(Mat4(1.0f), Vec3((x0 + x1) * 0.5f, (r0 + r1) * 0.5f, 0.0f)) *
                       glm::rotate(Mat4(1.0f), tilt, platform::kForward));
        b.AddBox({0.022f, length, style.spokeWidth});
    }
    b.BeginSubMesh();
    for (int k = 0; k < 5; ++k) {
        const float angle = 2.0f * pi * float(k) / 5.0f;
        b.SetTransform(aroundAxle(angle) * glm::translate(Mat4(1.0f), Vec3(hubX + 0.025f, 0.032f, 0.0f)) * alongAxle);
        b.AddCylinder(0.008f, 0.02f, 6);
    }
    return b.Build(name);
}

platform::SceneObject* BuildRim(const RimData::Data& record, bool garage, const platform::InstantiateParams& params) {
    const RimStyle& style = CarAssets::StyleOf(record.rimId);
    platform::SceneObject* rim = platform::Assets::CreateRoot(std::string(EnumName(record.rimId)), params);
    rim->SetActive(false);
    auto paint = platform::Material::Create("Standard");
    paint->name = record.matRimColor;
    paint->SetColor("_Color", Vec4(0.9f, 0.9f, 0.9f, 1.0f));
    paint->SetFloat("_Metallic", 0.85f);
    paint->SetFloat("_Glossiness", 0.75f);
    auto bolt = platform::Material::Create("Standard");
    bolt->name = record.matBolt;
    bolt->SetColor("_Color", Vec4(0.25f, 0.25f, 0.27f, 1.0f));
    bolt->SetFloat("_Metallic", 1.0f);
    auto* renderer = rim->AddComponent<platform::MeshRenderer>(
        RimMesh(style, garage, std::string(EnumName(record.rimId)) + (garage ? "Garage" : "World")), nullptr);
    renderer->SetSharedMaterials({paint, bolt});
    // This copy's own materials from the start, so the colour component and the renderer hold
    // the same paint for the rim's whole life.
    renderer->materials();
    auto* colour = rim->AddComponent<GetRimColor>();
    colour->meshRenderer = renderer;
    colour->matRimIndex = 0;
    rim->SetActive(true);
    return rim;
}

}  // namespace

std::string CarAssets::CarAddress(VehicleIds::Ids id) { return "cars/" + EnumText(id); }

const RimStyle& CarAssets::StyleOf(RimIds::Ids id) {
    return kRimStyles[IsDefined(id) ? static_cast<std::size_t>(id) : 0];
}

std::shared_ptr<platform::Texture> CarAssets::TextureAt(const std::string& address) {
    static std::map<std::string, std::shared_ptr<platform::Texture2D>, std::less<>> made;
    auto& slot = made[address];
    if (!slot) {
        slot = MakeTexture(address);
        slot->name = address;
    }
    return slot;
}

std::shared_ptr<platform::Material> CarAssets::MaterialAt(const std::string& address) {
    static std::map<std::string, std::shared_ptr<platform::Material>, std::less<>> made;
    auto& slot = made[address];
    if (!slot) {
        // A bold chequered livery that stands out from any paint.
        slot = platform::Material::Create("Car/Body");
        slot->name = address;
        const std::uint32_t h = HashOf(address);
        slot->SetColor("_Color", Vec4(1.0f));
        slot->SetTexture("_TexMain", platform::ProceduralTextures::Checker(64, 8, HueOf(h), Vec4(0.05f, 0.05f, 0.05f, 1.0f)));
        slot->SetFloat("_Metalic", 0.3f);
    }
    return slot;
}

void RegisterCarAssets() {
    for (std::string_view name : EnumNames<VehicleIds::Ids>()) {
        const VehicleIds::Ids id = *TryParseEnum<VehicleIds::Ids>(name);
        platform::Assets::RegisterPrefab(CarAssets::CarAddress(id), [id](const platform::InstantiateParams& params) {
            try {
                return CarBuilder::BuildGameCar(CarTemplate::LoadOrDefault(id), id, params);
            } catch (const CarTemplateError& e) {
                // Not even the starter car can be built: there is nothing to drive.
                GameDataFault::Stop(e.what());
                throw;
            }
        });
    }
    std::vector<RimData::Data> rims;
    try {
        rims = CatalogueFiles::LoadRims();
    } catch (const std::exception& e) {
        platform::Log::Error(std::string("Rims not registered: ") + e.what());
        return;
    }
    for (const RimData::Data& record : rims) {
        for (bool garage : {true, false}) {
            const std::string& address = garage ? record.garageRim : record.worldRim;
            if (address.empty()) continue;
            platform::Assets::RegisterPrefab(address, [record, garage](const platform::InstantiateParams& params) {
                return BuildRim(record, garage, params);
            });
        }
    }
}

}  // namespace torvalo::vehicle
