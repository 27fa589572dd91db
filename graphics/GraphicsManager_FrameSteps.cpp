/*
 * Carries out the numbered fixed steps of a frame and the full-screen draws they use.
 * RunBuiltinStep binds targets, clears, or hands over to a drawing method; DrawFullscreenEffect
 * looks up an effect and the quad mesh by name and passes them through DrawFullscreen to
 * DrawWholeMesh. The steps share the device's state and activeTarget, so a clear or draw acts on
 * whatever an earlier step bound, and their order matters. The loading screen stands apart: it
 * begins, draws and presents a frame of its own.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/components/Text.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "graphics/resources/TextureResource.h"
#include "platform/TimeSource.h"

#include <cstdio>

namespace Vo
{

// Numbers without a case do nothing. Wherever slot 0 changes, activeTarget changes with it,
// because UploadPredefined takes ActiveTargetDim from that pointer.
void GraphicsManager_::RunBuiltinStep(int step)
{
    if (!device)
        return;
    switch (step)
    {
    case 0:
        device->SetRenderTarget(0, target1.texture);
        device->SetRenderTarget(1, target2.texture);
        activeTarget = &target1;
        break;
    case 1:
        device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer, 0x7F7F7F7F, 1.0f, 0);
        break;
    case 2:
        DrawFullscreenEffect("motionclear.fx");
        break;
    case 4:
        device->SetRenderTarget(1, nullptr);
        break;
    case 5:
        device->SetRenderTarget(0, lightBuffer.texture);
        activeTarget = &lightBuffer;
        break;
    case 6:
        device->Clear(Gfx::Clear_Target, 0, 1.0f, 0);
        break;
    case 8:
        DrawIntensity();
        break;
    case 9:
        device->SetRenderTarget(0, nullptr);
        activeTarget = nullptr;
        break;
    case 10:
        device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFF000000, 1.0f, 0);
        break;
    case 11:
        device->SetRenderTarget(0, depthMap.texture);
        activeTarget = &depthMap;
        break;
    case 12:
        // Only the depth view reads the depth map's colour; the depth pass's z stays in any case.
        if (debugViewMode == DepthView)
            DrawFullscreenEffect("depthclear.fx");
        break;
    case 14:
        if (!blurChain.empty())
        {
            device->SetRenderTarget(0, blurChain[0].texture);
            activeTarget = &blurChain[0];
            // A scene that does not cover the whole picture (the main menu's) would otherwise
            // show the last level's frame wherever it draws nothing.
            device->Clear(Gfx::Clear_Target, 0, 1.0f, 0);
        }
        break;
    case 18:
        for (Text* text : worldTexts)
            DrawTextComponent(*text);
        break;
    case 19:
        DrawParticles();
        break;
    case 20:
        if (BloomOn())
            BloomBlur();
        break;
    case 21:
        DrawFinalComposite();
        break;
    case 22:
        DrawDebugView();
        break;
    case 23:
        DrawDebugLists();
        break;
    case 24:
        // Pixels of the back buffer from its bottom-left corner, shifted by half a pixel.
        view = Hx::Mtx44::Identity();
        // Read from the right: add half a pixel, scale the pixels to a range of 2, move the origin
        // to -1. At a width of 1280, x = 639.5 becomes 640 * 2 / 1280 - 1 = 0, the centre.
        projection = Hx::Mtx44::Translate(-1.0f, -1.0f, 0.0f) *
                     Hx::Mtx44::Scale(2.0f / backBufferSize[0], 2.0f / backBufferSize[1], 1.0f) *
                     Hx::Mtx44::Translate(0.5f, 0.5f, 0.0f);
        break;
    case 26:
        for (Text* text : hudTexts)
            DrawTextComponent(*text);
        break;
    case 27:
        DrawScreenTexts();
        DrawDebugLines(debugLists.overlayLines);
        // Emptied once drawn, or the same lines would show again in the next frame.
        debugLists.overlayLines.clear();
        break;
    default:
        break;
    }
}

// Draws two triangles with corners from -1 to 1 and does not upload the predefined parameters. An
// effect that needs Time or the like must get it from the caller, as in DrawLoadingScreen.
void GraphicsManager_::DrawFullscreenQuad(Hx::EffectResource* effect, Hx::TextureResource* texture)
{
    if (!device || !effect || !effect->effect)
        return;
    Gfx::Effect& fx = *effect->effect;
    fx.SetTexture("Diffuse1", texture ? texture->texture : nullptr);
    fx.SetTechnique(effect->technique);
    const VertexFormat* format = GetVertexFormat("p3u2");
    // Each vertex is x, y, z, u, v: five floats, hence the stride of 20 bytes. v runs downwards,
    // so the top left corner (-1, 1) has 0, 0 and the bottom right (1, -1) has 1, 1.
    static const float vertices[6][5] = {{-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, -1, 0, 1, 1},
                                         {-1, 1, 0, 0, 0}, {1, -1, 0, 1, 1},  {1, 1, 0, 1, 0}};
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            device->SetVertexDeclaration(format->declaration.get());
            device->DrawPrimitiveUP(Gfx::Primitive_TriangleList, 2, vertices, 20);
            fx.EndPass();
        }
        fx.End();
    }
    drawnTriangles += 2;
}

void GraphicsManager_::DrawLoadingScreen()
{
    if (!device)
        return;
    Platform::TimeSource& clock = Platform::TimeSource::Current();
    // Milliseconds: a counter of 25,000,000 at 10,000,000 per second gives 2500. Dividing first
    // would leave only whole seconds.
    const int64_t tick = clock.Counter() * 1000 / clock.Frequency();
    // A negative loadingTick means there is no earlier call to measure from, so nothing is added.
    // After that, going from 2500 to 2516 adds 0.016 seconds.
    if (loadingTick >= 0)
        loadingClock += 0.001 * static_cast<double>(tick - loadingTick);
    loadingTick = tick;

    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    Hx::EffectResource* effect = resources ? resources->GetEffect("screenload.fx") : nullptr;
    device->BeginScene();
    if (effect && effect->effect)
        effect->effect->SetFloat("Time", static_cast<float>(loadingClock));
    device->Clear(Gfx::Clear_Target | Gfx::Clear_ZBuffer | Gfx::Clear_Stencil, 0xFF000000, 1.0f, 0);
    if (resources)
        DrawFullscreenQuad(effect, resources->GetTexture("loading2.tga"));
    device->EndScene();
    device->Present();
}

// Checks the device and the mesh's format on behalf of DrawWholeMesh, which uses both unchecked.
void GraphicsManager_::DrawFullscreen(Hx::EffectResource* effect, Hx::MeshResource* mesh)
{
    if (!device || !effect || !effect->effect || !mesh || !mesh->format)
        return;
    Gfx::Effect& fx = *effect->effect;
    UploadPredefined(effect);
    fx.SetTechnique(effect->technique);
    DrawWholeMesh(fx, *mesh);
    drawnTriangles += mesh->indexCount / 3;
}

// The caller sets the technique and parameters beforehand. False means that Begin refused and
// nothing was drawn.
bool GraphicsManager_::DrawWholeMesh(Gfx::Effect& fx, const Hx::MeshResource& mesh)
{
    unsigned passes = 0;
    if (!fx.Begin(passes, 0))
        return false;
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        fx.BeginPass(pass);
        device->SetVertexDeclaration(mesh.format->declaration.get());
        device->SetStreamSource(0, mesh.vertices, 0, mesh.stride);
        device->SetIndices(mesh.indices);
        device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, mesh.vertexCount, 0,
                                     mesh.indexCount / 3);
        fx.EndPass();
    }
    fx.End();
    return true;
}

void GraphicsManager_::DrawFullscreenEffect(const char* name)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (resources)
        DrawFullscreen(resources->GetEffect(name), resources->GetMesh("quad"));
}

} // namespace Vo
