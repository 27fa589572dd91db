#include "frontend/HudLogic.h"
#include "frontend/PlayerData.h"
#include "graphics/components/Text.h"
#include "levels/StuntLevel.h"
#include "tests/levels/RaceFixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

// Where the stunt run goes after its results.
class MenuLevel : public Hx::Level
{
public:
    void VLoad() override {}
    void VUnload() override {}
    void VOnUpdate(float) override {}
};

// The shipped stunt set's arena, with the shortest time the menus offer (choice 0: 120 s).
class StuntRun : public RaceFixture
{
protected:
    void SetUp() override
    {
        RaceFixture::SetUp();
        player.SetStuntDurationChoice(0);
        states->RegisterLevel(new MenuLevel, "MainMenuLevel");
        menus.VInitialize();
        levels.LoadLevelSet("LevelSets/stunts.xml");
        ASSERT_TRUE(levels.SetCurrentLevelSet("Stunt Mode"));
        StartLevel(0, "race_gas.txt");
    }

    Vo::StuntLevel* Stunt() const { return dynamic_cast<Vo::StuntLevel*>(Race()); }

    // The race time the HUD shows.
    static std::string HudText()
    {
        const HudLogic* hud = HudLogic::Find();
        Hx::GameObject* timer = hud ? hud->elements[HudLogic::ElementTimer].getNonConst() : nullptr;
        const Text* text = timer ? static_cast<const Text*>(timer->GetComponent(Text::ComponentId)) : nullptr;
        return text ? text->text : "(no HUD timer)";
    }

    Vo::PlayerData player;
};

struct CueCall
{
    unsigned event;
    float timeLeft;
};

// The cue lines of the developer log, in order.
std::vector<CueCall> CuesIn(const std::string& log)
{
    std::vector<CueCall> cues;
    const std::string tag = "[level] stunt cue ";
    for (size_t at = log.find(tag); at != std::string::npos; at = log.find(tag, at + 1))
    {
        CueCall cue{};
        if (std::sscanf(log.c_str() + at + tag.size(), "0x%x at %f", &cue.event, &cue.timeLeft) == 2)
            cues.push_back(cue);
    }
    return cues;
}

