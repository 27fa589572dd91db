#include "hexmoor/math/Vec3.h"
#include "scripting/bindings/HxEnginePackage.h"
#include "scripting/bindings/ScriptTypeCheck.h"
#include "scripting/bindings/ScriptUserData.h"
#include "tests/scripting/ObjectScriptFixture.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>
#include <tolua++.h>
#include <vector>

namespace
{

// What a piece of script gives, as text that does not depend on addresses: "true" and the
// result (user data by its type), or "false" and the error.
constexpr const char* Describe = R"(
    function Describe(code)
        local f, message = loadstring(code, "case")
        if not f then return "load " .. message end
        local ok, result = pcall(f)
        if type(result) == "userdata" then result = tolua.type(result) end
        if type(result) == "function" then result = "function" end
        return tostring(ok) .. " " .. tostring(result)
    end
)";

// The cases run one after another in one state, so that checks and lookups made by earlier
// cases are remembered when later ones ask again.
const std::vector<std::string> Cases = {
    "return Vec3(1, 2, 3).x",
    "return Vec3(1, 2, 3):Dot(Vec3(0, 1, 0))",
    "return Vec3(1, 2, 3).Dot",
    "return Vec3(1, 2, 3).nothing",
    "return Vec3(1, 2, 3)[1]",
    "return Vec3(1, 2, 3)['1']",
    "local v = Vec3(1, 2, 3) v.custom = 7 return v.custom",
    "local v = Vec3(1, 2, 3) v.Dot = 5 return v.Dot",
    "local v = Vec3(1, 2, 3) v.x = 9 return v.x",
    "return Vec3(1, 2, 3):Dot(Vec2(1, 0))",
    "return Vec3.Dot(Vec2(1, 2), Vec3(1, 0, 0))",
    "return Vec3(1, 2, 3):Cross(Vec3(0, 1, 0)):Dot(Vec3(1, 0, 0))",
    "return object:GetTransform():GetPosX()",
    "return object:GetTransform():VGetID()",
    "return object:GetTransform().VGetID",
    "return object:GetTransform():GetPos():Dot(Vec3(1, 0, 0))",
    "return object:GetTransform():Dot(Vec3(1, 0, 0))",
    "return Vec3(1, 2, 3):Dot(object:GetTransform())",
    "return rawequal(object:GetTransform(), object:GetTransform())",
};

class ScriptBindingShortcutsTest : public ObjectScriptFixture
{
protected:
    // Each case's description in the state, with the object published as "object".
    std::vector<std::string> Run(lua_State* state, Hx::GameObject* object)
    {
        EXPECT_EQ(luaL_dostring(state, Describe), 0);
        tolua_pushusertype(state, object, "GameObject");
        lua_setglobal(state, "object");
        std::vector<std::string> results;
        for (const std::string& code : Cases)
        {
            lua_getglobal(state, "Describe");
            lua_pushstring(state, code.c_str());
            lua_call(state, 1, 1);
            results.push_back(lua_tostring(state, -1));
            lua_pop(state, 1);
        }
        return results;
    }
};

// The faster member lookup finds and misses what the run time's lookup does, in a state
// opened without it.
TEST_F(ScriptBindingShortcutsTest, ScriptsSeeWhatTheRunTimesLookupGives)
{
    Hx::GameObject* object = MakeObject();
    object->Initialize(0);
    object->GetTransform().SetPosX(2.5f);

    lua_State* plain = luaL_newstate();
    luaL_openlibs(plain);
    tolua_open(plain);
    tolua_HxEngine_open(plain);
    const std::vector<std::string> expected = Run(plain, object);
    lua_close(plain);
    // As Hx::LuaState does when it closes its state.
    Hx::Script::ForgetTypeChecks();
    Hx::Script::ForgetValueClasses();

    const std::vector<std::string> results = Run(L, object);
    for (size_t i = 0; i < Cases.size(); ++i)
        EXPECT_EQ(results[i], expected[i]) << Cases[i];
    // The cases themselves: a method, a property, an own field before a method, a refused
    // argument after an accepted one, an inherited method.
    EXPECT_EQ(results[1], "true 2");
    EXPECT_EQ(results[7], "true 5");
    EXPECT_EQ(results[9].rfind("false ", 0), 0u);
    EXPECT_EQ(results[12], "true 2.5");
    EXPECT_EQ(results[13], "true 0");
}

