#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A folder of the tree that the game writes into: a real folder of links to the game's files
// in place of the link to the whole folder, so nothing is written into the source tree.
void MakeWritable(const fs::path& data, const std::string& folder)
{
    const fs::path target = fs::read_symlink(data / folder);
    fs::remove(data / folder);
    fs::create_directories(data / folder);
    if (fs::exists(target))
        for (const fs::directory_entry& entry : fs::directory_iterator(target))
            fs::create_symlink(entry.path(), data / folder / entry.path().filename());
}

void TurnOnDeveloperSwitches(const OneLevelTree& tree)
{
    const fs::path config = tree.root / "data" / "config";
    const std::string core = ReadFile((config / "core_config.ini").string());
    std::ofstream(config / "core_config.ini")
        << std::regex_replace(core, std::regex("DevKeys=false"), "DevKeys=true");
    const std::string ini = ReadFile((config / "tarvic.ini").string());
    std::ofstream(config / "tarvic.ini")
        << std::regex_replace(ini, std::regex("\\[Dev\\]\n"), "[Dev]\nEditorEnabled=true\n");
}

// A script that leaves a file named `mark` in `folder` when it runs.
std::string MarkingScript(const fs::path& folder, const std::string& mark)
{
    return "local f = assert(io.open('" + (folder / mark).string() + "', 'w'))\nf:write('ran')\nf:close()\n";
}

// A tetrahedron with texture coordinates and normals on every corner.
const char* const DroppedMesh =
    "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
    "vt 0 0\nvt 1 0\nvt 0 1\n"
    "vn 0 0 -1\nvn 0 -1 0\nvn -1 0 0\nvn 0.577 0.577 0.577\n"
    "f 1/1/1 3/3/1 2/2/1\nf 1/1/2 2/2/2 4/3/2\nf 1/1/3 4/3/3 3/2/3\nf 2/1/4 3/2/4 4/3/4\n";

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

const std::string CampaignSet =
    OneLevelTree::RaceSet("Dockside Sprint", "The first race.", "campaign_1.xml", 1, true);

