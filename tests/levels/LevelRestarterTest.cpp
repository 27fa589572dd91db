/*
 * Runs the real restarter level inside a real game state manager, next to two levels that only
 * count their loads. The destination travels through the RestarterDestination variable: a test
 * sets it or leaves it unset, steps the manager frame by frame and looks at which level is
 * current. Named variables live in a singleton, so the fixture clears them before and after each
 * test.
 */
#include "hexmoor/core/Core.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "levels/LevelRestarterLevel.h"
#include "levels/LevelVariable.h"

#include <gtest/gtest.h>
#include <map>
#include <string>

namespace
{

class CountingLevel : public Hx::Level
{
public:
    void VLoad() override { ++loads; }
    void VUnload() override {}
    void VOnUpdate(float) override {}
    int loads = 0;
};

class LevelRestarter : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Hx::NamedVariables::GetInstance()->Clear();
        // Registered with its namespace but requested and reported as plain "LevelRestarterLevel",
        // so the lookup has to work without the prefix.
        states.RegisterLevel(new Vo::LevelRestarterLevel, "Vo::LevelRestarterLevel");
        for (const char* name : {"CampaignLevel", "MainMenuLevel"})
        {
            auto* level = new CountingLevel;
            states.RegisterLevel(level, name);
            // Keeps a pointer to the concrete type, so a test can read the load count after the
            // manager has been given the level.
            counting[std::string(name)] = level;
        }
    }
    void TearDown() override { Hx::NamedVariables::GetInstance()->Clear(); }

    // Enters the restarter and lets the manager run that many frames.
    void RunFromRestarter(int frames)
    {
        // This only asks for the change; the frames below carry it out.
        states.ChangeLevelTo("LevelRestarterLevel");
        for (int frame = 0; frame < frames; ++frame)
            states.VUpdate(1.0f / 60.0f);
    }

    Hx::GameStateManager_ states;
    std::map<std::string, CountingLevel*> counting;
};

// Pick, load, transition in, the first update names the destination, transition out: the
// destination is loaded on the sixth frame.
TEST_F(LevelRestarter, SwitchesToTheLevelNamedInItsVariable)
{
    Vo::RestarterDestination.Set("CampaignLevel");
    RunFromRestarter(6);
    ASSERT_NE(states.GetCurrentLevel(), nullptr);
    EXPECT_EQ(states.GetCurrentLevel()->GetName(), "CampaignLevel");
    EXPECT_EQ(states.GetPreviousLevel()->GetName(), "LevelRestarterLevel");
    EXPECT_EQ(counting["CampaignLevel"]->loads, 1);
}

TEST_F(LevelRestarter, WithoutItsVariableGoesToTheMainMenu)
{
    // SetUp has cleared the variables, so no destination is set when the restarter starts.
    RunFromRestarter(6);
    ASSERT_NE(states.GetCurrentLevel(), nullptr);
    EXPECT_EQ(states.GetCurrentLevel()->GetName(), "MainMenuLevel");
    EXPECT_STREQ(Vo::RestarterDestination.Fetch()->GetText().CStr(), "MainMenuLevel");
}

// A name no level bears leaves the restarter running; "Quit" ends the program.
TEST_F(LevelRestarter, UnknownNameStaysAndQuitEnds)
{
    // Twenty frames are far more than the six a switch takes, so still being in the restarter
    // means that the name was refused, not that the change is pending.
    Vo::RestarterDestination.Set("NoSuchLevel");
    RunFromRestarter(20);
    ASSERT_NE(states.GetCurrentLevel(), nullptr);
    EXPECT_EQ(states.GetCurrentLevel()->GetName(), "LevelRestarterLevel");

    // The restarter is still running and picks up the new value without being entered again; two
    // frames are enough because no level has to be loaded.
    Vo::RestarterDestination.Set("Quit");
    for (int frame = 0; frame < 2; ++frame)
        states.VUpdate(1.0f / 60.0f);
    EXPECT_EQ(states.GetNextLevel(), nullptr);
    EXPECT_EQ(states.GetState(), Hx::GameStateManager_::StateQuit);
}

} // namespace
