#include "gameplay/cinema/CoreExploder.h"
#include "gameplay/cinema/CoreBallExplosionLogic.h"
#include "gameplay/cinema/SpinFocusCamera.h"
#include "graphics/components/Light.h"
#include "graphics/components/RenderMesh.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/ComponentCreator.h"
#include "physics/BodyRigid.h"
#include "tests/gameplay/hazards/EffectsFixture.h"
#include "tests/hexmoor/BlueprintFixture.h"

#include <cmath>
#include <string>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

const Hx::Vec3 BuildingAt(100.0f, 200.0f, 0.0f);
const Hx::Vec3 UpperArmsAt(100.0f, 200.0f, 70.0f);

// The building a quarter turn about Z: its local (x, y, z) is the world's (-y, x, z) from it.
Hx::Vec3 InBuilding(const Hx::Vec3& local)
{
    return BuildingAt + Hx::Vec3(-local.y, local.x, local.z);
}

// The content's core with its arms and eye, watched by the scene camera made current; the
// exploder's updates called by hand.
class CoreExploderTest : public EffectsFixture
{
protected:
    void SetUp() override
    {
        EffectsFixture::SetUp();
        Hx::GameObject* camera = Make("SpinFocusCamera");
        spin = Get<SpinFocusCamera>(camera);
        ASSERT_NE(spin, nullptr);
        graphics.cameraObject = camera->GetHandle();
        Hx::GameObject* building = factory->CreateObject("CoreBuilding");
        ASSERT_NE(building, nullptr);
        building->GetTransform().SetPos(BuildingAt);
        building->GetTransform().SetOrient(Hx::Mtx33::RotateZ(1.5707963f));
        building->Initialize(0);
        exploder = Get<CoreExploder>(building);
        ASSERT_NE(exploder, nullptr);
        Make("CoreArmsUpper", UpperArmsAt);
        Make("CoreArmsLower", UpperArmsAt - Hx::Vec3(0.0f, 0.0f, 13.0f));
        Make("CoreEye", InBuilding(Hx::Vec3(0.0f, -6.741f, 89.104f)));
    }
    void SetTimes(float ring0, float ring1, float small0, float small1, float small2, float eye,
                  float building)
    {
        exploder->timeRing0 = ring0;
        exploder->timeRing1 = ring1;
        exploder->timeSmallRing0 = small0;
        exploder->timeSmallRing1 = small1;
        exploder->timeSmallRing2 = small2;
        exploder->timeEye = eye;
        exploder->timeBuilding = building;
    }
    Hx::GameObject* Spark() { return exploder->spark.getNonConst(); }
    static Vo::BodyRigid* BodyOf(Hx::GameObject* object) { return Get<Vo::BodyRigid>(object); }

    SpinFocusCamera* spin = nullptr;
    CoreExploder* exploder = nullptr;
};

// "TimeRing0" 2 with frames of 1 s: the first ring waits until the timer reaches 3 (strictly
// past 2), at (0, 1.104, 45.946) in the building's frame, and shakes the camera by 0.02. The
// climbing spark is the one the outro camera finds by name. Without the scene camera current
// the timer stands still.
TEST_F(CoreExploderTest, TheFirstRingBurstsOnceTheTimerIsPastItsTime)
{
    SetTimes(2.0f, 50.0f, 50.0f, 50.0f, 50.0f, 60.0f, 70.0f);
    exploder->StartExplosion();
    EXPECT_EQ(exploder->stage, 1);
    ASSERT_NE(Spark(), nullptr);
    EXPECT_EQ(factory->GetGameObject("core_death_sparker"), Spark());
    for (float timer : {1.0f, 2.0f})
    {
        exploder->VUpdate(1.0f);
        EXPECT_FLOAT_EQ(exploder->timer, timer);
        EXPECT_EQ(Count("FireRing"), 0u);
    }
    exploder->VUpdate(1.0f);
    EXPECT_EQ(exploder->stage, 2);
    const std::vector<Hx::GameObject*> rings = Live("FireRing");
    ASSERT_EQ(rings.size(), 1u);
    ExpectNear(rings[0]->GetTransform().GetPos(), InBuilding(Hx::Vec3(0.0f, 1.104f, 45.946f)), 1e-3f);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeX, 0.02f);

    graphics.cameraObject = eye->GetHandle();
    exploder->VUpdate(5.0f);
    EXPECT_FLOAT_EQ(exploder->timer, 3.0f);
}

