/*
 * Keeps a name tag registered with the replay manager and owns the separate label object that
 * shows the text. VInitialize resets the per-frame values and takes the owner's mesh colour,
 * VActivate registers the tag and creates the label, and VDeactivate undoes both. The placing and
 * fading values are only stored here.
 */
#include "levels/PlayerName.h"

#include "graphics/components/RenderMesh.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/meta/ReflectionVisitorInterface.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/ReplayManager_.h"

#include <cstdio>

namespace Vo
{

namespace
{

constexpr const char* DistanceOptions = "step = 0.05 min = 0.0 max = 1000.0";
constexpr const char* ScaleOptions = "step = 0.05 min = 0.0 max = 10000.0";

} // namespace

// The manager must not keep a pointer to a dead tag, so the destructor unregisters too, whether or
// not VDeactivate ran.
PlayerName::~PlayerName()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->UnregisterNameTag(this);
}

void PlayerName::VReflect(Hx::ReflectionVisitorInterface* visitor)
{
    visitor->VVisitFloat(&nearOpacity, "Near Opacity", DistanceOptions);
    visitor->VVisitFloat(&farOpacity, "Far Opacity", DistanceOptions);
    visitor->VVisitFloat(&nearScale, "Near Scale", ScaleOptions);
    visitor->VVisitFloat(&farScale, "Far Scale", ScaleOptions);
    visitor->VVisitFloat(&minScale, "Min Scale", ScaleOptions);
    visitor->VVisitFloat(&maxScale, "Max Scale", ScaleOptions);
    visitor->VVisitFloat(&nearDistance, "Near Distance", DistanceOptions);
    visitor->VVisitFloat(&farDistance, "Far Distance", DistanceOptions);
    visitor->VVisitFloat(&minDistance, "Min Distance", DistanceOptions);
    visitor->VVisitFloat(&maxDistance, "Max Distance", DistanceOptions);
}

void PlayerName::VSerialize(Hx::IStream* stream, unsigned version)
{
    // Only version 0, the one VGetVersion gives, is handled; for any other number no field is
    // touched and the tuning stays as it was.
    if (version != 0)
    {
        std::printf("unrecognized version on PlayerName Serializing <%u>\n", version);
        return;
    }
    stream->Serialize(nearOpacity, "Near Opacity", "Float");
    stream->Serialize(farOpacity, "Far Opacity", "Float");
    stream->Serialize(nearScale, "Near Scale", "Float");
    stream->Serialize(farScale, "Far Scale", "Float");
    stream->Serialize(minScale, "Min Scale", "Float");
    stream->Serialize(maxScale, "Max Scale", "Float");
    stream->Serialize(nearDistance, "Near Distance", "Float");
    stream->Serialize(farDistance, "Far Distance", "Float");
    stream->Serialize(minDistance, "Min Distance", "Float");
    stream->Serialize(maxDistance, "Max Distance", "Float");
}

void PlayerName::VInitialize(int)
{
    // clipW and overlapSum start at 1, not 0: an overlap sum of 1 means no other car overlaps.
    shift = holdTimer = clipX = clipY = 0.0f;
    clipW = overlapSum = 1.0f;
    const auto* mesh =
        owner ? static_cast<const RenderMesh*>(owner->GetComponent(RenderMesh::ComponentId)) : nullptr;
    // The colour is taken once, here, so a ghost's mesh must be coloured before its object is
    // initialised. Without a mesh, a packed 0 is unpacked instead.
    const Hx::Vec4 color = RenderMesh::UnpackColor(mesh ? mesh->color1 : 0u);
    baseColor[0] = color.x;
    baseColor[1] = color.y;
    baseColor[2] = color.z;
    baseColor[3] = color.w;
}

void PlayerName::VActivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->RegisterNameTag(this);
    // A label that is still alive is kept, so a second activation makes no duplicate.
    if (label.getNonConst())
        return;
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject(LabelBlueprint) : nullptr;
    if (!object)
    {
        label = Hx::GameObjectHandle();
        return;
    }
    object->Initialize(0);
    label = object->GetHandle();
}

void PlayerName::VDeactivate()
{
    if (ReplayManager_* replays = ReplayManager_::GetInstance())
        replays->UnregisterNameTag(this);
    if (Hx::GameObject* object = label.getNonConst())
        object->Destroy();
    // Emptied so that the next VActivate creates a new label.
    label = Hx::GameObjectHandle();
}

} // namespace Vo
