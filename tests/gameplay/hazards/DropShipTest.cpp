#include "gameplay/hazards/DropShipLogic.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "tests/gameplay/hazards/DropHazardFixture.h"

#include <cmath>

namespace
{

// A drop point of the content's blueprint at (40, 40) on the ground, facing +Y: it triggers at
// 60, flies 40 up at 30 a second and counts the block (1.5 high either side of its centre) as
// landed 1.5 above the point. The car stands still where each test puts it.
class DropShip : public DropHazardFixture
{
protected:
    void SetUp() override
    {
        DropHazardFixture::SetUp();
        Place(Hx::Vec3(0.0f, -70.0f, 0.75f), Hx::Vec3());
        drop = Make<DropShipLogic>("DropShip", point);
        ASSERT_NE(drop, nullptr);
    }

    // Frames until the state is that one, at most `limit`; -1 when it never comes.
    int FramesUntil(DropShipLogic::DropShipState state, int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            Frame();
            if (drop->state == state)
                return frame;
        }
        return -1;
    }

    Hx::GameObject* Block() const { return drop->block.getNonConst(); }
    float Alpha() const
    {
        const auto* mesh = static_cast<RenderMesh*>(drop->GetOwner()->GetComponent(RenderMesh::ComponentId));
        return mesh->visible ? RenderMesh::UnpackColor(mesh->color1).w : -1.0f;
    }

    const Hx::Vec3 point = Hx::Vec3(40.0f, 40.0f, 0.0f);
    DropShipLogic* drop = nullptr;
};

// The block falls the 38.5 from 40 to 1.5 in E = sqrt(2 x 38.5 / 25) = 1.7550 s. With a delay
// longer than E it lands the delay after the trigger, to the frame, and stops there exactly 1.5
// above the point; with a delay shorter than E the lead is negative, the block is let go at
// once, lands after E and stops past the point. Either way the landing sets off one shockwave at the point.
TEST_F(DropShip, TheBlockLandsOnThePointTheDelayAfterTheTrigger)
{
    const struct
    {
        float delay;
        int releasedAfter; // frames from the trigger
        int landsAfter;
        float stopsAtY;
    } cases[] = {
        {2.5f, 45, 150, 40.0f},
        {4.0f, 135, 240, 40.0f},
        // Let go 26.32 + (1 - 1.755) x 30 = 3.67 short of the point, it brakes over 26.32 and
        // lands 105.3 frames on, seen at the end of frame 106.
        {1.0f, 1, 106, 62.65f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.delay);
        drop->Reset();
        drop->shipDelayTime = c.delay;
        Place(Hx::Vec3(0.0f, -70.0f, 0.75f), Hx::Vec3());
        Frame();
        ASSERT_EQ(drop->state, DropShipLogic::Armed);
        Place(Hx::Vec3(40.0f, -10.0f, 0.75f), Hx::Vec3());
        ASSERT_EQ(FramesUntil(DropShipLogic::Carrying, 1), 1);
        const size_t wavesBefore = Made("ShardShockwave").size();
        const int released = FramesUntil(DropShipLogic::Dropping, 400);
        EXPECT_NEAR(released, c.releasedAfter, 1);
        const int landed = FramesUntil(DropShipLogic::Landed, 400);
        ASSERT_GT(landed, 0);
        EXPECT_EQ(released + landed, c.landsAfter) << "frames from the trigger to the landing";
        ASSERT_NE(Block(), nullptr);
        const Hx::Vec3 at = Block()->GetTransform().GetPos();
        EXPECT_NEAR(at.z, 1.5f, 1e-4f);
        EXPECT_NEAR(at.x, 40.0f, 1e-3f);
        // The release comes at a frame's end, up to a frame's travel (0.5) late.
        EXPECT_NEAR(at.y, c.stopsAtY, 0.5f);
        Frame();
        EXPECT_NEAR(Block()->GetTransform().GetPos().z, 1.5f, 1e-4f) << "and stays";
        const std::vector<Hx::GameObject*> waves = Made("ShardShockwave");
        ASSERT_EQ(waves.size(), wavesBefore + 1);
        EXPECT_EQ(waves.back()->GetTransform().GetPos(), point);
    }
}

