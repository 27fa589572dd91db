#include "tests/vehicle/CarWorld.h"

#include "graphics/components/RenderMesh.h"
#include "vehicle/DeadCarLogic.h"
#include "vehicle/DeadJetLogic.h"
#include "vehicle/IFlamePower.h"
#include "vehicle/ISparkBetween.h"
#include "vehicle/TireTrailFadeLogic.h"
#include "vehicle/TireTrailLogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{

// Stands in for the spark streak of the props: keeps what the wreck wrote into it.
class TestSpark : public Hx::IUpdateComponent, public Vo::ISparkBetween
{
public:
    static constexpr int ComponentId = Hx::CID_SparkBetweenLogic;
    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float) override {}
    void VSetSpark(const Hx::GameObjectHandle& a, const Hx::GameObjectHandle& b, int m, float bright,
                   float life) override
    {
        endA = a;
        endB = b;
        mode = m;
        brightness = bright;
        lifetime = life;
        made.push_back(this);
    }

    Hx::GameObjectHandle endA;
    Hx::GameObjectHandle endB;
    int mode = 0;
    float brightness = 0.0f;
    float lifetime = 0.0f;
    static inline std::vector<TestSpark*> made;
};

// Stands in for the jet flame of the props.
class TestFlame : public Hx::IUpdateComponent, public Vo::IFlamePower
{
public:
    static constexpr int ComponentId = Hx::CID_FlameLogic;
    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VUpdate(float) override {}
    void VSetFlamePower(float value) override { power = value; }
    float VGetFlamePower() const override { return power; }
    float power = 0.0f;
};

std::string SparkBlueprints()
{
    std::string text;
    for (char digit = '1'; digit <= '4'; ++digit)
        text += std::string("<GameObjectBlueprint name=\"sparkdead") + digit +
                "\"><Components><SparkBetweenLogic version=\"0\"/></Components></GameObjectBlueprint>";
    return text + "<GameObjectBlueprint name=\"tire_track\"><Components>"
                  "<RenderMesh version=\"0\"/>"
                  "<TireTrailFadeLogic version=\"0\"><Float name=\"fade_out_time_\" value=\"1\"/>"
                  "<Float name=\"time_before_fade_out_\" value=\"2\"/></TireTrailFadeLogic>"
                  "</Components></GameObjectBlueprint>";
}

// A wreck whose body stands at the first place and a loose piece at each further one.
DeadCarLogic* MakeWreck(CarWorld& world, const std::vector<Hx::Vec3>& pieces)
{
    Hx::GameObject* body = world.Object(pieces[0]);
    auto* wreck = body->AddComponent<DeadCarLogic>();
    body->Initialize(0);
    wreck->pieces.push_back(body->GetHandle());
    for (size_t i = 1; i < pieces.size(); ++i)
    {
        Hx::GameObject* gib = world.Object(pieces[i]);
        gib->Initialize(0);
        wreck->pieces.push_back(gib->GetHandle());
    }
    return wreck;
}

struct WreckWorld : CarWorld
{
    WreckWorld()
    {
        factory.RegisterComponent("SparkBetweenLogic", TestSpark::ComponentId,
                                  new Hx::ComponentCreator<TestSpark>);
        factory.RegisterComponent("FlameLogic", TestFlame::ComponentId, new Hx::ComponentCreator<TestFlame>);
        factory.RegisterComponent("RenderMesh", RenderMesh::ComponentId,
                                  new Hx::ComponentCreator<RenderMesh>);
        factory.RegisterComponent("TireTrailFadeLogic", TireTrailFadeLogic::ComponentId,
                                  new Hx::ComponentCreator<TireTrailFadeLogic>);
        factory.RegisterComponent("DeadCarLogic", DeadCarLogic::ComponentId,
                                  new Hx::ComponentCreator<DeadCarLogic>);
        factory.RegisterComponent("DeadJetLogic", DeadJetLogic::ComponentId,
                                  new Hx::ComponentCreator<DeadJetLogic>);
        factory.RegisterComponent("TireTrailLogic", TireTrailLogic::ComponentId,
                                  new Hx::ComponentCreator<TireTrailLogic>);
        Blueprints(SparkBlueprints());
        TestSpark::made.clear();
    }

