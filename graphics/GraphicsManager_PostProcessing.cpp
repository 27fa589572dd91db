#include "graphics/GraphicsManager_.h"

#include "graphics/ExposureAdaptation.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/data/NamedVariables.h"
#include "platform/gfx/HalfFloat.h"
#include "platform/gfx/Texture.h"

#include <algorithm>
#include <cstdio>

namespace Vo
{

namespace
{

// The half texel of an 800x600 target, which every downscale and blur leaves behind whatever
// the back buffer's size.
constexpr float ReferenceHalfPixelX = 0.000625f;
constexpr float ReferenceHalfPixelY = 0.00083333335f;
constexpr const char* AntiAliasingVariable = "AntiAliasing";

// Exposure A in red, green and blue and exposure B in alpha, as bytes of a clear colour.
uint32_t SeedColor(float exposureA, float exposureB)
{
    auto byte = [](float value)
    { return static_cast<uint32_t>(std::clamp(static_cast<int>(255.0f * value), 0, 255)); };
    const uint32_t a = byte(exposureA);
    return byte(exposureB) << 24 | a << 16 | a << 8 | a;
}

// The player's "AntiAliasing" option, which start-up hands over as a named variable: on
// unless it says 0.
bool AntiAliasing()
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    const Hx::NamedVariable* option = variables ? variables->Find(AntiAliasingVariable) : nullptr;
    return !option || option->GetInt() != 0;
}

} // namespace

// The light the scene received, averaged down to one pixel.
void GraphicsManager_::ResetScreenFade()
{
    exposure = 0.0f;
    exposureA = 0.0f;
    exposureB = 0.0f;
    resetExposureChain = true;
}

void GraphicsManager_::DrawIntensity()
{
    if (intensityChain.empty())
        return;
    const float savedMipLevel = lightMipLevel;
    lightMipLevel = 0.0f;
    device->SetRenderTarget(0, intensityChain[0].texture);
    activeTarget = &intensityChain[0];
    DrawFullscreenEffect("intensity.fx");
    if (newExposure)
        DownscaleIntensity(intensityChain);
    else
        Downscale(intensityChain);
    lightMipLevel = savedMipLevel;
}

void GraphicsManager_::Downscale(std::vector<RenderTarget>& chain)
{
    DownscaleChain(chain, false);
}

void GraphicsManager_::DownscaleIntensity(std::vector<RenderTarget>& chain)
{
    DownscaleChain(chain, true);
}

void GraphicsManager_::DownscaleChain(std::vector<RenderTarget>& chain, bool adaptLastLevel)
{
    if (chain.empty())
        return;
    inputChain = &chain;
    const unsigned savedLevel = inputLevel;
    halfPixel[0] = chain[0].halfTexelX;
    halfPixel[1] = chain[0].halfTexelY;
    for (unsigned level = 1; level < chain.size(); ++level)
    {
        halfPixel[0] *= 4.0f;
        halfPixel[1] *= 4.0f;
        device->SetRenderTarget(0, chain[level].texture);
        // A reset request of the new exposure clears the first level drawn, which its
        // downscale then covers.
        if (adaptLastLevel && resetExposureChain)
        {
            device->Clear(Gfx::Clear_Target, SeedColor(exposureA, exposureB), 1.0f, 0);
            resetExposureChain = false;
        }
        inputLevel = level - 1;
        if (adaptLastLevel && level + 1 == chain.size())
            DrawAdaptedLevel();
        else
            DrawFullscreenEffect("downscale4x.fx");
    }
    halfPixel[0] = ReferenceHalfPixelX;
    halfPixel[1] = ReferenceHalfPixelY;
    inputLevel = savedLevel;
}

// An undrawn frame moves the last level toward what the last drawn frame measured, as the
// read-back of the old exposure does, so the picture's exposure keeps the game's time. A reset
// waits for the next drawn frame.
void GraphicsManager_::AdaptUndrawn()
{
    if (!newExposure || resetExposureChain || intensityChain.size() < 2)
        return;
    inputChain = &intensityChain;
    const unsigned savedLevel = inputLevel;
    inputLevel = static_cast<unsigned>(intensityChain.size()) - 2;
    halfPixel[0] = intensityChain[0].halfTexelX;
    halfPixel[1] = intensityChain[0].halfTexelY;
    for (size_t level = 1; level < intensityChain.size(); ++level)
    {
        halfPixel[0] *= 4.0f;
        halfPixel[1] *= 4.0f;
    }
    device->SetRenderTarget(0, intensityChain.back().texture);
    DrawAdaptedLevel();
    device->SetRenderTarget(0, nullptr);
    halfPixel[0] = ReferenceHalfPixelX;
    halfPixel[1] = ReferenceHalfPixelY;
    inputLevel = savedLevel;
}

// The last level moves toward the exposure measured from the level before by the frame's
// share of the adaptation rates, as the read-back does.
void GraphicsManager_::DrawAdaptedLevel()
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!resources)
        return;
    Hx::EffectResource* effect = resources->GetEffect("downscale4xI.fx");
    // Past a tenth of a second the shader's share of the old exposure would turn negative: a
    // longer frame adapts at once.
    if (effect->effect)
        effect->effect->SetFloat("FrameTime", std::min(frameTime, 0.1f));
    DrawFullscreen(effect, resources->GetMesh("quad"));
}

