/*
 * Checks that interpolators ramp a value over game time and that their shared system drives,
 * pauses and unlinks them. The fixture creates the core, and each `Frame` moves the fake clock and
 * then updates the system, which carries linked ramps forward. The system is a process-wide
 * singleton, so pause state and links outlast a single test: teardown lifts the pause, and counts
 * are compared with a baseline. The last test goes through the core's own update instead of
 * calling the system directly.
 */
#include "hexmoor/math/Interpolator.h"
#include "tests/hexmoor/FakeTimeSource.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/math/InterpolatorSystem.h"
#include "hexmoor/core/Singleton.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

using Ramp = Hx::Interpolator<float>;

// A core on a clock that moves only when told, and the process's interpolator system.
class InterpolatorTest : public ::testing::Test
{
protected:
    void SetUp() override { Hx::Core::Create(); }
    void TearDown() override
    {
        // The system outlives the fixture, so a test that failed or ended while paused would
        // otherwise freeze the ramps of the next one.
        system->OnGamePause(false);
        Hx::Core::Destroy();
    }

    void Frame(double seconds)
    {
        clock.Advance(seconds);
        // The delta is zero on purpose: ramps still advance, because the system reads elapsed time
        // from the clock and not from this argument.
        system->VUpdate(0.0f);
    }

    FakeTimeSource clock;
    Hx::InterpolatorSystem* system = Hx::InterpolatorSystem::GetInstance();
};

TEST_F(InterpolatorTest, RampsOverTime)
{
    Ramp ramp;
    ramp.Start(0, 10, 2);
    const struct
    {
        double step;
        float value;
        // Steps add up to 0, 1, 1.5, 3 and 8 seconds of a 2-second ramp, so the last two lie past
        // the end and must hold at 10.
        bool done;
    } frames[] = {{0, 0, false}, {1, 5, false}, {0.5, 7.5, false}, {1.5, 10, true}, {5, 10, true}};
    for (const auto& f : frames)
    {
        Frame(f.step);
        EXPECT_FLOAT_EQ(ramp.GetValue(), f.value);
        EXPECT_EQ(ramp.IsDone(), f.done);
    }
    EXPECT_EQ(ramp.VUpdate(static_cast<float>(system->GetTime())), 1);

    // Started again it runs from the new start, downward this time.
    ramp.Start(4, 2, 1);
    // A quarter of the way from 4 to 2 is 4 - 2 * 0.25 = 3.5.
    Frame(0.25);
    EXPECT_FLOAT_EQ(ramp.GetValue(), 3.5f);
    EXPECT_FLOAT_EQ(ramp.GetT(), 0.25f);
}

TEST_F(InterpolatorTest, ZeroDurationKeepsThePreviousOne)
{
    Ramp fresh;
    fresh.Start(1, 3, 0);
    Frame(0);
    EXPECT_FLOAT_EQ(fresh.GetValue(), 3.0f);
    EXPECT_TRUE(fresh.IsDone());

    Ramp ramp;
    ramp.Start(0, 1, 4);
    // Too short to count as a duration, so the 4 seconds stay while the new end value is taken:
    // after one second 8 * 1/4 = 2.
    ramp.Start(0, 8, 0.00005);
    EXPECT_EQ(ramp.GetDuration(), 4.0);
    Frame(1);
    EXPECT_FLOAT_EQ(ramp.GetValue(), 2.0f);
}

TEST_F(InterpolatorTest, TimeBeforeTheStartHoldsTheStartValue)
{
    Ramp ramp;
    ramp.Start(3, 9, 1);
    EXPECT_EQ(ramp.VUpdate(static_cast<float>(system->GetTime()) - 5.0f), 0);
    EXPECT_EQ(ramp.GetT(), 0.0f);
    EXPECT_EQ(ramp.GetValue(), 3.0f);
}

