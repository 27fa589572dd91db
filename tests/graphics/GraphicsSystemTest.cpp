/*
 * Checks how effects are loaded and their parameters sorted, how the default effect draws, and how
 * the display mode and render targets follow a device reset. The effect tests ask the resource
 * manager for a record by name, or build an effect straight from text, then compare the record's
 * lists and handles. The display tests keep one order: change the wanted mode or flags, call
 * ResetDevice, then look at the window, targets and pixels, since the reset is what applies the
 * change. Much of the evidence is printed text, so stdout is captured around calls that print.
 */
#include "tests/graphics/ResourceFixture.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/ScanEffectParameters.h"
#include "graphics/resources/ResourceManager_.h"
#include "platform/gfx/Adapter.h"
#include "platform/gfx/VertexDeclaration.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <SDL.h>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

using Rgba = std::vector<uint8_t>;

class GraphicsSystemTest : public ResourceFixture
{
protected:
    // Reads the whole back buffer back and picks four bytes out of it, so a call is costly. Row 0
    // is the top of the picture. Nothing checks the range: x and y must lie inside the back
    // buffer, or the index runs past the pixels.
    Rgba BackBufferPixel(unsigned x, unsigned y)
    {
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h);
        const size_t at = (static_cast<size_t>(y) * w + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }
};

// Loads one effect file that mixes good and unsupported parameters. Unsupported ones are reported
// in the output, while the rest must land in the record's lists in a fixed order.
TEST_F(GraphicsSystemTest, ParametersAreClassifiedBySemantic)
{
    // The scan's messages appear while the effect loads, so the capture has to be open before
    // GetEffect. googletest allows one stdout capture at a time, so it is closed before anything
    // else is captured.
    testing::internal::CaptureStdout();
    Hx::EffectResource* record = resources->GetEffect("parameter_test.fx");
    const std::string output = testing::internal::GetCapturedStdout();
    ASSERT_NE(record->effect, nullptr) << output;
    EXPECT_TRUE(Contains(output, "param Orientation is NOT predefined!\n")) << output;
    EXPECT_TRUE(Contains(output, "Unsupported Float size <12>\n")) << output;
    EXPECT_TRUE(Contains(output, "Unsupported int size <2>\n")) << output;
    EXPECT_TRUE(Contains(output, "Unsupported Type <00000001>\n")) << output;
    EXPECT_FALSE(Contains(output, "Fade")) << output;
    EXPECT_FALSE(Contains(output, "Unbound")) << output;

    // Category 0 goes to the five parameters that also appear in the predefined table below; the
    // next test shows STATIC giving 1 and DYNAMIC giving 2. Kind follows the type: a float4x4 is 7
    // in whichever category it stands, as ViewProj and ModelWorldCopy show.
    const struct
    {
        const char* name;
        int kind;
        int category;
    } bound[] = {{"ViewProj", 7, 0}, {"WorldView", 7, 0}, {"ModelWorld", 7, 0}, {"Time", 2, 0},
                 {"Target1", 0, 0},  {"Color", 5, 2},     {"Float1", 2, 2},     {"Scroll", 3, 1},
                 {"Tint", 4, 1},     {"ObjectID", 1, 1},  {"Diffuse1", 0, 1},   {"ModelWorldCopy", 7, 1}};
    // An ASSERT, because the loop indexes the record's list by the table's length and would read
    // past the end of a shorter one.
    ASSERT_EQ(record->boundParameters.size(), std::size(bound));
    for (size_t i = 0; i < std::size(bound); ++i)
    {
        SCOPED_TRACE(bound[i].name);
        EXPECT_EQ(record->boundParameters[i].name, bound[i].name);
        EXPECT_EQ(record->boundParameters[i].kind, bound[i].kind);
        EXPECT_EQ(record->boundParameters[i].category, bound[i].category);
        EXPECT_EQ(record->boundParameters[i].handle, record->effect->GetParameterByName(bound[i].name));
    }
    // The ids are fixed numbers tied to the name, not positions: ViewProj comes first here and
    // still has id 7.
    const struct
    {
        const char* name;
        int id;
    } predefined[] = {{"ViewProj", 7}, {"WorldView", 4}, {"ModelWorld", 0}, {"Time", 10}, {"Target1", 11}};
    ASSERT_EQ(record->predefinedParameters.size(), std::size(predefined));
    for (size_t i = 0; i < std::size(predefined); ++i)
    {
        EXPECT_EQ(record->predefinedParameters[i].name, predefined[i].name);
        EXPECT_EQ(record->predefinedParameters[i].id, predefined[i].id);
    }
    // Color, Float1 and ObjectID are in the bound table, so their shortcut handles are set. The
    // five handles after them have no such parameter in this effect and must stay null.
    EXPECT_NE(record->color, nullptr);
    EXPECT_NE(record->float1, nullptr);
    EXPECT_NE(record->objectID, nullptr);
    EXPECT_EQ(record->color2, nullptr);
    EXPECT_EQ(record->float2, nullptr);
    EXPECT_EQ(record->float3, nullptr);
    EXPECT_EQ(record->vel, nullptr);
    EXPECT_EQ(record->rotVel, nullptr);
    EXPECT_STREQ(record->effect->GetTechniqueName(record->technique), "Single");
    EXPECT_STREQ(record->effect->GetTechniqueName(record->secondTechnique), "Instanced");

    // Nothing has set the colour since loading, so this value is the one the effect starts with.
    float colour[4];
    ASSERT_TRUE(record->effect->GetFloatArray(record->color, colour, 4));
    EXPECT_EQ(colour[2], 0.25f);
    // A second request by the same name must hand back the same record, not a new one.
    EXPECT_EQ(resources->GetEffect("parameter_test.fx"), record);
}

