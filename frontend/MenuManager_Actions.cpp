/*
 * Runs the numbered actions behind the menu items. DoAction finds the code's entry in a table of
 * code ranges, posts the sound listed for the code and calls the entry's handler, which opens or
 * closes a page, changes a setting or leaves for a level. An entry that names a level depends on
 * that level being registered: IsActionAvailable reports it, and LeaveForLevel checks it again
 * before it clears the menus and asks the state manager for the change. Choices reach later
 * actions through named variables such as "In Story Mode" and through the manager's inMainMenu and
 * pauseBlocked flags.
 */
#include "frontend/MenuManager_.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "frontend/GuiManager.h"
#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuTexts.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ShellOpen.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr Snd::GameObjectId GlobalSoundObject = 100;
constexpr uint32_t CreditsSound = 0xB11256D8;
// The set the stunt time codes start; "Go" on it asks for the time.
const char* const StuntSet = "Stunt Mode";

struct ActionSound
{
    int code;
    uint32_t event;
};

// The sound each of these actions posts as it runs.
const ActionSound ActionSounds[] = {
    {1, 0x9517FF61},  {2, 0x73D47328},  {3, 0x4889F2C8},  {5, 0xE540D6CF},  {25, 0x10E964F0},
    {50, 0x32BDCC87}, {67, 0x6D2F177F}, {68, 0x3AF326B2}, {75, 0x84F25B2E}, {80, 0xDED94430},
};

void PostSound(uint32_t event)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(event, GlobalSoundObject);
}

// A code without a row in ActionSounds is silent. Codes that share a handler can still differ
// here: 67 has a sound and 66 has none, though both run Online.
void PostActionSound(int code)
{
    for (const ActionSound& sound : ActionSounds)
        if (sound.code == code)
            PostSound(sound.event);
}

// The variable ends up holding text whether or not it existed before; defaultText matters just to
// the creation.
void SetVariable(const char* name, const char* defaultText, const char* text)
{
    if (Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance())
        variables->GetOrCreate(name, defaultText)->SetText(text);
}

// The variable's number (its text read as a float, 0 for none), created with the default.
float VariableNumber(const char* name, const char* defaultText)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    const std::string text =
        variables ? variables->GetOrCreate(name, defaultText)->GetText().CStr() : defaultText;
    // Callers compare numbers instead of texts, so "0" and "0.0" count as the same setting. Text
    // that does not begin with a number also reads as 0.
    return std::strtof(text.c_str(), nullptr);
}

// Returns a copy, so the result does not depend on the variable keeping its text. Without the
// variable store the default comes back and nothing is created.
std::string VariableText(const char* name, const char* defaultText)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    return variables ? variables->GetOrCreate(name, defaultText)->GetText().CStr() : defaultText;
}

// Without a state manager no level counts as registered, which makes the actions that name a level
// unavailable.
bool LevelRegistered(const char* name)
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    return states && states->FindLevel(name);
}

Vo::PlayerData* Player()
{
    return Vo::PlayerData::GetInstance();
}

// Looks the object up by name on each call and does nothing if it, or its Text component, is
// absent. Handlers can therefore call this without checking which page is open.
void ShowText(const char* objectName, const std::string& text)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(objectName) : nullptr;
    Text* shown = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
    if (!shown)
        return;
    shown->text = text;
    // Layout has to follow the assignment, since it is the new string that must be laid out.
    shown->Layout();
}

// An index past the end or an item without a MenuButton is ignored. Setting the value does not run
// the item's action.
void SetItemValue(MenuPage& page, size_t index, float value)
{
    if (index < page.items.size())
        if (MenuButton* button = MenuButton::Of(page.items[index].getNonConst()))
            button->value = value;
}

// A missing item or button reads as 0, the same as a toggle that is off.
float ItemValue(const MenuPage& page, size_t index)
{
    const MenuButton* button =
        index < page.items.size() ? MenuButton::Of(page.items[index].getNonConst()) : nullptr;
    return button ? button->value : 0.0f;
}

// Unlike SetItemValue this does not check the index, so the caller must make sure the page has
// that many extras.
void SetExtraVisible(MenuPage& page, size_t index, bool visible)
{
    Hx::GameObject* object = page.extras[index].getNonConst();
    if (RenderMesh* mesh =
            object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr)
        mesh->visible = visible;
}

// Passes the code on to whoever handles the message, for actions the running level carries out
// itself. The message is a local and ends with this call.
void SendToLevel(int code)
{
    Vo::MenuButtonUsedMessage message(code);
    Hx::Message_System::GetInstance()->Send(&message);
}

} // namespace

