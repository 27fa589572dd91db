/*
 * Turns the flame records into child objects of the owner and drives their look. The records must
 * be in place before VInitialize, which creates an object for each and keeps its handle. VUpdate
 * reaches the objects through those handles and works out alpha and length afresh from baseAlpha
 * and the stored scale, so flicker does not build up. The destructor destroys the objects still
 * reachable.
 */
#include "gameplay/props/FlameLogic.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/math/Rand.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cstdio>

namespace
{
RenderMesh* MeshOf(Hx::GameObject* object)
{
    return static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId));
}
} // namespace

FlameLogic::~FlameLogic()
{
    for (Flame& flame : flames)
        if (Hx::GameObject* object = flame.handle.getNonConst(); object && G::Factory)
            G::Factory->DestroyGameObject(object);
}

void FlameLogic::VInitialize(int arg)
{
    power = 0.0f;
    // A non-zero argument only puts the flames out: objects made earlier keep their handles and
    // are not created twice.
    if (arg != 0 || !G::Factory)
        return;
    for (size_t i = 0; i < flames.size(); ++i)
    {
        Flame& flame = flames[i];
        Hx::GameObject* object = G::Factory->CreateObject("jet_flame", owner);
        if (!object)
            continue;
        // Taken from the first flame only, before Initialize; VUpdate uses this alpha for all of
        // them.
        if (RenderMesh* mesh = MeshOf(object); mesh && i == 0)
            baseAlpha = RenderMesh::UnpackColor(mesh->color1).w;
        Hx::Transform& transform = object->GetTransform();
        transform.SetPos(flame.position);
        transform.SetScale(flame.scale);
        transform.SetOrient(flame.orientation);
        object->Initialize(0);
        flame.handle = object->GetHandle();
    }
}

void FlameLogic::VSerialize(Hx::IStream* stream, unsigned)
{
    int count = static_cast<int>(flames.size());
    stream->Serialize(count, "FlameCount", "Integer");
    if (count < 0 || count > MaxFlames)
    {
        // Beyond two-digit keys no flame could be described; a wild count must not allocate.
        if (!countReported)
        {
            countReported = true;
            Debug::Warning(2, __FILE__, __LINE__, "FlameLogic::VSerialize",
                           "\"FlameCount\" %d is outside 0 to %d; clamped", count, MaxFlames);
        }
        count = std::clamp(count, 0, MaxFlames);
    }
    flames.resize(static_cast<size_t>(count));
    char key[16];
    for (int i = 0; i < count; ++i)
    {
        Flame& flame = flames[static_cast<size_t>(i)];
        std::snprintf(key, sizeof key, "Pos%02d", i + 1);
        Hx::SerializeVec3(flame.position, key, stream);
        std::snprintf(key, sizeof key, "Scl%02d", i + 1);
        Hx::SerializeVec3(flame.scale, key, stream);
        std::snprintf(key, sizeof key, "Ori%02d", i + 1);
        Hx::SerializeMtx33(flame.orientation, key, stream);
    }
}

void FlameLogic::VUpdate(float dt)
{
    for (const Flame& flame : flames)
    {
        Hx::GameObject* object = flame.handle.getNonConst();
        RenderMesh* mesh = object ? MeshOf(object) : nullptr;
        if (!mesh)
            continue;
        if (power <= 0.0f)
        {
            mesh->visible = false;
            continue;
        }
        // Drawn anew for each flame, below 1. With baseAlpha 0.5, power 1 and flicker 0.5 the
        // alpha is 0.5 + 0.05 = 0.55 and the length 1.15 times the flame's own scale.z.
        const float flicker = static_cast<float>(Hx::Rand() % 1024) / 1024.0f;
        Hx::Vec4 colour = RenderMesh::UnpackColor(mesh->color1);
        colour.w = baseAlpha * power + 0.1f * flicker;
        mesh->color1 = RenderMesh::PackColor(colour);
        mesh->visible = true;
        object->GetTransform().SetScaleZ((1.0f + 0.3f * flicker) * flame.scale.z);
    }
    // Decays after drawing, so a power set before this update shows in full once. From 1 with dt
    // 0.05 it goes to 0.85, then 0.7.
    power = std::max(0.0f, power - 3.0f * dt);
}
