#include "physics/narrowphase/ContactMergeTable.h"

#include "hexmoor/core/ErrorBox.h"
#include "physics/narrowphase/ContactSink.h"

#include <cmath>

namespace Vo
{

namespace
{

// Normals of triangles that were built in one plane differ in their last bits only; this
// is about half a degree.
constexpr float CoplanarCosine = 0.99995f;

float Manhattan(const Hx::Vec3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

} // namespace

void ContactMergeTable::Add(const CollisionInfo& contact, float planeOffset)
{
    for (int i = 0; i < used; ++i)
    {
        const bool near = Manhattan(kept[i].pointOnB - contact.pointOnB) < 0.01f &&
                          Manhattan(kept[i].normal + contact.normal) > 0.0001f;
        const bool coplanar = planes[i].normal.Dot(contact.normal) > CoplanarCosine &&
                              std::fabs(planes[i].offset - planeOffset) < 0.01f;
        if (!near && !coplanar)
            continue;
        // Across a flat seam the triangle that the shape barely overlaps may let the portal
        // out sideways, shallower than the shape sinks into the plane: the deepest stands.
        if (!near && contact.depth > kept[i].depth)
        {
            const Hx::Vec3 normal = kept[i].normal;
            kept[i] = contact;
            kept[i].normal = normal;
        }
        kept[i].normal += contact.normal;
        ++merged[i];
        return;
    }
    if (used == Capacity)
        sink.AddContact(contact);
    else
    {
        kept[used] = contact;
        planes[used] = Plane{contact.normal, planeOffset};
        merged[used++] = 0;
    }
}

void ContactMergeTable::Flush()
{
    for (int i = 0; i < used; ++i)
    {
        if (kept[i].normal.IsZero())
            Hx::ShowErrorBox(__FILE__, __LINE__, nullptr);
        if (merged[i] != 0)
            kept[i].normal.NormalizeThis();
        sink.AddContact(kept[i]);
    }
    used = 0;
}

} // namespace Vo