// The handlers of the action codes, one per code or run of codes that share one. A code is
// built exactly when it has a handler here; the menu shows the items of the others disabled.
struct MenuActionTable
{
    using Handler = void (*)(MenuManager_& menus, int code);

    // Both ends of the range are included, so a single code has first equal to last.
    struct Entry
    {
        int first;
        int last;
        Handler run;
        // The level the action leaves for, when it starts one: the action waits for it to be
        // registered.
        const char* level = nullptr;
    };

    // Gives null for a code outside the table. The result points into a constant table and stays
    // valid.
    static const Entry* Find(int code);

    static void NoAction(MenuManager_&, int) { std::printf("NO_ACTION!\n"); }

    // Having this handler keeps a code in the table, so its item stays enabled although running it
    // changes nothing. The keyboard button of the controls page (code 10) is one: its picture
    // follows the focus, not the press.
    static void Nothing(MenuManager_&, int) {}

    // Restart and Continue read "In Story Mode" later to decide whether the ghost page comes
    // first.
    static void Story(MenuManager_& menus, int)
    {
        SetVariable("In Story Mode", "1", "1");
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        menus.CreatePlayTutorialMenu();
    }

    static void Controls(MenuManager_& menus, int) { menus.CreateControlsMenu(); }

    static void Options(MenuManager_& menus, int) { menus.CreateOptionsMenu(); }

