/*
 * Draws the editor's aids and moves colours and settings between objects. VUpdate calls the
 * drawing methods each frame; they read the editor's state and leave it unchanged. Colours travel
 * through the four-float register: a copy method fills it from the primary, and a paste method
 * writes part of it to every selected object that has the matching component. Meshes hold packed
 * bytes and lights hold floats, so the helpers at the top convert between the two.
 * CopyObjectSettings serves DuplicateSelection and bypasses the register.
 */
#include "devtools/EditorLogic.h"

#include "gameplay/hazards/BlockerLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/autogen/RoadData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// Null passes straight through, so a handle that no longer resolves can be given without a test.
RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

Light* LightOf(Hx::GameObject* object)
{
    return object ? static_cast<Light*>(object->GetComponent(Light::ComponentId)) : nullptr;
}

// The register takes any float: a value past a byte's range must stay at its end, not wrap
// round to the other.
uint32_t SaturatedByte(float scaled)
{
    // The cast drops the fraction, so 127.5 becomes 127.
    return static_cast<uint32_t>(std::clamp(scaled, 0.0f, 255.0f));
}

// Colour bytes are blue, green, red, fourth from the low byte up.
uint32_t WithColourBytes(uint32_t packed, float r, float g, float b)
{
    // The top byte is kept. With r = 1, g = 0.5 and b = 0, 0x0A000000 becomes 0x0AFF7F00.
    return (packed & 0xFF000000u) | (SaturatedByte(r * 255.0f) << 16) | (SaturatedByte(g * 255.0f) << 8) |
           SaturatedByte(b * 255.0f);
}

// The fourth byte holds tenths, not 255ths: w = 1 is stored as 10, and anything from 25.5 upwards
// stays at 255. CopyMeshColour multiplies by 0.1 to reverse this.
uint32_t WithFourthByte(uint32_t packed, float w)
{
    return (packed & 0x00FFFFFFu) | (SaturatedByte(w * 10.0f) << 24);
}

float ScreenHeight()
{
    const Hx::Window_* window = Hx::Window_::GetInstance();
    return window ? static_cast<float>(window->GetClientHeight()) : 0.0f;
}

} // namespace

void EditorLogic::DrawOverlays() const
{
    Hx::GameObject* viewer = CameraObject();
    if (!owner || !viewer)
        return;
    const Hx::Vec3 p = owner->GetTransform().GetPos();
    const Hx::Mtx33 axes = owner->GetTransform().GetWorldOrient();
    const Hx::Vec3 cursorColour(0.0f, 0.8f, 0.4f);
    DebugSetShapeColor(cursorColour);
    DebugSetLineColor(cursorColour);
    // The camera's third axis is the circle's normal, so the circle turns with the view and stays
    // open to it.
    DebugDrawCircle(p, viewer->GetTransform().GetWorldOrient().GetColumn(2), 2.0f);
    DebugDrawLine(p + axes.GetColumn(0) * 3.0f, p - axes.GetColumn(0) * 3.0f);
    DebugDrawLine(p + axes.GetColumn(1) * 3.0f, p - axes.GetColumn(1) * 3.0f);
    DrawSnapTarget();

    Hx::IDebugDraw* drawer = Hx::IDebugDraw::GetCurrent();
    if (Hx::GameObject* object = primary.getNonConst())
    {
        const Hx::Mtx44& world = object->GetTransform().GetWorld();
        DebugDrawAxes(world);
        DebugSetShapeColor(Hx::Vec3(0.6f, 1.0f, 0.6f));
        // Without a drawer only the selection boxes are skipped; the axes and points still appear.
        if (drawer)
            drawer->VDrawSelectBox(primary);
        DrawLightGizmo(object);
        // End points are stored relative to the road piece, so the object's world matrix is
        // applied on the left. For an unrotated, unscaled piece at (100, 0, 0), an end point at
        // (0, 20, 0) is drawn at (100, 20, 0).
        if (const auto* road = static_cast<const RoadData*>(object->GetComponent(RoadData::ComponentId)))
            for (const RoadData::EndPoint& point : road->endPoints)
                DebugDrawAxes(world * Hx::Mtx44(point.orientation, point.position));
    }
    DebugSetShapeColor(Hx::Vec3(0.1f, 1.0f, 0.1f));
    for (const Hx::GameObjectHandle& member : selection)
        if (drawer && member.getNonConst())
            drawer->VDrawSelectBox(member);

    // Marks every live pick-list object, selected or not, which shows what can be picked with the
    // mouse.
    DebugSetShapeColor(Hx::Vec3(1.0f, 1.0f, 1.0f));
    for (const Hx::GameObjectHandle& handle : pickList)
        if (Hx::GameObject* object = handle.getNonConst())
            DebugDrawPoint(object->GetTransform().GetPos());
}

