#include "graphics/culling/StaticCullTree.h"
#include "graphics/PerspectiveFovRH.h"
#include "graphics/resources/MeshResource.h"
#include "tests/graphics/SceneFixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace
{

class StaticCullTreeTest : public SceneFixture
{
protected:
    // A culled static object with a render mesh of the mesh at the position, turned about z.
    Hx::GameObject* MakeStatic(Hx::MeshResource* mesh, const Hx::Vec3& position, const Hx::Vec3& scale,
                               float turn = 0.0f)
    {
        Hx::GameObject* object = factory.CreateGameObject();
        object->GetTransform().SetPos(position);
        object->GetTransform().SetScale(scale);
        object->GetTransform().SetOrient(Hx::Mtx33::RotateZ(turn));
        object->GetTransform().UpdateHierarchy();
        RenderMesh* renderMesh = object->AddComponent<RenderMesh>();
        renderMesh->mesh = mesh;
        renderMesh->materialNames = {"crate"};
        object->AddComponent<CulledStatic>();
        object->Initialize(0);
        return object;
    }

    static Vo::CullRecord Box(float x0, float y0, float z0, float x1, float y1, float z1)
    {
        Vo::CullRecord record;
        const float lo[3] = {x0, y0, z0};
        const float hi[3] = {x1, y1, z1};
        std::copy(lo, lo + 3, record.min);
        std::copy(hi, hi + 3, record.max);
        return record;
    }

    // Independent of the tree's planes: a box is outside when all eight corners, seen through
    // projection x view, lie beyond the same side of the clip volume.
    static bool Outside(const Hx::Mtx44& clip, const float* lo, const float* hi)
    {
        for (int side = 0; side < 6; ++side)
        {
            bool allBeyond = true;
            for (int corner = 0; corner < 8 && allBeyond; ++corner)
            {
                const Hx::Vec4 p = clip * Hx::Vec4(corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1],
                                                   corner & 4 ? hi[2] : lo[2], 1.0f);
                const float value = side / 2 == 0 ? p.x : side / 2 == 1 ? p.y : p.z;
                allBeyond = side % 2 == 0 ? value > p.w : value < -p.w;
            }
            if (allBeyond)
                return true;
        }
        return false;
    }

    Hx::MeshResource& Cube() { return *resources->GetMesh("cube.msh"); }

    void LookFrom(const Hx::Vec3& eye, const Hx::Vec3& target, float farPlane)
    {
        Hx::Transform transform;
        transform.SetPos(eye);
        transform.LookAt(target);
        graphics->view = Hx::Mtx44(transform.GetOrient()).Transpose() * Hx::Mtx44::Translate(-eye);
        graphics->projection = Vo::PerspectiveFovRH(1.0f, 4.0f / 3.0f, 0.1f, farPlane);
    }
};

TEST_F(StaticCullTreeTest, RecordsHoldTheMeshAndTheLightOfTheObject)
{
    Hx::MeshResource raised = Cube();
    raised.minimum = Hx::Vec3(-1, 0, -1);
    raised.maximum = Hx::Vec3(1, 2, 1);
    Hx::GameObject* both = MakeStatic(&raised, Hx::Vec3(10, 0, 0), Hx::Vec3(2, 1, 2));
    Light* light = both->AddComponent<Light>();
    light->SetKind(Light::Point);
    light->SetAttenuation(1.0f, 5.0f);
    light->SetOwner(both);

    std::vector<Vo::CullRecord> records;
    CulledStatic::AddCullRecords(*static_cast<CulledStatic*>(both->GetComponent(CulledStatic::ComponentId)),
                                 records);
    ASSERT_EQ(records.size(), 2u);
    const float meshBox[6] = {8, 0, -2, 12, 2, 2};
    const float lightBox[6] = {5, -5, -5, 15, 5, 5};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(records[0].min[i], meshBox[i]);
        EXPECT_FLOAT_EQ(records[0].max[i], meshBox[3 + i]);
        EXPECT_FLOAT_EQ(records[1].min[i], lightBox[i]);
        EXPECT_FLOAT_EQ(records[1].max[i], lightBox[3 + i]);
    }
    EXPECT_EQ(records[0].kind, Vo::CullRecord::KindRenderMesh);
    EXPECT_EQ(records[1].kind, Vo::CullRecord::KindLight);

    // A mesh wholly above its origin still reaches down to the object's position.
    Hx::MeshResource floating = Cube();
    floating.minimum = Hx::Vec3(0, 0, 5);
    floating.maximum = Hx::Vec3(1, 1, 6);
    Hx::GameObject* high = MakeStatic(&floating, Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    records.clear();
    CulledStatic::AddCullRecords(*static_cast<CulledStatic*>(high->GetComponent(CulledStatic::ComponentId)),
                                 records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_FLOAT_EQ(records[0].min[2], 0.0f);
    EXPECT_FLOAT_EQ(records[0].max[2], 6.0f);

    // Neither a mesh nor a light of a kind with a box: no record.
    Hx::GameObject* bare = factory.CreateGameObject();
    bare->AddComponent<CulledStatic>();
    Light* sun = bare->AddComponent<Light>();
    sun->SetKind(Light::Sun);
    bare->Initialize(0);
    records.clear();
    CulledStatic::AddCullRecords(*static_cast<CulledStatic*>(bare->GetComponent(CulledStatic::ComponentId)),
                                 records);
    EXPECT_TRUE(records.empty());

    // The build ties each record to its component's in-view flag, and each object to its
    // last record.
    graphics->BuildStaticCullTree();
    Vo::StaticCullTree* tree = graphics->GetStaticCullTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->records.size(), 3u);
    for (size_t i = 0; i < tree->records.size(); ++i)
    {
        const Vo::CullRecord& record = tree->records[i];
        Hx::GameObject* object = record.object.getNonConst();
        ASSERT_NE(object, nullptr);
        if (record.kind == Vo::CullRecord::KindLight)
            EXPECT_EQ(record.inView, &light->inView);
        else
            EXPECT_EQ(record.inView, &MeshOf(object)->inView);
    }
    int last = -1;
    for (size_t i = 0; i < tree->records.size(); ++i)
        if (tree->records[i].object == both->GetHandle())
            last = static_cast<int>(i);
    EXPECT_EQ(static_cast<CulledStatic*>(both->GetComponent(CulledStatic::ComponentId))->leafIndex, last);
    EXPECT_EQ(static_cast<CulledStatic*>(bare->GetComponent(CulledStatic::ComponentId))->leafIndex, -1);
}

