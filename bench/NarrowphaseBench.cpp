// Narrow-phase tests beside their peers on the same pairs in the same run, each pair's answer
// checked. Our portal test against libccd's (pill against box, cylinder against an 8- and a
// 64-vertex hull): each side asks support functions of its own precision, ours in single
// precision through a virtual call, libccd's in its own (each libccd row's label says which)
// through its callback, and libccd runs to our refinement tolerance and iteration budget. Our
// box separating-axis test against Bullet's box-box detector, run as its collision dispatch
// runs it (up to four points, culled past that) into a result that keeps the deepest, which
// is how a user of it gets one point a pair; ours builds one. Both sides of an operation build
// the same prepared set and each uses its own half, so they start the clock on the same heap.
// Before timing, ours answers every box pair once beside an exact double-precision
// separating-axis answer, and the program fails, timing nothing, when any answer is wrong.
// After the timed loop each side answers every pair once more, and the counters compare ours
// with the peer's ("other verdict", "depth gap", "normal gap") and, for the box pairs, each
// side with the exact answer ("wrong"). After the usual table come our time over the peer's
// per operation and every box pair that either side gets wrong.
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
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <ccd/ccd.h>
#include <cmath>
#include <cstdio>
#include <limits>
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

// A vector in double precision, for the exact answers and the comparisons.
struct Vec3d
{
    double x = 0.0, y = 0.0, z = 0.0;

    Vec3d() = default;
    Vec3d(double x, double y, double z) : x(x), y(y), z(z) {}
    explicit Vec3d(const Hx::Vec3& v) : x(v.x), y(v.y), z(v.z) {}
    Vec3d operator-(const Vec3d& o) const { return Vec3d(x - o.x, y - o.y, z - o.z); }
    Vec3d operator-() const { return Vec3d(-x, -y, -z); }
    Vec3d operator*(double k) const { return Vec3d(x * k, y * k, z * k); }
    double Dot(const Vec3d& o) const { return x * o.x + y * o.y + z * o.z; }
    Vec3d Cross(const Vec3d& o) const
    {
        return Vec3d(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x);
    }
    double Length() const { return std::sqrt(Dot(*this)); }
};

double DegreesBetween(const Vec3d& u, const Vec3d& v)
{
    const double cosine = u.Dot(v) / (u.Length() * v.Length());
    return std::acos(std::clamp(cosine, -1.0, 1.0)) * (180.0 / 3.141592653589793);
}

// One pair's answer: whether the shapes touch, and if so how deep and the normal from the
// first shape toward the second.
struct Answer
{
    bool touching = false;
    double depth = 0.0;
    Vec3d normal;
};

// How one side's answers compare with the other's over all pairs: the pairs on which one finds
// a contact and the other none, and over the pairs both find touching the mean gap between
// their depths and the mean angle between their normals.
struct Comparison
{
    int otherVerdict = 0;
    int bothTouching = 0;
    double depthGaps = 0.0;
    double degrees = 0.0;

    void Add(const Answer& one, const Answer& other)
    {
        if (one.touching != other.touching)
            ++otherVerdict;
        else if (one.touching)
        {
            ++bothTouching;
            depthGaps += std::fabs(one.depth - other.depth);
            degrees += DegreesBetween(one.normal, other.normal);
        }
    }
    void Report(benchmark::State& state) const
    {
        state.counters["other verdict"] = otherVerdict;
        state.counters["depth gap"] = depthGaps / std::max(bothTouching, 1);
        state.counters["normal gap"] = degrees / std::max(bothTouching, 1);
    }
};

// A pose in libccd's precision, for its own support functions; rotation by rows, as Hx::Mtx33.
struct CcdPose
{
    ccd_real_t position[3];
    ccd_real_t rotation[9];

    CcdPose(const Hx::Vec3& p, const Hx::Mtx33& r) : position{p.x, p.y, p.z}
    {
        for (int k = 0; k < 9; ++k)
            rotation[k] = r.m[k];
    }
    void ToLocal(const ccd_vec3_t& world, ccd_real_t (&local)[3]) const
    {
        for (int i = 0; i < 3; ++i)
            local[i] = rotation[i] * world.v[0] + rotation[3 + i] * world.v[1] + rotation[6 + i] * world.v[2];
    }
    void ToWorld(const ccd_real_t (&local)[3], ccd_vec3_t* out) const
    {
        for (int k = 0; k < 3; ++k)
            out->v[k] = position[k] + rotation[3 * k] * local[0] + rotation[3 * k + 1] * local[1] +
                        rotation[3 * k + 2] * local[2];
    }
};

