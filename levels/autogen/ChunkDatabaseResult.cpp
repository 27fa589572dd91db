/*
 * Implements sets of chunk pointers as vectors sorted by identity, which lets membership use
 * binary search and lets union, difference and intersection run as linear merges. Each operation
 * that changes a set must leave it sorted and without duplicates, or the later ones give wrong
 * results. The two KeepBest variants differ in their score and share one selection routine.
 */
#include "levels/autogen/ChunkDatabaseResult.h"

#include "hexmoor/core/Debug.h"
#include "levels/autogen/LevelChunk.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace Vo
{
namespace
{

// The one ordering behind all searches and merges here; chunks are compared by identity, not by
// address, so null pointers must not get in.
bool ByIdentity(const LevelChunk* a, const LevelChunk* b)
{
    return a->identity < b->identity;
}

} // namespace

ChunkDatabaseResult::ChunkDatabaseResult(std::vector<LevelChunk*> list) : chunks(std::move(list))
{
    // Equal identities must be neighbours before unique can drop them; of several, the first one
    // given stays.
    std::stable_sort(chunks.begin(), chunks.end(), ByIdentity);
    chunks.erase(std::unique(chunks.begin(), chunks.end(),
                             [](const LevelChunk* a, const LevelChunk* b)
                             { return a->identity == b->identity; }),
                 chunks.end());
}

LevelChunk* ChunkDatabaseResult::GetChunk(int index) const
{
    if (index < 0 || index >= size())
    {
        Debug::Warning(4, __FILE__, __LINE__, "Vo::ChunkDatabaseResult::GetChunk", "index %d of %d", index,
                       size());
        return nullptr;
    }
    return chunks[static_cast<size_t>(index)];
}

bool ChunkDatabaseResult::Contains(const LevelChunk* chunk) const
{
    // Matches by identity, so the chunk passed in must not be null.
    return std::binary_search(chunks.begin(), chunks.end(), chunk, ByIdentity);
}

void ChunkDatabaseResult::Insert(LevelChunk* chunk)
{
    // Finds the first place not below the chunk, which is either its duplicate or where it
    // belongs.
    const auto place = std::lower_bound(chunks.begin(), chunks.end(), chunk, ByIdentity);
    if (place == chunks.end() || (*place)->identity != chunk->identity)
        chunks.insert(place, chunk);
}

void ChunkDatabaseResult::Union(const ChunkDatabaseResult& other)
{
    // The merge writes to a separate vector, as its output may not overlap the ranges it reads.
    std::vector<LevelChunk*> merged;
    std::set_union(chunks.begin(), chunks.end(), other.chunks.begin(), other.chunks.end(),
                   std::back_inserter(merged), ByIdentity);
    chunks = std::move(merged);
}

void ChunkDatabaseResult::Subtract(const ChunkDatabaseResult& other)
{
    std::vector<LevelChunk*> kept;
    std::set_difference(chunks.begin(), chunks.end(), other.chunks.begin(), other.chunks.end(),
                        std::back_inserter(kept), ByIdentity);
    chunks = std::move(kept);
}

void ChunkDatabaseResult::Intersect(const ChunkDatabaseResult& other)
{
    std::vector<LevelChunk*> common;
    std::set_intersection(chunks.begin(), chunks.end(), other.chunks.begin(), other.chunks.end(),
                          std::back_inserter(common), ByIdentity);
    chunks = std::move(common);
}

// Equal scores keep the identity order, so that a seed picks the same chunk on every machine.
template <typename Score> void ChunkDatabaseResult::KeepBest(Score score)
{
    std::vector<std::pair<float, LevelChunk*>> scored;
    scored.reserve(chunks.size());
    for (LevelChunk* chunk : chunks)
        scored.emplace_back(score(*chunk), chunk);
    std::stable_sort(scored.begin(), scored.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    // Truncation can leave nothing: 7 chunks keep 2, 3 keep 1, and 1 or 2 keep none, so callers
    // must check for an empty set afterwards.
    const size_t kept = static_cast<size_t>(static_cast<float>(chunks.size()) * 0.4f);
    // The constructor sorts the survivors back by identity, so the set does not remember which one
    // scored best.
    std::vector<LevelChunk*> best;
    for (size_t i = 0; i < kept; ++i)
        best.push_back(scored[i].second);
    *this = ChunkDatabaseResult(std::move(best));
}

void ChunkDatabaseResult::KeepBestAligned(const Hx::Mtx33& orientation, const Hx::Mtx33& reference)
{
    KeepBest(
        [&](const LevelChunk& chunk)
        {
            // The sum of the products measures how alike two rotations are: 3 when they are equal,
            // -1 when they are half a turn apart.
            const Hx::Mtx33 exit = orientation * chunk.endSnapOrientation;
            float sum = 0.0f;
            for (int i = 0; i < 9; ++i)
                sum += reference.m[i] * exit.m[i];
            return sum;
        });
}

void ChunkDatabaseResult::KeepBestDirected(const Hx::Mtx33& orientation, const Hx::Vec3& direction)
{
    // Column 1 of the exit is its direction of travel; for unit vectors the score runs from 1
    // along the wanted direction to -1 against it.
    KeepBest([&](const LevelChunk& chunk)
             { return direction.Dot((orientation * chunk.endSnapOrientation).GetColumn(1)); });
}

} // namespace Vo
