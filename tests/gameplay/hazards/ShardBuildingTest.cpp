#include "gameplay/hazards/ShardBuildingLogic.h"
#include "gameplay/hazards/ShardLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "tests/gameplay/hazards/DropHazardFixture.h"
#include "tests/gameplay/hazards/HazardChecks.h"

#include <cmath>
#include <memory>

namespace
{

// A shard building of the content's blueprint (scale 3, trigger 50, shards at 40 a second) at
// (50, 50) on the ground, with no spread unless a test sets one.
class ShardBuilding : public DropHazardFixture
{
protected:
    void SetUp() override
    {
        DropHazardFixture::SetUp();
        building = Make<ShardBuildingLogic>("ShardBuilding", Hx::Vec3(50.0f, 50.0f, 0.0f));
        ASSERT_NE(building, nullptr);
        building->targetSpread = 0.0f;
        Frame();
        ASSERT_EQ(building->stage, ShardBuildingLogic::Waiting);
    }

    Hx::GameObject* Piece(int k) const { return building->pieces[k].getNonConst(); }
    ShardLogic* Shard(int k) const
    {
        return static_cast<ShardLogic*>(Piece(k)->GetComponent(ShardLogic::ComponentId));
    }
    // Frames until the stage is that one, at most `limit`; -1 when it never comes.
    int FramesUntilStage(unsigned stage, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frame();
            if (building->stage == stage)
                return frame;
        }
        return -1;
    }

    ShardBuildingLogic* building = nullptr;
};

// Shard k stands at 3 x 0.6 = 1.8 from the axis, 60k degrees round from +Y, 21 up, turned the
// same 60k degrees about Z (its Y axis points out); the core floats at 15.
TEST_F(ShardBuilding, TheShardsStandOnARingAboveTheCore)
{
    for (int k = 0; k < ShardBuildingLogic::ShardCount; ++k)
    {
        SCOPED_TRACE(k);
        const float angle = static_cast<float>(k) * 1.0471976f;
        const Hx::Vec3 out(-std::sin(angle), std::cos(angle), 0.0f);
        ExpectNear(Piece(k)->GetTransform().GetPos(), Hx::Vec3(50.0f, 50.0f, 21.0f) + out * 1.8f, 1e-4f);
        ExpectNear(Piece(k)->GetTransform().GetOrient().GetColumn(1), out, 1e-5f);
        EXPECT_EQ(Piece(k)->GetTransform().GetScale(), Hx::Vec3(3.0f, 3.0f, 3.0f));
        EXPECT_EQ(Shard(k)->state, ShardLogic::Idle);
    }
    ExpectNear(Piece(ShardBuildingLogic::ShardCount)->GetTransform().GetPos(), Hx::Vec3(50.0f, 50.0f, 15.0f),
               1e-4f);
}

// Within 50 the shards lift off and the colour ramps from idle (0.3, 0.35, 0.45) to angry
// (1, 0.15, 0.1), overshooting: at 0.7 s h = (1.41421 x 0.7 - 0.49) / 0.41421 = 1.20703, green
// 0.35 x -0.20703 + 0.15 x 1.20703 = 0.10859, blue 0.45 x -0.20703 + 0.1 x 1.20703 = 0.02754
// (red beyond 1 is shown as 1). At 1 s it fires.
TEST_F(ShardBuilding, TheCarNearbyLiftsTheShardsAndTheBuildingFlaresAngry)
{
    Place(Hx::Vec3(50.0f, 20.0f, 0.75f), Hx::Vec3());
    ASSERT_EQ(FramesUntilStage(ShardBuildingLogic::Warning, 1), 1);
    for (int k = 0; k < ShardBuildingLogic::ShardCount; ++k)
        EXPECT_EQ(Shard(k)->state, ShardLogic::Rising) << k;
    Run(42);
    const auto* mesh = static_cast<RenderMesh*>(building->GetOwner()->GetComponent(RenderMesh::ComponentId));
    const Hx::Vec4 shown = RenderMesh::UnpackColor(mesh->color1);
    EXPECT_NEAR(shown.x, 1.0f, 0.004f);
    EXPECT_NEAR(shown.y, 0.10859f, 0.004f);
    EXPECT_NEAR(shown.z, 0.02754f, 0.004f);
    EXPECT_NEAR(FramesUntilStage(ShardBuildingLogic::FiringFirst, 30), 18, 1);
    // The shards moved out along their Y axes, 2.5 x 3 x t a second for a second: 3.75 in all.
    ExpectNear(Piece(0)->GetTransform().GetPos(), Hx::Vec3(50.0f, 51.8f + 3.75f, 21.0f), 0.15f);
}

