/*
 * Lists active static objects with the graphics system and turns each into boxes for culling.
 * Activation and waking put the component in the list; deactivation, sleep and destruction take it
 * out. AddCullRecords works apart from that, reading the owner's transform, mesh and light at the
 * moment of the call, so a later move of the object does not change records already made.
 */
#include "graphics/components/CulledStatic.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/culling/CullRecord.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace
{

// Widens the box just enough to hold the point. The box must already hold a real point, or its old
// contents would take part in the minimum and maximum.
void Grow(Vo::CullRecord& record, const Hx::Vec3& p)
{
    const float xyz[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; ++i)
    {
        record.min[i] = std::min(record.min[i], xyz[i]);
        record.max[i] = std::max(record.max[i], xyz[i]);
    }
}

void SetBox(Vo::CullRecord& record, const Hx::Vec3& lo, const Hx::Vec3& hi)
{
    const float low[3] = {lo.x, lo.y, lo.z};
    const float high[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i)
    {
        record.min[i] = low[i];
        record.max[i] = high[i];
    }
}

} // namespace

CulledStatic::~CulledStatic()
{
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->culledStaticList.Remove(this);
}

void CulledStatic::VLoad(Data::IDataStream&, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on CulledStatic::VLoad <%u>\n", version);
}

void CulledStatic::VInitialize(int)
{
    // Drops an index left from earlier use, so that it reads as not built until a tree sets it
    // again.
    leafIndex = -1;
}

void CulledStatic::VActivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && !IsListed())
        graphics->culledStaticList.PushBack(this);
}

void CulledStatic::VDeactivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && IsListed())
        graphics->culledStaticList.Remove(this);
}

void CulledStatic::VOnSleep()
{
    VDeactivate();
}

// A component that stays inactive while awake (not enabled in the current mode) is not listed.
void CulledStatic::VOnAwake()
{
    if (IsActive())
        VActivate();
}

void CulledStatic::AddCullRecords(CulledStatic& culledStatic, std::vector<Vo::CullRecord>& records)
{
    Hx::GameObject* object = culledStatic.GetOwner();
    if (!object)
        return;
    Hx::Transform& transform = object->GetTransform();
    const Hx::Vec3 position = transform.GetLocalPos();
    Vo::CullRecord record;
    record.object = object->GetHandle();
    // Seeds the box that Grow widens below; both ends start at the object's position.
    SetBox(record, position, position);

    // The box always holds the object's position, even when the mesh's box does not hold its
    // origin.
    const RenderMesh* renderMesh = static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
    if (renderMesh && renderMesh->mesh)
    {
        const Hx::Vec3& lo = renderMesh->mesh->minimum;
        const Hx::Vec3& hi = renderMesh->mesh->maximum;
        const Hx::Vec3& scale = transform.GetScale();
        for (int corner = 0; corner < 8; ++corner)
        {
            // Each bit of the counter picks the high or low end of one axis: corner 5 is binary
            // 101, so high x, low y, high z. All eight are needed because a rotation can make any
            // of them the outermost.
            const Hx::Vec3 local(corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y,
                                 corner & 4 ? hi.z : lo.z);
            // Scale comes first, in the mesh's own axes, then rotation, then position. A mesh from
            // (-1, 0, -1) to (1, 2, 1), scaled by 2 and unrotated at (10, 0, 0), gives (8, 0, -2)
            // to (12, 4, 2).
            Grow(record, position + transform.GetOrient() * (local * scale));
        }
        record.kind = Vo::CullRecord::KindRenderMesh;
        records.push_back(record);
    }

    const Light* light = static_cast<Light*>(object->GetComponent(Light::ComponentId));
    Hx::AABB box;
    // A sun gives no bounds and so adds no record; an object with neither mesh nor bounded light
    // adds nothing.
    if (light && light->GetCullBounds(box))
    {
        // The record is reused with its object handle, but the box is replaced, so the mesh's
        // extent does not leak into the light's.
        SetBox(record, box.min, box.max);
        record.kind = Vo::CullRecord::KindLight;
        records.push_back(record);
    }
}
