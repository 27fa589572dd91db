/*
 * Runs the game as a process of its own and judges it from outside. A test writes config,
 * blueprint or script files under the fixture's root, calls Start with command-line options, then
 * checks the wait status, the captured stdout and stderr, and any files left behind. What a run
 * should read has to be on disk before Start. Tests that loop over configurations share one root,
 * so they clear the earlier case's files first. Order checks rest on the order of lines in stdout.
 */
#include "tests/game/GameRunFixture.h"
#include "tests/hexmoor/BlueprintFixture.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

using StartupTest = GameRunFixture;

// A deliberate crash ends the game by its signal (sh reports a child killed by a signal as
// status 128 + signal). A sanitizer build stops it at the faulty store instead, with its own
// report and a failing exit, before any signal or crash handler.
#ifdef TARVIC_SANITIZE
constexpr bool sanitized = true;
#else
// A constant, not an #ifdef around the checks, so both branches of ExpectCrashed are compiled in
// either build and the dump test can use it in its conditions.
constexpr bool sanitized = false;
#endif

// Takes any type with a wait status in `status` and the captured stderr in `err`. The expectations
// don't stop the caller, so its later checks still run after a failure here.
template <typename Run> void ExpectCrashed(const Run& run)
{
    if (sanitized)
    {
        // The exact exit code is left open; any non-zero one will do. The report text below ties
        // the failure to the deliberate null store, so another sanitizer finding doesn't pass for
        // it.
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) != 0) << run.status;
        EXPECT_NE(run.err.find("runtime error: store to null pointer"), std::string::npos) << run.err;
    }
    else
    {
        // Both forms count: the signal can show directly in the wait status, or a shell in between
        // exits normally with 128 + signal, which is 139 for SIGSEGV (11).
        EXPECT_TRUE(WIFSIGNALED(run.status) ||
                    (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 128 + SIGSEGV))
            << run.status;
    }
}

// Returns the rest of each matching line, without the prefix, in the order of the text. Callers
// end the prefix with a space so that the result starts right at the name or value. Without a
// match the result is empty.
std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    // rfind with position 0 can match only at the start of the line, so a prefix further along,
    // say behind a log tag, doesn't count and the rest of the line isn't searched.
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    return lines;
}

TEST_F(StartupTest, SystemsLiveInCreationOrderAndDieInReverse)
{
    const GameRun run = Start("--frames 30 --verbose");
    // WEXITSTATUS means something only for a process that exited by itself, so this check comes
    // first and ends the test if a signal killed the game.
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;

    const std::vector<std::string> configured = LinesStartingWith(run.out, "[core] configured ");
    const std::vector<std::string> initialised = LinesStartingWith(run.out, "[core] initialised ");
    std::vector<std::string> shutDown = LinesStartingWith(run.out, "[core] shut down ");
    // Without the verbose lines the lists would be empty and the comparisons between them would
    // hold without proving anything.
    ASSERT_FALSE(configured.empty());
    EXPECT_EQ(configured, initialised);
    // Reversed in place, the shutdown list must match the creation order: a run that shuts down C,
    // B, A becomes A, B, C.
    std::reverse(shutDown.begin(), shutDown.end());
    EXPECT_EQ(configured, shutDown);
    // The systems built so far, in the creation order of the start-up sequence.
    // clang-format off
    const std::vector<std::string> expected = {
        "MessageSystem",
        "LevelLayerManager",
        "LuaComponentManager",
        "Input",
        "Window",
        "Factory",
        "GameStateManager",
        "EnumLogicManager",
        "MenuManager",
        "Physics",
        "ReplayManager",
        "ComponentManager",
        "Transformer",
        "Graphics",
        "AnimationManager",
        "ResourceManager",
        "GhostEngine",
        "InterpolatorSystem",
        "TriggerManager",
        "GuiManager",
        "AtbManager",
        "LevelEditor",
        "SiteConn",
        "LoudMultiplayerManager",
    };
    // clang-format on
    EXPECT_EQ(configured, expected);

    // The developer log shows the first frame's profile sample of every system, in order.
    std::vector<std::string> sampled = LinesStartingWith(run.out, "[message] Hx::ProfileEvent frame 1 ");
    // Keeps the system's name and drops the measurements after it. The prefix above ends in a
    // space after "frame 1", which keeps out frames 10 to 19 of this 30-frame run.
    for (std::string& line : sampled)
        line = line.substr(0, line.find(' '));
    EXPECT_EQ(sampled, configured);
}