// Waiting, the exploder starts on the developer key "key_U", and only with developer keys on.
TEST_F(CoreExploderTest, KeyUStartsItWithDeveloperKeysOnly)
{
    for (bool developer : {false, true})
    {
        SCOPED_TRACE(developer);
        Hx::Input_::SetDevKeysEnabled(developer);
        Hx::Input_::HandleKey(Hx::key_U, true);
        Hx::Input_::GetInstance()->VUpdate(0.0f);
        exploder->VUpdate(0.1f);
        Hx::Input_::HandleKey(Hx::key_U, false);
        Hx::Input_::GetInstance()->VUpdate(0.0f);
        EXPECT_EQ(exploder->stage, developer ? 1 : 0);
        EXPECT_EQ(Spark() != nullptr, developer);
    }
    Hx::Input_::SetDevKeysEnabled(false);
}

// "TimeEye" 10: h = timer / 10 x 83.128 + 5.976 on the side -11.136 below 72.318, -6.741 above
// 82.641, a straight blend between (timer 8.6: h 77.46608, side -8.94420). A "TimeEye" of 0
// puts the spark at the top instead of dividing by zero.
TEST_F(CoreExploderTest, TheSparkClimbsTheBuilding)
{
    struct Case
    {
        float timer;
        Hx::Vec3 local;
    };
    const Case cases[] = {
        {5.0f, {0.0f, -11.136f, 47.54f}},
        {8.6f, {0.0f, -8.94420f, 77.46608f}},
        {9.99f, {0.0f, -6.741f, 89.02087f}},
    };
    SetTimes(100.0f, 100.0f, 100.0f, 100.0f, 100.0f, 10.0f, 100.0f);
    exploder->StartExplosion();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.timer);
        exploder->VUpdate(c.timer - exploder->timer);
        ASSERT_NE(Spark(), nullptr);
        ExpectNear(Spark()->GetTransform().GetPos(), InBuilding(c.local), 2e-3f);
    }

    exploder->timeEye = 0.0f;
    exploder->VUpdate(0.0f);
    ExpectNear(Spark()->GetTransform().GetPos(), InBuilding(Hx::Vec3(0.0f, -6.741f, 89.104f)), 2e-3f);
}