    DeadCarLogic* Wreck(const std::vector<Hx::Vec3>& pieces) { return MakeWreck(*this, pieces); }
};

// 20 sparks a second at 60 frames a second: the first update makes one, then about one frame
// in three; with exactly two pieces every spark joins those two.
TEST(DeadCarLogic, SparksBetweenItsPiecesAtItsRate)
{
    WreckWorld world;
    DeadCarLogic* wreck = world.Wreck({Hx::Vec3(0, 0, 0), Hx::Vec3(3, 4, 0)});
    wreck->VUpdate(1.0f / 60.0f);
    ASSERT_EQ(TestSpark::made.size(), 1u);
    for (int frame = 1; frame < 60; ++frame)
        wreck->VUpdate(1.0f / 60.0f);
    EXPECT_GE(TestSpark::made.size(), 20u);
    EXPECT_LE(TestSpark::made.size(), 21u);
    const Hx::GameObjectHandle a = wreck->pieces[0];
    const Hx::GameObjectHandle b = wreck->pieces[1];
    for (const TestSpark* spark : TestSpark::made)
    {
        EXPECT_TRUE((spark->endA == a && spark->endB == b) || (spark->endA == b && spark->endB == a));
        EXPECT_EQ(spark->mode, 1);
        EXPECT_EQ(spark->brightness, 10.0f);
        EXPECT_GE(spark->lifetime, 0.2f);
        EXPECT_LT(spark->lifetime, 0.3f);
        const std::string name = spark->GetOwner()->GetBlueprintName();
        EXPECT_TRUE(name >= "sparkdead1" && name <= "sparkdead4") << name;
    }
}

// No spark with one piece, with pieces more than 25 apart, or with a piece gone.
TEST(DeadCarLogic, NoSparkWithoutTwoLivePiecesInReach)
{
    WreckWorld world;
    DeadCarLogic* alone = world.Wreck({Hx::Vec3()});
    DeadCarLogic* far = world.Wreck({Hx::Vec3(), Hx::Vec3(25.01f, 0, 0)});
    DeadCarLogic* gone = world.Wreck({Hx::Vec3(), Hx::Vec3(1, 0, 0)});
    world.factory.DestroyGameObject(gone->pieces[1].getNonConst());
    world.factory.VUpdate(0.0f);
    for (int i = 0; i < 10; ++i)
        for (DeadCarLogic* wreck : {alone, far, gone})
            wreck->SpawnSpark();
    EXPECT_TRUE(TestSpark::made.empty());
}

// With the streak built into the game, a spark blueprint without it is a data error: the spark
// is not kept, and the error is logged once for all wrecks, never through the error box.
TEST(DeadCarLogic, ASparkWithoutItsStreakIsLoggedOnceWithoutTheBox)
{
    CarWorld world;
    world.factory.RegisterComponent("SparkBetweenLogic", TestSpark::ComponentId,
                                    new Hx::ComponentCreator<TestSpark>);
    world.factory.RegisterComponent("DeadCarLogic", DeadCarLogic::ComponentId,
                                    new Hx::ComponentCreator<DeadCarLogic>);
    std::string bare;
    for (char digit = '1'; digit <= '4'; ++digit)
        bare += std::string("<GameObjectBlueprint name=\"sparkdead") + digit +
                "\"><Components /></GameObjectBlueprint>";
    world.Blueprints(bare);
    testing::internal::CaptureStderr();
    for (int wreck = 0; wreck < 3; ++wreck)
    {
        DeadCarLogic* logic = MakeWreck(world, {Hx::Vec3(), Hx::Vec3(1, 0, 0)});
        for (int i = 0; i < 5; ++i)
            logic->SpawnSpark();
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log.find("Error!"), std::string::npos) << log;
    const size_t first = log.find("has no spark streak");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("has no spark streak", first + 1), std::string::npos) << log;
    EXPECT_EQ(world.factory.GetQueuedCount(), 15u);
}

