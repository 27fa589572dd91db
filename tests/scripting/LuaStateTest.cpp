/*
 * Checks how the engine's Lua state is configured, opened, published and closed, how it runs
 * script from text and from files, and what is written when a script fails. Script tests use the
 * fixture's `lua`; Eval gives results as text, and ErrorOf gives the error message or an empty
 * string. Failing text chunks report on stdout and failing files on stderr, so a test captures the
 * matching stream just before the call.
 */
#include "scripting/LuaState.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "scripting/LuaDumpStack.h"
#include "scripting/LuaPrintf.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/scripting/ScriptFixture.h"

#include <gmock/gmock.h>
#include <string>

namespace
{

using namespace Hx;
using testing::HasSubstr;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

TEST(LuaStateConfigure, ScriptFolderFromSectionGlobal)
{
    TempFolder folder;
    LuaState lua;
    ConfigFile config("core_config");
    lua.configure(config);
    EXPECT_EQ(lua.GetScriptFolder(), "LuaScripts/");

    folder.Write("config/core_config.ini", "[Global]\nLuaFilePath=scripts\n");
    lua.configure(config);
    // The slash is appended without a look at the configured text, so `scripts` gives `scripts/`
    // here and `scripts/` gives `scripts//` below. One ConfigFile object serves all three calls,
    // so configure must see what the file holds at that moment.
    EXPECT_EQ(lua.GetScriptFolder(), "scripts/");
    folder.Write("config/core_config.ini", "[Global]\nLuaFilePath=scripts/\n");
    lua.configure(config);
    EXPECT_EQ(lua.GetScriptFolder(), "scripts//");
}

TEST(LuaStateLifetime, PublishedUntilDestroyed)
{
    {
        LuaState lua;
        EXPECT_EQ(lua.GetState(), nullptr);
        EXPECT_FALSE(lua.executeString("x = 1"));
        lua.initialize();
        LuaState::SetInstance(&lua);
        EXPECT_NE(lua.GetState(), nullptr);
        lua.close();
        EXPECT_EQ(lua.GetState(), nullptr);
        EXPECT_FALSE(LuaState::executeFile("init_lua_stuff.lua"));
    }
    // The destructor withdraws the published pointer; otherwise static calls would reach a
    // destroyed object.
    EXPECT_EQ(LuaState::GetInstance(), nullptr);
}

class LuaStateTest : public ScriptFixture
{
protected:
    Debug::GlobalLogger logger;
};

TEST_F(LuaStateTest, StartUpScriptDefinesTheObjectTable)
{
    lua.executeInitScript();
    EXPECT_EQ(Eval("type(ActiveLuaGameObjects), type(ActiveLuaGameObjects.objects), "
                   "type(ActiveLuaGameObjects.update), current_race_state"),
              "table, table, function, 0");
}

// The update loop of the start-up script: the free-list entry that luaL_ref keeps at key 0
// is not an object, and one failing object does not keep the others from updating.
TEST_F(LuaStateTest, StartUpScriptUpdatesEveryObject)
{
    lua.executeInitScript();
    // Each handle is user data whose __index table offers get and update. Entry 0 is a plain
    // number, b raises an error and d has no update function, so only a and c can record anything.
    ASSERT_EQ(ErrorOf(R"(
        updated = {}
        local function handle(name, update)
            local proxy = newproxy(true)
            local object = {name = name}
            getmetatable(proxy).__index = {get = function() return object end, update = update}
            return proxy
        end
        local function record(object, dt) updated[#updated + 1] = object.name .. dt end
        local objects = ActiveLuaGameObjects.objects
        objects[0] = 2
        objects[1] = handle("a", record)
        objects[2] = handle("b", function() error("broken", 0) end)
        objects[3] = handle("c", record)
        objects[4] = handle("d", nil)
    )"),
              "");
    // Level 0 keeps Lua from putting a position before the message, so it arrives as plain
    // `broken`. It is raised although c was updated too: a and c append `a0.5` and `c0.5`, two
    // entries.
    EXPECT_EQ(ErrorOf("ActiveLuaGameObjects:update(0.5)"), "broken");
    EXPECT_EQ(Eval("#updated, updated[1] .. updated[2]"), "2, a0.5c0.5");
}

TEST_F(LuaStateTest, MissingFileIsReportedAndTheStackKept)
{
    lua_pushinteger(L, 42);
    CaptureStderr();
    EXPECT_FALSE(LuaState::executeFile("no_such_script.lua"));
    const std::string log = GetCapturedStderr();
    EXPECT_THAT(
        log,
        HasSubstr(
            "warning in function Hx::LuaState::executeFile : cannot open LuaScripts/no_such_script.lua"));
    // The message is still on the stack when it is dumped, in slot 2 above the caller's 42, and
    // must be popped afterwards so that the height is 1 again.
    EXPECT_THAT(log, HasSubstr("[1] - Number: 42\n[2] - String: \"cannot open"));
    EXPECT_EQ(lua_gettop(L), 1);
    lua_pop(L, 1);
}

TEST_F(LuaStateTest, BrokenChunkNamesItselfAndReturnsFalse)
{
    CaptureStdout();
    EXPECT_FALSE(lua.executeString("x = "));
    EXPECT_EQ(GetCapturedStdout(), "[string \"x = \"]:1: unexpected symbol near '<eof>'\n");
    CaptureStdout();
    // The error value is a table, for which lua_tostring gives a null pointer, so (null) is
    // printed in place of a message.
    EXPECT_FALSE(lua.executeString("error({})"));
    EXPECT_EQ(GetCapturedStdout(), "(null)\n");
    EXPECT_TRUE(lua.executeString("current_race_state = 3"));
    EXPECT_EQ(Eval("current_race_state"), "3");
    EXPECT_EQ(lua_gettop(L), 0);
}

// A path is loaded as a path: quotes and Lua in a file name are only a name.
TEST_F(LuaStateTest, FilesRunByPathWhateverTheirNames)
{
    TempFolder folder;
    folder.Write("it's.lua", "ran = (ran or 0) + 1");
    // Were the path pasted into Lua source, this name would end the string and set ran to 100.
    // Loaded as a path, the two files add 1 and then 10, giving 11.
    folder.Write("x'); ran = 100; --.lua", "ran = (ran or 0) + 10");
    EXPECT_TRUE(lua.executePath(folder.path + "/it's.lua"));
    EXPECT_TRUE(lua.executePath(folder.path + "/x'); ran = 100; --.lua"));
    EXPECT_EQ(Eval("ran"), "11");

    folder.Write("fails.lua", "local t = nil\nreturn t.field\n");
    CaptureStderr();
    EXPECT_FALSE(lua.executePath(folder.path + "/fails.lua"));
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("fails.lua:2: attempt to index local 't' (a nil value)"));
    EXPECT_EQ(lua_gettop(L), 0);
}

TEST_F(LuaStateTest, MissingStartUpScriptIsReportedAndTheGameGoesOn)
{
    TempFolder folder;
    folder.Write("config/core_config.ini", "[Global]\nLuaFilePath=nowhere\n");
    LuaState other;
    other.initialize();
    CaptureStderr();
    other.executeInitScript();
    EXPECT_THAT(GetCapturedStderr(), HasSubstr("cannot open nowhere/init_lua_stuff.lua"));
    EXPECT_TRUE(other.executeString("ActiveLuaGameObjects = ActiveLuaGameObjects or {}"));
}

TEST_F(LuaStateTest, DumpStackWritesEveryValue)
{
    lua_pushboolean(L, 1);
    lua_pushnumber(L, 2.5);
    lua_pushstring(L, "text");
    lua_newtable(L);
    lua_pushnil(L);
    CaptureStderr();
    LuaDumpStack(L);
    EXPECT_EQ(GetCapturedStderr(), "[1] - Boolean: true\n[2] - Number: 2.5\n[3] - String: \"text\"\n"
                                   "[4] - Other Type: table - (null)\n[5] - Other Type: nil - (null)\n");
    lua_settop(L, 0);
}

int PrintFromLua(lua_State* L)
{
    LuaPrintf(L, "%s\n", "message");
    return 0;
}

TEST_F(LuaStateTest, PrintfNamesTheRunningScriptLine)
{
    lua_register(L, "report", PrintFromLua);
    CaptureStdout();
    // report() stands on the second line of the chunk, hence the (2). The direct call below has no
    // running script to name, so it prints no prefix.
    EXPECT_EQ(ErrorOf("local x = 1\nreport()"), "");
    EXPECT_EQ(GetCapturedStdout(), "[string \"test\"](2): message\n");
    CaptureStdout();
    LuaPrintf(L, "%d\n", 7);
    EXPECT_EQ(GetCapturedStdout(), "7\n");
}

} // namespace
