/*
 * Simulates a mesh as particles joined by distance constraints, moving positions first and reading
 * velocities back from them. Build merges the vertices into particles once; VUpdate then runs
 * forces, integration, relaxation, velocities, normals and the write into vertex memory, in that
 * order. Each stage relies on what the one before left in the particles: forces use the normals of
 * the previous update, and velocities come from positions the constraints have already corrected.
 * Particles live in local space, so gravity, wind and the floor are converted from world space
 * first. The mesh is only pointed to and must outlive the particles built from it.
 */
#include "graphics/animation/Jov_Cloth.h"

#include "graphics/VertexFormat.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/core/IDebugDraw.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "hexmoor/objects/Transform.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

namespace
{

// The byte offsets below hold for this vertex layout only, so VInitialize turns down a mesh with
// another format code before a vertex is read.
constexpr char ClothFormat[] = "p3n4ccu2t3b3";
constexpr size_t VertexBytes = 64;
constexpr size_t NormalOffset = 12;
constexpr size_t ColorOffset = 28;
// The reciprocal of the step, as the velocities are taken from the positions.
constexpr float PerStep = 62.499996f;
// Particle indices must fit in 16 bits: the triangle list stores them as uint16_t and an edge key
// packs two into a uint32_t. With 65536 vertices the highest index is 65535, which still fits.
constexpr uint32_t MaxParticles = 65536;

// The triangles on one edge: the first two count, a third or later is ignored.
struct EdgeTriangles
{
    uint32_t first = 0;
    uint32_t second = 0;
    uint32_t count = 0;
};

void AddEdge(std::map<uint32_t, EdgeTriangles>& edges, uint32_t i, uint32_t j, uint32_t triangle)
{
    // The smaller index goes into the upper half, so both directions of an edge share one key: 7-3
    // and 3-7 both give 3 * 65536 + 7 = 196615. Neighbouring triangles usually run along their
    // common edge in opposite directions and would not meet in one entry otherwise.
    const uint32_t key = std::min(i, j) * 65536u + std::max(i, j);
    EdgeTriangles& entry = edges[key];
    if (entry.count == 0)
        entry.first = triangle;
    else if (entry.count == 1)
        entry.second = triangle;
    ++entry.count;
}

Hx::Vec3 ReadVec3(const uint8_t* bytes)
{
    Hx::Vec3 v;
    std::memcpy(&v.x, bytes, 12);
    return v;
}

bool Finite(const Hx::Vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

void Jov_Cloth::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&gravity, "gravity_", " step = 0.05 ");
    visitor->VVisitFloat(&shearStrength, "shear_strength_", " step = 0.01 ");
    visitor->VVisitFloat(&windForce, "wind_force_", " step = 0.05 ");
    visitor->VVisitFloat(&windAngle, "wind_angle_", " step = 0.05 ");
    visitor->VVisitFloat(&airResistance, "air_resistance_", " step = 0.01 ");
    visitor->VVisitBool(&drawPoints, "draw_points_", nullptr);
    visitor->VVisitBool(&drawEdges, "draw_edges_", nullptr);
    visitor->VVisitBool(&drawNormals, "draw_normals_", nullptr);
    visitor->VVisitUnsigned(&constraintIterations, "constraint_iterations_", 0, nullptr);
    visitor->VVisitBool(&anchorsOn, "Toggle Anchor Points", nullptr);
    // The lambda captures nothing, so the object reaches it as the void pointer, which is the
    // "this" passed along with it.
    visitor->VVisitButton([](void* self) { static_cast<Jov_Cloth*>(self)->ResetPoints(); }, "ResetPoints",
                          this, nullptr);
}

void Jov_Cloth::VSerialize(Hx::IStream* stream, unsigned)
{
    // The drawing switches and anchorsOn are not stored; VInitialize sets them afresh.
    stream->Serialize(gravity, "gravity_", "Float");
    stream->Serialize(shearStrength, "shear_strength_", "Float");
    stream->Serialize(constraintIterations, "constraint_iterations_", "Integer");
    stream->Serialize(windAngle, "wind_angle_", "Float");
    stream->Serialize(windForce, "wind_force_", "Float");
    stream->Serialize(airResistance, "air_resistance_", "Float");
}

