#include "hexmoor/data/HexialDataMap.h"
#include "levels/autogen/LevelChunk.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/MenuKeys.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// Recording lines that work the editor as a designer does, each step from the next free frame:
// icons dropped on the window, keys tapped, clicks on bar items, text retyped in a bar field.
class Steps
{
public:
    explicit Steps(int frame) : frame(frame) {}

    Steps& Drop(const std::string& path)
    {
        Line(frame, "drop " + path);
        Line(frame + 1, "");
        frame += 7;
        return *this;
    }
    Steps& Tap(const std::string& key)
    {
        Line(frame, key);
        Line(frame + 1, "");
        frame += 3;
        return *this;
    }
    // The pointer goes to (x, y), the button is down for two frames.
    Steps& Click(int x, int y)
    {
        const std::string at = "mouse=" + std::to_string(x) + "," + std::to_string(y);
        Line(frame, at);
        Line(frame + 2, "mouse_BUTTON1 " + at);
        Line(frame + 4, at);
        Line(frame + 5, "");
        frame += 10;
        return *this;
    }
    // A number field at (x, y) dragged `dx` pixels in one move: its step a pixel.
    Steps& Drag(int x, int y, int dx)
    {
        const std::string from = "mouse=" + std::to_string(x) + "," + std::to_string(y);
        const std::string to = "mouse=" + std::to_string(x + dx) + "," + std::to_string(y);
        Line(frame, from);
        Line(frame + 2, "mouse_BUTTON1 " + from);
        Line(frame + 4, "mouse_BUTTON1 " + to);
        Line(frame + 6, to);
        Line(frame + 7, "");
        frame += 12;
        return *this;
    }
    // The text of the field at (x, y) replaced: a click, Ctrl+A, the text, Enter.
    Steps& Retype(int x, int y, const std::string& text)
    {
        Click(x, y);
        Line(frame, "key_CONTROL");
        Line(frame + 1, "key_CONTROL key_A");
        Line(frame + 2, "");
        frame += 4;
        for (const char c : text)
        {
            const bool shift = c == '_';
            const std::string key =
                c == '_' ? "key_MINUS" : std::string("key_") + static_cast<char>(std::toupper(c));
            Line(frame, shift ? "key_SHIFT" : "");
            Line(frame + 1, (shift ? "key_SHIFT " : "") + key);
            Line(frame + 2, "");
            frame += 3;
        }
        return Tap("key_RETURN");
    }

    int frame;
    std::string lines;

private:
    void Line(int at, const std::string& input) { lines += std::to_string(at) + " " + input + "\n"; }
};

// Where the controller's bar (opened with Tab) shows its entries once its "Transform" group is
// closed, on a 1024x768 screen.
constexpr int TransformGroup[2] = {100, 96};
constexpr int ChunkGroup[2] = {130, 113};
constexpr int AddSelection[2] = {118, 133};
constexpr int SetEndSnap[2] = {115, 202};
constexpr int ChunkName[2] = {120, 225};
constexpr int SaveChunk[2] = {108, 248};
constexpr int LoadChunk[2] = {108, 271};
// With the chunk's group closed, the bar's own properties follow it. "Difficulty" moves 0.01 a
// pixel dragged.
constexpr int Difficulty[2] = {105, 133};