// The ring stands across the end point's second axis. Nothing is drawn when GetSnapTargetPoint
// reports no target.
void EditorLogic::DrawSnapTarget() const
{
    Hx::Vec3 position;
    Hx::Mtx33 orientation;
    if (!GetSnapTargetPoint(position, orientation))
        return;
    DebugSetShapeColor(Hx::Vec3(1.0f, 0.5f, 0.1f));
    DebugDrawCircle(position, orientation.GetColumn(1), 3.0f);
}

// Shows a light's near and far range in a form that depends on its kind. Objects without a light,
// and kinds not handled in the switch, get no gizmo.
void EditorLogic::DrawLightGizmo(Hx::GameObject* object) const
{
    const Light* light = LightOf(object);
    Hx::GameObject* viewer = CameraObject();
    if (!light || !viewer)
        return;
    DebugSetShapeColor(Hx::Vec3(1.0f, 0.6f, 0.6f));
    const Hx::Vec3 c = object->GetTransform().GetPos();
    const Hx::Mtx33 axes = object->GetTransform().GetWorldOrient();
    const Hx::Vec3 r = axes.GetColumn(0), u = axes.GetColumn(1), f = axes.GetColumn(2);
    const Hx::Vec3 v = viewer->GetTransform().GetWorldOrient().GetColumn(2);
    const float nearRange = light->GetAttenuationNear();
    const float farRange = light->GetAttenuationFar();
    switch (light->GetKind())
    {
    case 0:
        DebugDrawCircle(c, v, farRange);
        DebugDrawCircle(c, v, nearRange);
        break;
    case 1:
    {
        DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.6f));
        const float t = light->GetTanOuter();
        // Read from right to left: the marker is scaled first, then turned and placed at the
        // light. With t = 0.5 and a far range of 20 it is scaled by 10, 10 and 20.
        const Hx::Mtx44 marker = Hx::Mtx44(axes, c) * Hx::Mtx44::Scale(t * farRange, t * farRange, farRange);
        if (Hx::IDebugDraw* drawer = Hx::IDebugDraw::GetCurrent())
            drawer->VDrawSpotMarker(marker);
        // The light points along its negative third axis, which is why f is subtracted here and in
        // the lines below.
        DebugDrawPoint(c - f * nearRange);
        // The factor turns degrees into radians. The four lines stop halfway to the far range: at
        // an angle of 45 and a range of 20, a is 20 and each line ends 10 forward and 10 to the
        // side.
        const float a = farRange * std::tan(light->GetInnerAngle() * 0.017453292f);
        DebugDrawLine(c, c - (f * farRange + r * a) * 0.5f);
        DebugDrawLine(c, c - (f * farRange - r * a) * 0.5f);
        DebugDrawLine(c, c - (f * farRange + u * a) * 0.5f);
        DebugDrawLine(c, c - (f * farRange - u * a) * 0.5f);
        break;
    }
    case 3:
    {
        // The length is laid off to both sides of the centre, so the outer circles are twice
        // GetTubeLength apart.
        const Hx::Vec3 e = u * light->GetTubeLength();
        for (const Hx::Vec3& centre : {c, c + e, c - e})
        {
            DebugDrawCircle(centre, v, farRange);
            DebugDrawCircle(centre, v, nearRange);
        }
        break;
    }
    case 4:
    {
        // Width and height are measured from the centre: 3 and 2 put the corners 6 apart one way
        // and 4 the other.
        const Hx::Vec3 w = r * light->GetQuadWidth();
        const Hx::Vec3 h = u * light->GetQuadHeight();
        for (float range : {farRange, nearRange})
            for (const Hx::Vec3& corner : {c + w + h, c + w - h, c - w + h, c - w - h})
                DebugDrawCircle(corner, v, range);
        break;
    }
    default:
        break;
    }
}