// The semantic decides, not the name: ModelWorld is predefined in the test above, but marked
// STATIC it gets category 1 and stays out of the predefined list.
TEST_F(GraphicsSystemTest, AStaticModelWorldIsBoundButNotPredefined)
{
    const std::string text =
        "parameter float4x4 ModelWorld : STATIC\n"
        "parameter float4 Tint : DYNAMIC\n"
        "vertex VS\nin vec3 POSITION0;\nvoid main()\n{\n"
        "    gl_Position = ModelWorld * vec4(POSITION0, 1.0);\n}\nend\n"
        "fragment PS\nvoid main()\n{\n    COLOR0 = Tint;\n}\nend\n"
        "technique T\n    pass P\n        vertex VS\n        fragment PS\n    end\nend\n";
    std::string errors;
    std::unique_ptr<Gfx::Effect> effect =
        Gfx::Effect::Create(*graphics->GetDevice(), "inline.fx", text.data(), text.size(), errors);
    ASSERT_NE(effect, nullptr) << errors;
    // The record holds a bare pointer to the effect. Being declared after the owning unique_ptr,
    // it is destroyed first and never outlives what it points at.
    Hx::EffectResource record;
    record.effect = effect.get();
    // Three blank entries stand in for an earlier scan's results; the scan has to clear them, or
    // the emptiness check below fails.
    record.predefinedParameters.resize(3);
    Vo::ScanEffectParameters(record, *graphics);
    ASSERT_EQ(record.boundParameters.size(), 2u);
    EXPECT_EQ(record.boundParameters[0].name, "ModelWorld");
    EXPECT_EQ(record.boundParameters[0].category, 1);
    EXPECT_EQ(record.boundParameters[1].kind, 5);
    EXPECT_EQ(record.boundParameters[1].category, 2);
    EXPECT_TRUE(record.predefinedParameters.empty());
    // Tint is a DYNAMIC float4 and still does not fill the color shortcut, so type and category
    // alone are not enough.
    EXPECT_EQ(record.color, nullptr);
    // Null asks for the first technique; asking again from that one gives null, as the text holds
    // a single technique.
    EXPECT_EQ(record.effect->FindNextValidTechnique(record.effect->FindNextValidTechnique(nullptr)), nullptr);
}

