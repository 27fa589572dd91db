/*
 * Carries a race from the intro through countdown, start and finish to the results pages and the
 * choice of the next level. UpdateIntro hands over to StartCountdown, UpdateCountdown calls
 * RaceStart, and a finish message leads to RaceFinish; the menu messages then set what
 * LeaveAfterResults goes by. raceState holds the phase, while raceClock changes its role: it
 * counts up to zero in the full countdown, supplies the finish time and rank, and is zeroed at the
 * finish. Until RaceStart the intro car stands in for the player's car, so its position must be
 * taken before it is destroyed.
 */
#include "levels/BaseLevel.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "gamecore/GameEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IGameMenus.h"
#include "gamecore/IPlayerFeedback.h"
#include "gamecore/IScoreStore.h"
#include "gamecore/ScoreCategory.h"
#include "gameplay/cameras/ChaseCameraLogic.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Camera.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/DisplayResultsMessage.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/FailedRunCameraLogic.h"
#include "levels/FormatRaceTime.h"
#include "levels/LevelVariable.h"
#include "levels/ReplayManager_.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "physics/RayCastHit.h"
#include "vehicle/CarLogic.h"
#include "vehicle/IntroCarLogic.h"

#include <algorithm>
#include <cmath>

namespace Vo
{

namespace
{

constexpr Snd::EventId CountdownMusicSound = 0x91CF2D06;
constexpr Snd::EventId FinishAnnouncer = 0x6AEAAF3B;
// Codes that OnMenuButtonUsed compares with the one in the message. Other codes reach only the
// mode's hook.
constexpr int ContinueAction = 51;
constexpr int AcceptNameAction = 62;
constexpr int DeathlessFinishAchievement = 25;

// Null when the handle has no live object or the object has no Text, so callers test the result.
// The cast relies on the component id naming the same type.
Text* TextOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

BodyRigid* BodyOf(Hx::GameObject* object)
{
    return object ? static_cast<BodyRigid*>(object->GetComponent(BodyRigid::ComponentId)) : nullptr;
}

// The body at the point, at rest, in both of its position copies.
void PutBodyAt(BodyRigid& body, const Hx::Vec3& position)
{
    body.SetPosition(position);
    body.SetVelocity(Hx::Vec3());
    body.SetAngularVelocity(Hx::Vec3());
    body.SaveState();
}

// A missing intro car, or one without its logic, counts as no longer driving; the start without a
// countdown therefore never waits for a car that isn't there.
bool IntroCarStillDriving(Hx::GameObject* introCar)
{
    const auto* intro =
        introCar ? static_cast<IntroCarLogic*>(introCar->GetComponent(IntroCarLogic::ComponentId)) : nullptr;
    return intro && intro->rate != 0.0f;
}

// The results of the category chosen for ghosts, with the run's place in it.
void OpenResultsPage(IGameMenus& menus)
{
    IScoreStore* scores = IScoreStore::GetInstance();
    const int category = scores ? scores->GetGhostCategory() : ScoreCategory_Local;
    menus.CreateResultsMenu(category, scores ? scores->GetCurrentResultRank(category) : -1, false);
}

} // namespace

void BaseLevel::TakeCameraPose(const Hx::GameObjectHandle& target, const Hx::GameObjectHandle& source,
                               bool activate)
{
    Hx::GameObject* to = target.getNonConst();
    Hx::GameObject* from = source.getNonConst();
    if (!to || !from)
        return;
    Hx::Transform& pose = to->GetTransform();
    pose.SetPos(from->GetTransform().GetPos());
    pose.SetOrient(from->GetTransform().GetOrient());
    pose.SetVelocity(Hx::Vec3());
    pose.SetRotation(Hx::Vec3());
    // Comes after SetPos, as it copies the new position: with previous and current equal, the jump
    // to the source's place doesn't count as movement.
    pose.SetPrevPos(pose.GetLocalPos());
    if (activate)
        if (auto* camera = static_cast<Camera*>(to->GetComponent(Camera::ComponentId)))
            camera->Activate();
}

void BaseLevel::UpdateIntro(float dt)
{
    // The clock is tested before dt is added, so the first frame only advances it. With dt 0.016
    // the clock is 0 on the first call and 0.016 on the second, which starts the countdown and
    // leaves it at -5.984. A zero dt never starts it.
    if (dt > 0.0f && raceClock > 0.01)
        StartCountdown();
    raceClock += dt;
}

void BaseLevel::StartCountdown()
{
    SetFade(0.0f);
    raceState = RaceCountdown;
    musicStarted = false;
    RunRaceStateChunk(RaceCountdown);
    Hx::ConfigFile tarvicIni("tarvic");
    tarvicIni.SetSection("Cheats");
    // A missing key counts as true, which gives the full countdown.
    playCountdown = tarvicIni.ReadBool("PlayCountdown", true);
    // UpdateCountdown advances the clock by 1.3 times dt, so the six units from -6 to 0 last about
    // 4.6 seconds.
    raceClock = stateTimer = playCountdown ? -6.0 : 0.0;
    if (CarLogic* logic = GetCarLogic())
    {
        logic->DriveOutOfStartTunnel();
        // Both handles are read after DriveOutOfStartTunnel, so they are the ones the car's logic
        // holds once the drive has begun.
        introCamera = logic->introCamera;
        introCar = logic->tunnelCar;
    }
}

void BaseLevel::UpdateCountdown(float dt)
{
    // Black at -6 and full brightness from -5 on. Without the countdown the clock starts at 0, so
    // the picture is at full brightness at once.
    SetFade(static_cast<float>(std::clamp(raceClock + 6.0, 0.0, 1.0)));
    if (playCountdown)
    {
        UpdateTitleFade(levelTitleText);
        UpdateTitleFade(wingsDisabledText);
    }
    raceClock += dt;
    OrbitIntroCamera();
    ParkCarAboveIntroCar();
    // Together with the step above this makes 1.3 times dt per frame. The camera orbit lies
    // between the two and uses the clock after the first step only.
    raceClock += 0.3 * dt;

    if (!playCountdown)
    {
        // Without the countdown the race starts as soon as the intro car is out of the tunnel
        // (at once when there is none), so the car takes over where it stands.
        if (dt > 0.0f && !IntroCarStillDriving(introCar.getNonConst()))
            RaceStart();
        return;
    }

    if (ShowHud() && countdownEffects)
    {
        // Several frames fall into each window of 0.1: at 60 frames a second the clock moves about
        // 0.022 a frame, so four or five do. CreateCountdownObject looks the name up first, which
        // keeps it to one number.
        if (raceClock > -1.0 && raceClock < -0.9)
            CreateCountdownObject("countdown_1");
        if (raceClock > -2.0 && raceClock < -1.9)
            CreateCountdownObject("countdown_2");
        if (raceClock > -3.0 && raceClock < -2.9)
            CreateCountdownObject("countdown_3");
    }
    if (dt > 0.0f && raceState == RaceCountdown)
    {
        // The clock stays above -3 for the rest of the countdown, so the flag is what limits this
        // to one message. With countdownEffects off the music still changes, but the sound isn't
        // posted.
        if (!musicStarted && raceClock >= -3.0)
        {
            ChangeMusicMessage change(music);
            Hx::Message_System::GetInstance()->Send(&change);
            if (countdownEffects)
                Hx::GhostEngine_::GetInstance()->PostEvent(CountdownMusicSound,
                                                           Hx::GhostEngine_::DefaultObject);
            musicStarted = true;
        }
        if (raceClock > 0.0)
        {
            RaceStart();
            if (ShowHud() && countdownEffects)
                CreateCountdownObject("countdown_tarvic");
        }
    }
}

void BaseLevel::UpdateTitleFade(Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    if (!showLevelTitle || !object)
        return;
    // From -2 on the title is gone. Its entry leaves hudObjects before the handle is emptied,
    // because the search compares against that handle; the emptied member then makes later calls
    // return early.
    if (raceClock > -2.0)
    {
        hudObjects.erase(std::remove(hudObjects.begin(), hudObjects.end(), handle), hudObjects.end());
        object->Destroy();
        handle = Hx::GameObjectHandle();
        return;
    }
    if (Text* text = TextOf(handle))
        text->color.w = static_cast<float>(
            std::clamp(raceClock < -2.5 ? raceClock + 5.5 : (std::fabs(raceClock) - 2.0) * 2.0, 0.0, 1.0));
}

void BaseLevel::OrbitIntroCamera()
{
    Hx::GameObject* intro = introCar.getNonConst();
    Hx::GameObject* camera = introCamera.getNonConst();
    const CarLogic* logic = GetCarLogic();
    if (!intro || !camera || !logic)
        return;
    const float radius = logic->addedCameraLeashDistance + 6.0f;
    // The angle runs from -4.5 radians at clock -6 to 0 at the start, where the offset is (0,
    // -radius, 1.2) in the intro car's own axes. The orbit thus ends at the same spot whatever the
    // frame rate, give or take the last step.
    const float angle = static_cast<float>(raceClock * 0.75);
    const Hx::Mtx33 orientation = intro->GetTransform().GetWorldOrient();
    const Hx::Vec3 introPosition = intro->GetTransform().GetPos();
    Hx::Vec3 offset = orientation * Hx::Vec3(radius * std::sin(angle), -radius * std::cos(angle), 1.2f);
    RayCastHit hit;
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance();
        physics && physics->RayCastStatic(introPosition, offset, hit))
        offset = offset * (hit.t * 0.99f);
    Hx::Transform& pose = camera->GetTransform();
    pose.SetPos(introPosition + offset);
    // The car's own third axis serves as up, so the view tilts with a car standing on a slope or a
    // wall.
    pose.RotateToLookAt(introPosition + Hx::Vec3(0.0f, 0.0f, 1.2f), orientation.GetColumn(2));
}

