/*
 * Loads the catalogue of track chunks and answers queries on it. The constructor reads the
 * palettes; LoadChunkManifest then adds a record for each manifest path and files it into sets by
 * its flags and exit orientation. Queries walk the full set and return new sets that point at the
 * records, so those results must not outlive the database.
 */
#include "levels/autogen/ChunkDatabase.h"

#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/files/ReadManifest.h"
#include "levels/autogen/LevelChunk.h"

namespace Vo
{
namespace
{

// Any wanted value other than 0 and 2 lets the element through, which is how 1 comes to mean
// either.
bool AxisPasses(int wanted, float element)
{
    if (wanted == 0)
        return !LevelChunk::IsSet(element);
    if (wanted == 2)
        return LevelChunk::IsSet(element);
    return true;
}

} // namespace

ChunkDatabase::ChunkDatabase()
{
    std::vector<std::string> paths;
    if (!Hx::ReadManifest(PaletteManifest, paths))
        return;
    for (const std::string& path : paths)
    {
        // The palette is added before its file is opened, so an unreadable file leaves a default
        // palette and the later ones keep their manifest index.
        palettes.emplace_back();
        const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path.c_str()));
        if (map && map->getRoot())
            palettes.back().ReadFromValue(map->getRoot());
    }
}

ChunkDatabase::~ChunkDatabase() = default;

std::string ChunkDatabase::ChunkNameOf(const std::string& path)
{
    // Cuts the last eight characters whatever they are, then the folders: "a/b/ramp.1234567" gives
    // "ramp". A path shorter than eight keeps its ending.
    std::string name = path.size() >= 8 ? path.substr(0, path.size() - 8) : path;
    const size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool ChunkDatabase::LoadChunkManifest()
{
    std::vector<std::string> paths;
    if (!Hx::ReadManifest(ChunkManifest, paths))
        return false;
    for (const std::string& path : paths)
        AddChunk(ChunkNameOf(path));
    return true;
}

LevelChunk* ChunkDatabase::AddChunk(const std::string& name)
{
    records.push_back(std::make_unique<LevelChunk>());
    LevelChunk* chunk = records.back().get();
    // Identities count from 1 in the order of adding. This must be set before the first Insert,
    // since the sets sort and find duplicates by it.
    chunk->identity = static_cast<unsigned>(records.size());
    allChunks.Insert(chunk);
    chunk->name = name;
    // Load comes before the tests below, which read the flags and the exit orientation to choose
    // the sets.
    chunk->Load();
    if (chunk->checkpoint)
        checkpointChunks.Insert(chunk);
    if (chunk->start)
        startChunks.Insert(chunk);
    if (chunk->finish)
        finishChunks.Insert(chunk);
    // Off-diagonal elements, zero in an unturned exit, tell the turns apart; a chunk that turns
    // about several axes goes into several sets.
    const Hx::Mtx33& exit = chunk->endSnapOrientation;
    if (LevelChunk::IsSet(exit.m[2]))
        rollChunks.Insert(chunk);
    if (LevelChunk::IsSet(exit.m[7]))
        pitchChunks.Insert(chunk);
    if (LevelChunk::IsSet(exit.m[1]))
        yawChunks.Insert(chunk);
    return chunk;
}

const LevelColorPalette* ChunkDatabase::GetPalette(int index) const
{
    return index >= 0 && index < GetPaletteCount() ? &palettes[static_cast<size_t>(index)] : nullptr;
}

template <typename Keep> ChunkDatabaseResult ChunkDatabase::Select(Keep keep) const
{
    std::vector<LevelChunk*> kept;
    for (LevelChunk* chunk : allChunks.GetChunks())
        if (keep(*chunk))
            kept.push_back(chunk);
    return ChunkDatabaseResult(std::move(kept));
}

ChunkDatabaseResult ChunkDatabase::QueryByAxes(int roll, int pitch, int yaw) const
{
    return Select(
        [&](const LevelChunk& chunk)
        {
            const Hx::Mtx33& exit = chunk.endSnapOrientation;
            return AxisPasses(roll, exit.m[2]) && AxisPasses(pitch, exit.m[7]) && AxisPasses(yaw, exit.m[1]);
        });
}

ChunkDatabaseResult ChunkDatabase::QueryByDifficulty(float most) const
{
    // A chunk with a negative difficulty is left out whatever the limit.
    return Select([&](const LevelChunk& chunk)
                  { return chunk.difficulty >= 0.0f && chunk.difficulty <= most; });
}

ChunkDatabaseResult ChunkDatabase::QueryByPlacement(const Hx::Vec3& position,
                                                    const Hx::Mtx33& orientation) const
{
    return Select([&](const LevelChunk& chunk) { return chunk.IsPlacementValid(position, orientation); });
}

} // namespace Vo