// The bench's shapes as libccd's side sees them: the same support mappings as ours, worked in
// libccd's precision (the shapes here are unscaled).
struct CcdPill : CcdPose
{
    ccd_real_t halfHeight, radius;

    explicit CcdPill(const Vo::PillShape& s)
        : CcdPose(s.position, s.orientation), halfHeight(s.halfHeight), radius(s.radius)
    {
    }
    void Support(const ccd_vec3_t& direction, ccd_vec3_t* out) const
    {
        ccd_real_t l[3];
        ToLocal(direction, l);
        const ccd_real_t k = radius / std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        ccd_real_t point[3] = {l[0] * k, l[1] * k, (l[2] >= 0 ? halfHeight : -halfHeight) + l[2] * k};
        ToWorld(point, out);
    }
};

struct CcdBox : CcdPose
{
    ccd_real_t half[3];

    explicit CcdBox(const Vo::OrientedBoxShape& s)
        : CcdPose(s.position, s.orientation), half{s.halfExtents.x, s.halfExtents.y, s.halfExtents.z}
    {
    }
    void Support(const ccd_vec3_t& direction, ccd_vec3_t* out) const
    {
        ccd_real_t l[3];
        ToLocal(direction, l);
        ccd_real_t corner[3];
        for (int i = 0; i < 3; ++i)
            corner[i] = l[i] >= 0 ? half[i] : -half[i];
        ToWorld(corner, out);
    }
};

struct CcdCylinder : CcdPose
{
    ccd_real_t halfHeight, radius;

    explicit CcdCylinder(const Vo::CylinderShape& s)
        : CcdPose(s.position, s.orientation), halfHeight(s.halfHeight), radius(s.radius)
    {
    }
    void Support(const ccd_vec3_t& direction, ccd_vec3_t* out) const
    {
        ccd_real_t l[3];
        ToLocal(direction, l);
        const ccd_real_t sigmaSq = l[0] * l[0] + l[1] * l[1];
        const ccd_real_t k = sigmaSq == 0 ? 0 : radius / std::sqrt(sigmaSq);
        ccd_real_t point[3] = {l[0] * k, l[1] * k, l[2] >= 0 ? halfHeight : -halfHeight};
        ToWorld(point, out);
    }
};

using CcdVertices = std::vector<std::array<ccd_real_t, 3>>;

// The hulls' vertices in libccd's precision, made with the hulls.
const CcdVertices& CcdHullVertices(int count)
{
    static CcdVertices box, rock;
    CcdVertices& vertices = count == 8 ? box : rock;
    if (vertices.empty())
        for (const Hx::Vec3& v : Hull(count).vertices)
            vertices.push_back({v.x, v.y, v.z});
    return vertices;
}

struct CcdHull : CcdPose
{
    const CcdVertices* vertices;

    explicit CcdHull(const Vo::MeshShape& s)
        : CcdPose(s.position, s.orientation),
          vertices(&CcdHullVertices(static_cast<int>(s.mesh->vertices.size())))
    {
    }
    // The first vertex of greatest score, as ours.
    void Support(const ccd_vec3_t& direction, ccd_vec3_t* out) const
    {
        ccd_real_t l[3];
        ToLocal(direction, l);
        const auto score = [&](const std::array<ccd_real_t, 3>& v)
        { return l[0] * v[0] + l[1] * v[1] + l[2] * v[2]; };
        const std::array<ccd_real_t, 3>* best = &(*vertices)[0];
        ccd_real_t bestScore = score(*best);
        for (const std::array<ccd_real_t, 3>& v : *vertices)
            if (score(v) > bestScore)
            {
                bestScore = score(v);
                best = &v;
            }
        ccd_real_t point[3] = {(*best)[0], (*best)[1], (*best)[2]};
        ToWorld(point, out);
    }
};

