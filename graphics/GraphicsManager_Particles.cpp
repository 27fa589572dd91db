/*
 * Draws the live particles by instancing. Their data is copied into a vertex buffer and bound as a
 * second stream beside the quad mesh, then the effect gets its textures and predefined parameters
 * and draws. Nothing is drawn when no particle is live or a needed resource is absent.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "graphics/resources/TextureResource.h"
#include "platform/gfx/Buffer.h"

#include <cstring>

namespace Vo
{

// Every live particle is one instance of the screen quad, all in one draw per pass.
void GraphicsManager_::DrawParticles()
{
    Hx::ResourceManager_* resources = Hx::ResourceManager_::GetInstance();
    if (liveParticles == 0 || !device || !resources || !particleInstances || !particleDeclaration)
        return;
    // Only the front of the array is copied, so live particles must lie packed from index 0.
    const unsigned bytes = liveParticles * ParticleInstanceFloats * sizeof(float);
    void* locked = particleInstances->Lock(0, bytes, 0);
    if (!locked)
        return;
    std::memcpy(locked, particleInstanceData, bytes);
    particleInstances->Unlock();

    Hx::MeshResource* quad = resources->GetMesh("quad");
    Hx::EffectResource* effect = resources->GetEffect("particlesnew.fx");
    if (!quad->vertices || !effect->effect)
        return;
    device->SetStreamSource(0, quad->vertices, 0, quad->stride);
    // Stream 0 repeats the quad once per live particle, while stream 1 below moves on by one
    // record per instance.
    device->SetStreamSourceFreq(0, Gfx::Stream_IndexedData | liveParticles);
    device->SetStreamSource(1, particleInstances.get(), 0, ParticleInstanceFloats * sizeof(float));
    device->SetStreamSourceFreq(1, Gfx::Stream_InstanceData | 1);
    device->SetVertexDeclaration(particleDeclaration.get());

    Gfx::Effect& fx = *effect->effect;
    fx.SetTexture("Diffuse1", resources->GetTexture("particles.ddsv")->texture);
    fx.SetTexture("Diffuse2", resources->GetTexture("particle_color.tga")->texture);
    UploadPredefined(effect);
    fx.SetTechnique(effect->technique);
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            device->SetIndices(quad->indices);
            device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, liveParticles * quad->vertexCount,
                                         0, quad->indexCount / 3);
            ++drawCalls;
            fx.EndPass();
        }
        fx.End();
    }
    drawnTriangles += quad->indexCount / 3;
    // Frequencies are device state that outlives this draw; left in place, they would make later
    // plain draws run as instanced ones.
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
}

} // namespace Vo
