#include "gameplay/cinema/CoreBallLogic.h"
#include "gameplay/cinema/CoreLightningLogic.h"
#include "gameplay/effects/SparkBetweenLogic.h"
#include "hexmoor/data/RandomStream.h"
#include "physics/PhysicsManager_.h"
#include "tests/gameplay/hazards/EffectsFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const Hx::Vec3 UpperAt(0.0f, 0.0f, 100.0f);
// Level with the upper arms' tips: 100 - 6.229 - 6.746.
const Hx::Vec3 LowerAt(0.0f, 0.0f, 87.025f);

Hx::Vec3 UpperTip(int i, const Hx::Vec3& at = UpperAt)
{
    return at + Hx::Vec3(i < 2 ? 19.869f : -19.869f, i % 2 == 0 ? 17.238f : -17.238f, -6.229f);
}

Hx::Vec3 LowerTip(int i, const Hx::Vec3& at = LowerAt)
{
    return at + Hx::Vec3(i < 2 ? 19.874f : -19.874f, i % 2 == 0 ? 18.409f : -18.409f, 6.746f);
}

// The content's core arms and ball, their updates and the streaks' called by hand.
class CoreArcs : public EffectsFixture
{
protected:
    CoreLightningLogic* MakeArms(bool withLower = true)
    {
        Hx::GameObject* upper = Make("CoreArmsUpper", UpperAt);
        if (withLower)
            Make("CoreArmsLower", LowerAt);
        auto* lightning = Get<CoreLightningLogic>(upper);
        EXPECT_NE(lightning, nullptr);
        if (lightning)
        {
            lightning->max_lightning_distance_ = 100.0f;
            lightning->lightnings_per_sec_ = 10.0f;
            lightning->min_life_ = 0.1f;
            lightning->max_life_ = 0.3f;
            lightning->spark_width_ = 1.5f;
            lightning->spark_brightness_ = 7.0f;
        }
        return lightning;
    }
    static SparkBetweenLogic* SparkOf(const Hx::GameObjectHandle& handle)
    {
        return Get<SparkBetweenLogic>(handle.getNonConst());
    }
    // Every arc object alive, of any of the four blueprints.
    size_t Arcs() { return Live("sparkdead").size(); }
};

// A rate of 10 over 1 s makes 9 arcs and leaves 1 in the sum (an arc needs more than 1); each
// joins the tips of its record, with the set width and brightness and a life in [0.1, 0.3), and
// follows the tips when the arms move. An arc whose object is gone is forgotten.
TEST_F(CoreArcs, ArcsJoinTheArmsTipsAndFollowThem)
{
    CoreLightningLogic* lightning = MakeArms();
    ASSERT_NE(lightning, nullptr);
    lightning->VUpdate(1.0f);
    ASSERT_EQ(lightning->arcs.size(), 9u);
    EXPECT_FLOAT_EQ(lightning->accumulator, 1.0f);
    EXPECT_EQ(Arcs(), 9u);
    for (const CoreLightningLogic::Arc& arc : lightning->arcs)
    {
        SparkBetweenLogic* spark = SparkOf(arc.handle);
        ASSERT_NE(spark, nullptr);
        EXPECT_EQ(spark->mode, SparkBetweenLogic::BetweenPoints);
        ExpectNear(spark->pointA, UpperTip(arc.upperTip), 1e-3f);
        ExpectNear(spark->pointB, LowerTip(arc.lowerTip), 1e-3f);
        EXPECT_FLOAT_EQ(spark->width, 1.5f);
        EXPECT_FLOAT_EQ(spark->brightness, 7.0f);
        EXPECT_GE(spark->lifetime, 0.1f);
        EXPECT_LT(spark->lifetime, 0.3f);
    }

    const Hx::Vec3 moved = UpperAt + Hx::Vec3(5.0f, 0.0f, 0.0f);
    lightning->GetOwner()->GetTransform().SetPos(moved);
    lightning->lightnings_per_sec_ = 0.0f;
    lightning->VUpdate(0.0f);
    for (const CoreLightningLogic::Arc& arc : lightning->arcs)
        ExpectNear(SparkOf(arc.handle)->pointA, UpperTip(arc.upperTip, moved), 1e-3f);

    factory->DestroyGameObject(lightning->arcs[0].handle.getNonConst());
    factory->DestroyGameObject(lightning->arcs[8].handle.getNonConst());
    factory->VUpdate(0.0f);
    lightning->VUpdate(0.0f);
    EXPECT_EQ(lightning->arcs.size(), 7u);
    for (const CoreLightningLogic::Arc& arc : lightning->arcs)
        EXPECT_NE(SparkOf(arc.handle), nullptr);
}

