#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/messages/SetColorFromPaletteMessage.h"
#include "levels/autogen/ChunkDatabase.h"
#include "levels/autogen/LevelAutogen.h"
#include "levels/autogen/LevelChunk.h"
#include "levels/autogen/LevelChunkComponent.h"
#include "levels/autogen/RoadData.h"
#include "tests/devtools/EditorFixture.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/Inbox.h"
#include "tests/levels/autogen/ChunkFolder.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace
{

// The editor's cursor and two chunk controllers: A, the chunk being made, at (10, 0, 0) turned
// a quarter left (its X axis along world Y), and B, a road piece at (10, 50, 0) whose end point 2
// lies 20 ahead of it (local (0, 20, 0), unturned).
class ChunkAuthoring : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        a = Place("LevelChunkController", Hx::Vec3(10.0f, 0.0f, 0.0f));
        ASSERT_NE(a, nullptr);
        a->GetTransform().SetOrient(QuarterLeft());
        a->GetTransform().ComputeWorldMatrix();
        b = Place("LevelChunkController", Hx::Vec3(10.0f, 50.0f, 0.0f));
        ASSERT_NE(b, nullptr);
        static_cast<RoadData*>(b->GetComponent(RoadData::ComponentId))
            ->SetSnapPointData(2, Hx::Vec3(0.0f, 20.0f, 0.0f), Hx::Mtx33::Identity());
    }

    static Hx::Mtx33 QuarterLeft() { return Hx::Mtx33(0, -1, 0, 1, 0, 0, 0, 0, 1); }
    static Vo::LevelChunkComponent& ChunkOf(Hx::GameObject* controller)
    {
        return *static_cast<Vo::LevelChunkComponent*>(
            controller->GetComponent(Vo::LevelChunkComponent::ComponentId));
    }

    Hx::GameObject* a = nullptr;
    Hx::GameObject* b = nullptr;
};

