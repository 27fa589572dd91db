/*
 * Runs playback and recording from one tick clock. VUpdate turns frame time into whole ticks; each
 * tick steps the ghosts and failed runs, then samples the recorders while recording runs. The
 * remainder places playing objects between ticks, and the name tags are laid out last. A recording
 * is one flat action list: registering appends creations, sampling appends updates, unregistering
 * appends destructions, and tick ends cut the list into ticks. ClearRecording has to precede
 * StartRecording, and recorders registering in between already belong to the recording.
 * SaveFailedRun copies the recording in memory, while ghosts are loaded from files.
 */
#include "levels/ReplayManager_.h"

#include "gamecore/IScoreStore.h"
#include "gamecore/ScoreSet.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "levels/GhostFile.h"
#include "levels/LevelData.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayPlayer.h"
#include "levels/ReplayRecorder.h"
#include "physics/BodyRigid.h"
#include "physics/PhysicsManager_.h"

#include <algorithm>

namespace Vo
{

ReplayManager_::ReplayManager_()
{
    instance = this;
}

ReplayManager_::~ReplayManager_()
{
    ghostReplays.clear();
    failedReplays.clear();
    recorders.Clear();
    nameTags.Clear();
    // The pointer is dropped only while it still names this manager, so destroying an older one
    // leaves a newer one registered.
    if (instance == this)
        instance = nullptr;
}

void ReplayManager_::VInitialize()
{
    tickTime = 0.0f;
    tickLength = TickLength;
    actionLimit = ActionLimit;
    tickLimit = TickLimit;
    // The actions and tick ends never grow during a run.
    recording.actions.reserve(ActionLimit);
    recording.tickEnds.reserve(TickLimit);
    recording.creationNameIndices.reserve(ActionLimit / 2);
    recording.objectStates.reserve(512);
    recording.names.reserve(512);
    ClearGhostReplays();
    ClearRecording();
    FillGhostColors();
}

void ReplayManager_::VShutdown()
{
    ClearGhostReplays();
    ClearRecording();
}

void ReplayManager_::FillGhostColors()
{
    // The row is the ghost's position in the list; failed runs all share row FailedRunColor.
    static const Hx::Vec4 table[MaxGhostReplays] = {
        {0.8f, 0.619f, 0.01f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.5f},    {0.6f, 0.2f, 0.0f, 0.5f},
        {0.8f, 0.1f, 0.1f, 0.25f},   {0.45f, 0.45f, 0.1f, 0.25f}, {0.3f, 0.6f, 0.1f, 0.25f},
        {0.1f, 0.8f, 0.1f, 0.25f},   {0.2f, 0.6f, 1.0f, 0.25f},   {0.1f, 0.1f, 0.8f, 0.25f},
        {0.1f, 0.35f, 0.55f, 0.25f},
    };
    ghostColors.assign(std::begin(table), std::end(table));
}

void ReplayManager_::VUpdate(float dt)
{
    // Neither the clock nor the fade moves here, so the replays resume from the same point within
    // the tick.
    if (Hx::GameStateManager_::GetCurrentMode() == Hx::ActivationDevPause || dt == 0.0f)
    {
        HideNameTags();
        return;
    }
    AdvanceNameTagFade(dt);
    // A long frame advances the replays by at most MaxFrameTime: they fall behind real time
    // rather than catch up.
    tickTime += std::min(dt, MaxFrameTime);
    // Less than one tick is left over from the last frame, so a frame runs at most two: 0.05 left
    // plus a capped 0.1 gives 0.15, two ticks, and 0.03 remains.
    while (tickTime >= tickLength)
    {
        StepGhostReplays();
        StepFailedReplays();
        if (recordingState == RecordingRunning)
            SampleRecorders();
        // Subtracted only after sampling, because SampleRecorders needs the time since this tick
        // began, its own length included.
        tickTime -= tickLength;
    }
    // The fraction of the next tick already elapsed: 0.03 left of 0.06 gives 0.5.
    const float t = tickTime / tickLength;
    for (const auto* replays : {&ghostReplays, &failedReplays})
        for (const std::unique_ptr<ReplayLoadedFile>& replay : *replays)
            if (replay->GetState() == ReplayLoadedFile::StatePlaying)
                replay->InterpolatePlayers(t);
    // Projection follows interpolation so that tags use this frame's positions, and it comes
    // before the other two passes because both read the clip coordinates it writes.
    ProjectNameTags();
    LayoutNameTags(std::min(dt, MaxFrameTime));
    ShadeGhostsByOverlap();
}

void ReplayManager_::AdvanceNameTagFade(float dt)
{
    // The fade changes by one per second, so a full rise or fall takes one second; it later scales
    // the labels' opacity.
    nameTagFade = std::clamp(nameTagFade + (nameTagFadeRising ? dt : -dt), 0.0f, 1.0f);
}

void ReplayManager_::StepGhostReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : ghostReplays)
        replay->Step();
}

