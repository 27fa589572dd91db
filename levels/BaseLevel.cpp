/*
 * Runs one race level from load to unload: it brings in the level file, car, cameras, ghosts and
 * HUD, then advances a race state machine each frame. VLoad resets state and subscribes to
 * messages, VTransitionIn finishes the entry once, VOnUpdate drives the race, VTransitionOut
 * clears the objects and VUnload unsubscribes. The race state, race clock and state timer are
 * shared by the update and the message handlers, which move the race on by changing them. Objects
 * are held as handles and looked up again at each use, so a missing one is passed over. Hooks
 * named after the base level run at fixed points in these steps.
 */
#include "levels/BaseLevel.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "gamecore/CurrentCarName.h"
#include "gamecore/IGameMenus.h"
#include "gamecore/IPlayerFeedback.h"
#include "gamecore/IPlayerProfile.h"
#include "gamecore/IRaceHud.h"
#include "gamecore/IScoreStore.h"
#include "gamecore/IUserFolders.h"
#include "gamecore/IVehicleChoice.h"
#include "gamecore/ScoreCategory.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/input/Window_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayer.h"
#include "hexmoor/levels/LevelLayerFile.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/DisplayResultsMessage.h"
#include "hexmoor/messages/FileDrop.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/MenuButtonUsedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/RestartHxLevelMessage.h"
#include "hexmoor/messages/ShowLogWindowMessage.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/text/FormatThousands.h"
#include "levels/AllLevelData.h"
#include "levels/FormatRaceTime.h"
#include "levels/GhostFileStem.h"
#include "levels/GhostScoreId.h"
#include "levels/GuiDevKeys.h"
#include "levels/LevelVariable.h"
#include "levels/ReplayManager_.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"
#include "scripting/LuaState.h"
#include "vehicle/CarLogic.h"
#include "vehicle/TrickCompleteMessage.h"
#include "vehicle/tricks/FiniteOrZero.h"
#include "vehicle/tricks/TrickSystem2.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>

namespace Vo
{

namespace
{

constexpr Snd::EventId LevelStartSound = 0x4EE1A7C4;
constexpr Snd::EventId SlowFrameSound = 0x2125E635;
constexpr Snd::EventId PauseMusicToggle = 0x2D99BF04;
constexpr Snd::EventId PauseSound = 0xAE84E192;
constexpr Snd::EventId ResumeSound = 0x6885573D;
// An hour at the wheel, counted in minutes.
constexpr int HourPlayedAchievement = 7;
constexpr double HourPlayedMinutes = 60.0;

// Level objects the race finds by name carry no name in the layer file: they take it from
// their blueprint.
constexpr std::pair<const char*, const char*> NamedBlueprints[] = {
    {"StartTunnel", "StartTunnel"}, {"EndTunnel", "EndTunnel"}, {"SkyBox", "skybox"},
    {"hud_heat", "hud_heat"},       {"track", "track"},
};

void PostSound(Snd::EventId event)
{
    Hx::GhostEngine_::GetInstance()->PostEvent(event, Hx::GhostEngine_::DefaultObject);
}

// The menu's music (track 1) keeps playing through the pause menu.
void ToggleMusicPause()
{
    // Pausing and resuming post the same event, so it works as a switch. Without an audio object
    // the track is unknown and the event is posted anyway.
    const AudioLogic* audio = AudioLogic::GetInstance();
    if (!audio || audio->GetCurrentMusic() != 1)
        PostSound(PauseMusicToggle);
}

// Lets the fades be written as plain lines over time: values before the start or past the end are
// held at 1 or 0.
float Clamp01(double value)
{
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

// Gives null both for an object that no longer exists and for one without a text component, so
// callers need a single test. The cast relies on the component id to name the right type.
Text* TextOf(const Hx::GameObjectHandle& handle)
{
    Hx::GameObject* object = handle.getNonConst();
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

// The slow-frame sound plays once per process.
bool slowFrameReported = false;

} // namespace

BaseLevel::BaseLevel() = default;

BaseLevel::~BaseLevel() = default;

// The handle is resolved on each call because the car can be destroyed while the level runs. Null
// means no car or no car logic, and callers must test for it.
CarLogic* BaseLevel::GetCarLogic() const
{
    Hx::GameObject* object = car.getNonConst();
    return object ? static_cast<CarLogic*>(object->GetComponent(CarLogic::ComponentId)) : nullptr;
}

Hx::GameObject* BaseLevel::FindNamed(const char* name)
{
    Hx::GameObject* object = G::Factory ? G::Factory->GetGameObject(name) : nullptr;
    // Inserting into the set succeeds only the first time, so a lookup repeated each frame, such
    // as the one for "hud_heat", logs once. VLoad empties the set, so the next load reports again.
    if (!object && reportedMissing.insert(name).second)
        Debug::Log(__FILE__, __LINE__, "BaseLevel",
                   "no object \"%s\" in this level: the race goes on without it", name);
    return object;
}

Hx::GameObject* BaseLevel::CreateNamed(const char* blueprint, bool registerName)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
    if (!object)
    {
        if (reportedMissing.insert(blueprint).second)
            Debug::Log(__FILE__, __LINE__, "BaseLevel",
                       "no blueprint \"%s\": the race goes on without that object", blueprint);
        return nullptr;
    }
    // The name is given before Initialize, so the object already carries it while it sets itself
    // up. Objects created without registration can be reached only through the returned pointer or
    // its handle.
    if (registerName)
        object->NameObject(blueprint);
    object->Initialize(0);
    return object;
}

bool BaseLevel::ShowHud() const
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    // A missing profile counts as wanting the HUD; the credits hide it whatever the setting.
    return (!player || player->GetShowHud()) && !AllLevelData::IsInCredits();
}

void BaseLevel::ApplyRumbleSetting()
{
    const IPlayerProfile* player = IPlayerProfile::GetInstance();
    // Rumble is on by default when there is no profile. Switching it off also clears what is
    // already running, and the last call lifts a pause that an earlier Pause may have left behind.
    const bool rumble = !player || player->GetRumble();
    Hx::Input_::SetRumbleEnabled(rumble);
    if (!rumble)
        Hx::Input_::ClearRumble();
    Hx::Input_::PauseRumble(false, 0);
}

void BaseLevel::CountTimePlayed(float dt)
{
    IPlayerProfile* player = IPlayerProfile::GetInstance();
    if (!player)
        return;
    // The frame time is in seconds and the statistic in minutes: 30 seconds of racing add 0.5.
    // VOnUpdate calls this only in the racing state, so intro, countdown and results don't count.
    player->AddToStatistic(IPlayerProfile::TimePlayed, dt / 60.0);
    if (player->GetStatistic(IPlayerProfile::TimePlayed) > HourPlayedMinutes)
        if (IPlayerFeedback* tracking = IPlayerFeedback::GetInstance())
            tracking->AwardAchievement(HourPlayedAchievement);
}

void BaseLevel::SetFade(float brightness)
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->exposure = brightness;
}

