/*
 * Polls the developer keys and acts on the GUI through IGuiVisibility, keeping no state of its
 * own. Both shortcuts need a GUI, the developer-keys switch and Alt held down.
 */
#include "levels/GuiDevKeys.h"

#include "gamecore/IAchievementBanner.h"
#include "gamecore/IGuiVisibility.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/Component.h"
#include "levels/LevelVariable.h"

namespace Vo
{
namespace
{

constexpr int GameMode = 1;
constexpr int EditorMode = 2;

} // namespace

void GuiDevKeys::Update()
{
    IGuiVisibility* gui = IGuiVisibility::GetInstance();
    if (!gui || !Hx::Input_::GetDevKeysEnabled() || !Hx::Input_::GetKeyState(Hx::key_ALT))
        return;
    // Pause and the editor conditions hold back this switch alone; hiding the GUI below works
    // regardless.
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_TILDA) &&
        Hx::GameStateManager_::GetCurrentMode() != Hx::ActivationPause &&
        (EditorEnabled.GetInt() != 0 || InEditorLevel.GetInt() != 0))
    {
        // Any mode other than the game's switches back to the game's.
        if (gui->VGetGuiMode() == GameMode)
        {
            gui->VSetGuiMode(EditorMode);
            if (IAchievementBanner* banner = IAchievementBanner::find())
                banner->Hide();
        }
        else
            gui->VSetGuiMode(GameMode);
    }
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_Z))
        gui->VSetGuiHidden(!gui->VIsGuiHidden());
}

} // namespace Vo
