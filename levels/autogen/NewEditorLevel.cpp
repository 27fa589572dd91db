/*
 * Shows the race time and explodes the car at the finish, and sets InEditorLevel to "1" on
 * entering the level and back to "0" on leaving.
 */
#include "levels/autogen/NewEditorLevel.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/levels/Factory.h"
#include "levels/FormatRaceTime.h"
#include "levels/LevelVariable.h"
#include "vehicle/CarLogic.h"

namespace Vo
{

void NewEditorLevel::RaceFinish(bool)
{
    // Without a car there is nothing to finish.
    if (!G::Factory || !G::Factory->GetGameObject("Car"))
        return;
    DebugPrint(Hx::Vec4(1.0f, 0.0f, 1.0f, 1.0f), "Time: %s", FormatRaceTime(false, finishTime).c_str());
    if (CarLogic* logic = GetCarLogic())
        logic->Explode();
}

int NewEditorLevel::PostBaseLevelEnter()
{
    InEditorLevel.Set("1");
    return 1;
}

int NewEditorLevel::IsReadyToExit_PostBaseLevel()
{
    InEditorLevel.Set("0");
    return 1;
}

} // namespace Vo