// Made in the editor: two objects added through the selection (the controller itself, selected,
// is not), the exit taken from B's end point, difficulty 0.35, saved; a fresh controller in A's
// place loads it back with the same objects where they stood, the same exit and flags, and saves
// the same bytes.
TEST_F(ChunkAuthoring, AChunkMadeInTheEditorLoadsBackIdentically)
{
    ChunkFolder folder("chunk-authoring");
    Vo::LevelChunkComponent& made = ChunkOf(a);
    Hx::GameObject* gate = Place("Checkpoint", Hx::Vec3(10.0f, 5.0f, 0.0f));
    Hx::GameObject* kicker = Place("StuntKicker", Hx::Vec3(12.0f, 30.0f, 1.0f));
    for (Hx::GameObject* selected : {gate, kicker, a})
    {
        logic->SelectObject(selected->GetHandle());
        made.AddSelection();
    }
    ASSERT_EQ(made.GetObjects().size(), 2u);
    ASSERT_NE(made.GetChunk(), nullptr);
    EXPECT_TRUE(made.GetChunk()->checkpoint);
    // (12, 30, 1) less A's origin is (2, 30, 1); turned back a quarter right, (30, -2, 1).
    EXPECT_VEC3_NEAR(Hx::Vec3(30.0f, -2.0f, 1.0f), made.GetChunk()->placements[1].position, 1e-4f);

    // B's end point in the world is (10, 70, 0); from A, (0, 70, 0) turned a quarter right.
    logic->SelectObject(b->GetHandle());
    logic->UseSelectionAsSnapTarget();
    made.SetEndSnap();
    EXPECT_VEC3_NEAR(Hx::Vec3(70.0f, 0.0f, 0.0f), made.GetChunk()->endSnapPosition, 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, -1.0f, 0.0f), made.GetChunk()->endSnapOrientation.GetColumn(0), 1e-5f);

    made.GetChunk()->difficulty = 0.35f;
    made.chunkName = "made_here";
    ASSERT_TRUE(made.SaveChunk());
    const std::string saved = ReadFile(folder.root / "Levels/AutogenChunks/made_here.TzChunk");
    EXPECT_NE(saved.find("0.35"), std::string::npos);

    Hx::GameObject* c = Place("LevelChunkController", Hx::Vec3(10.0f, 0.0f, 0.0f));
    c->GetTransform().SetOrient(QuarterLeft());
    c->GetTransform().ComputeWorldMatrix();
    Vo::LevelChunkComponent& loaded = ChunkOf(c);
    loaded.chunkName = "made_here";
    ASSERT_TRUE(loaded.LoadChunk());
    const Vo::LevelChunk& back = *loaded.GetChunk();
    EXPECT_FLOAT_EQ(back.difficulty, 0.35f);
    EXPECT_TRUE(back.checkpoint);
    EXPECT_FALSE(back.start || back.finish);
    EXPECT_VEC3_NEAR(made.GetChunk()->endSnapPosition, back.endSnapPosition, 1e-4f);
    EXPECT_VEC3_NEAR(made.GetChunk()->boundsMin, back.boundsMin, 1e-4f);
    EXPECT_VEC3_NEAR(made.GetChunk()->boundsMax, back.boundsMax, 1e-4f);
    ASSERT_EQ(loaded.GetObjects().size(), 2u);
    EXPECT_VEC3_NEAR(PositionOf(gate), PositionOf(loaded.GetObjects()[0].get()), 1e-3f);
    EXPECT_VEC3_NEAR(PositionOf(kicker), PositionOf(loaded.GetObjects()[1].get()), 1e-3f);
    // The loaded exit is written to C's end point 2 for the next piece to snap to.
    EXPECT_VEC3_NEAR(Hx::Vec3(70.0f, 0.0f, 0.0f),
                     static_cast<RoadData*>(c->GetComponent(RoadData::ComponentId))->endPoints[2].position,
                     1e-4f);
    ASSERT_TRUE(loaded.SaveChunk());
    EXPECT_EQ(ReadFile(folder.root / "Levels/AutogenChunks/made_here.TzChunk"), saved);

    // Removing the selected gate takes it out of the chunk, and the checkpoint flag with it.
    logic->SelectObject(gate->GetHandle());
    made.RemoveSelection();
    EXPECT_EQ(made.GetObjects().size(), 1u);
    EXPECT_FALSE(made.GetChunk()->checkpoint);
}

// The exit, the orientation and the placement test need a snap target: without one they say so
// and change nothing; with B's end point its orientation becomes the one allowed.
TEST_F(ChunkAuthoring, SnapButtonsWithoutAndWithATarget)
{
    Vo::LevelChunkComponent& made = ChunkOf(a);
    testing::internal::CaptureStdout();
    made.TestSnap();
    made.SetEndSnap();
    made.AddOrientation();
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_NE(said.find("No chunk data to test with!\n"), std::string::npos);
    EXPECT_NE(said.find("ERROR: No snap point available.\n"), std::string::npos);
    EXPECT_NE(said.find("ERROR: No end point set to use as orientation reference!"), std::string::npos);
    EXPECT_VEC3_NEAR(Hx::Vec3(0.0f, 0.0f, 0.0f), made.GetChunk()->endSnapPosition, 0.0f);
    EXPECT_FALSE(made.GetChunk()->limitOrientation);

    logic->SelectObject(b->GetHandle());
    logic->UseSelectionAsSnapTarget();
    made.AddOrientation();
    EXPECT_TRUE(made.GetChunk()->limitOrientation);
    // Upright as the allowed orientation, the test passes; at an end point turned upside down it fails.
    testing::internal::CaptureStdout();
    made.TestSnap();
    static_cast<RoadData*>(b->GetComponent(RoadData::ComponentId))
        ->SetSnapPointData(2, Hx::Vec3(0.0f, 20.0f, 0.0f), Hx::Mtx33(-1, 0, 0, 0, 1, 0, 0, 0, -1));
    made.TestSnap();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Placement valid.\nPlacement invalid!\n");
}

