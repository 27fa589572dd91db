#pragma once
#include "physics/CollisionInfo.h"

#include <cstdint>

namespace Vo
{

class ContactSink;

// The general mesh walk's contacts, merged, so that a shape resting across the seams of a
// flat mesh does not get one contact per triangle. A contact joins a kept one when its point
// on b lies within 0.01 (summed over the axes) of the kept one's and its normal does not
// face it, or when it came from a triangle in the kept one's plane: the portal's points
// wander within its tolerance, and a flat underside touches coplanar triangles at points far
// apart, so only the plane tells that they are one contact. Joining adds the normal. A
// contact keeps the depth and points of the first that made it, or of the deepest that
// joined it from its plane. At most eight are kept; any further distinct contact goes to the
// sink at once.
class ContactMergeTable
{
public:
    static constexpr int Capacity = 8;

    explicit ContactMergeTable(ContactSink& sink) : sink(sink) {}

    // contact.normal is the unit normal of the triangle the contact came from, planeOffset
    // the distance of that triangle's plane from the origin along it.
    void Add(const CollisionInfo& contact, float planeOffset);
    // The kept contacts to the sink in the order they were first made, merged normals made
    // unit again. A normal that summed to nothing is reported.
    void Flush();

private:
    struct Plane
    {
        Hx::Vec3 normal;
        float offset = 0.0f;
    };

    ContactSink& sink;
    CollisionInfo kept[Capacity];
    Plane planes[Capacity];
    uint16_t merged[Capacity] = {};
    int used = 0;
};

} // namespace Vo