// With a reach of 0 only a pair of tips that coincide can arc: lower tip 0 is put on upper tip
// 0, and every arc of 200 tries joins that pair.
TEST_F(CoreArcs, AReachOfZeroArcsOnlyBetweenTipsThatCoincide)
{
    CoreLightningLogic* lightning = MakeArms(false);
    ASSERT_NE(lightning, nullptr);
    const Hx::Vec3 onTip = UpperTip(0) - Hx::Vec3(19.874f, 18.409f, 6.746f);
    Make("CoreArmsLower", onTip);
    lightning->max_lightning_distance_ = 0.0f;
    lightning->lightnings_per_sec_ = 1.0f;
    for (int i = 0; i < 200; ++i)
        lightning->VUpdate(1.0f);
    EXPECT_GE(lightning->arcs.size(), 1u);
    EXPECT_LT(lightning->arcs.size(), 50u);
    for (const CoreLightningLogic::Arc& arc : lightning->arcs)
    {
        EXPECT_EQ(arc.upperTip, 0);
        EXPECT_EQ(arc.lowerTip, 0);
    }
}

// Equal bounds (or bounds the wrong way round, or no numbers) still give lives that end: with
// both 0.5 every arc lives 0.5 s, and after 0.6 s of the streaks' own updates none is left and
// the arms forget them all.
TEST_F(CoreArcs, EqualLifeBoundsGiveArcsThatEnd)
{
    struct Case
    {
        float minLife;
        float maxLife;
        float low;
        float high;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0.3f, 0.1f, 0.1f, 0.3f}, {0.2f, nan, 0.2f, 0.2f}};
    CoreLightningLogic* lightning = MakeArms();
    ASSERT_NE(lightning, nullptr);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.minLife);
        lightning->min_life_ = c.minLife;
        lightning->max_life_ = c.maxLife;
        lightning->lightnings_per_sec_ = 10.0f;
        lightning->VUpdate(1.0f);
        ASSERT_FALSE(lightning->arcs.empty());
        for (const CoreLightningLogic::Arc& arc : lightning->arcs)
        {
            const float life = SparkOf(arc.handle)->lifetime;
            EXPECT_GE(life, c.low);
            EXPECT_LE(life, c.high);
        }
        lightning->lightnings_per_sec_ = 0.0f;
        for (int frame = 0; frame < 36; ++frame)
        {
            for (Hx::GameObject* arc : Live("sparkdead"))
                Get<SparkBetweenLogic>(arc)->VUpdate(1.0f / 60.0f);
            lightning->VUpdate(1.0f / 60.0f);
        }
        EXPECT_EQ(Arcs(), 0u);
        lightning->VUpdate(0.0f);
        EXPECT_TRUE(lightning->arcs.empty());
    }
}

// However high the rate, one frame starts at most 64 arcs and the sum is run down.
TEST_F(CoreArcs, AWildRateIsHeldToSixtyFourArcsAFrame)
{
    CoreLightningLogic* lightning = MakeArms();
    ASSERT_NE(lightning, nullptr);
    lightning->lightnings_per_sec_ = 1e30f;
    lightning->VUpdate(1.0f);
    EXPECT_EQ(lightning->arcs.size(), 64u);
    EXPECT_FLOAT_EQ(lightning->accumulator, 1.0f);
}

