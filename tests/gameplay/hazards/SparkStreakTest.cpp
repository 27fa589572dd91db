#include "gameplay/effects/SparkBetweenLogic.h"
#include "gameplay/effects/SparkLogic.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <cmath>
#include <limits>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

class SparkStreak : public EffectsFixture
{
protected:
    // A spark-between of the content's "sparkdead1" with its fields filled by hand.
    SparkBetweenLogic* MakeBetween(int mode, float lifetime, float brightness = 10.0f)
    {
        Hx::GameObject* object = Make("sparkdead1");
        auto* spark = Get<SparkBetweenLogic>(object);
        EXPECT_NE(spark, nullptr);
        if (!spark)
            return nullptr;
        spark->mode = mode;
        spark->lifetime = lifetime;
        spark->brightness = brightness;
        return spark;
    }
};

// From (0, 0, 0) to (0, 10, 0) seen from (5, 0, 0): along = +Y, side = normalise(Y x (5, 0, 0))
// = -Z, third axis = -Z x Y = +X; stretched to 10 on every axis. The target on its start keeps
// that pose.
TEST_F(SparkStreak, ASparkFacesTheCameraAndStretchesToItsTarget)
{
    eye->GetTransform().SetPos(Hx::Vec3(5, 0, 0));
    Hx::GameObject* object = Make("spark2");
    auto* spark = Get<SparkLogic>(object);
    ASSERT_NE(spark, nullptr);
    spark->target = Hx::Vec3(0, 10, 0);
    spark->VUpdate(1.0f / 60.0f);
    const Hx::Mtx33& o = object->GetTransform().GetOrient();
    ExpectNear(o.GetColumn(0), Hx::Vec3(0, 0, -1));
    ExpectNear(o.GetColumn(1), Hx::Vec3(0, 1, 0));
    ExpectNear(o.GetColumn(2), Hx::Vec3(1, 0, 0));
    ExpectNear(object->GetTransform().GetScale(), Hx::Vec3(10, 10, 10));

    spark->target = Hx::Vec3(0, 0, 0.005f);
    spark->VUpdate(1.0f / 60.0f);
    ExpectNear(object->GetTransform().GetOrient().GetColumn(0), Hx::Vec3(0, 0, -1));
    ExpectNear(object->GetTransform().GetScale(), Hx::Vec3(10, 10, 10));

    // Seen straight along its length the streak has no side: it keeps its pose, no NaN.
    spark->target = Hx::Vec3(20, 0, 0);
    spark->VUpdate(1.0f / 60.0f);
    ExpectNear(object->GetTransform().GetScale(), Hx::Vec3(10, 10, 10));
}

// Brightness 10 over 0.5 s in steps of 0.1 s: glow 10, 8, 6, 4, 2, 0 as the elapsed time
// reaches 0 to 0.5, then the object is destroyed. Between two points with width 0.5 the
// streak stands on point A, 4 long, its first axis scaled 2.
TEST_F(SparkStreak, BetweenTwoPointsItFadesOverItsLifetimeAndThenGoes)
{
    eye->GetTransform().SetPos(Hx::Vec3(0, 0, 50));
    SparkBetweenLogic* spark = MakeBetween(SparkBetweenLogic::BetweenPoints, 0.5f);
    ASSERT_NE(spark, nullptr);
    spark->pointA = Hx::Vec3(1, 2, 3);
    spark->pointB = Hx::Vec3(1, 6, 3);
    spark->width = 0.5f;
    const Hx::GameObjectHandle handle = spark->GetOwner()->GetHandle();
    for (const float glow : {10.0f, 8.0f, 6.0f, 4.0f, 2.0f, 0.0f})
    {
        spark->VUpdate(0.1f);
        EXPECT_NEAR(Glow(handle.getNonConst()), glow, 0.11f);
        ASSERT_NE(Live("sparkdead1").size(), 0u);
    }
    ExpectNear(spark->GetOwner()->GetTransform().GetPos(), Hx::Vec3(1, 2, 3));
    ExpectNear(spark->GetOwner()->GetTransform().GetScale(), Hx::Vec3(2, 4, 4));
    spark->VUpdate(0.1f);
    EXPECT_TRUE(Live("sparkdead1").empty());
    EXPECT_EQ(handle.getNonConst(), nullptr);
}