void ReplayManager_::StepFailedReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : failedReplays)
        replay->Step();
}

// The stored position is the body's last physics step extended to the moment this tick
// began: h counts physics steps from the current pose and is normally below -10.
void ReplayManager_::SampleRecorders()
{
    const PhysicsManager_* physics = PhysicsManager_::GetInstance();
    const float accumulator = physics ? physics->GetAccumulator() : 0.0f;
    const float fixedStep = physics ? physics->fixedStep : PhysicsManager_::DefaultFixedStep;
    // Zero stands for the saved pose and one for the current pose, so a negative value reaches
    // back in time. With a fixed step of 0.005, an accumulator of 0.002 and a tick time of 0.062,
    // h is -12: the saved position less twelve times the last step's movement.
    const float h = (accumulator - tickTime) / fixedStep;
    for (Hx::Component* component : recorders)
    {
        auto* recorder = static_cast<ReplayRecorder*>(component);
        Hx::GameObject* owner = recorder->GetOwner();
        const auto* body =
            owner ? static_cast<const BodyRigid*>(owner->GetComponent(BodyRigid::ComponentId)) : nullptr;
        if (!body)
        {
            Hx::ShowErrorBox(__FILE__, __LINE__, "A replay recorder's object has no rigid body");
            continue;
        }
        ReplayObjectState state;
        state.orientation = body->GetQuaternion();
        state.position = body->GetSavedPosition() * (1.0f - h) + body->GetPosition() * h;
        // An update action carries only its slot: the nth update in the list belongs to the nth
        // state, so the two must be appended together.
        recording.objectStates.push_back(state);
        recording.actions.push_back({ReplayAction::Update, recorder->slot});
    }
    // Each entry is the action count so far, so a tick's actions run from the previous entry up to
    // its own. Two recorders registered before the start give two creations and two updates, hence
    // 4, then 6 if nothing else happens.
    recording.tickEnds.push_back(static_cast<uint32_t>(recording.actions.size()));
    ++recordedTicks;
    // Tested after the tick end is stored, so the tick that reaches a limit is still recorded
    // whole.
    if (recording.actions.size() >= actionLimit || recordedTicks > tickLimit)
        recordingState = RecordingStopped;
}

void ReplayManager_::StartRecording()
{
    if (recordingState != RecordingReady)
        Hx::ShowErrorBox(__FILE__, __LINE__, "Recording started in state %d, not ready", recordingState);
    // Nothing is cleared here: the creations of recorders that registered earlier must stay, or
    // their updates would refer to slots never created.
    recordingState = RecordingRunning;
}

void ReplayManager_::ClearRecording()
{
    // Recorders leave before the lists are cleared, because each departure appends a destruction
    // and frees a slot; done later, those would leak into the next recording.
    while (Hx::Component* first = recorders.First())
    {
        first->DeactivateIfActive();
        // A recorder linked while inactive leaves as well, so the loop ends.
        if (recorders.First() == first)
            UnregisterRecorder(static_cast<ReplayRecorder*>(first));
    }
    recordingState = RecordingReady;
    recordedTicks = 0;
    // The next recording's ticks fall on the same frames whatever ran before it.
    tickTime = 0.0f;
    recording.Clear();
    nameMap.clear();
    freeSlots.clear();
    nextSlot = 0;
}

