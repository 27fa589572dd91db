#pragma once
#include "frontend/LocalScores.h"
#include "frontend/MenuManager_.h"
#include "game/RegisterLevelTypes.h"
#include "gamecore/GameEventDispatcher.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "levels/AllLevelData.h"
#include "levels/BaseLevel.h"
#include "tests/vehicle/CarLogicFixture.h"

#include <string>

// The car's systems with the game's level classes and the test level set "Race Test"
// (tests/data/LevelSets/race_test.xml) as the catalogue, run as `tarvic --fixed-step --input`
// runs, with the menus and the score tables the race calls.
class RaceFixture : public CarLogicFixture
{
protected:
    void SetUp() override
    {
        CarLogicFixture::SetUp();
        RegisterLevelTypes(*states);
        levels.LoadLevelSet(TARVIC_TEST_DATA "/LevelSets/race_test.xml");
        ASSERT_TRUE(levels.SetCurrentLevelSet("Race Test"));
    }

    // Starts level n of the set through the catalogue, replaying the recording from the
    // first frame of the load.
    void StartLevel(int n, const std::string& recording)
    {
        ASSERT_TRUE(levels.SetCurrentLevelNumber(n));
        ASSERT_TRUE(levels.StartCurrentLevel());
        ASSERT_TRUE(drive->LoadFile(std::string(TARVIC_SOURCE_DIR) + "/tests/levels/drives/" + recording));
    }

    Vo::BaseLevel* Race() const { return dynamic_cast<Vo::BaseLevel*>(states->GetCurrentLevel()); }
    int RaceState() const { return Race() ? Race()->GetRaceState() : -1; }
    CarLogic* Car() const { return Race() ? Race()->GetCarLogic() : nullptr; }

    // How often the text stands in the log.
    static int Count(const std::string& log, const char* text)
    {
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    // Runs until the condition holds, at most that many frames; whether it came to hold.
    template <typename Condition> bool RunUntil(Condition condition, int frames)
    {
        for (int frame = 0; frame < frames; ++frame)
        {
            if (condition())
                return true;
            drive->Run(1);
        }
        return condition();
    }

    // The end tunnel's level switch ends the race as the car drives into it: the race is
    // finished, or, where no results follow, already fading out.
    bool DriveIntoEndTunnel()
    {
        return RunUntil(
            [this] {
                return RaceState() == Vo::BaseLevel::RaceFinished || RaceState() == Vo::BaseLevel::RaceFadingOut;
            },
            1200);
    }

    // The finish's name entry accepted as it stands and "Continue" chosen on the results page
    // that follows; false when a page does not come or the menus stay.
    bool AcceptAndContinue()
    {
        const auto top = [this] { return menus.GetTopPage() ? menus.GetTopPage()->kind : -1; };
        if (!RunUntil([&top] { return top() == MenuManager_::PageNameEntry; }, 300))
            return false;
        menus.DoAction(62);
        if (top() != MenuManager_::PageResults)
            return false;
        menus.DoAction(51);
        // Outside the story with ghosts on, the ghost choice comes first: the local ghosts.
        if (top() == MenuManager_::PageGhostSelect)
            menus.DoAction(89);
        return top() == -1;
    }

    // The car's warnings reach the HUD through it.
    Vo::GameEventDispatcher events;
    Vo::AllLevelData levels;
    Vo::LocalScores scores;
    MenuManager_ menus;
};