// The tips, blueprints and lives come from the engine's random stream: the same seed gives the
// same arcs, another seed others.
TEST_F(CoreArcs, ASeededRunMakesTheSameArcs)
{
    CoreLightningLogic* lightning = MakeArms();
    ASSERT_NE(lightning, nullptr);
    lightning->lightnings_per_sec_ = 21.0f;
    auto run = [&](uint32_t seed)
    {
        for (const CoreLightningLogic::Arc& arc : lightning->arcs)
            factory->DestroyGameObject(arc.handle.getNonConst());
        lightning->arcs.clear();
        lightning->accumulator = 0.0f;
        RandomSeed(seed, seed + 1, seed + 2, seed + 3);
        lightning->VUpdate(1.0f);
        std::string made;
        for (const CoreLightningLogic::Arc& arc : lightning->arcs)
            made += arc.handle.get()->GetBlueprintName() + " " + std::to_string(arc.upperTip) + "-" +
                    std::to_string(arc.lowerTip) + " " + std::to_string(SparkOf(arc.handle)->lifetime) + "\n";
        return made;
    };
    const std::string first = run(7);
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 20);
    EXPECT_EQ(run(7), first);
    EXPECT_NE(run(8), first);
}

// Without the lower arms the arcs end at the origin and that is said once, however many frames.
TEST_F(CoreArcs, MissingLowerArmsAreReportedOnce)
{
    CoreLightningLogic* lightning = MakeArms(false);
    ASSERT_NE(lightning, nullptr);
    lightning->max_lightning_distance_ = 1000.0f;
    CaptureStderr();
    for (int i = 0; i < 5; ++i)
        lightning->VUpdate(1.0f);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(Occurrences(log, "No object [CoreArmsLower]"), 1) << log;
    ASSERT_FALSE(lightning->arcs.empty());
    ExpectNear(SparkOf(lightning->arcs[0].handle)->pointB, Hx::Vec3());
}

// Arms queued for deletion with the rest of the scene (their names already gone) are silent
// and make no arc until they are deleted.
TEST_F(CoreArcs, ArmsOnTheirWayOutMakeNoArcsAndReportNothing)
{
    CoreLightningLogic* lightning = MakeArms();
    ASSERT_NE(lightning, nullptr);
    G::Factory->DestroyGameObject(G::Factory->GetGameObject("CoreArmsLower"));
    G::Factory->DestroyGameObject(lightning->GetOwner());
    CaptureStderr();
    lightning->VUpdate(1.0f);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(Occurrences(log, "No object"), 0) << log;
    EXPECT_TRUE(lightning->arcs.empty());
}

// The ball 20 above a static slab: its arcs start on its surface (8 from its centre, its scale)
// and end where their rays meet the slab's top; with nothing around, the same tries make no arc.
TEST_F(CoreArcs, BallArcsReachStaticGeometryAndRaysThatMissMakeNone)
{
    Hx::GameObject* ball = Make("CoreBall", Hx::Vec3(0.0f, 0.0f, 20.0f));
    auto* logic = Get<CoreBallLogic>(ball);
    ASSERT_NE(logic, nullptr);
    logic->max_lightning_distance_ = 60.0f;
    logic->lightnings_per_sec_ = 41.0f;
    logic->min_life_ = logic->max_life_ = 0.25f;
    logic->VUpdate(1.0f);
    EXPECT_EQ(Arcs(), 0u);
    EXPECT_FLOAT_EQ(logic->accumulator, 1.0f);

    Make("Slab");
    Vo::PhysicsManager_::GetInstance()->RebuildStaticColliders();
    logic->VUpdate(1.0f);
    const std::vector<Hx::GameObject*> arcs = Live("sparkdead");
    ASSERT_GE(arcs.size(), 3u);
    const float top = Get<SparkBetweenLogic>(arcs[0])->pointB.z;
    EXPECT_LT(top, 2.0f);
    for (Hx::GameObject* object : arcs)
    {
        const SparkBetweenLogic* spark = Get<SparkBetweenLogic>(object);
        EXPECT_EQ(spark->mode, SparkBetweenLogic::BetweenPoints);
        EXPECT_NEAR((spark->pointA - Hx::Vec3(0.0f, 0.0f, 20.0f)).Length(), 8.0f, 1e-3f);
        EXPECT_LT(spark->pointA.z, 20.0f);
        EXPECT_NEAR(spark->pointB.z, top, 1e-3f);
        EXPECT_FLOAT_EQ(spark->lifetime, 0.25f);
    }
}

} // namespace