void BaseLevel::RunRaceStateChunk(int state)
{
    // The fixed text is 21 characters, an int needs at most 11 and the end mark 1, so 33 of the 48
    // bytes can be used.
    char chunk[48];
    std::snprintf(chunk, sizeof chunk, "current_race_state = %d", state);
    if (Hx::LuaState* lua = Hx::LuaState::GetInstance())
        lua->executeString(chunk);
}

void BaseLevel::VLoad()
{
    reportedMissing.clear();
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->ResetScreenFade();
    if (IGameMenus* menus = IGameMenus::GetInstance())
        menus->ClearAllMenus();
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);

    // Each of the six message types subscribed here and below must also be in the list in VUnload,
    // or the bus would keep a handler for an unloaded level.
    Hx::Message_System* messages = Hx::Message_System::GetInstance();
    messages->Subscribe(this, &BaseLevel::OnLevelFinished, LevelFinishedMessage::Id);
    messages->Subscribe(this, &BaseLevel::OnRestartLevel, RestartHxLevelMessage::Id);
    messages->Subscribe(this, &BaseLevel::OnDisplayResults, DisplayResultsMessage::Id);
    Hx::ShowLogWindowMessage showLog;
    messages->Send(&showLog);
    scriptState = Hx::LuaState::GetInstance();
    messages->Subscribe(this, &BaseLevel::OnTrickComplete, TrickCompleteMessage::Id);
    messages->Subscribe(this, &BaseLevel::OnMenuButtonUsed, MenuButtonUsedMessage::Id);
    messages->Subscribe(this, &BaseLevel::doFileDrop, Hx::FileDrop::Id);

    const AllLevelData* catalogue = AllLevelData::GetInstance();
    music = catalogue ? catalogue->GetCurrentLevelMusic() : 1;

    enterDone = false;
    exitDone = false;
    hudRunning = true;
    hudPaused = false;
    // These defaults are set before PreBaseLevelLoad, so what that hook changes still holds when
    // SetUpRace creates the title and loads the ghosts.
    showLevelTitle = showTrickHud = showTimer = showHundredths = countdownEffects = true;
    ghostsEnabled = GhostsEnabled.GetInt() != 0;
    keepsScores = true;
    raceClock = stateTimer = 0.0;
    previousRaceState = raceState = RaceIntro;
    levelTime = 0.0f;

    PreBaseLevelLoad();
    // A level that loads no file skips naming and race setup altogether, and so has no car, ghosts
    // or race texts from here.
    if (LoadsLevelFile())
    {
        AllLevelData* levels = AllLevelData::GetInstance();
        Debug::Verbose("[level] %s loads %s", GetName().c_str(),
                       levels && levels->GetCurrentLevelData()
                           ? ("Levels/" + levels->GetCurrentLevelData()->xmlFile).c_str()
                           : "no level file (no current level record)");
        if (levels)
            levels->LoadCurrentLevelFile();
        // Must follow the file load and precede SetUpRace, which looks for the names given here.
        NameLevelObjects();
        SetUpRace();
    }
    PostBaseLevelLoad();
}

