/*
 * Runs menu actions by their numeric code and checks what each one changes: save data, audio,
 * graphics, named variables, the page stack or the next level. The fixture keeps one set of these
 * systems per test, and its Run helper sends a code to the menus and returns the printed text.
 * Most tests first build a main menu or push a page, because actions work on the top page and its
 * focused item. Where a result could already hold by chance, the test first sets the opposite
 * state.
 */
#include "audio/AudioLogic.h"
#include "frontend/GuiManager.h"
#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/Level.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "tests/frontend/EmptyLevel.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/hexmoor/StandInBrowser.h"

#include <functional>
#include <string>

namespace
{

class MenuActions : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        // The variables come from a shared instance rather than from the fixture, so values set by
        // an earlier test must be cleared here.
        variables.Clear();
    }

    // Runs the action on the main menu; what it printed.
    std::string Run(int code)
    {
        // Google Test allows one stdout capture at a time, so each capture is ended in the same
        // call, before another Run can begin.
        testing::internal::CaptureStdout();
        menus.DoAction(code);
        return testing::internal::GetCapturedStdout();
    }

    std::string Variable(const char* name) const
    {
        const Hx::NamedVariable* variable = variables.Find(name);
        // The placeholder keeps a variable that was never created apart from one whose text is "0"
        // or empty.
        return variable ? variable->GetText().CStr() : "(none)";
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Hx::NamedVariables& variables = *Hx::NamedVariables::GetInstance();
    Hx::GameStateManager_ states;
    Vo::AudioLogic audio;
    Vo::PlayerData player;
};

// Every code of the table is available, one past it is not; a code that starts a level is
// available exactly while that level is registered.
TEST_F(MenuActions, CodesAreAvailableWhileWhatTheyOpenIsThere)
{
    menus.CreateMainMenu();
    for (int code : {0,  1,  2,  3,  5,  11, 23, 29, 50, 66, 67, 68, 74,  75, 76,
                     77, 86, 88, 89, 90, 91, 92, 93, 96, 97, 98, 99, 100, 101, 102, 103})
        EXPECT_TRUE(MenuManager_::IsActionAvailable(code)) << code;
    EXPECT_FALSE(MenuManager_::IsActionAvailable(104));
    const struct
    {
        int code;
        const char* level;
    } starts[] = {{4, "CreditsLevel2"},  {25, "TutorialLevel"}, {26, "CampaignIntroLevel"},
                  {27, "CreditsLevel2"}, {36, "StuntLevel"},    {70, "AutogenLevel"}};
    // CreditsLevel2 serves both code 4 and code 27. By the time 27 is reached the level is
    // registered, so the first check expects the action to be available and the registration is
    // skipped.
    for (const auto& start : starts)
    {
        EXPECT_EQ(MenuManager_::IsActionAvailable(start.code), states.FindLevel(start.level) != nullptr)
            << start.code;
        if (!states.FindLevel(start.level))
            states.RegisterLevel(new EmptyLevel, start.level);
        EXPECT_TRUE(MenuManager_::IsActionAvailable(start.code)) << start.code;
    }
}

TEST_F(MenuActions, CodesThatDoNothing)
{
    menus.CreateMainMenu();
    for (int code : {10, 14, 15, 16, 17, 78, 94, 95})
    {
        EXPECT_EQ(Run(code), "") << code;
        // A count of one shows that the code neither closed the main menu nor opened a page above
        // it.
        EXPECT_EQ(menus.GetPages().size(), 1u) << code;
    }
    EXPECT_EQ(Run(0), "NO_ACTION!\n");
}

