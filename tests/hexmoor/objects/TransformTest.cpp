#include "tests/hexmoor/ObjectWorld.h"
#include "tests/hexmoor/TempFolder.h"
#include "tests/hexmoor/TreeDump.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "hexmoor/data/HexialOutStream.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/TextFileDataStream.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr float HalfPi = 1.5707964f;

void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

Hx::Vec3 Translation(const Hx::Mtx44& m)
{
    return Hx::Vec3(m.m[3], m.m[7], m.m[11]);
}

// root at (1, 0, 0), turned a quarter about Z and scaled by 2; child at (1, 0, 0) below it;
// grandchild at (0, 1, 0) below the child.
struct Hierarchy
{
    explicit Hierarchy(ObjectWorld& world)
    {
        root = world.MakeObject();
        child = world.MakeObject();
        grandchild = world.MakeObject();
        child->SetParentObject(root);
        grandchild->SetParentObject(child);
        root->GetTransform().SetPos(Hx::Vec3(1, 0, 0));
        root->GetTransform().RotateGlobalZRad(HalfPi);
        root->GetTransform().SetScale(Hx::Vec3(2, 2, 2));
        child->GetTransform().SetPos(Hx::Vec3(1, 0, 0));
        grandchild->GetTransform().SetPos(Hx::Vec3(0, 1, 0));
        root->Initialize(0);
    }
    Hx::GameObject* root;
    Hx::GameObject* child;
    Hx::GameObject* grandchild;
};

TEST(Transform, WorldMatricesComposeDownTheHierarchy)
{
    ObjectWorld world;
    Hierarchy h(world);
    world.transformer.VUpdate(0.016f);

    ExpectNear(Translation(h.root->GetTransform().GetWorld()), Hx::Vec3(1, 0, 0));
    // The root's scale reaches the child's world matrix...
    ExpectNear(Translation(h.child->GetTransform().GetWorld()), Hx::Vec3(1, 2, 0));
    ExpectNear(Translation(h.grandchild->GetTransform().GetWorld()), Hx::Vec3(-1, 2, 0));
    // ...but not the world position, which applies only each parent's own orientation.
    ExpectNear(h.child->GetTransform().GetPos(), Hx::Vec3(1, 1, 0));
    ExpectNear(h.grandchild->GetTransform().GetPos(), Hx::Vec3(1, 2, 0));
    ExpectNear(h.grandchild->GetTransform().GetWorldOrient().GetColumn(0), Hx::Vec3(0, 1, 0));

    // Every transform is updated once per frame, from its root, even though all three are listed.
    EXPECT_EQ(world.transformer.GetList().Count(), 3);
    const Hx::Mtx44 before = h.grandchild->GetTransform().GetWorld();
    world.transformer.VUpdate(0.016f);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(h.grandchild->GetTransform().GetPrevWorld().m[i], before.m[i]);

    // Motion composes with the parent's: moving the root moves the child by the same amount.
    h.root->GetTransform().SetPos(Hx::Vec3(1, 3, 0));
    world.transformer.VUpdate(0.016f);
    ExpectNear(h.root->GetTransform().GetVelocity(), Hx::Vec3(0, 3, 0));
    ExpectNear(h.child->GetTransform().GetVelocity(), Hx::Vec3(0, 3, 0));

    // Without the root's transform in the list, nothing of the hierarchy is updated.
    h.root->GetTransform().SetActiveState(1);
    h.root->GetTransform().SetEnabledFor(1, false);
    h.root->GetTransform().SetActiveState(1);
    h.child->GetTransform().SetPos(Hx::Vec3(5, 0, 0));
    world.transformer.VUpdate(0.016f);
    ExpectNear(Translation(h.child->GetTransform().GetWorld()), Hx::Vec3(1, 5, 0));
}