TEST_F(GraphicsSystemTest, MissingAndFaultyEffectsFallBackToDefault)
{
    // Effects are opened by a path relative to the working directory, so the test moves into a
    // temporary folder. The old directory is restored at the end, before the folder is removed.
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path folder = MadeTemporaryFolder();
    std::filesystem::create_directories(folder / "effects");
    std::ofstream(folder / "effects" / "broken.fx")
        << "vertex VS\nvoid main()\n{\n    gl_Position = nothing;\n}\nend\n"
           "fragment PS\nvoid main()\n{\n}\nend\n"
           "technique T\n    pass P\n        vertex VS\n"
           "        fragment PS\n    end\nend\n";
    std::ofstream(folder / "effects" / "garbled.fx") << "technique\n";
    std::filesystem::current_path(folder);

    const Hx::EffectResource* fallback = resources->GetEffect("Default");
    ASSERT_NE(fallback->effect, nullptr) << startup;
    // Three different failures: a file that is not there, one that is well formed but whose
    // program uses an undeclared name, and one whose first line cannot be parsed.
    const struct
    {
        const char* name;
        const char* message;
    } cases[] = {{"missing.fx", "failed to open: effects/missing.fx\n"},
                 {"broken.fx", "effect load failed broken.fx\n"},
                 {"garbled.fx", "garbled.fx(1): unknown line 'technique'"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        const Hx::EffectResource* record = resources->GetEffect(c.name);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(Contains(output, c.message)) << output;
        EXPECT_TRUE(Contains(output, std::string("failed to open shader: <") + c.name + ">\n")) << output;
        // The failed record keeps the name asked for but points at Default's effect, so two
        // records share one effect and the name alone tells them apart. fromFile stays true even
        // for the missing file.
        EXPECT_EQ(record->name, c.name);
        EXPECT_EQ(record->effect, fallback->effect);
        EXPECT_TRUE(record->fromFile);
    }
    // The programs' messages point into the file: line 4 holds the fault.
    std::string errors;
    // The same fault as in broken.fx, passed to Create directly because there the messages come
    // back in a string. The name b.fx is only a label for them; no such file exists.
    const std::string broken =
        "vertex VS\nvoid main()\n{\n    gl_Position = nothing;\n}\nend\n"
        "fragment PS\nvoid main()\n{\n}\nend\n"
        "technique T\n    pass P\n        vertex VS\n        fragment PS\n    end\nend\n";
    EXPECT_EQ(Gfx::Effect::Create(*graphics->GetDevice(), "b.fx", broken.data(), broken.size(), errors),
              nullptr);
    EXPECT_TRUE(Contains(errors, "b.fx: programs VS and PS")) << errors;
    // Looks for the line number in the shader compiler's own style of message, so the match
    // depends on how the driver words its errors.
    EXPECT_TRUE(Contains(errors, ":4(")) << errors;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

TEST_F(GraphicsSystemTest, TheDefaultEffectShowsBlueDotsOnOrange)
{
    Hx::EffectResource* record = resources->GetEffect("Default");
    ASSERT_NE(record->effect, nullptr) << startup;
    ASSERT_EQ(record->predefinedParameters.size(), 3u);
    Gfx::Effect& effect = *record->effect;
    // World x 0..4 and y 0..2 fill the screen, y downwards.
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Rows times a column vector: clip x = 0.5x - 1 and clip y = 1 - y, with depth fixed at 0.5.
    // World (4, 2) thus lands at clip (1, -1), the bottom-right corner.
    const float viewProj[16] = {0.5f, 0, 0, -1, 0, -1, 0, 1, 0, 0, 0, 0.5f, 0, 0, 0, 1};
    effect.SetMatrix("ViewProj", viewProj);
    effect.SetMatrix("WorldView", identity);
    effect.SetMatrix("ModelWorld", identity);
    // Two triangles of three corners each; a corner is three floats, hence the stride of 12 bytes
    // in the draw call.
    const float quad[] = {0, 0, 0.5f, 4, 0, 0.5f, 4, 2, 0.5f, 0, 0, 0.5f, 4, 2, 0.5f, 0, 2, 0.5f};
    Gfx::Device& device = *graphics->GetDevice();
    // Opaque black is neither of the effect's colours, so a quad that fails to draw cannot pass
    // the pixel checks.
    device.Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer, 0xFF000000, 1.0f, 0);
    effect.SetTechnique(record->technique);
    unsigned passes = 0;
    ASSERT_TRUE(effect.Begin(passes, 0));
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        effect.BeginPass(pass);
        device.SetVertexDeclaration(graphics->GetVertexFormat("p3")->declaration.get());
        device.DrawPrimitiveUP(Gfx::Primitive_TriangleList, 2, quad, 12);
        effect.EndPass();
    }
    effect.End();
    const unsigned w = device.GetBackBufferWidth();
    const unsigned h = device.GetBackBufferHeight();
    const Rgba blue = {0, 128, 255, 255};
    const Rgba orange = {255, 128, 0, 255};
    // World x is 4 * px / w and world y is 2 * py / h: px = 3w/8 gives 1.5 and py = 3h/4 gives
    // 1.5.
    EXPECT_EQ(BackBufferPixel(w / 8, h / 4), blue);         // world (0.5, 0.5)
    EXPECT_EQ(BackBufferPixel(3 * w / 8, 3 * h / 4), blue); // world (1.5, 1.5)
    EXPECT_EQ(BackBufferPixel(w / 4, h / 4), orange);       // world (1.0, 0.5)
    EXPECT_EQ(BackBufferPixel(2, 2), orange);               // near world (0, 0)
}