// The game from its splash with the developer keys on, in the editor's level whose chunk folder
// is the tree's own (its shipped chunks linked in), so that a saved chunk stays in the tree.
class ChunkEditorSession : public ::testing::Test
{
protected:
    ChunkEditorSession()
        : tree("chunk-editor", "SplashLevel", "one",
               OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false))
    {
        const fs::path config = tree.root / "data" / "config" / "core_config.ini";
        const std::string core = ReadFile(config.string());
        std::ofstream(config) << std::regex_replace(core, std::regex("DevKeys=false"), "DevKeys=true");
        const fs::path levels = tree.root / "data" / "Levels";
        const fs::path shipped = fs::read_symlink(levels);
        fs::remove(levels);
        fs::create_directories(chunks);
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "AutogenChunks")
                fs::create_symlink(entry.path(), levels / entry.path().filename());
        for (const fs::directory_entry& entry : fs::directory_iterator(shipped / "AutogenChunks"))
            fs::create_symlink(entry.path(), chunks / entry.path().filename());
    }

    // From the splash to the main menu, Ctrl and the key left of 1 into the editor's level, Alt
    // and that key into the editor; then a chunk controller dropped at the cursor, its bar opened
    // (Tab) and its "Transform" group closed.
    static Steps ToControllerBar()
    {
        Steps steps(500);
        steps.lines =
            MenuKeys::Taps(5, 330) +
            "420 key_CONTROL\n422 key_CONTROL key_TILDA\n424\n480 key_ALT\n482 key_ALT key_TILDA\n484\n";
        steps.Drop("icons/LevelChunkController.png")
            .Tap("key_TAB")
            .Click(TransformGroup[0], TransformGroup[1]);
        return steps;
    }

    // A run of the game on a 1024x768 screen drawing every frame, as the bars see clicks only in
    // drawn frames; its log and warnings. The last frame is kept as build/test-artifacts/PICTURE.png.
    std::string Play(const std::string& run, const Steps& steps, const std::string& picture) const
    {
        const fs::path folder = tree.root / run;
        fs::create_directories(folder / "home");
        std::ofstream(folder / "keys.txt") << steps.lines;
        const fs::path shot = fs::path(TARVIC_ARTIFACT_DIR) / (picture + ".png");
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        fs::remove(shot);
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 400 '" TARVIC_EXECUTABLE
            "' --data '" +
            (tree.root / "data").string() +
            "' --fixed-step --draw-every 1 --verbose --dump-objects-every 10 --input '" +
            (folder / "keys.txt").string() + "' --frames " + std::to_string(steps.frame + 10) +
            " --screenshot '" + shot.string() + "' >'" + (folder / "out.txt").string() + "' 2>'" +
            (folder / "err.txt").string() + "'";
        EXPECT_EQ(std::system(OnScreen(game, folder.string(), "1024x768").c_str()), 0)
            << ReadFile((folder / "err.txt").string()).substr(0, 4000);
        EXPECT_TRUE(fs::exists(shot)) << picture;
        return ReadFile((folder / "out.txt").string()) + ReadFile((folder / "err.txt").string());
    }

    OneLevelTree tree;
    const fs::path chunks = tree.root / "data" / "Levels" / "AutogenChunks";
};

Vo::LevelChunk Read(const fs::path& file, bool& read)
{
    Vo::LevelChunk chunk;
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(file.string().c_str()));
    read = map && chunk.ReadFromValue(map->getRoot());
    return chunk;
}