// Between a parent's Destroy and the factory's deletion the hierarchy still places its child:
// a post of a gantry stays where the gantry put it rather than at its local coordinates.
TEST(Transform, ADestroyedParentsChildStaysInPlaceUntilBothAreDeleted)
{
    ObjectWorld world;
    Hx::GameObject* gantry = world.MakeObject();
    Hx::GameObject* post = world.MakeObject();
    post->SetParentObject(gantry);
    gantry->GetTransform().SetPos(Hx::Vec3(0, 20, 0));
    post->GetTransform().SetPos(Hx::Vec3(-4, 0, 0));
    gantry->Initialize(0);
    world.transformer.VUpdate(0.016f);
    ExpectNear(Translation(post->GetTransform().GetWorld()), Hx::Vec3(-4, 20, 0));

    const Hx::GameObjectHandle handle = post->GetHandle();
    gantry->Destroy();
    world.transformer.VUpdate(0.016f);
    ExpectNear(Translation(post->GetTransform().GetWorld()), Hx::Vec3(-4, 20, 0));
    ExpectNear(post->GetTransform().GetPos(), Hx::Vec3(-4, 20, 0));
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(handle.get(), nullptr);
    EXPECT_TRUE(world.transformer.GetList().Empty());
}

TEST(Transform, ExplicitParentIsClearedWhenItsObjectGoes)
{
    ObjectWorld world;
    Hx::GameObject* anchor = world.MakeObject();
    Hx::GameObject* follower = world.MakeObject();
    anchor->GetTransform().SetPos(Hx::Vec3(0, 0, 10));
    anchor->Initialize(0);
    follower->Initialize(0);
    follower->GetTransform().SetParent(&anchor->GetTransform());
    follower->GetTransform().SetPos(Hx::Vec3(1, 0, 0));
    world.transformer.VUpdate(0.016f);
    ExpectNear(Translation(follower->GetTransform().GetWorld()), Hx::Vec3(1, 0, 10));

    anchor->Destroy();
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(follower->GetTransform().GetParent(), nullptr);
    world.transformer.VUpdate(0.016f);
    ExpectNear(Translation(follower->GetTransform().GetWorld()), Hx::Vec3(1, 0, 0));

    // The follower going first leaves nothing behind in its former parent either.
    Hx::Transform parent;
    {
        Hx::Transform child;
        child.SetParent(&parent);
    }
    Hx::Transform other;
    other.SetParent(&parent);
    other.SetParent(nullptr);
}

TEST(Transform, RotationsAreRecordedAndReorthonormalisedAfterTheLimit)
{
    Hx::Transform t;
    t.VInitialize(0);
    for (unsigned i = 0; i < Hx::Transform::RotationCountLimit; ++i)
        t.RotateLocalXRad(0.001f);
    t.UpdateWorld();
    EXPECT_EQ(t.GetRotationCount(), Hx::Transform::RotationCountLimit);
    t.RotateLocalXRad(0.001f);
    t.UpdateWorld();
    EXPECT_EQ(t.GetRotationCount(), 0u);
    EXPECT_NEAR(t.GetOrient().GetColumn(1).Length(), 1.0f, 1e-6f);

    // Set angles rotate by the difference to the last one.
    Hx::Transform angles;
    angles.SetRotateX(0.5f);
    angles.SetRotateX(0.5f);
    EXPECT_EQ(angles.GetRotationCount(), 2u);
    ExpectNear(angles.GetRotation(), Hx::Vec3(0.5f, 0, 0));
    EXPECT_EQ(angles.GetRotateX(), 0.5f);

    // An axis-angle rotation counts ten; RotateToOrient to the current orientation adds nothing.
    angles.Rotate(0.25f, Hx::Vec3(0, 0, 1));
    EXPECT_EQ(angles.GetRotationCount(), 12u);
    const Hx::Vec3 before = angles.GetRotation();
    angles.RotateToOrient(angles.GetOrient());
    ExpectNear(angles.GetRotation(), before);

    // Facing a point straight above keeps right along X.
    Hx::Transform look;
    look.LookAt(Hx::Vec3(0, 0, 5));
    ExpectNear(look.GetRight(), Hx::Vec3(1, 0, 0));
    ExpectNear(look.GetDir(), Hx::Vec3(0, 0, -1));
    look.LookAt(Hx::Vec3(0, 0, 0));
    ExpectNear(look.GetDir(), Hx::Vec3(0, 0, -1));
    look.RotateToLookAt(Hx::Vec3(5, 0, 0));
    ExpectNear(look.GetDir(), Hx::Vec3(-1, 0, 0));
}

