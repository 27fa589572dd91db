/*
 * Runs the race on the level editor's content by filling in the base level's hooks. Loading
 * rebuilds the editor bar before the race is set up, entering and leaving set the "In Editor
 * Level" variable to 1 and 0, and the intro hands over straight to the short countdown.
 */
#include "devtools/NewEditorLevel.h"

#include "gamecore/ILevelEditorPlacement.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/FormatRaceTime.h"
#include "vehicle/CarLogic.h"


namespace Vo
{
namespace
{

void SetInEditorLevel(const char* text)
{
    if (Hx::NamedVariable* variable = Hx::NamedVariables::GetInstance()->GetOrCreate("In Editor Level", "0"))
        variable->SetText(text);
}

} // namespace

void NewEditorLevel::PreBaseLevelLoad()
{
    ghostsEnabled = false;
}

void NewEditorLevel::PostBaseLevelLoad()
{
    if (ILevelEditorPlacement* editor = ILevelEditorPlacement::GetInstance())
        editor->VRebuildLevelEditorBar();
    SetUpRace();
}

int NewEditorLevel::PostBaseLevelEnter()
{
    SetInEditorLevel("1");
    return 1;
}

// Returns 1 on the first call, so the exit never waits on this level.
int NewEditorLevel::IsReadyToExit_PostBaseLevel()
{
    SetInEditorLevel("0");
    return 1;
}

void NewEditorLevel::UpdateIntro(float)
{
    StartShortCountdown();
}

void NewEditorLevel::UpdateCountdown(float dt)
{
    UpdateShortCountdown(dt);
}

// The flag is ignored, and without a car not even the time is printed.
void NewEditorLevel::RaceFinish(bool)
{
    Hx::GameObject* car = G::Factory ? G::Factory->GetGameObject("Car") : nullptr;
    if (!car)
        return;
    DebugPrint(Hx::Vec4(1.0f, 0.0f, 1.0f, 1.0f), "Time: %s", FormatRaceTime(false, finishTime).c_str());
    if (auto* logic = static_cast<CarLogic*>(car->GetComponent(CarLogic::ComponentId)))
        logic->Explode();
}

} // namespace Vo