// While carrying the point glows up by "Max Alpha" (3) a second; afterwards it fades out and
// hides. A paused frame shows the full glow.
TEST_F(DropShip, ThePointGlowsWhileTheShipComesIn)
{
    drop->shipDelayTime = 4.0f;
    Place(Hx::Vec3(40.0f, -10.0f, 0.75f), Hx::Vec3());
    Frame();
    ASSERT_EQ(drop->state, DropShipLogic::Carrying);
    Run(30);
    EXPECT_NEAR(Alpha(), 1.5f, 0.1f);
    Run(60);
    EXPECT_NEAR(Alpha(), 3.0f, 0.1f);
    drop->VUpdate(0.0f);
    EXPECT_NEAR(Alpha(), 3.0f, 0.1f);
    ASSERT_GT(FramesUntil(DropShipLogic::Dropping, 200), 0);
    Run(30);
    EXPECT_NEAR(Alpha(), 1.5f, 0.15f);
    Run(40);
    EXPECT_EQ(Alpha(), -1.0f) << "hidden";
}

// The drop re-arms "Reset Time" (2 s) after the car has gone beyond "Reset Distance" (80), or
// at any checkpoint reset; either way the ship and the block go.
TEST_F(DropShip, TheDropReArmsWhenTheCarLeavesOrAtACheckpointReset)
{
    Place(Hx::Vec3(40.0f, -10.0f, 0.75f), Hx::Vec3());
    ASSERT_GT(FramesUntil(DropShipLogic::Landed, 400), 0);
    Run(60);
    EXPECT_EQ(drop->state, DropShipLogic::Landed) << "the car is still near";
    Place(Hx::Vec3(40.0f, -50.0f, 0.75f), Hx::Vec3());
    const int resetting = FramesUntil(DropShipLogic::Resetting, 2);
    EXPECT_EQ(resetting, 1);
    EXPECT_NEAR(FramesUntil(DropShipLogic::Armed, 400), 120, 1);
    Frame();
    EXPECT_TRUE(Made("drop_block").empty());
    EXPECT_TRUE(Made("drop_ship").empty());

    Place(Hx::Vec3(40.0f, -10.0f, 0.75f), Hx::Vec3());
    ASSERT_GT(FramesUntil(DropShipLogic::Dropping, 400), 0);
    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    EXPECT_EQ(drop->state, DropShipLogic::Armed);
    EXPECT_EQ(Block(), nullptr);
    Place(Hx::Vec3(0.0f, -70.0f, 0.75f), Hx::Vec3());
    Frame();
    EXPECT_TRUE(Made("drop_block").empty());
}

// A block that is lost on the way, or one that cannot be made, is reported once; the drop waits
// as if landed and re-arms in the usual way.
TEST_F(DropShip, ALostBlockIsReportedOnceAndTheDropReArms)
{
    testing::internal::CaptureStderr();
    Place(Hx::Vec3(40.0f, -10.0f, 0.75f), Hx::Vec3());
    Frame();
    ASSERT_NE(Block(), nullptr);
    factory->DestroyGameObject(Block());
    Run(200);
    EXPECT_EQ(drop->state, DropShipLogic::Landed);
    drop->Reset();
    drop->blockName = "no_such_block";
    Run(200);
    EXPECT_EQ(drop->state, DropShipLogic::Landed);
    const std::string log = testing::internal::GetCapturedStderr();
    size_t reports = 0;
    for (size_t at = log.find("DropShipLogic.cpp("); at != std::string::npos;
         at = log.find("DropShipLogic.cpp(", at + 1))
        ++reports;
    EXPECT_EQ(reports, 2u) << log;
    EXPECT_NE(log.find("lost"), std::string::npos) << log;
    EXPECT_NE(log.find("no block"), std::string::npos) << log;
    Place(Hx::Vec3(40.0f, -50.0f, 0.75f), Hx::Vec3());
    EXPECT_GT(FramesUntil(DropShipLogic::Armed, 200), 0);
}

// The block wrecks a car that waits on the point (material 1: death cause 2).
TEST_F(DropShip, TheBlockWrecksACarOnThePoint)
{
    Place(Hx::Vec3(40.0f, 40.0f, 0.75f), Hx::Vec3());
    Run(160);
    ASSERT_FALSE(Deaths().empty());
    EXPECT_EQ(Deaths().front(), 2);
}

} // namespace