// A car standing still has every shot aimed where it stands; the first shard lands on it,
// wrecking it, and sets off a shockwave where it lands in place of its marker.
TEST_F(ShardBuilding, AStandingCarIsAimedAtAndTheShardLandsOnIt)
{
    Place(Hx::Vec3(50.0f, 20.0f, 0.75f), Hx::Vec3());
    ASSERT_GT(FramesUntilStage(ShardBuildingLogic::FiringFirst + 1, 120), 0);
    const std::vector<Hx::GameObject*> markers = Made("ShardTarget");
    ASSERT_EQ(markers.size(), 1u);
    ExpectNear(markers[0]->GetTransform().GetPos(), Hx::Vec3(50.0f, 20.0f, 0.0f), 1e-3f);
    ExpectNear(markers[0]->GetTransform().GetOrient().GetColumn(2), Hx::Vec3(0.0f, 0.0f, 1.0f), 1e-5f);
    EXPECT_EQ(Shard(0)->state, ShardLogic::Homing);
    ExpectNear(Shard(0)->targetPoint, Hx::Vec3(50.0f, 20.0f, 0.0f), 1e-3f);
    for (int frame = 0; frame < 300 && Shard(0)->state != ShardLogic::Done; ++frame)
        Frame();
    ASSERT_EQ(Shard(0)->state, ShardLogic::Done);
    ASSERT_FALSE(Deaths().empty());
    EXPECT_EQ(Deaths().front(), 2);
    const std::vector<Hx::GameObject*> waves = Made("ShardShockwave");
    ASSERT_EQ(waves.size(), 1u);
    const Hx::Vec3 landed = waves[0]->GetTransform().GetPos();
    EXPECT_LT(std::hypot(landed.x - 50.0f, landed.y - 20.0f), 2.0f);
    EXPECT_EQ(Shard(0)->marker.get(), nullptr);
}

// With no ground under the aim point the shot is skipped and tried again every 0.15 s; the
// stage stays. A limited area aims within half its radius of its centre on each axis.
TEST_F(ShardBuilding, ALimitedAreaAimsWithinItAndNoGroundSkipsTheShot)
{
    building->usesLimitedTargetingArea = true;
    building->limitedTargetingAreaRadius = 10.0f;
    building->limitedTargetingAreaCenter = Hx::Vec3(200.0f, 0.0f, 0.0f);
    Place(Hx::Vec3(50.0f, 20.0f, 0.75f), Hx::Vec3());
    ASSERT_GT(FramesUntilStage(ShardBuildingLogic::FiringFirst, 120), 0);
    Run(60);
    EXPECT_EQ(building->stage, ShardBuildingLogic::FiringFirst);
    EXPECT_TRUE(Made("ShardTarget").empty());

    building->limitedTargetingAreaCenter = Hx::Vec3(0.0f, -40.0f, 0.0f);
    ASSERT_GT(FramesUntilStage(ShardBuildingLogic::Finished, 120), 0);
    const std::vector<Hx::GameObject*> markers = Made("ShardTarget");
    ASSERT_EQ(markers.size(), 6u);
    for (Hx::GameObject* marker : markers)
    {
        const Hx::Vec3 at = marker->GetTransform().GetPos();
        EXPECT_LE(std::fabs(at.x - 50.0f), 5.0f);
        EXPECT_LE(std::fabs(at.y - 10.0f), 5.0f);
        // Its side is (0, 1, 0) x (0, 0, 1) = (1, 0, 0).
        ExpectNear(marker->GetTransform().GetOrient().GetColumn(0), Hx::Vec3(1.0f, 0.0f, 0.0f), 1e-5f);
    }
}

// A checkpoint reset puts every shard back on the ring, idle, and takes the markers away.
TEST_F(ShardBuilding, ACheckpointResetReArmsTheBuilding)
{
    Place(Hx::Vec3(50.0f, 20.0f, 0.75f), Hx::Vec3());
    ASSERT_GT(FramesUntilStage(ShardBuildingLogic::FiringFirst + 2, 200), 0);
    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    EXPECT_EQ(building->stage, ShardBuildingLogic::Waiting);
    Place(Hx::Vec3(0.0f, -70.0f, 0.75f), Hx::Vec3());
    Run(2);
    EXPECT_TRUE(Made("ShardTarget").empty());
    for (int k = 0; k < ShardBuildingLogic::ShardCount; ++k)
    {
        EXPECT_EQ(Shard(k)->state, ShardLogic::Idle) << k;
        EXPECT_NEAR(Piece(k)->GetTransform().GetPos().z, 21.0f, 1e-4f) << k;
    }
}

