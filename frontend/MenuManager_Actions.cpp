#include "frontend/MenuManager_.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "frontend/GuiManager.h"
#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "frontend/menus/MenuButton.h"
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

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

constexpr Snd::GameObjectId GlobalSoundObject = 100;
constexpr uint32_t RestartSound = 0x4EE1A7C4;
constexpr uint32_t CreditsSound = 0xB11256D8;

struct ActionSound
{
    int code;
    uint32_t event;
};

// The sound each of these actions posts as it runs.
const ActionSound ActionSounds[] = {
    {1, 0x9517FF61}, {2, 0x73D47328}, {3, 0x4889F2C8}, {5, 0xE540D6CF}, {25, 0x10E964F0},
    {50, 0x32BDCC87}, {67, 0x6D2F177F}, {68, 0x3AF326B2}, {75, 0x84F25B2E}, {80, 0xDED94430},
};

void PostSound(uint32_t event)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(event, GlobalSoundObject);
}

void PostActionSound(int code)
{
    for (const ActionSound& sound : ActionSounds)
        if (sound.code == code)
            PostSound(sound.event);
}

void SetVariable(const char* name, const char* defaultText, const char* text)
{
    if (Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance())
        variables->GetOrCreate(name, defaultText)->SetText(text);
}

// The variable's number (its text read as a float, 0 for none), created with the default.
float VariableNumber(const char* name, const char* defaultText)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    const std::string text = variables ? variables->GetOrCreate(name, defaultText)->GetText().CStr() : defaultText;
    return std::strtof(text.c_str(), nullptr);
}

std::string VariableText(const char* name, const char* defaultText)
{
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    return variables ? variables->GetOrCreate(name, defaultText)->GetText().CStr() : defaultText;
}

// What an action needs of a piece of the game that is not built yet: the action is logged
// and does nothing more.
void NotBuilt(int code, const char* what)
{
    std::printf("menu action %d: %s is not built yet\n", code, what);
}

bool LevelRegistered(const char* name)
{
    const Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    return states && states->FindLevel(name);
}

Vo::PlayerData* Player()
{
    return Vo::PlayerData::GetInstance();
}

void ShowText(const char* objectName, const std::string& text)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(objectName) : nullptr;
    Text* shown = object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
    if (!shown)
        return;
    shown->text = text;
    shown->Layout();
}

void SetItemValue(MenuPage& page, size_t index, float value)
{
    if (index < page.items.size())
        if (MenuButton* button = MenuButton::Of(page.items[index].getNonConst()))
            button->value = value;
}

float ItemValue(const MenuPage& page, size_t index)
{
    const MenuButton* button = index < page.items.size() ? MenuButton::Of(page.items[index].getNonConst()) : nullptr;
    return button ? button->value : 0.0f;
}

void SetExtraVisible(MenuPage& page, size_t index, bool visible)
{
    Hx::GameObject* object = page.extras[index].getNonConst();
    if (RenderMesh* mesh = object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr)
        mesh->visible = visible;
}

void SendToLevel(int code)
{
    Vo::MenuButtonUsedMessage message(code);
    Hx::Message_System::GetInstance()->Send(&message);
}

} // namespace

