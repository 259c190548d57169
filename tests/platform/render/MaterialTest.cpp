// Materials: named properties with shader defaults, keywords, queues, and per-object instances.
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ProceduralTextures.h"
#include "platform/render/Shader.h"
#include "support/RuntimeFixture.h"

using namespace platform;

namespace {

// Checks how materials resolve values, with a value set on the material hiding the shader's
// default, and how keywords choose blending and draw queue. The plain tests use materials and
// shaders alone. The renderer tests further down need the runtime fixture, and they cover when a
// renderer copies a shared material and how it enters and leaves the live list.
TEST(MaterialTest, ReadsTheShadersDefaultsUntilAValueIsSet) {
    Material body("Car/Body");
    EXPECT_FLOAT_EQ(body.GetFloat("_Metalic"), 0.2f);
    EXPECT_FLOAT_EQ(body.GetFloat("_Levels_Max"), 0.473f);
    EXPECT_TRUE(body.HasProperty("_Carbon_Fibre_Amount"));
    EXPECT_TRUE(body.HasProperty("_Decal_with_Alpha_Mask"));
    // The shader does not declare this name, so it counts as absent until it is set further down.
    EXPECT_FALSE(body.HasProperty("_Day_Night"));
    EXPECT_EQ(body.GetTexture("_TexMain"), nullptr);

    body.SetFloat("_Metalic", 0.6f);
    body.SetColor("_DecalColor", {0, 1, 1, 1});
    const auto decal = ProceduralTextures::Stripes(16, 4, 0.5f, Vec4(1), Vec4(0));
    body.SetTexture("_Decal_with_Alpha_Mask", decal);
    EXPECT_FLOAT_EQ(body.GetFloat("_Metalic"), 0.6f);
    EXPECT_EQ(body.GetColor("_DecalColor"), Vec4(0, 1, 1, 1));
    EXPECT_EQ(body.GetTexture("_Decal_with_Alpha_Mask"), decal);

    // A value set under a name the shader does not know is kept and reported as present.
    body.SetFloat("_Day_Night", 1.0f);
    EXPECT_TRUE(body.HasProperty("_Day_Night"));
    EXPECT_FLOAT_EQ(body.GetFloat("_Day_Night"), 1.0f);
    // A name that is neither declared nor set reads as zero instead of failing.
    EXPECT_FLOAT_EQ(body.GetFloat("_Unknown"), 0.0f);
}

// Queue and blend mode both follow from the shader and its enabled keywords, so they are checked
// together. The _EMISSION row shows that a keyword can be valid and still leave both alone.
TEST(MaterialTest, KeywordsChangeBlendingAndQueue) {
    struct Case {
        const char* shader;
        const char* keyword;
        int queue;
        BlendMode blend;
    };
    const Case cases[] = {
        {"Standard", nullptr, kOpaqueQueue, BlendMode::Opaque},
        {"Standard", "_ALPHABLEND_ON", kTransparentQueue, BlendMode::AlphaBlend},
        {"Standard", "_EMISSION", kOpaqueQueue, BlendMode::Opaque},
        {"Glass", nullptr, kTransparentQueue, BlendMode::AlphaBlend},
        {"Particles", "_ADDITIVE", kTransparentQueue, BlendMode::Additive},
        {"Glass", "_ADDITIVE", kTransparentQueue, BlendMode::AlphaBlend},  // not a Glass keyword
    };
    for (const Case& c : cases) {
        Material m(c.shader);
        // A null keyword in the table means the shader is tested as it comes.
        if (c.keyword) m.EnableKeyword(c.keyword);
        EXPECT_EQ(m.renderQueue(), c.queue) << c.shader << " " << (c.keyword ? c.keyword : "");
        EXPECT_EQ(m.blendMode(), c.blend) << c.shader << " " << (c.keyword ? c.keyword : "");
    }
    Material m("Standard");
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    // Kept to show that turning a keyword off counts as a change; code that compares versions
    // would otherwise keep using stale state.
    const auto version = m.version();
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_GT(m.version(), version);
    // A queue set by hand takes the place of the one derived from the shader and keywords.
    m.SetRenderQueue(2500);
    EXPECT_EQ(m.renderQueue(), 2500);
}

TEST(MaterialTest, ACloneIsIndependent) {
    Material original("Standard");
    original.SetColor("_Color", {1, 0, 0, 1});
    auto copy = original.Clone();
    // Writes to the copy after cloning, so storage shared between the two would show up as a
    // changed original.
    copy->SetColor("_Color", {0, 1, 0, 1});
    EXPECT_EQ(original.color(), Vec4(1, 0, 0, 1));
    EXPECT_EQ(copy->color(), Vec4(0, 1, 0, 1));
    // The clone gets its own id, so anything keyed by id keeps the two apart.
    EXPECT_NE(copy->id(), original.id());
}

TEST(MaterialTest, AnUnknownShaderIsReportedOncePerName) {
    static int run = 0;  // a fresh name each run: the report is once per name for the program
    const std::string name = "Legacy/Bumped" + std::to_string(++run);
    LogCapture log;
    Material a(name);
    Material b(name);
    // Construction succeeds even so, which means code using a material has to cope with a null
    // shader.
    EXPECT_EQ(a.shader(), nullptr);
    // Two materials were made with the same missing name, yet one line was logged.
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no shader named '" + name + "'"));
}

TEST(ShaderTest, TheCatalogueHasTheGamesShaders) {
    for (const char* name : {"Standard", "Car/Body", "Glass", "Unlit", "Sky", "Particles"})
        EXPECT_NE(Shader::Find(name), nullptr) << name;
    // Lookup is case-sensitive, and a miss returns null.
    EXPECT_EQ(Shader::Find("standard"), nullptr);
    const Shader* sky = Shader::Find("Sky");
    ASSERT_NE(sky->FindProperty("_Day_Night"), nullptr);
    const Shader* glass = Shader::Find("Glass");
    EXPECT_NE(glass->FindProperty("_MaskTint"), nullptr);
    EXPECT_FALSE(glass->castsShadows);
}

// Renderers live on scene objects, so these tests need the running fixture that the plain material
// tests do without.
class MeshRendererMaterialTest : public torvalo::test::RuntimeFixture {};

TEST_F(MeshRendererMaterialTest, MaterialMakesOneOwnCopySharedMaterialNever) {
    auto shared = Material::Create("Standard");
    auto* a = SceneObject::Create("A")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(1)), shared);
    auto* b = SceneObject::Create("B")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(1)), shared);

    EXPECT_EQ(a->sharedMaterial(), shared);
    // The first call to material() clones the shared material and puts the clone in its place, so
    // from here on sharedMaterial() returns the clone too. Code that just wants to look should
    // call sharedMaterial() to avoid the copy.
    const auto own = a->material();
    EXPECT_NE(own, shared);
    EXPECT_EQ(a->material(), own);  // copied once only
    EXPECT_EQ(a->sharedMaterial(), own);
    own->SetColor("_Color", {0, 0, 1, 1});
    EXPECT_EQ(shared->color(), Vec4(1));  // the other car keeps its paint
    // B never asked for its own material, so it still points at the original.
    EXPECT_EQ(b->sharedMaterial(), shared);

    // Setting a shared material again makes the next material() copy it afresh.
    a->SetSharedMaterial(shared);
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared);

    auto glass = Material::Create("Glass");
    // The null entry checks that an empty slot stays null and keeps its index when the list is
    // copied.
    b->SetSharedMaterials({shared, glass, nullptr});
    const auto& all = b->materials();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_NE(all[0], shared);
    EXPECT_NE(all[1], glass);
    // The copies keep their slot order and their shader.
    EXPECT_EQ(all[1]->shaderName(), "Glass");
    EXPECT_EQ(all[2], nullptr);
    EXPECT_EQ(b->materials()[1], all[1]);
}

