#include "gameplay/hazards/StomperLogic.h"
#include "graphics/components/Light.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialInStream.h"
#include "tests/gameplay/hazards/DropHazardFixture.h"

#include <cmath>
#include <memory>

namespace
{

// A stomper of the content's blueprint (scale 3, so the foot hangs 3 below the head) whose
// pattern and times each test sets; a drop of "Max Distance" 5 reaches 15 below the foot.
class Stomper : public DropHazardFixture
{
protected:
    void Build(const Hx::Vec3& at, const char* pattern)
    {
        stomper = Make<StomperLogic>("Stomper", at);
        ASSERT_NE(stomper, nullptr);
        stomper->stompPattern = pattern;
        stomper->waitDuration = 1.0f;
        stomper->warningDuration = 1.0f;
        stomper->downDuration = 0.5f;
        stomper->upDuration = 1.0f;
        stomper->maxDistance = 5.0f;
        stomper->Reset();
        foot = stomper->foot.getNonConst();
        ASSERT_NE(foot, nullptr);
        footBody = Vo::BodyRigid::FromComponent(foot->GetComponent(Vo::BodyRigid::ComponentId));
        ASSERT_NE(footBody, nullptr);
    }
    Hx::Vec4 LightColor() const
    {
        return static_cast<Light*>(foot->GetComponent(Light::ComponentId))->GetColor();
    }

