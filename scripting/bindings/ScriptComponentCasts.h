#pragma once

namespace Hx
{
class Component;
class Vec3;
} // namespace Hx

// The casts and members of the component-cast package. A cast answers the component itself
// when it is of the kind, else null; members are called only on components of their kind.
namespace Hx::Script
{

// A rigid body (Vo::BodyRigid).
Component* componentToBody(Component* component);
// Any of the ten colliders.
Component* componentToCollider(Component* component);
Component* componentToStaticMesh(Component* component);
Component* componentToLight(Component* component);

// The body's collider is not reachable from scripts.
const Component* Collider(Component* self);
Component* AbstractToOrientedBox(Component* self);
// The box's scaled size itself, not a copy.
Vec3& Size(Component* self);
void SizeX(Component* self, float value);
void SizeY(Component* self, float value);
void SizeZ(Component* self, float value);
// Nothing to set: these only check their arguments.
void SetRGBA(Component* self, float r, float g, float b, float a);
void SetRGBA2(Component* self, float r, float g, float b, float a);
void SetColor(Component* self, float r, float g, float b, float a);
void SetSpecularStrength(Component* self, float strength);
void SetAmbientStrength(Component* self, float strength);
void SetAttenuation(Component* self, float nearDistance, float farDistance);
void SetTubeLength(Component* self, float length);
void SetSpotAnglesDegrees(Component* self, float inner, float outer);

} // namespace Hx::Script
