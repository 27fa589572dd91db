#pragma once
#include "hexmoor/math/Random.h"
#include "levels/autogen/ChunkDatabaseResult.h"
#include "levels/autogen/PlacedChunk.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Hx
{
class ReflectionVisitorInterface;
}

namespace Vo
{

class ChunkDatabase;
class ChunkEditorHost;

// The kinds of middle chunks, and the desires that weigh them.
enum ChunkKind : int
{
    ChunkReorientation = 0,
    ChunkRedirection = 1,
    ChunkCheckpoint = 2,
    ChunkStraightaway = 3,
    ChunkRoll = 4,
    ChunkPitch = 5,
    ChunkYaw = 6,
    ChunkKindCount = 7,
};

// Builds a race track from the catalogue's chunks: a start tunnel at the origin, middle chunks
// each attached to the previous exit, chosen by seven weighted desires, a difficulty that
// rises along the track and falls back at checkpoints, and a floor and orientation test; it
// backs up out of dead ends (a bounded number of times) and closes with a finish tunnel. Every
// choice comes from its own seeded generator, so a seed and a catalogue give one track. The
// chunks' objects are then revealed, at once or one every step delay, and a palette applied.
class LevelAutogen
{
public:
    static constexpr float TrackScale = 1.626708f;
    static constexpr const char* ControllerBlueprint = "LevelChunkController";

    explicit LevelAutogen(ChunkDatabase* catalogue = nullptr) : catalogue(catalogue) {}
    ~LevelAutogen();
    LevelAutogen(const LevelAutogen&) = delete;
    LevelAutogen& operator=(const LevelAutogen&) = delete;

    void SetCatalogue(ChunkDatabase* database) { catalogue = database; }
    // Seeds (a seed of 0 is first replaced by the engine's random stream), removes the previous
    // track and builds the next one on the next GenerateTrack.
    void GenerateLevel();
    // Once a frame: the build, then the reveal.
    void GenerateTrack();
    // The whole track of the seed at once, whatever the step mode: what a race on it needs.
    void LayTrack();
    void RandomizeSeed();
    void RemoveGenerated();
    // The generator's tweakables, for the level editor's bar.
    void VReflect(Hx::ReflectionVisitorInterface* visitor);

    uint32_t GetSeed() const { return seed; }
    void SetSeed(uint32_t value) { seed = value; }
    const std::vector<PlacedChunk>& GetPlacedChunks() const { return placed; }
    bool IsRevealing() const { return revealing; }
    bool IsGenerating() const { return generating; }
    // The build ended with a finish chunk: a track to race.
    bool HasFinish() const;
    int GetRevealedCount() const { return revealedCount; }
    int GetPaletteIndex() const { return paletteIndex; }
    // The chunk names and placements, one line each: what two builds of a seed must share.
    std::string DescribeLayout() const;

    bool debugDrawing = true;
    bool stepGeneration = false;
    float stepDelay = 0.1f;
    int lengthToGenerate = 35;
    float minDifficulty = 0.2f;
    float maxDifficulty = 1.0f;
    float difficultyIncrement = 0.3f;
    float budgetDecay = 0.1f;

private:
    struct Desire
    {
        float weight = 0.0f;
        float cumulative = 0.0f;
    };

    void Build();
    bool PlaceStart();
    void PlaceFinish();
    void PlaceMiddle();
    // Creates the placed chunks' objects, only the next one when stepping.
    void Reveal(bool oneStep);
    void DrawAttachPoints() const;
    void FillResultSets();
    void ClearResultSets();
    // Appends the chunk's record with its controller, linked to the chunk, where there is a game.
    PlacedChunk& AddChunk(LevelChunk* chunk);
    void StandAt(PlacedChunk& record, const Hx::Vec3& position, const Hx::Mtx33& orientation, float scale);
    void JoinToPrevious(PlacedChunk& record);
    void RecordAttachPoint(PlacedChunk& record);
    // The record's controller becomes the editor's selection and snap target.
    void MakeSnapTarget(const PlacedChunk& record);
    void BackUp();
    void AttachToLast();
    void DestroyPlaced(PlacedChunk& record);
    ChunkDatabaseResult Candidates(ChunkKind kind);
    void ResetDesires();
    void NormaliseDesires();
    ChunkKind PickKind();
    void AddDesire(ChunkKind kind, float amount);
    void ScaleDesire(ChunkKind kind, float factor);
    void SetDesire(ChunkKind kind, float weight) { desires[kind].weight = weight; }
    void AfterPlacing(ChunkKind kind, const LevelChunk& chunk);

    Hx::Random random{0};
    uint32_t seed = 0;
    ChunkDatabase* catalogue = nullptr;
    // The editor whose cursor lays the chunks, looked up at each build; none in a race.
    ChunkEditorHost* editor = nullptr;
    bool controllerMissingReported = false;
    float stepTimer = 0.0f;
    bool generating = false;
    bool revealing = false;
    int revealedCount = 0;
    float targetDifficulty = 0.0f;
    float difficultyBudget = 0.0f;
    Hx::Vec3 referenceDirection = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 referenceOrientation;
    Hx::Vec3 attachPosition = Hx::Vec3(0.0f, 0.0f, 0.0f);
    Hx::Mtx33 attachOrientation = Hx::Mtx33(1, 0, 0, 0, 1, 0, 0, 0, 1);
    std::vector<PlacedChunk> placed;
    ChunkDatabaseResult startSet, finishSet, checkpointSet, specialSet, straightawaySet, rollSet, pitchSet,
        yawSet;
    Desire desires[ChunkKindCount];
    int paletteIndex = 0;
    bool finished = false;
};

} // namespace Vo
