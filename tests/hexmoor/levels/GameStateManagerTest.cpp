/*
 * Drives the level state machine frame by frame and checks what it asks of its levels. The test
 * levels write each call into a shared journal; Frames clears it, runs the manager's update a
 * number of times and returns the entries, so a test can compare the exact order of calls across a
 * switch, a pause or a quit. Tests that need the quit or pause flags create the Core first and
 * keep the manager in an inner block, so that it is gone before the Core is destroyed.
 */
#include "hexmoor/core/Core.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/messages/ChangeActiveState.h"
#include "hexmoor/messages/Message_System.h"
#include "tests/hexmoor/ContentWorld.h"
#include "tests/hexmoor/TempFolder.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// A level of the tests: it records every call, takes `transitionFrames` frames to come in
// and to go out, and can make an object from a blueprint when it loads.
class TestLevel : public Hx::Level
{
public:
    // The blueprint name is kept as a bare pointer, so it must outlive the level; the tests pass
    // string literals. A null name means that loading makes no object.
    explicit TestLevel(int transitionFrames = 1, const char* blueprint = nullptr)
        : transitionFrames(transitionFrames), blueprint(blueprint)
    {
    }
    void VLoad() override
    {
        Record("load");
        if (Hx::GameObject* object = blueprint ? G::Factory->CreateObject(blueprint) : nullptr)
            object->Initialize(0);
    }
    void VUnload() override { Record("unload"); }
    void VInitialize() override { Record("initialize"); }
    int VTransitionIn(float) override { return Transition("in"); }
    void VEnter() override { Record("enter"); }
    void VBeginExit() override { Record("begin exit"); }
    int VTransitionOut(float) override { return Transition("out"); }
    void VExit() override { Record("exit"); }
    void VOnUpdate(float) override { Record("update"); }
    void VRunningUpdate(float) override { Record("running"); }
    void VPausedUpdate(float) override { Record("paused"); }

private:
    // Entries read as level name, space, call. The name comes from the registration, so the level
    // registered as "Vo::Race" writes "Race load".
    void Record(const std::string& what) { Journal().push_back(GetName() + " " + what); }
    // Returns 0 while the transition goes on and 1 when it is done. With transitionFrames at 2 the
    // first call counts to 1 and returns 0, the second reaches 2 and returns 1. Resetting the
    // counter there lets the way out take as many frames as the way in.
    int Transition(const char* way)
    {
        Record(std::string("transition ") + way);
        if (++frames < transitionFrames)
            return 0;
        frames = 0;
        return 1;
    }

    int transitionFrames;
    int frames = 0;
    const char* blueprint;
};

// Runs frames of the manager and returns what the levels did in them.
std::vector<std::string> Frames(Hx::GameStateManager_& states, int count, float dt = 0.016f)
{
    // Clearing first keeps calls recorded by earlier frames out of this result.
    Journal().clear();
    for (int i = 0; i < count; ++i)
        states.VUpdate(dt);
    return Journal();
}