// A burning jet pushes along its own Z axis with a thrust of 50 and keeps its flame full.
TEST(DeadJetLogic, PushesAlongItsAxisWithItsFlameOn)
{
    WreckWorld world;
    Hx::GameObject* jet = world.Object(Hx::Vec3(0, 0, 10));
    jet->GetTransform().SetOrient(Hx::Mtx33::RotateX(-1.5707964f));
    Vo::BodyRigid* body = world.AddBody(jet, 0.5f);
    auto* logic = jet->AddComponent<DeadJetLogic>();
    auto* flame = jet->AddComponent<TestFlame>();
    jet->Initialize(0);
    const Hx::Vec3 axis = body->GetOrientation().GetColumn(2);
    ASSERT_NEAR(axis.y, 1.0f, 1e-6f);
    logic->VUpdate(0.1f);
    const Hx::Vec3 expected = axis * (50.0f * 0.1f * 0.5f);
    EXPECT_NEAR(body->GetLinearVelocity().x, expected.x, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().y, 2.5f, 1e-5f);
    EXPECT_NEAR(body->GetLinearVelocity().z, expected.z, 1e-5f);
    EXPECT_EQ(flame->power, 1.0f);
}

struct TrailWorld : WreckWorld
{
    TrailWorld()
    {
        Hx::GameObject* car = Object(Hx::Vec3());
        trails = car->AddComponent<TireTrailLogic>();
        car->Initialize(0);
    }

    // A skid of wheel 0 along +Y, one unit per point.
    void Skid(int points, float length = 1.0f)
    {
        for (int i = 0; i < points; ++i, ++next)
            trails->AddPoint(0, Hx::Vec3(1, 0, 0), Hx::Vec3(0, next, 0), Hx::Vec3(0, 0, 1), length, 10.0f);
    }

    Hx::GameObject* Mark() const { return trails->GetTrail(0).trailObject.getNonConst(); }

    TireTrailLogic* trails = nullptr;
    float next = 0.0f;
};

// The mark exists from the second point on; key points fall at counts 4, 7, 14 and 27, and the
// mark is laid from the start along the latest point, bent toward the key points.
TEST(TireTrailLogic, SlidingWheelLaysABentMarkWithSparserKeys)
{
    TrailWorld world;
    world.Skid(1);
    EXPECT_EQ(world.Mark(), nullptr);
    world.Skid(1);
    ASSERT_NE(world.Mark(), nullptr);
    EXPECT_EQ(world.Mark()->GetBlueprintName(), "tire_track");

    std::vector<int> keyCounts;
    int keyIndex = world.trails->GetTrail(0).keyIndex;
    for (int count = 3; count <= 30; ++count)
    {
        world.Skid(1);
        if (world.trails->GetTrail(0).keyIndex != keyIndex)
        {
            keyIndex = world.trails->GetTrail(0).keyIndex;
            keyCounts.push_back(count);
        }
    }
    EXPECT_EQ(keyCounts, (std::vector<int>{4, 7, 14, 27}));

    const TireTrailLogic::Trail& trail = world.trails->GetTrail(0);
    EXPECT_FLOAT_EQ(trail.length, 30.0f);
    EXPECT_FLOAT_EQ(trail.meanSpeed, 10.0f);
    // Count 30: k = log2(15) + 0.25 = 4.157; keys at points 14 and 27 (y = 13 and 26).
    const float blend = std::log2(15.0f) + 0.25f - 4.0f;
    EXPECT_NEAR(trail.keyBlend, blend, 1e-5f);
    Hx::GameObject* mark = world.Mark();
    EXPECT_EQ(mark->GetTransform().GetPos(), Hx::Vec3(0, 0, 0));
    const Hx::Mtx33& orient = mark->GetTransform().GetOrient();
    EXPECT_EQ(orient.GetColumn(0), Hx::Vec3(1, 0, 0));
    EXPECT_EQ(orient.GetColumn(1), Hx::Vec3(0, 29, 0));
    EXPECT_EQ(orient.GetColumn(2), Hx::Vec3(0, 0, 1));
    const auto* mesh = static_cast<RenderMesh*>(mark->GetComponent(RenderMesh::ComponentId));
    EXPECT_NEAR(mesh->float2, 13.0f * (1.0f - blend) + 26.0f * blend, 1e-4f);
    // Length 30 x 0.25 = 7.5 and speed 10 x 0.2 = 2, both in tenths; the running mean of 10
    // may come out a hair below it, which the packing truncates.
    EXPECT_EQ(mesh->color1 >> 24, 75u);
    EXPECT_NEAR(static_cast<int>(mesh->color2 >> 24), 20, 1);
}

