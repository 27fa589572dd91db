#include "gameplay/hazards/SweepLaserLogic.h"
#include "physics/BodyRigid.h"
#include "tests/gameplay/hazards/HazardFixture.h"

namespace
{

// The content's sweeping gate: scale (4, 1.5, 1.5), six beams, sliding at 1 a second and
// turning at 0.5 radians a second about its Y axis.
class SweepLaser : public HazardFixture
{
protected:
    SweepLaserLogic* MakeGate(const Hx::Vec3& at)
    {
        gateObject = Make("SweepLaserGate", at);
        return Logic<SweepLaserLogic>(gateObject);
    }

    Hx::GameObject* gateObject = nullptr;
};

// The beams start at 0.6 of the X scale left of the centre, 0.1 of it apart, 0.87 of the Z
// scale up, pointing down, 1.74 of the Y scale long.
TEST_F(SweepLaser, TheBeamsAreLaidOutAcrossTheGate)
{
    const Hx::Vec3 at(40.0f, 10.0f, 2.0f);
    SweepLaserLogic* gate = MakeGate(at);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(gate->beams.size(), 6u);
    EXPECT_EQ(gate->builtCount, 6);
    for (int i = 0; i < 6; ++i)
    {
        SCOPED_TRACE(i);
        Hx::Transform& beam = gate->beams[i].getNonConst()->GetTransform();
        ExpectNear(beam.GetPos(), at + Hx::Vec3(-2.4f + 0.4f * static_cast<float>(i), 0.0f, 1.305f));
        ExpectNear(beam.GetOrient().GetColumn(1), Hx::Vec3(0.0f, 0.0f, -1.0f));
        EXPECT_FLOAT_EQ(beam.GetScaleY(), 2.61f);
    }
}

// A ray down a beam meets the car; a wall between the beam's start and the car shields it.
TEST_F(SweepLaser, ABeamHitsTheCarOnlyWhenNothingStandsBetween)
{
    SweepLaserLogic* gate = MakeGate(Hx::Vec3(40.0f, 10.0f, 2.0f));
    ASSERT_NE(gate, nullptr);
    const Hx::Vec3 carAt = Position();
    PlaceCar(carAt);
    Frame();
    Hx::GameObject* beam = gate->beams[0].getNonConst();
    beam->GetTransform().SetPos(Position() + Hx::Vec3(0.0f, 0.0f, 4.0f));
    beam->GetTransform().SetScaleY(6.0f);
    EXPECT_TRUE(gate->BeamHitsCar(*beam));

    Hx::GameObject* wall = Make("KillBlock", Position() + Hx::Vec3(0.0f, 0.0f, 2.5f));
    ASSERT_NE(wall, nullptr);
    wall->GetTransform().SetScale(Hx::Vec3(2.0f, 2.0f, 0.1f));
    wall->Initialize(0);
    Frame();
    beam->GetTransform().SetPos(Position() + Hx::Vec3(0.0f, 0.0f, 4.0f));
    EXPECT_FALSE(gate->BeamHitsCar(*beam));
}

// The beams slide at 1 a second. With D = 0.3 x 4 = 1.2 and K = 6 D / 6 = 1.2, the first beam
// (at -2 D + offset) turns the slide back once 2.61, its Y scale, exceeds (offset - 3.6)^2: at an
// offset of 2.0, the first above 1.9845; the last beam (at -0.4 + offset) turns it forward again
// once 2.61 exceeds (offset + 0.8)^2: at 0.8, the first below 0.8155. The test uses the offset the
// update started with.
TEST_F(SweepLaser, TheBeamsSlideToAndFroAcrossTheGate)
{
    SweepLaserLogic* gate = MakeGate(Hx::Vec3(40.0f, 10.0f, 2.0f));
    ASSERT_NE(gate, nullptr);
    int update = 0;
    while (gate->slideDirection == 1 && update < 100)
    {
        gate->VUpdate(0.1f);
        ++update;
    }
    EXPECT_EQ(update, 21);
    EXPECT_NEAR(gate->slideOffset, 2.1f, 1e-4f);
    update = 0;
    while (gate->slideDirection == 0 && update < 100)
    {
        gate->VUpdate(0.1f);
        ++update;
    }
    EXPECT_EQ(update, 14);
    EXPECT_NEAR(gate->slideOffset, 0.7f, 1e-4f);
    // The beams follow the offset the last update started with: 0.8.
    ExpectNear(gate->beams[0].getNonConst()->GetTransform().GetPos(),
               Hx::Vec3(40.0f - 2.4f + 0.8f, 10.0f, 3.305f));
    // The gate turns about its own Y axis.
    ExpectNear(Logic<Vo::BodyRigid>(gateObject)->GetAngularVelocity(), Hx::Vec3(0.0f, 0.5f, 0.0f));
}

// "Number Of Lasers" 0 makes no beams, and play changes nothing: no timer, no spin.
TEST_F(SweepLaser, AGateWithNoLasersDoesNothing)
{
    Hx::GameObject* object = factory->CreateObject("SweepLaserGate");
    ASSERT_NE(object, nullptr);
    SweepLaserLogic* gate = Logic<SweepLaserLogic>(object);
    gate->numberOfLasers = 0;
    object->Initialize(0);
    EXPECT_TRUE(gate->beams.empty());
    PutViewerAt(object->GetTransform().GetPos());
    gate->VUpdate(0.1f);
    EXPECT_EQ(gate->timer, 0.0f);
    EXPECT_EQ(gate->state, LaserOff);
    ExpectNear(Logic<Vo::BodyRigid>(object)->GetAngularVelocity(), Hx::Vec3());
}

// Switched off, the gate loses its beams; switched on again it has all six once more.
TEST_F(SweepLaser, AGateSwitchedOffAndOnAgainHasItsBeamsBack)
{
    SweepLaserLogic* gate = MakeGate(Hx::Vec3(40.0f, 10.0f, 2.0f));
    ASSERT_NE(gate, nullptr);
    gate->Sleep();
    EXPECT_TRUE(gate->beams.empty());
    gate->Awake();
    ASSERT_EQ(gate->beams.size(), 6u);
    for (const Hx::GameObjectHandle& beam : gate->beams)
        EXPECT_NE(beam.get(), nullptr);
}

} // namespace
