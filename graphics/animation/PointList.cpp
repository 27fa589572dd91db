/*
 * Writes a list of points as a named group, or finds that group among a component's values and
 * replaces the list with its usable points. Finding no group is reported to the caller and changes
 * nothing.
 */
#include "graphics/animation/PointList.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/IStream.h"

#include <cmath>

bool PointList::Serialize(Hx::IStream* stream, const char* typeName, std::vector<Hx::Vec3>& points,
                          size_t maxPoints)
{
    if (stream->IsWriting())
    {
        stream->BeginGroup(nullptr, typeName, Hx::HexialArray);
        for (Hx::Vec3& point : points)
            Hx::SerializeVec3(point, "Point", stream);
        stream->EndGroup(nullptr, typeName, Hx::HexialArray);
        return true;
    }
    // A blueprint's stream stands on the component's group, a level file's on its first value:
    // either way the list is found among the component's values.
    Hx::HexialValue* current = stream->GetCurrentValue();
    Hx::HexialValue* first = current && !stream->IsUpdating() ? current->getFirstChild() : current;
    const Hx::HexialValue* group = Hx::HexialValue::findByTypeName(first, typeName);
    if (!group)
        return false;
    // Cleared only once the group is found, so an empty group empties the list and still returns
    // true.
    points.clear();
    bool leftOut = false;
    for (const Hx::HexialValue* point = group->getFirstChild(); point; point = point->getNext())
    {
        float xyz[3];
        int read = 0;
        for (const Hx::HexialValue* value = point->getFirstChild(); value && read < 3;
             value = value->getNext())
            xyz[read++] = value->getFloat();
        // The count is tested first because fewer than three values leave part of xyz unset. The
        // limit applies to points kept: with a limit of 23, 25 entries and one of them bad, 23 are
        // kept and two left out.
        if (read == 3 && std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2]) &&
            points.size() < maxPoints)
            points.emplace_back(xyz[0], xyz[1], xyz[2]);
        else
            leftOut = true;
    }
    if (leftOut)
        Debug::Warning(2, __FILE__, __LINE__, "PointList::Serialize",
                       "%s: points without three finite numbers, or past the %zu kept, are left out",
                       typeName, maxPoints);
    return true;
}
