/*
 * Plays the story's opening as a chain of stages. VTransitionIn builds the scene and rewinds the
 * stage state; VOnUpdate then lets UpdateHead handle fade-in, cinema and skip before it runs the
 * current stage. The stages follow each other as Settle, Spiral, Pause, Flicker, EyeOn,
 * FlyThrough, FadeOut, Black, TextFade, which is not the numeric order of the enum. Both the last
 * stage and a skip end in StartStory.
 */
#include "levels/CampaignIntroLevel.h"

#include "gameplay/cinema/SpinFocusCamera.h"
#include "gameplay/lights/FlickerOnHack.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"

namespace Vo
{

namespace
{

constexpr const char* BlueprintFiles[] = {"Objects/hud_cinema.xml", "Objects/skip_intro_text.xml"};
// The spiral's parameter per second: twenty seconds round the tower.
constexpr float SpiralRate = 0.05f;
constexpr float FlickerBrightness = 1.5f;
constexpr float FullLightning = 100.0f;

} // namespace

void CampaignIntroLevel::VLoad()
{
    brightnessRamp = 0.0f;
    rampRate = 0.2f;
    stageTime = 0.2f;
    stageTimer = 0.0f;
    stage = Settle;
    ClearForScene();
    // The start-up's manifest may list them already; a file is added only once.
    if (G::Factory)
        for (const char* file : BlueprintFiles)
            if (G::Factory->GetBlueprintNames(file).empty())
                G::Factory->AddBlueprint(file);
    ResetScreenEffects();
}

int CampaignIntroLevel::VTransitionIn(float)
{
    stageTimer = 0.0f;
    brightnessRamp = 0.0f;
    stageTime = 0.3f;
    // At 0.2 per second the fade-in lasts five seconds, so it runs on into Spiral.
    rampRate = 0.2f;
    stage = Settle;
    flickerOn = false;
    SetUpPads();
    ChangeMusicMessage music(Music);
    Hx::Message_System::GetInstance()->Send(&music);
    LoadScene();
    ResetScreenEffects();
    CreateSkipHint();
    // Has to follow LoadScene, since the arms are found by name among the loaded objects; Flicker
    // later raises the distance towards full.
    SetLightningDistance(0.0f);
    skip.Reset();
    skip.Bind();
    return 1;
}

void CampaignIntroLevel::VOnUpdate(float dt)
{
    // Null can also mean that a skip has just run StartStory, so no stage may touch the scene
    // after it.
    SpinFocusCamera* camera = UpdateHead(dt);
    if (!camera)
        return;
    switch (stage)
    {
    case Settle:
        stageTimer += dt;
        if (stageTimer > stageTime)
        {
            stageTimer = 0.0f;
            stageTime = 1.0f;
            cinema.StartIntro();
            stage = Spiral;
        }
        break;
    // stageTimer stays at the 0 Settle left, so Pause counts from zero without a reset here.
    case Spiral:
        camera->t_val_ += SpiralRate * dt;
        if (camera->t_val_ > 1.0f)
            stage = Pause;
        break;
    case Pause:
        stageTimer += dt;
        // The limit is written out here, while stageTime gives the same length to readers of the
        // scene state; change both together, as in the stages below.
        if (stageTimer > 1.0f)
        {
            stageTimer = 0.0f;
            stageTime = 0.25f;
            stage = Flicker;
        }
        break;
    case Flicker:
        stageTimer += dt;
        if (stageTimer > 0.25f)
        {
            stageTimer = 0.0f;
            stageTime = 1.5f;
            stage = EyeOn;
            break;
        }
        // Toggles on each frame, so the flicker's pace follows the frame rate. The lightning grows
        // with time instead: 0.125 s of 0.25 s gives a distance of 50.
        flickerOn = !flickerOn;
        SetEyeOn(flickerOn);
        SetBrightness(flickerOn ? FlickerBrightness : 1.0f);
        SetLightningDistance(stageTimer / stageTime * FullLightning);
        break;
    case EyeOn:
        stageTimer += dt;
        // Puts eye and brightness in a fixed state, whichever half of the flicker the last frame
        // ended on.
        SetBrightness(1.0f);
        SetEyeOn(true);
        SetLightningDistance(FullLightning);
        if (stageTimer > 1.5f)
            stage = FlyThrough;
        break;
    case FlyThrough:
        // The flight is started only while the camera is at stage 0, so later frames do not
        // restart it.
        if (camera->GetStage() == 0)
            camera->SetStage(1);
        if (camera->GetStage() == SpinFocusCamera::FlyStages && camera->GetStageProgress() > 0.999999f)
        {
            stageTimer = 0.0f;
            stageTime = 1.5f;
            stage = FadeOut;
        }
        break;
    case FadeOut:
        stageTimer += dt;
        SetBrightness(1.0f - stageTimer / stageTime);
        if (stageTimer >= 1.5f)
        {
            stageTimer = 0.0f;
            stageTime = 1.5f;
            stage = Black;
        }
        break;
    case Black:
        stageTimer += dt;
        SetBrightness(0.0f);
        if (stageTimer >= 1.5f)
        {
            stageTimer = 0.0f;
            stageTime = 1.75f;
            stage = TextFade;
        }
        break;
    case TextFade:
        stageTimer += dt;
        SetBrightness(0.0f);
        cinema.ScaleTextAlpha(1.0f - stageTimer / stageTime);
        if (stageTimer >= 1.75f)
            StartStory();
        break;
    default:
        break;
    }
}

void CampaignIntroLevel::SetEyeOn(bool on)
{
    Hx::GameObject* eye = FindNamed(EyeName);
    if (auto* flicker =
            eye ? static_cast<FlickerOnHack*>(eye->GetComponent(FlickerOnHack::ComponentId)) : nullptr)
        flicker->triggered = on;
}

void CampaignIntroLevel::StartStory()
{
    // From here UpdateHead returns null, so the updates before the level switch cannot start the
    // story twice.
    leaving = true;
    AllLevelData* levels = AllLevelData::GetInstance();
    // Level 0 of the story's set is the tutorial, which the story has offered already.
    const bool hasFirstRace =
        levels && !levels->GetLevelSets().empty() && levels->GetLevelSets()[0].levels.size() > 1;
    // The tests short-circuit: the first set must exist and hold two levels before number 1 is
    // chosen, and StartCurrentLevel below is reached only with a non-null manager.
    const bool ready = hasFirstRace && levels->SetCurrentLevelSet(levels->GetLevelSets()[0].name) &&
                       levels->SetCurrentLevelNumber(1);
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
    if (!ready || !levels->StartCurrentLevel())
    {
        // With no first race to start the player is not left on the scene's black screen.
        Debug::Log(__FILE__, __LINE__, "CampaignIntroLevel::StartStory",
                   "the first level set has no level 1 to start the story with: back to the main menu");
        ChangeLevel("MainMenuLevel");
    }
    DestroySkipHint();
    skip.Unbind();
    cinema.DestroyIntroObjects();
    BlackOut();
}

} // namespace Vo
