/*
 * Carries script calls on the three vector classes to the vectors' own methods. The overloads that
 * take an index or a data-map value pass it to one template for each operation, which runs it
 * through ScriptArguments before the vector's method is called. Vector::Count gives each class its
 * own index limit there. Zero takes no such argument and works on the vector directly.
 */
#include "scripting/bindings/ScriptVectorAccess.h"

#include "scripting/ScriptArguments.h"

namespace Hx::Script
{
namespace
{

template <typename Vector> float GetComponentOf(const Vector* self, lua_State* L, double index)
{
    // Set first, so that the return is defined even if TryGetComponent leaves it unwritten: its
    // result is not looked at.
    float value = 0.0f;
    // The object is the script's argument 1, which makes the index argument 2.
    self->TryGetComponent(ScriptArguments::Index(L, "getComponent", 2, index, Vector::Count), value);
    return value;
}

template <typename Vector> void SetComponentOf(Vector* self, lua_State* L, double index, float value)
{
    // The index is checked while the arguments are worked out, so an error there leaves the vector
    // unchanged.
    self->TrySetComponent(ScriptArguments::Index(L, "setComponent", 2, index, Vector::Count), value);
}

template <typename Vector>
void SerializeOutOf(const Vector* self, lua_State* L, HexialValue* value, bool flag)
{
    // A nil value raises its error before SerializeOut is entered.
    self->SerializeOut(ScriptArguments::Object(L, "SerializeOut", 2, value, "a data-map value"), flag);
}

template <typename Vector> void SerializeInOf(Vector* self, lua_State* L, HexialValue* value, bool flag)
{
    self->SerializeIn(ScriptArguments::Object(L, "SerializeIn", 2, value, "a data-map value"), flag);
}

} // namespace

float getComponent(const Vec2* self, lua_State* L, double index)
{
    return GetComponentOf(self, L, index);
}

float getComponent(const Vec3* self, lua_State* L, double index)
{
    return GetComponentOf(self, L, index);
}

float getComponent(const Vec4* self, lua_State* L, double index)
{
    return GetComponentOf(self, L, index);
}

void setComponent(Vec2* self, lua_State* L, double index, float value)
{
    SetComponentOf(self, L, index, value);
}

void setComponent(Vec3* self, lua_State* L, double index, float value)
{
    SetComponentOf(self, L, index, value);
}

void setComponent(Vec4* self, lua_State* L, double index, float value)
{
    SetComponentOf(self, L, index, value);
}

// Relies on the default constructor setting the components to zero.
void Zero(Vec2* self)
{
    *self = Vec2();
}

void Zero(Vec3* self)
{
    self->ZeroThis();
}

void Zero(Vec4* self)
{
    *self = Vec4();
}

void SerializeOut(const Vec2* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeOutOf(self, L, value, flag);
}

void SerializeOut(const Vec3* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeOutOf(self, L, value, flag);
}

void SerializeOut(const Vec4* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeOutOf(self, L, value, flag);
}

void SerializeIn(Vec2* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeInOf(self, L, value, flag);
}

void SerializeIn(Vec3* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeInOf(self, L, value, flag);
}

void SerializeIn(Vec4* self, lua_State* L, HexialValue* value, bool flag)
{
    SerializeInOf(self, L, value, flag);
}

} // namespace Hx::Script
