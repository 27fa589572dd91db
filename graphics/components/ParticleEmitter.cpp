/*
 * Fills particle records from an emitter's settings and its owner's world transform, and loads,
 * saves and reflects those settings. One property table drives the flat stream, the keyed stream
 * and the reflection visitor, so order and names agree between them. Activation, or waking while
 * active, puts the emitter on the graphics manager's list; sleep, deactivation and destruction
 * take it off. EmitParticles turns elapsed time into whole particles, and carries the fraction in
 * accumulator and the last emission point in previousPoint from one call to the next.
 */
#include "graphics/components/ParticleEmitter.h"

#include "graphics/GraphicsManager_.h"
#include "graphics/Particle.h"
#include "hexmoor/data/IDataStream.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"

#include <cmath>
#include <cstdio>

namespace
{

// Two float steps below the degree conversion used elsewhere, as the spreads were tuned.
constexpr float SpreadRadiansPerDegree = 0.017453289f;
// Radians for half a degree: a rotation of 90 degrees is stored as about 0.785, half its angle.
constexpr float HalfRadiansPerDegree = 0.008726646f;
// Slices and colour rows are 64 to a texture.
constexpr float PerRow = 0.015625f;

// A spread in [-1, 1) in steps of 1/1024.
float Spread()
{
    return static_cast<float>(Hx::Rand() % 2048 - 1024) / 1024.0f;
}

// Transforms a position by the upper three rows of the matrix; the translation sits in elements 3,
// 7 and 11.
Hx::Vec3 Point(const Hx::Mtx44& m, const Hx::Vec3& p)
{
    return Hx::Vec3(m.m[0] * p.x + m.m[1] * p.y + m.m[2] * p.z + m.m[3],
                    m.m[4] * p.x + m.m[5] * p.y + m.m[6] * p.z + m.m[7],
                    m.m[8] * p.x + m.m[9] * p.y + m.m[10] * p.z + m.m[11]);
}

// The same product without the translation, for offsets and headings. Scale in the matrix still
// applies, and the result is not normalised.
Hx::Vec3 Direction(const Hx::Mtx44& m, const Hx::Vec3& d)
{
    return Hx::Vec3(m.m[0] * d.x + m.m[1] * d.y + m.m[2] * d.z, m.m[4] * d.x + m.m[5] * d.y + m.m[6] * d.z,
                    m.m[8] * d.x + m.m[9] * d.y + m.m[10] * d.z);
}

// The properties in their published order, once for every form that lists them.
template <typename Visit> void ForEachProperty(ParticleEmitter& e, Visit visit)
{
    // Each call passes exactly one of the two pointers, and the visitors take the vector whenever
    // the float is null. The flat stream carries no names, so moving, adding or removing a line
    // here changes its layout.
    visit("Color Index", &e.colorIndex, nullptr);
    visit("Color Index Randomness", &e.colorIndexRandomness, nullptr);
    visit("Color Intensity", &e.colorIntensity, nullptr);
    visit("Texture Index", &e.textureIndex, nullptr);
    visit("Texture Index Randomness", &e.textureIndexRandomness, nullptr);
    visit("Texture Delta", &e.textureDelta, nullptr);
    visit("Size Intensity", &e.sizeIntensity, nullptr);
    visit("Size Randomness", &e.sizeRandomness, nullptr);
    visit("Position", nullptr, &e.position);
    visit("Position Randomness", nullptr, &e.positionRandomness);
    visit("Rotation", &e.rotation, nullptr);
    visit("Rotation Randomness", &e.rotationRandomness, nullptr);
    visit("Delta Rotation", &e.deltaRotation, nullptr);
    visit("Rotation Dampening", &e.rotationDampening, nullptr);
    visit("Direction", nullptr, &e.direction);
    visit("Angle", &e.angle, nullptr);
    visit("Speed", &e.speed, nullptr);
    visit("Speed Randomness", &e.speedRandomness, nullptr);
    visit("Gravity", &e.gravity, nullptr);
    visit("Speed Dampening", &e.speedDampening, nullptr);
    visit("Particle Lifetime", &e.particleLifetime, nullptr);
    visit("Spawn Frequency", &e.spawnFrequency, nullptr);
}

// The flat stream's layout: every property's floats in order, a vector as x, y and z.
template <typename Visit> void ForEachFloat(ParticleEmitter& e, Visit visit)
{
    ForEachProperty(e,
                    [&visit](const char*, float* value, Hx::Vec3* vector)
                    {
                        if (value)
                            visit(*value);
                        else
                        {
                            visit(vector->x);
                            visit(vector->y);
                            visit(vector->z);
                        }
                    });
}

} // namespace

