/*
 * Runs the core on a fake clock, so frame times, pauses and waits come out as exact numbers
 * without real waiting. Recording systems note the step each update receives and may advance the
 * clock, which is how a frame gets its cost. Their life-cycle calls go into one journal shared
 * with the message listener, so a test can compare the order of events across systems. The fixture
 * empties the journal and creates a new core before each test, and destroys the core after it.
 */
#include "hexmoor/core/Core.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/ISystem.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/MessageTrace.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/ProfileEvent.h"
#include "tests/hexmoor/FakeTimeSource.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> journal;

class RecordingSystem : public Hx::ISystem
{
public:
    RecordingSystem(const char* name, FakeTimeSource* clock = nullptr, double frameCost = 0.0)
        : name(name), clock(clock), frameCost(frameCost)
    {
    }
    // The entry shows when, and whether, the core deletes a system it was given to own.
    ~RecordingSystem() override { journal.push_back(std::string("delete ") + name); }
    const char* VName() override { return name; }
    // Notes the section already selected in the config rather than the system's name, so the
    // journal proves the core switched sections before the call.
    void VReadConfig(Hx::ConfigFile& config) override { journal.push_back("config " + config.section); }
    void VInitialize() override { journal.push_back(std::string("init ") + name); }
    void VShutdown() override { journal.push_back(std::string("shutdown ") + name); }
    void VUpdate(float dt) override
    {
        // The step is stored before the clock moves: a frame's own cost can only show in a later
        // step.
        steps.push_back(dt);
        if (clock)
            clock->Advance(frameCost);
    }

    const char* name;
    FakeTimeSource* clock;
    double frameCost;
    std::vector<float> steps;
};

class CoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal.clear();
        core = Hx::Core::Create();
    }
    void TearDown() override { Hx::Core::Destroy(); }

    // As a member it is installed before SetUp creates the core and stays until after TearDown has
    // destroyed it, so the core never runs on the real clock here.
    FakeTimeSource clock;
    Hx::Core* core = nullptr;
};

TEST_F(CoreTest, FirstFrameSmoothsFromZero)
{
    RecordingSystem system("A", &clock, 0.0);
    core->AddSystem(&system, false);
    core->InitializeSystems();
    core->Update();
    ASSERT_EQ(system.steps.size(), 1u);
    // The first frame measures 0 s, and 0.1 * 0 + 0.9 * 0.016 = 0.0144.
    EXPECT_NEAR(system.steps[0], 0.0144, 1e-7);
    EXPECT_EQ(core->GetFrameNumber(), 1);
}

TEST_F(CoreTest, StallIsReplacedAndSmoothed)
{
    // Each frame costs 20 ms except the second, which stalls for 2 s.
    RecordingSystem system("A", &clock, 0.020);
    core->AddSystem(&system, false);
    core->Update();
    system.frameCost = 2.0;
    core->Update();
    system.frameCost = 0.020;
    core->Update();
    core->Update();

    // A new measurement weighs 0.1 and the previous smoothed step 0.9, starting from 0.016. The
    // steps come to 0.0144, 0.01496, 0.015064 and 0.0155576.
    double smoothed = 0.1 * 0.0 + 0.9 * 0.016;
    EXPECT_NEAR(system.steps[0], smoothed, 1e-7);
    smoothed = 0.1 * 0.020 + 0.9 * smoothed;
    EXPECT_NEAR(system.steps[1], smoothed, 1e-7);
    // The 2 s frame enters the average as 0.016; taken as measured, it would add 0.2 s to this
    // step.
    smoothed = 0.1 * 0.016 + 0.9 * smoothed; // after the stall
    EXPECT_NEAR(system.steps[2], smoothed, 1e-7);
    smoothed = 0.1 * 0.020 + 0.9 * smoothed;
    EXPECT_NEAR(system.steps[3], smoothed, 1e-7);
    EXPECT_NEAR(core->GetFrameTime(), smoothed, 1e-9);
}

