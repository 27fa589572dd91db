/*
 * Ties the life of a sound object to its component: starting registers it and may post its event,
 * and destruction stops its sounds and unregisters it. In between, activation and deactivation
 * only link and unlink the emitter. gameObjectId carries the state across: VInitialize sets it,
 * and the destructor reads it to tell whether there is a registration to undo. The event name and
 * flags must be in place before VInitialize, which acts on them at once.
 */
#include "audio/Phantom.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/data/IStream.h"
#include "hexmoor/objects/GameObject.h"

#include <typeinfo>

namespace Hx
{

Phantom::~Phantom()
{
    GhostEngine_* sound = GhostEngine_::GetInstance();
    // Comes before the early return because VActivate links without asking whether the component
    // has started.
    sound->UnlinkEmitter(this);
    eventName.clear();
    // A component that never started registered nothing, and must not stop the default
    // object's sounds.
    if (gameObjectId == 0)
        return;
    gameObjectId = GhostEngine_::SoundObjectOf(owner);
    // Sounds are stopped while the id is still registered.
    if (Manager* manager = sound->GetManager())
        manager->GetEngine().StopAll(gameObjectId);
    sound->UnregisterGameObject(gameObjectId, registeredName.c_str());
}

void Phantom::VInitialize(int)
{
    GhostEngine_* sound = GhostEngine_::GetInstance();
    gameObjectId = GhostEngine_::SoundObjectOf(owner);
    registeredName = owner ? owner->GetName() : "";
    sound->RegisterGameObject(gameObjectId, registeredName.c_str());
    if (!eventName.empty() && beginPlaying)
        sound->PostEventByName(eventName.c_str(), gameObjectId);
    Manager* manager = sound->GetManager();
    if (!manager)
        return;
    if (!is3D)
        manager->GetEngine().SetPosition(gameObjectId, Snd::Vector{}, Snd::Vector{});
    manager->GetEngine().SetActiveListeners(gameObjectId, 1);
}

void Phantom::VSerialize(IStream* stream, unsigned version)
{
    stream->Serialize(version == 2 ? eventName : legacyText, "Event Name", "String");
    stream->Serialize(is3D, "Is 3D?", "Boolean");
    stream->Serialize(beginPlaying, "Begin Playing?", "Boolean");
}

// Only active emitters are placed; a deactivated one keeps its sound object and its sounds.
void Phantom::VActivate()
{
    // A second activation without a deactivation between them must not link the emitter twice.
    if (!emitterLink.IsLinked())
        GhostEngine_::GetInstance()->LinkEmitter(this);
}

void Phantom::VDeactivate()
{
    GhostEngine_::GetInstance()->UnlinkEmitter(this);
}

void Phantom::VRegisterProperties()
{
    CreateRTTIInfo(typeid(Phantom).name());
    AddGetter("&Phantom::Get3D", &Phantom::Get3D);
    AddSetter("&Phantom::Set3D", &Phantom::Set3D);
    AddGetter("&Phantom::GetBegin", &Phantom::GetBegin);
    AddSetter("&Phantom::SetBegin", &Phantom::SetBegin);
    AddGetter("&Phantom::GetEventName", &Phantom::GetEventName);
    AddSetter("&Phantom::SetEventName", &Phantom::SetEventName);
}

} // namespace Hx
