#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Mtx44.h"

#include <lua.hpp>

namespace Hx
{
class HexialValue;
}

// The methods of the script matrix classes that take an element, row or column index or a
// data-map value, as the binding calls them (object first): an index outside the matrix or
// a nil value is a script error (Hx::ScriptArguments).
namespace Hx::Script
{

float RowCol(Mtx44* self, lua_State* L, double row, double column);
float RowCol(const Mtx44* self, lua_State* L, double row, double column);
float RowCol(Mtx33* self, lua_State* L, double row, double column);
float RowCol(const Mtx33* self, lua_State* L, double row, double column);
float getComponent(const Mtx44* self, lua_State* L, double index);
float getComponent(const Mtx33* self, lua_State* L, double index);
void setComponent(Mtx44* self, lua_State* L, double index, float value);
void setComponent(Mtx33* self, lua_State* L, double index, float value);
Vec4 GetColumn(const Mtx44* self, lua_State* L, double index);
Vec3 GetColumn(const Mtx33* self, lua_State* L, double index);
Vec3 GetColumn(Mtx33* self, lua_State* L, double index);
Vec3 GetColumnVec3(const Mtx44* self, lua_State* L, double index);
Vec4 GetRow(const Mtx44* self, lua_State* L, double index);
Vec3 GetRow(const Mtx33* self, lua_State* L, double index);
const Mtx44& SetColumn(Mtx44* self, lua_State* L, const Vec4& column, double index);
const Mtx33& SetColumn(Mtx33* self, lua_State* L, const Vec3& column, double index);
const Mtx44& SetRow(Mtx44* self, lua_State* L, const Vec4& row, double index);
const Mtx33& SetRow(Mtx33* self, lua_State* L, const Vec3& row, double index);
void SerializeOut(const Mtx44* self, lua_State* L, HexialValue* value, bool flag);
void SerializeOut(const Mtx33* self, lua_State* L, HexialValue* value, bool flag);
void SerializeIn(Mtx44* self, lua_State* L, HexialValue* value, bool flag);
void SerializeIn(Mtx33* self, lua_State* L, HexialValue* value, bool flag);

// The constructor from one number (new, new_local or a call of the class table with a
// number). The engine's constructor from a float pointer reads a whole row-major array,
// which a script cannot supply: here every element is the number. The results are the
// matrix and the number; other arguments go to the fallback, the overload before it.
int NewMtx44FromNumber(lua_State* L, lua_CFunction fallback);
int NewMtx33FromNumber(lua_State* L, lua_CFunction fallback);

} // namespace Hx::Script