TEST_F(StaticCullTreeTest, BuildEdgeCases)
{
    Vo::StaticCullTree tree;
    EXPECT_EQ(tree.Build(), 0);

    // One record: the root is a leaf.
    tree.records = {Box(0, 0, 0, 1, 1, 1)};
    EXPECT_EQ(tree.Build(), 1);
    EXPECT_EQ(tree.nodeCount, 1u);
    EXPECT_EQ(tree.leafCount, 1u);

    // Identical boxes are never split: one side would be empty.
    tree.records = {Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 1, 1, 1)};
    tree.Build();
    EXPECT_EQ(tree.leafCount, 1u);

    // Two touching boxes cost more split than together.
    tree.records = {Box(1, 0, 0, 2, 1, 1), Box(0, 0, 0, 1, 1, 1)};
    tree.Build();
    EXPECT_EQ(tree.leafCount, 1u);
    // Two pairs touching at x = 1 split there: the right pair's minimum lies within the
    // tolerance of the split value 1, so it goes right. Leaves keep the order of entry.
    tree.records = {Box(1, 0, 0, 2, 1, 1), Box(0, 0, 0, 1, 1, 1), Box(1, 0, 0, 2, 1, 1),
                    Box(0, 0, 0, 1, 1, 1)};
    tree.records[0].kind = 10;
    tree.records[2].kind = 12;
    tree.Build();
    ASSERT_EQ(tree.leafCount, 2u);
    EXPECT_EQ(tree.nodeCount, 3u);
    EXPECT_EQ(tree.nodes[0].left, 1u);
    EXPECT_EQ(tree.nodes[0].right, 2u);
    EXPECT_EQ(tree.nodes[1].left, 0u);
    EXPECT_EQ(tree.nodes[2].right, 1u);
    EXPECT_EQ(tree.leafRanges[1], std::make_pair(2u, 2u));
    EXPECT_FLOAT_EQ(tree.records[0].min[0], 0.0f);
    EXPECT_EQ(tree.records[2].kind, 10);
    EXPECT_EQ(tree.records[3].kind, 12);
    EXPECT_FLOAT_EQ(tree.nodes[1].box[3], 1.0f);
    EXPECT_FLOAT_EQ(tree.nodes[2].box[0], 1.0f);
    EXPECT_FLOAT_EQ(tree.bounds[3], 2.0f);

    // A box that is no box stays out of the tree and is never culled.
    tree.records = {Box(0, 0, 0, 1, 1, 1), Box(NAN, 0, 0, 1, 1, 1), Box(3, 0, 0, 2, 1, 1)};
    tree.Build();
    EXPECT_EQ(tree.records.size(), 1u);
}

TEST_F(StaticCullTreeTest, TheQueryClearsOnlyLiveObjectsAndNeverTheVisibleFlag)
{
    MakeCamera(Hx::Vec3(0, -10, 0), Hx::Vec3(0, 0, 0));
    Hx::GameObject* seen = MakeStatic(&Cube(), Hx::Vec3(0, 0, 0), Hx::Vec3(1, 1, 1));
    Hx::GameObject* behind = MakeStatic(&Cube(), Hx::Vec3(0, -30, 0), Hx::Vec3(1, 1, 1));
    MeshOf(seen)->visible = false;
    graphics->BuildStaticCullTree();
    Frame();
    EXPECT_TRUE(MeshOf(seen)->inView);
    EXPECT_FALSE(MeshOf(seen)->visible);
    EXPECT_FALSE(MeshOf(behind)->inView);
}