void BaseLevel::NameLevelObjects()
{
    const Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance();
    if (!layers)
        return;
    for (const Hx::LevelLayerFile* file : layers->GetLayerFiles())
        for (const Hx::LevelLayer* layer : file->GetLayers())
            for (const Hx::GameObjectHandle& handle : layer->GetObjects())
                if (Hx::GameObject* object = handle.getNonConst(); object && object->GetName().empty())
                    for (const auto& [blueprint, name] : NamedBlueprints)
                        if (object->GetBlueprintName() == blueprint)
                            object->NameObject(name);
}

void BaseLevel::SetUpRace()
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->ResetScreenFade();
    raceClock = stateTimer = 0.0;
    levelTime = 0.0f;
    previousRaceState = raceState = RaceIntro;
    RunRaceStateChunk(RaceIntro);
    hudTime = 0.0f;
    recordReplay = true;
    // Story mode overrides the ghost setting, and has to do so before LoadGhosts reads the flag.
    if (InStoryMode.GetInt() != 0)
        ghostsEnabled = false;
    finishWasReal = false;
    finishTime = 50000.0f;
    resultsShown = false;
    // Handles from an earlier setup are dropped here. Texts made by CreateHudText afterwards join
    // this list, which is what SetHudVisible walks.
    hudObjects.clear();

    LoadGhosts();
    CurrentCarName::Set("Car");
    CreatePlayerCar();
    if (CarLogic* logic = GetCarLogic())
    {
        // Both camera handles are kept for OnRestartLevel. The intro camera is made only when
        // there is a car, and is handed to the car logic as well.
        chaseCamera = logic->cameraObject;
        Hx::GameObject* camera = CreateNamed("IntroCamera", true);
        introCamera = camera ? camera->GetHandle() : Hx::GameObjectHandle();
        logic->introCamera = introCamera;
        introCar = logic->tunnelCar;
    }

    for (const char* scenery : {"vararav", "city"})
        if (!G::Factory->GetGameObject(scenery))
            CreateNamed(scenery, true);
    if (!G::Factory->GetGameObject("skybox"))
        CreateNamed("skybox3", true);

    EditorEnabled.Fetch();
    // The cull tree and the colliders are built from what exists now, so they come after the level
    // file, the car and the scenery. Static objects created later would need another build.
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->BuildStaticCullTree();
    if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
    {
        physics->RebuildStaticColliders();
        physics->ResetAccumulator();
    }
    PostSound(LevelStartSound);

    CreateLevelTitle();
    // Created outside the HUD list, so hiding the HUD doesn't switch this display off.
    if (Hx::GameObject* display = CreateNamed("AchievementDisplay", false))
        achievementDisplay = display->GetHandle();
    for (Hx::GameObjectHandle* handle : {&trickDescriptionText, &trickScoreText})
    {
        Hx::GameObject* text = CreateHudText();
        *handle = text ? text->GetHandle() : Hx::GameObjectHandle();
        if (Text* component = TextOf(*handle))
        {
            component->text = handle == &trickScoreText ? "0" : "";
            // SetHudVisible below may set the draw mode to 2 again; UpdateTrickHud puts it back to
            // 0 on updates where no trick runs.
            component->drawMode = 0;
        }
    }
    SetHudVisible(ShowHud());
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->SetNameTagFadeRising(false);
}

