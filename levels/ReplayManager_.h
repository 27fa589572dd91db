#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/ReplayRecording.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Hx
{
class GameObject;
}

namespace Vo
{

class ReplayLoadedFile;
class ReplayPlayer;
class ReplayRecorder;

// The replay system: records what the registered recorders' bodies do on a fixed 0.06 s tick,
// saves and loads that recording as a ghost file, plays up to ten ghost replays beside the
// player and keeps up to twenty failed runs for the failed-run camera. Updated once per frame
// after the physics system, whose step it reads while sampling.
class ReplayManager_ : public Hx::ISystem
{
public:
    enum RecordingState : int
    {
        RecordingIdle = 0,
        RecordingReady = 1,
        RecordingRunning = 2,
        RecordingStopped = 3,
    };

    static constexpr float TickLength = 0.06f;
    static constexpr float MaxFrameTime = 0.1f;
    static constexpr uint32_t ActionLimit = 131072;
    static constexpr uint32_t TickLimit = 8192;
    // The ghost colour table has one entry per ghost replay.
    static constexpr size_t MaxGhostReplays = 10;
    static constexpr size_t MaxFailedReplays = 20;
    // Shorter runs are not kept as failed runs.
    static constexpr size_t MinFailedRunActions = 50;
    static constexpr size_t FailedRunColor = 3;

    ReplayManager_();
    ~ReplayManager_() override;
    ReplayManager_(const ReplayManager_&) = delete;
    ReplayManager_& operator=(const ReplayManager_&) = delete;

    static ReplayManager_* GetInstance() { return instance; }

    const char* VName() override { return "ReplayManager"; }
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    void StartRecording();
    void StopRecording() { recordingState = RecordingStopped; }
    void ClearRecording();
    // Writes the current recording, whatever its state; false when the file cannot be written
    // (the previous file is then kept).
    bool SaveReplayToFile(const std::string& path);
    // Appends a ghost replay read from the file, the run of row `row` of the current level's
    // table of that category, whose initials it shows; false when the file cannot be opened,
    // is not a whole and consistent ghost file (one log line says why) or ten ghosts are loaded.
    bool LoadGhostFromFile(const std::string& path, int category, size_t row);
    void PlayGhostReplays();
    void RestartGhostReplays();
    void ClearGhostReplays();

    void SaveFailedRun();
    void PlayFailedReplays();
    void RestartFailedReplays();
    void ClearFailedReplays();
    unsigned GetNumFailedReplays() const { return static_cast<unsigned>(failedReplays.size()); }
    bool IsFailedReplayPlaying(unsigned i) const;
    void SetFailedReplayCar(Hx::GameObject* object, unsigned i);
    Hx::GameObject* GetFailedReplayCar(unsigned i) const;

    void RegisterRecorder(ReplayRecorder* recorder);
    void UnregisterRecorder(ReplayRecorder* recorder);
    // Animation actions of a recorder; appended in every recording state.
    void AppendAction(const ReplayAction& action) { recording.actions.push_back(action); }
    void RegisterPlayer(ReplayPlayer* player);
    void UnregisterPlayer(ReplayPlayer* player);
    void RegisterNameTag(Hx::Component* tag) { nameTags.PushBack(tag); }
    void UnregisterNameTag(Hx::Component* tag) { nameTags.Remove(tag); }
    const Hx::ComponentList& GetNameTags() const { return nameTags; }
    // Rising at the race start, falling at its set-up and when the car enters the end tunnel.
    void SetNameTagFadeRising(bool rising) { nameTagFadeRising = rising; }
    float GetNameTagFade() const { return nameTagFade; }
    void AdvanceNameTagFade(float dt);
    // The name tags' passes (ReplayManager_NameTags.cpp).
    void HideNameTags();
    void ProjectNameTags();
    void LayoutNameTags(float dt);
    void ShadeGhostsByOverlap();

    int GetRecordingState() const { return recordingState; }
    const ReplayRecording& GetRecording() const { return recording; }
    uint32_t GetRecordedTicks() const { return recordedTicks; }
    float GetTickTime() const { return tickTime; }
    unsigned GetNumGhostReplays() const { return static_cast<unsigned>(ghostReplays.size()); }
    ReplayLoadedFile* GetGhostReplay(unsigned i) const;
    ReplayLoadedFile* GetFailedReplay(unsigned i) const;
    const Hx::Vec4& GetGhostColor(size_t i) const { return ghostColors[i]; }

private:
    void SampleRecorders();
    void StepGhostReplays();
    void StepFailedReplays();
    void FillGhostColors();
    // The initials of that row of the current level's score table of that category, "???"
    // when the table does not reach that row.
    static std::string GhostDisplayName(size_t row, int category);
    // The replay a player of that kind and index belongs to, or null.
    ReplayLoadedFile* FindReplay(int kind, unsigned index) const;

    float tickTime = 0.0f;
    float tickLength = TickLength;
    int recordingState = RecordingIdle;
    uint32_t recordedTicks = 0;
    uint32_t actionLimit = ActionLimit;
    uint32_t tickLimit = TickLimit;
    ReplayRecording recording;
    std::map<std::string, int> nameMap;
    uint16_t nextSlot = 0;
    std::vector<uint16_t> freeSlots;
    Hx::ComponentList recorders;
    Hx::ComponentList nameTags;
    std::vector<std::unique_ptr<ReplayLoadedFile>> ghostReplays;
    std::vector<Hx::Vec4> ghostColors;
    std::vector<std::unique_ptr<ReplayLoadedFile>> failedReplays;
    std::vector<Hx::GameObjectHandle> failedCars;
    float nameTagFade = 0.0f;
    bool nameTagFadeRising = false;

    static inline ReplayManager_* instance = nullptr;
};

} // namespace Vo
