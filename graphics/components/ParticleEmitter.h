#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/Component.h"
#include "hexmoor/objects/ComponentID.h"

namespace Vo
{
struct Particle;
}

// Spawns particles from a point of its object into the renderer's shared pool: at its spawn
// frequency, with random spreads of position, size, colour, slice, rotation, direction and
// speed. It owns no particles; the pool moves and ages them.
class ParticleEmitter : public Hx::Component
{
public:
    static constexpr int ComponentId = Hx::CID_ParticleEmitter;

    ~ParticleEmitter() override;

    int VGetID() override { return ComponentId; }
    unsigned VGetVersion() override { return 0; }
    void VLoad(Data::IDataStream& stream, unsigned version) override;
    void VStreamOut(Data::IDataStream& stream) override;
    // Emitter properties are not written into level layers.
    void VSaveToLevelLayer(Hx::HexialValue*, Hx::HexialValue*) override {}
    void VReflect(Hx::ReflectionVisitorInterface* visitor) override;
    void VInitialize(int arg) override;
    void VSerialize(Hx::IStream* stream, unsigned version) override;
    // Both do nothing when the emitter already is (or is not) listed.
    void VActivate() override;
    void VDeactivate() override;
    void VOnSleep() override;
    void VOnAwake() override;

    // Writes the particles owed for dt into `destination`, at most `capacity`; those that do
    // not fit stay owed. Returns how many were written.
    static unsigned EmitParticles(ParticleEmitter& emitter, float dt, Vo::Particle* destination,
                                  unsigned capacity);
    bool IsListed() const { return systemLink.IsLinked(); }

    float colorIndex = 0.0f;
    float colorIndexRandomness = 0.0f;
    float colorIntensity = 0.0f;
    float textureIndex = 0.0f;
    float textureIndexRandomness = 0.0f;
    float textureDelta = 0.0f;
    float sizeIntensity = 0.0f;
    float sizeRandomness = 0.0f;
    Hx::Vec3 position;
    Hx::Vec3 positionRandomness;
    float rotation = 0.0f;
    float rotationRandomness = 0.0f;
    float deltaRotation = 0.0f;
    float rotationDampening = 0.0f;
    Hx::Vec3 direction;
    float angle = 0.0f;
    float speed = 0.0f;
    float speedRandomness = 0.0f;
    float gravity = 0.0f;
    float speedDampening = 0.0f;
    float particleLifetime = 0.0f;
    float spawnFrequency = 0.0f;
    // Fractional particles owed.
    float accumulator = 0.0f;
    // Where the emission point was at the end of the last emission, in the world.
    Hx::Vec3 previousPoint;
};