TEST(GameStateManager, DrivesLevelsThroughTheirStatesSwitchesAndQuits)
{
    Hx::Core::Create();
    {
        ObjectWorld world;
        Hx::GameStateManager_& states = world.states;
        states.VInitialize();
        states.RegisterLevel(new TestLevel(2), "Menu");
        states.RegisterLevel(new TestLevel(1), "Vo::Race");

        // With no level requested the manager idles.
        EXPECT_TRUE(Frames(states, 2).empty());
        EXPECT_EQ(states.GetState(), Hx::GameStateManager_::StatePick);

        ASSERT_NE(states.ChangeLevelTo("Menu"), nullptr);
        // The two "transition in" entries come from the level's two-frame transition; "enter"
        // follows only once that has returned 1.
        EXPECT_EQ(Frames(states, 4),
                  (std::vector<std::string>{"Menu load", "Menu initialize", "Menu transition in",
                                            "Menu transition in", "Menu enter"}));
        EXPECT_EQ(states.GetState(), Hx::GameStateManager_::StateRunning);
        EXPECT_EQ(Frames(states, 1), (std::vector<std::string>{"Menu update", "Menu running"}));
        // A frame time of zero counts as paused: the general update still runs, but the paused
        // update takes the place of the running one.
        EXPECT_EQ(Frames(states, 1, 0.0f), (std::vector<std::string>{"Menu update", "Menu paused"}));
        // Requesting the running level again does nothing; an unknown name changes nothing.
        EXPECT_NE(states.ChangeLevelTo("Menu"), nullptr);
        EXPECT_EQ(states.ChangeLevelTo("Nowhere"), nullptr);
        EXPECT_EQ(Frames(states, 1), (std::vector<std::string>{"Menu update", "Menu running"}));

        // Registered with a namespace, found by the text after it.
        EXPECT_EQ(states.FindLevel("Vo::Race"), nullptr);
        ASSERT_NE(states.ChangeLevelTo("Race"), nullptr);
        // The old level gets one more ordinary update before it begins to exit, and it is unloaded
        // completely before the new one loads, so the two are never loaded together.
        EXPECT_EQ(Frames(states, 6),
                  (std::vector<std::string>{
                      "Menu update", "Menu running", "Menu begin exit", "Menu transition out",
                      "Menu transition out", "Menu exit", "Menu unload", "Race load", "Race initialize",
                      "Race transition in", "Race enter", "Race update", "Race running"}));
        EXPECT_EQ(states.GetPreviousLevel(), states.FindLevel("Menu"));

        // Quit: the level is left, and the frame after that the main loop's quit flag is set.
        EXPECT_EQ(states.ChangeLevelTo("Quit"), nullptr);
        // The request for "Quit" returns null just as an unknown name does, so the return value
        // cannot tell them apart. The journal does: here the running level is taken down.
        EXPECT_EQ(Frames(states, 2),
                  (std::vector<std::string>{"Race update", "Race running", "Race begin exit",
                                            "Race transition out", "Race exit", "Race unload"}));
        EXPECT_FALSE(Hx::Core::GetInstance()->GetQuit());
        EXPECT_EQ(states.GetState(), Hx::GameStateManager_::StateQuit);
        Frames(states, 1);
        EXPECT_TRUE(Hx::Core::GetInstance()->GetQuit());
        EXPECT_EQ(states.GetState(), Hx::GameStateManager_::StatePick);
        states.VShutdown();
    }
    Hx::Core::Destroy();
}

TEST(GameStateManager, ObjectsMadeWhileALevelRunsGoWithIt)
{
    ContentWorld world;
    world.states.RegisterLevel(new TestLevel(1, "Gantry"), "Yard");
    world.states.RegisterLevel(new TestLevel(1), "Empty");
    world.states.ChangeLevelTo("Yard");
    // Four frames are enough to load the yard, whose transition takes a single frame.
    Frames(world.states, 4);
    // The gantry and its two posts were made from blueprints while the yard was current.
    EXPECT_EQ(world.states.FindLevel("Yard")->GetObjects().size(), 3u);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 3);

    world.states.ChangeLevelTo("Empty");
    Frames(world.states, 3);
    EXPECT_TRUE(world.states.FindLevel("Yard")->GetObjects().empty());
    // Unloading the level empties its object list at once, but the objects count as live until the
    // factory's next update.
    world.factory.VUpdate(0.0f);
    EXPECT_EQ(world.factory.GetObjectTable().GetLiveCount(), 0);

    // A bare message of id 9 asks to quit.
    Hx::IMessage quit(Hx::GameStateManager_::QuitRequestId);
    // The message carries nothing but its id. It has the same effect as asking for the level
    // "Quit": no next level is left.
    Hx::Message_System::GetInstance()->Send(&quit);
    EXPECT_EQ(world.states.GetNextLevel(), nullptr);
}

// No step below uses -7 as a mode, so a callback that never ran cannot pass for one that did.
int lastNewState = -7;
int lastPreviousState = -7;
void RecordModeChange(Hx::IMessage* message)
{
    // The cast is valid only because the callback is registered for the id of ChangeActiveState.
    // Under another id it would read fields the message does not have.
    lastNewState = static_cast<Hx::ChangeActiveState*>(message)->newState;
    lastPreviousState = static_cast<Hx::ChangeActiveState*>(message)->previousState;
}