// The dump lists every live object with its children below it, its world position, and each
// component with its id and whether it is active. The start-up script makes a gantry of two
// posts on the first frame; a post's spawner is off in play.
TEST_F(StartupTest, DumpObjectsPrintsTheObjectTreeAtTheEnd)
{
    // The blueprint file written below is XML, and this setting makes the factory's input format
    // agree with it.
    WriteConfig("core_config.ini", "[Factory]\nObjectInFormat=xml\n");
    fs::create_directories(root / "data" / "Objects");
    std::ofstream(root / "data" / "Objects" / "objects.manifest") << "PATH = \"Objects\"\n\"gantry\"\n";
    // A child's own Transform gives its position relative to the parent. With the gantry at (1,
    // 20, 0), the offsets (-4, 0, 2.5) and (4, 0, 0) put the posts at (-3, 20, 2.5) and (5, 20,
    // 0), as the expected tree below lists them.
    std::ofstream(root / "data" / "Objects" / "gantry") << R"(<GameObjectBlueprints>
  <GameObjectBlueprint name="Post">
    <Components>
)" << TransformElement("0", "0", "0") << R"(
      <GameObjectSpawner version="0" Play="0" Pause="1" DevPause="1">
        <String name="Blueprint Name">Post</String>
        <String name="Spawn Event">Never</String>
        <String name="Object Name">Post</String>
      </GameObjectSpawner>
    </Components>
  </GameObjectBlueprint>
  <GameObjectBlueprint name="Gantry">
    <Components>
)" << TransformElement("1", "20", "0") << R"(
    </Components>
    <Children>
      <Child>
        <String name="Blueprint Name">Post</String>
        <Components><Transform>
          <Vector3 name="position"><Float value="-4" /><Float value="0" /><Float value="2.5" /></Vector3>
        </Transform></Components>
      </Child>
      <Child>
        <String name="Blueprint Name">Post</String>
        <Components><Transform>
          <Vector3 name="position"><Float value="4" /><Float value="0" /><Float value="0" /></Vector3>
        </Transform></Components>
      </Child>
    </Children>
  </GameObjectBlueprint>
</GameObjectBlueprints>
)";
    fs::create_directories(root / "data" / "LuaScripts");
    // The update function is called every frame, so the global `gantry` serves as a guard: it is
    // nil on the first call and set from then on. Three frames therefore still give one gantry and
    // two posts, the 3 objects of the header.
    std::ofstream(root / "data" / "LuaScripts" / "init_lua_stuff.lua") << R"(
ActiveLuaGameObjects = { objects = {} }
function ActiveLuaGameObjects.update(self, dt)
    if not gantry then
        gantry = Factory_:CreateObjectL("Gantry")
        gantry:Initialize()
    end