// With choice 0 the HUD shows 02:00 through the countdown and counts down in whole seconds,
// each second once, to 00:00; a pause stops the clock. The calls of one minute, thirty
// seconds, ten seconds and then 10 down to 2 each play once, as the time first drops below
// 61, 31, 11, 10, ... 2 s. At 0.8 s the time is up: the car coasts (state 10, wings shut)
// while the level waits, and once it has stalled the run ends as a real finish: ranked,
// asked for a name, its results passed on, and the fade leads to the main menu.
TEST_F(StuntRun, CountsDownPlaysEachCueOnceCoastsAndShowsItsResults)
{
    StartLog();
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceCountdown; }, 10));
    ASSERT_NE(Stunt(), nullptr);
    EXPECT_EQ(states->GetCurrentLevel()->GetName(), "StuntLevel");
    EXPECT_EQ(HudText(), "02:00");
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));

    std::vector<std::string> shown = {"02:00"};
    const auto record = [&] {
        if (HudText() != shown.back())
            shown.push_back(HudText());
    };
    while (RaceState() == Vo::BaseLevel::RaceRacing && Stunt()->GetTimeLeft() > 60.0f)
    {
        drive->Run(1);
        record();
    }

    // Paused for a second: the time stands still.
    const auto runRecorded = [&](int frames) {
        for (int frame = 0; frame < frames; ++frame)
        {
            drive->Run(1);
            record();
        }
    };
    ASSERT_TRUE(drive->Load("1 key_W key_ESCAPE\n2 key_W\n"));
    runRecorded(2);
    ASSERT_EQ(states->GetActiveState(), 1);
    const float pausedAt = Stunt()->GetTimeLeft();
    runRecorded(60);
    EXPECT_EQ(Stunt()->GetTimeLeft(), pausedAt);
    ASSERT_TRUE(drive->Load("1 key_W key_ESCAPE\n2 key_W\n"));
    runRecorded(2);
    ASSERT_EQ(states->GetActiveState(), 0);

    while (RaceState() == Vo::BaseLevel::RaceRacing)
    {
        drive->Run(1);
        record();
    }
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceWaiting);
    EXPECT_LE(Stunt()->GetTimeLeft(), 0.8f);
    EXPECT_GT(Stunt()->GetTimeLeft(), 0.8f - 1.0f / 60.0f - 1e-4f);
    std::vector<std::string> expected;
    for (int second = 120; second >= 0; --second)
    {
        // Room for any minutes value: instrumented, the compiler no longer sees that they stay below 3.
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d", second / 60, second % 60);
        expected.push_back(text);
    }
    EXPECT_EQ(shown, expected);

    ASSERT_NE(Car(), nullptr);
    EXPECT_EQ(Car()->GetState(), CarLogic::StateRunOver);
    EXPECT_FALSE(Car()->wings);
    EXPECT_EQ(menus.GetTopPage(), nullptr) << "no results while the car coasts";
    ASSERT_TRUE(RunUntil([this] { return RaceState() != Vo::BaseLevel::RaceWaiting; }, 40 * 60));
    // A real finish asks for the name, then shows the results; going on fades the level out.
    ASSERT_TRUE(AcceptAndContinue());
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFadingOut);
    ASSERT_TRUE(RunUntil([this] { return states->GetCurrentLevel()->GetName() == "MainMenuLevel"; }, 400));

    const std::string log = StopLog();
    const unsigned cueEvents[] = {0xB83AAE6D, 0xFBE5B20A, 0xBDE0C9F5, 0x69BE7E4F, 0x69BE7E4E, 0x69BE7E41,
                                  0x69BE7E40, 0x69BE7E43, 0x69BE7E42, 0x69BE7E45, 0x69BE7E44, 0x69BE7E47};
    const float thresholds[] = {61, 31, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2};
    const std::vector<CueCall> cues = CuesIn(log);
    ASSERT_EQ(cues.size(), std::size(cueEvents)) << log;
    for (size_t i = 0; i < cues.size(); ++i)
    {
        SCOPED_TRACE(thresholds[i]);
        EXPECT_EQ(cues[i].event, cueEvents[i]);
        EXPECT_LT(cues[i].timeLeft, thresholds[i]);
        EXPECT_GT(cues[i].timeLeft, thresholds[i] - 1.0f / 60.0f - 0.01f);
    }
    // The first run of the level takes the first place of its empty Local table.
    EXPECT_EQ(Count(log, "StuntLevel> Local Ranking is 0"), 1) << log;
}

// A finish marker reached before the time is up ends the run at once: the car leaves, the
// run is ranked with the whole time limit and the name is asked for.
TEST_F(StuntRun, AFinishBeforeTheTimeOutShowsTheResultsAtOnce)
{
    ASSERT_TRUE(RunUntil([this] { return RaceState() == Vo::BaseLevel::RaceRacing; }, 400));
    drive->Run(60);
    StartLog();
    Vo::LevelFinishedMessage finished(true);
    Hx::Message_System::GetInstance()->Send(&finished);
    EXPECT_EQ(Car()->GetState(), CarLogic::StateHidden);
    ASSERT_TRUE(AcceptAndContinue());
    EXPECT_EQ(RaceState(), Vo::BaseLevel::RaceFadingOut);
    const std::string log = StopLog();
    EXPECT_EQ(Count(log, "StuntLevel> Local Ranking is 0"), 1) << log;
    EXPECT_EQ(Count(log, "stunt cue"), 0) << log;
    // Ranked with the whole time limit, whenever it ended.
    EXPECT_EQ(scores.currentResult.time, 120.0f);
}

} // namespace
