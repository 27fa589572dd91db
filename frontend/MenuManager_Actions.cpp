#include "frontend/MenuManager_.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"

#include <cstdio>

namespace
{

constexpr Snd::GameObjectId GlobalSoundObject = 100;
constexpr uint32_t RestartSound = 0x4EE1A7C4;
constexpr uint32_t MainMenuSound = 0xDED94430;

void PostSound(uint32_t event)
{
    if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
        sound->PostEvent(event, GlobalSoundObject);
}

void SetVariable(const char* name, const char* defaultText, const char* text)
{
    if (Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance())
        variables->GetOrCreate(name, defaultText)->SetText(text);
}

} // namespace

// Only what the pause page needs acts yet: Back, Resume, Restart and Main Menu. Restart and
// Main Menu act at once, standing in for their confirmation pages; every other code is logged.
void MenuManager_::DoAction(int code)
{
    Debug::Verbose("[menu] action %d", code);
    MenuPage* top = GetTopPage();
    switch (code)
    {
    case 0:
        std::printf("NO_ACTION!\n");
        break;
    case 11:
        if (top && top->kind != PageMainMenu && !top->locked)
            ClosePage();
        break;
    case 12:
        if (top && !top->locked)
            ClosePage();
        break;
    case 30:
        SetVariable("Continuing to Next Level", "0", "0");
        RestartLevel();
        break;
    case 80:
        PostSound(MainMenuSound);
        LeaveToMainMenu();
        break;
    default:
        std::printf("menu action %d is not built yet\n", code);
        break;
    }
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