// Draws nine lines each way, centred on the given x and y but at planeHeight, not at the centre's
// z. A spacing of 10 covers -40 to 40 around the centre.
void EditorLogic::DrawGrid(const Hx::Vec3& centre, float spacing) const
{
    DebugSetLineColor(Hx::Vec3(0.5f, 1.0f, 0.0f));
    const float z = planeHeight;
    const float low = -4.0f * spacing;
    const float high = 4.0f * spacing;
    for (int k = 0; k <= 8; ++k)
    {
        const float offset = low + static_cast<float>(k) * spacing;
        DebugDrawLine(Hx::Vec3(centre.x + offset, centre.y + low, z),
                      Hx::Vec3(centre.x + offset, centre.y + high, z));
        DebugDrawLine(Hx::Vec3(centre.x + low, centre.y + offset, z),
                      Hx::Vec3(centre.x + high, centre.y + offset, z));
    }
}

void EditorLogic::DrawBoxCrosshair() const
{
    DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    // Mouse y counts down from the top while overlay y counts up from the bottom. In a window 720
    // high, row 0 becomes 719 and row 719 becomes 0.
    const float y = ScreenHeight() - mouseY - 1.0f;
    DebugDrawOverlayLine(Hx::Vec3(mouseX - 30.0f, y, 0.0f), Hx::Vec3(mouseX + 30.0f, y, 0.0f));
    DebugDrawOverlayLine(Hx::Vec3(mouseX, y - 30.0f, 0.0f), Hx::Vec3(mouseX, y + 30.0f, 0.0f));
}

void EditorLogic::DrawBoxOutline() const
{
    DebugSetLineColor(Hx::Vec3(1.0f, 1.0f, 0.0f));
    const float height = ScreenHeight();
    // Both corners get the same flip. The outline simply joins them, so the drag may run in any
    // direction.
    const float x0 = boxStartX, y0 = height - boxStartY - 1.0f;
    const float x1 = mouseX, y1 = height - mouseY - 1.0f;
    DebugDrawOverlayLine(Hx::Vec3(x0, y0, 0.0f), Hx::Vec3(x1, y0, 0.0f));
    DebugDrawOverlayLine(Hx::Vec3(x1, y0, 0.0f), Hx::Vec3(x1, y1, 0.0f));
    DebugDrawOverlayLine(Hx::Vec3(x1, y1, 0.0f), Hx::Vec3(x0, y1, 0.0f));
    DebugDrawOverlayLine(Hx::Vec3(x0, y1, 0.0f), Hx::Vec3(x0, y0, 0.0f));
}

// The mesh has precedence, and a light is read only when the object has no mesh. With neither, or
// no live primary, the register keeps its old values.
void EditorLogic::CopyMeshColour()
{
    Hx::GameObject* object = primary.getNonConst();
    if (const RenderMesh* mesh = MeshOf(object))
    {
        const uint32_t c = mesh->color1;
        SetColourRegister(static_cast<float>((c >> 16) & 0xFF) / 255.0f,
                          static_cast<float>((c >> 8) & 0xFF) / 255.0f, static_cast<float>(c & 0xFF) / 255.0f,
                          static_cast<float>(c >> 24) * 0.1f);
    }
    else if (const Light* light = LightOf(object))
    {
        const Hx::Vec4& c = light->GetColor();
        SetColourRegister(c.x, c.y, c.z, c.w);
    }
}