// Every time 0: one event a frame, in order. Frame 4 breaks the arms into two claws of each
// blueprint (one half-turned), thrown out from their arms at -0.5 x their offset and spun by
// offset x (0, 0, 0.05); frame 6 drops the eye (velocity -20 x its Y axis, spin 20 x its X axis)
// and leaves a spark where it was; frame 7 replaces the building with its 63 pieces of rubble,
// its base and the explosion, and shakes the camera by 0.15.
TEST_F(CoreExploderTest, TheEventsComeOneAFrameUntilTheBuildingIsGone)
{
    SetTimes(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
    exploder->StartExplosion();
    const std::vector<std::string> claws = {"DeadCore_Claw0", "DeadCore_Claw1", "DeadCore_Claw2",
                                            "DeadCore_Claw3"};
    for (int frame = 1; frame <= 3; ++frame)
    {
        exploder->VUpdate(0.1f);
        EXPECT_EQ(exploder->stage, frame + 1);
        EXPECT_EQ(Count("FireRing"), static_cast<size_t>(frame));
    }
    EXPECT_NE(factory->GetGameObject("CoreArmsUpper"), nullptr);
    exploder->VUpdate(0.1f);
    EXPECT_EQ(Count("FireRing"), 4u);
    for (const std::string& claw : claws)
        EXPECT_EQ(Count(claw), 2u) << claw;
    EXPECT_EQ(factory->GetGameObject("CoreArmsUpper"), nullptr);
    EXPECT_EQ(factory->GetGameObject("CoreArmsLower"), nullptr);
    // Claw 0's blueprint point (6, 5.2, -2) of the unturned upper arms, and its half-turned copy.
    for (Hx::GameObject* claw : Live("DeadCore_Claw0"))
    {
        const Hx::Vec3 offset = claw->GetTransform().GetPos() - UpperArmsAt;
        const bool turned = offset.x < 0.0f;
        ExpectNear(offset, turned ? Hx::Vec3(-6.0f, -5.2f, -2.0f) : Hx::Vec3(6.0f, 5.2f, -2.0f), 1e-3f);
        const Vo::BodyRigid* body = BodyOf(claw);
        ASSERT_NE(body, nullptr);
        ExpectNear(body->GetPosition(), claw->GetTransform().GetPos(), 1e-3f);
        ExpectNear(body->GetLinearVelocity(), offset * -0.5f, 1e-3f);
        ExpectNear(body->GetAngularVelocity(), Hx::Vec3(offset.y * 0.05f, -offset.x * 0.05f, 0.0f), 1e-4f);
    }

    exploder->VUpdate(0.1f);
    EXPECT_EQ(Count("FireRing"), 5u);
    Hx::GameObject* climbing = Spark();
    exploder->VUpdate(0.1f);
    EXPECT_EQ(exploder->stage, CoreExploder::EyeFallen);
    EXPECT_EQ(Count("FireRing"), 6u);
    EXPECT_EQ(factory->GetGameObject("coreeye"), nullptr);
    EXPECT_EQ(Count("CoreDeathSparker"), 0u);
    ASSERT_NE(Spark(), nullptr);
    EXPECT_NE(Spark(), climbing);
    EXPECT_EQ(Spark()->GetBlueprintName(), "CoreEyeSparker");
    ExpectNear(Spark()->GetTransform().GetPos(), InBuilding(Hx::Vec3(0.0f, -6.741f, 89.104f)), 1e-3f);
    ExpectNear(Spark()->GetTransform().GetScale(), Hx::Vec3(1.0f, 1.0f, 1.0f));
    const std::vector<Hx::GameObject*> eyes = Live("DeadCoreEye");
    ASSERT_EQ(eyes.size(), 1u);
    // Its Y axis is the building's, the world's -X; its X axis the world's +Y.
    ExpectNear(BodyOf(eyes[0])->GetLinearVelocity(), Hx::Vec3(20.0f, 0.0f, 0.0f), 1e-3f);
    ExpectNear(BodyOf(eyes[0])->GetAngularVelocity(), Hx::Vec3(0.0f, 20.0f, 0.0f), 1e-3f);

    exploder->VUpdate(0.1f);
    EXPECT_EQ(exploder->stage, CoreExploder::Done);
    EXPECT_FLOAT_EQ(spin->shakeAmplitudeX, 0.15f);
    EXPECT_EQ(Count("CoreEyeSparker"), 0u);
    EXPECT_EQ(factory->GetGameObject("corebuilding"), nullptr);
    EXPECT_EQ(Count("DeadCoreBase"), 1u);
    EXPECT_EQ(Count("CoreExplosion"), 1u);
    size_t rubble = 0;
    for (Hx::GameObject* piece : Live("DeadCore_"))
        if (piece->GetBlueprintName().rfind("DeadCore_Claw", 0) != 0)
        {
            ++rubble;
            ExpectNear(BodyOf(piece)->GetPosition(), piece->GetTransform().GetPos(), 1e-3f);
        }
    EXPECT_EQ(rubble, 63u);
    EXPECT_EQ(Count("DeadCore_C_14"), 1u);
    EXPECT_EQ(Count("DeadCore_E_07"), 1u);
}

// Every blueprint of the scenes' core builds with the game's types and says nothing.
TEST_F(CoreExploderTest, EveryCoreBlueprintBuildsQuietly)
{
    const std::vector<std::string> names = factory->GetBlueprintNames("Objects/cinema.xml");
    ASSERT_FALSE(names.empty());
    CaptureStderr();
    for (const std::string& name : names)
    {
        Hx::GameObject* object = factory->CreateObject(name.c_str());
        ASSERT_NE(object, nullptr) << name;
        object->Initialize(0);
    }
    EXPECT_EQ(GetCapturedStderr(), "");
}

// A factory with none of the pieces' blueprints: the exploder runs its whole course and says so
// once.
TEST(CoreExploderData, MissingPiecesAreReportedOnceAndTheCourseRunsOn)
{
    BlueprintWorld world("<GameObjectBlueprints><GameObjectBlueprint name=\"Core\"><Components>" +
                         TransformElement("0", "0", "0") +
                         "<CoreExploder version=\"0\"/></Components>"
                         "</GameObjectBlueprint></GameObjectBlueprints>");
    world.factory.RegisterComponent("CoreExploder", CoreExploder::ComponentId,
                                    new Hx::ComponentCreator<CoreExploder>);
    world.factory.RegisterComponent("SpinFocusCamera", SpinFocusCamera::ComponentId,
                                    new Hx::ComponentCreator<SpinFocusCamera>);
    Vo::GraphicsManager_ graphics;
    Hx::GameObject* camera = world.MakeObject();
    ASSERT_NE(camera->AddComponent<SpinFocusCamera>(), nullptr);
    camera->Initialize(0);
    graphics.cameraObject = camera->GetHandle();
    Hx::GameObject* core = world.factory.CreateObject("Core");
    ASSERT_NE(core, nullptr);
    core->Initialize(0);
    auto* exploder = static_cast<CoreExploder*>(core->GetComponent(CoreExploder::ComponentId));
    ASSERT_NE(exploder, nullptr);
    CaptureStderr();
    exploder->StartExplosion();
    for (int frame = 0; frame < 10; ++frame)
        exploder->VUpdate(0.1f);
    const std::string log = GetCapturedStderr();
    EXPECT_EQ(exploder->stage, CoreExploder::Done);
    EXPECT_EQ(Occurrences(log, "No blueprint ["), 1) << log;
}

// "Crazy Pulse Time" 2, "Explosion Time" 1, "Fall Time" 2 on the content's ball (glow 3, light
// 4). At 1 s: p = 0.625, glow 3 x 0.375 + 2 = 3.125 stored as 3.1, light 4 x 0.375 + 1 = 2.5.
// At 2.5 s: Float1 = 0.5 x 15 = 7.5, Float2 = 13 x (-0.25)^2 = 0.8125 (the fall's ramp runs
// during the explosion too), Float3 kept. At 4 s: Float1 kept, Float2 = 13 x 0.5^2 = 3.25. After
// 5 s nothing changes. Outside play the timer stands.
TEST_F(CoreExploderTest, TheBallPulsesExplodesAndFalls)
{
    Hx::GameObject* ball = Make("CoreBall");
    auto* logic = Get<CoreBallExplosionLogic>(ball);
    ASSERT_NE(logic, nullptr);
    RenderMesh* mesh = Get<RenderMesh>(ball);
    Light* light = Get<Light>(ball);
    EXPECT_NEAR(logic->baseGlow, 3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(logic->baseLightIntensity, 4.0f);
    logic->crazyPulseTime = 2.0f;
    logic->explosionTime = 1.0f;
    logic->fallTime = 2.0f;

    struct Step
    {
        float dt;
        float float1, float2, float3;
    };
    logic->VUpdate(1.0f);
    EXPECT_FLOAT_EQ(mesh->float3, 0.625f);
    EXPECT_NEAR(mesh->GetGlow1(), 3.1f, 1e-5f);
    EXPECT_FLOAT_EQ(light->GetColor().w, 2.5f);
    const Step steps[] = {
        {1.5f, 7.5f, 0.8125f, 0.625f}, {1.5f, 7.5f, 3.25f, 0.625f}, {2.0f, 7.5f, 3.25f, 0.625f}};
    for (const Step& step : steps)
    {
        logic->VUpdate(step.dt);
        SCOPED_TRACE(logic->timer);
        EXPECT_FLOAT_EQ(mesh->float1, step.float1);
        EXPECT_FLOAT_EQ(mesh->float2, step.float2);
        EXPECT_FLOAT_EQ(mesh->float3, step.float3);
    }

    states->SetActiveState(Hx::ActivationDevPause);
    logic->VUpdate(1.0f);
    EXPECT_FLOAT_EQ(logic->timer, 6.0f);
    states->SetActiveState(Hx::ActivationPlay);
}

// In frames of 1/60 s the pulse leaves Float3 just below 1.25; a fall of no length leaves Float2
// alone instead of dividing by zero.
TEST_F(CoreExploderTest, TheBallsPulseEndsBelowItsPeakAndAFallOfNoLengthDoesNotDivide)
{
    Hx::GameObject* ball = Make("CoreBall");
    auto* logic = Get<CoreBallExplosionLogic>(ball);
    ASSERT_NE(logic, nullptr);
    RenderMesh* mesh = Get<RenderMesh>(ball);
    logic->crazyPulseTime = 2.0f;
    logic->explosionTime = 1.0f;
    logic->fallTime = 0.0f;
    for (int frame = 0; frame < 150; ++frame)
        logic->VUpdate(1.0f / 60.0f);
    EXPECT_GT(mesh->float3, 1.2f);
    EXPECT_LT(mesh->float3, 1.25f);
    EXPECT_NEAR(mesh->float1, 0.5f * 15.0f, 0.3f);
    EXPECT_FLOAT_EQ(mesh->float2, 0.0f);
}

} // namespace
