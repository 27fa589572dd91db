/*
 * Loads small armature files through an Armature component and checks the skin matrices,
 * selections and clock that follow. The fixture's Make ties the armature to a list of mesh bone
 * names and keeps what initialisation printed. The tests then set fields and call VUpdate
 * themselves, so the time adds up from call to call. The VQS test at the end checks the transform
 * arithmetic alone, without the fixture.
 */
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "tests/animation/AnimationWorld.h"
#include "tests/animation/ArmatureBytes.h"
#include "tests/hexmoor/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{

using namespace ArmatureBytes;

// A two-bone arm whose "bend" action turns both bones 90 degrees about Z at frame 1 and back
// at frame 2, at one frame per second.
std::string ArmFile()
{
    std::vector<float> turns = TurnZ(0);
    for (const auto& q : {TurnZ(90), TurnZ(0)})
        turns.insert(turns.end(), q.begin(), q.end());
    // Both bones use the same keys, but the forearm's turn is relative to its parent, so at frame
    // 1 it has turned 180 degrees in all.
    return BasePose({{"upper", Hx::Vec3(0, 0, 0), -1}, {"fore", Hx::Vec3(0, 1, 0), 0}}) +
           Action("bend", 3, 1.0f, {{0, {{'Q', "float4", turns}}}, {1, {{'Q', "float4", turns}}}});
}

void ExpectMatrix(const Hx::Mtx44& actual, const Hx::Mtx44& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5f) << "element " << i;
}

class ArmatureTest : public testing::Test
{
protected:
    // An armature on an object whose render mesh names its bones in the given order; the
    // component is initialised on its own, without a device.
    Armature* Make(const std::string& file, const std::vector<std::string>& meshBones)
    {
        // Filled before VInitialize, which matches the armature's bones to these names. The record
        // is shared: a second Make in one test also changes it for the earlier object.
        meshRecord.boneNames = meshBones;
        Hx::GameObject* object = world.Object(Hx::Vec3());
        object->AddComponent<RenderMesh>()->mesh = &meshRecord;
        Armature* armature = object->AddComponent<Armature>();
        armature->armatureFile = file;
        armature->SetOwner(object);
        testing::internal::CaptureStdout();
        armature->VInitialize(0);
        // The capture ends here because googletest allows one at a time and a test may start its
        // own.
        printed = testing::internal::GetCapturedStdout();
        return armature;
    }

    TempFolder folder;
    AnimationWorld world;
    Hx::MeshResource meshRecord;
    std::string printed;
};

