#include "gameplay/hazards/PhaserLogic.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerResetAtCheckpointMessage.h"
#include "tests/gameplay/hazards/HumveeWorld.h"

namespace
{

// Shots of the content's blueprint (speed 60) placed by hand and updated with chosen frame
// times; a "CrashWall" (a static box of half size 1) stands at (40, -40, 1).
class Phaser : public HumveeWorld
{
protected:
    void SetUp() override
    {
        HumveeWorld::SetUp();
        wall = factory->CreateObject("CrashWall");
        ASSERT_NE(wall, nullptr);
        wall->GetTransform().SetPos(Hx::Vec3(40.0f, -40.0f, 1.0f));
        wall->Initialize(0);
        Run(1);
    }

    // A shot at that place flying along that direction (its Z axis).
    Vo::PhaserLogic* Shoot(const Hx::Vec3& from, const Hx::Vec3& along)
    {
        Hx::GameObject* object = factory->CreateObject("Phaser");
        EXPECT_NE(object, nullptr);
        if (!object)
            return nullptr;
        const Hx::Vec3 side =
            std::fabs(along.z) < 0.9f ? Hx::Vec3(0.0f, 0.0f, 1.0f) : Hx::Vec3(1.0f, 0.0f, 0.0f);
        const Hx::Vec3 x = side.Cross(along).Normalize();
        object->GetTransform().SetPos(from);
        object->GetTransform().SetOrient(Hx::Mtx33(x, along.Cross(x), along));
        object->Initialize(0);
        return static_cast<Vo::PhaserLogic*>(object->GetComponent(Vo::PhaserLogic::ComponentId));
    }

    static Hx::Vec3 PositionOf(Vo::PhaserLogic* shot) { return shot->GetOwner()->GetTransform().GetPos(); }

    Hx::GameObject* wall = nullptr;
};

// 6 a frame of 0.1 s: short of the wall's face at y -41 it flies on; the next step meets the
// face and the shot bursts there.
TEST_F(Phaser, AShotFliesStraightAndBurstsOnTheFirstThingItMeets)
{
    Vo::PhaserLogic* shot = Shoot(Hx::Vec3(40.0f, -50.0f, 1.0f), Hx::Vec3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    shot->VUpdate(0.0f);
    EXPECT_NEAR(PositionOf(shot).y, -50.0f, 1e-5f) << "a paused frame";
    shot->VUpdate(0.1f);
    EXPECT_NEAR(PositionOf(shot).y, -44.0f, 1e-4f);
    EXPECT_EQ(Count("PhaserExplosion"), 0);
    shot->VUpdate(0.1f);
    const std::vector<Hx::GameObject*> bursts = Objects("PhaserExplosion");
    ASSERT_EQ(bursts.size(), 1u);
    const Hx::Vec3 at = bursts[0]->GetTransform().GetPos();
    EXPECT_NEAR(at.x, 40.0f, 1e-4f);
    EXPECT_NEAR(at.y, -41.0f, 1e-4f);
    EXPECT_NEAR(at.z, 1.0f, 1e-4f);
    Flush();
    EXPECT_EQ(Count("Phaser"), 0);
}

// The collider of whoever fired it is not in its way.
TEST_F(Phaser, AShotPassesThroughItsShootersCollider)
{
    Vo::PhaserLogic* shot = Shoot(Hx::Vec3(40.0f, -44.0f, 1.0f), Hx::Vec3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    shot->shooter = wall->GetHandle();
    shot->VUpdate(0.1f);
    EXPECT_NEAR(PositionOf(shot).y, -38.0f, 1e-4f);
    EXPECT_EQ(Count("PhaserExplosion"), 0);
}

// A shooter wrecked and gone while its shot flies no longer shields anything: a wall built
// where it stood (whose collider may take the gone one's memory) stops the shot at its face.
TEST_F(Phaser, AShotWhoseShooterIsGoneBurstsOnWhatStandsInItsPlace)
{
    const Hx::GameObjectHandle gone = wall->GetHandle();
    wall->Destroy();
    Flush();
    Hx::GameObject* rebuilt = factory->CreateObject("CrashWall");
    ASSERT_NE(rebuilt, nullptr);
    rebuilt->GetTransform().SetPos(Hx::Vec3(40.0f, -40.0f, 1.0f));
    rebuilt->Initialize(0);
    Run(1);
    Vo::PhaserLogic* shot = Shoot(Hx::Vec3(40.0f, -44.0f, 1.0f), Hx::Vec3(0.0f, 1.0f, 0.0f));
    ASSERT_NE(shot, nullptr);
    shot->shooter = gone;
    shot->VUpdate(0.1f);
    const std::vector<Hx::GameObject*> bursts = Objects("PhaserExplosion");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_NEAR(bursts[0]->GetTransform().GetPos().y, -41.0f, 1e-4f);
}

// A shot that meets nothing is let go after 10 s of flight; a player reset takes the others.
TEST_F(Phaser, AShotThatMeetsNothingOrOutlivesAResetGoes)
{
    Vo::PhaserLogic* skyward = Shoot(Hx::Vec3(0.0f, 0.0f, 10.0f), Hx::Vec3(0.0f, 0.0f, 1.0f));
    ASSERT_NE(Shoot(Hx::Vec3(0.0f, 0.0f, 10.0f), Hx::Vec3(0.0f, 0.0f, 1.0f)), nullptr);
    ASSERT_NE(skyward, nullptr);
    skyward->VUpdate(5.0f);
    skyward->VUpdate(5.0f);
    Flush();
    EXPECT_EQ(Count("Phaser"), 2) << "10 s is not more than 10 s";
    skyward->VUpdate(0.1f);
    Flush();
    EXPECT_EQ(Count("Phaser"), 1);

    Vo::PlayerResetAtCheckpointMessage reset;
    Hx::Message_System::GetInstance()->Send(&reset);
    Flush();
    EXPECT_EQ(Count("Phaser"), 0);
}

// A shot at the car from 6 behind it: its burst is deadly material, and the car is wrecked
// with cause 2.
TEST_F(Phaser, AShotThatReachesTheCarWrecksIt)
{
    StartLog();
    ASSERT_NE(Shoot(Hx::Vec3(0.0f, -76.0f, 0.75f), Hx::Vec3(0.0f, 1.0f, 0.0f)), nullptr);
    Run(10);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
    const std::string log = StopLog();
    EXPECT_NE(log.find("[car] death, cause 2"), std::string::npos) << log;
}

} // namespace