    static void Credits(MenuManager_& menus, int code)
    {
        SetVariable("In Story Mode", "1", "0");
        SetVariable("TestLevel_LastLevelLoaded", "0", "0");
        // Outside the main menu a page is opened first and the level stays; from the main menu the
        // credits start at once.
        if (!menus.inMainMenu)
            menus.CreateQuitToCreditsMenu();
        else if (menus.LeaveForLevel(code))
        {
            // Code 4 has no row in ActionSounds because its sound belongs to a successful start:
            // it is posted here, after LeaveForLevel has agreed.
            PostSound(CreditsSound);
            SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "0");
        }
    }

    static void QuitGame(MenuManager_& menus, int) { menus.CreateQuitGameConfirmMenu(); }

    // Shared by codes 6 and 63. Clearing the variable drops a mark left by an earlier choice to go
    // on to the next level.
    static void QuitChoice(MenuManager_& menus, int)
    {
        SetVariable("Continuing to Next Level", "1", "0");
        menus.CreateQuitMenu();
    }

    static void ShowThirdPicture(MenuManager_& menus, int)
    {
        MenuPage* top = menus.GetTopPage();
        // SetExtraVisible indexes without a check, so the page must have its three pictures.
        if (top && top->extras.size() >= 3)
        {
            SetExtraVisible(*top, 0, false);
            SetExtraVisible(*top, 1, false);
            SetExtraVisible(*top, 2, true);
        }
    }

    // Gamepad and Advanced both show the pad picture; each turns the advanced toggle (item 5)
    // the way its label says.
    static void PadScheme(MenuManager_& menus, int code)
    {
        // Action 13 flips the scheme instead of setting it, so it may run just when the toggle
        // disagrees with the button. Code 8 with the toggle at 1 compares true with true, sets the
        // toggle to 0 and flips. Code 8 with the toggle at 0 compares false with true and does
        // nothing. Code 9 works the other way round.
        MenuPage* top = menus.GetTopPage();
        if (top && top->extras.size() >= 3 && top->items.size() >= 6 &&
            (ItemValue(*top, 5) > 0.5f) == (code == 8))
        {
            SetItemValue(*top, 5, code == 8 ? 0.0f : 1.0f);
            // This relies on the toggle matching the player's scheme beforehand, which
            // CreateControlsMenu sets up.
            menus.DoAction(13);
        }
    }

    static void Back(MenuManager_& menus, int)
    {
        // The main menu page and locked pages stay open. The manager's ClosePage makes neither
        // check, so codes 24 and 28, which call it directly, close whatever is on top.
        MenuPage* top = menus.GetTopPage();
        if (top && top->kind != MenuManager_::PageMainMenu && !top->locked)
            menus.ClosePage();
    }

    static void Resume(MenuManager_& menus, int)
    {
        // Differs from Back in having no test for the main menu page; a locked page still stays.
        MenuPage* top = menus.GetTopPage();
        if (top && !top->locked)
            menus.ClosePage();
    }

    static void SwitchControlScheme(MenuManager_&, int)
    {
        // Scheme 0 becomes 1, and anything else becomes 0.
        if (Vo::PlayerData* player = Player())
            player->SetControlScheme(player->GetControlScheme() == 0 ? 1 : 0);
    }

    static void Rumble(MenuManager_& menus, int)
    {
        // lastToggleState must already hold the toggle's new state when this action runs. It is
        // stored with the player and also handed to the input layer, which gets it even without
        // player data.
        if (Vo::PlayerData* player = Player())
            player->SetRumble(menus.lastToggleState);
        Hx::Input_::SetRumbleEnabled(menus.lastToggleState);
        // Disabling also clears the rumble, so that one already under way does not outlast the
        // setting.
        if (!menus.lastToggleState)
            Hx::Input_::ClearRumble();
    }

    // The slider's value must be in pendingSliderValue before the action runs. It goes to the
    // player data, which keeps the choice, and to the audio, which applies it; either may be
    // absent without stopping the other. Codes 19, 20 and 21 are music, effects and announcer, and
    // the final branch is 22, the master volume.
    static void Volume(MenuManager_& menus, int code)
    {
        const float value = menus.pendingSliderValue;
        Vo::PlayerData* player = Player();
        Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance();
        if (code == 19)
        {
            if (player)
                player->SetMusicVolume(value);
            if (audio)
                audio->SetMusicVolume(value);
        }
        else if (code == 20)
        {
            if (player)
                player->SetSfxVolume(value);
            if (audio)
                audio->SetSfxVolume(value);
        }
        else if (code == 21)
        {
            if (player)
                player->SetAnnouncerVolume(value);
            if (audio)
                audio->SetAnnouncerVolume(value);
        }
        else
        {
            if (player)
                player->SetMasterVolume(value);
            if (audio)
                audio->SetMasterVolume(value);
        }
    }

    static void EndGame(MenuManager_&, int)
    {
        std::printf("QUIT GAME!\n");
        // Ends the game by asking for no next level, not by exiting from inside a menu handler.
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->SetNextLevelToNone();
    }

    static void ClosePage(MenuManager_& menus, int) { menus.ClosePage(); }

    static void StartTutorial(MenuManager_& menus, int code)
    {
        std::printf("START TUTORIAL!\n");
        // Nothing below may run when the leave fails, because the menus are then still up and the
        // main menu is still the place the player is in.
        if (!menus.LeaveForLevel(code))
            return;
        // The steps depend on one another: the set has to be current before a number in it can be
        // chosen, and the data follows the number. If one step fails, the rest are skipped. The
        // level change is still pending here, so the data is in place before it happens.
        if (Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
            if (levels->SetCurrentLevelSet(0) && levels->SetCurrentLevelNumber(0))
                levels->SetCurrentLevelData();
        menus.inMainMenu = false;
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
    }

    // Same pattern as StartTutorial, except that the current level set and number are left as they
    // were.
    static void StartWithoutTutorial(MenuManager_& menus, int code)
    {
        std::printf("START GAME, NO TUT!!\n");
        if (!menus.LeaveForLevel(code))
            return;
        menus.inMainMenu = false;
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
    }

    static void GoToCredits(MenuManager_& menus, int code)
    {
        if (!menus.LeaveForLevel(code))
            return;
        // Stays set after the credits begin; LeaveToMainMenu and StoryDifficulty are the places
        // here that clear it.
        menus.pauseBlocked = true;
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "0");
    }

    static void MainMenu(MenuManager_& menus, int) { menus.LeaveToMainMenu(); }

    static void AskRestart(MenuManager_& menus, int)
    {
        SetVariable("Continuing to Next Level", "1", "0");
        menus.CreateRestartConfirmMenu();
    }

    static void Restart(MenuManager_& menus, int)
    {
        // The first test takes story mode, so when the second is reached "In Story Mode" is 0 and
        // equality means the ghosts are off. Story 0 with ghosts 1 opens the ghost page; story 0
        // with ghosts 0 restarts at once. The page gets the flags (true, false) here, (false,
        // true) from Continue and (false, false) from StartArcadeLevel.
        if (VariableNumber("In Story Mode", "0") != 0.0f ||
            VariableNumber("Ghosts Enabled", "1") == VariableNumber("In Story Mode", "0"))
            menus.RestartLevel();
        else if (const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
            menus.CreateGhostSelectMenu(true, false, levels->GetCurrentLevelFile());
    }

    static void StoryDifficulty(MenuManager_& menus, int code)
    {
        // From the main menu the story is started here. Inside a level the code is sent to the
        // level, which has to act on it.
        if (menus.inMainMenu)
        {
            // Indexed by code - 33, so the table range 33 to 35 must match the three names: code
            // 34 gives index 1, "Challenging Story".
            static const char* const Stories[] = {"Casual Story", "Challenging Story", "Hardcore Story"};
            Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
            if (!levels || !levels->StartLevelSet(Stories[code - 33]))
            {
                Debug::Log(__FILE__, __LINE__, "MenuManager_::DoAction", "menu action %d: no level set [%s]",
                           code, Stories[code - 33]);
                // Returning before Leave keeps the page up when the set cannot start. The entry
                // names no level, so this check stands in for the one in LeaveForLevel.
                return;
            }
            Hx::Input_::PauseRumble(false, 0);
            menus.pauseBlocked = false;
        }
        else
        {
            SendToLevel(code);
        }
        menus.Leave();
        menus.inMainMenu = false;
    }

    static void Stunt(MenuManager_& menus, int code)
    {
        // Codes 36 to 39 become choices 0 to 3. The choice is stored before the leave is tried and
        // remains if that fails.
        if (Vo::PlayerData* player = Player())
            player->SetStuntDurationChoice(code - 36);
        if (!menus.LeaveForLevel(code))
            return;
        // The set makes its first record current; the stunt level is the one that runs.
        if (Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
            levels->StartLevelSet(StuntSet);
        // Asks a second time, after StartLevelSet, so that the stunt level is the last one
        // requested. Neither pointer can be null here: LeaveForLevel succeeded, so the entry and
        // the state manager both exist.
        Hx::GameStateManager_::GetInstance()->ChangeLevelTo(Find(code)->level);
        menus.inMainMenu = false;
        SetVariable("In Story Mode", "0", "0");
    }

    static void DisplayMode(MenuManager_&, int code)
    {
        Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        if (!graphics)
            return;
        // These codes step a choice in the mode list and update the labels; action 44 is what
        // applies it.
        Vo::DisplayModeList& modes = graphics->GetDisplayModeList();
        if (code == 40)
            modes.NextResolution();
        else if (code == 41)
            modes.PrevResolution();
        else if (code == 42)
            modes.NextRefreshRate();
        else
            modes.PrevRefreshRate();
        // Stepping the refresh rate leaves the resolution's label as it is. The rate's label is
        // rewritten in both cases, since the rate on offer may differ after a resolution step.
        if (code <= 41)
            ShowText("menu_res", modes.GetResolutionName());
        ShowText("menu_freq", modes.GetRefreshRateName());
    }

    static void Apply(MenuManager_&, int)
    {
        Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        const Vo::PlayerData* player = Player();
        if (!graphics || !player)
            return;
        // Both results are stored before they are combined. Written straight into the condition, a
        // changed mode would short-circuit the || and the windowed and VSync settings would not be
        // handed over.
        const bool modeChanged = graphics->GetDisplayModeList().ApplyCursor();
        const bool presentationChanged =
            graphics->SetWindowedVSync(player->GetWindowed(), player->GetVSync());
        // One reset serves both kinds of change, and none happens if nothing changed.
        if (modeChanged || presentationChanged)
            graphics->ResetDevice();
    }

    static void DisplaySwitch(MenuManager_&, int code)
    {
        Vo::PlayerData* player = Player();
        Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        // Windowed and VSync are just stored in the player data here and reach the graphics
        // through Apply. The HUD, bloom and blur switches below are passed on at once.
        if (code == 45 && player)
            player->SetWindowed(!player->GetWindowed());
        else if (code == 46 && player)
            player->SetVSync(!player->GetVSync());
        else if (code == 47 && player)
        {
            // The setting is read again after the flip, so SetHidden gets the opposite of the new
            // value: a HUD that was shown is stored as false and hidden with true.
            player->SetShowHud(!player->GetShowHud());
            Vo::GuiManager::SetHidden(!player->GetShowHud());
        }
        else if (code == 48 && graphics)
            graphics->bloomEnabled = !graphics->bloomEnabled;
        else if (code == 49 && graphics)
            graphics->blurEnabled = !graphics->blurEnabled;
    }

    // ">" raises the quality toward High, "<" lowers it toward Low; the renderer takes it at once.
    static void GraphicsQuality(MenuManager_&, int code)
    {
        Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        if (!graphics)
            return;
        // High is the lower bound, so a better quality has the smaller number and code 102
        // subtracts. At High, another 102 is clamped and changes nothing; the same holds for 103
        // at Low.
        const int level = std::clamp(graphics->GetGraphicsQuality() + (code == 102 ? -1 : 1),
                                     static_cast<int>(Vo::GraphicsQuality::High),
                                     static_cast<int>(Vo::GraphicsQuality::Low));
        graphics->SetGraphicsQuality(level);
        ShowText("menu_quality", MenuTexts::GraphicsQualityName(level));
    }

    static void Results(MenuManager_& menus, int)
    {
        if (const Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
            menus.CreateResultsMenu(scores->ghostCategory, -1, true);
    }

    static void Continue(MenuManager_& menus, int)
    {
        // The ghost page comes first when story mode is off, ghosts are on and the set has another
        // level. With story mode known to be 0, the inequality simply means the ghosts are on. In
        // the other cases, missing level data included, the game goes straight on.
        if (const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
            levels && VariableNumber("In Story Mode", "0") == 0.0f &&
            VariableNumber("Ghosts Enabled", "1") != VariableNumber("In Story Mode", "0") &&
            !levels->IsLastLevelInSet())
            menus.CreateGhostSelectMenu(false, true, levels->GetNextLevelFile());
        else
            menus.ContinueToNextLevel();
    }

    static void NameEntry(MenuManager_& menus, int) { menus.CreateNameEntryMenu(); }

    static void StepLetter(MenuManager_&, int code)
    {
        Vo::PlayerData* player = Player();
        if (!player)
            return;
        // Two codes serve each letter: 53 and 54 give position 0, 55 and 56 position 1, 57 and 58
        // position 2. The odd code of a pair passes true, so 56 steps position 1 with false.
        const unsigned position = static_cast<unsigned>(code - 53) / 2;
        player->StepInitialLetter(position, code % 2 == 1);
        // The object names must end in the same zero-based position. The username has to be at
        // least that many characters long, since substr throws for a start past the end.
        ShowText(("NameEntry_Initial" + std::to_string(position)).c_str(),
                 player->GetUsername().substr(position, 1));
    }

    static void NextLetter(MenuManager_& menus, int)
    {
        MenuPage* top = menus.GetTopPage();
        if (!top)
            return;
        MenuButton* focused = MenuButton::Of(top->focus.getNonConst());
        // The focus follows the Right link set up between the letter buttons. If no button has the
        // focus, the handle becomes empty and nothing is focused below.
        top->focus = focused ? focused->neighbours[MenuButton::Right] : Hx::GameObjectHandle();
        if (MenuButton* next = MenuButton::Of(top->focus.getNonConst()))
            next->Focus();
    }

    static void Accept(MenuManager_& menus, int code)
    {
        // The result is committed before the page closes and before the level hears code 62, so
        // the level can rely on it being recorded.
        if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
            scores->CommitCurrentResult();
        menus.ClosePage();
        SendToLevel(code);
    }

    static void Category(MenuManager_& menus, int code)
    {
        // Code 64 steps forward and 65 back from the category now shown.
        if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
            menus.ShowScoreCategory(scores->NextCategory(scores->scoreCategory, code == 64 ? 1 : -1),
                                    menus.inMainMenu);
    }

    static void Arcade(MenuManager_& menus, int) { menus.CreateLevelSelectMenu(); }

    static void LevelSet(MenuManager_& menus, int)
    {
        MenuPage* top = menus.GetTopPage();
        // The focused item's own text is the set's name. It is passed as a copy, so it does not
        // depend on the Text component while the page is being updated.
        if (Hx::GameObject* focused = top ? top->focus.getNonConst() : nullptr)
            if (const Text* set = static_cast<Text*>(focused->GetComponent(Text::ComponentId)))
                menus.UpdateLevelSelectMenu(std::string(set->text));
        // The focus moves even if no set name was found; the size test keeps index 4 in range.
        if (top && top->items.size() > 4)
            top->focus = top->items[4];
    }

    static void GeneratedTrack(MenuManager_& menus, int code)
    {
        // Code 70 stores 0.25 and 71 stores 0.75. The variables are written before the leave, so
        // they are ready when the level starts, and they remain if the leave fails.
        SetVariable("AutogenDifficulty", "0.0", code == 70 ? "0.25" : "0.75");
        SetVariable("In Story Mode", "0", "0");
        if (Vo::PlayerData* player = Player())
            player->SetStuntDurationChoice(1);
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        if (menus.LeaveForLevel(code))
            menus.inMainMenu = false;
    }

    static void BrowseLevel(MenuManager_& menus, int code)
    {
        // From level 0, code 72 gives -1 and the page is left alone.
        if (const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
            if (const int number = levels->GetCurrentLevel() + (code == 72 ? -1 : 1); number >= 0)
                menus.UpdateLevelSelectMenu(number);
    }

    static void Go(MenuManager_& menus, int) { menus.StartArcadeLevel(); }

    static void Achievements(MenuManager_& menus, int) { menus.CreateAchievementsMenu(); }

    static void AskResetAchievements(MenuManager_& menus, int) { menus.CreateResetAchievementsMenu(); }

    static void ResetAchievements(MenuManager_& menus, int)
    {
        if (Vo::PlayerData* player = Player())
        {
            player->ResetAchievements();
            Debug::Verbose("[menu] achievements reset: %d earned", player->CountCompletedAchievements());
        }
        // The list is recoloured after the reset so that it shows the new state once the question
        // closes.
        menus.ColourAchievementList();
        // Closing goes through Back, so a locked page would stay open.
        menus.DoAction(11);
    }

    static void FriendGroup(MenuManager_& menus, int) { menus.CreateFriendGroupMenu(); }

    static void InvertFlight(MenuManager_&, int)
    {
        if (Vo::PlayerData* player = Player())
            player->SetInvertFlightYAndSave(!player->GetInvertFlightY());
    }

    static void AskMainMenu(MenuManager_& menus, int) { menus.CreateQuitToMainMenu(); }

    static void Vehicles(MenuManager_& menus, int) { menus.CreateVehicleSelectMenu(); }

    static void VehicleChoice(MenuManager_& menus, int code)
    {
        MenuPage* top = menus.GetTopPage();
        const Vo::PlayerData* player = Player();
        // Code 82 needs no unlocking; 83 and 84 do, and without player data they are refused. A
        // refused choice leaves the toggles as they were.
        if (top && top->items.size() >= 4 &&
            (code == 82 || (code == 83 && player && player->IsHumveeUnlocked()) ||
             (code == 84 && player && player->IsVanUnlocked())))
        {
            // The toggles act as a radio group, and their order differs from the codes: 84 is item
            // 2 and 83 is item 3. The current vehicle is changed by SelectVehicle, not here.
            SetItemValue(*top, 1, code == 82 ? 1.0f : 0.0f);
            SetItemValue(*top, 2, code == 84 ? 1.0f : 0.0f);
            SetItemValue(*top, 3, code == 83 ? 1.0f : 0.0f);
        }
    }

    static void GhostsSwitch(MenuManager_&, int)
    {
        // Any number other than 0 counts as on. A variable that does not exist yet is created as
        // "1" and so becomes "0" on the first press.
        SetVariable("Ghosts Enabled", "1", VariableNumber("Ghosts Enabled", "1") != 0.0f ? "0" : "1");
    }

    static void GetUpdate(MenuManager_&, int)
    {
        // The address comes from the web site: the browser opens only web addresses.
        Hx::ShellOpen(VariableText("UpdateGetUrl", "").c_str());
        // The game then closes the same way as for action 23, whether or not the browser opened.
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->SetNextLevelToNone();
    }

    static void LocalOrDeveloperGhosts(MenuManager_& menus, int code)
    {
        menus.SelectGhostCategory(code == 89 ? Vo::ScoreCategory_Local : Vo::ScoreCategory_Developer);
    }

    static void Vehicle(MenuManager_& menus, int) { menus.SelectVehicle(menus.GetTopPage()); }

    static void Online(MenuManager_& menus, int code) { menus.DoOnlineAction(code); }
};

namespace
{

// The ranges run from 0 to 103 without gaps or overlaps; Find takes the first match, so an overlap
// would hide the later entry. Several handlers compute an index or choice from the code, such as
// code - 33 or (code - 53) / 2, so a range cannot be moved or widened without changing its
// handler. A level name here both disables the item while the level is unregistered and tells
// LeaveForLevel where to go.
const MenuActionTable::Entry Entries[] = {
    {0, 0, &MenuActionTable::NoAction},
    {1, 1, &MenuActionTable::Story},
    {2, 2, &MenuActionTable::Controls},
    {3, 3, &MenuActionTable::Options},
    {4, 4, &MenuActionTable::Credits, "CreditsLevel2"},
    {5, 5, &MenuActionTable::QuitGame},
    {6, 6, &MenuActionTable::QuitChoice},
    {7, 7, &MenuActionTable::ShowThirdPicture},
    {8, 9, &MenuActionTable::PadScheme},
    {10, 10, &MenuActionTable::Nothing},
    {11, 11, &MenuActionTable::Back},
    {12, 12, &MenuActionTable::Resume},
    {13, 13, &MenuActionTable::SwitchControlScheme},
    {14, 17, &MenuActionTable::Nothing},
    {18, 18, &MenuActionTable::Rumble},
    {19, 22, &MenuActionTable::Volume},
    {23, 23, &MenuActionTable::EndGame},
    {24, 24, &MenuActionTable::ClosePage},
    {25, 25, &MenuActionTable::StartTutorial, "TutorialLevel"},
    {26, 26, &MenuActionTable::StartWithoutTutorial, "CampaignIntroLevel"},
    {27, 27, &MenuActionTable::GoToCredits, "CreditsLevel2"},
    {28, 28, &MenuActionTable::ClosePage},
    {29, 29, &MenuActionTable::MainMenu},
    {30, 31, &MenuActionTable::AskRestart},
    {32, 32, &MenuActionTable::Restart},
    {33, 35, &MenuActionTable::StoryDifficulty},
    {36, 39, &MenuActionTable::Stunt, "StuntLevel"},
    {40, 43, &MenuActionTable::DisplayMode},
    {44, 44, &MenuActionTable::Apply},
    {45, 49, &MenuActionTable::DisplaySwitch},
    {50, 50, &MenuActionTable::Results},
    {51, 51, &MenuActionTable::Continue},
    {52, 52, &MenuActionTable::NameEntry},
    {53, 58, &MenuActionTable::StepLetter},
    {59, 61, &MenuActionTable::NextLetter},
    {62, 62, &MenuActionTable::Accept},
    {63, 63, &MenuActionTable::QuitChoice},
    {64, 65, &MenuActionTable::Category},
    {66, 67, &MenuActionTable::Online},
    {68, 68, &MenuActionTable::Arcade},
    {69, 69, &MenuActionTable::LevelSet},
    {70, 71, &MenuActionTable::GeneratedTrack, "AutogenLevel"},
    {72, 73, &MenuActionTable::BrowseLevel},
    {74, 74, &MenuActionTable::Go},
    {75, 75, &MenuActionTable::Achievements},
    {76, 76, &MenuActionTable::AskResetAchievements},
    {77, 77, &MenuActionTable::ResetAchievements},
    {78, 78, &MenuActionTable::Nothing},
    {79, 79, &MenuActionTable::InvertFlight},
    {80, 80, &MenuActionTable::AskMainMenu},
    {81, 81, &MenuActionTable::Vehicles},
    {82, 84, &MenuActionTable::VehicleChoice},
    {85, 85, &MenuActionTable::GhostsSwitch},
    {86, 86, &MenuActionTable::Online},
    {87, 87, &MenuActionTable::GetUpdate},
    {88, 88, &MenuActionTable::FriendGroup},
    {89, 89, &MenuActionTable::LocalOrDeveloperGhosts},
    {90, 90, &MenuActionTable::Online},
    {91, 91, &MenuActionTable::LocalOrDeveloperGhosts},
    {92, 93, &MenuActionTable::Online},
    {94, 95, &MenuActionTable::Nothing},
    {96, 97, &MenuActionTable::Online},
    {98, 98, &MenuActionTable::Vehicle},
    {99, 101, &MenuActionTable::Online},
    {102, 103, &MenuActionTable::GraphicsQuality},
};

} // namespace

// Codes such as -1 or 104 match no range and give null.
const MenuActionTable::Entry* MenuActionTable::Find(int code)
{
    for (const Entry& entry : Entries)
        if (code >= entry.first && code <= entry.last)
            return &entry;
    return nullptr;
}

bool MenuManager_::IsActionAvailable(int code)
{
    const MenuActionTable::Entry* entry = MenuActionTable::Find(code);
    // An entry without a level is available at any time. Code 26, for example, also needs
    // "CampaignIntroLevel" to be registered.
    return entry && (!entry->level || LevelRegistered(entry->level));
}

void MenuManager_::DoAction(int code)
{
    const MenuActionTable::Entry* entry = MenuActionTable::Find(code);
    // Unknown codes are dropped without a sound or a log line.
    if (!entry)
        return;
    Debug::Verbose("[menu] action %d", code);
    // The sound comes before the handler and does not depend on its outcome: code 25 is heard even
    // if the tutorial level turns out to be unregistered.
    PostActionSound(code);
    // A handler may call DoAction again, as 8 and 9 do with 13 and 77 does with 11.
    entry->run(*this, code);
}

// Leaves inMainMenu alone, so a handler that starts a level has to clear it itself.
void MenuManager_::Leave()
{
    ClearAllMenus();
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
}

// The level changes in the state manager's next update. Its items are disabled while the level
// is not registered; run anyway, the action leaves the menus as they are.
bool MenuManager_::LeaveForLevel(int code)
{
    const MenuActionTable::Entry* entry = MenuActionTable::Find(code);
    // The check comes before Leave, since the menus could not be brought back after a refusal. It
    // also proves that the state manager exists for the call below.
    if (!entry || !entry->level || !LevelRegistered(entry->level))
    {
        Debug::Log(__FILE__, __LINE__, "MenuManager_::DoAction",
                   "menu action %d: its level is not registered", code);
        return false;
    }
    Leave();
    Hx::GameStateManager_::GetInstance()->ChangeLevelTo(entry->level);
    return true;
}

// Go: a locked level does not start, and the page says so with the refusal sound and what
// unlocks it (finishing the level before it, which unlocks the next); the ghosts to race are
// chosen first when they are on.
void MenuManager_::StartArcadeLevel()
{
    const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    const Vo::LevelData* level = levels ? levels->GetCurrentLevelData() : nullptr;
    if (!level)
        return;
    // A locked level returns before any variable or player setting is touched.
    if (!Vo::AllLevelData::IsLevelUnlocked(*level))
    {
        PostSound(RefusalSound);
        // Remembers which level was refused, and the number also serves to find the one before it.
        refusedLevel = levels->GetCurrentLevel();
        const Vo::LevelSet* set = levels->GetCurrentLevelSet();
        // Refusing level 3 names levels[2]. Refusing level 0 gives -1, which falls back to the
        // general sentence, as does a missing set.
        const int before = refusedLevel - 1;
        ShowText("Selected LevelSet Description",
                 set && before >= 0 && before < static_cast<int>(set->levels.size())
                     ? "Locked: finish " + set->levels[static_cast<size_t>(before)].name + " to unlock it."
                     : std::string("Locked: finish the levels before it to unlock it."));
        return;
    }
    if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
        scores->GetScoreSet(level->fileKey, Vo::ScoreCategory_Local);
    SetVariable("In Story Mode", "0", "0");
    // Choice 1 is the default; in the stunt set, the time page opened below can replace it through
    // codes 36 to 39.
    if (Vo::PlayerData* player = Player())
        player->SetStuntDurationChoice(1);
    SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
    // The stunt set is tested first, so its time page opens even when the ghosts are on.
    if (const Vo::LevelSet* set = levels->GetCurrentLevelSet(); set && set->name == StuntSet)
        CreateStuntTimeMenu();
    else if (VariableNumber("Ghosts Enabled", "1") != 0.0f)
        CreateGhostSelectMenu(false, false, level->fileKey);
    else
        StartSelectedLevel();
}

// The toggle's label, without the blank its box covers, names the vehicle; a locked one
// marks its toggle but stays unchosen.
void MenuManager_::SelectVehicle(MenuPage* top)
{
    Vo::VehicleList* vehicles = Vo::VehicleList::GetInstance();
    Hx::GameObject* focused = top ? top->focus.getNonConst() : nullptr;
    // A label implies a focused object and so a page, which is why top can be dereferenced further
    // down.
    const Text* label = focused ? static_cast<Text*>(focused->GetComponent(Text::ComponentId)) : nullptr;
    if (!vehicles || !label || label->text.empty())
        return;
    // Drops the leading blank. The empty label was turned away above, so position 1 is valid.
    const int index = vehicles->FindVehicle(label->text.substr(1));
    if (index < 0)
        return;
    const Vo::PlayerData* player = Player();
    // Without player data the vehicle counts as unlocked.
    if (!player || player->IsVehicleUnlocked(label->text))
        vehicles->SetCurrentVehicle(index);
    // Vehicle toggles begin at item 1. Choosing index 2 sets item 3 to 1 and the others to 0, and
    // this happens for a locked vehicle too.
    for (int vehicle = 0; vehicle < vehicles->GetVehicleCount(); ++vehicle)
        SetItemValue(*top, static_cast<size_t>(vehicle) + 1, vehicle == index ? 1.0f : 0.0f);
}

void MenuManager_::ClosePage()
{
    // The page's objects are destroyed while it is still on top; after PopPage, GetTopPage would
    // no longer give this page.
    if (MenuPage* top = GetTopPage())
        DestroyPage(*top);
    PopPage();
}

void MenuManager_::LeaveToMainMenu()
{
    std::printf("BUT_MAIN!\n");
    // The change is requested without clearing the menus or checking that the level is registered,
    // unlike LeaveForLevel.
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->ChangeLevelTo("MainMenuLevel");
    // Undoes the block that GoToCredits sets.
    pauseBlocked = false;
}
