#include "scripting/bindings/ScriptComponentCasts.h"

#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"
#include "hexmoor/math/Vec3.h"
#include "scripting/bindings/IScriptLight.h"
#include "scripting/bindings/IScriptOrientedBox.h"

namespace Hx::Script
{
namespace
{

// Objects of these script types come only from the casts below, which checked the kind.
IScriptOrientedBox& OrientedBox(Component* self)
{
    return *dynamic_cast<IScriptOrientedBox*>(self);
}

IScriptLight& LightOf(Component* self)
{
    return *dynamic_cast<IScriptLight*>(self);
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
    return id >= CID_ColliderAlignedBox && id <= CID_ColliderEllipsoid ? component : nullptr;
}

Component* componentToStaticMesh(Component* component)
{
    return component;
}

Component* componentToLight(Component* component)
{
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

Vec3& Size(Component* self)
{
    return OrientedBox(self).GetScaledSize();
}

void SizeX(Component* self, float value)
{
    OrientedBox(self).GetSize().x = value;
}

void SizeY(Component* self, float value)
{
    OrientedBox(self).GetSize().y = value;
}

void SizeZ(Component* self, float value)
{
    OrientedBox(self).GetSize().z = value;
}

void SetRGBA(Component*, float, float, float, float)
{
}

void SetRGBA2(Component*, float, float, float, float)
{
}

void SetColor(Component* self, float r, float g, float b, float a)
{
    LightOf(self).SetColor(r, g, b, a);
}

void SetSpecularStrength(Component* self, float strength)
{
    LightOf(self).SetSpecularStrength(strength);
}

void SetAmbientStrength(Component* self, float strength)
{
    LightOf(self).SetAmbientStrength(strength);
}

void SetAttenuation(Component* self, float nearDistance, float farDistance)
{
    LightOf(self).SetAttenuation(nearDistance, farDistance);
}

void SetTubeLength(Component* self, float length)
{
    LightOf(self).SetTubeLength(length);
}

void SetSpotAnglesDegrees(Component* self, float inner, float outer)
{
    LightOf(self).SetSpotAnglesDegrees(inner, outer);
}

} // namespace Hx::Script
