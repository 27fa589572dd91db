/*
 * Fits the script's Transform calls to the engine's class by packing loose floats into vectors or
 * a matrix and by returning the world position by reference.
 */
#include "scripting/bindings/ScriptTransform.h"

#include "hexmoor/objects/Transform.h"

namespace Hx::Script
{

const Vec3& GetPos(Transform* self)
{
    // Called for its effect: it refreshes the field returned next, which would otherwise be out of
    // date.
    self->GetPos();
    return self->GetLastWorldPos();
}

const Vec3& GetPos(const Transform* self)
{
    // Computing the world position only refreshes the transform's copy of it.
    return GetPos(const_cast<Transform*>(self));
}

void SetPos(Transform* self, float x, float y, float z)
{
    self->SetPos(Vec3(x, y, z));
}

void SetScale(Transform* self, float x, float y, float z)
{
    self->SetScale(Vec3(x, y, z));
}

void SetOrient(Transform* self, float m0, float m1, float m2, float m3, float m4, float m5, float m6,
               float m7, float m8)
{
    self->SetOrient(Mtx33(m0, m1, m2, m3, m4, m5, m6, m7, m8));
}

} // namespace Hx::Script