template <class Shape> void CcdSupport(const void* object, const ccd_vec3_t* direction, ccd_vec3_t* out)
{
    static_cast<const Shape*>(object)->Support(*direction, out);
}

template <class Shape> void CcdCentre(const void* object, ccd_vec3_t* out)
{
    const ccd_real_t* p = static_cast<const Shape*>(object)->position;
    ccdVec3Set(out, p[0], p[1], p[2]);
}

// The pairs of one portal operation in both forms: ours behind our portal test's interface,
// libccd's in its precision.
template <class A, class B, class CcdA, class CcdB> struct PortalPairs
{
    using CcdFirst = CcdA;
    using CcdSecond = CcdB;

    std::vector<std::unique_ptr<Vo::ShapeSupport<A>>> first;
    std::vector<std::unique_ptr<Vo::ShapeSupport<B>>> second;
    std::vector<CcdA> ccdFirst;
    std::vector<CcdB> ccdSecond;

    PortalPairs()
    {
        first.reserve(Pairs);
        second.reserve(Pairs);
        ccdFirst.reserve(Pairs);
        ccdSecond.reserve(Pairs);
    }
    void Add(const A& a, const B& b)
    {
        first.push_back(std::make_unique<Vo::ShapeSupport<A>>(a));
        second.push_back(std::make_unique<Vo::ShapeSupport<B>>(b));
        ccdFirst.emplace_back(a);
        ccdSecond.emplace_back(b);
    }
};

using PillBoxSet = PortalPairs<Vo::PillShape, Vo::OrientedBoxShape, CcdPill, CcdBox>;
using CylinderHullSet = PortalPairs<Vo::CylinderShape, Vo::MeshShape, CcdCylinder, CcdHull>;

PillBoxSet PillBoxPairs()
{
    PillBoxSet set;
    std::mt19937 random(1);
    for (int i = 0; i < Pairs; ++i)
    {
        Vo::PillShape pill;
        pill.halfHeight = 0.8f;
        pill.radius = 0.4f;
        pill.orientation = RandomTurn(random);
        const Vo::OrientedBoxShape box{nullptr, RandomOffset(random, 1.6f), RandomTurn(random),
                                       Hx::Vec3(0.7f, 0.5f, 0.4f)};
        set.Add(pill, box);
    }
    return set;
}

CylinderHullSet CylinderHullPairs(int vertices)
{
    CylinderHullSet set;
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
        set.Add(cylinder, hull);
    }
    return set;
}

template <class Set> Answer OurPortalAnswer(const Set& set, int i)
{
    Vo::CollisionInfo out;
    Answer answer;
    answer.touching = Vo::MPRIntersect(out, *set.first[i], *set.second[i]);
    if (answer.touching)
    {
        answer.depth = out.depth;
        answer.normal = Vec3d(out.normal);
    }
    return answer;
}

// libccd with our refinement's stopping distance and call budget; its defaults refine to
// 0.0001 without a limit.
template <class Set> ccd_t CcdFor()
{
    ccd_t ccd;
    CCD_INIT(&ccd);
    ccd.support1 = CcdSupport<typename Set::CcdFirst>;
    ccd.support2 = CcdSupport<typename Set::CcdSecond>;
    ccd.center1 = CcdCentre<typename Set::CcdFirst>;
    ccd.center2 = CcdCentre<typename Set::CcdSecond>;
    ccd.mpr_tolerance = Vo::MPRIntersector::RefineTolerance;
    ccd.max_iterations = Vo::MPRIntersector::MaxIterations;
    return ccd;
}

// libccd's direction is the one along which the second shape leaves the first: our normal.
template <class Set> Answer CcdAnswer(const Set& set, const ccd_t& ccd, int i)
{
    ccd_real_t depth;
    ccd_vec3_t direction, position;
    Answer answer;
    answer.touching =
        ccdMPRPenetration(&set.ccdFirst[i], &set.ccdSecond[i], &ccd, &depth, &direction, &position) == 0;
    if (answer.touching)
    {
        answer.depth = depth;
        answer.normal = Vec3d(direction.v[0], direction.v[1], direction.v[2]);
    }
    return answer;
}

