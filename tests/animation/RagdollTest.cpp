/*
 * Builds a skeleton of jointed limbs in a live physics world and checks its layout, how it holds
 * together over a long fall, and what becomes of bones that cannot be made. The fixture first
 * loads blueprints into the world's factory, since limbs are created from them by name.
 * Initialising the root then creates the limbs and adds two constraints per joint, which the tests
 * count and measure. The root's position and the skeleton data therefore have to be in place
 * before Initialize runs.
 */
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "physics/constraints/CP_Pos.h"
#include "physics/constraints/CP_RevoluteLimit.h"
#include "tests/animation/AnimationWorld.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

// The limbs of the shipped ragdoll: boxes 0.8 long along Y, joined end to end.
constexpr float BoneLength = 0.8f;

class RagdollTest : public testing::Test
{
protected:
    // The shipped blueprints, read as start-up reads them (the tests run in content/).
    RagdollTest()
    {
        Hx::ConfigFile config("core_config");
        config.SetSection(world.factory.VName());
        world.factory.VReadConfig(config);
        world.factory.LoadBlueprintManifest("Objects/objects.manifest");
        // Comes last so that the map covers the blueprints the manifest has just brought in.
        world.factory.RebuildFastBlueprintLookupMap();
    }

    Hx::GameObject* Drop(const char* blueprint, const Hx::Vec3& position)
    {
        Hx::GameObject* object = world.factory.CreateObject(blueprint);
        if (!object)
            return nullptr;
        // Set before Initialize, which places the limbs relative to the root.
        object->GetTransform().SetPos(position);
        object->Initialize(0);
        return object;
    }

    static RagdollLogic* LogicOf(Hx::GameObject* object)
    {
        // The cast is unchecked, so the object must carry a RagdollLogic.
        return static_cast<RagdollLogic*>(object->GetComponent(RagdollLogic::ComponentId));
    }

    AnimationWorld world;
};

// Signed angle from body A's reference direction to body B's, about A's hinge axis, all turned
// into world space first. The cross product along the axis gives the sine part and the dot product
// the cosine part: references along X and Y with the hinge along Z give atan2(1, 0), which is 90
// degrees.
float HingeAngleDegrees(const Vo::CP_RevoluteLimit& hinge)
{
    const Hx::Vec3 rA = hinge.GetBodyA()->GetOrientation() * hinge.referenceA;
    const Hx::Vec3 rB = hinge.GetBodyB()->GetOrientation() * hinge.referenceB;
    const Hx::Vec3 hA = hinge.GetBodyA()->GetOrientation() * hinge.hingeA;
    return std::atan2(rA.Cross(rB).Dot(hA), rA.Dot(rB)) * 180.0f / 3.14159265f;
}

TEST_F(RagdollTest, TheShippedRagdollBuildsAChainOfFiveJointedLimbs)
{
    Hx::GameObject* root = Drop("Ragdoll", Hx::Vec3(0, 0, 3));
    ASSERT_NE(root, nullptr);
    const std::vector<RagdollBone>& bones = LogicOf(root)->GetBones();
    // The root takes entry 0, followed by the five limbs.
    ASSERT_EQ(bones.size(), 6u);
    EXPECT_EQ(bones[0].object, root);
    // Siblings: each hangs from the one before, placed so that the joint points meet.
    for (size_t i = 1; i < bones.size(); ++i)
    {
        EXPECT_EQ(bones[i].partner, static_cast<int>(i) - 1);
        ASSERT_NE(bones[i].object, nullptr);
        // One limb length lower along Y each time: with the root at y = 0, the first limb sits at
        // -0.8 and the fifth at -4.
        const Hx::Vec3 expected = bones[i - 1].object->GetTransform().GetLocalPos() + Hx::Vec3(0, -0.8f, 0);
        EXPECT_EQ(bones[i].object->GetTransform().GetLocalPos(), expected);
    }
    // Five joints with two constraints each; building twice would give 20.
    EXPECT_EQ(world.physics.GetConstraints().Count(), 10);
    // A second initialisation builds nothing more.
    LogicOf(root)->VInitialize(0);
    EXPECT_EQ(world.physics.GetConstraints().Count(), 10);
}

