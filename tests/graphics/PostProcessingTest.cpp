#include "tests/graphics/SceneFixture.h"
#include "tests/graphics/WindowedGraphics.h"

#include "graphics/ExposureAdaptation.h"
#include "hexmoor/data/NamedVariables.h"
#include "platform/gfx/HalfFloat.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

// The player's option as start-up hands it to the renderer.
void SetAntiAliasing(bool on)
{
    Hx::NamedVariables::GetInstance()->GetOrCreate("AntiAliasing", "1")->SetText(on ? "1" : "0");
}

// A light for the "Light" pass that covers the whole screen: the colour "Light" left of the
// pixel column "Light".w, a quarter of it to the right.
const char* const coverLightEffect = R"(parameter float4 Light = 0 0 0 0
vertex Cover
in vec3 POSITION0;
void main()
{
    gl_Position = vec4(POSITION0.xy * 100.0, 0.5, 1.0);
}
end
fragment Emit
void main()
{
    COLOR0 = vec4(gl_FragCoord.x < Light.w ? Light.rgb : Light.rgb * 0.25, 1.0);
}
end
technique T
    pass P
        vertex Cover
        fragment Emit
        zenable false
        zwriteenable false
    end
end
)";

// One colour over the whole picture.
std::string MarkerEffect(int red)
{
    return "vertex Quad\nin vec3 POSITION0;\nvoid main()\n{\n    gl_Position = vec4(POSITION0, "
           "1.0);\n}\nend\n"
           "fragment Mark\nvoid main()\n{\n    COLOR0 = vec4(" +
           std::to_string(red) +
           ".0 / 255.0, 0.0, 0.0, 1.0);\n}\nend\n"
           "technique T\n    pass P\n        vertex Quad\n        fragment Mark\n        zenable false\n"
           "    end\nend\n";
}

class PostProcessingTest : public SceneFixture
{
protected:
    using Pixel4 = std::array<float, 4>;

    void SetUp() override
    {
        SceneFixture::SetUp();
        tree.Write("effects/coverlight.fx", coverLightEffect);
        tree.Write("materials/coverlight.txt", "PASS Light coverlight.fx\n");
        MakeCamera(Hx::Vec3(0, -14, 6), Hx::Vec3(0, 0, 0));
    }

    // The light drawn from the next frame on: `bright` left of `column`, a quarter right.
    void SetLight(float bright, float column)
    {
        if (!lightObject)
            lightObject = MakeMesh("cube.msh", {"coverlight"}, Hx::Vec3());
        const float light[4] = {bright, bright, bright, column};
        resources->GetEffect("coverlight.fx")->effect->SetVector("Light", light);
    }

    static Pixel4 Mean(const Gfx::Texture* texture)
    {
        const size_t count = static_cast<size_t>(texture->GetWidth()) * texture->GetHeight();
        std::vector<uint16_t> halves(count * 4);
        Pixel4 mean = {};
        if (!texture->Read(0, halves.data()))
            return mean;
        for (size_t i = 0; i < halves.size(); ++i)
            mean[i % 4] += Gfx::HalfToFloat(halves[i]) / static_cast<float>(count);
        return mean;
    }

    Pixel4 LastIntensityLevel() const { return Mean(graphics->intensityChain.back().texture); }

    // The sum of one channel over the back buffer.
    double ChannelSum(int channel)
    {
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h);
        double sum = 0.0;
        for (size_t i = static_cast<size_t>(channel); i < pixels.size(); i += 4)
            sum += pixels[i];
        return sum;
    }

    Hx::GameObject* lightObject = nullptr;
};