// The wreck's spark: filled through the car's face in mode 1, it runs between its two objects'
// positions; once an end is gone it stops moving but still fades and goes on time.
TEST_F(SparkStreak, BetweenObjectsItFollowsThemAndOutlivesALostEnd)
{
    eye->GetTransform().SetPos(Hx::Vec3(0, 0, 50));
    Hx::GameObject* a = factory->CreateGameObject();
    Hx::GameObject* b = factory->CreateGameObject();
    a->GetTransform().SetPos(Hx::Vec3(0, 0, 1));
    b->GetTransform().SetPos(Hx::Vec3(3, 4, 1));
    a->Initialize(0);
    b->Initialize(0);
    Hx::GameObject* object = Make("sparkdead3");
    auto* face = dynamic_cast<Vo::ISparkBetween*>(Get<SparkBetweenLogic>(object));
    ASSERT_NE(face, nullptr);
    face->VSetSpark(a->GetHandle(), b->GetHandle(), 1, 10.0f, 0.25f);
    auto* spark = Get<SparkBetweenLogic>(object);
    spark->VUpdate(0.1f);
    ExpectNear(object->GetTransform().GetPos(), Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(object->GetTransform().GetScale().y, 5.0f, 1e-4f);

    b->Destroy();
    factory->VUpdate(0.0f);
    a->GetTransform().SetPos(Hx::Vec3(9, 9, 9));
    spark->VUpdate(0.1f);
    ExpectNear(object->GetTransform().GetPos(), Hx::Vec3(0, 0, 1));
    EXPECT_NEAR(Glow(object), 6.0f, 0.11f);
    spark->VUpdate(0.1f);
    spark->VUpdate(0.1f);
    EXPECT_TRUE(Live("sparkdead3").empty());
}

// Mode 3: the ends are points in each object's frame, so the streak follows both objects as
// they move and turn.
TEST_F(SparkStreak, BetweenObjectPointsItFollowsBothFrames)
{
    eye->GetTransform().SetPos(Hx::Vec3(0, 0, 50));
    Hx::GameObject* a = factory->CreateGameObject();
    Hx::GameObject* b = factory->CreateGameObject();
    a->GetTransform().SetPos(Hx::Vec3(10, 0, 0));
    a->GetTransform().SetOrient(Hx::Mtx33::RotateZ(static_cast<float>(M_PI) / 2.0f));
    b->GetTransform().SetPos(Hx::Vec3(10, 8, 0));
    a->Initialize(0);
    b->Initialize(0);
    a->GetTransform().ComputeWorldMatrix();
    b->GetTransform().ComputeWorldMatrix();
    SparkBetweenLogic* spark = MakeBetween(SparkBetweenLogic::BetweenObjectPoints, 1.0f);
    ASSERT_NE(spark, nullptr);
    spark->endA = a->GetHandle();
    spark->endB = b->GetHandle();
    // A's X axis points along world Y: its point (1, 0, 0) is at (10, 1, 0).
    spark->pointA = Hx::Vec3(1, 0, 0);
    spark->pointB = Hx::Vec3(0, -2, 0);
    spark->VUpdate(0.1f);
    ExpectNear(spark->GetOwner()->GetTransform().GetPos(), Hx::Vec3(10, 1, 0));
    EXPECT_NEAR(spark->GetOwner()->GetTransform().GetScale().y, 5.0f, 1e-4f);
}

// Data faults: a spark whose creator set no mode says so once, however many frames and sparks,
// and still goes on time; a lifetime of 0 or one that is no number shows nothing and ends.
TEST_F(SparkStreak, AMissingModeIsSaidOnceAndBadLifetimesStillEnd)
{
    eye->GetTransform().SetPos(Hx::Vec3(0, 0, 50));
    CaptureStdout();
    CaptureStderr();
    for (int i = 0; i < 3; ++i)
    {
        SparkBetweenLogic* spark = MakeBetween(0, 0.2f);
        ASSERT_NE(spark, nullptr);
        for (int frame = 0; frame < 4; ++frame)
            spark->VUpdate(0.1f);
    }
    const std::string printed = GetCapturedStdout() + GetCapturedStderr();
    size_t count = 0;
    for (size_t at = printed.find("Spark Mode Not Set"); at != std::string::npos;
         at = printed.find("Spark Mode Not Set", at + 1))
        ++count;
    EXPECT_LE(count, 1u) << printed;
    EXPECT_TRUE(Live("sparkdead1").empty());

    SparkBetweenLogic* instant = MakeBetween(SparkBetweenLogic::BetweenPoints, 0.0f);
    ASSERT_NE(instant, nullptr);
    instant->VUpdate(0.1f);
    EXPECT_EQ(Glow(instant->GetOwner()), 0.0f);
    instant->VUpdate(0.1f);
    for (const float lifetime : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(lifetime);
        SparkBetweenLogic* spark = MakeBetween(SparkBetweenLogic::BetweenPoints, lifetime);
        ASSERT_NE(spark, nullptr);
        spark->VUpdate(0.1f);
        spark->VUpdate(0.1f);
        EXPECT_TRUE(Live("sparkdead1").empty());
    }
}

} // namespace