// Each settings code: what it changes in the save data and the systems.
TEST_F(MenuActions, SettingsCodes)
{
    Vo::GraphicsManager_& gfx = graphics;
    Vo::GuiManager gui;
    gui.VInitialize();
    // The rows run in order on the same player, and some depend on it: the second row for 47 needs
    // the HUD left off by the first. The initials change one letter at a time: from "AZC", 53
    // steps the first letter on to B, 54 steps it back to an underscore, 55 steps Z on to an
    // underscore, and 58 steps C back to B. Codes 36 and 70 also start levels, but this test
    // registers none, so their rows show that the choice is stored regardless.
    const struct
    {
        int code;
        std::function<void()> before;
        std::function<bool()> changed;
    } cases[] = {
        {13, [&] { player.SetControlScheme(0); }, [&] { return player.GetControlScheme() == 1; }},
        {13, [&] { player.SetControlScheme(1); }, [&] { return player.GetControlScheme() == 0; }},
        {18, [&] { menus.lastToggleState = false; },
         [&] { return !player.GetRumble() && !Hx::Input_::GetRumbleEnabled(); }},
        {19, [&] { menus.pendingSliderValue = 0.3f; },
         [&] { return player.GetMusicVolume() == 0.3f && audio.GetMusicVolume() == 0.3f; }},
        {20, [&] { menus.pendingSliderValue = 0.4f; },
         [&] { return player.GetSfxVolume() == 0.4f && audio.GetSfxVolume() == 0.4f; }},
        {21, [&] { menus.pendingSliderValue = 0.5f; },
         [&] { return player.GetAnnouncerVolume() == 0.5f && audio.GetAnnouncerVolume() == 0.5f; }},
        {22, [&] { menus.pendingSliderValue = 0.6f; },
         [&] { return player.GetMasterVolume() == 0.6f && audio.GetMasterVolume() == 0.6f; }},
        {36, [] {}, [&] { return player.GetStuntDurationChoice() == 0; }},
        {39, [] {}, [&] { return player.GetStuntDurationChoice() == 3; }},
        {45, [&] { player.SetWindowed(false); }, [&] { return player.GetWindowed(); }},
        {46, [&] { player.SetVSync(true); }, [&] { return !player.GetVSync(); }},
        // The GUI is hidden exactly while the HUD is off.
        {47, [&] { player.SetShowHud(true); },
         [&] { return !player.GetShowHud() && Vo::GuiManager::IsHidden(); }},
        {47, [] {}, [&] { return player.GetShowHud() && !Vo::GuiManager::IsHidden(); }},
        {48, [&] { gfx.bloomEnabled = true; }, [&] { return !gfx.bloomEnabled; }},
        {49, [&] { gfx.blurEnabled = false; }, [&] { return gfx.blurEnabled; }},
        {53, [&] { player.SetUsername("AZC"); }, [&] { return player.GetUsername() == "BZC"; }},
        {54, [&] { player.SetUsername("AZC"); }, [&] { return player.GetUsername() == "_ZC"; }},
        {55, [&] { player.SetUsername("AZC"); }, [&] { return player.GetUsername() == "A_C"; }},
        {58, [&] { player.SetUsername("AZC"); }, [&] { return player.GetUsername() == "AZB"; }},
        {70, [] {},
         [&] { return Variable("AutogenDifficulty") == "0.25" && Variable("In Story Mode") == "0"; }},
        {71, [] {}, [&] { return Variable("AutogenDifficulty") == "0.75"; }},
        {85, [&] { variables.GetOrCreate("Ghosts Enabled", "1")->SetText("1"); },
         [&] { return Variable("Ghosts Enabled") == "0"; }},
        {85, [&] { variables.GetOrCreate("Ghosts Enabled", "1")->SetText("0"); },
         [&] { return Variable("Ghosts Enabled") == "1"; }},
    };
    for (const auto& c : cases)
    {
        // The starting value is set right before the action, so the check passes only if this run
        // made the change.
        c.before();
        Run(c.code);
        EXPECT_TRUE(c.changed()) << "code " << c.code;
    }

    // The flight axis is saved at once.
    player.SetInvertFlightY(false);
    Run(79);
    // A separate object is filled from the save file, so the flag can only have come from disk and
    // not from the player in memory.
    Vo::PlayerData reread;
    ASSERT_TRUE(reread.LoadData(user.savePath));
    EXPECT_TRUE(reread.GetInvertFlightY());
}

