#include "gameplay/effects/ShockNearbyLogic.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "physics/BodyRigid.h"
#include "physics/colliders/ColliderSphere.h"
#include "tests/gameplay/hazards/EffectsFixture.h"
#include "tests/gameplay/hazards/HazardChecks.h"

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

// A shocked ball (radius 0.5) 0.6 over the driving level's flat ground, turned so that its
// second axis points down: every spark ray heads for the ground. "Min Vel" 10, "Max Vel" 20,
// 30 sparks a second at full speed, rays out to 10.
class ShockNearby : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        Enter("Levels/driving.xml");
    }

    ShockNearbyLogic* MakeShock(bool withBody = true)
    {
        Hx::GameObject* object = factory->CreateGameObject();
        object->GetTransform().SetPos(Hx::Vec3(-60, 60, 0.6f));
        object->GetTransform().SetOrient(Hx::Mtx33(Hx::Vec3(1, 0, 0), Hx::Vec3(0, 0, -1), Hx::Vec3(0, 1, 0)));
        if (withBody)
        {
            auto* body = static_cast<Vo::BodyRigid*>(object->AddComponent(Hx::CID_BodyRigid));
            body->SetInverseMass(1.0f);
            auto* sphere = static_cast<Vo::ColliderSphere*>(object->AddComponent(Hx::CID_ColliderSphere));
            sphere->SetMaterialName("Default");
            sphere->SetRadius(0.5f);
        }
        auto* shock = static_cast<ShockNearbyLogic*>(object->AddComponent(Hx::CID_ShockNearbyLogic));
        shock->minVel = 10.0f;
        shock->maxVel = 20.0f;
        shock->maxSparkFrequency = 30.0f;
        shock->maxSparkDistance = 10.0f;
        object->Initialize(0);
        object->GetTransform().ComputeWorldMatrix();
        return shock;
    }
    static void SetSpeed(ShockNearbyLogic& shock, float speed)
    {
        Get<Vo::BodyRigid>(shock.GetOwner())->SetVelocity(Hx::Vec3(0, speed, 0));
    }
};

// The rate follows the speed: none at or below 10, half at 15, all 30 a second at or above
// 20. At full rate 0.05 s brings 1.5 sparks: two tries (the accumulator ends at -0.5), then
// the next 1.5 brings one (it ends at 0), so the fraction carries from frame to frame.
TEST_F(ShockNearby, ItSparksInProportionToItsSpeedCarryingFractions)
{
    ShockNearbyLogic* shock = MakeShock();
    const struct
    {
        float speed;
        float factor;
    } cases[] = {{0, 0}, {10, 0}, {12.5f, 0.25f}, {15, 0.5f}, {20, 1}, {35, 1}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(shock->SpeedFactor(c.speed), c.factor) << c.speed;

    SetSpeed(*shock, 10.0f);
    shock->VUpdate(0.05f);
    EXPECT_FLOAT_EQ(shock->sparkAccumulator, 0.0f);
    EXPECT_TRUE(Live("sparkdead").empty());

    SetSpeed(*shock, 25.0f);
    shock->VUpdate(0.05f);
    EXPECT_FLOAT_EQ(shock->sparkAccumulator, -0.5f);
    shock->VUpdate(0.05f);
    EXPECT_FLOAT_EQ(shock->sparkAccumulator, 0.0f);

    // Each spark joins a point of the ball's surface to the ground under it, and lives 0.2
    // to 0.3 s at glow 10.
    const std::vector<Hx::GameObject*> sparks = Live("sparkdead");
    ASSERT_GE(sparks.size(), 1u);
    EXPECT_LE(sparks.size(), 3u);
    for (Hx::GameObject* object : sparks)
    {
        const auto* spark = Get<SparkBetweenLogic>(object);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->mode, SparkBetweenLogic::BetweenObjectPoints);
        EXPECT_EQ(spark->endA.get(), shock->GetOwner());
        ASSERT_NE(spark->endB.get(), nullptr);
        EXPECT_EQ(spark->endB.get()->GetBlueprintName(), "DrivingGround");
        EXPECT_NEAR(spark->pointA.Length(), 0.5f, 1e-3f);
        EXPECT_NEAR(spark->pointB.z, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(spark->brightness, 10.0f);
        EXPECT_GE(spark->lifetime, 0.2f);
        EXPECT_LT(spark->lifetime, 0.3f);
    }
}

// Data faults: equal speed bounds are said once and split the speeds at the bound (no NaN); a
// shock object without a body says so once however many frames it runs, and throws nothing.
TEST_F(ShockNearby, EqualBoundsAndAMissingBodyAreSaidOnce)
{
    CaptureStdout();
    CaptureStderr();
    ShockNearbyLogic* shock = MakeShock();
    shock->maxVel = 10.0f;
    shock->VInitialize(0);
    EXPECT_FLOAT_EQ(shock->SpeedFactor(10.0f), 0.0f);
    EXPECT_FLOAT_EQ(shock->SpeedFactor(10.5f), 1.0f);

    ShockNearbyLogic* bodiless = MakeShock(false);
    for (int frame = 0; frame < 10; ++frame)
        bodiless->VUpdate(0.05f);
    const std::string printed = GetCapturedStdout() + GetCapturedStderr();
    EXPECT_EQ(Occurrences(printed, "is not above \"Min Vel\""), 1) << printed;
    EXPECT_EQ(Occurrences(printed, "has no rigid body"), 1) << printed;
    EXPECT_FLOAT_EQ(bodiless->sparkAccumulator, 0.0f);
    EXPECT_TRUE(Live("sparkdead").empty());
}

} // namespace