void BaseLevel::LoadGhosts()
{
    ReplayManager_* replays = ReplayManager_::GetInstance();
    if (!replays)
        return;
    // Clearing comes before the early return, so a race with ghosts switched off doesn't inherit
    // ghosts or a recording from the race before.
    replays->ClearGhostReplays();
    replays->ClearRecording();
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* record = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    const IUserFolders* folders = IUserFolders::GetInstance();
    if (!ghostsEnabled || !record || !folders)
        return;
    IScoreStore* scores = IScoreStore::GetInstance();
    // Without a score store the category is 0, but then there is no table either, so no ghost is
    // loaded.
    const int category = scores ? scores->GetGhostCategory() : 0;
    const std::string folder = category == ScoreCategory_Developer
                                   ? folders->GetPath(UserFolder_InternalScoreDataRoot) + "Developer/"
                               : category == ScoreCategory_Online
                                   ? folders->GetPath(UserFolder_ScoreDataRoot) + "Web/"
                                   : folders->GetPath(UserFolder_ScoreDataRoot) + "Local/";
    std::error_code failed;
    // A failure is kept in the error code and ignored: the race goes on, just without files in
    // that folder.
    std::filesystem::create_directories(folder + record->fileKey + "/", failed);
    // A ghost races only as the run of a row of the table it is chosen from: a file in a place
    // the table no longer lists is left over from an earlier table, and a downloaded one must
    // be the run of its row's score. The first race on a level makes its Local table, and so
    // brings in the shipped ghosts.
    const ScoreSet* table =
        scores ? scores->GetScoreSet(record->fileKey, category, category == ScoreCategory_Local) : nullptr;
    // The number of ghosts is bounded by both the table and the replay manager's limit. With 3
    // rows, the files ending in 0, 1 and 2 are tried.
    const size_t rows = table ? std::min(table->records.size(), ReplayManager_::MaxGhostReplays) : 0;
    const std::string stem = GhostFileStem(folder, record->fileKey);
    for (size_t place = 0; place < rows; ++place)
    {
        const std::string path = stem + std::to_string(place) + ".TzGhostBin";
        const int scoreId = table->records[place].score_id;
        // The id is read from the file only for the Online category, where it must be positive and
        // equal to the row's. In the other categories the place alone decides.
        if (category != ScoreCategory_Online || (scoreId > 0 && GhostScoreId::Read(path) == scoreId))
            replays->LoadGhostFromFile(path, category, place);
    }
}

void BaseLevel::CreatePlayerCar()
{
    const IVehicleChoice* vehicles = IVehicleChoice::GetInstance();
    const VehicleInfo* selected = vehicles ? vehicles->GetCurrentVehicle() : nullptr;
    // The fallback below serves several cases: no vehicle service, no chosen vehicle, an empty
    // object file, or a blueprint that can't be created.
    Hx::GameObject* object = selected && !selected->object_file.empty()
                                 ? G::Factory->CreateObject(selected->object_file.c_str())
                                 : nullptr;
    if (!object)
        object = G::Factory->CreateObject("Car");
    if (!object)
    {
        Debug::Warning(3, __FILE__, __LINE__, "BaseLevel::CreatePlayerCar",
                       "No car blueprint: the race runs without a car.");
        // An empty handle makes GetCarLogic return null, which the car-related code already treats
        // as a race without a car.
        car = Hx::GameObjectHandle();
        return;
    }
    // The object is called "Car" whatever blueprint it came from, so lookups by name don't depend
    // on the chosen vehicle.
    object->NameObject("Car");
    object->Initialize(0);
    car = object->GetHandle();
}

Hx::GameObject* BaseLevel::CreateHudText()
{
    Hx::GameObject* text = CreateNamed("HudTextPrimary", false);
    if (text)
        hudObjects.push_back(text->GetHandle());
    return text;
}

void BaseLevel::CreateLevelTitle()
{
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* record = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    Hx::GameObject* title = CreateHudText();
    // Both text handles are renewed before the early return, so neither can still refer to a title
    // from an earlier setup.
    levelTitleText = title ? title->GetHandle() : Hx::GameObjectHandle();
    wingsDisabledText = Hx::GameObjectHandle();
    Text* titleText = TextOf(levelTitleText);
    if (!record || !titleText)
        return;
    const Hx::Window_* window = Hx::Window_::GetInstance();
    const float w = window ? static_cast<float>(window->GetClientWidth()) : 1920.0f;
    const float h = window ? static_cast<float>(window->GetClientHeight()) : 1080.0f;
    const auto place =
        [w, h](Hx::GameObject& object, Text& text, const std::string& content, float scale, float offsetY)
    {
        text.text = content;
        text.scale = Hx::Vec2(scale * h, scale * h);
        // Layout needs the text and scale, and the offset needs the width it measures, so the
        // order matters. In a 1920 by 1080 window with scale 0.5, a width of 1.6 gives 1.6 * 540 =
        // 864 and an offset of -432 from the middle at 960.
        text.Layout();
        text.offset = Hx::Vec3(-0.5f * text.width * text.scale.x, offsetY, 0.0f);
        object.GetTransform().SetPosX(0.5f * w);
        text.color.w = 0.0f;
        text.drawMode = 2;
    };
    place(*title, *titleText, record->name, 0.5f, 0.65f * h);
    // The notice is shown only for levels without wings, and only along with the title. Its height
    // is reduced by the title's measured height so that the two lines don't overlap.
    if (!record->wingsEnabled && !AllLevelData::IsInCredits() && showLevelTitle)
        if (Hx::GameObject* wings = CreateHudText())
        {
            wingsDisabledText = wings->GetHandle();
            if (Text* wingsText = TextOf(wingsDisabledText))
                place(*wings, *wingsText, "(Wings Disabled)", 0.45f, 0.65f * h - titleText->GetHeight());
        }
}

