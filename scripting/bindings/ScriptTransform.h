#pragma once

namespace Hx
{
class Transform;
class Vec3;
} // namespace Hx

// The methods of the script class Transform that the engine's class has under other forms,
// as the binding calls them (object first).
namespace Hx::Script
{

// The world position, computed now and kept in the transform: scripts see its field.
const Vec3& GetPos(Transform* self);
const Vec3& GetPos(const Transform* self);
void SetPos(Transform* self, float x, float y, float z);
void SetScale(Transform* self, float x, float y, float z);
// Nine numbers, row by row.
void SetOrient(Transform* self, float m0, float m1, float m2, float m3, float m4, float m5, float m6,
               float m7, float m8);

} // namespace Hx::Script
