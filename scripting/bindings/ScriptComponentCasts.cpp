/*
 * Sorts components by kind for scripts and passes member calls on to the box or light behind a
 * component. Boxes and lights are recognised by a dynamic_cast to their script interface, bodies
 * and colliders by their id. A successful cast hands back the same Component pointer, not the
 * interface. So the box and light members look the interface up again on every call, through
 * OrientedBox or LightOf, which report a mismatch under the name of the member called.
 */
#include "scripting/bindings/ScriptComponentCasts.h"

#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "scripting/ScriptArguments.h"
#include "scripting/bindings/IScriptLight.h"
#include "scripting/bindings/IScriptOrientedBox.h"

namespace Hx::Script
{
namespace
{

// The casts below check the kind, but tolua.cast gives any component any script type: the
// kind is checked again before it is used.
IScriptOrientedBox& OrientedBox(Component* self, lua_State* L, const char* function)
{
    // A null self gives a null box as well, so it ends in the same script error as a wrong kind.
    auto* box = dynamic_cast<IScriptOrientedBox*>(self);
    if (!box)
        ScriptArguments::Fail(L, function, 1, "a component of another kind", "'ColliderOrientedBox'");
    // Relies on Fail raising the error and not coming back: box is null in that case.
    return *box;
}

IScriptLight& LightOf(Component* self, lua_State* L, const char* function)
{
    auto* light = dynamic_cast<IScriptLight*>(self);
    if (!light)
        ScriptArguments::Fail(L, function, 1, "a component of another kind", "'Light'");
    return *light;
}

} // namespace

// Bodies and colliders have nothing scripts change through an interface; their fixed ids
// tell them apart (the ten colliders hold ids 17 to 26).
Component* componentToBody(Component* component)
{
    return component && component->VGetID() == CID_BodyRigid ? component : nullptr;
}

Component* componentToCollider(Component* component)
{
    if (!component)
        return nullptr;
    const int id = component->VGetID();
    // Both ends count: ids 17 and 26 pass, 27 gives null. The test holds only while the collider
    // ids stay in one unbroken run.
    return id >= CID_ColliderAlignedBox && id <= CID_ColliderEllipsoid ? component : nullptr;
}

Component* componentToStaticMesh(Component* component)
{
    return component;
}

Component* componentToLight(Component* component)
{
    // dynamic_cast of null is null, so no separate null test is needed here.
    return dynamic_cast<IScriptLight*>(component) ? component : nullptr;
}

const Component* Collider(Component*)
{
    return nullptr;
}

Component* AbstractToOrientedBox(Component* self)
{
    return dynamic_cast<IScriptOrientedBox*>(self) ? self : nullptr;
}

Vec3& Size(Component* self, lua_State* L)
{
    return OrientedBox(self, L, "Size").GetScaledSize();
}

void SizeX(Component* self, lua_State* L, float value)
{
    // Writes the unscaled size. Size reads the scaled one, so it shows the new value only after
    // the collider has computed it again.
    OrientedBox(self, L, "SizeX").GetSize().x = value;
}

void SizeY(Component* self, lua_State* L, float value)
{
    OrientedBox(self, L, "SizeY").GetSize().y = value;
}

void SizeZ(Component* self, lua_State* L, float value)
{
    OrientedBox(self, L, "SizeZ").GetSize().z = value;
}

void SetRGBA(Component*, float, float, float, float)
{
}

void SetRGBA2(Component*, float, float, float, float)
{
}

void SetColor(Component* self, lua_State* L, float r, float g, float b, float a)
{
    LightOf(self, L, "SetColor").SetColor(r, g, b, a);
}

void SetSpecularStrength(Component* self, lua_State* L, float strength)
{
    LightOf(self, L, "SetSpecularStrength").SetSpecularStrength(strength);
}

void SetAmbientStrength(Component* self, lua_State* L, float strength)
{
    LightOf(self, L, "SetAmbientStrength").SetAmbientStrength(strength);
}

void SetAttenuation(Component* self, lua_State* L, float nearDistance, float farDistance)
{
    LightOf(self, L, "SetAttenuation").SetAttenuation(nearDistance, farDistance);
}

void SetTubeLength(Component* self, lua_State* L, float length)
{
    LightOf(self, L, "SetTubeLength").SetTubeLength(length);
}

void SetSpotAnglesDegrees(Component* self, lua_State* L, float inner, float outer)
{
    // The angles go on in degrees; nothing is converted here.
    LightOf(self, L, "SetSpotAnglesDegrees").SetSpotAnglesDegrees(inner, outer);
}

} // namespace Hx::Script
