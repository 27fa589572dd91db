#pragma once
#include "hexmoor/math/Mtx33.h"
#include "hexmoor/math/Vec3.h"

#include <vector>

namespace Vo
{

class LevelChunk;

// A set of catalogue chunks, ordered by the chunks' identities (their place in the catalogue,
// so that the same catalogue gives the same order on every machine), without duplicates. It
// refers to the chunks and owns none.
class ChunkDatabaseResult
{
public:
    ChunkDatabaseResult() = default;
    // The chunks need not be in order nor unique.
    explicit ChunkDatabaseResult(std::vector<LevelChunk*> chunks);

    int size() const { return static_cast<int>(chunks.size()); }
    bool empty() const { return chunks.empty(); }
    // Null, reported, for an index outside the set.
    LevelChunk* GetChunk(int index) const;
    bool Contains(const LevelChunk* chunk) const;

    void Insert(LevelChunk* chunk);
    void Union(const ChunkDatabaseResult& other);
    void Subtract(const ChunkDatabaseResult& other);
    void Intersect(const ChunkDatabaseResult& other);
    // The best 40% (truncated) by how well each exit under R matches F, element by element.
    void KeepBestAligned(const Hx::Mtx33& orientation, const Hx::Mtx33& reference);
    // The best 40% (truncated) by how far each exit's direction of travel under R runs along v.
    void KeepBestDirected(const Hx::Mtx33& orientation, const Hx::Vec3& direction);
    void Clear() { chunks.clear(); }

    const std::vector<LevelChunk*>& GetChunks() const { return chunks; }

private:
    template <typename Score> void KeepBest(Score score);

    std::vector<LevelChunk*> chunks;
};

} // namespace Vo