void ReplayManager_::RegisterRecorder(ReplayRecorder* recorder)
{
    recorders.PushBack(recorder);
    // Freed slots are reused, the latest first, before a new number is taken. With slots 0 to 2 in
    // use, if 1 leaves, the next recorder gets 1 and the one after it gets 3.
    if (freeSlots.empty())
        recorder->slot = nextSlot++;
    else
    {
        recorder->slot = freeSlots.back();
        freeSlots.pop_back();
    }
    // A new name gets the index it is about to take in the name list, so map and list must grow
    // together; a known name keeps its first index.
    const auto [entry, added] =
        nameMap.try_emplace(recorder->replayObjectName, static_cast<int>(recording.names.size()));
    if (added)
        recording.names.push_back(recorder->replayObjectName);
    // One entry per creation, in the same order as the create actions, which carry no name
    // themselves.
    recording.creationNameIndices.push_back(static_cast<uint16_t>(entry->second));
    recording.actions.push_back({ReplayAction::Create, recorder->slot});
}

void ReplayManager_::UnregisterRecorder(ReplayRecorder* recorder)
{
    // A second call for the same recorder must do nothing: it would free the slot twice, and two
    // later recorders would then share it.
    if (!recorder->systemLink.IsLinked())
        return;
    recorders.Remove(recorder);
    recording.actions.push_back({ReplayAction::Destroy, recorder->slot});
    freeSlots.push_back(recorder->slot);
}

bool ReplayManager_::SaveReplayToFile(const std::string& path)
{
    if (GhostFile::Save(path, recording))
        return true;
    Debug::Log(__FILE__, __LINE__, "ReplayManager",
               "ghost file %s could not be written: the previous one stays", path.c_str());
    return false;
}

std::string ReplayManager_::GhostDisplayName(size_t row, int category)
{
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const LevelData* level = catalogue ? catalogue->GetCurrentLevelData() : nullptr;
    IScoreStore* scores = IScoreStore::GetInstance();
    const ScoreSet* set = level && scores ? scores->GetScoreSet(level->fileKey, category, false) : nullptr;
    // Rows count from zero, so a table of five records has initials for rows 0 to 4. A missing
    // catalogue, level, store or table gives the placeholder too.
    return set && set->records.size() > row ? set->records[row].initials : "???";
}

bool ReplayManager_::LoadGhostFromFile(const std::string& path, int category, size_t row)
{
    std::vector<uint8_t> bytes;
    // A file that cannot be read is passed over without a log line, unlike the refusals below.
    if (!GhostFile::ReadBytes(path, bytes))
        return false;
    const size_t n = ghostReplays.size();
    if (n >= MaxGhostReplays)
    {
        Debug::Log(__FILE__, __LINE__, "ReplayManager",
                   "ghost file %s refused: %zu ghosts are loaded already", path.c_str(), MaxGhostReplays);
        return false;
    }
    const std::string name = GhostDisplayName(row, category);
    // The index must equal the position the replay takes in the list, since FindReplay looks
    // players' replays up by it. A refused file is never appended, so it leaves no gap.
    auto replay =
        std::make_unique<ReplayLoadedFile>(static_cast<int>(n), ReplayGhost, ghostColors.at(n), name);
    replay->Clear();
    std::string reason;
    if (!replay->ReadFromFile(bytes, reason))
    {
        Debug::Log(__FILE__, __LINE__, "ReplayManager", "ghost file %s refused: %s", path.c_str(),
                   reason.c_str());
        return false;
    }
    ghostReplays.push_back(std::move(replay));
    Debug::Verbose("[replay] ghost %zu is the run of row %zu, \"%s\"", n, row, name.c_str());
    return true;
}

void ReplayManager_::PlayGhostReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : ghostReplays)
        replay->Play();
}

