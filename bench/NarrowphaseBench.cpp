// Narrow-phase tests beside their peers on the same pairs in the same run: our portal test
// against libccd's (pill against box, cylinder against an 8- and a 64-vertex hull; both
// through the same support mappings, with libccd held to our refinement tolerance and
// iteration budget, so the portal search alone differs; Debian builds libccd in double
// precision, ours is single, and each libccd row's label says which it ran), and our box
// separating-axis test against Bullet's box-box detector. About half the pairs touch. Both box
// tests give one contact point per touching pair: ours builds one, and Bullet's runs as its
// collision dispatch runs it (up to four points, culled past that) into a result that keeps
// the deepest, which is how a user of it gets one point a pair. After the usual table it prints
// our time over the peer's per operation.
#include "PeerRatioReporter.h"

#include "physics/PhysicsMesh.h"
#include "physics/narrowphase/BoxSeparatingAxes.h"
#include "physics/narrowphase/MPRIntersector.h"
#include "physics/shapes/CylinderShape.h"
#include "physics/shapes/MeshShape.h"
#include "physics/shapes/OrientedBoxShape.h"
#include "physics/shapes/PillShape.h"
#include "physics/shapes/ShapeSupport.h"

#include <BulletCollision/CollisionDispatch/btBoxBoxDetector.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <benchmark/benchmark.h>
#include <ccd/ccd.h>
#include <memory>
#include <random>
#include <vector>

// btBoxBoxDetector's own routine, called as its getClosestPoints calls it.
struct dContactGeom;
int dBoxBox2(const btVector3& p1, const btScalar* R1, const btVector3& side1, const btVector3& p2,
             const btScalar* R2, const btVector3& side2, btVector3& normal, btScalar* depth, int* return_code,
             int maxc, dContactGeom* contact, int skip, btDiscreteCollisionDetectorInterface::Result& output);