void MenuManager_::DoAction(int code)
{
    Debug::Verbose("[menu] action %d", code);
    PostActionSound(code);
    MenuPage* top = GetTopPage();
    Vo::PlayerData* player = Player();
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    Vo::AudioLogic* audio = Vo::AudioLogic::GetInstance();
    switch (code)
    {
    case 0:
        std::printf("NO_ACTION!\n");
        break;
    case 1:
        SetVariable("In Story Mode", "1", "1");
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        NotBuilt(code, "the \"Play Tutorial?\" page");
        break;
    case 2:
        NotBuilt(code, "the controls page");
        break;
    case 3:
        NotBuilt(code, "the options page");
        break;
    case 4:
        SetVariable("In Story Mode", "1", "0");
        SetVariable("TestLevel_LastLevelLoaded", "0", "0");
        if (!inMainMenu)
            NotBuilt(code, "the \"Quit To Credits Screen?\" page");
        else if (LeaveForLevel(code, "CreditsLevel2"))
        {
            PostSound(CreditsSound);
            SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "0");
        }
        break;
    case 5:
        NotBuilt(code, "the \"Quit Game?\" page");
        break;
    case 6:
    case 63:
        SetVariable("Continuing to Next Level", "1", "0");
        NotBuilt(code, "the quit choice page");
        break;
    case 7:
        if (top && top->extras.size() >= 3)
        {
            SetExtraVisible(*top, 0, false);
            SetExtraVisible(*top, 1, false);
            SetExtraVisible(*top, 2, true);
        }
        break;
    case 8:
    case 9:
        // Gamepad and Advanced both show the pad picture; each turns the advanced toggle
        // (item 5) the way its label says.
        if (top && top->extras.size() >= 3 && top->items.size() >= 6 &&
            (ItemValue(*top, 5) > 0.5f) == (code == 8))
        {
            SetItemValue(*top, 5, code == 8 ? 0.0f : 1.0f);
            DoAction(13);
        }
        break;
    case 11:
        if (top && top->kind != PageMainMenu && !top->locked)
            ClosePage();
        break;
    case 12:
        if (top && !top->locked)
            ClosePage();
        break;
    case 13:
        if (player)
            player->SetControlScheme(player->GetControlScheme() == 0 ? 1 : 0);
        break;
    case 18:
        if (player)
            player->SetRumble(lastToggleState);
        Hx::Input_::SetRumbleEnabled(lastToggleState);
        if (!lastToggleState)
            Hx::Input_::ClearRumble();
        break;
    case 19:
        if (player)
            player->SetMusicVolume(pendingSliderValue);
        if (audio)
            audio->SetMusicVolume(pendingSliderValue);
        break;
    case 20:
        if (player)
            player->SetSfxVolume(pendingSliderValue);
        if (audio)
            audio->SetSfxVolume(pendingSliderValue);
        break;
    case 21:
        if (player)
            player->SetAnnouncerVolume(pendingSliderValue);
        if (audio)
            audio->SetAnnouncerVolume(pendingSliderValue);
        break;
    case 22:
        if (player)
            player->SetMasterVolume(pendingSliderValue);
        if (audio)
            audio->SetMasterVolume(pendingSliderValue);
        break;
    case 23:
        std::printf("QUIT GAME!\n");
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->SetNextLevelToNone();
        break;
    case 24:
    case 28:
        ClosePage();
        break;
    case 25:
        std::printf("START TUTORIAL!\n");
        if (LeaveForLevel(code, "TutorialLevel"))
        {
            if (Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
                if (levels->SetCurrentLevelSet(0) && levels->SetCurrentLevelNumber(0))
                    levels->SetCurrentLevelData();
            inMainMenu = false;
            SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        }
        break;
    case 26:
        std::printf("START GAME, NO TUT!!\n");
        if (LeaveForLevel(code, "CampaignIntroLevel"))
        {
            inMainMenu = false;
            SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        }
        break;
    case 27:
        if (LeaveForLevel(code, "CreditsLevel2"))
        {
            pauseBlocked = true;
            SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "0");
        }
        break;
    case 29:
        LeaveToMainMenu();
        break;
    case 30:
    case 31:
        // The restart acts at once until the "Restart Current Level?" page is built.
        SetVariable("Continuing to Next Level", "1", "0");
        RestartLevel();
        break;
    case 32:
        if (VariableNumber("In Story Mode", "0") != 0.0f ||
            VariableNumber("Ghosts Enabled", "1") == VariableNumber("In Story Mode", "0"))
            RestartLevel();
        else
            NotBuilt(code, "the ghost selection page");
        break;
    case 33:
    case 34:
    case 35:
        if (inMainMenu)
        {
            static const char* const Stories[] = {"Casual Story", "Challenging Story", "Hardcore Story"};
            Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
            if (!levels || !levels->StartLevelSet(Stories[code - 33]))
            {
                NotBuilt(code, Stories[code - 33]);
                break;
            }
            Hx::Input_::PauseRumble(false, 0);
            pauseBlocked = false;
        }
        else
        {
            SendToLevel(code);
        }
        Leave();
        inMainMenu = false;
        break;
    case 36:
    case 37:
    case 38:
    case 39:
        if (player)
            player->SetStuntDurationChoice(code - 36);
        if (LeaveForLevel(code, "StuntLevel"))
        {
            // The set makes its first record current; the stunt level is the one that runs.
            if (Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance())
                levels->StartLevelSet("Stunt Mode");
            Hx::GameStateManager_::GetInstance()->ChangeLevelTo("StuntLevel");
            inMainMenu = false;
            SetVariable("In Story Mode", "0", "0");
        }
        break;
    case 40:
    case 41:
    case 42:
    case 43:
        if (graphics)
        {
            Vo::DisplayModeList& modes = graphics->GetDisplayModeList();
            if (code == 40)
                modes.NextResolution();
            else if (code == 41)
                modes.PrevResolution();
            else if (code == 42)
                modes.NextRefreshRate();
            else
                modes.PrevRefreshRate();
            if (code <= 41)
                ShowText("menu_res", modes.GetResolutionName());
            ShowText("menu_freq", modes.GetRefreshRateName());
        }
        break;
    case 44:
        if (graphics && player)
        {
            const bool modeChanged = graphics->GetDisplayModeList().ApplyCursor();
            const bool presentationChanged = graphics->SetWindowedVSync(player->GetWindowed(), player->GetVSync());
            if (modeChanged || presentationChanged)
                graphics->ResetDevice();
        }
        break;
    case 45:
        if (player)
            player->SetWindowed(!player->GetWindowed());
        break;
    case 46:
        if (player)
            player->SetVSync(!player->GetVSync());
        break;
    case 47:
        if (player)
        {
            player->SetShowHud(!player->GetShowHud());
            Vo::GuiManager::SetHidden(!player->GetShowHud());
        }
        break;
    case 48:
        if (graphics)
            graphics->bloomEnabled = !graphics->bloomEnabled;
        break;
    case 49:
        if (graphics)
            graphics->blurEnabled = !graphics->blurEnabled;
        break;
    case 50:
        NotBuilt(code, "the results page");
        break;
    case 51:
        NotBuilt(code, "continuing to the next level");
        break;
    case 52:
        NotBuilt(code, "the name entry page");
        break;
    case 53:
    case 54:
    case 55:
    case 56:
    case 57:
    case 58:
        if (player)
        {
            const unsigned position = static_cast<unsigned>(code - 53) / 2;
            player->StepInitialLetter(position, code % 2 == 1);
            ShowText(("NameEntry_Initial" + std::to_string(position)).c_str(),
                     player->GetUsername().substr(position, 1));
        }
        break;
    case 59:
    case 60:
    case 61:
        if (top)
        {
            MenuButton* focused = MenuButton::Of(top->focus.getNonConst());
            top->focus = focused ? focused->neighbours[MenuButton::Right] : Hx::GameObjectHandle();
            if (MenuButton* next = MenuButton::Of(top->focus.getNonConst()))
                next->Focus();
        }
        break;
    case 62:
        if (Vo::LocalScores* scores = Vo::LocalScores::GetInstance())
            scores->CommitCurrentResult();
        ClosePage();
        SendToLevel(code);
        break;
    case 64:
    case 65:
        NotBuilt(code, "the score categories");
        break;
    case 66:
        NotBuilt(code, "posting a result");
        break;
    case 67:
        NotBuilt(code, "the web site's feedback page");
        break;
    case 68:
        NotBuilt(code, "the level select page");
        break;
    case 69:
    case 72:
    case 73:
    case 74:
        NotBuilt(code, "the level select page");
        break;
    case 70:
    case 71:
        SetVariable("AutogenDifficulty", "0.0", code == 70 ? "0.25" : "0.75");
        SetVariable("In Story Mode", "0", "0");
        if (player)
            player->SetStuntDurationChoice(1);
        SetVariable("MainMenuLevel: Jump to Arcade menu", "1", "1");
        if (LeaveForLevel(code, "AutogenLevel"))
            inMainMenu = false;
        break;
    case 75:
        NotBuilt(code, "the achievements page");
        break;
    case 76:
        NotBuilt(code, "the \"Reset ALL Achievements?\" page");
        break;
    case 77:
        if (player)
            player->ResetAchievements();
        DoAction(11);
        break;
    case 79:
        if (player)
            player->SetInvertFlightYAndSave(!player->GetInvertFlightY());
        break;
    case 80:
        // Leaves at once until the "Quit To Main Menu?" page is built.
        LeaveToMainMenu();
        break;
    case 81:
        NotBuilt(code, "the vehicle select page");
        break;
    case 82:
    case 83:
    case 84:
        if (top && top->items.size() >= 4 &&
            (code == 82 || (code == 83 && player && player->IsHumveeUnlocked()) ||
             (code == 84 && player && player->IsVanUnlocked())))
        {
            SetItemValue(*top, 1, code == 82 ? 1.0f : 0.0f);
            SetItemValue(*top, 2, code == 84 ? 1.0f : 0.0f);
            SetItemValue(*top, 3, code == 83 ? 1.0f : 0.0f);
        }
        break;
    case 85:
        SetVariable("Ghosts Enabled", "1", VariableNumber("Ghosts Enabled", "1") != 0.0f ? "0" : "1");
        break;
    case 86:
        NotBuilt(code, "the update page");
        break;
    case 87:
        // The address comes from the web site: the browser opens only web addresses.
        Hx::ShellOpen(VariableText("UpdateGetUrl", "").c_str());
        if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
            states->SetNextLevelToNone();
        break;
    case 88:
        NotBuilt(code, "the friend group page");
        break;
    case 89:
    case 90:
    case 91:
    case 92:
    case 93:
        NotBuilt(code, "the ghost selection");
        break;
    case 96:
    case 97:
        NotBuilt(code, "the web-site transfers");
        break;
    case 98:
        SelectVehicle(top);
        break;
    case 99:
    case 100:
    case 101:
        NotBuilt(code, "the update notice");
        break;
    default:
        // 10, 14 to 17, 78, 94 and 95 do nothing.
        break;
    }
}

