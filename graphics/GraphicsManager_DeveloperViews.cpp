#include "graphics/GraphicsManager_.h"

#include "graphics/DebugDrawLists.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/input/Input_.h"

#include <cstdio>
#include <iterator>

namespace Vo
{

// Keys are read in this order; a later one wins. Pressing the key of the view on show
// turns the view off.
void GraphicsManager_::ReadDeveloperKeys()
{
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_NUMPAD6))
    {
        newExposure = !newExposure;
        std::printf(newExposure ? "Using NEW exposure\n" : "Using OLD exposure\n");
    }
    static const struct
    {
        int key;
        int mode;
    } viewKeys[] = {{Hx::key_F5, 1}, {Hx::key_F6, 2}, {Hx::key_F7, 3}, {Hx::key_F8, 4},
                    {Hx::key_F9, 9}, {Hx::key_8, 6},  {Hx::key_9, 7},  {Hx::key_0, 8}};
    for (const auto& viewKey : viewKeys)
        if (Hx::Input_::GetKeyStateTriggered(viewKey.key))
            debugViewMode = debugViewMode == viewKey.mode ? 0 : viewKey.mode;
}

void GraphicsManager_::DrawDebugView()
{
    static const char* const views[] = {
        nullptr,          "screendepth.fx",     "screenid.fx",         "screennormals.fx",
        "screenlight.fx", "screenintensity.fx", "screenintensity2.fx", "screenbloom.fx",
        "screenblur.fx",  "screenmotion.fx"};
    if (debugViewMode <= 0 || debugViewMode >= static_cast<int>(std::size(views)))
        return;
    if (debugViewMode == 6)
    {
        const float saved = lightMipLevel;
        lightMipLevel *= 0.5f;
        DrawFullscreenEffect(views[debugViewMode]);
        lightMipLevel = saved;
        return;
    }
    DrawFullscreenEffect(views[debugViewMode]);
}

// Points as small spheres in their colour, then the lines in theirs; both lists are emptied.
void GraphicsManager_::DrawDebugLists(DebugDrawLists& lists)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!resources)
    {
        lists.Clear();
        return;
    }
    if (!lists.GetPoints().empty())
    {
        Hx::EffectResource* record = resources->GetEffect("color_xray.fx");
        Hx::MeshResource* sphere = resources->GetMesh("lightsphere.msh");
        for (const DebugDrawLists::PointMarker& point : lists.GetPoints())
        {
            if (!record->effect || !sphere->format)
                break;
            modelWorld = Hx::Mtx44::TranslateScale(point.position, Hx::Vec3(0.1f, 0.1f, 0.1f));
            UploadPredefined(record);
            record->effect->SetFloatArray(record->color, &point.color.x, 3);
            record->effect->SetTechnique(record->technique);
            if (!DrawWholeMesh(*record->effect, *sphere))
                break;
            drawnTriangles += sphere->indexCount / 3;
        }
    }
    const std::vector<DebugDrawLists::LineVertex>& lines = lists.GetLineVertices();
    if (!lines.empty())
    {
        Hx::EffectResource* record = resources->GetEffect("vert_color_xray.fx");
        modelWorld = Hx::Mtx44::Identity();
        UploadPredefined(record);
        unsigned passes = 0;
        if (record->effect && record->effect->SetTechnique(record->technique) &&
            record->effect->Begin(passes, 0))
        {
            static_assert(sizeof(DebugDrawLists::LineVertex) == 16, "line vertices are p3cc");
            for (unsigned pass = 0; pass < passes; ++pass)
            {
                record->effect->BeginPass(pass);
                device->SetVertexDeclaration(GetVertexFormat("p3cc")->declaration.get());
                device->DrawPrimitiveUP(Gfx::Primitive_LineList, static_cast<unsigned>(lines.size() / 2),
                                        lines.data(), 16);
                record->effect->EndPass();
            }
            record->effect->End();
        }
    }
    lists.Clear();
}

} // namespace Vo
