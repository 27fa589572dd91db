#include "gameplay/hazards/LaserLogic.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "tests/gameplay/hazards/HazardFixture.h"

#include <cmath>

namespace
{

// The content's gate: scale (4, 1.5, 1.5), so the beams hang 1.2 apart at x -2.4 to 2.4 from
// 1.305 above the gate's centre, and the coarse test's centre C is 0.9 above it. The car's box
// (its mesh) has half extents (0.9, 1.8, 0.475), so r = |h| = 2.0700.
class Laser : public HazardFixture
{
protected:
    void SetUp() override
    {
        HazardFixture::SetUp();
        // Without a device no mesh loads: the car's mesh stands in with car_body's bounds.
        carBody.minimum = Hx::Vec3(-0.9f, -1.8f, -0.25f);
        carBody.maximum = Hx::Vec3(0.9f, 1.8f, 0.7f);
        auto* carMesh = static_cast<RenderMesh*>(car->GetOwner()->GetComponent(RenderMesh::ComponentId));
        ASSERT_NE(carMesh, nullptr);
        carMesh->mesh = &carBody;
        gateObject = Make("LaserGate", GatePos);
        gate = Logic<LaserLogic>(gateObject);
        ASSERT_NE(gate, nullptr);
        ASSERT_EQ(gate->beams.size(), 5u);
    }

    Hx::GameObject* Beam(int k) { return gate->beams[k].getNonConst(); }

    // Updates of 0.04 s with the viewer 10 away, until the gate fires: WarmUp after the first,
    // Charge once 0.1 s have passed (the 4th), Fire once 0.5 s more have (the 17th).
    void ArmAndFire()
    {
        PutViewerAt(GatePos + Hx::Vec3(0.0f, -10.0f, 2.0f));
        for (int update = 1; update <= 17; ++update)
        {
            gate->VUpdate(0.04f);
            const LaserState expected = update < 4 ? LaserWarmUp : (update < 17 ? LaserCharge : LaserFire);
            ASSERT_EQ(gate->state, expected) << "after update " << update;
        }
    }