// Called on every countdown update: clearing the velocities each time keeps the waiting car from
// gathering speed. Without an intro car the player's car is left where it is.
void BaseLevel::ParkCarAboveIntroCar()
{
    Hx::GameObject* intro = introCar.getNonConst();
    if (BodyRigid* body = intro ? BodyOf(car.getNonConst()) : nullptr)
        PutBodyAt(*body, intro->GetTransform().GetPos() + Hx::Vec3(0.0f, 0.0f, 100.0f));
}

// The numbers stand in the middle of the screen, whatever its size: in the HUD's pixels, which are
// the back buffer's (the window can report another size than the one drawn, and at Low quality
// the scene is drawn smaller still), with the glyphs' middle on the centre.
void BaseLevel::CreateCountdownObject(const char* name)
{
    // CreateNamed registers the number under this name, so a later call in the same window finds
    // it and returns.
    if (G::Factory->GetGameObject(name))
        return;
    Hx::GameObject* number = CreateNamed(name, true);
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (!number || !graphics)
        return;
    number->GetTransform().SetPosX(0.5f * graphics->backBufferSize[0]);
    number->GetTransform().SetPosY(0.5f * graphics->backBufferSize[1]);
    if (Text* text = static_cast<Text*>(number->GetComponent(Text::ComponentId)))
    {
        text->centred = true;
        // With top 10, bottom 50 and scale 2 the glyphs' middle lies 60 pixels from the origin, so
        // the offset is -60.
        text->offset.y = -0.5f * (text->top + text->bottom) * text->scale.y;
    }
}