// A skid shorter than 2 fades as soon as it ends; a longer one waits 2 s, fades for 1 s (blue
// going down) and is then removed.
TEST(TireTrailLogic, EndedMarksFadeAndGo)
{
    const struct
    {
        float length;
        float wait;
    } cases[] = {{0.5f, 0.0f}, {5.0f, 2.0f}};
    for (const auto& c : cases)
    {
        TrailWorld world;
        world.Skid(2, c.length / 2.0f);
        Hx::GameObject* mark = world.Mark();
        ASSERT_NE(mark, nullptr);
        const Hx::GameObjectHandle handle = mark->GetHandle();
        auto* fade = static_cast<TireTrailFadeLogic*>(mark->GetComponent(TireTrailFadeLogic::ComponentId));
        auto* mesh = static_cast<RenderMesh*>(mark->GetComponent(RenderMesh::ComponentId));
        world.trails->EndTrail(0);
        EXPECT_EQ(world.trails->GetTrail(0).pointCount, 0);
        EXPECT_EQ(world.Mark(), nullptr);
        ASSERT_TRUE(fade->started);

        fade->VUpdate(c.wait + 0.25f);
        EXPECT_EQ(mesh->color2 & 0xFFu, 191u) << "length " << c.length;
        EXPECT_EQ((mesh->color2 >> 8) & 0xFFFFu, 0u);
        fade->VUpdate(0.5f);
        EXPECT_EQ(mesh->color2 & 0xFFu, 63u) << "length " << c.length;
        world.factory.VUpdate(0.0f);
        EXPECT_NE(handle.get(), nullptr);
        fade->VUpdate(0.25f);
        world.factory.VUpdate(0.0f);
        EXPECT_EQ(handle.get(), nullptr) << "length " << c.length;
    }
}

// A wheel sliding a quarter of the way round a drum's upright wall (radius 10, a point every
// degree): one bent strip cannot follow the wall, so the trail goes on as new marks, each
// turning at most 31 degrees (a chord of at most 2 x 10 x sin 15.5 = 5.345 that stays within
// 10 x (1 - cos 15.5) = 0.364 of the wall) and each starting where the last one ended.
TEST(TireTrailLogic, ATrailRoundAWallGoesOnAsMarksThatFollowIt)
{
    TrailWorld world;
    std::vector<Hx::GameObjectHandle> marks;
    constexpr float Degree = 3.14159265f / 180.0f;
    for (int step = 0; step <= 90; ++step)
    {
        const float a = static_cast<float>(step) * Degree;
        const Hx::Vec3 inward(-std::cos(a), -std::sin(a), 0.0f);
        world.trails->AddPoint(0, Hx::Vec3(0, 0, 1), inward * -10.0f + Hx::Vec3(0, 0, 5), inward,
                               10.0f * Degree, 20.0f);
        if (world.Mark() && (marks.empty() || marks.back().get() != world.Mark()))
            marks.push_back(world.Mark()->GetHandle());
    }
    ASSERT_GE(marks.size(), 3u);
    Hx::Vec3 end;
    for (size_t i = 0; i < marks.size(); ++i)
    {
        Hx::GameObject* mark = marks[i].getNonConst();
        ASSERT_NE(mark, nullptr) << "mark " << i;
        const Hx::Vec3 start = mark->GetTransform().GetPos();
        const Hx::Vec3 chord = mark->GetTransform().GetOrient().GetColumn(1);
        EXPECT_LE(chord.Length(), 5.345f) << "mark " << i;
        const Hx::Vec3 middle = start + chord * 0.5f;
        EXPECT_NEAR(std::hypot(middle.x, middle.y), 10.0f, 0.364f) << "mark " << i;
        if (i > 0)
        {
            EXPECT_LT((start - end).Length(), 1e-4f) << "mark " << i << " does not start where the last ended";
        }
        end = start + chord;
    }
}

} // namespace