end
)";

    const GameRun run = Start("--frames 3 --dump-objects");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    // substr throws for a position past the end, and find gives npos when no tree was printed.
    // Capped at the size, the result is an empty string, and the comparison below fails with the
    // output shown.
    const std::string tree = run.out.substr(std::min(run.out.find("Object tree: "), run.out.size()));
    // Object ids and names vary with the factory's numbering; the rest is fixed.
    std::vector<std::string> lines;
    std::istringstream in(tree);
    for (std::string line; std::getline(in, line);)
    {
        // Cuts from "object #" up to " blueprint" and puts plain "object" there. The indentation
        // in front stays, since it shows the depth in the tree. The header and component lines
        // don't contain "object #" and pass unchanged.
        const size_t id = line.find("object #");
        if (id != std::string::npos)
            line = line.substr(0, id) + "object" + line.substr(line.find(" blueprint"));
        lines.push_back(line);
    }
    // clang-format off
    const std::vector<std::string> expected = {
        "Object tree: 3 objects",
        "object blueprint \"Gantry\" at (1.000000, 20.000000, 0.000000)",
        "  component Transform [0] active",
        "  object blueprint \"Post\" at (-3.000000, 20.000000, 2.500000)",
        "    component Transform [0] active",
        "    component GameObjectSpawner [3] inactive",
        "  object blueprint \"Post\" at (5.000000, 20.000000, 0.000000)",
        "    component Transform [0] active",
        "    component GameObjectSpawner [3] inactive",
    };
    // clang-format on
    EXPECT_EQ(lines, expected) << run.out << run.err;
    // The same files are still in place, so the script makes its gantry again; only the missing
    // option keeps the tree out of the output.
    EXPECT_EQ(Start("--frames 3").out.find("Object tree: "), std::string::npos);
}

TEST_F(StartupTest, BlueprintsOfTheObjectManifestLoadBeforeTheSystemsStart)
{
    fs::create_directories(root / "data" / "Objects");
    std::ofstream(root / "data" / "Objects" / "objects.manifest")
        << "PATH = \"Objects\"\n\"good\"\n\"bad\"\n";
    std::ofstream(root / "data" / "Objects" / "good")
        << "<GameObjectBlueprints><GameObjectBlueprint name=\"A\" />"
           "<GameObjectBlueprint name=\"B\" /></GameObjectBlueprints>";
    // The root element is left open, so the parser rejects the file. The two blueprints of "good"
    // must still be counted, which shows that one bad file doesn't undo the others.
    std::ofstream(root / "data" / "Objects" / "bad") << "<GameObjectBlueprints>";
    const GameRun run = Start("--frames 1 --verbose");
    EXPECT_EQ(LinesStartingWith(run.out, "[startup] "), (std::vector<std::string>{
                                                            "ArrowKeyLeaning 0",
                                                            "AntiAliasing 1",
                                                            "2 blueprints from Objects/objects.manifest",
                                                        }));
    EXPECT_NE(
        run.err.find("Failed to add a malformed blueprint file to the Factory.  [Objects/bad] was bad."),
        std::string::npos)
        << run.err;
}

TEST_F(StartupTest, AnInitialLevelThatIsNotRegisteredIsReported)
{
    // A null `ini` means that no tarvic.ini is written at all. "Quit" is accepted without a
    // report, while "Nowhere" must be reported and the game still exits with 0.
    const struct
    {
        const char* ini;
        bool reported;
    } cases[] = {
        {nullptr, false}, {"[Dev]\nInitialLevel=Quit\n", false}, {"[Dev]\nInitialLevel=Nowhere\n", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini ? c.ini : "no tarvic.ini");
        // Removes the file of the previous case; otherwise a case without an ini would run on old
        // settings.
        fs::remove_all(root / "data" / "config");
        if (c.ini)
            WriteConfig("tarvic.ini", c.ini);
        const GameRun run = Start("--frames 3");
        EXPECT_EQ(WEXITSTATUS(run.status), 0);
        // Compares two booleans, so the cases that expect no report fail if the message does
        // appear.
        EXPECT_EQ(run.err.find("names no registered level; the game runs without one.") != std::string::npos,
                  c.reported)
            << run.err;
    }
}