void BaseLevel::RaceStart()
{
    if (const Hx::Core* core = Hx::Core::GetInstance())
        Debug::Verbose("[level] race start on frame %d", core->GetFrameNumber());
    SetFade(1.0f);
    raceState = RaceRacing;
    RunRaceStateChunk(RaceRacing);
    // Ghosts and recording start in the same call, so the new replay and those it runs against
    // share one starting moment.
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
    {
        if (ghostsEnabled)
            replays->PlayGhostReplays();
        if (recordReplay)
            replays->StartRecording();
    }
    Hx::GameObject* intro = introCar.getNonConst();
    if (CarLogic* logic = GetCarLogic())
    {
        // The car wakes where the intro car stands; without an intro car, at its respawn point.
        if (BodyRigid* body = BodyOf(car.getNonConst()))
        {
            if (intro)
                PutBodyAt(*body, intro->GetTransform().GetPos());
            else
                logic->PlaceAtRespawnPoint();
        }
        logic->StartDriving();
        // The chase camera begins from the orbit's last pose, so the view doesn't jump when it
        // becomes current. StartChase follows once that pose is set.
        TakeCameraPose(chaseCamera, introCamera, true);
        if (Hx::GameObject* chase = chaseCamera.getNonConst())
            if (auto* chaseLogic =
                    static_cast<ChaseCameraLogic*>(chase->GetComponent(ChaseCameraLogic::ComponentId)))
                chaseLogic->StartChase();
        if (ReplayManager_* replays = ReplayManager_::GetInstance())
            replays->SetNameTagFadeRising(true);
    }
    // Destroyed only now, after the player's car has taken its position. The car logic's handle is
    // emptied too, since introCar was copied from it.
    if (intro)
        intro->Destroy();
    introCar = Hx::GameObjectHandle();
    if (CarLogic* logic = GetCarLogic())
        logic->tunnelCar = Hx::GameObjectHandle();
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(new GameEvent("Race Start"), true);
}