TEST_F(RagdollTest, ADroppedRagdollKeepsItsJointsTogetherAndItsHingesInTheirLimits)
{
    world.Floor(0.0f, "", 20.0f);
    world.physics.RebuildStaticColliders();
    Hx::GameObject* root = Drop("Ragdoll", Hx::Vec3(0, 0, 3));
    ASSERT_NE(root, nullptr);
    // A copy, so the entries keep their places after the last limb is destroyed. The final loop
    // stops one short to pass over that limb.
    const std::vector<RagdollBone> bones = LogicOf(root)->GetBones();

    float worstGap = 0.0f;
    float worstAngle = 0.0f;
    for (int frame = 0; frame < 10000; ++frame)
    {
        world.Frames(1);
        if (frame == 5000)
        {
            // Taking the last limb away leaves the rest solving.
            bones.back().object->Destroy();
            // Run between Destroy and the count, so that a removal left to the factory's update
            // has happened by then. One joint fewer means 10 - 2 = 8.
            world.factory.VUpdate(0.0f);
            EXPECT_EQ(world.physics.GetConstraints().Count(), 8);
        }
        for (Vo::ConstraintAbstract* constraint : world.physics.GetConstraints())
        {
            if (const auto* joint = dynamic_cast<const Vo::CP_Pos*>(constraint))
            {
                const Vo::BodyRigid* a = joint->GetBodyA();
                const Vo::BodyRigid* b = joint->GetBodyB();
                // Distance between the two anchors in world space, zero when the joint holds
                // exactly.
                const Hx::Vec3 gap = (a->GetPosition() + a->GetOrientation() * joint->anchorA) -
                                     (b->GetPosition() + b->GetOrientation() * joint->anchorB);
                // Has to come before std::max, which keeps its first argument when the second is
                // NaN and would hide a broken joint.
                ASSERT_TRUE(IsFiniteVec(gap)) << "frame " << frame;
                worstGap = std::max(worstGap, gap.Length());
            }
            else if (const auto* hinge = dynamic_cast<const Vo::CP_RevoluteLimit*>(constraint))
                worstAngle = std::max(worstAngle, std::fabs(HingeAngleDegrees(*hinge)));
        }
    }
    // One hundredth of a limb, 0.008 units.
    EXPECT_LT(worstGap, 0.01f * BoneLength);
    EXPECT_LT(worstAngle, 32.0f);
    // It came to rest on what is under it.
    for (size_t i = 0; i + 1 < bones.size(); ++i)
        EXPECT_GT(bones[i].object->GetTransform().GetPos().z, 0.0f);
}

TEST_F(RagdollTest, BadBonesAreReportedAndLeftOutWithTheirDescendants)
{
    // A limb hanging a body-less crate, then a misspelt blueprint hanging from the limb.
    const char* text = R"(<RagdollLogic><Skeleton name="Skeleton">
        <Bone1 name="Bone1"><String>RagdollLimb</String><Vector3><Float value="0"/><Float value="-0.4"/><Float value="0"/></Vector3><Vector3><Float value="0"/><Float value="0.4"/><Float value="0"/></Vector3>
          <Bone name="Bone"><String>WoodCrate</String><Vector3><Float value="0"/><Float value="-0.4"/><Float value="0"/></Vector3><Vector3><Float value="0"/><Float value="0.4"/><Float value="0"/></Vector3></Bone>
        </Bone1>
        <Bone2 name="Bone2"><String>NoSuchLimb</String><Vector3><Float value="0"/><Float value="-0.4"/><Float value="0"/></Vector3><Vector3><Float value="0"/><Float value="0.4"/><Float value="0"/></Vector3></Bone2>
      </Skeleton></RagdollLogic>)";
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(text));
    ASSERT_NE(map, nullptr);
    Hx::GameObject* root = world.Object(Hx::Vec3(0, 0, 3));
    world.AddBody(root);
    RagdollLogic* logic = root->AddComponent<RagdollLogic>();
    Hx::HexialInStream stream(map->getRoot());
    logic->Serialize(&stream, "RagdollLogic");
    // The owner and the three bones of the text: reading keeps the bad ones, and only Initialize
    // leaves them out.
    ASSERT_EQ(logic->GetBones().size(), 4u);
    testing::internal::CaptureStdout();
    root->Initialize(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("no blueprint \"NoSuchLimb\""), std::string::npos) << printed;
    EXPECT_NE(printed.find("\"WoodCrate\" has no rigid body"), std::string::npos) << printed;
    // Only the limb is joined, to the owner.
    EXPECT_EQ(world.physics.GetConstraints().Count(), 2);
    // The partner is an index into the same list, here the good limb at entry 1.
    EXPECT_EQ(logic->GetBones()[3].partner, 1);
    world.Frames(10);
}

} // namespace
