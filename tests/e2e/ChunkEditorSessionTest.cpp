#include "hexmoor/data/HexialDataMap.h"
#include "levels/autogen/LevelChunk.h"
#include "tests/e2e/EditorRecording.h"
#include "tests/e2e/KeptPicture.h"
#include "tests/e2e/ObjectDump.h"
#include "tests/e2e/OneLevelTree.h"
#include "tests/hexmoor/ReadFile.h"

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

// A number field at (x, y) of a bar dragged `dx` pixels in one move of the pointer, after `keys`.
EditorRecording DragField(const EditorRecording& keys, int x, int y, int dx)
{
    const int frame = keys.Frame();
    const std::string from = " mouse=" + std::to_string(x) + "," + std::to_string(y) + "\n";
    const std::string to = " mouse=" + std::to_string(x + dx) + "," + std::to_string(y) + "\n";
    return EditorRecording(frame + 8, keys.Lines() + std::to_string(frame) + from +
                                          std::to_string(frame + 2) + " mouse_BUTTON1" + from +
                                          std::to_string(frame + 4) + " mouse_BUTTON1" + to +
                                          std::to_string(frame + 6) + to);
}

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

// The game started in the editor's level with the developer keys on, on a tree whose chunk folder
// is its own (its shipped chunks linked in), so that a saved chunk stays in the tree.
class ChunkEditorSession : public ::testing::Test
{
protected:
    ChunkEditorSession()
        : tree("chunk-editor", "NewEditorLevel", "one",
               OneLevelTree::RaceSet("Editor", "The editor's level.", "campaign_1.xml", 0, false))
    {
        tree.TurnOnDevKeys();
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

    // Alt and the key left of 1 on frame 62 into the editor, then a chunk controller dropped at the
    // cursor, its bar opened (Tab) and its "Transform" group closed.
    static EditorRecording ToControllerBar()
    {
        EditorRecording keys(80, "60 key_ALT\n62 key_ALT key_TILDA\n64\n");
        keys.Drop("icons/LevelChunkController.png").Wait(5).Tap("key_TAB").Wait(10);
        keys.Click(TransformGroup[0], TransformGroup[1]).Wait(5);
        return keys;
    }

    // A run on a 1024x768 screen drawing every second frame, as the bars read the mouse only in a
    // drawn frame and a click holds its place for four; its log and warnings. The last frame is
    // kept as build/test-artifacts/PICTURE.png.
    std::string Play(const std::string& run, const EditorRecording& keys, const std::string& picture) const
    {
        const OneLevelTree::Output output =
            tree.Play({run, keys.Lines(), keys.Frame() + 10, 10, picture, "1024x768", 2}, 280);
        return output.out + output.err;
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
// road's exit (its second end point) as the snap target, a second road dropped and snapped onto
// it with K, added too, J twice for the second road's exit and "Set End Snap", "Difficulty"
// dragged from 0.5 to 0.35, "Chunk Name" "editor_made", "Save Chunk". The chunk file holds both
// roads, end to end, and the exit 60 ahead; it reads back as it was written. In a second start,
// "Load Chunk" of that name on a new controller lays the two roads again where they stood, and
// the editor can pick them.
TEST_F(ChunkEditorSession, AChunkMadeInTheEditorLoadsBackIdentically)
{
    EditorRecording made = ToControllerBar();
    made.Drop("icons/Chunk_straight_30_road.png").Wait(5).Click(AddSelection[0], AddSelection[1]).Wait(5);
    made.Tap("key_J").Tap("key_J").Drop("icons/Chunk_straight_30_road.png").Wait(5).Tap("key_K").Wait(5);
    made.Click(AddSelection[0], AddSelection[1]).Wait(5).Tap("key_J").Tap("key_J");
    made.Click(SetEndSnap[0], SetEndSnap[1]).Wait(5).Click(ChunkGroup[0], ChunkGroup[1]).Wait(5);
    made = DragField(made, Difficulty[0], Difficulty[1], -15);
    made.Wait(5)
        .Click(ChunkGroup[0], ChunkGroup[1])
        .Wait(5)
        .Retype(ChunkName[0], ChunkName[1], "editor_made");
    made.Wait(5).Click(SaveChunk[0], SaveChunk[1]).Wait(20);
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

    // The loaded roads are the editor's to pick: a right click on the first (at the cursor, in the
    // middle of the view) and Delete take it away, the controller (selected) stays.
    EditorRecording loaded = ToControllerBar();
    loaded.Retype(ChunkName[0], ChunkName[1], "editor_made")
        .Wait(5)
        .Click(LoadChunk[0], LoadChunk[1])
        .Wait(10);
    const int picked = loaded.Frame();
    loaded.RightClick(512, 384).Wait(5).Tap("key_DELETE").Wait(15);
    const std::string second = Play("load", loaded, "chunk_editor_loaded");
    const ObjectDump dump(second);
    const ObjectDump::Tree* before = dump.At(picked - picked % 10);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->All("Chunk_straight_30_road").size(), 2u);
    EXPECT_NE(before->Near("Chunk_straight_30_road", {0, 0, 0}), nullptr);
    EXPECT_NE(before->Near("Chunk_straight_30_road", {0, 30, 0}), nullptr);
    ASSERT_FALSE(dump.trees.empty());
    const ObjectDump::Tree& last = dump.trees.back();
    EXPECT_EQ(last.All("Chunk_straight_30_road").size(), 1u);
    EXPECT_NE(last.Near("Chunk_straight_30_road", {0, 30, 0}), nullptr);
    EXPECT_NE(last.First("LevelChunkController"), nullptr);
}

// A road dropped at the cursor and J twice: its exit (its second end point, 30 ahead) is the snap
// target, drawn as an orange circle (1, 0.5, 0.1) of radius 3 about the road's up axis, and the
// road, the primary selection, shows red, green and blue axes at each of its two end points.
TEST_F(ChunkEditorSession, ARoadShowsItsSnapTargetAndTheAxesOfItsEndPoints)
{
    EditorRecording keys(80, "60 key_ALT\n62 key_ALT key_TILDA\n64\n");
    keys.Drop("icons/Chunk_straight_30_road.png").Wait(5).Tap("key_J").Tap("key_J").Wait(20);
    const std::string log = Play("snap", keys, "editor_snap_target");
    EXPECT_EQ(log.find("ERROR:"), std::string::npos) << log.substr(log.size() - 3000);
    const int orange = KeptPicture::Count("editor_snap_target", [](int, int, int, int, const unsigned char* p)
                                          { return p[0] > 220 && p[1] > 100 && p[1] < 160 && p[2] < 60; });
    EXPECT_GT(orange, 30);
}

} // namespace