void BaseLevel::SetHudVisible(bool visible)
{
    // Handles whose text has gone are skipped, so the list needs no upkeep when objects are
    // destroyed.
    for (const Hx::GameObjectHandle& handle : hudObjects)
        if (Text* text = TextOf(handle))
            text->drawMode = visible ? 2 : 0;
    if (IRaceHud* hud = IRaceHud::Find())
        hud->SetHudVisible(visible);
}

void BaseLevel::SendCarToEndTunnel(bool toTunnel)
{
    CarLogic* logic = GetCarLogic();
    // A hidden car has nothing to drive away. Otherwise tricks are reset before the drive, so none
    // is still running when the car heads for the tunnel.
    if (!logic || logic->GetState() == CarLogic::StateHidden)
        return;
    if (TrickSystem2* tricks = logic->GetTricks())
        tricks->ResetTricks();
    logic->DriveIntoEndTunnel(toTunnel);
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->SetNameTagFadeRising(false);
}

int BaseLevel::VTransitionIn(float)
{
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->ResetScreenFade();
    failedRunsPending = true;
    if (IScoreStore* scores = IScoreStore::GetInstance())
        scores->InvalidateRanks();
    // The lines above run on each call of the transition, while the setup inside EnterOnce runs on
    // the first call after a load.
    return EnterOnce();
}

int BaseLevel::EnterOnce()
{
    if (!enterDone)
    {
        if (IGameMenus* menus = IGameMenus::GetInstance())
            menus->SetPauseBlocked(false);
        SetFade(0.0f);
        const IPlayerProfile* player = IPlayerProfile::GetInstance();
        // Without a profile the first scheme is used. A number other than 0 or 1 runs no script,
        // so the bindings stay as they are.
        const int scheme = player ? player->GetControlScheme() : 0;
        if (scheme == 0)
            Hx::LuaState::executeFile("ControlScheme_TriggerPedals_RollStick.lua");
        else if (scheme == 1)
            Hx::LuaState::executeFile("ControlScheme_TriggerPedals_RollMode.lua");

        Hx::ConfigFile tarvicIni("tarvic");
        tarvicIni.SetSection("Dev");
        Hx::NamedVariable* editor = EditorEnabled.Fetch();
        // The variable follows the file on each entry, and a missing setting means off. One that
        // isn't writable keeps its value.
        if (editor && editor->IsWritable())
            editor->SetText(tarvicIni.ReadBool("EditorEnabled", false) ? "1" : "0");

        // The HUD object must exist before the timer text and visibility are applied. Its
        // registered name is what UpdateRaceTimeHud looks for later.
        CreateNamed("hud_main", true);
        if (IRaceHud* hud = IRaceHud::Find())
            hud->SetElementText(IRaceHud::ElementTimer, FormatRaceTime(showHundredths, hudTime));
        ApplyRumbleSetting();
        SetHudVisible(ShowHud());
        enterDone = true;
    }
    // Asked on each call, so the hook can hold the transition open over several frames without
    // repeating the setup.
    return PostBaseLevelEnter();
}