TEST_F(ArmatureTest, SkinMatricesOfATwoBoneArmAtKnownFrames)
{
    folder.Write("arm.arm", ArmFile());
    // The mesh lists the forearm first: matrices follow the mesh's order.
    Armature* armature = Make("arm.arm", {"fore", "upper", "tail"});
    ASSERT_TRUE(armature->IsPlayable()) << printed;
    // An assertion that stops the test, since the lines below index the matrices.
    ASSERT_EQ(armature->skinMatrices.size(), 3u) << printed;

    armature->VUpdate(0.0f);
    ExpectMatrix(armature->skinMatrices[0], Hx::Mtx44::Identity());
    ExpectMatrix(armature->skinMatrices[1], Hx::Mtx44::Identity());

    // Frame 1: the upper arm turned a quarter about Z; the forearm, turned again on top of
    // it, hangs from (-1, 0, 0) pointing down -Y, so its bind tip (0, 2, 0) lands on (-1, -1, 0).
    armature->VUpdate(1.0f);
    ExpectMatrix(armature->skinMatrices[1], Hx::Mtx44(0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // The bind head (0, 1, 0) is taken off, the rest turned 180 degrees and moved to (-1, 0, 0): x
    // becomes -x - 1 and y becomes 1 - y, hence the last column (-1, 1, 0).
    ExpectMatrix(armature->skinMatrices[0], Hx::Mtx44(-1, 0, 0, -1, 0, -1, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1));
    const Hx::Vec3 tip = armature->skinMatrices[0].MultVec(Hx::Vec3(0, 2, 0));
    EXPECT_NEAR(tip.x, -1.0f, 1e-5f);
    EXPECT_NEAR(tip.y, -1.0f, 1e-5f);

    // Halfway from key 1 back to key 0 (frame 2 is never shown): 45 degrees each.
    armature->VUpdate(0.5f);
    const float s = std::sqrt(0.5f);
    ExpectMatrix(armature->skinMatrices[1], Hx::Mtx44(s, -s, 0, 0, s, s, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // Two turns of 45 degrees make 90, about a head that the upper arm has carried to (-s, s, 0).
    // So x becomes 1 - y - s and y becomes x + s.
    ExpectMatrix(armature->skinMatrices[0], Hx::Mtx44(0, -1, 0, 1 - s, 1, 0, 0, s, 0, 0, 1, 0, 0, 0, 0, 1));
    // A mesh bone that no armature bone names keeps its all-zero matrix.
    ExpectMatrix(armature->skinMatrices[2], Hx::Mtx44());
}

TEST_F(ArmatureTest, BlendOneShowsTheTargetPoseAndBasePoseModeTheBindPose)
{
    folder.Write("arm.arm", ArmFile());
    Armature* armature = Make("arm.arm", {"upper", "fore"});
    // The target pose is action 0 at its last frame: unturned.
    armature->blend = 1.0f;
    armature->VUpdate(1.0f);
    ExpectMatrix(armature->skinMatrices[0], Hx::Mtx44::Identity());
    // Back to no blending, so that the identity below comes from the base pose mode and not from
    // the target pose.
    armature->blend = 0.0f;
    armature->basePoseMode = true;
    armature->VUpdate(1.0f);
    ExpectMatrix(armature->skinMatrices[1], Hx::Mtx44::Identity());
    // Two updates of one second have run, yet the clock must read 1, neither 2 nor wrapped round.
    EXPECT_FLOAT_EQ(armature->time, 1.0f);
}

TEST_F(ArmatureTest, SelectionsOutOfRangeAreClampedToZero)
{
    folder.Write("arm.arm", ArmFile());
    Armature* armature = Make("arm.arm", {"upper", "fore"});
    // The file has one action and two bones, so 7 is too high for both. It becomes 0, not the
    // nearest valid index, and VUpdate writes the result back to the fields.
    for (int typed : {7, -1})
    {
        armature->action1 = typed;
        armature->highlightedBone = typed;
        armature->VUpdate(0.1f);
        EXPECT_EQ(armature->action1, 0);
        EXPECT_EQ(armature->highlightedBone, 0);
    }
}

TEST_F(ArmatureTest, WithoutAPlayableActionItNeitherBindsNorUpdatesAndSaysSoOnce)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"no file", "", "failed to open file"},
        {"a one-frame action", BasePose({{"upper", Hx::Vec3(), -1}}) + Action("still", 1, 1.0f, {}),
         "no action of two frames"},
        {"no action", BasePose({{"upper", Hx::Vec3(), -1}}), "no action of two frames"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Empty bytes mark the case without a file: nothing is written, and the name used below
        // does not exist in the folder.
        if (!c.bytes.empty())
            folder.Write("still.arm", c.bytes);
        Armature* armature = Make(c.bytes.empty() ? "missing.arm" : "still.arm", {"upper"});
        EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
        EXPECT_FALSE(armature->IsPlayable());
        EXPECT_TRUE(armature->skinMatrices.empty());
        // Make has already taken the message from initialisation, so this capture sees only what
        // the updates print.
        testing::internal::CaptureStdout();
        armature->VUpdate(0.1f);
        armature->VUpdate(0.1f);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_TRUE(armature->pose.empty());
    }
}

TEST_F(ArmatureTest, AdvancingByDistanceWithoutStridesStopsTheClock)
{
    folder.Write("arm.arm", ArmFile());
    Armature* armature = Make("arm.arm", {"upper", "fore"});
    // Moves the clock off zero first, so that a reset would show as well as an advance.
    armature->VUpdate(0.25f);
    armature->AdvanceByDistance(3.0f);
    EXPECT_FLOAT_EQ(armature->playSpeed, 0.0f);
    EXPECT_FLOAT_EQ(armature->time, 0.25f);
    // A whole second at play speed 0 adds nothing.
    armature->VUpdate(1.0f);
    EXPECT_FLOAT_EQ(armature->time, 0.25f);
}

TEST(VQSTest, InterpolationAndConcatenationFollowTheirFormulas)
{
    VQS a;
    a.scale = 1.0f;
    a.position = Hx::Vec3(2, 0, 0);
    VQS b;
    b.scale = 4.0f;
    // Scales blend by ratio: halfway between 1 and 4 is 2, where a linear blend would give 2.5.
    EXPECT_FLOAT_EQ(VQS::Interpolate(a, b, 0.5f).scale, 2.0f);
    // The factor is the weight of the first argument: 0 gives b and 1 gives a.
    EXPECT_EQ(VQS::Interpolate(a, b, 0.0f).position, b.position);
    EXPECT_EQ(VQS::Interpolate(a, b, 1.0f).position, a.position);

    VQS inner;
    inner.position = Hx::Vec3(1, 0, 0);
    VQS outer;
    outer.scale = 2.0f;
    outer.position = Hx::Vec3(0, 0, 5);
    const std::vector<float> q = TurnZ(90);
    outer.rotation = Hx::Quat(q[0], q[1], q[2], q[3]);
    // The outer transform scales, turns, then moves: (1, 0, 0) becomes (2, 0, 0), (0, 2, 0) and at
    // last (0, 2, 5).
    const Hx::Vec3 p = VQS::Concatenate(inner, outer).position;
    EXPECT_NEAR(p.x, 0.0f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f, 1e-6f);
    EXPECT_NEAR(p.z, 5.0f, 1e-6f);
    // The point goes out to (-4, 2, 11) and must come back, which needs the three steps undone in
    // reverse order.
    const Hx::Vec3 back = VQS::InverseTransformPoint(outer, VQS::TransformPoint(outer, Hx::Vec3(1, 2, 3)));
    EXPECT_NEAR(back.x, 1.0f, 1e-5f);
    EXPECT_NEAR(back.y, 2.0f, 1e-5f);
    EXPECT_NEAR(back.z, 3.0f, 1e-5f);
}

} // namespace