// Level starts go to the registered level of their code, leaving the menus.
TEST_F(MenuActions, LevelStartsChangeToTheirLevel)
{
    for (const char* name :
         {"CreditsLevel2", "CampaignIntroLevel", "MainMenuLevel", "StuntLevel", "AutogenLevel"})
        states.RegisterLevel(new EmptyLevel, name);
    const struct
    {
        int code;
        const char* level;
    } cases[] = {{4, "CreditsLevel2"},  {26, "CampaignIntroLevel"}, {27, "CreditsLevel2"},
                 {29, "MainMenuLevel"}, {37, "StuntLevel"},         {70, "AutogenLevel"}};
    for (const auto& c : cases)
    {
        // Starting a level closes the menus, so each round needs a new main menu.
        menus.CreateMainMenu();
        // Without this, a level left from the previous round could pass for this one's result.
        states.SetNextLevelToNone();
        Run(c.code);
        // The null check comes first because FindLevel also returns null for an unknown name, and
        // two nulls would compare equal.
        ASSERT_TRUE(states.GetNextLevel()) << c.code;
        EXPECT_EQ(states.GetNextLevel(), states.FindLevel(c.level)) << c.code;
        menus.ClearAllMenus();
    }
    menus.CreateMainMenu();
    Run(4);
    EXPECT_EQ(menus.GetPages().size(), 0u);
    EXPECT_EQ(Variable("MainMenuLevel: Jump to Arcade menu"), "0");
    EXPECT_EQ(Variable("In Story Mode"), "0");

    // Setting a next level first gives the quit something to remove; otherwise null would prove
    // nothing.
    states.ChangeLevelTo("StuntLevel");
    EXPECT_EQ(Run(23), "QUIT GAME!\n");
    EXPECT_EQ(states.GetNextLevel(), nullptr);
}

// Run anyway (its button is disabled), an action whose level is not registered leaves the
// menus as they are and says so in one log line, never "not built yet".
TEST_F(MenuActions, AMissingLevelIsLoggedAndTheMenusStay)
{
    menus.CreateMainMenu();
    // Code 26 needs CampaignIntroLevel, which this test does not register.
    const std::string printed = Run(26);
    EXPECT_NE(printed.find("menu action 26: its level is not registered"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("not built"), std::string::npos) << printed;
    EXPECT_EQ(menus.GetPages().size(), 1u);
}

TEST_F(MenuActions, BackResumeAndTheAchievementReset)
{
    menus.CreateMainMenu();
    // Back on the only page is refused: the main menu stays open.
    Run(11);
    EXPECT_EQ(menus.GetPages().size(), 1u);
    menus.PushPage().kind = 3;
    Run(24);
    EXPECT_EQ(menus.GetPages().size(), 1u);
    MenuPage& downloading = menus.PushPage();
    downloading.kind = 3;
    // A locked page holds against both 11 and 12, so the count stays at two until the lock is
    // lifted.
    downloading.locked = true;
    Run(11);
    Run(12);
    EXPECT_EQ(menus.GetPages().size(), 2u);
    menus.GetTopPage()->locked = false;
    Run(11);
    EXPECT_EQ(menus.GetPages().size(), 1u);
    // Unlike 11, code 12 also closes the last page, which leaves no menu at all.
    Run(12);
    EXPECT_EQ(menus.GetPages().size(), 0u);

    menus.CreateMainMenu();
    menus.PushPage().kind = 3;
    player.MarkAchievement(2, true);
    // The reset wipes achievement 2 and then earns number 35, hence a count of one rather than
    // zero. It also closes the page it was run from, taking the stack from two pages to one.
    Run(77);
    EXPECT_EQ(player.CountCompletedAchievements(), 1);
    EXPECT_TRUE(player.IsAchievementDone(35));
    EXPECT_EQ(menus.GetPages().size(), 1u);
}

// A vehicle toggle chooses its vehicle when it is unlocked, and marks only its own toggle
// either way.
TEST_F(MenuActions, AVehicleToggleChoosesAnUnlockedVehicle)
{
    Vo::VehicleList vehicles;
    vehicles.Load(TARVIC_SOURCE_DIR "/content/VehicleData/VehicleData.xml");
    MenuPage& page = menus.PushPage();
    page.kind = 3;
    Hx::GameObject* title = menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.03f), Hx::Vec2(0.0f, 0.3f),
                                                   "Vehicles", 0, 0, 0);
    Hx::GameObject* first = menus.AddBelow(title, " Vizaviroziv", "menu_button", 98, 0.007f);
    Hx::GameObject* second = menus.AddBelow(first, " Zuviraz", "menu_button", 98, 0.007f);
    // Both toggles carry code 98, so the focused item is what tells the action which vehicle is
    // meant.
    menus.GetTopPage()->focus = second->GetHandle();
    Run(98);
    // Zuviraz is still locked, so the index stays at 0 even though its toggle is now marked.
    EXPECT_EQ(vehicles.currentIndex, 0);
    EXPECT_EQ(Button(first)->value, 0.0f);
    EXPECT_EQ(Button(second)->value, 1.0f);
    player.UnlockVehicle("Zuviraz");
    Run(98);
    EXPECT_EQ(vehicles.currentIndex, 1);
}