// A shard already on course only spins about its Z axis and flies straight along it.
TEST_F(ShardBuilding, AShardFiredStraightAtItsTargetOnlySpins)
{
    Hx::GameObject* object = factory->CreateObject("Shard");
    ASSERT_NE(object, nullptr);
    object->GetTransform().SetPos(Hx::Vec3(-50.0f, 0.0f, 20.0f));
    object->GetTransform().SetOrient(Hx::Mtx33(1, 0, 0, 0, -1, 0, 0, 0, -1));
    object->Initialize(0);
    auto* shard = static_cast<ShardLogic*>(object->GetComponent(ShardLogic::ComponentId));
    shard->Launch(40.0f, 4.0f);
    shard->Fire(Hx::Vec3(-50.0f, 0.0f, 0.0f), Hx::Vec3(0.0f, 0.0f, 1.0f), Hx::GameObjectHandle());
    shard->VUpdate(1.0f / 60.0f);
    const auto* body = Vo::BodyRigid::FromComponent(object->GetComponent(Vo::BodyRigid::ComponentId));
    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0.0f, 0.0f, -40.0f), 1e-5f);
    ExpectNear(body->GetAngularVelocity(), Hx::Vec3(0.0f, 0.0f, -6.0f), 1e-5f);
}

// A level keeps only what it changed from the blueprint, and only keys the blueprint has: a
// speed within 0.001 of the blueprint's, or a spread the blueprint does not name, is not written.
TEST(ShardBuildingSave, OnlyValuesChangedFromTheBlueprintAreWritten)
{
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::parseXmlFromBuffer(
        "<Objects><ShardBuildingLogic version=\"0\">"
        "<Vector4 name=\"Idle Color\"><Float value=\"0.3\" /><Float value=\"0.35\" /><Float value=\"0.45\" />"
        "<Float value=\"1\" /></Vector4>"
        "<Float name=\"Shard Speed\" value=\"40\" /><Float name=\"Shard Rotation Speed\" value=\"4\" />"
        "<Vector3 name=\"Trigger Area Offset\"><Float value=\"0\" /><Float value=\"0\" /><Float value=\"0\" "
        "/>"
        "</Vector3><Boolean name=\"Uses Limited Targeting Area\" value=\"0\" />"
        "</ShardBuildingLogic><Layer /></Objects>"));
    ASSERT_TRUE(map);
    Hx::HexialValue* blueprint = map->getRoot()->findChildByTypeName("ShardBuildingLogic");
    Hx::HexialValue* layer = map->getRoot()->findChildByTypeName("Layer");
    ASSERT_TRUE(blueprint && layer);
    ShardBuildingLogic building;
    building.idleColor = Hx::Vec4(0.3f, 0.35f, 0.45f, 1.0f);
    building.shardSpeed = 40.0005f;
    building.shardRotationSpeed = 5.0f;
    building.triggerAreaOffset = Hx::Vec3(0.0f, 0.0f, 2.0f);
    building.usesLimitedTargetingArea = true;
    building.targetSpread = 7.0f;
    building.VSaveToLevelLayer(layer, blueprint);

    EXPECT_EQ(layer->findChild("Idle Color"), nullptr);
    EXPECT_EQ(layer->findChild("Shard Speed"), nullptr);
    EXPECT_EQ(layer->findChild("Target Spread"), nullptr);
    const Hx::HexialValue* turn = layer->findChild("Shard Rotation Speed");
    ASSERT_NE(turn, nullptr);
    EXPECT_EQ(turn->getFloat(), 5.0f);
    const Hx::HexialValue* offset = layer->findChild("Trigger Area Offset");
    ASSERT_NE(offset, nullptr);
    EXPECT_EQ(offset->getTypeName(), "Vector3");
    Hx::Vec3 written;
    ASSERT_TRUE(written.SerializeIn(offset, false));
    EXPECT_EQ(written, Hx::Vec3(0.0f, 0.0f, 2.0f));
    const Hx::HexialValue* limited = layer->findChild("Uses Limited Targeting Area");
    ASSERT_NE(limited, nullptr);
    EXPECT_EQ(limited->getTypeName(), "Boolean");
    bool flag = false;
    Hx::HexialValue* cursor = const_cast<Hx::HexialValue*>(limited);
    ASSERT_TRUE(Hx::HexialValue::readNext(cursor, flag));
    EXPECT_TRUE(flag);
}

} // namespace