TEST_F(CoreTest, PausedFramesPassZeroButStillUpdate)
{
    RecordingSystem system("A", &clock, 0.010);
    core->AddSystem(&system, false);
    core->Update();
    core->SetPauseRequested(true);
    for (int i = 0; i < 3; ++i)
        core->Update();
    EXPECT_TRUE(core->IsPaused());
    core->SetPauseRequested(false);
    core->Update();
    // Five steps for five updates: paused frames still reach the system, with a step of zero.
    ASSERT_EQ(system.steps.size(), 5u);
    EXPECT_GT(system.steps[0], 0.0f);
    EXPECT_EQ(system.steps[1], 0.0f);
    EXPECT_EQ(system.steps[2], 0.0f);
    EXPECT_EQ(system.steps[3], 0.0f);
    EXPECT_GT(system.steps[4], 0.0f);
    EXPECT_FALSE(core->IsPaused());
}

TEST_F(CoreTest, LifeCycleOrderAndOwnership)
{
    RecordingSystem* owned = new RecordingSystem("Owned");
    RecordingSystem borrowed("Borrowed");
    core->AddSystem(owned, true);
    core->AddSystem(&borrowed, false);
    // A null system is ignored and leaves no trace in the journal, even when ownership is passed.
    core->AddSystem(nullptr, true);

    Hx::ConfigFile config("core_config");
    core->ConfigureSystems(config);
    core->InitializeSystems();
    core->ShutdownSystems();
    EXPECT_EQ(core->GetFrameNumber(), -1);
    // Destroying the core deletes the owned system only; the borrowed one outlives the comparison
    // below. A new core then keeps the fixture's pointer valid for TearDown.
    Hx::Core::Destroy();
    core = Hx::Core::Create();

    // Configuration and initialisation follow the order of adding, and shutdown runs in reverse.
    const std::vector<std::string> expected = {"config Owned",  "config Borrowed",   "init Owned",
                                               "init Borrowed", "shutdown Borrowed", "shutdown Owned",
                                               "delete Owned"};
    EXPECT_EQ(journal, expected);
}

// One wait of the limiter: target, elapsed and measured are in seconds, the expected sleeps in
// milliseconds.
struct LimiterCase
{
    double target;
    double elapsed;
    std::vector<int> sleeps;
    double measured;
};

TEST_F(CoreTest, FrameLimiterSleepsOnlyForMiddleRemainders)
{
    // In the notes below, n is half the remaining time in whole milliseconds: 30 - 10 = 20 ms
    // gives 10, 40 - 5 = 35 ms gives 17, and 21 - 14 = 7 ms gives 3.
    const LimiterCase cases[] = {
        {0.0, 0.010, {}, 0.010},     // no target: measure and return
        {0.030, 0.010, {10}, 0.030}, // n = 10: sleep, then spin to the target
        {0.040, 0.005, {}, 0.040},   // n = 17: spin for the whole rest
        {0.010, 0.006, {}, 0.010},   // n = 2: spin only
        {0.021, 0.014, {3}, 0.021},  // n = 3: the smallest sleep
    };
    for (const LimiterCase& c : cases)
    {
        SCOPED_TRACE(c.target);
        clock.sleeps.clear();
        // The clock stands still between reads until the wait, so the elapsed time is exactly the
        // case's value.
        clock.stepPerRead = 0;
        Hx::FrameLimiter limiter;
        limiter.SetTarget(c.target);
        limiter.Restart();
        clock.Advance(c.elapsed);
        clock.stepPerRead = 100; // the wait reads the elapsed time, then sees it move 0.1 ms per read
        limiter.Wait();
        EXPECT_EQ(clock.sleeps, c.sleeps);
        EXPECT_GE(limiter.GetLastMeasured(), c.measured - 1e-9);
        // Spinning can pass the target, as each read moves the clock 0.1 ms; the margin is two
        // such reads.
        EXPECT_LT(limiter.GetLastMeasured(), c.measured + 0.0002);
    }
}

TEST_F(CoreTest, EngineClockRuns)
{
    const double before = core->GetTime();
    clock.Advance(1.5);
    EXPECT_NEAR(core->GetTime() - before, 1.5, 1e-6);
}

