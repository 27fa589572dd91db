/*
 * Reads a road piece's end points from a stream and does the geometry of joining pieces. InWorld
 * carries a local point into the world, and Join solves the reverse problem, finding the piece's
 * place from a point that must meet a target.
 */
#include "levels/autogen/RoadData.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"

#include <algorithm>
#include <cstdio>

void RoadData::VLoad(Data::IDataStream&, unsigned version)
{
    if (version != 0)
        std::printf("unrecognized version on RoadData::VLoad <%u>\n", version);
}

void RoadData::VSerialize(Hx::IStream* stream, unsigned)
{
    stream->Serialize(endPointCount, "EndPointCount", "Integer");
    if (endPointCount < 0 || endPointCount > MaxEndPoints)
    {
        Debug::Warning(4, __FILE__, __LINE__, "RoadData::VSerialize", "EndPointCount %d is not 0 to %d.",
                       endPointCount, MaxEndPoints);
        // Clamped before the resize, where a negative count would turn into a huge size.
        endPointCount = std::clamp(endPointCount, 0, MaxEndPoints);
    }
    endPoints.resize(static_cast<size_t>(endPointCount), EndPoint{Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33()});
    for (int i = 0; i < endPointCount; ++i)
    {
        // Always one character: index 0 reads Ori1 and Pos1, index 2 Ori3 and Pos3, and from index
        // 9 on it is the characters after '9'.
        const char suffix = static_cast<char>('1' + i);
        const std::string ori = std::string("Ori") + suffix;
        const std::string pos = std::string("Pos") + suffix;
        EndPoint& point = endPoints[static_cast<size_t>(i)];
        Hx::SerializeMtx33(point.orientation, ori.c_str(), stream);
        Hx::SerializeVec3(point.position, pos.c_str(), stream);
    }
}

bool RoadData::SetSnapPointData(int index, const Hx::Vec3& position, const Hx::Mtx33& orientation)
{
    if (index < 0 || index >= endPointCount || index >= static_cast<int>(endPoints.size()))
    {
        Debug::Warning(4, __FILE__, __LINE__, "RoadData::SetSnapPointData",
                       "RoadData::SetSnapPointData() index out of bounds!");
        return false;
    }
    endPoints[static_cast<size_t>(index)] = {position, orientation};
    return true;
}

RoadData::EndPoint RoadData::InWorld(const EndPoint& point, const Hx::Vec3& position,
                                     const Hx::Mtx33& orientation, const Hx::Vec3& scale)
{
    return {position + orientation * (scale * point.position), orientation * point.orientation};
}

void RoadData::Join(const EndPoint& target, const EndPoint& own, float scale, Hx::Vec3& position,
                    Hx::Mtx33& orientation)
{
    // The target's end point turned half a turn about its up axis: the joined point faces it.
    Hx::Mtx33 facing = target.orientation;
    facing.SetColumn(-facing.GetColumn(0), 0);
    facing.SetColumn(-facing.GetColumn(1), 1);
    facing.OrthogonalizeThis();
    // The transpose equals the inverse only for a pure rotation.
    const Hx::Mtx33 back = own.orientation.Transpose();
    orientation = facing * back;
    orientation.OrthogonalizeThis();
    // Steps back from the target by the piece's scaled, rotated end point. With both orientations
    // identity, the target at the origin, own y = -5 and scale 2, the piece stands at y = -10.
    position = target.position + facing * (back * (own.position * -scale));
}
