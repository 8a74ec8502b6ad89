/*
 * Checks a material's named properties and how renderers share or copy materials. Properties can
 * be reached by name or through accessors, and both must see the same value. A renderer shares the
 * material it was given until its own materials are asked for; from then on it works on a private
 * copy, so the order of calls matters in the renderer test.
 */
#include "platform/graphics/Material.h"
#include "platform/graphics/MeshRenderer.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

using namespace engine;

// A flash effect swaps the shader and later puts it back, so _LightColor and _Speed must belong to
// the material and not to the shader in use.
TEST(MaterialTest, FlashPropertiesExistFromTheStartAndKeepTheirValues) {
    Material m(ShaderKind::Lit, Color::Hex(0x3F9D5A));
    EXPECT_TRUE(m.HasProperty("_Color"));
    EXPECT_TRUE(m.HasProperty("_LightColor"));
    EXPECT_TRUE(m.HasProperty("_Speed"));
    EXPECT_FALSE(m.HasProperty("_Glossiness"));

    m.setShader(ShaderKind::Flash);
    m.SetColor("_LightColor", Color(1, 0, 0, 1));
    m.SetFloat("_Speed", 5);
    m.setShader(ShaderKind::Lit); // putting the original shader back leaves the values as they were
    EXPECT_EQ(m.GetColor("_LightColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(m.lightColor(), Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Speed"), 5);
    EXPECT_FLOAT_EQ(m.speed(), 5);
    EXPECT_EQ(m.GetColor("_Color"), Color::Hex(0x3F9D5A));
}

TEST(MaterialTest, NamedPropertiesAndTheColour) {
    Material m;
    m.SetColor("_Color", Color::blue());
    EXPECT_EQ(m.color(), Color::blue());
    m.setColor(Color::red());
    EXPECT_EQ(m.GetColor("_Color"), Color::red());

    m.SetFloat("_Glossiness", 0.5f);
    m.SetFloat("_Glossiness", 0.25f);
    m.SetColor("_Tint", Color::green());
    EXPECT_TRUE(m.HasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m.GetColor("_Tint"), Color::green());
    // Reading an unknown name is not an error: a float gives 0 and a colour gives clear, so only
    // HasProperty can tell a missing property from one set to those values.
    EXPECT_FLOAT_EQ(m.GetFloat("_Missing"), 0.0f);
    EXPECT_EQ(m.GetColor("_Missing"), Color::clear());
}

TEST(MaterialTest, SharedPointersShareAndSeparateMaterialsDoNot) {
    auto a = Material::Create(ShaderKind::Lit, Color::white());
    auto alias = a;
    auto other = Material::Create(ShaderKind::Lit, Color::white());
    alias->setShader(ShaderKind::Flash);
    EXPECT_EQ(a->shader(), ShaderKind::Flash);
    EXPECT_EQ(other->shader(), ShaderKind::Lit);
}

namespace {
using RendererMaterials = TestScene;
}

TEST_F(RendererMaterials, ChangingOneRenderersMaterialsLeavesTheOthersThatShareThem) {
    auto handedIn = Material::Create(ShaderKind::Lit, Color::Hex(0xD64545));
    auto* carried = Node("piece")->AddComponent<MeshRenderer>(handedIn);
    auto* waiting = Node("piece")->AddComponent<MeshRenderer>(handedIn);

    // Asking for materials() is what makes the private copy; the changes in the loop therefore
    // land on that copy and not on handedIn.
    for (const auto& m : carried->materials()) {
        m->setShader(ShaderKind::Flash);
        m->SetColor("_LightColor", Color(1, 0, 0, 1));
    }
    EXPECT_EQ(carried->material()->shader(), ShaderKind::Flash);
    EXPECT_EQ(carried->sharedMaterial(), carried->material()) << "the copy is made once and kept";
    // sharedMaterial is used here because material() would itself make a copy and spoil the
    // comparison.
    EXPECT_EQ(waiting->sharedMaterial(), handedIn.get());
    EXPECT_EQ(handedIn->shader(), ShaderKind::Lit);

    // A material handed in later is copied afresh on first use.
    auto flash = Material::Create(ShaderKind::Flash);
    carried->setMaterial(flash);
    // This must be checked before material() on the next line, which replaces the shared material
    // with a fresh copy.
    EXPECT_EQ(carried->sharedMaterial(), flash.get());
    EXPECT_NE(carried->material(), flash.get());
    EXPECT_EQ(carried->material()->shader(), ShaderKind::Flash);
}