void ReplayManager_::RestartGhostReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : ghostReplays)
        replay->Restart();
}

void ReplayManager_::ClearGhostReplays()
{
    // The objects outlive their replay, so their players are unlinked before the replay they point
    // to is destroyed.
    for (const std::unique_ptr<ReplayLoadedFile>& replay : ghostReplays)
        replay->Clear();
    ghostReplays.clear();
}

void ReplayManager_::SaveFailedRun()
{
    if (recording.actions.size() < MinFailedRunActions)
        return;
    // Once the list is full no entry is added and the last one is overwritten: the 21st run
    // replaces the 20th, and the first 19 stay.
    if (failedReplays.size() < MaxFailedReplays)
    {
        failedReplays.push_back(std::make_unique<ReplayLoadedFile>(
            static_cast<int>(failedReplays.size()), ReplayFailedRun, ghostColors.at(FailedRunColor), "???"));
        // Cars and replays share their index, so both lists grow and are cleared together.
        failedCars.emplace_back();
    }
    ReplayLoadedFile& last = *failedReplays.back();
    last.Clear();
    last.CopyFromRecording(recording);
    // A reused entry may still hold the car of the run it replaces.
    failedCars.back() = Hx::GameObjectHandle();
    // All failed runs are rewound, not just the new one, so they start together.
    RestartFailedReplays();
}

void ReplayManager_::PlayFailedReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : failedReplays)
        replay->Play();
}

void ReplayManager_::RestartFailedReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : failedReplays)
        replay->Restart();
}

void ReplayManager_::ClearFailedReplays()
{
    for (const std::unique_ptr<ReplayLoadedFile>& replay : failedReplays)
        replay->Clear();
    failedReplays.clear();
    failedCars.clear();
}

bool ReplayManager_::IsFailedReplayPlaying(unsigned i) const
{
    if (i >= failedReplays.size())
    {
        Hx::ShowErrorBox(__FILE__, __LINE__, "Index out of range");
        return false;
    }
    return failedReplays[i]->GetState() == ReplayLoadedFile::StatePlaying;
}

void ReplayManager_::SetFailedReplayCar(Hx::GameObject* object, unsigned i)
{
    if (i >= failedCars.size())
        Hx::ShowErrorBox(__FILE__, __LINE__, "out of range");
    else if (!object)
        Hx::ShowErrorBox(__FILE__, __LINE__, "No object pass in");
    else
        failedCars[i] = object->GetHandle();
}

Hx::GameObject* ReplayManager_::GetFailedReplayCar(unsigned i) const
{
    // Null also covers an index out of range, which raises no error box here.
    return i < failedCars.size() ? failedCars[i].getNonConst() : nullptr;
}

ReplayLoadedFile* ReplayManager_::GetGhostReplay(unsigned i) const
{
    return i < ghostReplays.size() ? ghostReplays[i].get() : nullptr;
}

ReplayLoadedFile* ReplayManager_::GetFailedReplay(unsigned i) const
{
    return i < failedReplays.size() ? failedReplays[i].get() : nullptr;
}

ReplayLoadedFile* ReplayManager_::FindReplay(int kind, unsigned index) const
{
    // Every kind other than a failed run is looked up among the ghosts.
    return kind == ReplayFailedRun ? GetFailedReplay(index) : GetGhostReplay(index);
}

void ReplayManager_::RegisterPlayer(ReplayPlayer* player)
{
    ReplayLoadedFile* replay = FindReplay(player->kind, player->replayIndex);
    if (!replay)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__,
                         "A replay player names replay %u of kind %d, which does not exist",
                         player->replayIndex, player->kind);
        return;
    }
    replay->LinkPlayer(player);
}

void ReplayManager_::UnregisterPlayer(ReplayPlayer* player)
{
    // The player's own link is used, not its kind and index, so a replay that has left the lists
    // or been replaced is not looked up by mistake; an unlinked player is ignored.
    if (ReplayLoadedFile* replay = player->GetLinkedReplay())
        replay->UnlinkPlayer(player);
}

} // namespace Vo