TEST_F(PostProcessingTest, OldExposureReadsTheMeanLightBackAndAdaptsFromDarkToBright)
{
    graphics->newExposure = false;
    const float dt = 0.02f;
    SetLight(0.02f, 300.0f);
    Frame(dt);
    const Pixel4 dark = Mean(graphics->lightBuffer.texture);
    ASSERT_GT(dark[0], 0.005f);
    EXPECT_LT(dark[0], 0.02f);
    // The read-back of the next update is what the frame drew, averaged down to one pixel.
    float a = graphics->exposureA;
    float b = graphics->exposureB;
    Frame(dt);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(graphics->exposureReadBack[channel], dark[channel], dark[channel] * 0.02f);
    EXPECT_EQ(graphics->exposureReadBack[3], 0.0f);
    const Vo::ExposureAdaptation::Targets darkTargets =
        Vo::ExposureAdaptation::Measure(dark[0], dark[1], dark[2]);
    EXPECT_NEAR(graphics->exposureA, a + (darkTargets.a - a) * dt * 10.0f, 2e-3f);
    EXPECT_NEAR(graphics->exposureB, b + (darkTargets.b - b) * dt * 2.5f, 2e-2f);
    EXPECT_NEAR(graphics->exposureColor.x, graphics->exposureA * (2.0f - darkTargets.k), 2e-3f);
    EXPECT_NEAR(graphics->exposureColor.w, graphics->exposureB * darkTargets.k, 2e-2f);

    // Bright light: the read-back follows one update later, and both exposures fall toward
    // the bright targets, A faster than B.
    SetLight(3.0f, 10000.0f);
    Frame(dt);
    Frame(dt);
    const Pixel4 bright = Mean(graphics->lightBuffer.texture);
    EXPECT_NEAR(graphics->exposureReadBack[1], bright[1], bright[1] * 0.02f);
    const Vo::ExposureAdaptation::Targets brightTargets =
        Vo::ExposureAdaptation::Measure(bright[0], bright[1], bright[2]);
    a = graphics->exposureA;
    b = graphics->exposureB;
    for (int frame = 0; frame < 5; ++frame)
        Frame(dt);
    EXPECT_LT(graphics->exposureA, a);
    EXPECT_LT(graphics->exposureB, b);
    EXPECT_GT(graphics->exposureA, brightTargets.a);
    const float gapA = (graphics->exposureA - brightTargets.a) / (a - brightTargets.a);
    const float gapB = (graphics->exposureB - brightTargets.b) / (b - brightTargets.b);
    EXPECT_NEAR(gapA, std::pow(1.0f - dt * 10.0f, 5.0f), 0.01f);
    EXPECT_NEAR(gapB, std::pow(1.0f - dt * 2.5f, 5.0f), 0.01f);

    // A target gone with the device leaves the exposure as it was.
    graphics->intensityChain.back().Release();
    a = graphics->exposureA;
    const Hx::Vec4 colour = graphics->exposureColor;
    testing::internal::CaptureStdout();
    graphics->ReadExposure(dt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(graphics->exposureA, a);
    EXPECT_EQ(graphics->exposureColor, colour);
    graphics->intensityChain.back().Recreate();
}

// The last level moves by the frame time: a tenth of a second takes it as far at 120 frames a
// second as at 60, up to the difference that stepping by dt x 10 and dt x 2.5 makes.
TEST_F(PostProcessingTest, NewExposureAdaptsTheLastLevelByTheFrameTime)
{
    ASSERT_TRUE(graphics->newExposure);
    Frame();
    const Hx::Vec4 colour = graphics->exposureColor;
    // No light: the targets of a black scene.
    const float targetA = std::exp(0.72f);
    const float targetB = std::exp(2.86f);
    for (int rate : {60, 120})
    {
        SCOPED_TRACE(rate);
        // Exposure A 0.5 and B 0.25, as bytes of the clear colour.
        Gfx::Device& device = *graphics->GetDevice();
        device.SetRenderTarget(0, graphics->intensityChain.back().texture);
        device.Clear(Gfx::Clear_Target, 0x3F7F7F7F, 1.0f, 0);
        device.SetRenderTarget(0, nullptr);
        const float dt = 1.0f / static_cast<float>(rate);
        for (int frame = 0; frame < rate / 10; ++frame)
            Frame(dt);
        const Pixel4 level = LastIntensityLevel();
        const float keptA = std::pow(1.0f - dt * 10.0f, static_cast<float>(rate / 10));
        const float keptB = std::pow(1.0f - dt * 2.5f, static_cast<float>(rate / 10));
        EXPECT_NEAR(level[0], targetA + (127.0f / 255.0f - targetA) * keptA, 1e-2f);
        EXPECT_EQ(level[1], level[0]);
        EXPECT_NEAR(level[3], targetB + (63.0f / 255.0f - targetB) * keptB, 2e-2f);
    }
    // Without time passing nothing moves; the old exposure's values stay untouched.
    const Pixel4 before = LastIntensityLevel();
    Frame(0.0f);
    EXPECT_EQ(LastIntensityLevel(), before);
    EXPECT_EQ(graphics->exposureA, 0.1f);
    EXPECT_EQ(graphics->exposureColor, colour);

    // Bright light turns it back down at the same rates.
    SetLight(3.0f, 10000.0f);
    Frame(0.02f);
    const Pixel4 start = LastIntensityLevel();
    Frame(0.02f);
    const Pixel4 after = LastIntensityLevel();
    const Pixel4 bright = Mean(graphics->lightBuffer.texture);
    const Vo::ExposureAdaptation::Targets targets =
        Vo::ExposureAdaptation::Measure(bright[0], bright[1], bright[2]);
    EXPECT_NEAR(after[0], start[0] + (targets.a - start[0]) * 0.2f, 4e-3f);
    EXPECT_NEAR(after[3], start[3] + (targets.b - start[3]) * 0.05f, 1e-2f);

    // Undrawn frames go on adapting toward what the last drawn frame measured, each by its frame
    // time: three undrawn frames and a drawn one of 0.02 s keep 0.8^4 of the old A. A frame
    // longer than 0.1 s adapts as one of 0.1 s, A all the way to its target.
    const struct
    {
        bool drawn;
        float dt;
        int frames;
    } runs[] = {{false, 0.02f, 3}, {true, 0.02f, 1}, {false, 0.3f, 1}};
    Gfx::Device& device = *graphics->GetDevice();
    device.SetRenderTarget(0, graphics->intensityChain.back().texture);
    device.Clear(Gfx::Clear_Target, 0x3F7F7F7F, 1.0f, 0);
    device.SetRenderTarget(0, nullptr);
    float keptA = 1.0f;
    float keptB = 1.0f;
    for (const auto& run : runs)
    {
        SCOPED_TRACE(run.dt);
        graphics->SetDrawing(run.drawn);
        for (int frame = 0; frame < run.frames; ++frame)
        {
            Frame(run.dt);
            const float step = std::min(run.dt, 0.1f);
            keptA *= 1.0f - step * 10.0f;
            keptB *= 1.0f - step * 2.5f;
        }
        const Pixel4 level = LastIntensityLevel();
        EXPECT_NEAR(level[0], targets.a + (127.0f / 255.0f - targets.a) * keptA, 4e-3f);
        EXPECT_NEAR(level[3], targets.b + (63.0f / 255.0f - targets.b) * keptB, 1e-2f);
    }
    graphics->SetDrawing(true);
}

// Downscales that draw nothing, so that what the reset request clears stays to be seen.
class ExposureResetTest : public PostProcessingTest
{
protected:
    void SetUp() override
    {
        tree.Write("effects/downscale4x.fx",
                   "vertex Quad\nin vec3 POSITION0;\nvoid main()\n{\n"
                   "    gl_Position = vec4(POSITION0, 1.0);\n}\nend\n"
                   "fragment None\nvoid main()\n{\n    COLOR0 = vec4(0.0);\n}\nend\n"
                   "technique T\n    pass P\n        vertex Quad\n"
                   "        fragment None\n        colorwriteenable 0\n"
                   "    end\nend\n");
        PostProcessingTest::SetUp();
    }
};

// The request clears level 1 of the chain to the exposures, once; the adapting level is not
// cleared.
TEST_F(ExposureResetTest, TheResetRequestClearsLevelOneToTheExposures)
{
    ASSERT_TRUE(graphics->newExposure);
    Frame(0.0f);
    Gfx::Device& device = *graphics->GetDevice();
    for (size_t level = 1; level < graphics->intensityChain.size(); ++level)
    {
        device.SetRenderTarget(0, graphics->intensityChain[level].texture);
        device.Clear(Gfx::Clear_Target, 0, 1.0f, 0);
    }
    device.SetRenderTarget(0, nullptr);
    graphics->exposureA = 0.5f;
    graphics->exposureB = 0.25f;
    graphics->resetExposureChain = true;
    Frame(0.0f);
    EXPECT_FALSE(graphics->resetExposureChain);
    const Pixel4 seeded = Mean(graphics->intensityChain[1].texture);
    EXPECT_NEAR(seeded[0], 127.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(seeded[2], 127.0f / 255.0f, 1e-3f);
    EXPECT_NEAR(seeded[3], 63.0f / 255.0f, 1e-3f);
    EXPECT_EQ(LastIntensityLevel(), (Pixel4{}));

    // Lowered, it clears nothing more.
    graphics->exposureA = 1.0f;
    Frame(0.0f);
    EXPECT_NEAR(Mean(graphics->intensityChain[1].texture)[0], 127.0f / 255.0f, 1e-3f);
}

const struct
{
    const char* name;
    bool newExposure;
    bool bloom;
    bool blur;
} composites[] = {
    {"screenfinal.fx", false, true, true},         {"screenfinalnoblur.fx", false, true, false},
    {"screenfinalnobloom.fx", false, false, true}, {"screenfinalnoblurbloom.fx", false, false, false},
    {"screenfinal2.fx", true, true, true},         {"screenfinal2noblur.fx", true, true, false},
    {"screenfinal2nobloom.fx", true, false, true}, {"screenfinal2noblurbloom.fx", true, false, false},
};

// Each final composite replaced by one of its own colour, before the renderer preloads them.
class FinalCompositeTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 8; ++i)
            tree.Write(std::string("effects/") + composites[i].name, MarkerEffect(20 + 25 * i));
        SceneFixture::SetUp();
    }
};

