/*
 * Gives scripts checked access to the elements, rows and columns of Mtx44 and Mtx33, and builds a
 * matrix from a single number. The public overloads are thin: shared templates take the limits
 * from the matrix type, check the double the script passed and hand an int to the matrix. Argument
 * 1 is the matrix, or the class table for the constructors, so the script's own values count from
 * 2.
 */
#include "scripting/bindings/ScriptMatrixAccess.h"

#include "scripting/ScriptArguments.h"
#include "scripting/bindings/ScriptUserData.h"
#include "scripting/bindings/ScriptValues.h"

#include <algorithm>
#include <iterator>
#include <tolua++.h>

namespace Hx::Script
{
namespace
{

// The size of the element array decides: 16 floats mean 4 rows, and any other size counts as 3.
// Another matrix type would need its own case here.
template <typename Matrix> constexpr int Rows = sizeof(Matrix::m) == sizeof(float) * 16 ? 4 : 3;
// The limit for flat element indices: 4 * 4 = 16 for Mtx44, 3 * 3 = 9 for Mtx33.
template <typename Matrix> constexpr int Elements = Rows<Matrix>* Rows<Matrix>;

template <typename Matrix> float RowColOf(const Matrix* self, lua_State* L, double row, double column)
{
    // Row before column, so when both are bad the error names argument 2.
    const int r = ScriptArguments::Index(L, "RowCol", 2, row, Rows<Matrix>);
    const int c = ScriptArguments::Index(L, "RowCol", 3, column, Rows<Matrix>);
    return self->RowCol(r, c);
}

template <typename Matrix> float GetComponentOf(const Matrix* self, lua_State* L, double index)
{
    // m is indexed directly, so this check is what keeps the access inside the array.
    return self->m[ScriptArguments::Index(L, "getComponent", 2, index, Elements<Matrix>)];
}

template <typename Matrix> void SetComponentOf(Matrix* self, lua_State* L, double index, float value)
{
    self->m[ScriptArguments::Index(L, "setComponent", 2, index, Elements<Matrix>)] = value;
}

// Checks a row or column index. Matrix cannot be deduced from the arguments, so the caller names
// it and must name the type it then indexes: the 3x3 limit on a Mtx44 would refuse its last line.
// The argument position varies, 2 for the getters and 3 for the setters, where the vector comes
// first.
template <typename Matrix> int IndexOfLine(lua_State* L, const char* function, int argument, double index)
{
    return ScriptArguments::Index(L, function, argument, index, Rows<Matrix>);
}

template <typename Matrix> int NewFromNumber(lua_State* L, const char* type, lua_CFunction fallback)
{
    // The tests only read the stack, so the fallback sees the arguments as the script passed them.
    // It makes its own checks, and this error record is dropped.
    tolua_Error error;
    if (!tolua_isusertable(L, 1, type, 0, &error) || !tolua_isnumber(L, 2, 0, &error) ||
        !tolua_isnoobj(L, 3, &error))
        return fallback(L);
    // Narrowed to float once, so the second result equals the stored elements: 0.1 comes back as
    // the nearest float, not as the script's double.
    const float n = static_cast<float>(tolua_tonumber(L, 2, 0));
    Matrix* matrix = NewScriptObject<Matrix>(L, [](auto place) { return ::new (place) Matrix; });
    // Overwrites whatever the default constructor set. From 1 a Mtx33 gets nine ones, not the
    // identity.
    std::fill(std::begin(matrix->m), std::end(matrix->m), n);
    PushUserType(L, matrix, type);
    // Pushed after the matrix, because Lua takes the top two values in stack order: matrix first,
    // number second.
    tolua_pushnumber(L, n);
    return 2;
}

} // namespace

float RowCol(Mtx44* self, lua_State* L, double row, double column)
{
    return RowColOf<Mtx44>(self, L, row, column);
}

float RowCol(const Mtx44* self, lua_State* L, double row, double column)
{
    return RowColOf(self, L, row, column);
}

float RowCol(Mtx33* self, lua_State* L, double row, double column)
{
    return RowColOf<Mtx33>(self, L, row, column);
}

float RowCol(const Mtx33* self, lua_State* L, double row, double column)
{
    return RowColOf(self, L, row, column);
}

float getComponent(const Mtx44* self, lua_State* L, double index)
{
    return GetComponentOf(self, L, index);
}

float getComponent(const Mtx33* self, lua_State* L, double index)
{
    return GetComponentOf(self, L, index);
}

void setComponent(Mtx44* self, lua_State* L, double index, float value)
{
    SetComponentOf(self, L, index, value);
}

void setComponent(Mtx33* self, lua_State* L, double index, float value)
{
    SetComponentOf(self, L, index, value);
}

Vec4 GetColumn(const Mtx44* self, lua_State* L, double index)
{
    return self->GetColumn(IndexOfLine<Mtx44>(L, "GetColumn", 2, index));
}

Vec3 GetColumn(const Mtx33* self, lua_State* L, double index)
{
    return self->GetColumn(IndexOfLine<Mtx33>(L, "GetColumn", 2, index));
}

Vec3 GetColumn(Mtx33* self, lua_State* L, double index)
{
    // The cast to const selects the overload above; without it this function would call itself
    // without end.
    return GetColumn(static_cast<const Mtx33*>(self), L, index);
}

Vec3 GetColumnVec3(const Mtx44* self, lua_State* L, double index)
{
    return self->GetColumnVec3(IndexOfLine<Mtx44>(L, "GetColumnVec3", 2, index));
}

Vec4 GetRow(const Mtx44* self, lua_State* L, double index)
{
    return self->GetRow(IndexOfLine<Mtx44>(L, "GetRow", 2, index));
}

Vec3 GetRow(const Mtx33* self, lua_State* L, double index)
{
    return self->GetRow(IndexOfLine<Mtx33>(L, "GetRow", 2, index));
}

const Mtx44& SetColumn(Mtx44* self, lua_State* L, const Vec4& column, double index)
{
    // The script's order is vector, then index, which makes the index argument 3.
    return self->SetColumn(column, IndexOfLine<Mtx44>(L, "SetColumn", 3, index));
}

const Mtx33& SetColumn(Mtx33* self, lua_State* L, const Vec3& column, double index)
{
    return self->SetColumn(column, IndexOfLine<Mtx33>(L, "SetColumn", 3, index));
}

const Mtx44& SetRow(Mtx44* self, lua_State* L, const Vec4& row, double index)
{
    return self->SetRow(row, IndexOfLine<Mtx44>(L, "SetRow", 3, index));
}

const Mtx33& SetRow(Mtx33* self, lua_State* L, const Vec3& row, double index)
{
    return self->SetRow(row, IndexOfLine<Mtx33>(L, "SetRow", 3, index));
}

void SerializeOut(const Mtx44* self, lua_State* L, HexialValue* value, bool flag)
{
    // A nil value is refused here, before the matrix writes to it; the flag is passed on
    // unchanged.
    self->SerializeOut(ScriptArguments::Object(L, "SerializeOut", 2, value, "a data-map value"), flag);
}

void SerializeOut(const Mtx33* self, lua_State* L, HexialValue* value, bool flag)
{
    self->SerializeOut(ScriptArguments::Object(L, "SerializeOut", 2, value, "a data-map value"), flag);
}

void SerializeIn(Mtx44* self, lua_State* L, HexialValue* value, bool flag)
{
    self->SerializeIn(ScriptArguments::Object(L, "SerializeIn", 2, value, "a data-map value"), flag);
}

void SerializeIn(Mtx33* self, lua_State* L, HexialValue* value, bool flag)
{
    self->SerializeIn(ScriptArguments::Object(L, "SerializeIn", 2, value, "a data-map value"), flag);
}

int NewMtx44FromNumber(lua_State* L, lua_CFunction fallback)
{
    return NewFromNumber<Mtx44>(L, "Mtx44", fallback);
}

int NewMtx33FromNumber(lua_State* L, lua_CFunction fallback)
{
    return NewFromNumber<Mtx33>(L, "Mtx33", fallback);
}

} // namespace Hx::Script
