#pragma once
#include "hexmoor/math/Vec2.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"

struct lua_State;

namespace Hx
{
class HexialValue;
}

// The methods of the script vector classes that take an index or a data-map value, as the
// binding calls them (object first): an index outside the vector or a nil value is a script
// error (Hx::ScriptArguments). Zero clears the vector.
namespace Hx::Script
{

float getComponent(const Vec2* self, lua_State* L, double index);
float getComponent(const Vec3* self, lua_State* L, double index);
float getComponent(const Vec4* self, lua_State* L, double index);
void setComponent(Vec2* self, lua_State* L, double index, float value);
void setComponent(Vec3* self, lua_State* L, double index, float value);
void setComponent(Vec4* self, lua_State* L, double index, float value);
void Zero(Vec2* self);
void Zero(Vec3* self);
void Zero(Vec4* self);
void SerializeOut(const Vec2* self, lua_State* L, HexialValue* value, bool flag);
void SerializeOut(const Vec3* self, lua_State* L, HexialValue* value, bool flag);
void SerializeOut(const Vec4* self, lua_State* L, HexialValue* value, bool flag);
void SerializeIn(Vec2* self, lua_State* L, HexialValue* value, bool flag);
void SerializeIn(Vec3* self, lua_State* L, HexialValue* value, bool flag);
void SerializeIn(Vec4* self, lua_State* L, HexialValue* value, bool flag);

} // namespace Hx::Script