// A chunk loaded onto a controller belongs to the editor like any object it made: each object is
// in the cursor's pick list and the active layer. When K snaps the controller's end point 0 onto
// B's exit, the objects follow it; a second K tries its end point 1.
TEST_F(ChunkAuthoring, LoadedChunkObjectsArePickableInTheLayerAndFollowTheirController)
{
    ChunkFolder folder("chunk-registered");
    Vo::LevelChunkComponent& made = ChunkOf(a);
    Hx::GameObject* gate = Place("Checkpoint", Hx::Vec3(10.0f, 5.0f, 0.0f));
    logic->SelectObject(gate->GetHandle());
    made.AddSelection();
    made.chunkName = "registered";
    ASSERT_TRUE(made.SaveChunk());

    Hx::LevelLayerFile file;
    Hx::LevelLayer* layer = file.CreateLayer("Chunks");
    Vo::LevelEditor::SetActiveLayer(layer);
    Hx::GameObject* c = Place("LevelChunkController", Hx::Vec3(0.0f, 0.0f, 0.0f));
    Vo::LevelChunkComponent& loaded = ChunkOf(c);
    loaded.chunkName = "registered";
    ASSERT_TRUE(loaded.LoadChunk());
    Vo::LevelEditor::SetActiveLayer(nullptr);
    ASSERT_EQ(loaded.GetObjects().size(), 1u);
    const Hx::GameObjectHandle copy = loaded.GetObjects()[0];
    const auto& picks = logic->GetPickList();
    EXPECT_EQ(std::count(picks.begin(), picks.end(), copy), 1);
    EXPECT_EQ(layer->GetObjects(), std::vector<Hx::GameObjectHandle>{copy});
    // A's placement of the gate: (0, 5, 0) from A, turned a quarter right, (5, 0, 0).
    EXPECT_VEC3_NEAR(Hx::Vec3(5.0f, 0.0f, 0.0f), PositionOf(copy.get()), 1e-4f);

    // C's end point 0 (its origin, facing back) joins B's exit at (10, 70, 0), facing back into B:
    // C continues B unturned, and the gate 5 along C's X stands at (15, 70, 0).
    logic->SelectObject(b->GetHandle());
    logic->UseSelectionAsSnapTarget();
    logic->SelectObject(c->GetHandle());
    Play("1 key_K\n3\n", 4);
    EXPECT_VEC3_NEAR(Hx::Vec3(10.0f, 70.0f, 0.0f), PositionOf(c), 1e-4f);
    EXPECT_VEC3_NEAR(Hx::Vec3(1.0f, 0.0f, 0.0f), c->GetTransform().GetOrient().GetColumn(0), 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(15.0f, 70.0f, 0.0f), PositionOf(copy.get()), 1e-4f);
    // End point 1 of a controller faces ahead, so the next K turns C half a turn about Z.
    Play("1 key_K\n3\n", 4);
    EXPECT_VEC3_NEAR(Hx::Vec3(-1.0f, 0.0f, 0.0f), c->GetTransform().GetOrient().GetColumn(0), 1e-5f);
    EXPECT_VEC3_NEAR(Hx::Vec3(5.0f, 70.0f, 0.0f), PositionOf(copy.get()), 1e-4f);
}

using LevelEditorAutogen = EditorFixture;