template <class Set> void ComparePortalAnswers(benchmark::State& state, const Set& set, const ccd_t& ccd)
{
    Comparison comparison;
    for (int i = 0; i < Pairs; ++i)
        comparison.Add(OurPortalAnswer(set, i), CcdAnswer(set, ccd, i));
    comparison.Report(state);
}

template <class Set> void RunOurs(benchmark::State& state, const Set& set)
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
    ComparePortalAnswers(state, set, CcdFor<Set>());
    state.SetItemsProcessed(state.iterations() * Pairs);
}

template <class Set> void RunCcd(benchmark::State& state, const Set& set)
{
    state.SetLabel(sizeof(ccd_real_t) == sizeof(double) ? "libccd in double precision"
                                                        : "libccd in single precision");
    const ccd_t ccd = CcdFor<Set>();
    int contacts = 0;
    for (auto _ : state)
    {
        contacts = 0;
        for (int i = 0; i < Pairs; ++i)
        {
            ccd_real_t depth;
            ccd_vec3_t direction, position;
            contacts += ccdMPRPenetration(&set.ccdFirst[i], &set.ccdSecond[i], &ccd, &depth, &direction,
                                          &position) == 0
                            ? 1
                            : 0;
            benchmark::DoNotOptimize(depth);
            benchmark::DoNotOptimize(direction);
        }
    }
    state.counters["contacts"] = contacts;
    ComparePortalAnswers(state, set, ccd);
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

// A pair as Bullet's routine takes it: centres, and each rotation's basis rows' x, y and z in
// strides of four, as getClosestPoints lays them out.
struct BulletBoxPair
{
    btVector3 a, b;
    btScalar ra[12], rb[12];
};

// The box pairs in both forms; every box has the same size.
struct BoxPairSet
{
    std::vector<BoxPair> ours;
    std::vector<BulletBoxPair> bullet;
    btVector3 side;
};

void BulletRotation(const Hx::Mtx33& r, btScalar (&out)[12])
{
    for (int j = 0; j < 3; ++j)
    {
        for (int k = 0; k < 3; ++k)
            out[k + 4 * j] = r.m[3 * j + k];
        out[3 + 4 * j] = 0;
    }
}

BoxPairSet BoxPairs()
{
    BoxPairSet set;
    set.ours.reserve(Pairs);
    set.bullet.reserve(Pairs);
    std::mt19937 random(2);
    const Hx::Vec3 size = Hx::Vec3(0.5f, 0.8f, 0.3f);
    for (int i = 0; i < Pairs; ++i)
    {
        set.ours.push_back(BoxPair{{nullptr, Hx::Vec3(), RandomTurn(random), size},
                                   {nullptr, RandomOffset(random, 1.3f), RandomTurn(random), size}});
        const BoxPair& pair = set.ours.back();
        BulletBoxPair& posed = set.bullet.emplace_back();
        posed.a = btVector3(pair.a.position.x, pair.a.position.y, pair.a.position.z);
        posed.b = btVector3(pair.b.position.x, pair.b.position.y, pair.b.position.z);
        BulletRotation(pair.a.orientation, posed.ra);
        BulletRotation(pair.b.orientation, posed.rb);
    }
    // btBoxShape's own size with its margin, as getClosestPoints takes it.
    const btBoxShape shape(btVector3(size.x, size.y, size.z));
    set.side = 2.0f * shape.getHalfExtentsWithMargin();
    return set;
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

// As btBoxBoxDetector::getClosestPoints runs it: up to four points. Asked for one point
// instead, it would cull its clipped points with an angle each, work its usual path does not do.
constexpr int BulletMostPoints = 4;

void BulletBoxes(const BulletBoxPair& pair, const btVector3& side, DeepestResult& result)
{
    btVector3 normal;
    btScalar depth = 0;
    int code = 0;
    dBoxBox2(pair.a, pair.ra, side, pair.b, pair.rb, side, normal, &depth, &code, BulletMostPoints, nullptr,
             0, result);
}

double Half(const Vo::OrientedBoxShape& box, int k)
{
    return k == 0 ? box.halfExtents.x : k == 1 ? box.halfExtents.y : box.halfExtents.z;
}

// How far b must move along the unit direction n for the two boxes' shadows on n to part:
// at least the true depth, and equal to it along a direction of least overlap.
double OverlapAlong(const BoxPair& pair, const Vec3d& n)
{
    double extent = 0.0;
    for (const Vo::OrientedBoxShape* box : {&pair.a, &pair.b})
        for (int k = 0; k < 3; ++k)
            extent += Half(*box, k) * std::fabs(n.Dot(Vec3d(box->orientation.GetColumn(k))));
    return extent - n.Dot(Vec3d(pair.b.position) - Vec3d(pair.a.position));
}

// The exact answer, worked apart from the code measured: the least overlap over the six face
// axes and the nine edge axes, each made unit in double precision (an edge pair whose cross
// product vanishes gives no axis). A negative depth is the gap along the axis that parts the
// boxes most.
Answer ExactBoxAnswer(const BoxPair& pair)
{
    Vec3d axes[15];
    int count = 0;
    for (int k = 0; k < 3; ++k)
    {
        axes[count++] = Vec3d(pair.a.orientation.GetColumn(k));
        axes[count++] = Vec3d(pair.b.orientation.GetColumn(k));
    }
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
        {
            const Vec3d cross =
                Vec3d(pair.a.orientation.GetColumn(i)).Cross(Vec3d(pair.b.orientation.GetColumn(j)));
            const double length = cross.Length();
            if (length > 1e-9)
                axes[count++] = cross * (1.0 / length);
        }
    const Vec3d gap = Vec3d(pair.b.position) - Vec3d(pair.a.position);
    Answer exact;
    exact.depth = std::numeric_limits<double>::infinity();
    for (int k = 0; k < count; ++k)
    {
        const Vec3d n = axes[k].Dot(gap) < 0.0 ? -axes[k] : axes[k];
        const double overlap = OverlapAlong(pair, n);
        if (overlap < exact.depth)
        {
            exact.depth = overlap;
            exact.normal = n;
        }
    }
    exact.touching = exact.depth > 0.0;
    return exact;
}

// A thousandth of a unit on boxes 0.6 to 1.6 across: well above both tests' rounding and our
// small terms for nearly parallel axes, well below the faults it is there to find.
constexpr double BoxLimit = 0.001;

// An answer is right when it has the exact verdict (either, within the limit of touching) and,
// touching, the exact depth and a normal along which the overlap is the least: of two axes
// with the same least overlap, either is right.
bool Right(const Answer& got, const Answer& exact, const BoxPair& pair)
{
    if (std::fabs(exact.depth) < BoxLimit)
        return true;
    if (got.touching != exact.touching)
        return false;
    return !got.touching || (std::fabs(got.depth - exact.depth) <= BoxLimit &&
                             OverlapAlong(pair, got.normal) - exact.depth <= BoxLimit);
}

Answer OurBoxAnswer(const BoxPair& pair)
{
    Vo::CollisionInfo out;
    Answer answer;
    answer.touching = Vo::CollideOrientedBoxes(out, pair.a, pair.b);
    if (answer.touching)
    {
        answer.depth = out.depth;
        answer.normal = Vec3d(out.normal);
    }
    return answer;
}

// The deepest point's depth and normal, the normal turned to run from a toward b.
Answer BulletBoxAnswer(const BulletBoxPair& pair, const btVector3& side)
{
    DeepestResult result;
    BulletBoxes(pair, side, result);
    Answer answer;
    answer.touching = result.touching;
    if (answer.touching)
    {
        answer.depth = -result.depth;
        answer.normal = -Vec3d(result.normal.x(), result.normal.y(), result.normal.z());
    }
    return answer;
}

// The box rows' counters: touching pairs of the last run, how ours and Bullet's answers compare,
// and the pairs whose answer is not right.
void CountBoxAnswers(benchmark::State& state, const BoxPairSet& set, int touching, bool ours)
{
    Comparison comparison;
    int wrong = 0;
    for (int i = 0; i < Pairs; ++i)
    {
        const Answer mine = OurBoxAnswer(set.ours[i]);
        const Answer peer = BulletBoxAnswer(set.bullet[i], set.side);
        comparison.Add(mine, peer);
        wrong += Right(ours ? mine : peer, ExactBoxAnswer(set.ours[i]), set.ours[i]) ? 0 : 1;
    }
    state.counters["contacts"] = touching;
    comparison.Report(state);
    state.counters["wrong"] = wrong;
    state.SetItemsProcessed(state.iterations() * Pairs);
}

void Hexmoor_BoxBox(benchmark::State& state)
{
    const BoxPairSet set = BoxPairs();
    int touching = 0;
    for (auto _ : state)
    {
        touching = 0;
        for (const BoxPair& pair : set.ours)
        {
            Vo::CollisionInfo out;
            touching += Vo::CollideOrientedBoxes(out, pair.a, pair.b) ? 1 : 0;
            benchmark::DoNotOptimize(out);
        }
    }
    CountBoxAnswers(state, set, touching, true);
}

void Bullet_BoxBox(benchmark::State& state)
{
    const BoxPairSet set = BoxPairs();
    int touching = 0;
    for (auto _ : state)
    {
        touching = 0;
        for (const BulletBoxPair& pair : set.bullet)
        {
            DeepestResult result;
            BulletBoxes(pair, set.side, result);
            touching += result.touching ? 1 : 0;
            benchmark::DoNotOptimize(result);
        }
    }
    CountBoxAnswers(state, set, touching, false);
}

// Depth, the overlap along the normal given (the exact depth when the normal is right) and the
// normal's angle from the exact one.
void PrintAnswer(const Answer& answer, const BoxPair& pair, const Answer& exact)
{
    if (answer.touching)
        std::printf(" %8.4f %8.4f %6.1f", answer.depth, OverlapAlong(pair, answer.normal),
                    exact.touching ? DegreesBetween(answer.normal, exact.normal) : 0.0);
    else
        std::printf(" %8s %8s %6s", "none", "", "");
}

// Every box pair on which ours or Bullet's answer is not right, and for each side the most that
// the overlap along its normal exceeds the least, as a ratio.
void PrintBoxDisagreements()
{
    const BoxPairSet set = BoxPairs();
    std::printf("\nbox pairs not right on either side: depth, overlap along the normal given, degrees "
                "off the exact normal\n");
    std::printf("%5s %8s %8s %8s %6s %8s %8s %6s\n", "pair", "exact", "Hexmoor", "along", "off", "Bullet",
                "along", "off");
    double worst[2] = {1.0, 1.0};
    for (int i = 0; i < Pairs; ++i)
    {
        const BoxPair& pair = set.ours[i];
        const Answer exact = ExactBoxAnswer(pair);
        const Answer answers[2] = {OurBoxAnswer(pair), BulletBoxAnswer(set.bullet[i], set.side)};
        for (int side = 0; side < 2; ++side)
            if (exact.touching && answers[side].touching && exact.depth > BoxLimit)
                worst[side] = std::max(worst[side], OverlapAlong(pair, answers[side].normal) / exact.depth);
        if (Right(answers[0], exact, pair) && Right(answers[1], exact, pair))
            continue;
        std::printf("%5d %8.4f", i, exact.depth);
        PrintAnswer(answers[0], pair, exact);
        PrintAnswer(answers[1], pair, exact);
        std::printf("\n");
    }
    std::printf("most overlap along the normal over the least: Hexmoor %.3f, Bullet %.3f\n", worst[0],
                worst[1]);
}

// Ours on every box pair through the call its row times, beside the exact answer; when any is
// not right, the pairs either side gets wrong are listed. True when ours is right on all.
bool CheckBoxAnswers()
{
    const BoxPairSet set = BoxPairs();
    int wrong = 0;
    for (const BoxPair& pair : set.ours)
        wrong += Right(OurBoxAnswer(pair), ExactBoxAnswer(pair), pair) ? 0 : 1;
    if (wrong == 0)
        return true;
    PrintBoxDisagreements();
    std::printf("CHECK FAILED: our box test is not right on %d of %d pairs.\n", wrong, Pairs);
    std::fflush(stdout);
    return false;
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
    if (!CheckBoxAnswers())
        return 1;
    const int status = RunWithPeerRatios(argc, argv);
    if (status == 0)
        PrintBoxDisagreements();
    return status;
}
