/*
 * Shortens the opening of a race to almost nothing. The intro zeroes the clocks and sends the car
 * out of the tunnel; the countdown then starts the music and the race as soon as time moves.
 */
#include "levels/autogen/EditorPlayRace.h"

#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "vehicle/CarLogic.h"

#include <algorithm>

namespace Vo
{

void EditorPlayRace::UpdateIntro(float)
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

void EditorPlayRace::UpdateCountdown(float dt)
{
    // With the clock starting at 0 the fade value is already clamped to 1.
    SetFade(static_cast<float>(std::clamp(raceClock + 6.0, 0.0, 1.0)));
    raceClock += dt;
    stateTimer += dt;
    OrbitIntroCamera();
    ParkCarAboveIntroCar();
    // Together with the step above the clock gains 1.3 times dt, while stateTimer gains dt.
    raceClock += 0.3 * dt;
    // A frame with dt of 0 waits; the first positive one puts the clock above 0 and passes both
    // tests below, music first.
    if (dt > 0.0f && raceState == RaceCountdown)
    {
        if (!musicStarted && raceClock >= -3.0)
        {
            ChangeMusicMessage change(music);
            Hx::Message_System::GetInstance()->Send(&change);
            musicStarted = true;
        }
        if (raceClock > 0.0)
            RaceStart();
    }
}

} // namespace Vo