void MenuManager_::Leave()
{
    ClearAllMenus();
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
}

// The level changes in the state manager's next update; a level that is not registered
// leaves the menus as they are.
bool MenuManager_::LeaveForLevel(int code, const char* level)
{
    if (!LevelRegistered(level))
    {
        NotBuilt(code, level);
        return false;
    }
    Leave();
    Hx::GameStateManager_::GetInstance()->ChangeLevelTo(level);
    return true;
}

// The toggle's label, without the blank its box covers, names the vehicle; a locked one
// marks its toggle but stays unchosen.
void MenuManager_::SelectVehicle(MenuPage* top)
{
    Vo::VehicleList* vehicles = Vo::VehicleList::GetInstance();
    Hx::GameObject* focused = top ? top->focus.getNonConst() : nullptr;
    const Text* label = focused ? static_cast<Text*>(focused->GetComponent(Text::ComponentId)) : nullptr;
    if (!vehicles || !label || label->text.empty())
        return;
    const int index = vehicles->FindVehicle(label->text.substr(1));
    if (index < 0)
        return;
    const Vo::PlayerData* player = Player();
    if (!player || player->IsVehicleUnlocked(label->text))
        vehicles->SetCurrentVehicle(index);
    for (int vehicle = 0; vehicle < vehicles->GetVehicleCount(); ++vehicle)
        SetItemValue(*top, static_cast<size_t>(vehicle) + 1, vehicle == index ? 1.0f : 0.0f);
}

void MenuManager_::ClosePage()
{
    if (MenuPage* top = GetTopPage())
        DestroyPage(*top);
    PopPage();
}

void MenuManager_::RestartLevel()
{
    Vo::RestartHxLevelMessage message;
    Hx::Message_System::GetInstance()->Send(&message);
    pauseBlocked = true;
    ClearAllMenus();
    PostSound(RestartSound);
}

void MenuManager_::LeaveToMainMenu()
{
    std::printf("BUT_MAIN!\n");
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->ChangeLevelTo("MainMenuLevel");
    pauseBlocked = false;
}