// Only the first finish of a run sets its time: a second report (two finish markers) would
// otherwise hand the results the time since the first.
void BaseLevel::OnLevelFinished(Hx::IMessage* message)
{
    const auto* finished = dynamic_cast<LevelFinishedMessage*>(message);
    const bool real = finished && finished->real;
    if (raceState == RaceRacing)
    {
        // Saved before RaceFinish, which sets raceClock back to zero.
        finishTime = static_cast<float>(raceClock);
        finishWasReal = real;
    }
    RaceFinish(real);
}

void BaseLevel::RaceFinish(bool real)
{
    if (IGameMenus* menus = IGameMenus::GetInstance())
        menus->SetPauseBlocked(true);
    if (ReplayManager_* replays = ReplayManager_::GetInstance(); replays && recordReplay)
        replays->StopRecording();
    // Blocking the pause and stopping the recording happen on every call; what follows runs only
    // for the first finish, as the state changes below.
    if (raceState != RaceRacing)
        return;
    Debug::Log(__FILE__, __LINE__, "BaseLevel", "Finish!!");
    Debug::Verbose("[level] race time %s", FormatRaceTime(true, raceClock).c_str());
    if (real && keepsScores)
    {
        if (GetName() != "TutorialLevel")
            if (AudioLogic* audio = AudioLogic::GetInstance())
                audio->QueueAnnouncer(FinishAnnouncer, 0.0f, Hx::Vec4(), nullptr);
        IScoreStore* scores = IScoreStore::GetInstance();
        // Ranking needs the clock before it is zeroed below. A negative rank leaves the current
        // result unset.
        const int rank = scores ? scores->ComputeLocalRank(static_cast<float>(raceClock)) : -1;
        Debug::Log(__FILE__, __LINE__, "BaseLevel", "BaseLevel> Ranking is %d", rank);
        if (scores && rank >= 0)
            scores->SetCurrentResult(rank, static_cast<float>(raceClock));
    }
    raceClock = 0.0;
    raceState = RaceFinished;
    stateTimer = 0.0;
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* record = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    // Without a scored record there are no results to show, so the race goes straight to the
    // fade-out.
    if (!record || record->scoreStyle == 0 || !keepsScores)
        raceState = RaceFadingOut;
    else if (IPlayerFeedback* tracking = IPlayerFeedback::GetInstance())
    {
        const IPlayerFeedback::RunCounters& run = tracking->GetRunCounters();
        // One reset alone makes the sum 1, and no achievement is given.
        if (run.overheats + run.resets + run.crashes + run.otherDeaths == 0)
            tracking->AwardAchievement(DeathlessFinishAchievement);
    }
    RunRaceStateChunk(3);
    SendCarToEndTunnel(true);
    TakeCameraPose(introCamera, chaseCamera, false);
    // The ghost is stored after StopRecording above has closed the run's recording.
    if (real && recordReplay && keepsScores)
        if (IScoreStore* scores = IScoreStore::GetInstance())
            scores->StoreLocalGhost();
    if (AllLevelData* levels = AllLevelData::GetInstance(); levels && keepsScores)
        levels->UnlockNextLevel();
    OnRaceFinish_PostBaseLevel(real);
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(new GameEvent("Race Finish"), true);
}