TEST_F(FinalCompositeTest, TheFlagsChooseTheFinalComposite)
{
    for (int i = 0; i < 8; ++i)
    {
        SCOPED_TRACE(composites[i].name);
        graphics->newExposure = composites[i].newExposure;
        graphics->bloomEnabled = composites[i].bloom;
        graphics->blurEnabled = composites[i].blur;
        Frame();
        EXPECT_EQ(Pixel(100, 100), (Rgba{static_cast<uint8_t>(20 + 25 * i), 0, 0, 255}));
    }
}

// The new exposure's composite with bloom and blur replaced by a checkerboard of its own
// texels: red the column's parity, green the row's.
class CheckerCompositeTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        tree.Write("effects/screenfinal2.fx", R"(parameter float HalfPixelX : PREDEFINED
parameter float HalfPixelY : PREDEFINED
parameter float4 ActiveTargetDim : PREDEFINED
vertex Quad
in vec3 POSITION0;
in vec2 TEXCOORD0;
out vec2 uv;
void main()
{
    uv = TEXCOORD0 + vec2(HalfPixelX, HalfPixelY);
    gl_Position = vec4(POSITION0, 1.0);
}
end
fragment Checker
in vec2 uv;
void main()
{
    COLOR0 = vec4(mod(floor(uv * ActiveTargetDim.xy), 2.0), 0.0, 1.0);
}
end
technique T
    pass P
        vertex Quad
        fragment Checker
        zenable false
        zwriteenable false
    end
end
)");
        SceneFixture::SetUp();
    }
};

