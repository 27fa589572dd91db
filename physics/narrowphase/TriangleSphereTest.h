#pragma once
#include "physics/CollisionInfo.h"
#include "physics/shapes/CollisionTriangle.h"
#include "physics/shapes/SphereShape.h"

namespace Vo
{

// One mesh triangle against a sphere of the scaled radius: the face region pushes along the
// triangle normal, whichever side the centre is on; then the edges, then the vertices, the
// first that reaches the centre wins. Writes depth, normal (from the triangle toward the
// sphere) and both points; the collider fields are the caller's.
bool CollideTriangleSphere(CollisionInfo& out, const SphereShape& sphere, const CollisionTriangle& triangle);

} // namespace Vo