// The same search with the order reversed: the light comes first, and the mesh is the fallback.
void EditorLogic::CopyLightColour()
{
    if (const Light* light = LightOf(primary.getNonConst()))
    {
        const Hx::Vec4& c = light->GetColor();
        SetColourRegister(c.x, c.y, c.z, c.w);
    }
    else
        CopyMeshColour();
}

// Writes to both mesh colours, so the two end up with the same red, green and blue. Each keeps its
// own fourth byte, which PasteMeshAlpha sets separately.
void EditorLogic::PasteMeshColour()
{
    for (Hx::GameObject* object : SelectedObjects())
        if (RenderMesh* mesh = MeshOf(object))
        {
            mesh->color1 = WithColourBytes(mesh->color1, colour[0], colour[1], colour[2]);
            mesh->color2 = WithColourBytes(mesh->color2, colour[0], colour[1], colour[2]);
        }
}

void EditorLogic::PasteMeshAlpha()
{
    for (Hx::GameObject* object : SelectedObjects())
        if (RenderMesh* mesh = MeshOf(object))
        {
            mesh->color1 = WithFourthByte(mesh->color1, colour[3]);
            mesh->color2 = WithFourthByte(mesh->color2, colour[3]);
        }
}

void EditorLogic::PasteLightColour()
{
    // The light's own w is passed back in, so only the first three components change.
    for (Hx::GameObject* object : SelectedObjects())
        if (Light* light = LightOf(object))
            light->SetColor(colour[0], colour[1], colour[2], light->GetColor().w);
}

// Here the fourth value goes in unscaled, as lights store floats; the factor of 10 applies to
// meshes only.
void EditorLogic::PasteLightAlpha()
{
    for (Hx::GameObject* object : SelectedObjects())
        if (Light* light = LightOf(object))
        {
            const Hx::Vec4 c = light->GetColor();
            light->SetColor(c.x, c.y, c.z, colour[3]);
        }
}

// Carries over the transform and the settings of mesh, blocker and light, the latter three only
// where both objects have the component. DuplicateSelection calls it before the copy's Initialize.
void EditorLogic::CopyObjectSettings(Hx::GameObject* target, Hx::GameObject* source)
{
    if (!target || !source)
        return;
    Hx::Transform& to = target->GetTransform();
    Hx::Transform& from = source->GetTransform();
    to.SetPos(from.GetPos());
    to.SetScale(from.GetScale());
    to.SetOrient(from.GetOrient());
    // Needed after the three setters, so that the world matrix reflects the copied position, scale
    // and orientation together.
    to.ComputeWorldMatrix();

    if (RenderMesh* targetMesh = MeshOf(target))
        if (const RenderMesh* sourceMesh = MeshOf(source))
        {
            targetMesh->color1 = sourceMesh->color1;
            targetMesh->color2 = sourceMesh->color2;
            targetMesh->float1 = sourceMesh->float1;
            targetMesh->float2 = sourceMesh->float2;
            targetMesh->float3 = sourceMesh->float3;
        }
    auto* targetBlocker = static_cast<BlockerLogic*>(target->GetComponent(BlockerLogic::ComponentId));
    auto* sourceBlocker = static_cast<BlockerLogic*>(source->GetComponent(BlockerLogic::ComponentId));
    if (targetBlocker && sourceBlocker)
    {
        targetBlocker->lightUpDistance = sourceBlocker->lightUpDistance;
        targetBlocker->blockDistance = sourceBlocker->blockDistance;
        targetBlocker->blockSpeed = sourceBlocker->blockSpeed;
        targetBlocker->blockHeight = sourceBlocker->blockHeight;
        targetBlocker->brightness = sourceBlocker->brightness;
    }
    if (Light* targetLight = LightOf(target))
        if (const Light* sourceLight = LightOf(source))
            targetLight->CopySettings(*sourceLight);
}