    const Hx::Vec3 GatePos = Hx::Vec3(20.0f, 30.0f, 1.5f);
    const Hx::Vec3 C = GatePos + Hx::Vec3(0.0f, 0.0f, 0.9f);
    Hx::MeshResource carBody;
    Hx::GameObject* gateObject = nullptr;
    LaserLogic* gate = nullptr;
};

Hx::Mtx33 Yaw(float degrees)
{
    return Hx::Mtx33::RotateZ(degrees * static_cast<float>(M_PI) / 180.0f);
}

TEST_F(Laser, TheFiveBeamsHangDownFromTheGatesTopAcrossItsWidth)
{
    struct Case
    {
        const char* name;
        Hx::Mtx33 orientation;
        // The gate's X and Z axes, the beams' axes.
        Hx::Vec3 ax, az;
    };
    const Case cases[] = {
        {"upright", Hx::Mtx33::Identity(), {1, 0, 0}, {0, 0, 1}},
        {"turned a quarter about Z", Yaw(90.0f), {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        gateObject->GetTransform().SetOrient(c.orientation);
        gate->BuildBeams(false);
        for (int k = 0; k < 5; ++k)
        {
            Hx::Transform& beam = Beam(k)->GetTransform();
            ExpectNear(beam.GetPos(), GatePos + c.az * 1.305f + c.ax * (1.2f * static_cast<float>(k - 2)));
            ExpectNear(beam.GetScale(), Hx::Vec3(6.96f, 2.61f, 2.61f));
            ExpectNear(beam.GetOrient().GetColumn(0), c.ax);
            ExpectNear(beam.GetOrient().GetColumn(1), c.az * -1.0f);
        }
    }
}

// Vertical beam lines at x = -2.4, -1.2, 0, 1.2, 2.4 from the car's centre: a line crosses the
// car where the car's footprint on the ground covers it. Lying on a side, the car's footprint
// is 0.475 wide (its roof's half height); turned across the gate, 1.8 (its half length); at 45
// degrees, 0.9 / cos 45 = 1.273. A car rolled onto its right side sees the beams run along its
// negative X axis, a direction a face test picked by signed size divides by zero on.
TEST_F(Laser, TheGateFindsTheCarInEveryOrientationItsBeamsCross)
{
    const Hx::Vec3 up(0, 0, 1), down(0, 0, -1), x(1, 0, 0), nx(-1, 0, 0), y(0, 1, 0), ny(0, -1, 0);
    struct Case
    {
        const char* name;
        Hx::Mtx33 orientation;
        unsigned mask;
    };
    const Case cases[] = {
        {"upright along the road", Hx::Mtx33::Identity(), 0b00100},
        {"upside down", Hx::Mtx33(nx, y, down), 0b00100},
        {"on its left side", Hx::Mtx33(up, y, nx), 0b00100},
        {"on its right side", Hx::Mtx33(down, y, x), 0b00100},
        {"nose up", Hx::Mtx33(x, up, ny), 0b00100},
        {"nose down", Hx::Mtx33(x, down, y), 0b00100},
        {"across the gate", Yaw(90.0f), 0b01110},
        {"across the gate on its side, roof one way", Hx::Mtx33(up, x, y), 0b01110},
        {"across the gate on its side, roof the other way", Hx::Mtx33(down, x, ny), 0b01110},
        {"at 45 degrees", Yaw(45.0f), 0b01110},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PlaceCar(C, c.orientation);
        EXPECT_EQ(gate->FindBeamsOnCar(*car->GetOwner()), c.mask);
    }
}

// The lines are endless, so only the coarse test keeps a car far above the gate from being hit:
// within r + 0.8 x 1.5 = 3.27 of C along the gate's Z the centre line still crosses it.
TEST_F(Laser, ACarOnTheBeamLinesOutsideTheGateIsNotHit)
{
    const struct
    {
        Hx::Vec3 offset;
        unsigned mask;
    } cases[] = {
        {{0.0f, 0.0f, 3.17f}, 0b00100}, {{0.0f, 0.0f, 3.37f}, 0}, {{0.0f, 0.0f, -3.37f}, 0},
        {{0.0f, 1.7f, 0.0f}, 0b00100},  {{0.0f, 2.17f, 0.0f}, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset.z + c.offset.y);
        PlaceCar(C + c.offset);
        EXPECT_EQ(gate->FindBeamsOnCar(*car->GetOwner()), c.mask);
    }
}

// Three crossed beams while firing add 3 x 3000 x the frame time in one update, and glow at the
// hit strength; the viewer leaving shuts the gate down 0.1 s later and the beams go dark.
TEST_F(Laser, AFiringGateHeatsTheCarByEveryBeamItCrossesAndGoesDarkWhenTheViewerLeaves)
{
    PlaceCar(C, Yaw(90.0f));
    ArmAndFire();
    EXPECT_FLOAT_EQ(car->GetHeat(), 0.0f);
    const float frameTime = static_cast<float>(core->GetFrameTime());
    ASSERT_GT(frameTime, 0.0f);
    gate->VUpdate(0.04f);
    EXPECT_NEAR(car->GetHeat(), 3.0f * 3000.0f * frameTime, 1e-3f);
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        const auto* mesh = static_cast<RenderMesh*>(Beam(k)->GetComponent(RenderMesh::ComponentId));
        ASSERT_NE(mesh, nullptr);
        EXPECT_TRUE(mesh->visible);
        EXPECT_EQ(mesh->color1, RenderMesh::PackColor(Hx::Vec4(1.0f, 0.1f, 0.1f, 3.0f)));
    }
    const auto* light = static_cast<Light*>(gateObject->GetComponent(Light::ComponentId));
    ASSERT_NE(light, nullptr);
    // The last beam looked at (beam 4) missed the car.
    EXPECT_FLOAT_EQ(light->GetColor().w, 4.0f);
    EXPECT_EQ(gate->state, LaserFire);

    PutViewerAt(GatePos + Hx::Vec3(0.0f, -250.0f, 0.0f));
    gate->VUpdate(0.04f);
    EXPECT_EQ(gate->state, LaserShutDown);
    for (int update = 0; update < 3; ++update)
        gate->VUpdate(0.04f);
    EXPECT_EQ(gate->state, LaserOff);
    gate->VUpdate(0.04f);
    for (int k = 0; k < 5; ++k)
        EXPECT_FALSE(static_cast<RenderMesh*>(Beam(k)->GetComponent(RenderMesh::ComponentId))->visible) << k;
}

// Switching the gate off takes its beams away; switching it on again builds five new ones in
// place, and the gate arms, fires and heats the car as before.
TEST_F(Laser, AGateSwitchedOffAndOnAgainStillFiresAtTheCar)
{
    const std::vector<Hx::GameObjectHandle> first = gate->beams;
    gate->Sleep();
    EXPECT_TRUE(gate->beams.empty());
    Frame();
    for (const Hx::GameObjectHandle& handle : first)
        EXPECT_EQ(handle.get(), nullptr);
    gate->Awake();
    ASSERT_EQ(gate->beams.size(), 5u);
    for (int k = 0; k < 5; ++k)
    {
        ASSERT_NE(Beam(k), nullptr);
        ExpectNear(Beam(k)->GetTransform().GetPos(),
                   GatePos + Hx::Vec3(1.2f * static_cast<float>(k - 2), 0.0f, 1.305f));
    }

    PlaceCar(C);
    ArmAndFire();
    gate->VUpdate(0.04f);
    EXPECT_NEAR(car->GetHeat(), 3000.0f * static_cast<float>(core->GetFrameTime()), 1e-3f);
}

// In the editor the gate only lays its beams out again where the gate now stands, switched off.
TEST_F(Laser, InTheEditorTheBeamsFollowTheGate)
{
    PlaceCar(C, Yaw(90.0f));
    ArmAndFire();
    states->SetActiveState(Hx::ActivationDevPause);
    const Hx::Vec3 moved = GatePos + Hx::Vec3(5.0f, 0.0f, 0.0f);
    gateObject->GetTransform().SetPos(moved);
    gate->VUpdate(0.04f);
    states->SetActiveState(Hx::ActivationPlay);
    EXPECT_EQ(gate->state, LaserOff);
    EXPECT_FLOAT_EQ(car->GetHeat(), 0.0f);
    for (int k = 0; k < 5; ++k)
        ExpectNear(Beam(k)->GetTransform().GetPos(),
                   moved + Hx::Vec3(1.2f * static_cast<float>(k - 2), 0.0f, 1.305f));
}

TEST_F(Laser, AnUnknownVersionIsReportedAndNothingIsRead)
{
    StartLog();
    gate->VSerialize(nullptr, 1);
    EXPECT_EQ(StopLog(), "unrecognized version on LaserLogic Version <1>\n");
}

} // namespace
