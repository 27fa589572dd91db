#pragma once
#include "levels/LevelColorPalette.h"
#include "levels/autogen/ChunkDatabaseResult.h"

#include <memory>
#include <string>
#include <vector>

namespace Vo
{

// The catalogue of the chunks a generated track is built from: every chunk of the manifest,
// sorted into seven sets by what it is and where its exit turns, and the colour palettes of
// generated tracks. It owns the chunk records; the sets refer to them.
class ChunkDatabase
{
public:
    static constexpr const char* PaletteManifest = "Levels/AutogenChunks/Palettes.ColorsManifest";
    static constexpr const char* ChunkManifest = "Levels/AutogenChunks/simple.manifest";

    // Reads the palettes.
    ChunkDatabase();
    ~ChunkDatabase();
    ChunkDatabase(const ChunkDatabase&) = delete;
    ChunkDatabase& operator=(const ChunkDatabase&) = delete;

    // False when the manifest cannot be read.
    bool LoadChunkManifest();
    // The name a manifest path stands for: without the extension and the folders.
    static std::string ChunkNameOf(const std::string& path);
    LevelChunk* AddChunk(const std::string& name);

    int GetPaletteCount() const { return static_cast<int>(palettes.size()); }
    const LevelColorPalette* GetPalette(int index) const;

    ChunkDatabaseResult GetStartChunks() const { return startChunks; }
    ChunkDatabaseResult GetFinishChunks() const { return finishChunks; }
    ChunkDatabaseResult GetCheckpointChunks() const { return checkpointChunks; }
    // Each of roll, pitch and yaw: 0 needs that exit element zero, 2 set, anything else either.
    ChunkDatabaseResult QueryByAxes(int roll, int pitch, int yaw) const;
    ChunkDatabaseResult QueryByDifficulty(float most) const;
    ChunkDatabaseResult QueryByPlacement(const Hx::Vec3& position, const Hx::Mtx33& orientation) const;

    const ChunkDatabaseResult& GetAllChunks() const { return allChunks; }
    const ChunkDatabaseResult& GetRollChunks() const { return rollChunks; }
    const ChunkDatabaseResult& GetPitchChunks() const { return pitchChunks; }
    const ChunkDatabaseResult& GetYawChunks() const { return yawChunks; }

private:
    template <typename Keep> ChunkDatabaseResult Select(Keep keep) const;

    std::vector<std::unique_ptr<LevelChunk>> records;
    ChunkDatabaseResult allChunks;
    ChunkDatabaseResult rollChunks;
    ChunkDatabaseResult pitchChunks;
    ChunkDatabaseResult yawChunks;
    ChunkDatabaseResult checkpointChunks;
    ChunkDatabaseResult startChunks;
    ChunkDatabaseResult finishChunks;
    std::vector<LevelColorPalette> palettes;
};

} // namespace Vo