// The remembering type check answers as the run time's check, the first time and again.
TEST_F(ScriptBindingShortcutsTest, TypeChecksAgreeWithTheRunTime)
{
    Hx::GameObject* object = MakeObject();
    object->Initialize(0);
    SetGlobal("object", object, "GameObject");
    ASSERT_EQ(ErrorOf("values = {Vec3(1, 2, 3), Vec2(1, 2), object:GetTransform():GetPos(), "
                      "object:GetTransform(), object, 5, {}}"),
              "");
    const char* types[] = {"Vec3",      "const Vec3",      "Vec2",       "Component", "const Component",
                           "Transform", "const Transform", "GameObject", "Mtx33"};
    lua_getglobal(L, "values");
    const int values = lua_gettop(L);
    for (int round = 0; round < 2; ++round)
        for (int i = 1; i <= static_cast<int>(lua_objlen(L, values)); ++i)
            for (const char* type : types)
            {
                // Generated code checks arguments by their place from the bottom.
                lua_rawgeti(L, values, i);
                const int value = lua_gettop(L);
                tolua_Error expectedError{};
                tolua_Error error{};
                const int expected = tolua_isusertype(L, value, type, 0, &expectedError);
                EXPECT_EQ(Hx::Script::IsUserType(L, value, type, 0, &error), expected)
                    << "value " << i << " as " << type << ", round " << round;
                lua_pop(L, 1);
            }
    lua_pop(L, 1);
}

// The faster push gives the user data the run time's push gives: one per address and class,
// with the class's metatable and no own fields; an address known under a base class is
// changed to the more special one, as the run time does.
TEST_F(ScriptBindingShortcutsTest, PushesAgreeWithTheRunTime)
{
    Hx::GameObject* object = MakeObject();
    object->Initialize(0);
    void* transform = &object->GetTransform();

    Hx::Script::PushUserType(L, object, "GameObject");
    tolua_pushusertype(L, object, "GameObject");
    Hx::Script::PushUserType(L, object, "GameObject");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    EXPECT_TRUE(lua_rawequal(L, -1, -3));
    lua_getmetatable(L, -1);
    luaL_getmetatable(L, "GameObject");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getfenv(L, -3);
    EXPECT_TRUE(lua_rawequal(L, -1, TOLUA_NOPEER));
    lua_settop(L, 0);

    Hx::Script::PushUserType(L, transform, "Component");
    Hx::Script::PushUserType(L, transform, "Transform");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_getmetatable(L, -1);
    luaL_getmetatable(L, "Transform");
    EXPECT_TRUE(lua_rawequal(L, -1, -2));
    lua_settop(L, 0);

    Hx::Script::PushUserType(L, nullptr, "Vec3");
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_settop(L, 0);
}

// A math value made for a script lives in its script value: kept in a table it keeps its
// value through collections while other values come and go, and once dropped it is
// collected. Made by the math classes and by another class's function alike.
TEST_F(ScriptBindingShortcutsTest, ReturnedValuesKeepTheirValuesThroughCollections)
{
    Hx::GameObject* object = MakeObject();
    object->Initialize(0);
    object->GetTransform().SetPos(Hx::Vec3(0.0f, 0.0f, 0.0f));
    SetGlobal("object", object, "GameObject");
    ASSERT_EQ(ErrorOf("kept = {} "
                      "for i = 1, 300 do kept[i] = Vec3(i, 0, 0):Cross(Vec3(0, 1, 0)) end "
                      "kept.dir = object:GetTransform():GetDir() "
                      "kept.m = Mtx44:Translate(1, 2, 3) * Mtx44:Scale(2, 2, 2) "
                      "kept.n = Mtx33(5) "
                      "weak = setmetatable({}, {__mode = 'v'}) "
                      "weak[1] = Vec3(1, 0, 0):Cross(Vec3(0, 1, 0)) weak[2] = Mtx44:Identity() "
                      "for i = 1, 20000 do local garbage = Vec3(i, i, i) * 2 + Vec3(1) end "
                      "collectgarbage('collect') collectgarbage('collect')"),
              "");
    // (i, 0, 0) x (0, 1, 0) = (0, 0, i).
    EXPECT_EQ(Eval("(function() local wrong = 0 for i = 1, 300 do "
                   "if kept[i] ~= Vec3(0, 0, i) then wrong = wrong + 1 end end return wrong end)()"),
              "0");
    ASSERT_EQ(ErrorOf("object:GetTransform():SetPos(kept.dir)"), "");
    EXPECT_EQ(Eval("object:GetTransform():GetPosZ(), tolua.type(kept.dir)"), "1, const Hx::Vec3");
    EXPECT_EQ(Eval("kept.m:GetColumn(3), kept.m:RowCol(1, 1), kept.n:getComponent(8)"), "1 2 3 1, 2, 5");
    EXPECT_EQ(Eval("weak[1] == nil, weak[2] == nil"), "true, true");
}