// On a back buffer under 800x600 the composite reaches it pixel for pixel, neither shifted
// nor flipped, corners and edges included.
TEST_F(CheckerCompositeTest, OnASmallBackBufferEveryPixelOfTheCompositeLandsOnItself)
{
    SetAntiAliasing(false);
    UseWindowSize(*graphics, 320, 240);
    ASSERT_EQ(graphics->backBufferSize[0], 320.0f);
    Frame();
    for (const unsigned x : {0u, 1u, 2u, 159u, 318u, 319u})
        for (const unsigned y : {0u, 1u, 120u, 238u, 239u})
        {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            EXPECT_EQ(Pixel(x, y),
                      (Rgba{static_cast<uint8_t>(x % 2 * 255), static_cast<uint8_t>(y % 2 * 255), 0, 255}));
        }
    SetAntiAliasing(true);
}

// The new exposure's composite with bloom and blur replaced by a hard slanted edge: white
// where the pixel row is above a third of the pixel column, black below.
class SlantedEdgeCompositeTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        tree.Write("effects/screenfinal2.fx", R"(vertex Quad
in vec3 POSITION0;
void main()
{
    gl_Position = vec4(POSITION0, 1.0);
}
end
fragment Edge
void main()
{
    COLOR0 = vec4(vec3(gl_FragCoord.y > gl_FragCoord.x / 3.0 ? 1.0 : 0.0), 1.0);
}
end
technique T
    pass P
        vertex Quad
        fragment Edge
        zenable false
        zwriteenable false
    end
end
)");
        SceneFixture::SetUp();
    }

    // The red channel of the frame's pixels, row by row.
    std::vector<uint8_t> Picture()
    {
        Frame();
        std::vector<uint8_t> pixels;
        unsigned w = 0;
        unsigned h = 0;
        graphics->GetDevice()->ReadPixels(nullptr, pixels, w, h);
        std::vector<uint8_t> red;
        for (size_t i = 0; i < pixels.size(); i += 4)
            red.push_back(pixels[i]);
        return red;
    }
};