void Jov_Cloth::VInitialize(int)
{
    drawPoints = drawEdges = drawNormals = false;
    anchorsOn = true;
    wind = Hx::Vec3(std::cos(windAngle), std::sin(windAngle), 0.0f) * windForce;
    // Emptied before the checks, so that every early return below leaves no particles, which
    // VUpdate takes as nothing to do.
    particles.clear();
    constraints.clear();
    vertexMap.clear();
    triangles.clear();
    mesh = nullptr;
    auto* renderMesh = owner ? static_cast<RenderMesh*>(owner->GetComponent(Hx::CID_RenderMesh)) : nullptr;
    if (!renderMesh || !renderMesh->mesh)
    {
        std::printf("cloth without a render mesh: nothing to move\n");
        return;
    }
    Hx::MeshResource& source = *renderMesh->mesh;
    if (!source.format || source.format->code != ClothFormat)
        return;
    if (!source.vertexMemory || !source.indexMemory)
    {
        std::printf("%s: cloth needs a dynamic mesh (a name with \"dynamic\")\n", source.name.c_str());
        return;
    }
    if (source.vertexCount > MaxParticles || source.indexCount / 3 > MaxParticles)
    {
        std::printf("%s: too many vertices or triangles for cloth\n", source.name.c_str());
        return;
    }
    Build(source);
}

// Building compares every vertex with every earlier particle: fine for the small meshes cloth
// is made of.
void Jov_Cloth::Build(Hx::MeshResource& source)
{
    mesh = &source;
    vertexMap.resize(source.vertexCount);
    for (uint32_t j = 0; j < source.vertexCount; ++j)
    {
        const uint8_t* vertex = source.vertexMemory + j * VertexBytes;
        const Hx::Vec3 p = ReadVec3(vertex);
        int32_t found = -1;
        // The first particle near enough wins, the distance being the sum of the three axis
        // differences. Vertices doubled at one position, as along a texture seam, thus share a
        // particle and the cloth cannot open there.
        for (size_t k = 0; k < particles.size() && found < 0; ++k)
        {
            const Hx::Vec3 d = particles[k].restPosition - p;
            if (std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z) < 0.001f)
                found = static_cast<int32_t>(k);
        }
        if (found < 0)
        {
            uint32_t color = 0;
            std::memcpy(&color, vertex + ColorOffset, 4);
            ClothParticle particle;
            particle.restPosition = particle.position = particle.previousPosition = p;
            // Only the lower 24 bits count, so 0xFF000000 is an anchor just as 0 is. The first
            // vertex at a position decides; the colours of those merged into it later are not
            // looked at.
            particle.free = (color & 0x00FFFFFFu) != 0;
            found = static_cast<int32_t>(particles.size());
            particles.push_back(particle);
        }
        vertexMap[j] = found;
    }

    // One or two indices left over at the end make no triangle and are dropped, which keeps the
    // steps of three in range.
    const uint32_t indexCount = source.indexCount - source.indexCount % 3;
    triangles.resize(indexCount);
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        const uint16_t index = source.indexMemory[i];
        // An index past the vertices points at nothing: the first particle stands in for it.
        triangles[i] = index < vertexMap.size() ? static_cast<uint16_t>(vertexMap[index] & 0xFFFF) : 0;
    }

    std::map<uint32_t, EdgeTriangles> edges;
    for (uint32_t t = 0; t * 3 < indexCount; ++t)
    {
        const uint16_t* tri = &triangles[t * 3];
        AddEdge(edges, tri[1], tri[0], t);
        AddEdge(edges, tri[2], tri[1], t);
        AddEdge(edges, tri[0], tri[2], t);
    }
    // Border edges get a constraint too. The bend constraints are appended afterwards, so each
    // relaxation pass solves them after all the edges.
    for (const auto& [key, entry] : edges)
    {
        ClothConstraint c;
        c.a = key & 0xFFFF;
        c.b = key >> 16;
        c.restLength = (particles[c.a].position - particles[c.b].position).Length();
        constraints.push_back(c);
    }
    for (const auto& [key, entry] : edges)
    {
        if (entry.count < 2)
            continue;
        const uint32_t low = key >> 16;
        const uint32_t high = key & 0xFFFF;
        // Finds the corner off the shared edge: for triangles (0,1,2) and (2,1,3) with edge 1-2 it
        // gives 0 and 3, which the bend constraint then joins. A triangle that repeats a corner
        // may have none and yields low; if both ends become the same particle, SolveConstraint
        // skips the pair for its zero length.
        auto farCorner = [&](uint32_t t)
        {
            for (int k = 0; k < 3; ++k)
                if (triangles[t * 3 + k] != low && triangles[t * 3 + k] != high)
                    return static_cast<uint32_t>(triangles[t * 3 + k]);
            return low;
        };
        ClothConstraint c;
        c.a = farCorner(entry.first);
        c.b = farCorner(entry.second);
        c.flags = ClothConstraint::Bend;
        c.restLength = (particles[c.a].position - particles[c.b].position).Length();
        constraints.push_back(c);
    }
}

