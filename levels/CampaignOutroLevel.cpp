/*
 * Plays the story's closing scene as five stages in numeric order, from Start to TextFade, and
 * hands over to the credits. VTransitionIn builds the scene and coarsens the physics step, which
 * VTransitionOut puts back; VOnUpdate runs the shared head first and then the current stage. The
 * end of the last stage and a skip both go through GoToCredits.
 */
#include "levels/CampaignOutroLevel.h"

#include "gamecore/GameEventDispatcher.h"
#include "gamecore/VehicleUnlockedEvent.h"
#include "gameplay/cinema/CoreExploder.h"
#include "gameplay/cinema/SpinFocusCamera.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "physics/PhysicsManager_.h"

#include <algorithm>

namespace Vo
{

namespace
{

// How far along its path the camera is when the core starts to blow.
constexpr float ExplosionProgress = 0.3f;
constexpr float FullLightning = 100.0f;

} // namespace

void CampaignOutroLevel::VLoad()
{
    stageTimer = 0.0f;
    stageTime = 0.0f;
    stage = Start;
    brightnessRamp = 0.0f;
    rampRate = 0.1f;
    ClearForScene();
    cinema.ResetOutro();
    ResetScreenEffects();
    // Raised on loading, so the unlock does not depend on the scene being watched to its end.
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(new VehicleUnlockedEvent(UnlockedVehicle), true);
}

int CampaignOutroLevel::VTransitionIn(float)
{
    stageTimer = stageTime = brightnessRamp = 0.0f;
    rampRate = 0.1f;
    stage = Start;
    SetUpPads();
    ChangeMusicMessage music(Music);
    Hx::Message_System::GetInstance()->Send(&music);
    LoadScene();
    // The step belongs to the shared physics manager and would outlast this level if
    // VTransitionOut did not reset it.
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->fixedStep = SceneFixedStep;
    ResetScreenEffects();
    CreateSkipHint();
    SetLightningDistance(FullLightning);
    cinema.ResetOutro();
    skip.Reset();
    skip.Bind();
    return 1;
}

int CampaignOutroLevel::VTransitionOut(float)
{
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
        physics->fixedStep = PhysicsManager_::DefaultFixedStep;
    return 1;
}

void CampaignOutroLevel::VOnUpdate(float dt)
{
    SpinFocusCamera* camera = UpdateHead(dt);
    if (!camera)
        return;
    switch (stage)
    {
    case Start:
        stageTimer += dt;
        // stageTime is 0 here, so Start ends on the first frame with a positive dt.
        if (stageTimer > stageTime)
        {
            stageTimer = 0.0f;
            stageTime = 1.0f;
            cinema.StartOutro();
            camera->StartOutro();
            camera->outroFlag = 1;
            camera->SetStage(5);
            stage = Flight;
        }
        break;
    case Flight:
        // Without the building the stage stays in Flight and looks again next frame; a building
        // without a CoreExploder still moves on, only with no explosion started.
        if (camera->GetOutroProgress() > ExplosionProgress)
            if (Hx::GameObject* building = G::Factory ? G::Factory->GetGameObject(BuildingName) : nullptr)
            {
                if (auto* exploder =
                        static_cast<CoreExploder*>(building->GetComponent(CoreExploder::ComponentId)))
                    exploder->StartExplosion();
                stageTimer = 0.0f;
                stageTime = 25.0f;
                stage = Explosion;
            }
        break;
    case Explosion:
        stageTimer += dt;
        if (stageTimer > 25.0f)
        {
            stageTimer = 0.0f;
            stageTime = 5.0f;
            stage = FadeOut;
        }
        break;
    case FadeOut:
        stageTimer += dt;
        // Half of the five seconds gives a brightness of 0.5. The ten-second fade-in is over by
        // then, since Explosion alone lasts 25.
        SetBrightness(1.0f - stageTimer / stageTime);
        if (stageTimer >= 5.0f)
        {
            stageTimer = 0.0f;
            stageTime = 2.0f;
            stage = TextFade;
        }
        break;
    case TextFade:
        stageTimer += dt;
        SetBrightness(0.0f);
        // The last frame can overshoot: 2.1 s of 2 s would give -0.05 unclamped, and gives 0 here.
        cinema.ScaleTextAlpha(1.0f - std::clamp(stageTimer / stageTime, 0.0f, 1.0f));
        if (stageTimer >= 2.0f)
            GoToCredits();
        break;
    default:
        break;
    }
}

void CampaignOutroLevel::GoToCredits()
{
    // Stops UpdateHead for the updates before the switch, so they do not ask for the credits
    // again.
    leaving = true;
    ChangeLevel("CreditsLevel2");
    cinema.DestroyOutroObjects();
    skip.Unbind();
    DestroySkipHint();
    BlackOut();
}

} // namespace Vo