// With the developer switches on, in the first campaign race ("GO!" on frame 283): F3 turns the
// physics debug view on, Alt+Z held for ten frames hides the GUI once; dropped Lua files run by
// their path, however long and whatever their name says; a dropped mesh becomes a converted mesh,
// an object description from the template and an icon, and a second mesh whose description and
// icon exist keeps them; the new icon dropped spawns the blueprint at the editor's cursor, warning
// that no layer receives it; Page Down ends the race as not real: no rank, no name entry.
TEST(DeveloperPeriphery, RaceKeysAndDroppedFiles)
{
    const OneLevelTree tree("dev-race", "CampaignLevel", "gallery", CampaignSet);
    TurnOnDeveloperSwitches(tree);
    const fs::path data = tree.root / "data";
    for (const char* folder : {"Objects", "meshes", "icons"})
        MakeWritable(data, folder);
    const fs::path drops = tree.root / "drops";
    fs::create_directories(drops);

    const fs::path plain = drops / "plain.lua";
    std::ofstream(plain) << MarkingScript(tree.root, "ran_plain");
    // Formatted into "dofile('%s')", this name would run the command that follows it.
    const fs::path hostile =
        tree.root.string() + "/x'); os.execute('touch " + tree.root.string() + "/pwned')--.lua";
    fs::create_directories(hostile.parent_path());
    std::ofstream(hostile) << MarkingScript(tree.root, "ran_hostile");
    fs::path deep = drops;
    for (int i = 0; i < 11; ++i)
        deep /= std::string(200, static_cast<char>('a' + i));
    fs::create_directories(deep);
    const fs::path longScript = deep / "long.lua";
    ASSERT_GT(longScript.string().size(), 2048u);
    std::ofstream(longScript) << MarkingScript(tree.root, "ran_long");

    std::ofstream(drops / "dropbox.obj") << DroppedMesh;
    // The new blueprint makes objects like any other.
    std::ofstream(drops / "make.lua") << "Factory_:CreateObjectL('dropbox'):Initialize()\n";
    std::ofstream(drops / "keptbox.obj") << DroppedMesh;
    const std::string keptDescription =
        "<GameObjectBlueprints><GameObjectBlueprint name=\"keptbox\" /></GameObjectBlueprints>\n";
    std::ofstream(data / "Objects" / "keptbox.xml") << keptDescription;
    std::ofstream(data / "icons" / "keptbox.png") << "my own icon";

    const std::string keys = "283\n"
                             "290 key_F3\n291\n"
                             "300 key_ALT key_Z\n310\n"
                             "320 drop " +
                             plain.string() +
                             "\n"
                             "330 drop " +
                             hostile.string() +
                             "\n"
                             "340 drop " +
                             longScript.string() +
                             "\n"
                             "350 drop " +
                             (drops / "dropbox.obj").string() +
                             "\n"
                             "360 drop " +
                             (drops / "keptbox.obj").string() +
                             "\n"
                             "370 drop " +
                             (drops / "make.lua").string() +
                             "\n"
                             "380 drop " +
                             (data / "icons" / "dropbox.png").string() +
                             "\n"
                             "400 key_PAGEDOWN\n401\n";
    const OneLevelTree::Output output = tree.Play({"race", keys, 460, 30, ""});

    EXPECT_EQ(Count(output.out, "[devkey] physics debug drawing on"), 1u) << output.out.substr(0, 3000);
    EXPECT_EQ(Count(output.out, "[gui] hidden"), 1u);
    EXPECT_EQ(Count(output.out, "[gui] shown"), 0u);

    EXPECT_TRUE(fs::exists(tree.root / "ran_plain"));
    EXPECT_TRUE(fs::exists(tree.root / "ran_hostile"));
    EXPECT_FALSE(fs::exists(tree.root / "pwned"));
    EXPECT_TRUE(fs::exists(tree.root / "ran_long"));

    const std::string description = ReadFile((data / "Objects" / "dropbox.xml").string());
    EXPECT_NE(description.find("<GameObjectBlueprint name=\"dropbox\">"), std::string::npos) << description;
    EXPECT_NE(description.find("<String name=\"Mesh\">dropbox.msh</String>"), std::string::npos);
    EXPECT_EQ(description.find("UsedForObj"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(data / "meshes" / "dropbox.mdl"));
    EXPECT_EQ(ReadFile((data / "icons" / "dropbox.png").string()),
              ReadFile(TARVIC_SOURCE_DIR "/content/icons/default.png"));
    EXPECT_NE(output.out.find("file: dropbox\n"), std::string::npos);
    EXPECT_NE(output.out.find("saved: Objects/dropbox.xml\n"), std::string::npos);

    EXPECT_EQ(ReadFile((data / "Objects" / "keptbox.xml").string()), keptDescription);
    EXPECT_EQ(ReadFile((data / "icons" / "keptbox.png").string()), "my own icon");
    EXPECT_TRUE(fs::is_regular_file(data / "meshes" / "keptbox.mdl"));
    const ObjectDump run(output.out);
    ASSERT_NE(run.At(360), nullptr);
    ASSERT_NE(run.At(390), nullptr);
    EXPECT_EQ(run.At(360)->All("dropbox").size(), 0u);
    // One from the script, one from the icon, which stands at the editor's cursor.
    EXPECT_EQ(run.At(390)->All("dropbox").size(), 2u);
    const ObjectDump::Object* cursor = run.At(390)->First("ViewerCursor");
    ASSERT_NE(cursor, nullptr);
    EXPECT_NE(run.At(390)->Near("dropbox", cursor->at), nullptr);
    EXPECT_EQ(Count(output.err, "WITHOUT an Active Layer"), 1u) << output.err.substr(0, 3000);

    const size_t finish = output.out.find("DevKey> RaceFinish");
    ASSERT_NE(finish, std::string::npos);
    EXPECT_NE(output.out.find("Finish!!", finish), std::string::npos);
    EXPECT_EQ(output.out.find("Ranking is"), std::string::npos);
}

// Without the editor switch a dropped script does not run.
TEST(DeveloperPeriphery, DroppedFilesNeedTheEditor)
{
    const OneLevelTree tree("dev-race-off", "CampaignLevel", "gallery", CampaignSet);
    const fs::path script = tree.root / "plain.lua";
    std::ofstream(script) << MarkingScript(tree.root, "ran_plain");
    tree.Play({"race", "283\n300 drop " + script.string() + "\n", 320, 60, ""});
    EXPECT_FALSE(fs::exists(tree.root / "ran_plain"));
}

// A blueprint file with two boxes dropped on the object viewer makes both; Up selects the
// first, the right mouse button dragged 10 pixels a frame for 30 frames turns it by 3 radians
// about the camera's up. The camera starts at (24, 70, 26) facing the origin with z up, so its up
// is r x f for f = -p/|p| and r = f x z normalised: its x is -0.1075, and the box's right axis
// (1, 0, 0) turned by 3 about it ends at x = cos 3 + (1 - cos 3) 0.1075^2. Backspace removes the
// selection, then the other box; Space brings the light to the camera.
TEST(DeveloperPeriphery, ObjectViewerTurnsAndRemovesADroppedBlueprint)
{
    const OneLevelTree tree("dev-viewer", "ObjectViewerLevel", "gallery", CampaignSet);
    TurnOnDeveloperSwitches(tree);
    const fs::path boxes = tree.root / "viewboxes.xml";
    const std::string box = R"(  <GameObjectBlueprint name="NAME">
    <Components>
      <Transform version="0" Play="1" Pause="1" DevPause="1">
        <Vector3 name="position"><Float value="X" /><Float value="0" /><Float value="1" /></Vector3>
        <Vector3 name="scale"><Float value="2" /><Float value="2" /><Float value="2" /></Vector3>
      </Transform>
      <RenderMesh version="0" Play="1" Pause="1" DevPause="1">
        <String name="Mesh">cube.msh</String>
        <Integer name="Material Count" value="1" />
        <String name="Material1">crate</String>
      </RenderMesh>
    </Components>
  </GameObjectBlueprint>
)";
    std::ofstream(boxes) << "<?xml version=\"1.0\" ?>\n<GameObjectBlueprints>\n"
                         << std::regex_replace(std::regex_replace(box, std::regex("NAME"), "ViewBox"),
                                               std::regex("\"X\""), "\"-3\"")
                         << std::regex_replace(std::regex_replace(box, std::regex("NAME"), "OtherBox"),
                                               std::regex("\"X\""), "\"3\"")
                         << "</GameObjectBlueprints>\n";

    // The drag happens left of the tweak bars' column, the pointer there before the button goes
    // down (the viewer shows the editor's GUI, whose bars take the clicks over them).
    const std::string turn = "30 drop " + boxes.string() +
                             "\n40 key_UP\n41 mouse=20,120\n"
                             "50 mouse_BUTTON2 mouse_DX=10\n80\n";
    const OneLevelTree::Output turned = tree.Play({"turn", turn, 100, 10, "object-viewer", "640x480"});
    const ObjectDump turnRun(turned.out);
    ASSERT_NE(turnRun.At(90), nullptr);
    EXPECT_EQ(turnRun.At(90)->All("ViewBox").size(), 1u);
    EXPECT_EQ(turnRun.At(90)->All("OtherBox").size(), 1u);
    EXPECT_EQ(Count(turned.out, "[viewer] ViewBox turned"), 30u);
    const std::smatch last = [&]
    {
        std::smatch match, found;
        for (auto at = turned.out.cbegin(); std::regex_search(
                 at, turned.out.cend(), match,
                 std::regex(R"(ViewBox turned, right axis \(([-0-9.]+) ([-0-9.]+) ([-0-9.]+)\))"));
             at = match.suffix().first)
            found = match;
        return found;
    }();
    ASSERT_EQ(last.size(), 4u);
    const double upX = -0.1075;
    EXPECT_NEAR(std::stod(last[1]), std::cos(3.0) + (1 - std::cos(3.0)) * upX * upX, 0.005);

    // The same run drops a script and a mesh: the script runs, the mesh is converted with an
    // object description from the viewer's template.
    const fs::path data = tree.root / "data";
    for (const char* folder : {"ViewerObjects", "meshes"})
        MakeWritable(data, folder);
    std::ofstream(tree.root / "viewer.lua") << MarkingScript(tree.root, "ran_viewer");
    std::ofstream(tree.root / "viewedmesh.obj") << DroppedMesh;
    const std::string removal = "30 drop " + boxes.string() +
                                "\n40 key_UP\n41\n50 key_BACK\n51\n60 key_BACK\n61\n"
                                "65 drop " +
                                (tree.root / "viewer.lua").string() + "\n66 drop " +
                                (tree.root / "viewedmesh.obj").string() + "\n70 key_SPACE\n71\n";
    const OneLevelTree::Output removed = tree.Play({"remove", removal, 80, 5, ""});
    EXPECT_TRUE(fs::exists(tree.root / "ran_viewer"));
    const std::string description = ReadFile((data / "ViewerObjects" / "viewedmesh.xml").string());
    EXPECT_NE(description.find("<GameObjectBlueprint name=\"viewedmesh\">"), std::string::npos)
        << description;
    EXPECT_NE(description.find("<String name=\"Mesh\">viewedmesh.msh</String>"), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(data / "meshes" / "viewedmesh.mdl"));
    const ObjectDump removeRun(removed.out);
    ASSERT_NE(removeRun.At(45), nullptr);
    ASSERT_NE(removeRun.At(55), nullptr);
    ASSERT_NE(removeRun.At(70), nullptr);
    EXPECT_EQ(removeRun.At(45)->All("ViewBox").size(), 1u);
    EXPECT_EQ(removeRun.At(55)->All("ViewBox").size(), 0u);
    EXPECT_EQ(removeRun.At(55)->All("OtherBox").size(), 1u);
    EXPECT_EQ(removeRun.At(70)->All("OtherBox").size(), 0u);
    // Space puts the light where the camera is.
    ASSERT_NE(removeRun.At(75), nullptr);
    const ObjectDump::Object* light = removeRun.At(75)->First("lightpoint");
    const ObjectDump::Object* camera = removeRun.At(75)->First("ViewerCamera");
    ASSERT_NE(light, nullptr);
    ASSERT_NE(camera, nullptr);
    EXPECT_LT(light->at.DistanceTo(camera->at), 0.01);
    EXPECT_GT(removeRun.At(60)->First("lightpoint")->at.DistanceTo(camera->at), 1.0);
}

