#include "gameplay/props/BoostRingLogic.h"
#include "graphics/components/RenderMesh.h"
#include "levels/EnumLogic.h"
#include "tests/vehicle/CarLogicFixture.h"

namespace
{

// The car of the driving level, with a ring of the content's blueprint (boost strength 400,
// heat healed 25, scale 4) set around it; the ring is updated by hand with a chosen frame time
// so that every value below follows from the ring's rules alone.
class BoostRing : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        Enter("Levels/driving.xml");
        ASSERT_EQ(car->GetState(), CarLogic::StateDriving);
        Hx::GameObject* object = factory->CreateObject("BoostRing");
        ASSERT_NE(object, nullptr);
        object->GetTransform().SetPos(Hx::Vec3(10.0f, 20.0f, 30.0f));
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        ring = static_cast<BoostRingLogic*>(object->GetComponent(BoostRingLogic::ComponentId));
        ASSERT_NE(ring, nullptr);
        ASSERT_NE(ring->spinner.get(), nullptr);
        body->SetInverseMass(0.5f);
        body->SetOrientation(Hx::Quat(1, 0, 0, 0));
        car->wings = false;
        car->SetHeat(40.0f);
    }

    // The car at the ring's centre plus that world offset (the ring's local offset times 4).
    void PlaceCar(const Hx::Vec3& offset, const Hx::Vec3& velocity)
    {
        body->SetPosition(Hx::Vec3(10.0f, 20.0f, 30.0f) + offset);
        body->SetVelocity(velocity);
        body->SetAngularVelocity(Hx::Vec3(0, 0, 0));
    }

    static void ExpectNear(const Hx::Vec3& actual, const Hx::Vec3& expected)
    {
        EXPECT_NEAR(actual.x, expected.x, 1e-4f);
        EXPECT_NEAR(actual.y, expected.y, 1e-4f);
        EXPECT_NEAR(actual.z, expected.z, 1e-4f);
    }

    BoostRingLogic* ring = nullptr;
};

// Local (0.1, 0.2, 0.3): within the pull radius and in the pass zone, above the plane. With
// v = (3, -12, 4), |v| = 13, dt = 1/60 and inverse mass 0.5 the pull adds
// (-0.1, 0, -0.3) x 5 x 13 / 60 x 0.5 = (-0.0541667, 0, -0.1625), so v = (2.9458333, -12, 3.8375);
// the boost along d = (0, -1, 0) adds 0.5 / 60 x ((0, -400, 0) + 0.15 x (-2.9458333, 0, -3.8375))
// = (-0.0036823, -3.3333333, -0.0047969).
TEST_F(BoostRing, ACarPassingIsPulledPushedThroughHealedAndItsWingsOpen)
{
    PlaceCar(Hx::Vec3(0.4f, 0.8f, 1.2f), Hx::Vec3(3.0f, -12.0f, 4.0f));
    ring->VUpdate(1.0f / 60.0f);

    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(2.9421510f, -15.3333333f, 3.8327031f));
    ExpectNear(ring->boostDirection, Hx::Vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(ring->state, BoostRingLogic::StateBoosting);
    EXPECT_NEAR(ring->timer, 0.1f - 1.0f / 60.0f, 1e-6f);
    EXPECT_TRUE(car->wings);
    EXPECT_FLOAT_EQ(car->wingsToggleCooldown, 0.75f);
    EXPECT_FLOAT_EQ(car->GetHeat(), 15.0f);
    EXPECT_FLOAT_EQ(car->pulse.red, 0.2f);
    EXPECT_FLOAT_EQ(car->pulse.green, 1.0f);
    EXPECT_FLOAT_EQ(car->pulse.blue, 0.3f);
    EXPECT_FLOAT_EQ(car->pulse.glow, 50.0f);
    EXPECT_FLOAT_EQ(car->pulse.width, 0.75f);
    EXPECT_FLOAT_EQ(car->pulse.timeLeft, 1.5f);
}

// Each boost frame leaves a "ring_particle" where the car's body is, turned as it is, in the
// ring's colour (0.3, 0.8, 1) at full strength, fading to nothing over its time.
TEST_F(BoostRing, EachBoostFrameLeavesATrailInTheRingsColour)
{
    PlaceCar(Hx::Vec3(0.4f, 0.8f, 1.2f), Hx::Vec3(3.0f, -12.0f, 4.0f));
    const Hx::Vec3 at = body->GetPosition();
    ring->VUpdate(1.0f / 60.0f);
    ring->VUpdate(1.0f / 60.0f);
    std::vector<Hx::GameObject*> trail;
    for (const Hx::GameObjectTable::Slot& slot : factory->GetObjectTable().GetSlots())
        if (slot.object && slot.object->GetBlueprintName() == "ring_particle")
            trail.push_back(slot.object);
    ASSERT_EQ(trail.size(), 2u);
    ExpectNear(trail[0]->GetTransform().GetPos(), at);
    const Hx::Vec4 ringColour(0.3f, 0.8f, 1.0f, 1.0f);
    for (Hx::GameObject* particle : trail)
    {
        const auto* mesh = static_cast<RenderMesh*>(particle->GetComponent(RenderMesh::ComponentId));
        const auto* fade = static_cast<EnumLogic*>(particle->GetComponent(EnumLogic::ComponentId));
        ASSERT_TRUE(mesh && fade);
        const Hx::Vec4 shown = RenderMesh::UnpackColor(mesh->color1);
        EXPECT_NEAR(shown.x, 0.3f, 0.01f);
        EXPECT_NEAR(shown.y, 0.8f, 0.01f);
        EXPECT_NEAR(shown.w, 1.0f, 0.01f);
        EXPECT_NEAR(fade->startColor.x, 0.3f, 0.01f);
        EXPECT_NEAR(fade->startColor.w, 1.0f, 1e-6f);
        EXPECT_NEAR(fade->endColor.y, 0.8f, 0.01f);
        EXPECT_NEAR(fade->endColor.w, 0.0f, 1e-6f);
        EXPECT_EQ(fade->type, EnumLogic::EL_FADE_AND_DRIFT);
        EXPECT_GT(fade->time, 0.0f);
    }
}

