#include "graphics/animation/FlockGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace
{

constexpr size_t MinBuckets = 64;
// Cubes outside this range of sides help nothing; the search stays exact with any side, since
// it takes its range from the radius, so the side is simply held within it.
constexpr float MinCellSize = 1e-6f;
constexpr float MaxCellSize = 1e6f;
// Cube coordinates are held within this, so that far positions share the outermost cubes.
constexpr float MaxCell = 1073741824.0f;

bool Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

FlockGrid::FlockGrid() : buckets(MinBuckets)
{
}

// Monotonic in x, which is what makes the search's range of cubes hold every member in reach.
int FlockGrid::CellOf(float x) const
{
    return static_cast<int>(std::floor(std::clamp(x * inverseCellSize, -MaxCell, MaxCell)));
}

uint32_t FlockGrid::BucketOfCell(int x, int y, int z) const
{
    const uint32_t hash = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                          static_cast<uint32_t>(z) * 83492791u;
    return hash & static_cast<uint32_t>(buckets.size() - 1);
}

uint32_t FlockGrid::BucketOf(const Hx::Vec3& position) const
{
    return BucketOfCell(CellOf(position.x), CellOf(position.y), CellOf(position.z));
}

void FlockGrid::Insert(size_t i)
{
    if (!Finite(positions[i]))
    {
        places[i] = Place{Nowhere, 0};
        return;
    }
    const uint32_t bucket = BucketOf(positions[i]);
    places[i] = Place{bucket, static_cast<uint32_t>(buckets[bucket].size())};
    buckets[bucket].push_back(Entry{positions[i], static_cast<uint32_t>(i)});
}

void FlockGrid::Erase(size_t i)
{
    const Place place = places[i];
    if (place.bucket == Nowhere)
        return;
    std::vector<Entry>& entries = buckets[place.bucket];
    entries[place.slot] = entries.back();
    places[entries[place.slot].index].slot = place.slot;
    entries.pop_back();
}

void FlockGrid::Rebin(size_t bucketCount)
{
    for (std::vector<Entry>& entries : buckets)
        entries.clear();
    buckets.resize(bucketCount);
    for (size_t i = 0; i < positions.size(); ++i)
        Insert(i);
}

void FlockGrid::Add(const Hx::Vec3& position)
{
    positions.push_back(position);
    places.push_back(Place{Nowhere, 0});
    const size_t words = (positions.size() + 63) / 64;
    foundBits.resize(words, 0);
    straightBits.resize(words, 0);
    wordBits.resize((words + 63) / 64, 0);
    if (positions.size() > buckets.size() * 2)
        Rebin(buckets.size() * 2);
    else
        Insert(positions.size() - 1);
}

void FlockGrid::Remove(size_t i)
{
    if (i >= positions.size())
        return;
    Erase(i);
    const size_t last = positions.size() - 1;
    if (i != last)
    {
        Erase(last);
        positions[i] = positions[last];
        Insert(i);
    }
    positions.pop_back();
    places.pop_back();
}

void FlockGrid::Move(size_t i, const Hx::Vec3& position)
{
    if (i >= positions.size())
        return;
    const Place place = places[i];
    const bool finite = Finite(position);
    if (finite && place.bucket != Nowhere && BucketOf(position) == place.bucket)
    {
        positions[i] = position;
        buckets[place.bucket][place.slot].position = position;
        return;
    }
    Erase(i);
    positions[i] = position;
    Insert(i);
}

void FlockGrid::SetCellSize(float size)
{
    const float side = std::isfinite(size) ? std::clamp(size, MinCellSize, MaxCellSize) : MaxCellSize;
    if (side == cellSize)
        return;
    cellSize = side;
    inverseCellSize = 1.0f / side;
    Rebin(buckets.size());
}

void FlockGrid::FindAhead(size_t self, const Hx::Vec3& position, const Hx::Vec3& forward, float radius,
                          std::vector<Ahead>& found)
{
    found.clear();
    const float reach = radius * radius;
    // Nothing is nearer than no distance, and nothing is near a position at infinity.
    if (!(reach > 0.0f) || !Finite(position))
        return;
    // A member passing the distance test below has every coordinate within the radius
    // (each squared offset is at most the rounded sum), and a float q with q - p < r exactly
    // is at most the rounded p + r: the cubes of the rounded p - r and p + r bound the search.
    const float r = std::fabs(radius);
    const int lo[3] = {CellOf(position.x - r), CellOf(position.y - r), CellOf(position.z - r)};
    const int hi[3] = {CellOf(position.x + r), CellOf(position.y + r), CellOf(position.z + r)};
    double cubes = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        cubes *= static_cast<double>(hi[axis]) - lo[axis] + 1.0;

    // First the cheap tests on every candidate without branching on their outcome (it is as
    // good as random), the ones that pass written over the end of the kept ones; then the
    // direction of those kept.
    size_t kept = 0;
    const auto test = [&](const std::vector<Entry>& entries)
    {
        if (candidates.size() < kept + entries.size())
            candidates.resize(kept + entries.size());
        for (const Entry& entry : entries)
        {
            const Hx::Vec3 d = entry.position - position;
            const float lengthSq = d.LengthSq();
            const float along = d.Dot(forward);
            candidates[kept] = Candidate{entry.index, along, lengthSq};
            kept += static_cast<size_t>((lengthSq < reach) & (along > 0.0f) & (entry.index != self));
        }
    };
    // A radius much wider than the cubes reaches more cubes than the table has buckets: then
    // every bucket once is less work.
    if (cubes > static_cast<double>(buckets.size()))
        for (const std::vector<Entry>& entries : buckets)
            test(entries);
    else
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z)
                    test(buckets[BucketOfCell(x, y, z)]);
    size_t firstGroup = wordBits.size();
    size_t endGroup = 0;
    for (size_t i = 0; i < kept; ++i)
    {
        const Candidate& c = candidates[i];
        const size_t word = c.index / 64;
        const uint64_t bit = uint64_t{1} << (c.index % 64);
        foundBits[word] |= bit;
        straightBits[word] |= static_cast<uint64_t>(c.along / std::sqrt(c.lengthSq) > 0.9f) * bit;
        wordBits[word / 64] |= uint64_t{1} << (word % 64);
        firstGroup = std::min(firstGroup, word / 64);
        endGroup = std::max(endGroup, word / 64 + 1);
    }

    // Cubes sharing a bucket may test a member twice; the bits keep it once, in index order.
    for (size_t group = firstGroup; group < endGroup; ++group)
    {
        for (uint64_t words = wordBits[group]; words; words &= words - 1)
        {
            const size_t word = group * 64 + static_cast<unsigned>(std::countr_zero(words));
            for (uint64_t bits = foundBits[word]; bits; bits &= bits - 1)
            {
                const unsigned bit = static_cast<unsigned>(std::countr_zero(bits));
                found.push_back(
                    Ahead{static_cast<uint32_t>(word * 64 + bit), ((straightBits[word] >> bit) & 1) != 0});
            }
            foundBits[word] = 0;
            straightBits[word] = 0;
        }
        wordBits[group] = 0;
    }
}