void BaseLevel::VOnUpdate(float dt)
{
    // Holds the state as it was at the start of this update, so OnUpdate_PostBaseLevel can tell
    // whether this update changed it.
    previousRaceState = raceState;
    if (!slowFrameReported)
    {
        // Each frame counts for a tenth, so a single long frame doesn't trigger the sound.
        // Starting from 0, steady frames of 0.2 seconds pass 0.14 on the 12th frame.
        smoothedFrameTime = 0.1f * dt + 0.9f * smoothedFrameTime;
        if (smoothedFrameTime > 0.14f)
        {
            slowFrameReported = true;
            PostSound(SlowFrameSound);
        }
    }
    GuiDevKeys::Update();
    RunDevKeysGroup1();
    if (Hx::GameStateManager_::GetCurrentMode() == 0)
        UpdateTrickHud();
    UpdateRaceTimeHud();
    debugCamera.Update();

    switch (raceState)
    {
    case RaceIntro:
        UpdateIntro(dt);
        break;
    case RaceCountdown:
        UpdateCountdown(dt);
        break;
    case RaceRacing:
        // The clock is race time only in this state. The display copies it only here, so the shown
        // time stands still once the state changes, although the clock is used again afterwards.
        raceClock += dt;
        hudTime = static_cast<float>(raceClock);
        CountTimePlayed(dt);
        break;
    case RaceFadingOut:
        stateTimer += dt;
        // Brightness stays full until 2.5 seconds, is 0.5 at 3 seconds and reaches 0 at 3.5.
        SetFade(Clamp01(3.5 - stateTimer));
        break;
    case RaceRestarting:
        stateTimer += dt;
        // Falls from 0.9 at once to 0.45 after 0.75 seconds and 0 after 1.5, the moment at which
        // the restart is due. This works because OnRestartLevel zeroes both the state timer and
        // the race clock.
        SetFade(Clamp01(0.9 * (1.0 - stateTimer * 2.0 / 3.0)));
        if (raceClock >= 1.5)
            RestartNow();
        break;
    default:
        break;
    }

    // After the finish and during a restart the clock counts the time spent there. In the restart
    // state it advances after the switch, so the restart comes on the update after it reaches 1.5.
    if (raceState >= RaceFinished && raceState <= RaceRestarting)
    {
        raceClock += dt;
        // Only a restart during the countdown leaves the intro car: it rises out of view.
        if (Hx::GameObject* intro = introCar.getNonConst())
            if (auto* body = static_cast<BodyRigid*>(intro->GetComponent(BodyRigid::ComponentId)))
            {
                Hx::Vec3 velocity = body->GetLinearVelocity();
                // Acts as a constant upward push scaled by mass: with an inverse mass of 0.02 and
                // a frame of 0.02 seconds, the speed grows by 0.01. A body with an inverse mass of
                // 0 gets no push.
                velocity.z += 25.0f * dt * body->GetInverseMass();
                body->SetVelocity(velocity);
            }
    }

    if (raceState == RaceFinished && raceClock > 1.7)
    {
        // The state changes before the message is sent, so the results are requested once and a
        // handler that runs during the send already sees the new state.
        raceState = RaceResultsShown;
        DisplayResultsMessage results(finishWasReal, finishTime);
        Hx::Message_System::GetInstance()->Send(&results);
    }

    // Heat over a zero maximum fills nothing.
    const CarLogic* logic = GetCarLogic();
    // The bar shows heat as a share of the maximum: 30 of 100 gives 1 - 70 / 100 = 0.3. The object
    // is looked up only when there is a car to read from.
    if (Hx::GameObject* heat = logic ? FindNamed("hud_heat") : nullptr)
        if (auto* mesh = static_cast<RenderMesh*>(heat->GetComponent(RenderMesh::ComponentId)))
            mesh->float1 =
                FiniteOrZero(1.0f - (logic->GetHeatMax() - logic->GetHeat()) / logic->GetHeatMax());

    levelTime += dt;
    // When this returns true the update ends here, without the pause check or the hook; the level
    // time has already advanced.
    if (RunDevKeysGroup2())
        return;
    UpdatePause();
    RunDevKeysGroup3();
    OnUpdate_PostBaseLevel(dt);
}

void BaseLevel::UpdateRaceTimeHud()
{
    // Levels that hide the timer switch the whole group off on each update, which also undoes a
    // call elsewhere that made it visible.
    if (!showTimer)
    {
        if (IRaceHud* hud = IRaceHud::Find())
        {
            hud->SetTimerGroupShown(false);
            hud->SetElementVisible(IRaceHud::ElementTimer, false);
        }
        return;
    }
    if (Hx::GameObject* object = FindNamed("hud_main"))
        if (auto* hud = dynamic_cast<IRaceHud*>(object->GetComponent(Hx::CID_HudLogic)))
            hud->SetElementText(IRaceHud::ElementTimer, FormatRaceTime(showHundredths, hudTime));
}

void BaseLevel::OnTrickComplete(Hx::IMessage*)
{
    IRaceHud* hud = IRaceHud::Find();
    const IPlayerFeedback* tracker = IPlayerFeedback::GetInstance();
    if (!hud || !tracker)
        return;
    // The message is only a signal: the shown figure is the run's total from the tracker and not
    // the points of the trick that ended.
    const std::string points = Hx::FormatThousands(tracker->GetRunScore());
    hud->SetElementText(IRaceHud::ElementScore, points);
    Debug::Verbose("[hud] trick points %s", points.c_str());
}

