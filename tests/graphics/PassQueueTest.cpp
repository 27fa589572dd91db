/*
 * Checks how meshes are filed as draw items in the material library's pass queues when they are
 * made, put to sleep, woken and destroyed, and how many draw calls a frame then makes. The mesh
 * and the library point at each other: a queue entry on the mesh holds a group and an index, and
 * the item found there holds the mesh and the number of that entry. The tests read both sides and
 * expect them to agree after each change. The last test instead looks up the meshes, materials and
 * batches that belong to light kinds.
 */
#include "tests/graphics/ResourceFixture.h"
#include "tests/graphics/SceneFixture.h"

namespace
{

// Two groups of one triangle each over four "p3" vertices.
std::string TwoGroupMesh()
{
    // The groups start at indices 0 and 3, so the six indices split into triangles 0 1 2 and 0 2
    // 3.
    return MeshFile(5, "p3", {0, 3}, {0, 1, 2, 0, 2, 3}, 4, {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
}

class PassQueueTest : public SceneFixture
{
protected:
    void SetUp() override
    {
        SceneFixture::SetUp();
        // Written before a test makes the first mesh that names these files. Both materials have
        // two pass lines, so a submesh using either gives two items.
        tree.Write("meshes/pair.msh", TwoGroupMesh());
        tree.Write("materials/a.txt", "PASS Shaded shaded_color.fx\nPASS Depth depth.fx\n");
        tree.Write("materials/b.txt", "PASS Shaded shaded_textured.fx\nPASS Depth depth.fx\n");
    }

    // The lookup result is dereferenced unchecked, so the pass must be a registered one.
    const Vo::MaterialLibrary::PassQueue& Queue(const char* pass)
    {
        Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
        return *library.GetPassQueue(library.FindPass(pass));
    }

    // Sums over the groups, since one pass spreads its items over several and emptied groups
    // remain in the queue.
    size_t Items(const char* pass)
    {
        size_t count = 0;
        for (const auto& group : Queue(pass))
            count += group.second.size();
        return count;
    }
};

TEST_F(PassQueueTest, EachSubmeshAndPassLineIsOneItem)
{
    RenderMesh* twoMaterials = MeshOf(MakeMesh("pair.msh", {"a", "b"}, Hx::Vec3()));
    ASSERT_EQ(twoMaterials->queueEntries.size(), 4u);
    EXPECT_EQ(Items("Shaded"), 2u);
    EXPECT_EQ(Items("Depth"), 2u);
    // Groups are filed by effect, material and batch.
    EXPECT_EQ(Queue("Shaded").count("shaded_color.fxapair.mshP0"), 1u);
    // The key is joined without separators: "shaded_textured.fx", "b" and "pair.mshP1", where P1
    // stands for submesh 1.
    EXPECT_EQ(Queue("Shaded").count("shaded_textured.fxbpair.mshP1"), 1u);
    const auto& batches = graphics->GetMaterialLibrary().GetBatches();
    ASSERT_EQ(batches.count("pair.mshP1"), 1u);
    EXPECT_EQ(batches.at("pair.mshP1").firstIndex, 3u);
    EXPECT_EQ(batches.at("pair.mshP1").triangleCount, 1u);
    for (size_t i = 0; i < twoMaterials->queueEntries.size(); ++i)
    {
        const Vo::QueueEntry& entry = twoMaterials->queueEntries[i];
        const Vo::DrawItem& item = (*entry.group)[static_cast<size_t>(entry.index)];
        EXPECT_EQ(item.ownerEntry, static_cast<int>(i));
        EXPECT_EQ(item.component, twoMaterials);
        EXPECT_EQ(item.submesh, static_cast<int>(i / 2));
        EXPECT_EQ(item.passLine, static_cast<int>(i % 2));
    }

    // One material: the bare mesh name and every index. Two such meshes share the groups.
    MakeMesh("pair.msh", {"a"}, Hx::Vec3());
    MakeMesh("pair.msh", {"a"}, Hx::Vec3());
    ASSERT_EQ(batches.count("pair.msh"), 1u);
    EXPECT_EQ(batches.at("pair.msh").firstIndex, 0u);
    EXPECT_EQ(batches.at("pair.msh").triangleCount, 2u);
    // Only the two later meshes count here; the first one's batches end in P0 and P1, which gives
    // them other keys.
    EXPECT_EQ(Queue("Shaded").at("shaded_color.fxapair.msh").size(), 2u);
    EXPECT_EQ(Queue("Depth").at("depth.fxapair.msh").size(), 2u);
}

// A blueprint may name more materials than the mesh has groups.
TEST_F(PassQueueTest, MaterialsBeyondTheMeshGroupsDrawNothing)
{
    RenderMesh* cube = MeshOf(MakeMesh("cube.msh", {"a", "b", "a"}, Hx::Vec3()));
    EXPECT_EQ(cube->queueEntries.size(), 2u);
    // The P0 suffix follows from naming several materials, even though only one group is left to
    // draw.
    const Vo::MeshBatch& batch = graphics->GetMaterialLibrary().GetBatches().at("cube.mshP0");
    EXPECT_EQ(batch.firstIndex, 0u);
    EXPECT_EQ(batch.triangleCount, cube->mesh->indexCount / 3);
    EXPECT_EQ(graphics->GetMaterialLibrary().GetBatches().count("cube.mshP1"), 0u);
    Frame();
    // One call each for the Shaded and the Depth item.
    EXPECT_EQ(graphics->drawCalls, 2u);
}

TEST_F(PassQueueTest, RemovalMovesTheLastItemIntoThePlace)
{
    Hx::GameObject* first = MakeMesh("cube.msh", {"a"}, Hx::Vec3());
    MakeMesh("cube.msh", {"a"}, Hx::Vec3());
    Hx::GameObject* third = MakeMesh("cube.msh", {"a"}, Hx::Vec3());
    const Vo::MaterialLibrary::Group& group = Queue("Shaded").at("shaded_color.fxacube.msh");
    ASSERT_EQ(group.size(), 3u);

    first->Sleep();
    EXPECT_TRUE(MeshOf(first)->queueEntries.empty());
    ASSERT_EQ(group.size(), 2u);
    // With items first, second, third, removing slot 0 leaves third, second.
    EXPECT_EQ(group[0].component, MeshOf(third));
    for (const Vo::QueueEntry& entry : MeshOf(third)->queueEntries)
    {
        // The moved item's entry must change from 2 to 0 in both passes, or it would point past
        // the end of its group.
        EXPECT_EQ(entry.index, 0);
        EXPECT_EQ((*entry.group)[0].component, MeshOf(third));
    }

    // Waking queues the mesh once, however often it sleeps and wakes.
    first->Awake();
    first->Sleep();
    first->Sleep();
    first->Awake();
    first->Awake();
    EXPECT_EQ(MeshOf(first)->queueEntries.size(), 2u);
    EXPECT_EQ(group.size(), 3u);
    EXPECT_EQ(Items("Depth"), 3u);

    // Destroying objects empties the groups; the groups stay.
    factory.DestroyAllGameObjects();
    EXPECT_EQ(Items("Shaded"), 0u);
    // All three cubes shared one key, hence a single group.
    EXPECT_EQ(Queue("Shaded").size(), 1u);
}

TEST_F(PassQueueTest, UnregisteredAndUndrawnPasses)
{
    tree.Write("materials/odd.txt", "PASS Nowhere shaded_color.fx\nPASS PreDepth depth.fx\n");
    // Capture starts before the meshes are made because the messages are printed while they are
    // queued.
    testing::internal::CaptureStdout();
    RenderMesh* odd = MeshOf(MakeMesh("cube.msh", {"odd"}, Hx::Vec3()));
    RenderMesh* plain = MeshOf(MakeMesh("cube.msh", {"missing"}, Hx::Vec3()));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Pass: Nowhere wasn't Registered\n"), std::string::npos) << printed;
    // A missing material is "Default", whose pass is not registered either.
    EXPECT_NE(printed.find("Pass: Default wasn't Registered\n"), std::string::npos) << printed;
    // The Nowhere line is dropped alone; the PreDepth line of the same material still queues.
    EXPECT_EQ(odd->queueEntries.size(), 1u);
    EXPECT_TRUE(plain->queueEntries.empty());
    // "PreDepth" is queued but not in the step list.
    EXPECT_EQ(Items("PreDepth"), 1u);
    Frame();
    EXPECT_EQ(graphics->drawCalls, 0u);
}

TEST_F(PassQueueTest, LightKindsMapToVolumesAndMaterials)
{
    Vo::MaterialLibrary& library = graphics->GetMaterialLibrary();
    EXPECT_STREQ(Vo::MaterialLibrary::LightVolumeMesh(3), "lighttube.msh");
    EXPECT_STREQ(Vo::MaterialLibrary::LightMaterial(3), "light_tube");
    EXPECT_STREQ(Vo::MaterialLibrary::LightVolumeMesh(2), "quad.msh");
    EXPECT_EQ(Vo::MaterialLibrary::LightVolumeMesh(5), nullptr);
    EXPECT_EQ(Vo::MaterialLibrary::LightMaterial(5), nullptr);
    EXPECT_EQ(library.GetLightVolumeBatch(5), nullptr);
    Vo::MeshBatch* tube = library.GetLightVolumeBatch(3);
    ASSERT_NE(tube, nullptr);
    EXPECT_EQ(*tube->name, "lighttube.msh");
    EXPECT_EQ(tube->mesh, resources->GetMesh("lighttube.msh"));
    EXPECT_EQ(tube->triangleCount, tube->mesh->indexCount / 3);
    // A second request returns the same batch, not a new one.
    EXPECT_EQ(library.GetLightVolumeBatch(3), tube);
}

} // namespace
