#pragma once
#include "scripting/LuaState.h"

#include <gtest/gtest.h>
#include <lua.hpp>
#include <string>

// A fresh, published Lua state with the engine package for each test, and two ways to ask
// it something: Eval gives the results of an expression as text, ErrorOf the error that a
// piece of code raises.
class ScriptFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lua.initialize();
        Hx::LuaState::SetInstance(&lua);
        L = lua.GetState();
        ASSERT_EQ(ErrorOf(Helpers), "");
    }

    // The results of `return expression`, joined by ", ": numbers as "%g", vectors and
    // matrices as their components, anything else through tostring. A failure gives
    // "error: " and the message.
    std::string Eval(const std::string& expression)
    {
        const std::string code = "return Show(" + expression + ")";
        if (luaL_loadbuffer(L, code.data(), code.size(), "eval") != 0 || lua_pcall(L, 0, 1, 0) != 0)
        {
            const std::string message = std::string("error: ") + lua_tostring(L, -1);
            lua_pop(L, 1);
            return message;
        }
        const std::string text = lua_tostring(L, -1);
        lua_pop(L, 1);
        return text;
    }

    // How an error from the first line of an ErrorOf chunk begins; one raised inside a bound
    // function carries the script line that called it too.
    static inline const std::string At = "[string \"test\"]:1: ";

    // The error message that running code raises, or "" when it runs through.
    std::string ErrorOf(const std::string& code)
    {
        if (luaL_loadbuffer(L, code.data(), code.size(), "test") == 0 && lua_pcall(L, 0, 0, 0) == 0)
            return "";
        const char* text = lua_tostring(L, -1);
        const std::string message = text ? text : "(no text)";
        lua_pop(L, 1);
        return message;
    }

    Hx::LuaState lua;
    lua_State* L = nullptr;

private:
    static constexpr const char* Helpers = R"(
        local sizes = {Vec2 = 2, Vec3 = 3, Vec4 = 4, Mtx33 = 9, Mtx44 = 16}
        local function one(value)
            if type(value) == "number" then
                return string.format("%g", value)
            end
            local kind = tolua.type(value):gsub("^const ", "")
            if type(value) == "userdata" and sizes[kind] then
                local parts = {}
                for i = 0, sizes[kind] - 1 do
                    parts[#parts + 1] = string.format("%g", value:getComponent(i))
                end
                return table.concat(parts, " ")
            end
            return tostring(value)
        end
        function Show(...)
            local parts = {}
            for i = 1, select("#", ...) do
                parts[i] = one((select(i, ...)))
            end
            return table.concat(parts, ", ")
        end
    )";
};