void BaseLevel::UpdateTrickHud()
{
    Text* score = TextOf(trickScoreText);
    Text* description = TextOf(trickDescriptionText);
    const CarLogic* logic = GetCarLogic();
    const TrickSystem2* tricks = logic ? logic->GetTricks() : nullptr;
    // All of these must hold at once. While the level is paused hudRunning is false, so a trick in
    // progress can't bring its texts back over the pause menu.
    const bool running = showTrickHud && tricks && tricks->IsTrickRunning() && hudRunning && ShowHud();
    if (!running)
    {
        for (Text* text : {score, description})
            if (text)
                text->drawMode = 0;
        return;
    }
    const Hx::Window_* window = Hx::Window_::GetInstance();
    const float w = window ? static_cast<float>(window->GetClientWidth()) : 1920.0f;
    const float h = window ? static_cast<float>(window->GetClientHeight()) : 1080.0f;
    // This height places the description when there is no score text; otherwise the measured lower
    // edge of the score replaces it.
    float scoreBottom = 0.84f * h;
    if (score)
    {
        int parts = 0;
        const int points = tricks->GetTrickScore(&parts);
        // A count of zero or less clears the text, which also keeps it out of the division below.
        // 900 points in 3 parts read "300 x3"; 1000 read "333 x3", since the integer division
        // drops the rest.
        if (parts <= 0)
            score->text.clear();
        else if (parts == 1)
            score->text = Hx::FormatThousands(points);
        else
            score->text = Hx::FormatThousands(points / parts) + " x" + Hx::FormatThousands(parts);
        score->scale = Hx::Vec2(0.5f * h, 0.5f * h);
        score->drawMode = 2;
        score->GetOwner()->GetTransform().SetPos(Hx::Vec3(0.01f * w, 0.84f * h, 0.0f));
        // Layout has to follow the new text, scale and position, because the line bottom is
        // measured from its result.
        score->Layout();
        scoreBottom = score->MeasureLineBottom();
    }
    if (description)
    {
        std::string text;
        tricks->BuildTrickText(text);
        // With no trick text the description is only hidden; its old content stays until the next
        // text replaces it.
        description->drawMode = text.empty() ? 0 : 2;
        if (!text.empty())
        {
            description->text = text;
            description->scale = Hx::Vec2(0.3f * h, 0.3f * h);
            description->GetOwner()->GetTransform().SetPos(Hx::Vec3(0.01f * w, scoreBottom, 0.0f));
            description->Layout();
        }
    }
}

void BaseLevel::VRunningUpdate(float dt)
{
    // Acts on the first running frame after a pause and does nothing on the others. VLoad starts
    // with the flag set, so entering a level doesn't count as leaving a pause.
    if (hudRunning)
        return;
    hudRunning = true;
    hudPaused = false;
    SetHudVisible(ShowHud());
    OnUnpause_PostBaseLevel(dt);
}

void BaseLevel::VPausedUpdate(float frameTime)
{
    // The counterpart of VRunningUpdate: the two flags are swapped, so the pause hook runs once
    // per pause and not once per frame.
    if (hudPaused)
        return;
    hudPaused = true;
    hudRunning = false;
    SetHudVisible(false);
    OnPause_PostBaseLevel(frameTime);
}

void BaseLevel::UpdatePause()
{
    Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    if (!states)
        return;
    IGameMenus* menus = IGameMenus::GetInstance();
    // State 1 is the pause set by Pause. When the last menu page has closed, the race resumes by
    // itself; without a menu object it also resumes, so a pause can't get stuck with nothing on
    // screen.
    if (states->GetActiveState() == 1 && (!menus || menus->IsPageStackEmpty()))
        Resume(false);
    if (!Hx::Input_::GetDigitalTriggered("Pause"))
        return;
    // The state is read again because the resume above may just have changed it. A blocked pause
    // stops only a new pause; the key can still end one.
    if (states->GetActiveState() == 0 && !(menus && menus->IsPauseBlocked()))
        Pause();
    else if (states->GetActiveState() == 1)
        Resume(true);
}

void BaseLevel::Pause()
{
    Hx::GameStateManager_::GetInstance()->SetActiveState(1);
    Hx::Input_::PauseRumble(true, 0);
    IGameMenus* menus = IGameMenus::GetInstance();
    if (menus)
    {
        const AllLevelData* levels = AllLevelData::GetInstance();
        // The argument is true only for a level with a score style other than 0, outside the
        // credits. Without a catalogue it is false.
        menus->CreatePauseMenu(levels && levels->GetCurrentLevelScoreStyle() != 0 &&
                               !AllLevelData::IsInCredits());
    }
    ToggleMusicPause();
    PostSound(PauseSound);
    Debug::Verbose("[level] paused");
}

