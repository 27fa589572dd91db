#include "devtools/NewEditorLevel.h"

#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/FormatRaceTime.h"
#include "vehicle/CarLogic.h"

#include <algorithm>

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
    SetUpRace();
}

int NewEditorLevel::PostBaseLevelEnter()
{
    SetInEditorLevel("1");
    return 1;
}

int NewEditorLevel::IsReadyToExit_PostBaseLevel()
{
    SetInEditorLevel("0");
    return 1;
}

void NewEditorLevel::UpdateIntro(float)
{
    raceClock = stateTimer = 0.0;
    musicStarted = false;
    raceState = RaceCountdown;
    if (CarLogic* logic = GetCarLogic())
    {
        logic->DriveOutOfStartTunnel();
        introCamera = logic->introCamera;
        introCar = logic->tunnelCar;
    }
}

void NewEditorLevel::UpdateCountdown(float dt)
{
    SetFade(static_cast<float>(std::clamp(raceClock + 6.0, 0.0, 1.0)));
    raceClock += dt;
    stateTimer += dt;
    OrbitIntroCamera();
    ParkCarAboveIntroCar();
    raceClock += 0.3 * dt;
    if (dt <= 0.0f || raceState != RaceCountdown)
        return;
    if (!musicStarted && raceClock >= -3.0)
    {
        ChangeMusicMessage change(music);
        Hx::Message_System::GetInstance()->Send(&change);
        musicStarted = true;
    }
    if (raceClock > 0.0)
        RaceStart();
}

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
