#include "gameplay/hazards/CooldownPadLogic.h"
#include "gameplay/hazards/FlipperLogic.h"
#include "graphics/components/RenderMesh.h"
#include "physics/BodyRigid.h"
#include "tests/gameplay/hazards/HazardFixture.h"

namespace
{

using Flipper = HazardFixture;

// The content's flipper: its box is its scale, (2, 2.5, 1.5) either side of its centre. Updates
// of 0.04 s: the car on the box's corner arms the launch, three updates throw the plate up at
// 20 (the timer 0.1 runs out on the third), then it returns at 10 until it is back at rest,
// where it stops, and a car still on it is thrown again at once.
TEST_F(Flipper, TheFlipperThrowsThePlateUpBringsItBackAndIsReadyAgain)
{
    const Hx::Vec3 at(60.0f, 0.0f, 0.5f);
    Hx::GameObject* plate = Make("Flipper", at);
    FlipperLogic* flipper = Logic<FlipperLogic>(plate);
    ASSERT_NE(flipper, nullptr);
    Vo::BodyRigid* plateBody = Logic<Vo::BodyRigid>(plate);
    ASSERT_NE(plateBody, nullptr);

    PlaceCar(at + Hx::Vec3(2.01f, 0.0f, 0.0f));
    flipper->VUpdate(0.04f);
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseArmed);

    PlaceCar(at + Hx::Vec3(2.0f, 2.5f, 1.5f));
    flipper->VUpdate(0.04f);
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseLaunching);
    for (int update = 0; update < 3; ++update)
    {
        plateBody->SetVelocity(Hx::Vec3());
        flipper->VUpdate(0.04f);
        ExpectNear(plateBody->GetLinearVelocity(), Hx::Vec3(0.0f, 0.0f, 20.0f));
    }
    flipper->VUpdate(0.04f);
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseReturning);

    plate->GetTransform().SetPos(at + Hx::Vec3(0.0f, 0.0f, 1.2f));
    flipper->VUpdate(0.04f);
    ExpectNear(plateBody->GetLinearVelocity(), Hx::Vec3(0.0f, 0.0f, -10.0f));
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseReturning);

    plate->GetTransform().SetPos(at - Hx::Vec3(0.0f, 0.0f, 0.05f));
    flipper->VUpdate(0.04f);
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseArmed);
    ExpectNear(plateBody->GetPosition(), at);
    ExpectNear(plateBody->GetSavedPosition(), at);
    ExpectNear(plateBody->GetLinearVelocity(), Hx::Vec3());

    // The physics step puts the body's pose into the transform.
    plate->GetTransform().SetPos(plateBody->GetPosition());
    flipper->VUpdate(0.04f);
    EXPECT_EQ(flipper->phase, FlipperLogic::PhaseLaunching);
}

// The content's pad: scale (3, 4, 1) with "Scale Offset" (1, 1, 0.75) and "Scaled Pos Offset"
// (0, 0, 1): a box of half size (3, 4, 0.75) centred 0.75 above the pad.
class CooldownPad : public HazardFixture
{
protected:
    void SetUp() override
    {
        HazardFixture::SetUp();
        padObject = Make("CooldownPad", At);
        pad = Logic<CooldownPadLogic>(padObject);
        ASSERT_NE(pad, nullptr);
        mesh = Logic<RenderMesh>(padObject);
        ASSERT_NE(mesh, nullptr);
        car->SetHeat(20.0f);
    }

    const Hx::Vec3 At = Hx::Vec3(70.0f, 0.0f, 0.0f);
    const Hx::Vec3 Centre = At + Hx::Vec3(0.0f, 0.0f, 0.75f);
    Hx::GameObject* padObject = nullptr;
    CooldownPadLogic* pad = nullptr;
    RenderMesh* mesh = nullptr;
};

// On the box's corner and standing still, the car loses no heat but its lines flash green and
// the pad shows its on-pad colour.
TEST_F(CooldownPad, ACarStandingStillOnThePadIsNotCooledButFlashes)
{
    PlaceCar(Centre + Hx::Vec3(3.0f, -4.0f, 0.75f));
    pad->VUpdate(0.1f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 20.0f);
    EXPECT_FLOAT_EQ(car->pulse.red, 0.2f);
    EXPECT_FLOAT_EQ(car->pulse.green, 1.0f);
    EXPECT_FLOAT_EQ(car->pulse.blue, 0.3f);
    EXPECT_FLOAT_EQ(car->pulse.glow, 50.0f);
    EXPECT_FLOAT_EQ(car->pulse.timeLeft, 1.5f);
    EXPECT_EQ(mesh->color1, RenderMesh::PackColor(Hx::Vec4(0.3f, 1.0f, 0.6f, 2.0f)));
}

// |(0, 12, 5)| = 13: 0.1 s on the pad takes 13 x 0.1 x 0.5 = 0.65; off the pad the pad shows
// its own colour again and the car keeps its heat; the heat never goes below 0.
TEST_F(CooldownPad, AMovingCarIsCooledByItsSpeedOnlyWhileOnThePad)
{
    PlaceCar(Centre);
    body->SetVelocity(Hx::Vec3(0.0f, 12.0f, 5.0f));
    pad->VUpdate(0.1f);
    EXPECT_NEAR(car->GetHeat(), 19.35f, 1e-4f);

    const uint32_t own = RenderMesh::PackColor(Hx::Vec4(0.1f, 0.5f, 0.8f, 1.0f));
    PlaceCar(Centre + Hx::Vec3(0.0f, 0.0f, 0.76f));
    body->SetVelocity(Hx::Vec3(0.0f, 12.0f, 5.0f));
    pad->VUpdate(0.1f);
    EXPECT_NEAR(car->GetHeat(), 19.35f, 1e-4f);
    EXPECT_EQ(mesh->color1, own);

    car->SetHeat(0.3f);
    PlaceCar(Centre);
    body->SetVelocity(Hx::Vec3(0.0f, 12.0f, 5.0f));
    pad->VUpdate(0.1f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 0.0f);
}

} // namespace