// Without smoothing the edge is a staircase of pure black and white; with it, the steps along
// the edge take shades between, and what lies away from the edge stays as it was.
TEST_F(SlantedEdgeCompositeTest, AntiAliasingShadesTheStepsOfAnEdgeAndNothingElse)
{
    constexpr int w = 320;
    constexpr int h = 240;
    UseWindowSize(*graphics, w, h);
    SetAntiAliasing(false);
    const std::vector<uint8_t> steps = Picture();
    SetAntiAliasing(true);
    const std::vector<uint8_t> smooth = Picture();
    ASSERT_EQ(steps.size(), static_cast<size_t>(w * h));
    ASSERT_EQ(smooth.size(), steps.size());

    auto nearEdge = [&](int x, int y)
    {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
            {
                const int nx = std::clamp(x + dx, 0, w - 1);
                const int ny = std::clamp(y + dy, 0, h - 1);
                if (steps[ny * w + nx] != steps[y * w + x])
                    return true;
            }
        return false;
    };
    int stepsBetween = 0;
    int smoothBetween = 0;
    int changedAway = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t before = steps[y * w + x];
            const uint8_t after = smooth[y * w + x];
            stepsBetween += before != 0 && before != 255;
            smoothBetween += after != 0 && after != 255;
            changedAway += after != before && !nearEdge(x, y);
        }
    EXPECT_EQ(stepsBetween, 0);
    // The edge crosses every one of the 320 columns; most of them get a shaded pixel.
    EXPECT_GT(smoothBetween, 200);
    EXPECT_EQ(changedAway, 0);
}

