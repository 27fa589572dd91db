#include "gameplay/hazards/SingleLaserLogic.h"
#include "gameplay/hazards/SpinningLaserLogic.h"
#include "tests/gameplay/hazards/HazardFixture.h"

#include <cmath>

namespace
{

using SingleLaser = HazardFixture;

// Local Y pointing down the world's Z.
const Hx::Mtx33 PointingDown(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, -1), Hx::Vec3(0, 1, 0));
// Local Y pointing up.
const Hx::Mtx33 PointingUp(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, 1), Hx::Vec3(0, -1, 0));

// High above everything and pointing up, the beam meets nothing: it shows its full 12 and the
// dot rests at the laser itself.
TEST_F(SingleLaser, WithNothingInRangeTheBeamIsFullLengthAndTheDotAtItsOrigin)
{
    const Hx::Vec3 at(0.0f, 0.0f, 500.0f);
    Hx::GameObject* laser = Make("SingleLaser", at, PointingUp);
    SingleLaserLogic* logic = Logic<SingleLaserLogic>(laser);
    ASSERT_NE(logic, nullptr);
    ASSERT_NE(logic->dot.get(), nullptr);
    EXPECT_EQ(factory->GetGameObject("LaserDot"), logic->dot.get());
    logic->VUpdate(0.1f);
    EXPECT_FLOAT_EQ(laser->GetTransform().GetScaleY(), 12.0f);
    ExpectNear(logic->dot.getNonConst()->GetTransform().GetPos(), at);
}

// Pointing down onto the car from 5 above, the beam stops on the car's roof: its length and
// the dot agree with the hit, and the car warms by the frame time.
TEST_F(SingleLaser, ACarInTheBeamStopsItAndWarmsByTheFrameTime)
{
    PlaceCar(Position());
    Frame();
    const Hx::Vec3 at = Position() + Hx::Vec3(0.0f, 0.0f, 5.0f);
    Hx::GameObject* laser = Make("SingleLaser", at, PointingDown);
    SingleLaserLogic* logic = Logic<SingleLaserLogic>(laser);
    ASSERT_NE(logic, nullptr);
    car->SetHeat(2.0f);
    logic->VUpdate(0.25f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 2.25f);
    const float length = laser->GetTransform().GetScaleY();
    EXPECT_GT(length, 3.0f);
    EXPECT_LT(length, 5.0f);
    ExpectNear(logic->dot.getNonConst()->GetTransform().GetPos(), at - Hx::Vec3(0.0f, 0.0f, length), 1e-3f);
}

// The wheel's blueprint scales it to 0.4, which shrinks its hub, not its beams' reach. Turned so
// that its first laser points straight down, 5 over the flat ground: that laser's mesh starts
// 0.4 x 3 = 1.2 below the hub and one unit of its Y scale draws 0.4 long, so it reaches the
// ground at a Y scale of 3.8 / 0.4 = 9.5, where its dot lies. The renderer's matrix ends the
// mesh there too.
TEST_F(SingleLaser, AScaledWheelsBeamIsDrawnFromItsEmitterToItsDot)
{
    const Hx::Vec3 hub(0.0f, -50.0f, 5.0f);
    Hx::GameObject* wheel = Make("SpinningLaser", hub, PointingDown);
    SpinningLaserLogic* logic = Logic<SpinningLaserLogic>(wheel);
    ASSERT_NE(logic, nullptr);
    ASSERT_FLOAT_EQ(wheel->GetTransform().GetScaleY(), 0.4f);
    Hx::GameObject* laser = logic->children.at(0).getNonConst();
    SingleLaserLogic* beam = Logic<SingleLaserLogic>(laser);
    ASSERT_NE(beam, nullptr);
    beam->VUpdate(0.1f);
    EXPECT_NEAR(laser->GetTransform().GetScaleY(), 9.5f, 1e-3f);
    ExpectNear(beam->dot.getNonConst()->GetTransform().GetPos(), Hx::Vec3(0.0f, -50.0f, 0.0f), 1e-3f);

    wheel->GetTransform().UpdateHierarchy();
    const Hx::Mtx44& drawn = laser->GetTransform().GetWorld();
    const Hx::Vec3 start(drawn.m[3], drawn.m[7], drawn.m[11]);
    ExpectNear(start, Hx::Vec3(0.0f, -50.0f, 3.8f), 1e-3f);
    ExpectNear(start + Hx::Vec3(drawn.m[1], drawn.m[5], drawn.m[9]), Hx::Vec3(0.0f, -50.0f, 0.0f), 1e-3f);
}

// Fifteen lasers 0.41886666 radians apart about the wheel's X axis, three out along their own
// Y axes, which point away from the hub.
TEST_F(SingleLaser, TheSpinningWheelFansFifteenLasersOutAroundItsXAxis)
{
    Hx::GameObject* wheel = Make("SpinningLaser", Hx::Vec3(0.0f, 0.0f, 300.0f));
    SpinningLaserLogic* logic = Logic<SpinningLaserLogic>(wheel);
    ASSERT_NE(logic, nullptr);
    ASSERT_EQ(logic->children.size(), 15u);
    for (int i = 0; i < 15; ++i)
    {
        SCOPED_TRACE(i);
        const float a = 0.41886666f * static_cast<float>(i);
        const Hx::Vec3 out(0.0f, std::cos(a), std::sin(a));
        Hx::GameObject* laser = logic->children[i].getNonConst();
        ASSERT_NE(laser, nullptr);
        EXPECT_EQ(laser->GetParent(), wheel);
        ExpectNear(laser->GetTransform().GetLocalPos(), out * 3.0f);
        ExpectNear(laser->GetTransform().GetOrient().GetColumn(1), out);
    }

    logic->Sleep();
    EXPECT_TRUE(logic->children.empty());
    logic->Awake();
    EXPECT_EQ(logic->children.size(), 15u);
}

} // namespace
