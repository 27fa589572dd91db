#pragma once
#include "hexmoor/math/Vec4.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/ReplayRecording.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

class ReplayPlayer;

enum ReplayKind : int
{
    ReplayGhost = 0,
    ReplayFailedRun = 1,
};

// A recording turned back into moving objects: each tick it creates, moves, animates and
// destroys the objects of its recording exactly as the recorded run did, from the blueprints
// the recording names (a failed run's names end in "S"). Every created object carries a
// ReplayPlayer, which moves it between ticks.
class ReplayLoadedFile
{
public:
    enum State : int
    {
        StateNew = 0,
        StateEmpty = 1,
        StateReady = 2,
        StatePlaying = 3,
        StateFinished = 4,
    };

    ReplayLoadedFile(int replayIndex, ReplayKind kind, const Hx::Vec4& color, const std::string& displayName);
    ~ReplayLoadedFile();
    ReplayLoadedFile(const ReplayLoadedFile&) = delete;
    ReplayLoadedFile& operator=(const ReplayLoadedFile&) = delete;

    // Back to an empty replay; the objects it made stay, their players unlinked.
    void Clear();
    void CopyFromRecording(const ReplayRecording& source);
    // Fills the replay from a ghost file's bytes; false with the reason, and the replay left
    // empty, when they are not a whole, consistent ghost file or name a blueprint that makes
    // no replayable object.
    bool ReadFromFile(const std::vector<uint8_t>& bytes, std::string& reason);
    // Whether a race would play the bytes, by the rules ReadFromFile applies: a downloaded
    // ghost is held to them before it replaces the one in its slot. `data` receives the
    // recording, unspecified when the answer is false.
    static bool Playable(const std::vector<uint8_t>& bytes, ReplayRecording& data, std::string& reason);
    // Rewinds and destroys the objects it made.
    void Restart();
    void Play();
    // One tick, while playing.
    void Step();
    void InterpolatePlayers(float t);

    void LinkPlayer(ReplayPlayer* player);
    void UnlinkPlayer(ReplayPlayer* player);

    State GetState() const { return state; }
    int GetReplayIndex() const { return replayIndex; }
    ReplayKind GetKind() const { return kind; }
    const Hx::Vec4& GetColor() const { return color; }
    const std::string& GetDisplayName() const { return displayName; }
    const ReplayRecording& GetData() const { return data; }
    uint32_t GetTickIndex() const { return tickIndex; }
    const Hx::ComponentList& GetPlayers() const { return players; }
    // The live object in the slot, or null.
    Hx::GameObject* GetSlotObject(uint16_t slot) const;

private:
    // Whether the factory's blueprint of that name carries a replay player.
    static bool Replayable(const std::string& name);
    void CreateObjectAction(uint16_t slot);
    // The tag over a ghost takes the run's initials in a lighter shade of its colour.
    void ShowNameTag(Hx::GameObject& object) const;
    void DestroyObjectAction(uint16_t slot);
    void UpdateObjectAction(uint16_t slot);
    void AnimationAction(uint16_t slot, bool forward);

    State state = StateNew;
    uint32_t tickIndex = 0;
    uint32_t actionIndex = 0;
    int replayIndex;
    ReplayKind kind;
    Hx::Vec4 color;
    std::string displayName;
    ReplayRecording data;
    uint32_t creationCounter = 0;
    uint32_t stateCounter = 0;
    std::vector<Hx::GameObjectHandle> slotTable;
    std::vector<uint16_t> freeSlots;
    Hx::ComponentList players;
};

} // namespace Vo
