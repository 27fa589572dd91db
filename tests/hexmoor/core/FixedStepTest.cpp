#include "hexmoor/core/Core.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/ProfileEvent.h"
#include "tests/hexmoor/FakeTimeSource.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Notes each frame's step and the engine clock it sees, while the wall clock races on by
// `frameCost` per frame.
class SteppedSystem : public Hx::ISystem
{
public:
    SteppedSystem(FakeTimeSource& wall, double frameCost) : wall(wall), frameCost(frameCost) {}
    const char* VName() override { return "Stepped"; }
    void VReadConfig(Hx::ConfigFile&) override {}
    void VInitialize() override {}
    void VShutdown() override {}
    void VUpdate(float dt) override
    {
        steps.push_back(dt);
        times.push_back(Hx::Core::GetInstance()->GetTime());
        wall.Advance(frameCost);
    }

    FakeTimeSource& wall;
    double frameCost;
    std::vector<float> steps;
    std::vector<double> times;
};

int deliveredOnFrame = 0;
std::vector<double> sampledSeconds;

class FixedStepTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        deliveredOnFrame = 0;
        core = Hx::Core::Create();
    }
    void TearDown() override
    {
        if (Hx::Core::GetInstance())
            Hx::Core::Destroy();
    }

    FakeTimeSource wall;
    Hx::Core* core = nullptr;
};

// Whatever the frames cost on the wall clock (here 1 ms, then 0.7 s, then 40 ms each), every
// frame advances the game by exactly 1/60 s and the engine clock shows whole frames.
TEST_F(FixedStepTest, EveryFrameIsOneSixtiethWhateverTheWallClockSays)
{
    SteppedSystem system(wall, 0.001);
    core->AddSystem(&system, false);
    wall.stepPerRead = 250;                      // the wall clock also moves on every read
    core->GetFrameLimiter().SetTarget(1 / 30.0); // a frame limiter never holds a fixed-step frame
    core->UseFixedStep(60);
    EXPECT_TRUE(core->IsFixedStep());
    for (int frame = 1; frame <= 90; ++frame)
    {
        system.frameCost = frame <= 30 ? 0.001 : frame <= 31 ? 0.7 : 0.040;
        core->Update();
    }
    ASSERT_EQ(system.steps.size(), 90u);
    for (size_t i = 0; i < system.steps.size(); ++i)
    {
        EXPECT_EQ(system.steps[i], static_cast<float>(1.0 / 60.0)) << "frame " << i + 1;
        EXPECT_DOUBLE_EQ(system.times[i], static_cast<double>(i) / 60.0) << "frame " << i + 1;
    }
    EXPECT_DOUBLE_EQ(core->GetFrameTime(), 1.0 / 60.0);
    EXPECT_TRUE(wall.sleeps.empty());

    // A paused frame still passes no time.
    core->SetPauseRequested(true);
    core->Update();
    EXPECT_EQ(system.steps.back(), 0.0f);
}

// Paced at 30 frames a second, a frame that ran ahead of the wall clock sleeps until its time
// (here frames of 4 ms wait 29 or 30 ms to make 1/30 s), while frames behind it (a 0.5 s load)
// run on unslept until the game has caught up: frame n ends at n/30 s on the wall clock, give
// or take a millisecond, and each still advances the game by 1/60 s. After the load on frame 10
// the wall clock reads 0.8 + 0.004 (n - 10) s, which frame n's 1/30 s overtake from n = 26 on.
TEST_F(FixedStepTest, APacedRunKeepsToTheWallClockAndCatchesUpAfterALongFrame)
{
    SteppedSystem system(wall, 0.004);
    core->AddSystem(&system, false);
    core->UseFixedStep(60, 30);
    for (int frame = 1; frame <= 120; ++frame)
    {
        system.frameCost = frame == 10 ? 0.5 : 0.004;
        const size_t sleepsBefore = wall.sleeps.size();
        core->Update();
        const double wallSeconds = wall.now / 1e6;
        if (frame < 10 || frame >= 26)
        {
            EXPECT_NEAR(wallSeconds, frame / 30.0, 0.001) << "frame " << frame;
        }
        else
        {
            EXPECT_EQ(wall.sleeps.size(), sleepsBefore) << "frame " << frame;
            EXPECT_NEAR(wallSeconds, 0.8 + 0.004 * (frame - 10), 0.001) << "frame " << frame;
        }
        EXPECT_EQ(system.steps.back(), static_cast<float>(1.0 / 60.0));
    }
}

// A delayed message is due on engine time, so it arrives on the same frame however slowly or
// quickly the frames run.
TEST_F(FixedStepTest, DelayedMessagesArriveOnAFixedFrame)
{
    for (double frameCost : {0.0001, 0.3})
    {
        SCOPED_TRACE(frameCost);
        SteppedSystem system(wall, frameCost);
        core->AddSystem(Hx::Message_System::GetInstance(), false);
        core->AddSystem(&system, false);
        core->UseFixedStep(60);
        deliveredOnFrame = 0;
        auto onPause = [](Hx::IMessage*) { deliveredOnFrame = Hx::Core::GetInstance()->GetFrameNumber(); };
        Hx::Message_System::GetInstance()->AddCallback(onPause, Hx::GamePause::Id);
        core->Update();
        // Sent after frame 1, at engine time 1/60 s, for 0.51 s on: due at 0.527 s, which frame
        // 33 is the first to reach (32/60 = 0.533 s; frame 32 sees 0.517 s).
        Hx::Message_System::GetInstance()->SendDelayed(Hx::GamePause(true), 0.51f);
        for (int frame = 2; frame <= 40; ++frame)
            core->Update();
        Hx::Message_System::GetInstance()->RemoveCallback(onPause, Hx::GamePause::Id);
        EXPECT_EQ(deliveredOnFrame, 33);
        Hx::Core::Destroy();
        core = Hx::Core::Create();
    }
}

// The profile samples time what a system really costs on the wall clock (here 3 ms, then
// 0.25 s), while the game's own clock stands still within the frame.
TEST_F(FixedStepTest, ProfileSamplesReadTheWallClock)
{
    SteppedSystem system(wall, 0.003);
    core->AddSystem(Hx::Message_System::GetInstance(), false);
    core->AddSystem(&system, false);
    core->UseFixedStep(60);
    sampledSeconds.clear();
    auto onSample = [](Hx::IMessage* message)
    {
        const auto* sample = static_cast<Hx::ProfileEvent*>(message);
        if (sample->name == "Stepped")
            sampledSeconds.push_back(sample->seconds);
    };
    Hx::Message_System::GetInstance()->AddCallback(onSample, Hx::ProfileEvent::Id);
    core->Update();
    system.frameCost = 0.25;
    core->Update();
    Hx::Message_System::GetInstance()->RemoveCallback(onSample, Hx::ProfileEvent::Id);
    ASSERT_EQ(sampledSeconds.size(), 2u);
    EXPECT_NEAR(sampledSeconds[0], 0.003, 1e-9);
    EXPECT_NEAR(sampledSeconds[1], 0.25, 1e-9);
}

// The fixed-step clock stands in only while its core lives.
TEST_F(FixedStepTest, TheWallClockReturnsWithTheCoreGone)
{
    core->UseFixedStep(60);
    EXPECT_NE(&Platform::TimeSource::Current(), &wall);
    Hx::Core::Destroy();
    EXPECT_EQ(&Platform::TimeSource::Current(), &wall);
}

} // namespace
