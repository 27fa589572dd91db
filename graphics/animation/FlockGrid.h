#pragma once
#include "hexmoor/math/Vec3.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The flock's positions binned in cubes as wide as the neighbour radius, so that a member
// looks at the few cubes around it rather than at the whole flock. Members are numbered as in
// the registry: Add appends, Remove moves the last into the gap. Cubes are hashed into a
// table of at least half as many buckets as members; cubes that share a bucket only cost a
// few extra distance tests.
class FlockGrid
{
public:
    // A member found ahead, and whether it is nearly straight ahead.
    struct Ahead
    {
        uint32_t index;
        bool straight;
    };

    FlockGrid();

    void Add(const Hx::Vec3& position);
    void Remove(size_t i);
    // Rebins a member where it is now.
    void Move(size_t i, const Hx::Vec3& position);
    // Cubes of another side: everything is rebinned.
    void SetCellSize(float size);
    float GetCellSize() const { return cellSize; }

    // The members other than `self` nearer than `radius` to `position` whose offset points along
    // `forward`, in index order: the same tests on the same numbers as a look at every member,
    // so the same members. A member is nearly straight ahead when its direction is within 0.9
    // cosine of `forward`.
    void FindAhead(size_t self, const Hx::Vec3& position, const Hx::Vec3& forward, float radius,
                   std::vector<Ahead>& found);

private:
    struct Entry
    {
        Hx::Vec3 position;
        uint32_t index;
    };
    // A member's bucket and its slot there; members at no finite position are in no bucket,
    // since nothing is ever within reach of them.
    struct Place
    {
        uint32_t bucket;
        uint32_t slot;
    };
    // A member tested, with its offset along the forward axis and its squared distance.
    struct Candidate
    {
        uint32_t index;
        float along;
        float lengthSq;
    };
    static constexpr uint32_t Nowhere = UINT32_MAX;

    int CellOf(float x) const;
    uint32_t BucketOfCell(int x, int y, int z) const;
    uint32_t BucketOf(const Hx::Vec3& position) const;
    void Insert(size_t i);
    void Erase(size_t i);
    void Rebin(size_t bucketCount);

    float cellSize = 1.0f;
    float inverseCellSize = 1.0f;
    std::vector<std::vector<Entry>> buckets;
    std::vector<Hx::Vec3> positions;
    std::vector<Place> places;
    std::vector<Candidate> candidates;
    // One bit per member for a search: found, and found nearly straight ahead; and one bit per
    // word of those that holds any, so that a search reads the words it found something in rather
    // than every word between its first and last find (a share of the whole flock).
    std::vector<uint64_t> foundBits;
    std::vector<uint64_t> straightBits;
    std::vector<uint64_t> wordBits;
};