void Jov_Cloth::ApplyForces(ClothParticle& particle, const Hx::Mtx44& toLocal,
                            const Hx::Vec3& displacement) const
{
    // An anchor has no velocity to carry it off. With anchorsOn false it still feels neither
    // gravity nor wind, but the constraints may pull it along.
    if (!particle.free)
    {
        particle.velocity = Hx::Vec3();
        return;
    }
    particle.velocity += toLocal.MultVecSR(Hx::Vec3(0.0f, 0.0f, gravity * Step));
    // The object's own movement counts as air blowing against it, so the cloth trails behind a
    // moving object.
    const Hx::Vec3 r = wind - displacement * (0.2f * PerStep);
    const Hx::Vec3 R = toLocal.MultVecSR(r);
    // The push goes along the wind, scaled by how squarely it meets the surface: an R of length 2
    // at 60 degrees to the normal adds 1. The absolute value lets both sides catch the wind, and
    // the test keeps a near-zero vector from being normalised.
    if (std::fabs(R.x) + std::fabs(R.y) + std::fabs(R.z) > 0.0001f)
        particle.velocity += R.Normalize() * std::fabs(R.Dot(particle.normal));
    // Damps only the motion along the normal: with airResistance 0.25 a speed of 4 along it drops
    // to 3, while sliding within the surface is untouched.
    particle.velocity -= particle.normal * (particle.normal.Dot(particle.velocity) * airResistance);
}

void Jov_Cloth::Integrate(ClothParticle& particle, float floor) const
{
    // Saved before the move, because VUpdate later takes the velocity from the difference between
    // the two positions.
    particle.previousPosition = particle.position;
    particle.position += particle.velocity * Step;
    if (particle.position.z < floor)
        particle.position.z = floor;
}

void Jov_Cloth::SolveConstraint(const ClothConstraint& c)
{
    ClothParticle& a = particles[c.a];
    ClothParticle& b = particles[c.b];
    const Hx::Vec3 d = b.position - a.position;
    const float length = d.Length();
    // Coinciding particles give no direction to push in, and the division by length below needs a
    // nonzero value.
    if (length < 0.0001f)
        return;
    // The shares of the correction each end takes: half each, or all of it for the partner of an
    // anchor.
    float wa = 0.5f;
    float wb = 0.5f;
    if (anchorsOn && !a.free)
        wa = 0.0f, wb = 1.0f;
    else if (anchorsOn && !b.free)
        wa = 1.0f, wb = 0.0f;
    // Despite its name, shearStrength acts on the bend constraints alone. Below 1 they recover
    // only part of their length in a pass, which lets the cloth fold.
    if (c.flags == ClothConstraint::Bend)
        wa *= shearStrength, wb *= shearStrength;
    // With length 3 and rest length 2 the correction is 1 long, so two free particles on an edge
    // each move 0.5 towards the other; a length below rest flips the sign and pushes them apart.
    // Positions change in place, so later constraints of the same pass already see them.
    const Hx::Vec3 correction = d * ((length - c.restLength) / length);
    a.position += correction * wa;
    b.position -= correction * wb;
}

// A particle whose triangles have no area between them (a degenerate or folded-flat corner)
// has no normal: it keeps a zero one, so that neither the wind nor the mesh gets a NaN.
void Jov_Cloth::ComputeNormals()
{
    for (size_t t = 0; t + 2 < triangles.size(); t += 3)
    {
        ClothParticle& p0 = particles[triangles[t]];
        ClothParticle& p1 = particles[triangles[t + 1]];
        ClothParticle& p2 = particles[triangles[t + 2]];
        // Left unnormalised on purpose of weighting: the cross product is twice the triangle's
        // area long, so large triangles pull the smooth normal further than small ones.
        const Hx::Vec3 n = (p1.position - p0.position).Cross(p2.position - p0.position);
        p0.normal += n;
        p1.normal += n;
        p2.normal += n;
    }
    for (ClothParticle& particle : particles)
    {
        const float length = particle.normal.Length();
        particle.normal = length > 1e-12f ? particle.normal * (1.0f / length) : Hx::Vec3();
    }
}