// Below the plane the push is along the ring's axis; more heat healed than the car has leaves 0.
TEST_F(BoostRing, ACarBelowThePlaneIsPushedUpAndHealingStopsAtZero)
{
    car->SetHeat(10.0f);
    PlaceCar(Hx::Vec3(0.0f, -0.4f, 0.0f), Hx::Vec3(0.0f, 6.0f, 0.0f));
    ring->VUpdate(0.03f);
    ExpectNear(ring->boostDirection, Hx::Vec3(0.0f, 1.0f, 0.0f));
    // No pull on the axis; the boost adds 0.5 x 0.03 x 400 = 6.
    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0.0f, 12.0f, 0.0f));
    EXPECT_FLOAT_EQ(car->GetHeat(), 0.0f);
}

// A car that stays in the pass zone: 0.1 s of boost (0.03 + 0.03 + 0.03 + the 0.01 left), then
// 0.5 s of cooling down (17 frames of 0.03 bring the timer below 0), then a second pass.
TEST_F(BoostRing, ACarStayingInTheRingIsBoostedAgainOnlyOnceTheRingRearms)
{
    PlaceCar(Hx::Vec3(0.0f, 0.4f, 0.0f), Hx::Vec3(0.0f, 0.0f, 0.0f));
    for (int frame = 0; frame < 4; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(ring->state, frame == 0 ? BoostRingLogic::StateArmed : BoostRingLogic::StateBoosting);
        ring->VUpdate(0.03f);
    }
    // 0.5 x 400 x 0.1 = 20 down, with 15 % of no cross velocity damped.
    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0.0f, -20.0f, 0.0f));
    EXPECT_EQ(ring->state, BoostRingLogic::StateCoolingDown);
    EXPECT_FLOAT_EQ(ring->timer, 0.5f);

    body->SetVelocity(Hx::Vec3(0.0f, 0.0f, 0.0f));
    car->SetHeat(40.0f);
    for (int frame = 0; frame < 16; ++frame)
        ring->VUpdate(0.03f);
    EXPECT_EQ(ring->state, BoostRingLogic::StateCoolingDown);
    ring->VUpdate(0.03f);
    EXPECT_EQ(ring->state, BoostRingLogic::StateArmed);
    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(car->GetHeat(), 40.0f);

    ring->VUpdate(0.03f);
    EXPECT_EQ(ring->state, BoostRingLogic::StateBoosting);
    EXPECT_FLOAT_EQ(car->GetHeat(), 15.0f);
}

// A car that is not driving is neither pulled nor boosted, and the ring rests 0.5 s from the
// last such frame.
TEST_F(BoostRing, ACarThatIsNotDrivingIsIgnoredAndTheRingRestsAfterwards)
{
    for (CarLogic::CarState state : {CarLogic::StateNotStarted, CarLogic::StateWrecked, CarLogic::StateRespawn})
    {
        SCOPED_TRACE(state);
        car->carState = state;
        PlaceCar(Hx::Vec3(0.4f, 0.8f, 1.2f), Hx::Vec3(3.0f, -12.0f, 4.0f));
        ring->VUpdate(0.03f);
        ExpectNear(body->GetLinearVelocity(), Hx::Vec3(3.0f, -12.0f, 4.0f));
        EXPECT_FALSE(car->wings);
        EXPECT_FLOAT_EQ(car->GetHeat(), 40.0f);
        EXPECT_EQ(ring->state, BoostRingLogic::StateCoolingDown);
        EXPECT_FLOAT_EQ(ring->timer, 0.5f);
    }
    car->carState = CarLogic::StateDriving;
    ring->VUpdate(0.03f);
    ExpectNear(body->GetLinearVelocity(), Hx::Vec3(3.0f, -12.0f, 4.0f));
    EXPECT_EQ(ring->state, BoostRingLogic::StateCoolingDown);
}

// A car without a body is a broken blueprint: each ring says so once, not every frame.
TEST_F(BoostRing, ACarWithoutABodyIsReportedOnceByARing)
{
    car->GetOwner()->RemoveComponent(body);
    body = nullptr;
    testing::internal::CaptureStderr();
    for (int frame = 0; frame < 3; ++frame)
        ring->VUpdate(1.0f / 60.0f);
    const std::string log = testing::internal::GetCapturedStderr();
    const std::string warning = "Rigid Body Component not found";
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
    EXPECT_EQ(ring->state, BoostRingLogic::StateArmed);
}

} // namespace
