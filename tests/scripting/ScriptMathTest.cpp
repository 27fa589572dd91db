/*
 * Checks the vector, matrix and free math functions that scripts use. The table tests compare
 * Eval's text for an expression with the expected text. The last two tests go to the C++ side: one
 * reads converted Direct3D vectors through their pointers, the other passes vectors and matrices
 * through a data-map value.
 */
#include "hexmoor/math/D3DXVECTOR3.h"
#include "hexmoor/math/D3DXVECTOR4.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/math/Vec3.h"
#include "tests/scripting/ScriptFixture.h"

#include <tolua++.h>

namespace
{

// An expression, or a list of them separated by commas, and the text Eval gives for it.
struct Case
{
    const char* expression;
    // Numbers have six significant digits, so a right angle in radians reads 1.5708 and small
    // float errors vanish.
    const char* expected;
};

using ScriptMathTest = ScriptFixture;

TEST_F(ScriptMathTest, VectorsFromScripts)
{
    // A single number fills every component, while a shorter vector leaves the missing ones at 0.
    // Fractional indices are cut towards zero, so 2.9 writes component 2 and -0.5 reads component
    // 0. Comparison allows a small tolerance: 3.00001 equals 3. Called with one operand, '.sub'
    // negates. The inline functions are there for rows that need statements or use a value twice.
    const Case cases[] = {
        {"Vec2(), Vec3(), Vec4()", "0 0, 0 0 0, 0 0 0 0"},
        {"Vec3(2), Vec3(Vec2(1, 2)), Vec3(Vec2(1, 2), 3), Vec3(1, Vec2(2, 3))", "2 2 2, 1 2 0, 1 2 3, 1 2 3"},
        {"Vec3:new_local(1, 2, 3), Vec3:new(Vec3(4, 5, 6))", "1 2 3, 4 5 6"},
        {"Vec4(Vec3(1, 2, 3)), Vec4(Vec3(1, 2, 3), 4), Vec4(1, Vec3(2, 3, 4))", "1 2 3 0, 1 2 3 4, 1 2 3 4"},
        {"Vec4(Vec2(1, 2), 3, 4), Vec4(1, Vec2(2, 3), 4), Vec4(1, 2, Vec2(3, 4))",
         "1 2 3 4, 1 2 3 4, 1 2 3 4"},
        {"Vec4(Vec2(1, 2), Vec2(3, 4)), Vec4(Vec2(1, 2)), Vec4(5)", "1 2 3 4, 1 2 0 0, 5 5 5 5"},
        {"Vec3(1, 2, 3) + 1, Vec3(1, 2, 3) - Vec3(1, 1, 1)", "2 3 4, 0 1 2"},
        {"Vec3(1, 2, 3) * Vec3(2, 3, 4), Vec3(2, 4, 8) / 2, Vec3(2, 4, 8) / Vec3(2, 4, 8)",
         "2 6 12, 1 2 4, 1 1 1"},
        {"Vec2(1, 2) * 3, Vec4(1, 2, 3, 4) - 1", "3 6, 0 1 2 3"},
        {"(function(v) return v['.sub'](v), v['.add'](v) end)(Vec3(1, -2, 3))", "-1 2 -3, 1 -2 3"},
        {"(function(v) return v['.Vec2'](v) end)(Vec3(1, 2, 3))", "1 2"},
        {"(function(v) return v['.Vec2'](v), v['.Vec3'](v) end)(Vec4(1, 2, 3, 4))", "1 2, 1 2 3"},
        {"Vec3(3, 4, 0):Length(), Vec3(3, 4, 0):LengthSq(), Vec3(3, 4, 0):Normalize()", "5, 25, 0.6 0.8 0"},
        {"Vec2(1, 0):Dot(Vec2(0, 1)), Vec2(1, 0):Cross(Vec2(0, 1)), Vec4(1, 1, 1, 1):Dot(Vec4(2))",
         "0, 1, 8"},
        {"Vec3(1, 0, 0):Cross(Vec3(0, 1, 0)), Vec3(1, 0, 0):DotAngleRadians(Vec3(0, 0, 2))", "0 0 1, 1.5708"},
        {"Vec3(1, 2, 3) == Vec3(1, 2, 3.00001), Vec3(1, 2, 3) == Vec3(1, 2, 4)", "true, false"},
        {"Vec3(0.00001, 0, 0):IsZero(), Vec2(1, 0):IsZero()", "true, false"},
        {"(function() local v = Vec3(1, 2, 3) v:ZeroThis() return v end)()", "0 0 0"},
        {"(function() local v = Vec4(1, 2, 3, 4) v:Zero() return v end)()", "0 0 0 0"},
        {"(function() local v = Vec2(3, 4) return rawequal(v:NormalizeThis(), v), v end)()", "true, 0.6 0.8"},
        {"(function() local v = Vec3() v:setComponent(2.9, 7) return v, v:getComponent(-0.5) end)()",
         "0 0 7, 0"},
        // A read-only vector and a script's own are told apart by their types.
        {"Hx.Input_:Get3DMouseRot() == Vec3(), tolua.type(Hx.Input_:Get3DMouseRot())", "false, const Vec3"},
        {"tolua.type(Vec3(1, 2, 3)['.D3DXVECTOR3'](Vec3(1, 2, 3)))", "D3DXVECTOR3"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptMathTest, MatricesFromScripts)
{
    // Elements run row by row, so RowCol(1, 2) of 1 to 9 is 6, but vectors given to a constructor
    // become columns. Between a Mtx44 and a Vec3, * applies the translation and / leaves it out:
    // moving (1, 1, 1) by (1, 2, 3) gives 2 3 4 or 1 1 1. In a product the right factor acts
    // first, so scaling by (2, 3, 4) after a move by 1 puts 2 3 4 in column 3. TranslateThis adds
    // its move after the scale already held, hence 1 and not 2.
    const Case cases[] = {
        {"Mtx33(), Mtx44():Det()", "0 0 0 0 0 0 0 0 0, 0"},
        {"Mtx33(1, 2, 3, 4, 5, 6, 7, 8, 9):RowCol(1, 2), Mtx33(Vec3(1, 2, 3), Vec3(), Vec3()):RowCol(2, 0)",
         "6, 3"},
        {"Mtx44(Mtx33:Identity()):RowCol(3, 3), Mtx44(Mtx44:Identity()):getComponent(5)", "1, 1"},
        {"Mtx44(Vec4(1), Vec4(2), Vec4(3), Vec4(4)):GetRow(0)", "1 2 3 4"},
        // One number: every element that number, and the number again as a second result.
        {"Mtx44(7):getComponent(15), select('#', Mtx44:new(7)), select(2, Mtx33:new_local(2.5))",
         "7, 2, 2.5"},
        {"Mtx44:Translate(1, 2, 3) * Vec3(1, 1, 1), Mtx44:Translate(1, 2, 3) / Vec3(1, 1, 1)",
         "2 3 4, 1 1 1"},
        {"Mtx33:Scale(1, 2, 3) * Vec3(1, 1, 1), Mtx33:Scale(1, 2, 3) / Vec3(1, 1, 1)", "1 2 3, 1 2 3"},
        {"Mtx44:Scale(2, 2, 2) * Vec4(1, 1, 1, 1), Mtx33:Scale(2, 2, 2) * Vec4(1, 1, 1, 5)",
         "2 2 2 1, 2 2 2 5"},
        {"(Mtx44:Scale(2, 3, 4) * Mtx44:Translate(1, 1, 1)):GetColumnVec3(3)", "2 3 4"},
        {"(Mtx33:Identity() + Mtx33:Identity()):Det(), (Mtx44:Identity() * 2):Det(), (Mtx44:Identity() / "
         "2):Det()",
         "8, 16, 0.0625"},
        {"Mtx44:Scale(Vec3(2, 4, 8)):Inverse():GetRow(2), Mtx44:Translate(Vec3(1, 2, 3)):GetColumn(3)",
         "0 0 0.125 0, 1 2 3 1"},
        {"Mtx44:TranslateScale(Vec3(1, 2, 3), Vec3(2, 2, 2)):MultVec(Vec3(1, 1, 1))", "3 4 5"},
        {"Mtx44:LookAt(0, 0, 5, 0, 0, 0, 0, 1, 0):MultVec(Vec3()) == "
         "Mtx44:LookAt(Vec3(0, 0, 5), Vec3(), Vec3(0, 1, 0)):MultVec(Vec3())",
         "true"},
        {"Mtx33:RotateZ(math.pi / 2) * Vec3(1, 0, 0) == Vec3(0, 1, 0), Mtx33:Rotate(0, 0, math.pi / 2):Det()",
         "true, 1"},
        {"Mtx33:CrossMtx(Vec3(1, 0, 0)) * Vec3(0, 1, 0), Mtx33(-1, 2, -3, 0, 0, 0, 0, 0, 0):Abs():GetRow(0)",
         "0 0 1, 1 2 3"},
        {"Mtx33:Identity():TransposeMult(Mtx33:Scale(1, 2, 3)):GetRow(1), "
         "Mtx33(1, 2, 3, 4, 5, 6, 7, 8, 9):TransposeMultVec(Vec3(1, 0, 0))",
         "0 2 0, 1 2 3"},
        {"(function() local m = Mtx44:Identity() return rawequal(m:ScaleThis(2, 2, 2):TranslateThis(1, 0, "
         "0), m), "
         "m:GetColumn(3) end)()",
         "true, 1 0 0 1"},
        {"(function() local m = Mtx33() m:SetColumn(Vec3(1, 2, 3), 1):SetRow(Vec3(9, 9, 9), 0) return m "
         "end)()",
         "9 9 9 0 2 0 0 3 0"},
        {"(function() local m = Mtx44() m:Set(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16) "
         "return m:Transpose():GetRow(0) end)()",
         "1 5 9 13"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptMathTest, FreeFunctions)
{
    // Wrap shifts by one span at most: 25 becomes 15 and not 5. Clamp tests the lower bound first,
    // so with swapped bounds Clamp(5, 10, 0) gives 10. IsEqual allows more for larger numbers:
    // 0.05 passes at 1000, but 0.001 fails at 1. For IsPowOf2, 2^32 + 4 leaves 4 and passes, while
    // the low 32 bits of 1e300 are zero and fail.
    const Case cases[] = {
        {"Wrap(12, 0, 10), Wrap(25, 0, 10), Wrap(-3, 0, 10), Wrap(5, 0, 10)", "2, 15, 7, 5"},
        {"Clamp(5, 10, 0), Clamp(5, 0, 3), Clamp(-1, 0, 3), InRange(5, 5, 5), InRange(6, 0, 5)",
         "10, 3, 0, true, false"},
        {"IsPowOf2(0), IsPowOf2(1), IsPowOf2(6), IsPowOf2(64.9)", "false, true, false, true"},
        // The unsigned form: the low 32 bits of the truncated number.
        {"IsPowOf2(-4), IsPowOf2(2^32 + 4), IsPowOf2(2^31), IsPowOf2(1e300)", "false, true, true, false"},
        {"IsEqual(1000, 1000.05), IsEqual(0, 0.00005), IsEqual(1, 1.001)", "true, true, false"},
        {"IsEqual(Vec3(1, 2, 3), Vec3(1, 2, 3.00001)), IsEqual(Vec3(), Vec3(0, 0.01, 0))", "true, false"},
        {"DegToRad(180), RadToDeg(math.pi)", "3.14159, 180"},
        {"Min(2, 3), Max(2, 3), Min(Vec2(1, 5), Vec2(3, 2)), Max(Vec3(1, 5, 0), Vec3(3, 2, 0))",
         "2, 3, 1 2, 3 5 0"},
        {"Min(Vec4(1, 2, 3, 4), Vec4(4, 3, 2, 1)), Max(Vec4(1, 2, 3, 4), Vec4(4, 3, 2, 1))",
         "1 2 2 1, 4 3 3 4"},
    };
    // Eval joins the results of a whole row, so the expression is printed to help find which of
    // its calls went wrong.
    for (const Case& c : cases)
        EXPECT_EQ(Eval(c.expression), c.expected) << c.expression;
}

TEST_F(ScriptMathTest, ConversionsToTheDirect3DVectors)
{
    // The results are stored as globals because Lua has to keep them alive while the C++ code
    // below reads them.
    ASSERT_EQ(ErrorOf("local v = Vec3(1, 2, 3) a = v['.D3DXVECTOR3'](v) b = v['.D3DXVECTOR4'](v) "
                      "c = Vec4(5, 6, 7, 8)['.D3DXVECTOR4'](Vec4(5, 6, 7, 8))"),
              "");
    // Fetches a global's C++ pointer after comparing its bound type name. The pointer stays good
    // after the pop because the global still holds the userdata, which is why the reads come
    // before the collection at the end.
    auto global = [this](const char* name, const char* type)
    {
        lua_getglobal(L, name);
        void* value = tolua_tousertype(L, -1, nullptr);
        EXPECT_STREQ(tolua_typename(L, -1), type);
        // Two values are on the stack: the global and the type name, which tolua_typename pushes
        // as a string.
        lua_pop(L, 2);
        return value;
    };
    const D3DXVECTOR3* a = static_cast<D3DXVECTOR3*>(global("a", "D3DXVECTOR3"));
    const D3DXVECTOR4* b = static_cast<D3DXVECTOR4*>(global("b", "D3DXVECTOR4"));
    const D3DXVECTOR4* c = static_cast<D3DXVECTOR4*>(global("c", "D3DXVECTOR4"));
    EXPECT_EQ(a->x + a->y + a->z, 6.0f);
    EXPECT_EQ(b->w, 1.0f); // a point
    // A Vec4 keeps its own fourth component, whereas the Vec3 above has none to give and gets 1.
    EXPECT_EQ(c->w, 8.0f);
    // Collected copies go back through the run time's own release.
    EXPECT_EQ(ErrorOf("a, b, c = nil, nil, nil collectgarbage()"), "");
}

TEST_F(ScriptMathTest, DataMapForms)
{
    // The map owns the root and must outlive the script's use of it, since the global "value" is
    // just a pointer into it.
    Hx::HexialDataMap map;
    Hx::HexialValue* root = map.getRoot();
    // Pushed without being registered for collection, so Lua won't release a value that belongs to
    // the map.
    tolua_pushusertype(L, root, "HexialValue");
    lua_setglobal(L, "value");

    ASSERT_EQ(ErrorOf("Vec3(1, 2, 3):SerializeOut(value, false)"), "");
    // Writing a vector turns the root itself into an array; the script did not have to prepare it.
    EXPECT_EQ(root->getKind(), Hx::HexialArray);
    // The vector starts at zero, so 1 2 3 can have come only from the value.
    EXPECT_EQ(Eval("(function() local v = Vec3() v:SerializeIn(value, true) return v end)()"), "1 2 3");
    // Too few values for a matrix: it keeps its own.
    EXPECT_EQ(
        Eval("(function() local m = Mtx33:Identity() m:SerializeIn(value, false) return m:Det() end)()"),
        "1");
    // The value still holds the vector's three numbers, and the matrix has to replace them. If its
    // elements were added behind them, the second group of four would be all zeros and the
    // determinant 0.
    ASSERT_EQ(ErrorOf("Mtx44(Mtx44:Identity()):SerializeOut(value, false)"), "");
    // A new Mtx44 has determinant 0, so the 1 shows that the elements were really read back.
    EXPECT_EQ(Eval("(function() local m = Mtx44() m:SerializeIn(value, false) return m:Det() end)()"), "1");
}

} // namespace
