#pragma once
#include "hexmoor/math/Vec3.h"
#include "physics/CollisionInfo.h"
#include "physics/narrowphase/MPRAbstract.h"

#include <cstdint>

namespace Vo
{

// Minkowski portal refinement between a first shape P and a second shape Q: does their
// difference P - Q hold the origin, and if so one contact (normal from P toward Q, depth
// along it, a point on each). A fixed-budget state machine: every Iterate does one phase,
// and a pair that has not settled within MaxIterations calls counts as not touching.
class MPRIntersector
{
public:
    // The hit and miss states are 7 + slot and 11 + slot.
    enum Step : int32_t
    {
        Discover = 0,
        FindPortal = 1,
        Refine = 2,
        HitPortal = 6,
        HitVertex0 = 7,
        HitVertex1 = 8,
        HitVertex2 = 9,
        HitVertex3 = 10,
        Miss0 = 11,
        Miss1 = 12,
        Miss2 = 13,
        Miss3 = 14,
    };
    static constexpr int MaxIterations = 25;
    // Refinement stops when the new support lies less than this beyond the portal plane.
    static constexpr float RefineTolerance = 0.01f;

    void Initialize(const MPRAbstract* shapeQ, const MPRAbstract* shapeP);
    // True once the state is final.
    bool Iterate();
    // Fills depth, normal and both points for a hit state and returns true; otherwise the
    // record is left as it was.
    bool GetResult(CollisionInfo& out) const;
    Step GetStep() const { return step; }

private:
    bool AddSupport(int i);
    bool IsOnAxis(int i) const;
    // Sets the search direction to v made unit; false for a zero or non-finite v.
    bool SetDirection(const Hx::Vec3& v);
    void CopySlot(int from, int to);
    void SwapSlots(int i, int j);
    void RunDiscover();
    bool RunFindPortal();
    bool RunRefine();
    void PortalContact(CollisionInfo& out) const;
    static Hx::Vec3 Barycentric(const Hx::Vec3& t0, const Hx::Vec3& t1, const Hx::Vec3& t2,
                                const Hx::Vec3& x);

    const MPRAbstract* q = nullptr;
    const MPRAbstract* p = nullptr;
    Hx::Vec3 n;
    Hx::Vec3 supportQ[4];
    Hx::Vec3 supportP[4];
    Hx::Vec3 m[4];
    Hx::Vec3 e[4];
    Hx::Vec3 s;
    Step step = Discover;
    uint32_t passCount = 0;
    uint32_t rotation = 0;
};

// The colliders' entry: runs the intersector on the first shape P and the second shape Q
// and writes depth, normal and both points on contact. The collider fields are the caller's.
bool MPRIntersect(CollisionInfo& out, const MPRAbstract& shapeP, const MPRAbstract& shapeQ);

} // namespace Vo