// A value is the object C++ code is given: a write through the pointer it gets shows in the
// script value, and a method that returns its own object by reference returns the script
// value itself, which keeps it alive while the result is held.
TEST_F(ScriptBindingShortcutsTest, ValuesAreWrittenInPlace)
{
    ASSERT_EQ(ErrorOf("v = Vec3(1, 2, 3)"), "");
    lua_getglobal(L, "v");
    auto* v = static_cast<Hx::Vec3*>(Hx::Script::ToUserType(L, -1, nullptr));
    lua_pop(L, 1);
    ASSERT_NE(v, nullptr);
    v->x = 9.0f;
    EXPECT_EQ(Eval("v"), "9 2 3");
    ASSERT_EQ(ErrorOf("v:setComponent(2, 7)"), "");
    EXPECT_EQ(v->z, 7.0f);

    ASSERT_EQ(ErrorOf("n = Vec3(3, 4, 0):NormalizeThis() m = Mtx44:Identity():ScaleThis(2, 3, 4) "
                      "for i = 1, 20000 do local garbage = Vec3(i, i, i) * 2 end "
                      "collectgarbage('collect') collectgarbage('collect')"),
              "");
    EXPECT_EQ(Eval("n, m:RowCol(2, 2), tolua.type(n), tolua.type(m)"), "0.6 0.8 0, 4, Vec3, Mtx44");
}

// A value where another type is expected, or another type where a value is expected, is
// refused with the binding's error, never read as the wrong thing.
TEST_F(ScriptBindingShortcutsTest, WrongTypesRaiseErrors)
{
    Hx::GameObject* object = MakeObject();
    object->Initialize(0);
    SetGlobal("object", object, "GameObject");
    const char* cases[][2] = {
        {"Vec3.Cross(object:GetTransform(), Vec3())",
         "error in function 'Cross'.\n     argument #1 is 'Transform'; 'const Vec3' expected.\n"},
        {"Vec3.Cross(Vec2(1, 2), Vec3())",
         "error in function 'Cross'.\n     argument #1 is 'Vec2'; 'const Vec3' expected.\n"},
        {"Vec3(1, 2, 3):Cross(Vec4())",
         "error in function 'Cross'.\n     argument #2 is 'Vec4'; 'const Vec3' expected.\n"},
        {"Vec3.Dot(5, Vec3())", "error in function 'Dot'.\n     argument #1 is 'number'; 'const Vec3' expected.\n"},
        {"Vec3.Dot(newproxy(), Vec3())",
         "error in function 'Dot'.\n     argument #1 is 'userdata'; 'const Vec3' expected.\n"},
        {"Mtx44.Det(Mtx33())", "error in function 'Det'.\n     argument #1 is 'Mtx33'; 'const Mtx44' expected.\n"},
        {"Transform.GetPosX(Vec3(1, 2, 3))",
         "error in function 'GetPosX'.\n     argument #1 is 'Vec3'; 'const Transform' expected.\n"},
        {"GameObject.GetTransform(Mtx44())",
         "error in function 'GetTransform'.\n     argument #1 is 'Mtx44'; 'GameObject' expected.\n"},
        {"Vec3.NormalizeThis(Hx.Input_:Get3DMouseRot())",
         "error in function 'NormalizeThis'.\n     argument #1 is 'const Vec3'; 'Vec3' expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ErrorOf(c[0]), At + c[1]) << c[0];
    // The run time's cast reads an address from the user data, which a value does not hold.
    EXPECT_EQ(ErrorOf("tolua.cast(Vec3(1, 2, 3), 'Vec2')"), At + "a math value cannot be cast to 'Vec2'");
    EXPECT_EQ(Eval("(function() local v = Vec3(1, 2, 3) return rawequal(tolua.cast(v, 'const Vec3'), v) end)()"),
              "true");
}

// An active Lua logic object's script value and its transform's stay while it is active (so
// each frame does not make new ones) and can be collected once it has gone.
TEST_F(ScriptBindingShortcutsTest, ActiveObjectsKeepTheirScriptValuesUntilTheyGo)
{
    ASSERT_EQ(ErrorOf("function Nothing(object, dt) end"), "");
    Hx::GameObject* object = MakeObject({Hx::CID_LuaLogic});
    auto* logic = static_cast<Hx::LuaLogic*>(object->GetComponent(Hx::CID_LuaLogic));
    logic->SetUpdateFunction("Nothing");
    object->Initialize(0);
    const std::string handle =
        "ActiveLuaGameObjects.objects[" + std::to_string(logic->GetObjectReference()) + "]";
    ASSERT_EQ(ErrorOf("weak = setmetatable({}, {__mode = 'v'}) weak[1] = " + handle +
                      ":get() weak[2] = weak[1]:GetTransform() collectgarbage('collect')"),
              "");
    EXPECT_EQ(Eval("weak[1] ~= nil, weak[2] ~= nil"), "true, true");

    object->Destroy();
    factory.VUpdate(0.0f);
    ASSERT_EQ(ErrorOf("collectgarbage('collect') collectgarbage('collect')"), "");
    EXPECT_EQ(Eval("weak[1] == nil, weak[2] == nil"), "true, true");
}

} // namespace