// The editor loads the shipped chunk catalogue at its start and shows the generator in its bar;
// "Generate Level" lays the track on the editor's next frame, as a generator of its own would.
TEST_F(LevelEditorAutogen, GenerateLevelLaysTheSeedsTrackOnTheNextFrame)
{
    char group[64] = "";
    ASSERT_TRUE(TwGetParam(TwGetBarByName("Level Editor"), "Generate Level", "group", TW_PARAM_CSTRING,
                           sizeof group, group));
    EXPECT_STREQ(group, "Level Autogen");

    Vo::LevelAutogen* generator = Vo::LevelEditor::GetGenerator();
    ASSERT_NE(generator, nullptr);
    generator->SetSeed(9);
    generator->lengthToGenerate = 5;
    testing::internal::CaptureStdout();
    generator->GenerateLevel();
    EXPECT_TRUE(generator->DescribeLayout().empty());
    editor->VUpdate(1.0f / 60.0f);

    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    Vo::LevelAutogen own(&catalogue);
    own.SetSeed(9);
    own.lengthToGenerate = 5;
    own.GenerateLevel();
    own.GenerateTrack();
    testing::internal::GetCapturedStdout();
    const std::string layout = generator->DescribeLayout();
    EXPECT_EQ(std::count(layout.begin(), layout.end(), '\n'), 5);
    EXPECT_EQ(layout, own.DescribeLayout());
    own.RemoveGenerated();
    generator->RemoveGenerated();
}

Vo::LevelChunkComponent& ChunkComponent(Hx::GameObject* controller)
{
    return *static_cast<Vo::LevelChunkComponent*>(
        controller->GetComponent(Vo::LevelChunkComponent::ComponentId));
}

// What a generated track put into the level: each chunk's controller and objects, blueprint and
// place, in track order.
std::string TrackObjects(const Vo::LevelAutogen& generator)
{
    std::string text;
    char line[200];
    const auto add = [&](const Hx::GameObject* object)
    {
        Hx::Transform& transform = const_cast<Hx::GameObject*>(object)->GetTransform();
        const Hx::Vec3 at = transform.GetPos();
        std::snprintf(line, sizeof line, "%s %a %a %a %a\n", object->GetBlueprintName().c_str(), at.x, at.y,
                      at.z, transform.GetOrient().m[4]);
        text += line;
    };
    for (const Vo::PlacedChunk& record : generator.GetPlacedChunks())
    {
        const Hx::GameObject* controller = record.object.get();
        if (!controller)
            return text + "no controller\n";
        add(controller);
        auto* chunk = static_cast<Vo::LevelChunkComponent*>(
            const_cast<Hx::GameObject*>(controller)->GetComponent(Vo::LevelChunkComponent::ComponentId));
        for (const Hx::GameObjectHandle& object : chunk->GetObjects())
            if (object.get())
                add(object.get());
    }
    return text;
}

// The same seed lays the same track however often it is generated, whatever was generated
// before: "Generate Level" and "Remove Generated Objects" take the previous track's objects away
// and leave the catalogue's chunks as their files have them. Seed 2 after seed 1 lays what a
// fresh catalogue lays.
TEST_F(LevelEditorAutogen, ASeedLaysTheSameTrackHoweverOftenItIsGenerated)
{
    Vo::LevelAutogen* generator = Vo::LevelEditor::GetGenerator();
    ASSERT_NE(generator, nullptr);
    const auto generate = [&](uint32_t seed)
    {
        generator->SetSeed(seed);
        testing::internal::CaptureStdout();
        generator->GenerateLevel();
        editor->VUpdate(1.0f / 60.0f);
        testing::internal::GetCapturedStdout();
        factory->VUpdate(1.0f / 60.0f);
        return TrackObjects(*generator);
    };
    const std::string one = generate(1);
    const std::string two = generate(2);
    EXPECT_EQ(generate(1), one);
    generator->RemoveGenerated();
    factory->VUpdate(1.0f / 60.0f);
    EXPECT_EQ(generate(2), two);
    const std::string layout = generator->DescribeLayout();
    std::vector<const Vo::LevelChunk*> used;
    for (const Vo::PlacedChunk& record : generator->GetPlacedChunks())
        used.push_back(record.chunk);
    generator->RemoveGenerated();

    // The catalogue's chunks that the track used keep what their files say once its objects are gone.
    Vo::ChunkDatabase catalogue;
    catalogue.LoadChunkManifest();
    for (const Vo::LevelChunk* chunk : used)
        for (const Vo::LevelChunk* file : catalogue.GetAllChunks().GetChunks())
            if (file->name == chunk->name)
            {
                SCOPED_TRACE(chunk->name);
                EXPECT_EQ(chunk->boundsMin, file->boundsMin);
                EXPECT_EQ(chunk->boundsMax, file->boundsMax);
                EXPECT_EQ(chunk->checkpoint, file->checkpoint);
            }
    Vo::LevelAutogen fresh(&catalogue);
    fresh.SetSeed(2);
    testing::internal::CaptureStdout();
    fresh.GenerateLevel();
    fresh.GenerateTrack();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fresh.DescribeLayout(), layout);
    EXPECT_GT(std::count(one.begin(), one.end(), '\n'), 70) << one;
    fresh.RemoveGenerated();
}