TEST_F(MeshRendererMaterialTest, LiveRenderersFollowTheirObjects) {
    auto* r = SceneObject::Create("Car")->AddComponent<MeshRenderer>(MeshBuilder::Box(Vec3(2)), nullptr);
    // Asks for the live list again on each call, because activating and deactivating the object
    // changes it.
    auto listed = [&] {
        const auto& live = MeshRenderer::Live();
        return std::find(live.begin(), live.end(), r) != live.end();
    };
    EXPECT_TRUE(listed());
    r->sceneObject().SetActive(false);
    EXPECT_FALSE(listed());
    r->sceneObject().SetActive(true);
    EXPECT_TRUE(listed());
    r->transform().SetPosition({10, 0, 0});
    // Bounds are in world space and follow the transform without a frame running. The extents are
    // half sizes, so a box of side 2 gives 1.
    EXPECT_NEAR(r->bounds().center.x, 10.0f, 1e-5f);
    EXPECT_NEAR(r->bounds().extents.x, 1.0f, 1e-5f);
    SceneObject::Destroy(&r->sceneObject());
    // Lets the destruction take effect. After this r is dangling, so it is compared as an address
    // and not dereferenced.
    Frames(1);
    EXPECT_TRUE(std::find(MeshRenderer::Live().begin(), MeshRenderer::Live().end(), r) == MeshRenderer::Live().end());
}

}  // namespace