// Three boxes behind the camera, whose flags the test owns so that they stay readable once
// their objects are deleted.
TEST_F(StaticCullTreeTest, TheFlagsOfObjectsDeletedAfterTheBuildAreLeftAlone)
{
    Vo::StaticCullTree tree;
    Hx::GameObject* objects[3];
    bool inView[3];
    for (int i = 0; i < 3; ++i)
    {
        objects[i] = factory.CreateGameObject();
        Vo::CullRecord record = Box(10.0f * i, -40, 0, 10.0f * i + 1, -39, 1);
        record.object = objects[i]->GetHandle();
        record.inView = &inView[i];
        tree.records.push_back(record);
    }
    ASSERT_EQ(tree.Build(), 1);
    LookFrom(Hx::Vec3(0, 0, 0), Hx::Vec3(0, 10, 0), 100.0f);
    tree.SetFrustum(graphics->projection * graphics->view);
    auto query = [&]
    {
        std::fill(std::begin(inView), std::end(inView), true);
        tree.Query();
        return std::vector<bool>(std::begin(inView), std::end(inView));
    };
    EXPECT_EQ(query(), std::vector<bool>({false, false, false}));

    // A destroyed object is deleted at the factory's next update; until then it stands.
    factory.DestroyGameObject(objects[1]);
    EXPECT_EQ(query(), std::vector<bool>({false, false, false}));
    factory.VUpdate(0.0f);
    EXPECT_EQ(query(), std::vector<bool>({false, true, false}));
    EXPECT_EQ(query(), std::vector<bool>({false, true, false}));
    // A later deletion is seen as well.
    factory.DestroyGameObject(objects[0]);
    factory.VUpdate(0.0f);
    EXPECT_EQ(query(), std::vector<bool>({true, true, false}));
}

// Ten thousand static crates: looking away queues none; looking at a corner keeps exactly
// the leaves the frustum touches, and never a crate it touches.
TEST_F(StaticCullTreeTest, AgreesWithABruteForceFrustumTestOnRandomBoxes)
{
    std::mt19937 random(26);
    std::uniform_real_distribution<float> across(-500.0f, 500.0f);
    std::uniform_real_distribution<float> size(0.5f, 5.0f);
    std::uniform_real_distribution<float> turn(0.0f, 6.283f);
    std::vector<Hx::GameObject*> crates;
    for (int i = 0; i < 10000; ++i)
        crates.push_back(MakeStatic(&Cube(), Hx::Vec3(across(random), across(random), size(random)),
                                    Hx::Vec3(size(random), size(random), size(random)), turn(random)));
    graphics->BuildStaticCullTree();
    Vo::StaticCullTree* tree = graphics->GetStaticCullTree();
    ASSERT_NE(tree, nullptr);
    ASSERT_EQ(tree->records.size(), 10000u);
    EXPECT_GT(tree->leafCount, 1000u);

    // The level fills every object slot, so the frame's matrices are set as a camera would
    // set them. From beyond the corner (600, 600), looking further out:
    LookFrom(Hx::Vec3(600, 600, 10), Hx::Vec3(1000, 1000, 10), 1600.0f);
    Frame();
    for (Hx::GameObject* crate : crates)
        ASSERT_FALSE(MeshOf(crate)->inView);
    EXPECT_EQ(graphics->drawCalls, 0u);

    // From outside the corner (-520, -520), looking into the level 200 units deep.
    LookFrom(Hx::Vec3(-520, -520, 30), Hx::Vec3(-400, -400, 0), 200.0f);
    // The frame ends with the HUD's matrices.
    const Hx::Mtx44 clip = graphics->projection * graphics->view;
    Frame();
    unsigned culled = 0;
    unsigned touched = 0;
    for (const auto& [first, count] : tree->leafRanges)
    {
        const Vo::CullNode* leaf = nullptr;
        for (const Vo::CullNode& node : tree->nodes)
            if (node.left == 0 && node.firstRecord == first)
                leaf = &node;
        ASSERT_NE(leaf, nullptr);
        const bool leafOutside = Outside(clip, leaf->box, leaf->box + 3);
        for (uint32_t i = first; i < first + count; ++i)
        {
            const Vo::CullRecord& record = tree->records[i];
            const bool recordOutside = Outside(clip, record.min, record.max);
            ASSERT_EQ(!*record.inView, leafOutside) << i;
            if (!recordOutside)
            {
                ASSERT_TRUE(*record.inView) << i;
                ++touched;
            }
            culled += !*record.inView;
        }
    }
    EXPECT_GT(touched, 10u);
    EXPECT_GT(culled, 9000u);
    EXPECT_GT(graphics->drawCalls, 0u);
}

} // namespace