TEST(GameStateManager, ModeChangesAreAnnouncedAndSetThePauseRequest)
{
    Hx::Core* core = Hx::Core::Create();
    {
        Hx::GameStateManager_ states;
        Hx::Message_System::GetInstance()->AddCallback(&RecordModeChange, Hx::ChangeActiveState::Id);
        // Only mode 0 lifts the pause request; positive and negative modes alike set it. Each step
        // also checks the mode before it, so the third must announce a change from -1 to 0.
        const struct
        {
            int mode;
            bool pauseRequested;
        } steps[] = {{1, true}, {-1, true}, {0, false}, {2, true}, {-3, true}};
        int previous = 0;
        for (const auto& step : steps)
        {
            SCOPED_TRACE(step.mode);
            states.SetActiveState(step.mode);
            EXPECT_EQ(lastNewState, step.mode);
            EXPECT_EQ(lastPreviousState, previous);
            EXPECT_EQ(core->GetPauseRequested(), step.pauseRequested);
            previous = step.mode;
        }
        // The message system is not owned by this test, so the callback is taken out again;
        // otherwise later mode changes would still write to these globals.
        Hx::Message_System::GetInstance()->RemoveCallback(&RecordModeChange, Hx::ChangeActiveState::Id);
    }
    Hx::Core::Destroy();
}

// A level asked for but not registered sends the game to the fallback level in its place,
// with one log line however often it is asked for; without a fallback nothing changes, and
// "Quit" still ends the game.
TEST(GameStateManager, AnUnregisteredLevelGoesToTheFallbackLevel)
{
    Hx::Core::Create();
    {
        ObjectWorld world;
        Hx::GameStateManager_& states = world.states;
        states.RegisterLevel(new TestLevel(1), "Menu");
        states.RegisterLevel(new TestLevel(1), "Tutorial");
        states.ChangeLevelTo("Tutorial");
        Frames(states, 3);
        // With no fallback set, the unknown name leaves the earlier request for "Tutorial"
        // standing.
        EXPECT_EQ(states.ChangeLevelTo("CampaignIntroLevel"), nullptr);
        EXPECT_EQ(states.GetNextLevel(), states.FindLevel("Tutorial"));

        states.SetFallbackLevel("Menu");
        testing::internal::CaptureStdout();
        // Three requests in a row all return null, since the level asked for does not exist, even
        // though the fallback becomes the next level.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(states.ChangeLevelTo("CampaignIntroLevel"), nullptr);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(states.GetNextLevel(), states.FindLevel("Menu"));
        const std::string line = "No level [CampaignIntroLevel] is registered; going to [Menu] instead.";
        ASSERT_NE(printed.find(line), std::string::npos) << printed;
        // Searching again from one character past the first match must find nothing, which proves
        // that the line was printed once.
        EXPECT_EQ(printed.find(line, printed.find(line) + 1), std::string::npos) << printed;
        const std::vector<std::string> journal = Frames(states, 4);
        EXPECT_NE(std::find(journal.begin(), journal.end(), "Menu enter"), journal.end());

        // A fallback must not catch "Quit", although no level of that name is registered either.
        EXPECT_EQ(states.ChangeLevelTo("Quit"), nullptr);
        EXPECT_EQ(states.GetNextLevel(), nullptr);
    }
    Hx::Core::Destroy();
}

TEST(GameStateManager, StartingLevelReplacesTheRequestAndDuplicatesFindTheFirst)
{
    TempFolder folder;
    // Only names and requests are tested here and no frame is run, so the manager does without a
    // Core and a world.
    Hx::GameStateManager_ states;
    Hx::Level* first = new TestLevel;
    states.RegisterLevel(first, "Outro");
    states.RegisterLevel(new TestLevel, "Outro");
    states.RegisterLevel(new TestLevel, "Splash");
    states.RegisterLevel(nullptr, "Nothing");
    EXPECT_EQ(states.FindLevel("Outro"), first);
    EXPECT_EQ(states.FindLevel("Nothing"), nullptr);

    // A known name replaces the request and "Quit" clears it, while a missing entry or an unknown
    // name leaves it alone. No fallback is set, so "Unknown" has nowhere else to lead.
    const struct
    {
        const char* ini;
        const char* next;
    } cases[] = {{"", "Splash"},
                 {"[GameStateManager]\nStartingLevel=Outro\n", "Outro"},
                 {"[GameStateManager]\nStartingLevel=Unknown\n", "Splash"},
                 {"[GameStateManager]\nStartingLevel=Quit\n", nullptr}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.ini);
        folder.Write("config/core_config.ini", c.ini);
        // Every case starts from a request for "Splash". Without this the "Outro" of the second
        // case would still stand in the third, where "Splash" is expected.
        states.ChangeLevelTo("Splash");
        Hx::ConfigFile config("core_config");
        config.SetSection("GameStateManager");
        states.VReadConfig(config);
        EXPECT_EQ(states.GetNextLevel(), c.next ? states.FindLevel(c.next) : nullptr);
    }
}

} // namespace