TEST_F(GraphicsSystemTest, SwitchesToFullScreenAndBack)
{
    SDL_Window* window = graphics->GetWindow();
    // SDL's desktop full-screen value contains the plain full-screen bit plus another. Comparing
    // the whole mask after the reset therefore proves the desktop kind, while the single bit is
    // enough to show a windowed state.
    const Uint32 fullScreen = SDL_WINDOW_FULLSCREEN_DESKTOP;
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);
    // The device starts windowed with vertical sync, so asking for just that reports no change.
    EXPECT_FALSE(graphics->SetWindowedVSync(true, true));

    EXPECT_TRUE(graphics->SetWindowedVSync(false, true));
    testing::internal::CaptureStdout();
    graphics->ResetDevice();
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(Contains(output, "on lost device\n")) << output;
    EXPECT_TRUE(Contains(output, "on reset device\n")) << output;
    EXPECT_EQ(SDL_GetWindowFlags(window) & fullScreen, fullScreen);
    EXPECT_FALSE(graphics->GetPresentParameters().windowed);

    // Vertical sync follows at the next reset, not at once.
    EXPECT_TRUE(graphics->SetWindowedVSync(true, false));
    EXPECT_TRUE(graphics->GetPresentParameters().vsync);
    testing::internal::CaptureStdout();
    graphics->ResetDevice();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(graphics->GetPresentParameters().vsync);
    EXPECT_TRUE(graphics->GetPresentParameters().windowed);
    EXPECT_FALSE(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN);

    // Every render target was made again at its size, and the device still draws.
    const unsigned w = graphics->GetDevice()->GetBackBufferWidth();
    const unsigned h = graphics->GetDevice()->GetBackBufferHeight();
    for (const Vo::RenderTarget* target : {&graphics->target1, &graphics->lightBuffer, &graphics->depthMap,
                                           &graphics->frameCapture, &graphics->blurChain[1]})
        ASSERT_NE(target->texture, nullptr);
    // The scene target is 0.64 of the back buffer, cut down to a whole number; the expectation
    // repeats the same float product so that both round alike.
    EXPECT_EQ(graphics->target1.texture->GetWidth(), static_cast<unsigned>(w * 0.64f));
    EXPECT_EQ(graphics->depthMap.texture->GetHeight(), h);
    EXPECT_EQ(graphics->blurChain[1].texture->GetWidth(), w / 4);
    EXPECT_EQ(graphics->intensityChain.back().texture->GetWidth(), 1u);
    EXPECT_EQ(graphics->target1.texture->GetFormat(), Gfx::Format::A16B16G16R16);
    EXPECT_EQ(graphics->depthMap.texture->GetFormat(), Gfx::Format::R32F);
    testing::internal::CaptureStdout();
    graphics->DrawLoadingScreen();
    testing::internal::GetCapturedStdout();
    // The loading screen pulses with the loading clock, which the preloading has advanced.
    Gfx::Effect* screen = resources->GetEffect("screenload.fx")->effect;
    // Time is read back from the effect rather than assumed. The pulse swings a tenth either way:
    // at Time 0.25 the sine is 1, the factor 1.1, and the road's red 40 becomes 44. The tolerance
    // of 1 covers rounding to whole bytes.
    float time = 0.0f;
    ASSERT_TRUE(screen->GetFloatArray(screen->GetParameterByName("Time"), &time, 1));
    const float pulse = 1.0f + 0.1f * std::sin(time * 6.2831853f);
    const Rgba road = BackBufferPixel(w / 2, h - 4);
    EXPECT_NEAR(road[0], 40 * pulse, 1.0f);
    EXPECT_NEAR(road[2], 44 * pulse, 1.0f);
    EXPECT_EQ(road[3], 255);
}