void BaseLevel::OnDisplayResults(Hx::IMessage* message)
{
    if (resultsShown)
        return;
    // Set before the checks below, so even a request that opens no page uses up the one display of
    // the run.
    resultsShown = true;
    Hx::GameObject* player = G::Factory->GetGameObject("Car");
    const auto* logic =
        player ? static_cast<CarLogic*>(player->GetComponent(CarLogic::ComponentId)) : nullptr;
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* record = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    if (!logic || !logic->GetTricks() || !record || record->scoreStyle == 0)
        return;
    SetHudVisible(false);
    Hx::Input_::PauseRumble(true, 0);
    IGameMenus* menus = IGameMenus::GetInstance();
    if (!menus)
        return;
    const auto* results = dynamic_cast<DisplayResultsMessage*>(message);
    // The name page comes first when asked for; its accept button returns through
    // OnMenuButtonUsed, which then opens the results.
    if (results && results->askForName)
    {
        IsRealFinish.Set("1");
        menus->CreateNameEntryMenu();
    }
    else
        OpenResultsPage(*menus);
}

void BaseLevel::OnMenuButtonUsed(Hx::IMessage* message)
{
    const auto* used = dynamic_cast<MenuButtonUsedMessage*>(message);
    // A message of another type gives -1, which matches neither action but still reaches the hook
    // at the end.
    const int action = used ? used->code : -1;
    if (action == ContinueAction)
    {
        stateTimer = 2.5;
        raceState = RaceFadingOut;
        if (IGameMenus* menus = IGameMenus::GetInstance())
            menus->SetPauseBlocked(false);
        // Undoes the PauseRumble(true, 0) made when the results were opened.
        Hx::Input_::PauseRumble(false, 0);
        ContinuingToNextLevel.Set("1");
    }
    else if (action == AcceptNameAction)
    {
        if (IGameMenus* menus = IGameMenus::GetInstance())
            OpenResultsPage(*menus);
    }
    OnMenuButtonUsed_PostBaseLevel(message);
}

void BaseLevel::LeaveAfterResults()
{
    Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    AllLevelData* levels = AllLevelData::GetInstance();
    if (!states)
        return;
    // A missing catalogue is treated like the last level of the set, so there is always a level to
    // go to.
    if (!levels || levels->IsLastLevelInSet())
        states->ChangeLevelTo(InStoryMode.GetInt() != 0 ? "CampaignOutroLevel" : "MainMenuLevel");
    else if (ContinuingToNextLevel.GetInt() != 0)
    {
        levels->StartNextLevel();
        // The restarter is given this level's own name after the catalogue has moved on, so the
        // same level class runs the next record.
        RestarterDestination.Set(GetName().c_str());
        states->ChangeLevelTo("LevelRestarterLevel");
    }
    else
        states->ChangeLevelTo("MainMenuLevel");
}

void BaseLevel::ShowFailedRuns()
{
    if (!failedRunsPending)
        return;
    // The attempt is saved before the replaying camera is created.
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->SaveFailedRun();
    if (Hx::GameObject* camera = CreateNamed("FailedRunCamera", true))
        if (auto* logic =
                static_cast<FailedRunCameraLogic*>(camera->GetComponent(FailedRunCameraLogic::ComponentId)))
            logic->SetGhostFlag(true);
    // Cleared even when the camera couldn't be created, so a missing blueprint isn't tried again
    // on each call.
    failedRunsPending = false;
}

void BaseLevel::StartShortCountdown()
{
    // Starting at 0 instead of -6 puts the clock past both thresholds in UpdateShortCountdown. The
    // first update with dt 0.016 brings it to 0.0208, sends the music message and calls RaceStart
    // in the same call.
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

void BaseLevel::UpdateShortCountdown(float dt)
{
    SetFade(static_cast<float>(std::clamp(raceClock + 6.0, 0.0, 1.0)));
    raceClock += dt;
    stateTimer += dt;
    OrbitIntroCamera();
    ParkCarAboveIntroCar();
    raceClock += 0.3 * dt;
    // With a zero dt the camera and the parked car are still placed, but neither music nor race
    // starts.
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

} // namespace Vo