TEST(Transform, PublishesItsEighteenAccessorsBoundToTheInstance)
{
    Hx::Transform t;
    const RTTIInfo info = t.GetRTTI();
    EXPECT_EQ(info.className, "Hx::Transform");
    ASSERT_EQ(info.properties.size(), 18u);
    EXPECT_EQ(info.properties.front().name, "GetPosX");
    EXPECT_EQ(info.properties.back().name, "SetRotateZ");

    const RTTIInfo bound = t.GetRTTIConst();
    std::vector<MFCore::Any> value{MFCore::Any(2.5f)};
    bound.FindProperty("SetPosY")->accessor->Invoke(value);
    EXPECT_EQ(t.GetPosY(), 2.5f);
    EXPECT_TRUE(t.IsInvalid());
}

TEST(Transform, DataFormsAgree)
{
    Hx::Transform t;
    t.SetPos(Hx::Vec3(1, 2, 3));
    t.SetScale(Hx::Vec3(4, 5, 6));
    t.RotateGlobalZRad(0.5f);

    // Stream form, as blueprints hold it.
    Hx::HexialDataMap map;
    map.getRoot()->setTypeName("Components");
    {
        Hx::HexialOutStream out(map.getRoot());
        t.Serialize(&out, "Transform");
    }
    const std::string text = PrintTree(map.getRoot()->getFirstChild());
    EXPECT_EQ(text.find("<Transform version=\"0\" Play=\"1\" Pause=\"1\" DevPause=\"1\" >\n"
                        "  <Vector3 name=\"position\" >\n    <Float value=\"1.000000\" />\n"),
              0u)
        << text;
    EXPECT_NE(text.find("  <Matrix3x3 name=\"orientation\" >\n"), std::string::npos);
    Hx::Transform streamed;
    Hx::HexialInStream in(map.getRoot()->getFirstChild());
    streamed.Serialize(&in, "Transform");
    EXPECT_EQ(streamed.GetLocalPos(), t.GetLocalPos());
    EXPECT_EQ(streamed.GetScale(), t.GetScale());

    // Plain data-map form: three elements and a trailing empty value, read by name or in order.
    Hx::HexialDataMap plain;
    plain.getRoot()->setTypeName("Object");
    Hx::HexialValue* trailing = t.VSerializeOut(plain.getRoot(), false);
    ASSERT_NE(trailing, nullptr);
    EXPECT_EQ(trailing->getNext(), nullptr);
    Hx::HexialValue* first = plain.getRoot()->getFirstChild();
    EXPECT_EQ(first->getName(), "position");
    for (bool byName : {true, false})
    {
        Hx::Transform read;
        read.VSerializeIn(first, byName);
        EXPECT_EQ(read.GetLocalPos(), t.GetLocalPos());
        EXPECT_EQ(read.GetScale(), t.GetScale());
        EXPECT_EQ(read.GetDir(), t.GetDir());
    }

    // Text form: fifteen numbers.
    TempFolder folder;
    {
        Data::TextFileDataStream out;
        ASSERT_TRUE(out.openFile("t.txt", "wt"));
        t.VStreamOut(out);
    }
    Data::TextFileDataStream in15;
    ASSERT_TRUE(in15.openFile("t.txt", "rt"));
    Hx::Transform loaded;
    loaded.VLoad(in15, 0);
    EXPECT_EQ(loaded.GetLocalPos(), t.GetLocalPos());
    EXPECT_EQ(loaded.GetScale(), t.GetScale());
    ExpectNear(loaded.GetRight(), t.GetRight());
}

} // namespace