TEST_F(GraphicsSystemTest, ADisplayChangeRemakesEveryTargetAtTheNewSize)
{
    Gfx::DisplayMode small;
    small.width = 640;
    small.height = 480;
    Gfx::DisplayMode large = small;
    large.width = 1024;
    large.height = 768;
    // The options menu's cursor rests on the first, smaller resolution.
    Vo::DisplayModeList& list = graphics->GetDisplayModeList();
    // The larger mode is passed first on purpose: the list has to put the smaller one in front
    // itself.
    list.Build(large, {large, small});
    testing::internal::CaptureStdout();
    graphics->ResetDevice();
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(graphics->width, 640u);
    EXPECT_EQ(graphics->GetDevice()->GetBackBufferWidth(), 640u);
    EXPECT_EQ(graphics->GetDevice()->GetBackBufferHeight(), 480u);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(graphics->GetWindow(), &w, &h);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // 640 * 0.64 is 409.6 and 480 * 0.64 is 307.2; both are cut, not rounded. The depth map keeps
    // the full width, and the second quarter blur target is a sixteenth of it, 640 / 16 = 40.
    EXPECT_EQ(graphics->target1.texture->GetWidth(), 409u);
    EXPECT_EQ(graphics->lightBuffer.texture->GetHeight(), 307u);
    EXPECT_EQ(graphics->depthMap.texture->GetWidth(), 640u);
    EXPECT_EQ(graphics->blurChain[0].texture->GetHeight(), 480u);
    EXPECT_EQ(graphics->quarterBlurChain[1].texture->GetWidth(), 40u);
    EXPECT_EQ(graphics->intensityChain[0].texture->GetWidth(), 256u);
    // Half a texel is 0.5 / 640. It is stored beside the texture, so it must be worked out again
    // when the size changes.
    EXPECT_FLOAT_EQ(graphics->depthMap.halfTexelX, 1.0f / 1280.0f);
    EXPECT_EQ(graphics->GetDevice()->GetViewport().width, 640u);
}

TEST_F(GraphicsSystemTest, TheModeListComesFromTheDisplay)
{
    Gfx::DisplayMode desktop;
    ASSERT_TRUE(Gfx::Adapter::GetDisplayMode(desktop));
    Vo::DisplayModeList& list = graphics->GetDisplayModeList();
    ASSERT_GE(list.GetResolutionCount(), 1);
    // Whatever the display lists: the configured 800x600 at the configured refresh when it is
    // offered, else the listed mode nearest the desktop's (width, height and refresh
    // differences summed, the first of equals).
    auto difference = [](unsigned a, unsigned b) { return a > b ? a - b : b - a; };
    auto nearest = [&](const Gfx::DisplayMode& wanted)
    {
        Gfx::DisplayMode best;
        bool found = false;
        unsigned bestDistance = 0;
        for (int r = 0; r < list.GetResolutionCount(); ++r)
            for (unsigned refresh : list.GetResolution(r)->refreshRates)
            {
                const Gfx::DisplayMode& mode = list.GetResolution(r)->mode;
                const unsigned distance = difference(mode.width, wanted.width) +
                                          difference(mode.height, wanted.height) +
                                          difference(refresh, wanted.refreshRate);
                // The strict comparison keeps the first of equally near modes. For a wanted
                // 1920x1080 at 60, a listed 1680x1050 at 60 is 240 + 30 + 0 = 270 away.
                if (!found || distance < bestDistance)
                {
                    found = true;
                    bestDistance = distance;
                    best = mode;
                    // Refresh rates are listed apart from the resolution's mode, so the one that
                    // won has to be written into the copy.
                    best.refreshRate = refresh;
                }
            }
        return best;
    };
    Gfx::DisplayMode configured;
    configured.width = 800;
    configured.height = 600;
    Gfx::DisplayMode expected = nearest(configured);
    // Only an exact match counts, refresh 0 included: a display that lists 800x600 at 60 alone
    // fails here, and the desktop's nearest mode is expected instead.
    if (expected.width != 800 || expected.height != 600 || expected.refreshRate != 0)
        expected = nearest(desktop);
    EXPECT_EQ(graphics->width, expected.width);
    EXPECT_EQ(graphics->height, expected.height);
    EXPECT_EQ(graphics->refreshRate, expected.refreshRate);
    EXPECT_EQ(graphics->GetDevice()->GetBackBufferWidth(), graphics->width);
    EXPECT_EQ(graphics->GetDevice()->GetBackBufferHeight(), graphics->height);
    EXPECT_TRUE(Contains(startup, list.GetResolution(0)->name)) << startup;
    // One string for both messages, so they must follow each other directly: the first loading
    // screen comes before the resources start.
    EXPECT_TRUE(Contains(startup, "printing first loading screen\nresource init\n")) << startup;
}

} // namespace
