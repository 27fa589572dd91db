#include "physics/narrowphase/MPRIntersector.h"

#include <cmath>
#include <utility>

namespace Vo
{

namespace
{

// A support point must pass the origin by more than this along the search direction;
// shallower touching counts as separated.
constexpr float PassMargin = 0.005f;

// Which portal vertex the refinement candidate replaces, by the sides of the origin ray
// (bit k: the ray passes outside the face through e[k] and e[3]); codes 0 and 7 cannot arise.
constexpr int ReplacedSlot[8] = {1, 1, 2, 1, 0, 0, 2, 1};

} // namespace

void MPRIntersector::Initialize(const MPRAbstract* shapeQ, const MPRAbstract* shapeP)
{
    q = shapeQ;
    p = shapeP;
    Hx::Vec3 centreQ;
    Hx::Vec3 centreP;
    q->GetCenter(centreQ);
    p->GetCenter(centreP);
    s = centreP - centreQ;
    const float lengthSq = s.LengthSq();
    n = lengthSq == 0.0f ? Hx::Vec3(0.0f, 0.0f, 1.0f) : -s / std::sqrt(lengthSq);
    step = Discover;
}

bool MPRIntersector::SetDirection(const Hx::Vec3& v)
{
    const float lengthSq = v.LengthSq();
    if (!(lengthSq > 0.0f) || !std::isfinite(lengthSq))
        return false;
    n = v / std::sqrt(lengthSq);
    return true;
}

bool MPRIntersector::AddSupport(int i)
{
    p->Support(supportP[i], n);
    q->Support(supportQ[i], -n);
    m[i] = supportP[i] - supportQ[i];
    return m[i].Dot(n) > PassMargin;
}

bool MPRIntersector::IsOnAxis(int i) const
{
    return m[i].Cross(s).LengthSq() / m[i].LengthSq() < 0.001f;
}

void MPRIntersector::CopySlot(int from, int to)
{
    supportQ[to] = supportQ[from];
    supportP[to] = supportP[from];
    m[to] = m[from];
    e[to] = e[from];
}

void MPRIntersector::SwapSlots(int i, int j)
{
    std::swap(supportQ[i], supportQ[j]);
    std::swap(supportP[i], supportP[j]);
    std::swap(m[i], m[j]);
    std::swap(e[i], e[j]);
}

// A direction that cannot be made unit (a degenerate portal of flat or broken shapes) ends
// the test as a miss of the slot it was to fill, never as a contact with a NaN normal.
void MPRIntersector::RunDiscover()
{
    if (!AddSupport(0))
    {
        step = Miss0;
        return;
    }
    if (IsOnAxis(0))
    {
        step = HitVertex0;
        return;
    }
    if (!SetDirection(m[0].Cross(s)) || !AddSupport(1))
    {
        step = Miss1;
        return;
    }
    if (IsOnAxis(1))
    {
        step = HitVertex1;
        return;
    }
    e[0] = m[0] - s;
    e[1] = m[1] - s;
    if (!SetDirection(e[0].Cross(e[1])) || !AddSupport(2))
    {
        step = Miss2;
        return;
    }
    if (IsOnAxis(2))
    {
        step = HitVertex2;
        return;
    }
    e[2] = m[2] - s;
    step = FindPortal;
    passCount = 0;
    rotation = 0;
}

// Tests one side face of the cone from s through the portal; a face with the origin outside
// gets its opposite vertex replaced. Three passing faces in a row: the origin ray crosses
// the portal.
bool MPRIntersector::RunFindPortal()
{
    ++rotation;
    const int i = static_cast<int>(rotation % 3);
    const int a = static_cast<int>((rotation + 1) % 3);
    const int b = 3 - a - i;
    const Hx::Vec3 c = e[b].Cross(e[a]);
    if ((-s).Dot(c) > 0.0f)
    {
        if (!SetDirection(c) || !AddSupport(i))
        {
            step = static_cast<Step>(Miss0 + i);
            return false;
        }
        if (IsOnAxis(i))
        {
            step = static_cast<Step>(HitVertex0 + i);
            return false;
        }
        e[i] = m[i] - s;
        SwapSlots(a, b);
        passCount = 1;
        return false;
    }
    return ++passCount >= 3;
}

bool MPRIntersector::RunRefine()
{
    if (!SetDirection((m[1] - m[0]).Cross(m[2] - m[0])) || !AddSupport(3))
    {
        step = Miss3;
        return false;
    }
    if (IsOnAxis(3))
    {
        step = HitVertex3;
        return false;
    }
    if (m[3].Dot(n) - m[0].Dot(n) < RefineTolerance)
        return true;
    e[3] = m[3] - s;
    int code = 0;
    for (int k = 0; k < 3; ++k)
        if ((-s).Dot(e[k].Cross(e[3])) > 0.0f)
            code |= 1 << k;
    CopySlot(3, ReplacedSlot[code]);
    return false;
}

bool MPRIntersector::Iterate()
{
    switch (step)
    {
    case Discover:
        RunDiscover();
        return false;
    case FindPortal:
        if (RunFindPortal())
            step = Refine;
        return false;
    case Refine:
        if (!RunRefine())
            return false;
        step = HitPortal;
        return true;
    default:
        return step >= HitPortal;
    }
}

Hx::Vec3 MPRIntersector::Barycentric(const Hx::Vec3& t0, const Hx::Vec3& t1, const Hx::Vec3& t2,
                                     const Hx::Vec3& x)
{
    const Hx::Vec3 e1 = t1 - t0;
    const Hx::Vec3 e2 = t2 - t0;
    const Hx::Vec3 d = x - t0;
    const float d11 = e1.Dot(e1);
    const float d12 = e1.Dot(e2);
    const float d22 = e2.Dot(e2);
    const float dx1 = d.Dot(e1);
    const float dx2 = d.Dot(e2);
    const float den = d11 * d22 - d12 * d12;
    if (den == 0.0f)
        return Hx::Vec3(1.0f, 0.0f, 0.0f);
    const float v = (d22 * dx1 - d12 * dx2) / den;
    const float w = (d11 * dx2 - d12 * dx1) / den;
    return Hx::Vec3(1.0f - v - w, v, w);
}

void MPRIntersector::PortalContact(CollisionInfo& out) const
{
    out.depth = m[0].Dot(n);
    out.normal = n;
    const Hx::Vec3 uvw = Barycentric(m[0], m[1], m[2], n * out.depth);
    out.pointOnA = supportP[0] * uvw.x + supportP[1] * uvw.y + supportP[2] * uvw.z;
    out.pointOnB = supportQ[0] * uvw.x + supportQ[1] * uvw.y + supportQ[2] * uvw.z;
}

bool MPRIntersector::GetResult(CollisionInfo& out) const
{
    if (step == HitPortal)
    {
        PortalContact(out);
        return true;
    }
    if (step >= HitVertex0 && step <= HitVertex3)
    {
        const int k = step - HitVertex0;
        out.normal = n;
        out.pointOnA = supportP[k];
        out.pointOnB = supportQ[k];
        out.depth = n.Dot(supportP[k] - supportQ[k]);
        return true;
    }
    return false;
}

bool MPRIntersect(CollisionInfo& out, const MPRAbstract& shapeP, const MPRAbstract& shapeQ)
{
    MPRIntersector intersector;
    intersector.Initialize(&shapeQ, &shapeP);
    for (int call = 0; call < MPRIntersector::MaxIterations; ++call)
        if (intersector.Iterate())
            break;
    return intersector.GetResult(out);
}

} // namespace Vo