// Leaning with the arrow keys is off and the edge smoothing on unless the options say
// otherwise, in the [Options] section and only there, by "true" or "false" in any case.
TEST_F(StartupTest, OnOffSettingsComeFromTheOptions)
{
    // The two settings have opposite defaults, which tells "read as off" from "ignored":
    // AntiAliasing=off gives 0 although the default is 1, so a value that is present but unknown
    // counts as off. The same key under [Dev] leaves the default standing.
    const struct
    {
        const char* setting;
        const char* ini;
        const char* value;
    } cases[] = {
        {"ArrowKeyLeaning", "[Options]\nArrowKeyLeaning=true\n", "1"},
        {"ArrowKeyLeaning", "[Options]\nArrowKeyLeaning=TRUE\n", "1"},
        {"ArrowKeyLeaning", "[Options]\nArrowKeyLeaning=false\n", "0"},
        {"ArrowKeyLeaning", "[Options]\nArrowKeyLeaning=yes\n", "0"},
        {"ArrowKeyLeaning", "[Dev]\nArrowKeyLeaning=true\n", "0"},
        {"ArrowKeyLeaning", nullptr, "0"},
        {"AntiAliasing", "[Options]\nAntiAliasing=false\n", "0"},
        {"AntiAliasing", "[Options]\nAntiAliasing=FALSE\n", "0"},
        {"AntiAliasing", "[Options]\nAntiAliasing=true\n", "1"},
        {"AntiAliasing", "[Options]\nAntiAliasing=off\n", "0"},
        {"AntiAliasing", "[Dev]\nAntiAliasing=false\n", "1"},
        {"AntiAliasing", nullptr, "1"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini ? c.ini : "no tarvic.ini");
        fs::remove_all(root / "data" / "config");
        if (c.ini)
            WriteConfig("tarvic.ini", c.ini);
        const GameRun run = Start("--frames 1 --verbose");
        // Comparing with a list of one element also demands that the setting is logged exactly
        // once.
        EXPECT_EQ(LinesStartingWith(run.out, std::string("[startup] ") + c.setting + " "),
                  std::vector<std::string>{c.value})
            << run.out;
    }
}

// Start-up step 8: the script of section "Global"'s folder runs before any system exists;
// a broken one is reported and the game runs on.
TEST_F(StartupTest, StartUpScriptRunsBeforeTheSystems)
{
    WriteConfig("core_config.ini", "[Global]\nLuaFilePath=scripts\n");
    fs::create_directories(root / "data" / "scripts");
    // Concatenating nil is an error in Lua, hence the tostring around the instance, which is nil
    // as long as no Input system exists. The rawequal shows that Hexmoor and Hx are one and the
    // same table.
    std::ofstream(root / "data" / "scripts" / "init_lua_stuff.lua")
        << "print('[lua] start-up script, input ' .. tostring(Hx.Input_:GetInstance()) .. ', ' .. "
           "tostring(rawequal(Hexmoor, Hx)))\n";
    GameRun run = Start("--frames 2 --verbose");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    const size_t script = run.out.find("[lua] start-up script, input nil, true\n");
    ASSERT_NE(script, std::string::npos) << run.out;
    // Both texts come from the same captured stdout, so the smaller offset is the one printed
    // earlier.
    EXPECT_LT(script, run.out.find("[core] configured "));

    std::ofstream(root / "data" / "scripts" / "init_lua_stuff.lua") << "ActiveLuaGameObjects = {\n";
    run = Start("--frames 2");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_NE(run.err.find("warning in function Hx::LuaState::executeFile : scripts/init_lua_stuff.lua:2:"),
              std::string::npos)
        << run.err;
}