// A chunk made in the editor as a designer makes one: a controller dropped at the cursor (the
// origin), a 30-long straight road dropped there and added to the chunk, J twice to take that
// road's exit (its end point 2) as the snap target, a second road dropped and snapped onto it with
// K, added too, J twice for the second road's exit and "Set End Snap", "Difficulty" dragged from
// 0.5 to 0.35, "Chunk
// Name" "editor_made", "Save Chunk". The chunk file holds both roads, end to end, and the exit 60
// ahead; it reads back as it was written. In a second start, "Load Chunk" of that name on a new
// controller lays the two roads again where they stood.
TEST_F(ChunkEditorSession, AChunkMadeInTheEditorLoadsBackIdentically)
{
    Steps made = ToControllerBar();
    made.Drop("icons/Chunk_straight_30_road.png")
        .Click(AddSelection[0], AddSelection[1])
        .Tap("key_J")
        .Tap("key_J");
    made.Drop("icons/Chunk_straight_30_road.png").Tap("key_K").Click(AddSelection[0], AddSelection[1]);
    made.Tap("key_J").Tap("key_J").Click(SetEndSnap[0], SetEndSnap[1]);
    made.Click(ChunkGroup[0], ChunkGroup[1]).Drag(Difficulty[0], Difficulty[1], -15);
    made.Click(ChunkGroup[0], ChunkGroup[1]).Retype(ChunkName[0], ChunkName[1], "editor_made");
    made.Click(SaveChunk[0], SaveChunk[1]);
    const std::string log = Play("make", made, "chunk_editor_made");
    EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log.substr(log.size() - 3000);

    const fs::path file = chunks / "editor_made.TzChunk";
    ASSERT_TRUE(fs::exists(file)) << log.substr(log.size() - 3000);
    bool read = false;
    const Vo::LevelChunk chunk = Read(file, read);
    ASSERT_TRUE(read);
    EXPECT_NEAR(chunk.difficulty, 0.35f, 1e-4f);
    EXPECT_FALSE(chunk.checkpoint || chunk.start || chunk.finish || chunk.limitOrientation);
    // Two straight roads 12 wide, flat, from the origin to 60 ahead: the exit is at their end.
    const float exit[3] = {chunk.endSnapPosition.x, chunk.endSnapPosition.y, chunk.endSnapPosition.z};
    EXPECT_NEAR(exit[0], 0.0f, 1e-4f);
    EXPECT_NEAR(exit[1], 60.0f, 1e-4f);
    EXPECT_NEAR(exit[2], 0.0f, 1e-4f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(chunk.endSnapOrientation.m[i], i % 4 == 0 ? 1.0f : 0.0f, 1e-5f) << i;
    EXPECT_NEAR(chunk.boundsMin.x, -6.0f, 1e-4f);
    EXPECT_NEAR(chunk.boundsMax.x, 6.0f, 1e-4f);
    EXPECT_NEAR(chunk.boundsMin.y, 0.0f, 1e-4f);
    EXPECT_NEAR(chunk.boundsMax.y, 60.0f, 1e-4f);
    const std::string text = ReadFile(file.string());
    const std::regex road(
        "<GameObject blueprint=\"Chunk_straight_30_road\" >[\\s\\S]*?name=\"position\" >\\s*"
        "<Float value=\"([-0-9.]+)\" />\\s*<Float value=\"([-0-9.]+)\" />");
    std::vector<float> along;
    for (std::sregex_iterator at(text.begin(), text.end(), road), end; at != end; ++at)
    {
        EXPECT_NEAR(std::stof((*at)[1]), 0.0f, 1e-4f);
        along.push_back(std::stof((*at)[2]));
    }
    ASSERT_EQ(along.size(), 2u) << text;
    EXPECT_NEAR(along[0], 0.0f, 1e-4f);
    EXPECT_NEAR(along[1], 30.0f, 1e-4f);

    // Read back and written again, the chunk's data is the same text.
    Hx::HexialDataMap again;
    chunk.WriteToMap(again);
    const fs::path copy = tree.root / "again.TzChunk";
    ASSERT_GT(Hx::HexialDataMap::saveToFile(copy.string().c_str(), &again), 0);
    const std::string rewritten = ReadFile(copy.string());
    const auto data = [](const std::string& chunkText)
    { return chunkText.substr(0, chunkText.find("<GameObjects")); };
    EXPECT_EQ(data(rewritten), data(text));

    Steps loaded = ToControllerBar();
    loaded.Retype(ChunkName[0], ChunkName[1], "editor_made").Click(LoadChunk[0], LoadChunk[1]);
    const std::string second = Play("load", loaded, "chunk_editor_loaded");
    const ObjectDump dump(second);
    ASSERT_FALSE(dump.trees.empty());
    const ObjectDump::Tree& last = dump.trees.back();
    EXPECT_EQ(last.All("Chunk_straight_30_road").size(), 2u);
    EXPECT_NE(last.Near("Chunk_straight_30_road", {0, 0, 0}), nullptr);
    EXPECT_NE(last.Near("Chunk_straight_30_road", {0, 30, 0}), nullptr);
}

} // namespace
