#include "physics/narrowphase/ContactMergeTable.h"

#include "hexmoor/core/ErrorBox.h"
#include "physics/narrowphase/ContactSink.h"

#include <cmath>

namespace Vo
{

namespace
{

float Manhattan(const Hx::Vec3& v)
{
    return std::fabs(v.x) + std::fabs(v.y) + std::fabs(v.z);
}

} // namespace

void ContactMergeTable::Add(const CollisionInfo& contact)
{
    for (int i = 0; i < used; ++i)
        if (Manhattan(kept[i].pointOnB - contact.pointOnB) < 0.01f &&
            Manhattan(kept[i].normal + contact.normal) > 0.0001f)
        {
            kept[i].normal += contact.normal;
            ++merged[i];
            return;
        }
    if (used == Capacity)
        sink.AddContact(contact);
    else
    {
        kept[used] = contact;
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
