/*
 * Draws mesh parts for a material pass, one record at a time or in instanced batches. DrawInstance
 * unpacks a record into effect parameters and modelWorld; DrawInstanced copies records raw into a
 * ring buffer and leaves their reading to the vertex declaration of the pass kind. Both use
 * currentEffect, which must be set beforehand, and call UploadPredefined before Begin. Stream
 * frequencies are shared device state: one path sets them to 1 before drawing, the other restores
 * them afterwards.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/components/Light.h"
#include "graphics/resources/EffectResource.h"
#include "graphics/resources/MeshResource.h"
#include "hexmoor/objects/GameObject.h"
#include "platform/gfx/HalfFloat.h"
#include "platform/gfx/RingBuffer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace Vo
{

namespace
{

// Longer lists are split: 600 records go out as batches of 256, 256 and 88.
constexpr unsigned MaxInstancesPerDraw = 256;

} // namespace

void GraphicsManager_::DrawInstance(Hx::MeshResource* mesh, uint32_t firstIndex, uint32_t triangles, int kind,
                                    Hx::Component* component, const InstanceRecord& record)
{
    if (!currentEffect || !currentEffect->effect || !mesh || !mesh->format)
        return;
    Hx::EffectResource& effect = *currentEffect;
    Gfx::Effect& fx = *effect.effect;
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    // UploadPredefined finds the bone matrices through this handle. Without an owner it is
    // emptied, so that the previous draw's object is not used.
    currentObject =
        component && component->GetOwner() ? component->GetOwner()->GetHandle() : Hx::GameObjectHandle();

    auto half = [&record](unsigned offset) { return Gfx::HalfToFloat(record.Get<uint16_t>(offset)); };
    auto color = [&record](unsigned offset)
    {
        // The low three bytes map to 0..1, but the top byte counts tenths and can exceed 1.
        // 0x0AFF0000 gives 1, 0, 0 and 10 * 0.1 = 1; a top byte of 255 gives 25.5.
        const uint32_t packed = record.Get<uint32_t>(offset);
        const float value[4] = {static_cast<float>((packed >> 16) & 0xFF) / 255.0f,
                                static_cast<float>((packed >> 8) & 0xFF) / 255.0f,
                                static_cast<float>(packed & 0xFF) / 255.0f,
                                static_cast<float>(packed >> 24) * 0.1f};
        return std::array<float, 4>{value[0], value[1], value[2], value[3]};
    };
    // What bytes 48 to 61 hold depends on the kind: two packed colours and three halves here,
    // velocity, one float and spin for the G-buffer. A wrong kind misreads them without any error.
    if (kind == MaterialPass::Kind_Plain)
    {
        if (effect.color)
            fx.SetVector(effect.color, color(48).data());
        if (effect.color2)
            fx.SetVector(effect.color2, color(52).data());
        if (effect.float1)
            fx.SetFloat(effect.float1, half(56));
        if (effect.float2)
            fx.SetFloat(effect.float2, half(58));
        if (effect.float3)
            fx.SetFloat(effect.float3, half(60));
    }
    else if (kind == MaterialPass::Kind_GBuffer)
    {
        const float velocity[3] = {half(48), half(50), half(52)};
        const float spin[3] = {half(56), half(58), half(60)};
        if (effect.vel)
            fx.SetFloatArray(effect.vel, velocity, 3);
        if (effect.rotVel)
            fx.SetFloatArray(effect.rotVel, spin, 3);
        if (effect.float1)
            fx.SetFloat(effect.float1, half(54));
    }
    else if (kind == MaterialPass::Kind_Light)
    {
        // The axes with the position's x and y in their fourth floats; the shading block
        // with the position's z in its last.
        const float position[8] = {record.Get<float>(0),  record.Get<float>(4),  record.Get<float>(8),
                                   record.Get<float>(24), record.Get<float>(12), record.Get<float>(16),
                                   record.Get<float>(20), record.Get<float>(28)};
        fx.SetFloatArray(effect.posData, position, 8);
        // A component that is null or not a Light leaves lightData as it was.
        if (const Light* light = dynamic_cast<const Light*>(component))
        {
            float shading[Light::ShadingFloats];
            light->GetShading(shading);
            shading[Light::ShadingFloats - 1] = record.Get<float>(32);
            fx.SetFloatArray(effect.lightData, shading, Light::ShadingFloats);
        }
    }

    // Bytes 0 to 47 are three rows of four floats; the fourth row is not stored. This has to come
    // before UploadPredefined, which reads modelWorld.
    for (unsigned i = 0; i < 12; ++i)
        modelWorld.m[i] = record.Get<float>(i * 4);
    modelWorld.SetRow(Hx::Vec4(0.0f, 0.0f, 0.0f, 1.0f), 3);
    UploadPredefined(&effect);
    // The record's id wins over the renderer's own ObjectID just uploaded.
    if (effect.objectID)
        fx.SetInt(effect.objectID, static_cast<int>(half(62)));

    device->SetVertexDeclaration(mesh->format->declaration.get());
    fx.SetTechnique(effect.technique);
    unsigned passes = 0;
    if (fx.Begin(passes, 0))
    {
        for (unsigned pass = 0; pass < passes; ++pass)
        {
            fx.BeginPass(pass);
            // Dynamic meshes are drawn from arrays in memory, others from buffers. firstIndex
            // counts indices in both cases: a part starting at triangle 10 has 30.
            if (mesh->dynamic)
                device->DrawIndexedPrimitiveUP(Gfx::Primitive_TriangleList, 0, mesh->vertexCount, triangles,
                                               mesh->indexMemory + firstIndex, mesh->vertexMemory,
                                               mesh->format->strides);
            else
            {
                device->SetIndices(mesh->indices);
                device->SetStreamSource(0, mesh->vertices, 0, mesh->stride);
                device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, mesh->vertexCount, firstIndex,
                                             triangles);
            }
            ++drawCalls;
            fx.EndPass();
        }
        fx.End();
    }
    drawnTriangles += triangles;
}

// Drawing empties records, while the early return leaves them filled.
void GraphicsManager_::DrawInstanced(std::vector<InstanceRecord>& records, Hx::MeshResource* mesh,
                                     uint32_t firstIndex, uint32_t triangles, int kind)
{
    if (records.empty() || !mesh || mesh->dynamic || !mesh->format || !currentEffect ||
        !currentEffect->effect || !currentEffect->secondTechnique || !instances)
        return;
    Gfx::Effect& fx = *currentEffect->effect;
    const Gfx::VertexDeclaration* declarations[] = {
        instanceDeclaration.get(), gbufferInstanceDeclaration.get(), lightInstanceDeclaration.get()};
    // A kind outside 0 to 2 uses the first declaration instead of reading past the array.
    const Gfx::VertexDeclaration* declaration =
        declarations[kind >= 0 && kind <= 2 ? static_cast<size_t>(kind) : 0];
    for (size_t done = 0; done < records.size();)
    {
        const unsigned count =
            static_cast<unsigned>(std::min<size_t>(records.size() - done, MaxInstancesPerDraw));
        void* space = nullptr;
        unsigned offset = 0;
        // offset receives the batch's place in the ring buffer, which SetStreamSource needs below.
        // A failed lock ends the loop, and the clear at the end discards the records not yet
        // drawn.
        if (!LockInstances(count, &space, &offset))
        {
            std::printf("FAIL!\n");
            break;
        }
        std::memcpy(space, records.data() + done, count * InstanceRecord::Size);
        UnlockInstances();

        device->SetStreamSource(0, mesh->vertices, 0, mesh->stride);
        device->SetStreamSourceFreq(0, Gfx::Stream_IndexedData | count);
        device->SetStreamSource(1, &instances->GetBuffer(), offset, InstanceRecord::Size);
        device->SetStreamSourceFreq(1, Gfx::Stream_InstanceData | 1);
        device->SetVertexDeclaration(declaration);
        UploadPredefined(currentEffect);
        fx.SetTechnique(currentEffect->secondTechnique);
        unsigned passes = 0;
        if (fx.Begin(passes, 0))
        {
            for (unsigned pass = 0; pass < passes; ++pass)
            {
                fx.BeginPass(pass);
                device->SetIndices(mesh->indices);
                device->DrawIndexedPrimitive(Gfx::Primitive_TriangleList, 0, 0, count * mesh->vertexCount,
                                             firstIndex, triangles);
                ++drawCalls;
                fx.EndPass();
            }
            fx.End();
        }
        // Counts each instance once, however many passes there are; drawCalls counts the passes.
        drawnTriangles += triangles * count;
        done += count;
    }
    device->SetStreamSourceFreq(0, 1);
    device->SetStreamSourceFreq(1, 1);
    device->SetStreamSource(1, nullptr, 0, 0);
    records.clear();
}

// A unit is 64 bytes for one InstanceRecord, so 256 units ask for 16384 bytes.
// InstanceRecord::Size must not exceed the unit, or the copy in DrawInstanced overruns the locked
// range. After true, the caller must call UnlockInstances before drawing.
bool GraphicsManager_::LockInstances(unsigned units, void** data, unsigned* offset)
{
    if (!instances || !data || !offset)
        return false;
    *data = instances->Lock(units * 64, *offset);
    return *data != nullptr;
}

void GraphicsManager_::UnlockInstances()
{
    if (instances)
        instances->Unlock();
}

} // namespace Vo
