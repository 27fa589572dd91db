#include "graphics/animation/ArmatureDataHandle.h"
#include "tests/animation/ArmatureBytes.h"
#include "tests/hexmoor/TempFolder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace ArmatureBytes;

// An arm: "upper" at the origin, "fore" at (0, 1, 0) hanging from it.
const std::vector<Bone> arm = {{"upper", Hx::Vec3(0, 0, 0), -1}, {"fore", Hx::Vec3(0, 1, 0), 0, 2.0f}};

// Three frames: the forearm turns 0, 90 and 0 degrees about Z and slides 0.5 along its axis
// at frame 1; a 'Q' track of "float3" values is ignored.
std::string Bend()
{
    std::vector<float> rotations = TurnZ(0);
    for (const auto& q : {TurnZ(90), TurnZ(0)})
        rotations.insert(rotations.end(), q.begin(), q.end());
    // Twice the length: stored normalised.
    for (float& value : rotations)
        value *= 2.0f;
    return Action("bend", 3, 1.0f,
                  {{1,
                    {{'Q', "float4", rotations},
                     {'P', "float3", {0, 0, 0, 0, 0.5f, 0, 0, 0, 0}},
                     {'Q', "float3", {9, 9, 9, 9, 9, 9, 9, 9, 9}}}}});
}

bool Load(TempFolder& folder, const std::string& bytes, ArmatureDataHandle& handle)
{
    folder.Write("arm.arm", bytes);
    return LoadArmatureFile("arm.arm", handle);
}

TEST(ArmatureFile, ReadsBackTheBindPosesAndKeysItWasBuiltFrom)
{
    TempFolder folder;
    // Actions first, a chunk of another name between: the same data as the usual order.
    ArmatureDataHandle handle;
    ASSERT_TRUE(Load(folder, Bend() + Chunk("NOTES", "x") + BasePose(arm), handle));
    ASSERT_EQ(handle.GetBoneCount(), 2);
    ASSERT_EQ(handle.GetActionCount(), 1);
    EXPECT_STREQ(handle.GetBoneName(1), "fore");
    EXPECT_EQ(handle.GetBoneParent(1), 0);
    EXPECT_FLOAT_EQ(handle.GetBoneLength(1), 2.0f);
    EXPECT_FLOAT_EQ(handle.GetBindMatrix(1).m[7], 1.0f);
    // Local to the parent: the forearm sits one up from the upper arm; the inverse bind
    // takes its head back to the origin.
    EXPECT_EQ(handle.GetBone(1).localPosition, Hx::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(handle.GetBone(1).inverseBind.m[7], -1.0f);
    EXPECT_FLOAT_EQ(handle.GetBone(1).localScale, 1.0f);
    EXPECT_STREQ(handle.GetActionName(0), "bend");
    EXPECT_EQ(handle.GetFrameCount(0), 3);

    const Hx::Quat* turns = handle.GetRotationKeys(0, 1);
    EXPECT_NEAR(turns[1].w, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turns[1].z, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(turns[2].w, 1.0f, 1e-6f);
    // Positions go through the local bind pose: (0, 0.5, 0) + (0, 1, 0).
    EXPECT_EQ(handle.GetPositionKeys(0, 1)[1], Hx::Vec3(0, 1.5f, 0));
    EXPECT_EQ(handle.GetPositionKeys(0, 1)[0], Hx::Vec3(0, 1, 0));
    EXPECT_FLOAT_EQ(handle.GetScaleKeys(0, 1)[2], 1.0f);
    // A bone without a channel holds its bind pose at every frame.
    EXPECT_EQ(handle.GetPositionKeys(0, 0)[2], Hx::Vec3(0, 0, 0));
    EXPECT_FLOAT_EQ(handle.GetRotationKeys(0, 0)[1].w, 1.0f);
}

TEST(ArmatureFile, AChildListedBeforeItsParentGetsTheSameLocalPose)
{
    TempFolder folder;
    ArmatureDataHandle handle;
    ASSERT_TRUE(
        Load(folder, BasePose({{"fore", Hx::Vec3(0, 1, 0), 1}, {"upper", Hx::Vec3(0, 0, 0), -1}}), handle));
    EXPECT_EQ(handle.GetBone(0).localPosition, Hx::Vec3(0, 1, 0));
}

TEST(ArmatureFile, HostileFilesAreRefusedWithAMessage)
{
    const std::string base = BasePose(arm);
    const std::string truncatedBase = Chunk("BASEPOSE", base.substr(13, base.size() - 13 - 10));
    struct Case
    {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"a cycle", BasePose({{"a", Hx::Vec3(), 1}, {"b", Hx::Vec3(), 2}, {"c", Hx::Vec3(), 0}}), "cycle"},
        {"a bone its own parent", BasePose({{"a", Hx::Vec3(), 0}}), "cycle"},
        {"a parent out of range", BasePose({{"a", Hx::Vec3(), -1}, {"b", Hx::Vec3(), 7}}), "out of range"},
        {"a truncated bone record", truncatedBase, "BASEPOSE"},
        {"a bone count past the payload", Chunk("BASEPOSE", std::string("\xff\xff\xff\x0f", 4) + "a"),
         "BASEPOSE"},
        {"a track shorter than its frames", base + Action("short", 4, 1.0f, {{0, {{'S', "float", {1, 1}}}}}),
         "ACTION"},
        {"a channel of a bone that does not exist", base + Action("far", 1, 1.0f, {{5, {}}}), "bone"},
        {"a truncated action", base + Chunk("ACTION", std::string("run\0\x02\0\0\0", 8)), "ACTION"},
        {"a second skeleton", base + base, "BASEPOSE"},
        // Two bones at 2^20 frames in each of two actions: 4 million keys (128 MB) from 300 bytes.
        {"actions of more keys than the file holds",
         base + Action("a", 1 << 20, 30.0f, {}) + Action("b", 1 << 20, 30.0f, {}), "keys"},
    };
    TempFolder folder;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ArmatureDataHandle handle;
        EXPECT_FALSE(Load(folder, c.bytes, handle));
        ASSERT_NE(handle.GetError(), nullptr);
        EXPECT_NE(std::string(handle.GetError()).find(c.message), std::string::npos) << handle.GetError();
        EXPECT_EQ(handle.GetBoneCount(), 0);
        EXPECT_EQ(handle.GetActionCount(), 0);
    }
}

// 30,000 frames of two bones: 60,000 keys, within what any file may hold.
TEST(ArmatureFile, ALongActionWithoutChannelsWithinTheFilesAllowanceLoads)
{
    TempFolder folder;
    ArmatureDataHandle handle;
    ASSERT_TRUE(Load(folder, BasePose(arm) + Action("still", 30000, 30.0f, {}), handle));
    ASSERT_EQ(handle.GetFrameCount(0), 30000);
    EXPECT_EQ(handle.GetPositionKeys(0, 1)[29999], Hx::Vec3(0, 1, 0));
}

TEST(ArmatureFile, AMissingFileLeavesEmptyDataAndSaysSo)
{
    ArmatureDataHandle handle;
    EXPECT_FALSE(LoadArmatureFile("no/such/file.arm", handle));
    EXPECT_STREQ(handle.GetError(), "failed to open file");
    EXPECT_EQ(handle.GetBoneCount(), 0);
    EXPECT_EQ(handle.GetActionCount(), 0);
}

} // namespace