// Three stages from level 3 up: a vertical blur into the quarter chain, a horizontal one
// back, and the result added onto the next larger level; the last stage's sum lands on the
// back buffer, which the final composite then covers.
void GraphicsManager_::BloomBlur()
{
    device->SetRenderTarget(1, nullptr);
    Downscale(blurChain);
    if (blurChain.size() < 4 || quarterBlurChain.size() < 3)
        return;
    halfPixel[0] = blurChain[3].halfTexelX;
    halfPixel[1] = blurChain[3].halfTexelY;
    const unsigned savedLevel = inputLevel;
    for (unsigned level = 3; level >= 1; --level)
    {
        const unsigned smaller = level - 1;
        inputChain = &blurChain;
        inputLevel = level;
        device->SetRenderTarget(0, quarterBlurChain[smaller].texture);
        DrawFullscreenEffect("blurvert.fx");
        inputChain = &quarterBlurChain;
        inputLevel = smaller;
        device->SetRenderTarget(0, blurChain[level].texture);
        DrawFullscreenEffect("blurhoriz.fx");
        halfPixel[0] *= 0.25f;
        halfPixel[1] *= 0.25f;
        inputChain = &blurChain;
        inputLevel = level;
        device->SetRenderTarget(0, level == 1 ? nullptr : blurChain[smaller].texture);
        DrawFullscreenEffect("bluradd.fx");
    }
    halfPixel[0] = ReferenceHalfPixelX;
    halfPixel[1] = ReferenceHalfPixelY;
    inputLevel = savedLevel;
}

void GraphicsManager_::ReadExposure(float dt)
{
    if (!exposurePixel)
    {
        std::printf("failed on get pixel surface!\n");
        return;
    }
    // A target that cannot be copied (gone with the device) leaves the exposure as it is.
    if (intensityChain.empty() || !device->GetRenderTargetData(intensityChain.back().texture, *exposurePixel))
        return;
    uint16_t pixel[4];
    if (exposurePixel->Read(0, pixel))
        Gfx::Float16To32Array(exposureReadBack, pixel, 4);
    // What is below 0, or not a number, counts as black.
    for (int channel = 0; channel < 3; ++channel)
        if (!(exposureReadBack[channel] > 0.0f))
            exposureReadBack[channel] = 0.0f;
    exposureReadBack[3] = 0.0f;

    const ExposureAdaptation::Targets targets =
        ExposureAdaptation::Measure(exposureReadBack[0], exposureReadBack[1], exposureReadBack[2]);
    ExposureAdaptation::Adapt(targets, dt, exposureA, exposureB);
    exposureColor = ExposureAdaptation::Color(exposureTweak, exposureA, exposureB, targets.k);
}

const char* GraphicsManager_::FinalEffectName() const
{
    static const char* const names[2][2][2] = {
        {{"screenfinalnoblurbloom.fx", "screenfinalnobloom.fx"}, {"screenfinalnoblur.fx", "screenfinal.fx"}},
        {{"screenfinal2noblurbloom.fx", "screenfinal2nobloom.fx"},
         {"screenfinal2noblur.fx", "screenfinal2.fx"}}};
    return names[newExposure][BloomOn()][BlurOn()];
}

// The shaded scene is composed into the frame capture, which then reaches the back buffer
// mixed with the frame captured before. That copy samples the nearest texel half a pixel of
// an 800x600 target on; on a smaller back buffer every pixel lands on itself, and the scene is
// composed straight into the back buffer: the same picture, one full-screen draw less. A scene
// drawn smaller than the back buffer is stretched over it by the composite itself, with no copy.
// With anti-aliasing the frame always goes through the capture, and the edge-smoothing pass
// copies it, reading each pixel where it lies.
void GraphicsManager_::DrawFinalComposite()
{
    // Under half a texel, with room for the rounding of interpolated coordinates.
    const bool copyKeepsPixels =
        halfPixel[0] * backBufferSize[0] < 0.49f && halfPixel[1] * backBufferSize[1] < 0.49f;
    const bool antiAliasing = AntiAliasing() && Quality().edgeSmoothing;
    frameCaptureFlag = antiAliasing || (!copyKeepsPixels && Quality().sceneScale == 1.0f);
    activeTarget = frameCaptureFlag ? &frameCapture : nullptr;
    device->SetRenderTarget(0, activeTarget ? activeTarget->texture : nullptr);
    const int savedLevel = static_cast<int>(lightMipLevel);
    lightMipLevel = 1.0f;
    DrawFullscreenEffect(FinalEffectName());
    lightMipLevel = static_cast<float>(savedLevel);
    if (frameCaptureFlag)
    {
        frameCaptureFlag = false;
        device->SetRenderTarget(0, nullptr);
        activeTarget = nullptr;
        DrawFullscreenEffect(antiAliasing ? "screenfxaa.fx" : "screenframecapture.fx");
    }
}

} // namespace Vo