// The course test level from its start: the camera and the three test objects stand in its
// scene, in developer pause; two right clicks on the same spot, the middle of the screen, pick
// two objects in turn, and Tab opens the picked object's bar at (0, 300), where it is seen: the
// bars' near-black panel with its white labels, 225 wide, in the left-hand column below the
// middle of the 1024x768 screen.
TEST(DeveloperPeriphery, KelvarLevelShowsAndPicksItsThreeTestObjects)
{
    const OneLevelTree tree("dev-kelvar", "KelvarLevel", "gallery", CampaignSet);
    TurnOnDeveloperSwitches(tree);
    const OneLevelTree::Output output =
        tree.Play({"kelvar", "1 mouse=512,384\n60 mouse_BUTTON2\n61\n70 mouse_BUTTON2\n71\n80 key_TAB\n81\n",
                   120, 30, "kelvar-level", "1024x768"});
    // The scene and the test objects build without a warning.
    EXPECT_EQ(output.err, "");
    const ObjectDump run(output.out);
    ASSERT_NE(run.At(120), nullptr);
    for (const char* name : {"kelvar_camera", "kip", "crow", "salamander"})
        EXPECT_EQ(run.At(120)->All(name).size(), 1u) << name;
    std::vector<std::string> picked;
    const std::regex line(R"(\[kelvar\] picked (\w+))");
    for (auto at = output.out.cbegin(); at != output.out.cend();)
    {
        std::smatch match;
        if (!std::regex_search(at, output.out.cend(), match, line))
            break;
        picked.push_back(match[1]);
        at = match.suffix().first;
    }
    ASSERT_EQ(picked.size(), 2u) << output.out.substr(0, 3000);
    EXPECT_NE(picked[0], picked[1]);
    for (const std::string& name : picked)
        EXPECT_NE(name, "nothing");

    const auto barPixels = [](int left)
    {
        const auto inBar = [left](int x, int y)
        { return x >= left && x < left + 225 && y >= 300 && y < 620; };
        return std::pair(KeptPicture::Count("kelvar-level",
                                            [&](int x, int y, int, int, const unsigned char* p)
                                            {
                                                const int brightest = std::max({p[0], p[1], p[2]});
                                                const int darkest = std::min({p[0], p[1], p[2]});
                                                return inBar(x, y) && brightest < 60 &&
                                                       brightest - darkest < 10;
                                            }),
                         KeptPicture::Count("kelvar-level",
                                            [&](int x, int y, int, int, const unsigned char* p) {
                                                return inBar(x, y) && std::min({p[0], p[1], p[2]}) >= 250;
                                            }));
    };
    const auto [panel, labels] = barPixels(0);
    const int sceneWhite = barPixels(1024 - 225).second;
    EXPECT_GT(panel, 225 * 200);
    EXPECT_GT(labels, 1000);
    EXPECT_LT(sceneWhite, labels / 10);
}

