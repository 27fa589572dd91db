/*
 * Checks how the material library numbers its passes, orders the steps of a frame and turns
 * material text files into passes, parameters and texture bindings. The tests write small files
 * into the fixture's tree, request them by name and look at the resulting RenderMaterial,
 * including what happens with incomplete lines, missing files and materials that load each other.
 * Since a loaded material is kept and handed out again, a test writes its files before the request
 * that should find them.
 */
#include "tests/graphics/SceneFixture.h"

#include <algorithm>

namespace
{

using MaterialLibraryTest = SceneFixture;

TEST_F(MaterialLibraryTest, PassesAndTheFrameStepList)
{
    Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
    const char* const passes[] = {"GBufferNormId", "GBufferBoth", "GlassPrepass", "GBufferVelAdd",
                                  "DecalNorm",     "PreLight",    "Light",        "PreDepth",
                                  "Depth",         "PostDepth",   "PreShaded",    "Shaded",
                                  "PostShaded",    "Additive",    "PostProcess",  "Hud"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(library.FindPass(passes[i]), i) << passes[i];
    // Registering a name a second time returns the index it already has.
    EXPECT_EQ(library.RegisterPass("Shaded"), 11);
    EXPECT_EQ(library.FindPass("Default"), -1);

    // Built-in steps as numbers, passes by their index.
    std::vector<int> builtins;
    std::vector<int> passSteps;
    for (const Vo::FrameStep& step : library.GetFrameSteps())
        (step.kind == Vo::FrameStep::Kind_Builtin ? builtins : passSteps).push_back(step.value);
    std::vector<int> everyBuiltin(28);
    for (int i = 0; i < 28; ++i)
        everyBuiltin[static_cast<size_t>(i)] = i;
    EXPECT_EQ(builtins, everyBuiltin);
    // Four passes have an index but no step of their own: 0, 7, 9 and 10, which are GBufferNormId,
    // PreDepth, PostDepth and PreShaded. The other twelve and the 28 built-in steps make the 40
    // expected below.
    EXPECT_EQ(passSteps, (std::vector<int>{1, 2, 3, 4, 5, 6, 8, 11, 12, 13, 14, 15}));
    // Held by reference, so the size check after the failed AddPassStep looks at the live list.
    const std::vector<Vo::FrameStep>& steps = library.GetFrameSteps();
    ASSERT_EQ(steps.size(), 40u);
    // "Depth" between steps 13 and 14, "Hud" between 25 and 26.
    EXPECT_EQ(steps[20].kind, Vo::FrameStep::Kind_Pass);
    // Built-in steps 0 to 13 and the six passes 1 to 6 come first, which puts Depth at 14 + 6 =
    // 20. Hud follows built-in steps 0 to 25 and eleven passes, so it is at 26 + 11 = 37.
    EXPECT_EQ(steps[20].value, 8);
    EXPECT_EQ(steps[37].value, 15);

    testing::internal::CaptureStdout();
    library.AddPassStep("Nowhere");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to find PASS(Nowhere) on register\n");
    EXPECT_EQ(steps.size(), 40u);
}

TEST_F(MaterialLibraryTest, MaterialFilesBindPassesEffectsAndTextures)
{
    tree.Write("materials/base.txt", "PASS GBufferBoth gbuffer.fx\n"
                                     "PASS PreLight additive.fx\n"
                                     "PARAM TEXTURE Diffuse1 checker.png\n"
                                     "PARAM TEXTURE Unused road.png\n");
    // The byte order mark and the CR line ends must not become part of a word. LOAD MATERIAL
    // replaces the passes read so far, so Shaded disappears and Hud is added after the two from
    // base. The last two lines lack TEXTURE and MATERIAL and change nothing: Diffuse1 stays at
    // road.png and Hud is kept.
    tree.Write("materials/derived.txt", "\xEF\xBB\xBFPASS Shaded shaded_textured.fx\r\n"
                                        "// a comment\r\n"
                                        "LOAD MATERIAL base\r\n"
                                        "PASS Hud hud.fx\r\n"
                                        "PARAM TEXTURE Diffuse1 crate.png\r\n"
                                        "PARAM TEXTURE Diffuse1 road.png\r\n"
                                        "PARAM Diffuse1 checker.png\r\n"
                                        "LOAD base\r\n");
    Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
    Vo::RenderMaterial* derived = library.GetMaterial("derived");
    EXPECT_EQ(derived->name, "derived");
    ASSERT_EQ(derived->passes.size(), 3u);
    EXPECT_EQ(derived->passes[0].pass, "GBufferBoth");
    EXPECT_EQ(derived->passes[1].pass, "PreLight");
    EXPECT_EQ(derived->passes[2].pass, "Hud");
    EXPECT_EQ(derived->passes[0].kind, Vo::MaterialPass::Kind_GBuffer);
    EXPECT_EQ(derived->passes[1].kind, Vo::MaterialPass::Kind_Light);
    EXPECT_EQ(derived->passes[2].kind, Vo::MaterialPass::Kind_Plain);
    EXPECT_EQ(derived->passes[2].effect, resources->GetEffect("hud.fx"));

    // One Diffuse1, with the last texture named; the loaded Unused stays.
    ASSERT_EQ(derived->parameters.size(), 2u);
    EXPECT_EQ(derived->parameters[derived->parameterIndex["Diffuse1"]].textureName, "road.png");
    EXPECT_EQ(derived->parameters[derived->parameterIndex["Diffuse1"]].texture,
              resources->GetTexture("road.png"));
    // Unused is declared by no effect: it is bound nowhere. The G-buffer effect has no
    // Diffuse1 either; the additive one and the HUD one do.
    ASSERT_EQ(derived->bindings.size(), 3u);
    // There is one list of bindings for each pass, in the same order as the passes.
    EXPECT_TRUE(derived->bindings[0].empty());
    ASSERT_EQ(derived->bindings[1].size(), 1u);
    EXPECT_EQ(derived->bindings[1][0].parameter, derived->parameterIndex["Diffuse1"]);
    EXPECT_EQ(derived->bindings[2].size(), 1u);

    // The front end swaps a texture by name; an unknown parameter is left alone.
    derived->SetTexture("Diffuse1", "crate.png");
    EXPECT_EQ(derived->parameters[derived->parameterIndex["Diffuse1"]].textureName, "crate.png");
    derived->SetTexture("Specular", "crate.png");
    EXPECT_EQ(derived->parameters.size(), 2u);
    EXPECT_EQ(library.GetMaterial("derived"), derived);
}

TEST_F(MaterialLibraryTest, IncompleteLinesAreReportedAndLeftOut)
{
    tree.Write("materials/short.txt", "PASS Shaded shaded_color.fx\n"
                                      "PASS Depth\n"
                                      "PARAM TEXTURE Diffuse1\n"
                                      "LOAD MATERIAL\n"
                                      "PASS Additive additive.fx\n");
    testing::internal::CaptureStdout();
    Vo::RenderMaterial* material = graphics->GetMaterialLibrary().GetMaterial("short");
    const std::string printed = testing::internal::GetCapturedStdout();
    // The line without an effect does not reuse the previous line's.
    ASSERT_EQ(material->passes.size(), 2u);
    EXPECT_EQ(material->passes[0].pass, "Shaded");
    EXPECT_EQ(material->passes[1].pass, "Additive");
    // An incomplete PARAM line must not leave behind a parameter without a texture.
    EXPECT_TRUE(material->parameters.empty());
    for (const char* line : {"<PASS Depth>", "<PARAM TEXTURE Diffuse1>", "<LOAD MATERIAL>"})
        EXPECT_TRUE(Contains(printed, std::string("material short: incomplete line ") + line)) << printed;
}

TEST_F(MaterialLibraryTest, MissingMaterialsAreDefaultAndTriedAgain)
{
    Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
    Vo::RenderMaterial* fallback = library.GetMaterial("Default");
    ASSERT_EQ(fallback->passes.size(), 1u);
    EXPECT_EQ(fallback->passes[0].pass, "Default");
    EXPECT_EQ(fallback->passes[0].effect, resources->GetEffect("Default"));
    ASSERT_NE(fallback->passes[0].effect->effect, nullptr);

    // GetMaterial answers a missing file with the Default material, LoadMaterial with null. The
    // failure is not remembered, so the file written below is found by the next request.
    EXPECT_EQ(library.GetMaterial("later"), fallback);
    EXPECT_EQ(library.LoadMaterial("later"), nullptr);
    EXPECT_EQ(library.GetMaterial("later"), fallback);
    tree.Write("materials/later.txt", "PASS Shaded shaded_color.fx\n");
    Vo::RenderMaterial* later = library.GetMaterial("later");
    EXPECT_NE(later, fallback);
    EXPECT_EQ(later->passes.size(), 1u);

    // Materials that load each other, or themselves, are read once each.
    tree.Write("materials/ping.txt", "LOAD MATERIAL pong\nPASS Hud hud.fx\n");
    tree.Write("materials/pong.txt", "PASS Shaded shaded_color.fx\nLOAD MATERIAL ping\n");
    tree.Write("materials/self.txt", "PASS Depth depth.fx\nLOAD MATERIAL self\nPASS Hud hud.fx\n");
    // The order of requests matters. Loading ping starts pong, which reads Shaded and then takes
    // over the passes ping has so far, none. Back in ping, those none plus Hud make 1, and pong
    // stays at 0. The material self takes over its own Depth and adds Hud, which makes 2.
    EXPECT_EQ(library.GetMaterial("ping")->passes.size(), 1u);
    EXPECT_EQ(library.GetMaterial("pong")->passes.size(), 0u);
    EXPECT_EQ(library.GetMaterial("self")->passes.size(), 2u);
}

} // namespace
