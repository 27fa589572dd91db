#pragma once
#include "physics/CollisionInfo.h"

#include <cstdint>

namespace Vo
{

class ContactSink;

// The general mesh walk's contacts, merged: a contact whose point on b lies within 0.01
// (summed over the axes) of a kept one, and whose normal does not face it, adds its normal
// to that one, so that a shape resting across the seams of a flat mesh does not get one
// contact per triangle. At most eight are kept; any further distinct contact goes to the
// sink at once. A merged contact keeps the depth and points of the first that made it.
class ContactMergeTable
{
public:
    static constexpr int Capacity = 8;

    explicit ContactMergeTable(ContactSink& sink) : sink(sink) {}

    void Add(const CollisionInfo& contact);
    // The kept contacts to the sink in the order they were first made, merged normals made
    // unit again. A normal that summed to nothing is reported.
    void Flush();

private:
    ContactSink& sink;
    CollisionInfo kept[Capacity];
    uint16_t merged[Capacity] = {};
    int used = 0;
};

} // namespace Vo
