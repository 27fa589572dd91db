#pragma once
#include <string>

struct lua_State;

namespace Hx
{

class ConfigFile;

// The process's one Lua interpreter. Start-up initialises it, publishes it and runs the
// start-up script; after that scripts run through it from anywhere on the main thread.
// Script errors never stop the game: they are reported, the failed call is abandoned and
// the caller gets false.
class LuaState
{
public:
    static constexpr const char* InitScriptName = "init_lua_stuff.lua";

    LuaState();
    ~LuaState();
    LuaState(const LuaState&) = delete;
    LuaState& operator=(const LuaState&) = delete;

    static LuaState* GetInstance() { return instance; }
    static void SetInstance(LuaState* state) { instance = state; }
    lua_State* GetState() const { return state; }
    const std::string& GetScriptFolder() const { return scriptFolder; }

    // A fresh interpreter with every standard library, the settings of "core_config", the
    // engine package, and the module also named Hexmoor.
    void initialize();
    // Section "Global", key "LuaFilePath" (default "LuaScripts"): the script folder.
    void configure(ConfigFile& config);
    void registerBindings();

    // Runs a file of the published instance's script folder in its interpreter.
    static bool executeFile(const char* fileName);
    // Runs a file by its own path (a dropped file, the start-up script). The path is never
    // spliced into Lua source, so no name can change what runs.
    bool executePath(const std::string& path);
    // Runs a chunk of text; the chunk names itself in error messages.
    bool executeString(const char* chunk);
    // Runs the start-up script of the script folder.
    void executeInitScript();

    // Closes the interpreter when this object owns it; the state is null afterwards.
    void close();

private:
    static LuaState* instance;

    lua_State* state = nullptr;
    std::string scriptFolder;
    bool ownsState = true;
};

} // namespace Hx