TEST_F(PostProcessingTest, BloomBlurRunsOnlyWhenEnabledAndLeavesTheReferenceHalfPixel)
{
    Frame();
    const float referenceX = 0.000625f;
    const float referenceY = 0.00083333335f;
    ASSERT_NE(graphics->backBufferSize[0], 800.0f);
    // The frame's downscales left the 800x600 half pixel behind.
    EXPECT_EQ(graphics->halfPixel[0], referenceX);
    EXPECT_EQ(graphics->halfPixel[1], referenceY);

    graphics->BeginFrame();
    const float windowHalfPixel = graphics->halfPixel[0];
    EXPECT_EQ(windowHalfPixel, 0.5f / graphics->backBufferSize[0]);
    graphics->bloomEnabled = false;
    graphics->inputLevel = 2;
    const unsigned triangles = graphics->drawnTriangles;
    graphics->RunBuiltinStep(20);
    EXPECT_EQ(graphics->drawnTriangles, triangles);
    EXPECT_EQ(graphics->halfPixel[0], windowHalfPixel);

    // Three downscales and nine blur draws, two triangles each.
    graphics->bloomEnabled = true;
    graphics->RunBuiltinStep(20);
    EXPECT_EQ(graphics->drawnTriangles, triangles + 24);
    EXPECT_EQ(graphics->halfPixel[0], referenceX);
    EXPECT_EQ(graphics->halfPixel[1], referenceY);
    EXPECT_EQ(graphics->inputChain, &graphics->blurChain);
    EXPECT_EQ(graphics->inputLevel, 2u);

    // The intensity step: its effect and four downscales, LightMipLevel kept.
    graphics->lightMipLevel = 2.5f;
    graphics->RunBuiltinStep(8);
    EXPECT_EQ(graphics->drawnTriangles, triangles + 34);
    EXPECT_EQ(graphics->inputChain, &graphics->intensityChain);
    EXPECT_EQ(graphics->lightMipLevel, 2.5f);
    EXPECT_EQ(graphics->activeTarget, &graphics->intensityChain[0]);
    graphics->GetDevice()->EndScene();
}

// The glowing ramp blooms onto its surroundings; the speed blur tints the edges only; a scene
// brightness of 0 (a level's fade) is black under either exposure.
TEST_F(PostProcessingTest, BloomBlurAndFadeShowInTheFinalPicture)
{
    Hx::GameObject* glow = MakeMesh("ramp.msh", {"glow"}, Hx::Vec3(0, 0, -1), false);
    MeshOf(glow)->SetColor1(Hx::Vec4(1.0f, 0.6f, 0.2f, 5.0f));
    glow->Initialize(0);
    MakeMesh("cube.msh", {"crate"}, Hx::Vec3(-5, 0, 0));
    graphics->exposureA = 1.0f;
    graphics->exposureB = 1.0f;
    // The exposure settles before pictures are compared: a tenth of a second takes A all the
    // way, B a quarter of it.
    for (int frame = 0; frame < 24; ++frame)
        Frame(0.1f);

    graphics->bloomEnabled = false;
    Frame();
    const double withoutBloom = ChannelSum(0);
    graphics->bloomEnabled = true;
    Frame();
    EXPECT_GT(ChannelSum(0), withoutBloom * 1.02);

    const unsigned w = static_cast<unsigned>(graphics->backBufferSize[0]);
    const unsigned h = static_cast<unsigned>(graphics->backBufferSize[1]);
    Frame();
    const Rgba corner = Pixel(2, h - 3);
    const Rgba centre = Pixel(w / 2, h / 2);
    graphics->SetRadialColor(Hx::Vec4(0.0f, 0.0f, 1.0f, 1.0f));
    Frame();
    EXPECT_GT(Pixel(2, h - 3)[2], corner[2] + 40);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(Pixel(w / 2, h / 2)[channel], centre[channel], 2);
    graphics->blurEnabled = false;
    Frame();
    EXPECT_NEAR(Pixel(2, h - 3)[2], corner[2], 2);
    graphics->ClearRadialEffect();

    for (bool newExposure : {true, false})
    {
        SCOPED_TRACE(newExposure);
        graphics->newExposure = newExposure;
        graphics->exposureTweak = 0.0f;
        Frame();
        Frame();
        EXPECT_EQ(ChannelSum(0), 0.0);
        graphics->exposureTweak = 1.0f;
        Frame();
        Frame();
        EXPECT_GT(ChannelSum(0), 0.0);
    }
}

} // namespace