TEST_F(InterpolatorTest, PauseFreezesRampsWhereTheyStood)
{
    Ramp ramp;
    ramp.Start(0, 10, 2);
    Frame(0.5);
    EXPECT_FLOAT_EQ(ramp.GetValue(), 2.5f);

    system->OnGamePause(true);
    // A repeated pause request must change nothing, or the resumed ramp would not go on from 2.5.
    system->OnGamePause(true);
    EXPECT_TRUE(system->IsPaused());
    for (int i = 0; i < 3; ++i)
    {
        Frame(1);
        EXPECT_FLOAT_EQ(ramp.GetValue(), 2.5f);
    }
    // A ramp started during the pause waits for the game to go on.
    Ramp startedPaused;
    startedPaused.Start(0, 1, 1);
    Frame(1);
    EXPECT_EQ(startedPaused.GetValue(), 0.0f);

    system->OnGamePause(false);
    Frame(0.5);
    // Four paused seconds are left out: 0.5 s before and 0.5 s after make 1 s of 2, hence 5.
    EXPECT_FLOAT_EQ(ramp.GetValue(), 5.0f);
    EXPECT_FLOAT_EQ(startedPaused.GetValue(), 0.5f);

    // A second pause adds to the first.
    system->OnGamePause(true);
    Frame(10);
    system->OnGamePause(false);
    Frame(1);
    EXPECT_FLOAT_EQ(ramp.GetValue(), 10.0f);
    EXPECT_TRUE(ramp.IsDone());
}

TEST_F(InterpolatorTest, InterpolatorsLinkForTheirLifetime)
{
    const int before = system->GetCount();
    std::vector<std::unique_ptr<Ramp>> ramps;
    for (int i = 0; i < 3; ++i)
    {
        ramps.push_back(std::make_unique<Ramp>());
        ramps.back()->Start(0, 1, 1);
        EXPECT_TRUE(ramps.back()->IsLinked());
    }
    EXPECT_EQ(system->GetCount(), before + 3);

    // Removing the middle one checks that its neighbours stay reachable for the update below.
    ramps.erase(ramps.begin() + 1);
    EXPECT_EQ(system->GetCount(), before + 2);
    Frame(0.5);
    for (const auto& ramp : ramps)
        EXPECT_FLOAT_EQ(ramp->GetValue(), 0.5f);
    ramps.clear();
    EXPECT_EQ(system->GetCount(), before);
    EXPECT_STREQ(system->VName(), "InterpolatorSystem");
}

// An owner that destroys another interpolator while the system walks the list.
class Killer : public Hx::IInterpolator
{
public:
    int VUpdate(float) override
    {
        victim.reset();
        return 0;
    }
    std::unique_ptr<Ramp> victim;
};

TEST_F(InterpolatorTest, DestroyingDuringTheUpdateIsSafe)
{
    Killer killer;
    // Created between the killer and `after`, so the victim sits between them in order of
    // creation; `after` must still be updated once it is gone.
    killer.victim = std::make_unique<Ramp>();
    Ramp after;
    after.Start(0, 2, 1);
    Frame(0.5);
    EXPECT_EQ(killer.victim, nullptr);
    EXPECT_FLOAT_EQ(after.GetValue(), 1.0f);
}

// Uses no fixture, since the fixture's cached system pointer would dangle after `Destroy`.
TEST(InterpolatorSystemTest, InterpolatorsOutliveTheSystemSafely)
{
    auto* survivor = new Ramp;
    Hx::Singleton<Hx::InterpolatorSystem>::Destroy();
    EXPECT_FALSE(survivor->IsLinked());
    delete survivor;
    // The next use makes a fresh system.
    Ramp next;
    EXPECT_TRUE(next.IsLinked());
    EXPECT_EQ(Hx::InterpolatorSystem::GetInstance()->GetCount(), 1);
}

} // namespace

namespace
{

TEST_F(InterpolatorTest, CorePauseRequestReachesTheRamps)
{
    Hx::Core* core = Hx::Core::GetInstance();
    core->AddSystem(system, false);
    core->InitializeSystems();
    Ramp ramp;
    // One unit per second, so a single running second shows as exactly +1 at the end.
    ramp.Start(0, 10, 10);
    clock.Advance(1);
    core->Update();
    // The time up to the first paused frame was still running time.
    core->SetPauseRequested(true);
    clock.Advance(1);
    core->Update();
    const float before = ramp.GetValue();
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(1);
        core->Update();
    }
    EXPECT_FLOAT_EQ(ramp.GetValue(), before);
    // Likewise the time up to the first running frame was still paused.
    core->SetPauseRequested(false);
    clock.Advance(1);
    core->Update();
    EXPECT_FLOAT_EQ(ramp.GetValue(), before);
    clock.Advance(1);
    core->Update();
    EXPECT_FLOAT_EQ(ramp.GetValue(), before + 1.0f);
    core->ShutdownSystems();
}

} // namespace
