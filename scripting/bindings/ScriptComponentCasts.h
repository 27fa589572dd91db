#pragma once

struct lua_State;

namespace Hx
{
class Component;
class Vec3;
} // namespace Hx

// The casts and members of the component-cast package. A cast answers the component itself
// when it is of the kind, else null. A member called on a component of another kind (a
// script can relabel any component with tolua.cast) raises a script error.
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
Vec3& Size(Component* self, lua_State* L);
void SizeX(Component* self, lua_State* L, float value);
void SizeY(Component* self, lua_State* L, float value);
void SizeZ(Component* self, lua_State* L, float value);
// Nothing to set: these only check their arguments.
void SetRGBA(Component* self, float r, float g, float b, float a);
void SetRGBA2(Component* self, float r, float g, float b, float a);
void SetColor(Component* self, lua_State* L, float r, float g, float b, float a);
void SetSpecularStrength(Component* self, lua_State* L, float strength);
void SetAmbientStrength(Component* self, lua_State* L, float strength);
void SetAttenuation(Component* self, lua_State* L, float nearDistance, float farDistance);
void SetTubeLength(Component* self, lua_State* L, float length);
void SetSpotAnglesDegrees(Component* self, lua_State* L, float inner, float outer);

} // namespace Hx::Script