// The object picked second in the middle of the screen (the orange kip) shows its mesh colour in
// its bar as an HLS field: hue, lightness and saturation sliders under a swatch. A click in the
// middle of the hue slider (row 467, grab from x 37 to 195)
// turns the orange kip (hue 26) to hue 180, cyan, at its lightness and saturation: its blue and
// green stand well above its red, a colour nothing else in the scene has.
TEST(DeveloperPeriphery, KelvarBarsHlsFieldRecoloursThePickedObject)
{
    const OneLevelTree tree("dev-kelvar-hls", "KelvarLevel", "gallery", CampaignSet);
    TurnOnDeveloperSwitches(tree);
    const std::string keys = "1 mouse=512,384\n60 mouse_BUTTON2\n61\n70 mouse_BUTTON2\n71\n80 key_TAB\n81\n"
                             "90 mouse=116,467\n92 mouse_BUTTON1 mouse=116,467\n94 mouse=116,467\n";
    const OneLevelTree::Output output = tree.Play({"hls", keys, 110, 0, "kelvar-hls", "1024x768", 2});
    EXPECT_EQ(output.err, "");
    const int cyan = KeptPicture::Count("kelvar-hls", [](int x, int, int, int, const unsigned char* p)
                                        { return x >= 225 && p[2] > p[0] + 60 && p[1] > p[0] + 60; });
    const int orange = KeptPicture::Count("kelvar-hls", [](int x, int, int, int, const unsigned char* p)
                                          { return x >= 225 && p[0] > p[1] + 60 && p[1] > p[2] + 20; });
    EXPECT_GT(cyan, 2000);
    EXPECT_LT(orange, 100);
}

} // namespace