// The build lays every chunk with the editor's cursor: a controller per chunk from the first
// frame, each joined to the one before by the snapping (its entry on the previous exit, at the
// track's scale), the last middle chunk left as the selection and snap target. The reveal then
// makes the objects: one chunk a step in step mode, with no palette after the last; at once,
// followed by the palette, without.
TEST_F(LevelEditorAutogen, TheBuildSnapsControllersAndTheRevealShowsThem)
{
    Vo::LevelAutogen* generator = Vo::LevelEditor::GetGenerator();
    ASSERT_NE(generator, nullptr);
    generator->SetSeed(9);
    generator->lengthToGenerate = 5;
    generator->stepGeneration = true;
    generator->stepDelay = 0.5f;
    Inbox<Vo::SetColorFromPaletteMessage> palette;
    testing::internal::CaptureStdout();
    generator->GenerateLevel();
    editor->VUpdate(1.0f / 60.0f);
    const std::vector<Vo::PlacedChunk>& placed = generator->GetPlacedChunks();
    ASSERT_EQ(placed.size(), 5u);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE(i);
        Hx::GameObject* controller = placed[i].object.getNonConst();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetBlueprintName(), "LevelChunkController");
        EXPECT_TRUE(ChunkComponent(controller).GetObjects().empty());
        Hx::Transform& transform = controller->GetTransform();
        EXPECT_VEC3_NEAR(Hx::Vec3(1.626708f, 1.626708f, 1.626708f), transform.GetScale(), 1e-6f);
        if (i == 0)
            continue;
        // Its entry on the previous exit: standing there, facing as the exit faces.
        EXPECT_VEC3_NEAR(placed[i - 1].attachPosition, transform.GetPos(), 1e-3f);
        for (int column = 0; column < 3; ++column)
            EXPECT_VEC3_NEAR(placed[i - 1].attachOrientation.GetColumn(column),
                             transform.GetOrient().GetColumn(column), 1e-4f);
    }
    // The finish is the primary selection; the chunk before it stays the snap target.
    EXPECT_EQ(logic->GetPrimary(), placed[4].object);
    Hx::Vec3 target;
    Hx::Mtx33 facing;
    ASSERT_TRUE(logic->GetSnapTargetPoint(target, facing));
    EXPECT_VEC3_NEAR(placed[3].attachPosition, target, 1e-4f);

    // Half a second a chunk.
    for (int frame = 0; frame < 5 * 30 + 30; ++frame)
    {
        editor->VUpdate(1.0f / 60.0f);
        const int shown = static_cast<int>(
            std::count_if(placed.begin(), placed.end(),
                          [&](const Vo::PlacedChunk& record)
                          { return !ChunkComponent(record.object.getNonConst()).GetObjects().empty(); }));
        EXPECT_EQ(shown, generator->GetRevealedCount());
    }
    EXPECT_EQ(generator->GetRevealedCount(), 5);
    EXPECT_TRUE(palette.received.empty());

    generator->stepGeneration = false;
    generator->GenerateLevel();
    editor->VUpdate(1.0f / 60.0f);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(generator->GetRevealedCount(), 5);
    EXPECT_EQ(palette.received.size(), 12u);
    generator->RemoveGenerated();
}

} // namespace