// Writes the pause announcements and profile samples the core sends.
class CoreListener
{
public:
    // The subscriptions hold a pointer to this object, so the destructor has to take both back.
    CoreListener()
    {
        Hx::Message_System::GetInstance()->Subscribe(this, &CoreListener::OnPause, Hx::GamePause::Id);
        Hx::Message_System::GetInstance()->Subscribe(this, &CoreListener::OnSample, Hx::ProfileEvent::Id);
    }
    ~CoreListener()
    {
        Hx::Message_System::GetInstance()->Unsubscribe(this, Hx::GamePause::Id);
        Hx::Message_System::GetInstance()->Unsubscribe(this, Hx::ProfileEvent::Id);
    }
    void OnPause(Hx::IMessage* message)
    {
        // The cast is unchecked and relies on this handler being subscribed under GamePause's id
        // alone.
        journal.push_back(static_cast<Hx::GamePause*>(message)->paused ? "pause" : "resume");
    }
    void OnSample(Hx::IMessage* message)
    {
        const auto* sample = static_cast<Hx::ProfileEvent*>(message);
        // The 10 ms threshold separates the two systems of the test: 12 ms is marked slow, 0 ms is
        // not.
        journal.push_back(sample->name + (sample->seconds >= 0.010 ? " slow" : ""));
    }
};

TEST_F(CoreTest, PauseIsAnnouncedOnceEachWayAndSamplesFollowEachSystem)
{
    CoreListener listener;
    RecordingSystem fast("Fast", &clock, 0.0);
    RecordingSystem slow("Slow", &clock, 0.012);
    core->AddSystem(&fast, false);
    core->AddSystem(&slow, false);
    core->Update();
    core->SetPauseRequested(true);
    core->Update();
    core->Update();
    core->Update();
    core->SetPauseRequested(false);
    core->Update();

    const std::vector<std::string> frame = {"Fast", "Slow slow"};
    // The pause line comes before the samples of the first paused frame, and does not repeat in
    // the next two. The resume line likewise precedes its frame.
    std::vector<std::string> expected = frame;
    expected.push_back("pause");
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), frame.begin(), frame.end());
    expected.push_back("resume");
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(slow.steps[1], 0.0f);
}

// What `--verbose` shows: the pause lines, the first frame's samples, then one summary
// per second.
TEST_F(CoreTest, VerboseTraceShowsPausesAndSamples)
{
    Debug::GlobalLogger logger;
    logger.SetVerbose(true);
    Hx::MessageTrace trace;
    RecordingSystem game("Game", &clock, 0.002);
    core->AddSystem(Hx::Message_System::GetInstance(), false);
    core->AddSystem(&game, false);
    core->InitializeSystems();

    testing::internal::CaptureStdout();
    core->Update();
    core->SetPauseRequested(true);
    for (int i = 0; i < 3; ++i)
        core->Update();
    core->SetPauseRequested(false);
    // Moves the clock a second on, so that the summary falls due in the fifth frame.
    clock.Advance(1.0);
    core->Update();
    const std::string out = testing::internal::GetCapturedStdout();

    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find(" us")).substr(0, 60));
    ASSERT_EQ(lines.size(), 5u) << out;
    // The 48 characters end with the system's name and leave its time out of the comparison.
    EXPECT_EQ(lines[0].substr(0, 48), "[message] Hx::ProfileEvent frame 1 MessageSystem");
    EXPECT_EQ(lines[1], "[message] Hx::ProfileEvent frame 1 Game 2000.00");
    EXPECT_EQ(lines[2], "[message] Hx::GamePause paused=true");
    EXPECT_EQ(lines[3], "[message] Hx::GamePause paused=false");
    // Four frames of two systems give 8 samples, and MessageSystem's in frame 5 makes 9; the
    // summary appears before Game's tenth. The time is 4 * 0.002 + 1.0 = 1.008 s, printed as 1.0.
    EXPECT_NE(out.find("[message] Hx::ProfileEvent 9 samples of 2 systems in 1.0 s (frames 1-5); slowest on "
                       "average: Game 2000.00 us"),
              std::string::npos)
        << out;
}

} // namespace