    StomperLogic* stomper = nullptr;
    Hx::GameObject* foot = nullptr;
    Vo::BodyRigid* footBody = nullptr;
};

// The foot hangs at 15 - 3 = 12. Over the ground the cast meets it 12 of the 15 down (travel
// 0.8), off the ground's edge it meets nothing (travel 1); the speed brings the foot there in
// the 0.5 s of the step, where it stops for the wait that follows.
TEST_F(Stomper, TheFootComesDownToTheGroundOrItsFullLengthInTheStepsTime)
{
    const struct
    {
        Hx::Vec3 head;
        float travel;
        float speed;
        float landsAt;
    } cases[] = {
        {{60.0f, 60.0f, 15.0f}, 0.8f, 24.0f, 0.0f},
        {{150.0f, 0.0f, 15.0f}, 1.0f, 30.0f, -3.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.head.x);
        Build(c.head, "20");
        EXPECT_NEAR(stomper->restPosition.z, 12.0f, 1e-5f);
        EXPECT_NEAR(stomper->travel, c.travel, 1e-4f);
        EXPECT_NEAR(footBody->GetLinearVelocity().z, -c.speed, 1e-3f);
        Run(31);
        // One frame's travel at most either side of the mark, then still.
        EXPECT_NEAR(footBody->GetPosition().z, c.landsAt, c.speed / 60.0f + 1e-3f);
        EXPECT_NEAR(footBody->GetLinearVelocity().z, 0.0f, 1e-3f) << "stopped at the step's end";
        EXPECT_NEAR(footBody->GetPosition().x, c.head.x, 1e-4f);
    }
}

// Travel starts at "Max Distance" (5), not a fraction: an up step before any down step rises
// 3 x 5 x 5 = 75 a second, and the end of an up step puts the foot home exactly, to wait there.
TEST_F(Stomper, AnUpStepBeforeAnyDownStepUsesTheFullDistanceAndEndsAtHome)
{
    Build(Hx::Vec3(60.0f, 60.0f, 15.0f), "30");
    EXPECT_NEAR(footBody->GetLinearVelocity().z, 75.0f, 1e-3f);
    Run(62);
    EXPECT_EQ(footBody->GetPosition(), stomper->restPosition);
    EXPECT_EQ(footBody->GetSavedPosition(), stomper->restPosition);
}

// The colour follows its target 95 % a frame, the strength 5 % a frame, from white at 1.
// Warning: a = sin(30 / 60) = 0.4794255, green = 0.1 + 0.9 a = 0.5314830.
TEST_F(Stomper, TheLightShowsTheStep)
{
    const struct
    {
        const char* pattern;
        Hx::Vec3 color;
        float strength;
    } cases[] = {
        {"0", {0.905f, 0.905f, 0.905f}, 0.95f},
        {"1", {1.0f, 0.95f * 0.5314830f + 0.05f, 0.145f}, 1.0f},
        {"2", {1.0f, 0.145f, 0.145f}, 1.3f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pattern);
        Build(Hx::Vec3(60.0f, 60.0f, 15.0f), c.pattern);
        Frame();
        const Hx::Vec4 shown = LightColor();
        EXPECT_NEAR(shown.x, c.color.x, 1e-4f);
        EXPECT_NEAR(shown.y, c.color.y, 1e-4f);
        EXPECT_NEAR(shown.z, c.color.z, 1e-4f);
        EXPECT_NEAR(shown.w, c.strength, 1e-4f);
    }
}

// The steps follow the pattern round and round: "0123" with a second a step but the down
// step's half runs wait to frame 60, warning to 120, down to 150, up to 210, then wait again;
// each is looked at halfway through.
TEST_F(Stomper, ThePatternCyclesFromItsFirstStep)
{
    Build(Hx::Vec3(60.0f, 60.0f, 15.0f), "0123");
    const struct
    {
        int frame;
        int step;
    } checks[] = {{30, StomperLogic::StepWait},
                  {90, StomperLogic::StepWarning},
                  {136, StomperLogic::StepDown},
                  {180, StomperLogic::StepUp},
                  {240, StomperLogic::StepWait}};
    int frame = 0;
    for (const auto& check : checks)
    {
        Run(check.frame - frame);
        frame = check.frame;
        EXPECT_EQ(stomper->step, check.step) << frame;
    }
    EXPECT_EQ(footBody->GetPosition(), stomper->restPosition);
}

// An empty pattern or a step outside 0 to 3 holds the stomper for good, with one report.
TEST_F(Stomper, APatternItCannotReadStopsItWithOneReport)
{
    for (const char* pattern : {"", "7"})
    {
        SCOPED_TRACE(pattern);
        testing::internal::CaptureStderr();
        Build(Hx::Vec3(60.0f, 60.0f, 15.0f), pattern);
        Run(200);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(stomper->progress, 0.0f);
        EXPECT_EQ(footBody->GetPosition(), stomper->restPosition);
        size_t reports = 0;
        for (size_t at = log.find("Stomp Pattern"); at != std::string::npos;
             at = log.find("Stomp Pattern", at + 1))
            ++reports;
        EXPECT_EQ(reports, 1u) << log;
    }
}

// The foot wrecks a car standing under it (material 1: death cause 2).
TEST_F(Stomper, TheFootWrecksACarBeneathIt)
{
    Place(Hx::Vec3(60.0f, 60.0f, 0.75f), Hx::Vec3());
    Build(Hx::Vec3(60.0f, 60.0f, 15.0f), "2");
    Run(40);
    ASSERT_FALSE(Deaths().empty());
    EXPECT_EQ(Deaths().front(), 2);
    EXPECT_EQ(car->GetState(), CarLogic::StateWrecked);
}

// Step times of 0 or less from data would throw the foot at an unbounded speed: they are raised
// to 0.01 s with one report, and a down step over the ground then takes 0.01 s: 0.8 x 15 / 0.01.
TEST_F(Stomper, StepTimesOfNoLengthFromDataAreRaisedWithOneReport)
{
    Build(Hx::Vec3(60.0f, 60.0f, 15.0f), "0");
    const std::unique_ptr<Hx::HexialDataMap> data(Hx::HexialDataMap::parseXmlFromBuffer(
        "<StomperLogic version=\"0\"><String name=\"Stomp Pattern\">20</String>"
        "<Float name=\"Wait Duration\" value=\"1\" /><Float name=\"Warning Duration\" value=\"0\" />"
        "<Float name=\"Down Duration\" value=\"0\" /><Float name=\"Up Duration\" value=\"-2\" />"
        "<Float name=\"Max Distance\" value=\"5\" /></StomperLogic>"));
    ASSERT_TRUE(data);
    testing::internal::CaptureStderr();
    for (int i = 0; i < 2; ++i)
    {
        Hx::HexialInStream in(data->getRoot());
        stomper->Serialize(&in, "StomperLogic");
    }
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(stomper->waitDuration, 1.0f);
    EXPECT_EQ(stomper->warningDuration, StomperLogic::MinDuration);
    EXPECT_EQ(stomper->downDuration, StomperLogic::MinDuration);
    EXPECT_EQ(stomper->upDuration, StomperLogic::MinDuration);
    EXPECT_EQ(log.find("raised"), log.rfind("raised")) << log;
    EXPECT_NE(log.find("raised"), std::string::npos) << log;
    stomper->Reset();
    EXPECT_NEAR(footBody->GetLinearVelocity().z, -1200.0f, 0.1f);
    // The step ends after the first frame; the foot stops within that frame's travel (20).
    Run(3);
    EXPECT_NEAR(footBody->GetPosition().z, 0.0f, 20.0f);
    EXPECT_EQ(footBody->GetLinearVelocity().z, 0.0f);
}

} // namespace