namespace
{

constexpr int Pairs = 256;

Hx::Mtx33 RandomTurn(std::mt19937& random)
{
    std::uniform_real_distribution<float> angle(-Hx::Pi, Hx::Pi);
    return Hx::Mtx33::RotateZ(angle(random)) * Hx::Mtx33::RotateX(angle(random)) *
           Hx::Mtx33::RotateZ(angle(random));
}

Hx::Vec3 RandomOffset(std::mt19937& random, float reach)
{
    std::uniform_real_distribution<float> u(-reach, reach);
    return Hx::Vec3(u(random), u(random), u(random));
}

// The hulls: a box's eight corners, and 64 points on a lumpy ellipsoid.
Hx::PhysicsMesh& Hull(int count)
{
    static Hx::PhysicsMesh box, rock;
    Hx::PhysicsMesh& mesh = count == 8 ? box : rock;
    if (!mesh.vertices.empty())
        return mesh;
    if (count == 8)
        for (int k = 0; k < 8; ++k)
            mesh.vertices.push_back(
                Hx::Vec3(k & 1 ? 0.6f : -0.6f, k & 2 ? 0.5f : -0.5f, k & 4 ? 0.7f : -0.7f));
    else
    {
        std::mt19937 random(64);
        std::normal_distribution<float> n(0.0f, 1.0f);
        std::uniform_real_distribution<float> lump(0.9f, 1.1f);
        for (int i = 0; i < count; ++i)
            mesh.vertices.push_back(Hx::Vec3(n(random), n(random), n(random)).Normalize() *
                                    Hx::Vec3(0.8f, 0.6f, 0.5f) * lump(random));
    }
    mesh.boundsMin = Hx::Vec3(-1.0f);
    mesh.boundsMax = Hx::Vec3(1.0f);
    return mesh;
}

template <class A, class B> struct PairSet
{
    std::vector<std::unique_ptr<Vo::ShapeSupport<A>>> first;
    std::vector<std::unique_ptr<Vo::ShapeSupport<B>>> second;
};

PairSet<Vo::PillShape, Vo::OrientedBoxShape> PillBoxPairs()
{
    PairSet<Vo::PillShape, Vo::OrientedBoxShape> set;
    std::mt19937 random(1);
    for (int i = 0; i < Pairs; ++i)
    {
        Vo::PillShape pill;
        pill.halfHeight = 0.8f;
        pill.radius = 0.4f;
        pill.orientation = RandomTurn(random);
        Vo::OrientedBoxShape box{nullptr, RandomOffset(random, 1.6f), RandomTurn(random),
                                 Hx::Vec3(0.7f, 0.5f, 0.4f)};
        set.first.push_back(std::make_unique<Vo::ShapeSupport<Vo::PillShape>>(pill));
        set.second.push_back(std::make_unique<Vo::ShapeSupport<Vo::OrientedBoxShape>>(box));
    }
    return set;
}

PairSet<Vo::CylinderShape, Vo::MeshShape> CylinderHullPairs(int vertices)
{
    PairSet<Vo::CylinderShape, Vo::MeshShape> set;
    std::mt19937 random(static_cast<unsigned>(vertices));
    for (int i = 0; i < Pairs; ++i)
    {
        Vo::CylinderShape cylinder;
        cylinder.halfHeight = 0.7f;
        cylinder.radius = 0.5f;
        cylinder.orientation = RandomTurn(random);
        Vo::MeshShape hull;
        hull.mesh = &Hull(vertices);
        hull.position = RandomOffset(random, 1.5f);
        hull.orientation = RandomTurn(random);
        set.first.push_back(std::make_unique<Vo::ShapeSupport<Vo::CylinderShape>>(cylinder));
        set.second.push_back(std::make_unique<Vo::ShapeSupport<Vo::MeshShape>>(hull));
    }
    return set;
}

template <class A, class B> void RunOurs(benchmark::State& state, const PairSet<A, B>& set)
{
    int contacts = 0;
    for (auto _ : state)
    {
        contacts = 0;
        for (int i = 0; i < Pairs; ++i)
        {
            Vo::CollisionInfo out;
            contacts += Vo::MPRIntersect(out, *set.first[i], *set.second[i]) ? 1 : 0;
            benchmark::DoNotOptimize(out);
        }
    }
    state.counters["contacts"] = contacts;
    state.SetItemsProcessed(state.iterations() * Pairs);
}

// libccd calls back with the object pointers it was given: our shapes, through the same
// support mappings as our own test uses.
void CcdSupport(const void* object, const ccd_vec3_t* direction, ccd_vec3_t* out)
{
    Hx::Vec3 point;
    static_cast<const Vo::MPRAbstract*>(object)->Support(
        point, Hx::Vec3(static_cast<float>(direction->v[0]), static_cast<float>(direction->v[1]),
                        static_cast<float>(direction->v[2])));
    ccdVec3Set(out, point.x, point.y, point.z);
}

void CcdCentre(const void* object, ccd_vec3_t* out)
{
    Hx::Vec3 point;
    static_cast<const Vo::MPRAbstract*>(object)->GetCenter(point);
    ccdVec3Set(out, point.x, point.y, point.z);
}

template <class A, class B> void RunCcd(benchmark::State& state, const PairSet<A, B>& set)
{
    state.SetLabel(sizeof(ccd_real_t) == sizeof(double) ? "libccd in double precision"
                                                        : "libccd in single precision");
    ccd_t ccd;
    CCD_INIT(&ccd);
    ccd.support1 = CcdSupport;
    ccd.support2 = CcdSupport;
    ccd.center1 = CcdCentre;
    ccd.center2 = CcdCentre;
    // Our refinement's stopping distance and call budget; libccd's defaults refine to 0.0001
    // without a limit.
    ccd.mpr_tolerance = Vo::MPRIntersector::RefineTolerance;
    ccd.max_iterations = Vo::MPRIntersector::MaxIterations;
    int contacts = 0;
    for (auto _ : state)
    {
        contacts = 0;
        for (int i = 0; i < Pairs; ++i)
        {
            ccd_real_t depth;
            ccd_vec3_t direction, position;
            const Vo::MPRAbstract* a = set.first[i].get();
            const Vo::MPRAbstract* b = set.second[i].get();
            contacts += ccdMPRPenetration(a, b, &ccd, &depth, &direction, &position) == 0 ? 1 : 0;
            benchmark::DoNotOptimize(depth);
        }
    }
    state.counters["contacts"] = contacts;
    state.SetItemsProcessed(state.iterations() * Pairs);
}

void Hexmoor_PillBox(benchmark::State& state)
{
    RunOurs(state, PillBoxPairs());
}
void Libccd_PillBox(benchmark::State& state)
{
    RunCcd(state, PillBoxPairs());
}
void Hexmoor_CylinderHull8(benchmark::State& state)
{
    RunOurs(state, CylinderHullPairs(8));
}
void Libccd_CylinderHull8(benchmark::State& state)
{
    RunCcd(state, CylinderHullPairs(8));
}
void Hexmoor_CylinderHull64(benchmark::State& state)
{
    RunOurs(state, CylinderHullPairs(64));
}
void Libccd_CylinderHull64(benchmark::State& state)
{
    RunCcd(state, CylinderHullPairs(64));
}

struct BoxPair
{
    Vo::OrientedBoxShape a;
    Vo::OrientedBoxShape b;
};

std::vector<BoxPair> BoxPairs()
{
    std::vector<BoxPair> pairs;
    std::mt19937 random(2);
    for (int i = 0; i < Pairs; ++i)
    {
        const Hx::Vec3 size = Hx::Vec3(0.5f, 0.8f, 0.3f);
        pairs.push_back(BoxPair{{nullptr, Hx::Vec3(), RandomTurn(random), size},
                                {nullptr, RandomOffset(random, 1.3f), RandomTurn(random), size}});
    }
    return pairs;
}

// Touching pairs of the last run, each with one contact point on either side.
void CountBoxContacts(benchmark::State& state, int touching)
{
    state.counters["contacts"] = touching;
    state.SetItemsProcessed(state.iterations() * Pairs);
}

void Hexmoor_BoxBox(benchmark::State& state)
{
    const std::vector<BoxPair> pairs = BoxPairs();
    int touching = 0;
    for (auto _ : state)
    {
        touching = 0;
        for (const BoxPair& pair : pairs)
        {
            Vo::CollisionInfo out;
            touching += Vo::CollideOrientedBoxes(out, pair.a, pair.b) ? 1 : 0;
            benchmark::DoNotOptimize(out);
        }
    }
    CountBoxContacts(state, touching);
}

// Keeps the deepest of the points Bullet reports for one pair (its depths are negative when
// penetrating).
struct DeepestResult : btDiscreteCollisionDetectorInterface::Result
{
    bool touching = false;
    btVector3 normal;
    btVector3 point;
    btScalar depth = 0;
    void setShapeIdentifiersA(int, int) override {}
    void setShapeIdentifiersB(int, int) override {}
    void addContactPoint(const btVector3& normalOnB, const btVector3& pointInWorld,
                         btScalar distance) override
    {
        if (touching && distance >= depth)
            return;
        touching = true;
        normal = normalOnB;
        point = pointInWorld;
        depth = distance;
    }
};

btTransform Transform(const Vo::OrientedBoxShape& box)
{
    const Hx::Mtx33& r = box.orientation;
    return btTransform(btMatrix3x3(r.m[0], r.m[1], r.m[2], r.m[3], r.m[4], r.m[5], r.m[6], r.m[7], r.m[8]),
                       btVector3(box.position.x, box.position.y, box.position.z));
}

// A box's rotation as that routine takes it: the basis rows' x, y and z in strides of four,
// as getClosestPoints lays it out.
void BulletRotation(const btTransform& transform, btScalar (&r)[12])
{
    for (int j = 0; j < 3; ++j)
    {
        r[0 + 4 * j] = transform.getBasis()[j].x();
        r[1 + 4 * j] = transform.getBasis()[j].y();
        r[2 + 4 * j] = transform.getBasis()[j].z();
        r[3 + 4 * j] = 0;
    }
}

// Bullet's box-box test as its collision dispatch runs it (btBoxBoxDetector::getClosestPoints:
// up to four points), reduced to the deepest point of each pair. Asked for one point instead,
// it would cull its clipped points with an angle each, work its usual path does not do.
void Bullet_BoxBox(benchmark::State& state)
{
    constexpr int most = 4;
    const std::vector<BoxPair> pairs = BoxPairs();
    const Hx::Vec3 size = pairs[0].a.halfExtents;
    const btBoxShape shape(btVector3(size.x, size.y, size.z));
    const btVector3 side = 2.0f * shape.getHalfExtentsWithMargin();
    struct Posed
    {
        btVector3 a, b;
        btScalar ra[12], rb[12];
    };
    std::vector<Posed> posed(pairs.size());
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        const btTransform a = Transform(pairs[i].a);
        const btTransform b = Transform(pairs[i].b);
        posed[i].a = a.getOrigin();
        posed[i].b = b.getOrigin();
        BulletRotation(a, posed[i].ra);
        BulletRotation(b, posed[i].rb);
    }
    int touching = 0;
    for (auto _ : state)
    {
        touching = 0;
        for (const Posed& pair : posed)
        {
            DeepestResult result;
            btVector3 normal;
            btScalar depth = 0;
            int code = 0;
            dBoxBox2(pair.a, pair.ra, side, pair.b, pair.rb, side, normal, &depth, &code, most, nullptr, 0,
                     result);
            touching += result.touching ? 1 : 0;
            benchmark::DoNotOptimize(result);
        }
    }
    CountBoxContacts(state, touching);
}

BENCHMARK(Hexmoor_PillBox);
BENCHMARK(Libccd_PillBox);
BENCHMARK(Hexmoor_CylinderHull8);
BENCHMARK(Libccd_CylinderHull8);
BENCHMARK(Hexmoor_CylinderHull64);
BENCHMARK(Libccd_CylinderHull64);
BENCHMARK(Hexmoor_BoxBox);
BENCHMARK(Bullet_BoxBox);

} // namespace

int main(int argc, char** argv)
{
    return RunWithPeerRatios(argc, argv);
}
