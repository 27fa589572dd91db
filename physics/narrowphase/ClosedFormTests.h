#pragma once
#include "physics/CollisionInfo.h"
#include "physics/shapes/AlignedBoxShape.h"
#include "physics/shapes/GroundPlaneShape.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "physics/shapes/SphereShape.h"

namespace Vo
{

// Direct tests of the commonest simple pairs. Each returns true for a contact and then has
// written the whole record, both collider fields included: which collider becomes a is the
// test's choice, not the caller's. On false the record must not be used. Spheres count with
// their radius as stored.

// a = plane, b = sphere; normal +Z.
bool CollidePlaneSphere(CollisionInfo& out, const GroundPlaneShape& plane, const SphereShape& sphere);
// a = box, b = plane; normal -Z.
bool CollidePlaneAlignedBox(CollisionInfo& out, const GroundPlaneShape& plane, const AlignedBoxShape& box);
// a = plane, b = box; normal +Z; both points at the middle of the box's lowest corners.
bool CollidePlaneOrientedBox(CollisionInfo& out, const GroundPlaneShape& plane, const OrientedBoxShape& box);
// a = first, b = second.
bool CollideSpheres(CollisionInfo& out, const SphereShape& first, const SphereShape& second);
// a = sphere, b = box.
bool CollideSphereAlignedBox(CollisionInfo& out, const SphereShape& sphere, const AlignedBoxShape& box);
bool CollideSphereOrientedBox(CollisionInfo& out, const SphereShape& sphere, const OrientedBoxShape& box);
// a = first, b = second; the normal is the axis of least overlap.
bool CollideAlignedBoxes(CollisionInfo& out, const AlignedBoxShape& first, const AlignedBoxShape& second);

} // namespace Vo