// With no config folder every setting keeps its default: the splash level (which goes on
// without its pictures in this empty tree), locale "en", arrow-key leaning off, the start-up
// script from "LuaScripts", and no crash handler, so a crash leaves no dump.
TEST_F(StartupTest, NoConfigFolderRunsOnDefaults)
{
    fs::create_directories(root / "data" / "LuaScripts");
    std::ofstream(root / "data" / "LuaScripts" / "init_lua_stuff.lua") << "print('start-up script ran')\n";
    const GameRun run = Start("--frames 5 --verbose");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    EXPECT_NE(run.out.find("[level] entering SplashLevel"), std::string::npos) << run.out;
    // The path in the report carries the locale, so this failed load also shows that "en" was
    // chosen.
    EXPECT_NE(run.err.find("Failed to load Localization file: [data/languages/game_strings_en.xml]"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(LinesStartingWith(run.out, "[startup] ArrowKeyLeaning "), std::vector<std::string>{"0"});
    EXPECT_NE(run.out.find("start-up script ran"), std::string::npos) << run.out;

    const GameRun crash = Start("--frames 5 --crash-test");
    ExpectCrashed(crash);
    EXPECT_FALSE(fs::exists(root / "home/.local/share/morwick/tarvic/TarvicMiniDump.dmp"));
    EXPECT_EQ(crash.err.find("created."), std::string::npos) << crash.err;
}

TEST_F(StartupTest, CrashWritesDumpAndEndsBySignal)
{
    const struct
    {
        const char* type;
        bool dump;
    } cases[] = {{"small", true}, {"Large", true}, {"NONE", false}, {"", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.type);
        // All cases look for the same dump path. A file left by "Large" would otherwise make
        // "NONE" fail.
        fs::remove_all(root / "home");
        WriteConfig("tarvic.ini", std::string("[Dev]\nMiniDumpType=") + c.type + "\n");
        const GameRun run = Start("--crash-test");
        const fs::path dump = root / "home/.local/share/morwick/tarvic/TarvicMiniDump.dmp";
        ExpectCrashed(run);
        // A sanitizer build ends at the faulty store before the handler can run, so there no dump
        // is expected for any type.
        EXPECT_EQ(fs::exists(dump), c.dump && !sanitized);
        if (c.dump && !sanitized)
        {
            EXPECT_NE(run.err.find(dump.string() + " created."), std::string::npos) << run.err;
            const std::string text = ReadFile(dump);
            // 11 is SIGSEGV on Linux, the signal that the crash test raises by its null store.
            EXPECT_NE(text.find("signal: 11"), std::string::npos);
            EXPECT_NE(text.find("backtrace:"), std::string::npos);
            EXPECT_NE(text.find("modules:"), std::string::npos);
        }
    }
}

TEST_F(StartupTest, BadOptionsAreRefused)
{
    // The first entry spells out std::pair so that the list's element type can be deduced; the
    // braces of the others convert to it. A period of 0 is refused, and so is "2x", where a number
    // is followed by other text.
    for (const auto& [arguments, reason] :
         {std::pair{"--frames many", "--frames needs a whole number"},
          {"--dump-objects-every 0", "--dump-objects-every needs a whole number"},
          {"--dump-objects-every 2x", "--dump-objects-every needs a whole number"},
          {"--draw-every 0", "--draw-every needs a whole number"}})
    {
        const GameRun run = Start(arguments);
        ASSERT_TRUE(WIFEXITED(run.status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(run.status), 2) << arguments;
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
}

// The tree is printed after every Nth frame, headed by the frame, and once more at the end.
TEST_F(StartupTest, DumpObjectsEveryPrintsTheTreeAtSampledFrames)
{
    const GameRun run = Start("--frames 5 --dump-objects-every 2 --dump-objects");
    ASSERT_TRUE(WIFEXITED(run.status)) << run.err;
    EXPECT_EQ(WEXITSTATUS(run.status), 0) << run.err;
    std::vector<std::string> headers;
    std::istringstream in(run.out);
    // Keeps any text before the tree's title and the 11 characters of "Object tree" itself,
    // dropping the object count, so "After frame 2: Object tree: 3 objects" would become "After
    // frame 2: Object tree".
    for (std::string line; std::getline(in, line);)
        if (line.find("Object tree: ") != std::string::npos)
            headers.push_back(line.substr(0, line.find("Object tree: ") + 11));
    // With a period of 2, five frames give dumps after frames 2 and 4. The last header has no
    // frame in front because it comes from --dump-objects at the end.
    const std::vector<std::string> expected = {"After frame 2: Object tree", "After frame 4: Object tree",
                                               "Object tree"};
    EXPECT_EQ(headers, expected) << run.out;
}

} // namespace
