#pragma once
#include "hexmoor/core/IDebugDraw.h"
#include "physics/CollisionInfo.h"
#include "physics/narrowphase/ContactSink.h"
#include "physics/narrowphase/MPRAbstract.h"
#include "physics/shapes/MeshShape.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "physics/shapes/SphereShape.h"

namespace Vo
{

// A triangle mesh is not convex: against another shape it walks the triangles of the tree
// leaves under the other's box and tests them one by one. Every contact has a = the mesh's
// collider and b = the other's, the normal from the mesh toward the other. The record is
// scratch; it keeps the last contact computed. With a drawer the walked triangles' edges
// are drawn, flagged edges brighter.

// The general walk: the portal test per triangle that the other shape reaches behind, depth
// limited by the triangle's plane, the triangle normal as the normal, contacts merged by a
// ContactMergeTable. otherBox is the other shape's world box.
void CollideMeshTriangles(CollisionInfo& record, const MeshShape& mesh, const MPRAbstract& other,
                          ColliderAbstract* otherCollider, const Hx::AABB& otherBox, ContactSink& sink,
                          Hx::IDebugDraw* debugDraw = nullptr);
// A contact per touching triangle, by the triangle-sphere test.
void CollideMeshSphere(CollisionInfo& record, const MeshShape& mesh, const SphereShape& sphere,
                       ContactSink& sink, Hx::IDebugDraw* debugDraw = nullptr);
// A contact per touching triangle, by the triangle-box test.
void CollideMeshOrientedBox(CollisionInfo& record, const MeshShape& mesh, const OrientedBoxShape& box,
                            ContactSink& sink, Hx::IDebugDraw* debugDraw = nullptr);

} // namespace Vo