// A vertex whose particle has no normal keeps the normal it had.
void Jov_Cloth::WriteMesh()
{
    for (size_t j = 0; j < vertexMap.size(); ++j)
    {
        const ClothParticle& particle = particles[vertexMap[j]];
        uint8_t* vertex = mesh->vertexMemory + j * VertexBytes;
        std::memcpy(vertex, &particle.position.x, 12);
        if (particle.normal.LengthSq() > 0.0f)
            std::memcpy(vertex + NormalOffset, &particle.normal.x, 12);
    }
}

void Jov_Cloth::VUpdate(float)
{
    if (particles.empty() || !owner)
        return;
    // Recomputed on every update, so changes to the angle or force act at once and a value written
    // to wind directly does not last.
    wind = Hx::Vec3(std::cos(windAngle), std::sin(windAngle), 0.0f) * (windForce * Step);
    Hx::Transform& transform = owner->GetTransform();
    const Hx::Mtx44& world = transform.GetWorld();
    const Hx::Mtx44 toLocal = world.InverseAffine();
    // Before its first world matrix (or with a zero scale) the object has no local space to
    // simulate in.
    if (!std::isfinite(toLocal.m[0] + toLocal.m[5] + toLocal.m[10] + toLocal.m[11]) || world.m[15] == 0.0f)
        return;
    // The world height -12 as a local z. For an unscaled, upright object at z = 5, m[11] is -5 and
    // the floor lies at -17.
    const float floor = -12.0f * toLocal.m[10] + toLocal.m[11];
    // A velocity that is not finite would pass through the wind into the particles and stay in
    // their positions, so it counts as standing still.
    const Hx::Vec3 displacement = Finite(transform.GetVelocity()) ? transform.GetVelocity() : Hx::Vec3();
    for (ClothParticle& particle : particles)
    {
        ApplyForces(particle, toLocal, displacement);
        Integrate(particle, floor);
    }
    for (unsigned pass = 0; pass < constraintIterations; ++pass)
        for (const ClothConstraint& c : constraints)
            SolveConstraint(c);
    // Taking the velocity from the distance really covered feeds the constraint and floor
    // corrections back into the motion. The normals are zeroed because ComputeNormals adds to
    // them.
    for (ClothParticle& particle : particles)
    {
        particle.velocity = (particle.position - particle.previousPosition) * PerStep;
        particle.normal = Hx::Vec3();
    }
    ComputeNormals();
    WriteMesh();
    DebugDraw(world);
}

void Jov_Cloth::DebugDraw(const Hx::Mtx44& world) const
{
    Hx::IDebugDraw* draw = Hx::IDebugDraw::GetCurrent();
    if (!draw)
        return;
    if (drawPoints)
        for (const ClothParticle& particle : particles)
        {
            draw->VSetShapeColor(particle.free ? Hx::Vec3(0, 1, 0) : Hx::Vec3(1, 0, 0));
            draw->VDrawPoint(world.MultVec(particle.position));
        }
    if (drawNormals)
    {
        draw->VSetLineColor(Hx::Vec3(1, 1, 0));
        for (const ClothParticle& particle : particles)
            draw->VDrawLine(world.MultVec(particle.position),
                            world.MultVec(particle.position + particle.normal * 0.1f));
    }
    if (drawEdges)
        for (const ClothConstraint& c : constraints)
        {
            draw->VSetLineColor(c.flags == ClothConstraint::Bend ? Hx::Vec3(0, 1, 1) : Hx::Vec3(1, 0, 1));
            draw->VDrawLine(world.MultVec(particles[c.a].position), world.MultVec(particles[c.b].position));
        }
}

void Jov_Cloth::ResetPoints()
{
    // The mesh shows the reset only after the next VUpdate. With zero normals that step applies
    // gravity to the free particles but no wind or air resistance.
    for (ClothParticle& particle : particles)
    {
        particle.position = particle.previousPosition = particle.restPosition;
        particle.velocity = particle.normal = Hx::Vec3();
    }
}