void BaseLevel::Resume(bool fromToggle)
{
    Hx::GameStateManager_::GetInstance()->SetActiveState(0);
    Hx::Input_::PauseRumble(false, 0);
    // True means the Pause key was pressed while the menu was still open, so the pages must be
    // cleared and the music switched back. False means the pages had already closed.
    if (IGameMenus* menus = IGameMenus::GetInstance(); menus && fromToggle)
        menus->ClearAllMenus();
    if (Hx::Window_* window = Hx::Window_::GetInstance())
        window->ShowCursor(false);
    if (fromToggle)
        ToggleMusicPause();
    PostSound(ResumeSound);
    Debug::Verbose("[level] resumed");
}

void BaseLevel::OnRestartLevel(Hx::IMessage* message)
{
    CarLogic* logic = GetCarLogic();
    // No car is treated like a hidden one, so the restart goes straight to its fade. The same
    // holds for a wrecked or respawning car and for a restart during the countdown.
    const CarLogic::CarState state = logic ? logic->GetState() : CarLogic::StateHidden;
    const bool carOnTrack = state != CarLogic::StateWrecked && state != CarLogic::StateRespawnPrepared &&
                            state != CarLogic::StateRespawn && state != CarLogic::StateHidden;
    if (logic && carOnTrack && raceState != RaceCountdown)
    {
        const auto* restart = dynamic_cast<RestartHxLevelMessage*>(message);
        // The car drives off unless the message is of the restart type and its flag is false; a
        // message of another type counts as a plain restart.
        if (!restart || restart->flag)
            SendCarToEndTunnel(false);
        TakeCameraPose(introCamera, chaseCamera, true);
    }
    // Both timers must start from zero together, since the fade reads one and the restart waits
    // for the other. A further restart message begins the wait anew.
    stateTimer = 0.0;
    raceState = RaceRestarting;
    raceClock = 0.0;
    RunRaceStateChunk(3);
}

void BaseLevel::RestartNow()
{
    Debug::Log(__FILE__, __LINE__, "BaseLevel", "BaseLevel> Restarting now.");
    // The level stores its own name before the change, so the name is in place when the restarter
    // level takes over.
    RestarterDestination.Set(GetName().c_str());
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->ChangeLevelTo("LevelRestarterLevel");
}

int BaseLevel::VTransitionOut(float)
{
    // Readiness is asked on each call, but the clean-up below runs on the first one, even if the
    // hook isn't ready yet. The hook therefore can't count on level objects in later calls.
    const int ready = IsReadyToExit_PostBaseLevel();
    if (!exitDone)
    {
        if (ReplayManager_* replays = ReplayManager_::GetInstance())
        {
            replays->ClearGhostReplays();
            replays->ClearRecording();
        }
        if (IPlayerProfile* player = IPlayerProfile::GetInstance())
            player->Save();
        // Objects go first, then the layer files they came from, and the colliders are rebuilt
        // last so that they no longer include the destroyed objects.
        if (G::Factory)
            G::Factory->DestroyAllGameObjects();
        if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
            layers->UnloadAllLayerFiles();
        if (PhysicsManager_* physics = PhysicsManager_::GetInstance())
            physics->RebuildStaticColliders();
        exitDone = true;
        // A wreck without a respawn (a challenge) left the music and effects lowered.
        CarLogic::SetMusicStates("normal");
    }
    // The pause block is lifted only when the level is really ready to leave, not on earlier
    // calls.
    if (ready == 1)
        if (IGameMenus* menus = IGameMenus::GetInstance())
            menus->SetPauseBlocked(false);
    return ready;
}

void BaseLevel::VUnload()
{
    PreBaseLevelExit();
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->DiscardStaticCullTree();
    // The transition out has normally destroyed the car already, and the handle then gives null;
    // this covers an unload in which the car still exists.
    if (Hx::GameObject* object = car.getNonConst())
        object->Destroy();
    Hx::Message_System* messages = Hx::Message_System::GetInstance();
    for (const int type : {MenuButtonUsedMessage::Id, TrickCompleteMessage::Id, DisplayResultsMessage::Id,
                           RestartHxLevelMessage::Id, LevelFinishedMessage::Id, Hx::FileDrop::Id})
        messages->Unsubscribe(this, type);
    if (GraphicsManager_* graphics = GraphicsManager_::GetInstance())
        graphics->ResetScreenFade();
}

} // namespace Vo