ParticleEmitter::~ParticleEmitter()
{
    // Unlinking here keeps the manager's list from holding a destroyed emitter.
    if (Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance())
        graphics->emitterList.Remove(this);
}

void ParticleEmitter::VLoad(Data::IDataStream& stream, unsigned version)
{
    // Any other version leaves the properties as they were and the stream unread.
    if (version != 0)
    {
        std::printf("unrecognized version on ParticleEmitter::VLoad <%u>\n", version);
        return;
    }
    // Reads 28 floats: 19 single values and three vectors of three.
    ForEachFloat(*this, [&stream](float& value) { stream.get(value); });
    accumulator = 0.0f;
}

void ParticleEmitter::VStreamOut(Data::IDataStream& stream)
{
    // Writes the sequence that VLoad reads, with no version number of its own in front.
    ForEachFloat(*this, [&stream](float& value) { stream.write(value); });
}

void ParticleEmitter::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    // The lambda compares addresses through this reference to pick out the texture index, the one
    // property that gets a step hint.
    ParticleEmitter& e = *this;
    ForEachProperty(*this,
                    [visitor, &e](const char* name, float* value, Hx::Vec3* vector)
                    {
                        if (value)
                            visitor->VVisitFloat(value, name,
                                                 value == &e.textureIndex ? " step = 1.00 " : nullptr);
                        else
                            visitor->VVisitVec3(vector, name, 0, nullptr);
                    });
}

void ParticleEmitter::VSerialize(Hx::IStream* stream, unsigned version)
{
    if (version != 0)
    {
        std::printf("unrecognized version on ParticleEmitter::VLoad <%u>\n", version);
        return;
    }
    ForEachProperty(*this,
                    [stream](const char* name, float* value, Hx::Vec3* vector)
                    {
                        if (value)
                            stream->Serialize(*value, name, "Float");
                        else
                            Hx::SerializeVec3(*vector, name, stream);
                    });
    // Reading has replaced the settings, so a fraction owed under the old ones is dropped. Writing
    // must not disturb a running emitter.
    if (!stream->IsWriting())
        accumulator = 0.0f;
}

void ParticleEmitter::VInitialize(int)
{
    // Starts the trail at the present emission point; otherwise the first batch would be strung
    // out towards whatever previousPoint held before.
    if (owner)
        previousPoint = Point(owner->GetTransform().GetWorld(), position);
}

void ParticleEmitter::VActivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && !IsListed())
        graphics->emitterList.PushBack(this);
}

void ParticleEmitter::VDeactivate()
{
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    if (graphics && IsListed())
        graphics->emitterList.Remove(this);
}

void ParticleEmitter::VOnSleep()
{
    VDeactivate();
}

// An emitter that stays inactive while awake (not enabled in the current mode) is not listed.
void ParticleEmitter::VOnAwake()
{
    if (IsActive())
        VActivate();
}