// The music volume set through its slider's action survives a quit and a new start: the two
// runs follow the game's start-up and shutdown (load, save at once, save at the end).
TEST_F(MenuActions, TheMusicVolumeSurvivesAQuitAndANewStart)
{
    {
        Vo::PlayerData firstRun;
        firstRun.LoadAtStartup();
        firstRun.Save();
        menus.pendingSliderValue = 0.35f;
        // The action has to write to firstRun and not to the fixture's player, since firstRun is
        // the one saved below.
        Run(19);
        EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.35f);
        firstRun.Save();
    }
    // Audio is moved away from 0.35 so that the last check can pass only if ApplySettings pushes
    // the loaded volume into it.
    audio.SetMusicVolume(1.0f);
    Vo::PlayerData secondRun;
    secondRun.LoadAtStartup();
    secondRun.ApplySettings();
    EXPECT_FLOAT_EQ(secondRun.GetMusicVolume(), 0.35f);
    EXPECT_FLOAT_EQ(audio.GetMusicVolume(), 0.35f);
}

} // namespace

namespace
{

// The message callback is a plain function pointer and can't carry state, so the code is kept at
// file level. It starts at -1, which differs from the expected 34.
int lastButtonCode = -1;
void RememberButton(Hx::IMessage* message)
{
    // The cast is valid only because the callback is registered for MenuButtonUsedMessage::Id
    // alone.
    lastButtonCode = static_cast<Vo::MenuButtonUsedMessage*>(message)->code;
}

// The codes that work on the top page's items and extras, and those that hand the code to
// the running level.
TEST_F(MenuActions, PageItemCodesAndCodesForTheLevel)
{
    MenuPage& page = menus.PushPage();
    page.kind = 3;
    Hx::GameObject* items[6] = {};
    items[0] =
        menus.CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.03f), Hx::Vec2(0.0f, 0.3f), "0", 0, 0, 0);
    // Each item hangs below the one before it, giving a column of six; the checks further down
    // rely on these positions.
    for (int i = 1; i < 6; ++i)
        items[i] = menus.AddBelow(items[i - 1], std::to_string(i), "menu_button", 0, 0.007f);
    for (int i = 0; i < 3; ++i)
        menus.GetTopPage()->extras.push_back(menus
                                                 .CreateMenuObject("menu_button", Hx::Vec2(0.1f, 0.03f),
                                                                   Hx::Vec2(0.5f, 0.1f * i), "x", 0, 0, 0)
                                                 ->GetHandle());
    // All three extras start visible, so the two found hidden after code 7 were hidden by it, and
    // the third shows where it stops.
    for (const Hx::GameObjectHandle& extra : Top().extras)
        static_cast<RenderMesh*>(extra.getNonConst()->GetComponent(RenderMesh::ComponentId))->visible = true;
    Run(7);
    const auto visible = [&](int i)
    {
        return static_cast<RenderMesh*>(
                   Top().extras[static_cast<size_t>(i)].getNonConst()->GetComponent(RenderMesh::ComponentId))
            ->visible;
    };
    EXPECT_FALSE(visible(0));
    EXPECT_FALSE(visible(1));
    EXPECT_TRUE(visible(2));

    // Gamepad turns the advanced toggle off (running the scheme's switch), Advanced turns it on.
    player.SetControlScheme(1);
    Button(items[5])->value = 1.0f;
    // The toggle is already on and the scheme already 1, so 9 must change nothing here; a second
    // switch would flip the scheme to 0.
    Run(9);
    EXPECT_EQ(player.GetControlScheme(), 1);
    Run(8);
    EXPECT_EQ(Button(items[5])->value, 0.0f);
    EXPECT_EQ(player.GetControlScheme(), 0);
    Run(9);
    EXPECT_EQ(Button(items[5])->value, 1.0f);
    EXPECT_EQ(player.GetControlScheme(), 1);

    // The values belong to items 1 to 3. Without the humvee, 83 falls back to item 1; with it,
    // item 3 is marked. Code 84 marks item 2 only once the van is unlocked, and with just the
    // humvee it lands on item 3. The van row comes last because the loop never locks the van
    // again.
    const struct
    {
        int code;
        bool humvee, van;
        float values[3];
    } choices[] = {{82, false, false, {1, 0, 0}},
                   {83, false, false, {1, 0, 0}},
                   {83, true, false, {0, 0, 1}},
                   {84, true, false, {0, 0, 1}},
                   {84, true, true, {0, 1, 0}}};
    for (const auto& c : choices)
    {
        player.SetHumveeUnlocked(c.humvee);
        if (c.van)
            player.UnlockVan();
        Run(c.code);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(Button(items[i + 1])->value, c.values[i]) << c.code << " item " << i + 1;
    }

    // The initials pass the focus to the right.
    MenuManager_::LinkHorizontal(items[0], items[1]);
    Top().focus = items[0]->GetHandle();
    // Item 0 is linked to item 1, so 59 moves the focus there. Nothing is linked to the right of
    // item 1, so 60 leaves the focus empty.
    Run(59);
    EXPECT_EQ(Top().focus.get(), items[1]);
    Run(60);
    EXPECT_EQ(Top().focus.get(), nullptr);

    // Outside the main menu the story codes go to the level, and the menus close.
    Hx::Message_System::GetInstance()->AddCallback(&RememberButton, Vo::MenuButtonUsedMessage::Id);
    Run(34);
    // The callback is removed before the checks, so it does not stay registered for later tests.
    Hx::Message_System::GetInstance()->RemoveCallback(&RememberButton, Vo::MenuButtonUsedMessage::Id);
    EXPECT_EQ(lastButtonCode, 34);
    EXPECT_TRUE(menus.GetPages().empty());
}

