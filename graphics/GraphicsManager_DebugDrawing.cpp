#include "graphics/GraphicsManager_.h"

#include "graphics/components/RenderMesh.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>

namespace Vo
{

// Developer drawings belong to developer pause and the developer switches; one drawn in play is
// a diagnosis left on for the player, told once so that a run shows it.
void GraphicsManager_::NoteDrawingsInPlay()
{
    if (drawingsInPlayTold || Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause)
        return;
    const size_t lines = (debugLists.worldLines.size() + debugLists.overlayLines.size()) / 2;
    const size_t shapes = debugLists.circles.size() + debugLists.selectBoxes.size() + debugLists.spots.size();
    const size_t points = debugLists.points.size();
    if (lines + shapes + points == 0)
        return;
    drawingsInPlayTold = true;
    Debug::Verbose("[graphics] developer drawings outside developer pause: %zu lines, %zu points, %zu shapes",
                   lines, points, shapes);
}

// Circles, select boxes, spot markers and points one record at a time, then the world lines;
// every list is emptied.
void GraphicsManager_::DrawDebugLists()
{
    for (const DebugDrawLists::ShapeMarker& circle : debugLists.circles)
        DrawDebugCircle(circle);
    for (const DebugDrawLists::SelectBox& box : debugLists.selectBoxes)
        DrawDebugSelectBox(box);
    for (const DebugDrawLists::ShapeMarker& spot : debugLists.spots)
        DrawDebugSpot(spot);
    for (const DebugDrawLists::PointMarker& point : debugLists.points)
        DrawDebugPoint(point);
    DrawDebugLines(debugLists.worldLines);
    debugLists.Clear();
}

// A point's marker is a sphere of radius 0.1. One that reaches the near plane, 0.1 before the eye
// (the sky's, which follows the camera), would cover the view and mark nothing.
void GraphicsManager_::DrawDebugPoint(const DebugDrawLists::PointMarker& point)
{
    constexpr float Radius = 0.1f;
    constexpr float NearPlane = 0.1f;
    if ((point.position - inverseView.GetColumnVec3(3)).Length() < Radius + NearPlane)
        return;
    modelWorld = Hx::Mtx44::TranslateScale(point.position, Hx::Vec3(Radius, Radius, Radius));
    DrawDebugShape("lightsphere.msh", point.color, false);
}

void GraphicsManager_::DrawDebugSpot(const DebugDrawLists::ShapeMarker& spot)
{
    modelWorld = spot.transform;
    DrawDebugShape("DebugSpot", spot.color, true);
}

void GraphicsManager_::DrawDebugCircle(const DebugDrawLists::ShapeMarker& circle)
{
    modelWorld = circle.transform;
    DrawDebugShape("DebugCircle", circle.color, true);
}

// The object's world matrix, times the box of its render mesh's bounds when it has one.
void GraphicsManager_::DrawDebugSelectBox(const DebugDrawLists::SelectBox& box)
{
    Hx::GameObject* object = box.object.getNonConst();
    if (!object)
        return;
    modelWorld = object->GetTransform().GetWorld();
    const RenderMesh* renderMesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
    if (renderMesh && renderMesh->mesh)
    {
        const Hx::Vec3& lo = renderMesh->mesh->minimum;
        const Hx::Vec3& hi = renderMesh->mesh->maximum;
        modelWorld = modelWorld * Hx::Mtx44::TranslateScale((lo + hi) * 0.5f, (hi - lo) * 0.5f);
    }
    DrawDebugShape("SelectBox", box.color, true);
}

void GraphicsManager_::DrawDebugShape(const char* meshName, const Hx::Vec3& color, bool lines)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (!device || !resources)
        return;
    Hx::EffectResource* record = resources->GetEffect("color_xray.fx");
    Hx::MeshResource* mesh = resources->GetMesh(meshName);
    if (!record->effect || !mesh->format)
        return;
    Gfx::Effect& fx = *record->effect;
    UploadPredefined(record);
    fx.SetFloatArray(record->color, &color.x, 3);
    fx.SetTechnique(record->technique);
    unsigned passes = 0;
    if (!fx.Begin(passes, 0))
        return;
    for (unsigned pass = 0; pass < passes; ++pass)
    {
        fx.BeginPass(pass);
        device->SetVertexDeclaration(mesh->format->declaration.get());
        device->SetStreamSource(0, mesh->vertices, 0, mesh->stride);
        device->SetIndices(mesh->indices);
        if (lines)
            device->DrawIndexedPrimitive(Gfx::Primitive_LineList, 0, 0, mesh->vertexCount, 0,
                                         mesh->indexCount / 2);
        else
            device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, mesh->vertexCount, 0,
                                         mesh->indexCount / 3);
        fx.EndPass();
    }
    fx.End();
    if (!lines)
        drawnTriangles += mesh->indexCount / 3;
}

void GraphicsManager_::DrawDebugLines(const std::vector<DebugDrawLists::LineVertex>& lines)
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (lines.empty() || !device || !resources)
        return;
    Hx::EffectResource* record = resources->GetEffect("vert_color_xray.fx");
    modelWorld = Hx::Mtx44::Identity();
    UploadPredefined(record);
    unsigned passes = 0;
    if (!record->effect || !record->effect->SetTechnique(record->technique) ||
        !record->effect->Begin(passes, 0))
        return;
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

// A line is at full strength for 1.5 seconds, then fades out over half a second while its
// letters draw closer together. The player's pause page shows none, as it shows no HUD.
void GraphicsManager_::DrawScreenTexts()
{
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationPause)
        return;
    for (DebugTextLine& line : debugLists.screenTexts)
    {
        if (line.lifetime < 0.0f)
            continue;
        line.color.w = std::min(line.lifetime, 1.0f);
        textColor = line.color;
        DrawScreenText(line.text.c_str(), "ethon.fnt", line.x, line.y, line.size * 0.725f,
                       line.color.w * 1.2f);
    }
}

} // namespace Vo