// Adds spawnFrequency times dt to the accumulator and emits its whole part. With a frequency of 50
// and a dt of 0.05, 2.5 particles are owed: two are written and 0.5 waits for the next call.
unsigned ParticleEmitter::EmitParticles(ParticleEmitter& e, float dt, Vo::Particle* destination,
                                        unsigned capacity)
{
    if (!e.owner)
        return 0;
    // Every particle divides by its lifetime: without a positive one nothing is emitted, and
    // nothing is owed.
    if (!(e.particleLifetime > 0.0f) || !std::isfinite(e.particleLifetime))
    {
        e.accumulator = 0.0f;
        return 0;
    }
    const Hx::Mtx44& m = e.owner->GetTransform().GetWorld();
    // Weight of the random vector added to the direction: 0 at an angle of 0, so particles follow
    // the direction exactly, and 1 at 90 degrees.
    const float s = std::sin(e.angle * SpreadRadiansPerDegree);
    const Hx::Vec3 d = Direction(m, e.direction);
    e.accumulator += e.spawnFrequency * dt;
    // Kept as a float: a full pool lets the debt grow past what an int holds.
    const float owed = std::floor(e.accumulator);
    const Hx::Vec3 p = Point(m, e.position);
    const Hx::Vec3 q = e.previousPoint;
    unsigned written = 0;
    if (owed >= 1.0f)
    {
        // owed is at least 1 here, so neither this division nor k / owed below can divide by zero.
        const float step = dt / owed;
        const float lifetime = e.particleLifetime;
        // Ages and positions are spaced by owed, not by the number written. The loop starts with
        // the youngest particle, so when capacity cuts a batch short it is the older end that is
        // missing.
        for (float k = 0.0f; k < owed && written < capacity; k += 1.0f, ++written)
        {
            float* f = destination[written].f;
            e.accumulator -= 1.0f;
            const float rx = Spread() * e.positionRandomness.x;
            const float ry = Spread() * e.positionRandomness.y;
            const float rz = Spread() * e.positionRandomness.z;
            // The random offset is drawn in the object's space, so the spawn box turns and scales
            // with the object.
            const Hx::Vec3 offset = Direction(m, Hx::Vec3(rx, ry, rz));
            // Later particles of a batch start nearer to where the emitter was last time, so a
            // moving emitter leaves an even trail.
            const float along = k / owed;
            // k = 0 starts at the current point p; with four owed, k = 3 starts three quarters of
            // the way back to q.
            Hx::Vec3 position = p * (1.0f - along) + q * along + offset;
            f[3] = 0.0f;
            // Taking off a half aims at the middle of a slice: index 1 without randomness gives
            // 0.5 / 64, about 0.0078, the centre of the first slice.
            f[4] = (e.textureIndex + Spread() * e.textureIndexRandomness - 0.5f) * PerRow;
            f[5] = (e.colorIndex + Spread() * e.colorIndexRandomness - 0.5f) * PerRow;
            f[7] = e.colorIntensity;
            f[6] = e.sizeIntensity + Spread() * e.sizeRandomness;
            f[8] = (e.rotation + Spread() * e.rotationRandomness) * HalfRadiansPerDegree;
            const float u1 = Spread();
            const float u2 = Spread();
            const float u3 = Spread();
            // The sum is not normalised, so the lengths of the direction and of the random part
            // also change the final speed.
            const Hx::Vec3 heading = d + Hx::Vec3(u1, u2, u3) * s;
            const Hx::Vec3 velocity = heading * (e.speed + Spread() * e.speedRandomness);
            f[9] = velocity.x;
            f[10] = velocity.y;
            f[11] = velocity.z;
            f[12] = e.gravity;
            f[13] = lifetime;
            // Has to be set before f[14] and f[15], which use it to spread a whole-life change
            // over time. A textureDelta of 8 with a lifetime of 2 gives 8 * 0.5 / 64 = 0.0625.
            f[16] = 1.0f / lifetime;
            f[14] = e.textureDelta * f[16] * PerRow;
            f[15] = e.deltaRotation * f[16];
            f[17] = e.speedDampening;
            f[18] = e.rotationDampening;
            // Pre-aged by its share of the frame, without gravity.
            const float tau = k * step;
            // With a dt of 0.05 and two owed, the particle at k = 1 has already moved for 0.025;
            // f[3] holds the share of life used and f[13] the time left.
            position = position + velocity * tau;
            f[0] = position.x;
            f[1] = position.y;
            f[2] = position.z;
            f[3] = tau / lifetime;
            f[13] = lifetime - tau;
        }
    }
    // Stored even when nothing was emitted, so a later batch trails back only to the point of the
    // call before it.
    e.previousPoint = p;
    return written;
}