TEST_F(MenuActions, DisplayCodesAndTheUpdateLink)
{
    // Without display modes the browsing codes change nothing and name nothing.
    for (int code : {40, 41, 42, 43, 44})
        Run(code);
    EXPECT_FALSE(graphics.GetDisplayModeList().GetResolutionCount());

    // Only web addresses reach the browser; the game ends either way.
    states.RegisterLevel(new EmptyLevel, "MainMenuLevel");
    // A next level is set so that finding null after the action shows that the game was told to
    // end.
    states.ChangeLevelTo("MainMenuLevel");
    {
        StandInBrowser browser;
        variables.GetOrCreate("UpdateGetUrl", "")->SetText("file:///etc/passwd");
        Run(87);
        EXPECT_EQ(states.GetNextLevel(), nullptr);
        // A refusal starts nothing, so there is nothing to wait for.
        EXPECT_FALSE(std::filesystem::exists(browser.File("opened")));
    }
    StandInBrowser browser;
    variables.GetOrCreate("UpdateGetUrl", "")->SetText("https://example.invalid/get");
    Run(87);
    // The test stops here if the browser was not started, since the file read next would not have
    // been written.
    ASSERT_TRUE(browser.Opened());
    EXPECT_EQ(ReadFile(browser.File("opened")), "https://example.invalid/get\n");
}

} // namespace
