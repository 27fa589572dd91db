/*
 * Passes the game's sound calls on to the manager's engine and drives the frame: subsystems first,
 * emitters last. The manager exists only from VInitialize on; until then posts return the invalid
 * id and the other engine calls do nothing. The front end reaches the engine through these same
 * calls, so the manager has to be initialized before it. Emitters are measured against the
 * listener object that the front end hands over during its update.
 */
#include "audio/GhostEngine_.h"

#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Singleton.h"
#include "hexmoor/objects/GameObject.h"

#include <cstdint>

namespace Hx
{

namespace
{

Snd::GameObjectId OrDefault(Snd::GameObjectId object)
{
    return object == 0 ? GhostEngine_::DefaultObject : object;
}

} // namespace

GhostEngine_* GhostEngine_::GetInstance()
{
    return Singleton<GhostEngine_>::GetInstance();
}

Snd::GameObjectId GhostEngine_::SoundObjectOf(const GameObject* object)
{
    return object ? static_cast<Snd::GameObjectId>(reinterpret_cast<uintptr_t>(object)) : DefaultObject;
}

GhostEngine_::~GhostEngine_()
{
    emitters.Clear();
    // The front end goes before the manager, the reverse of their order in the list.
    audioLogic.reset();
    manager.reset();
}

void GhostEngine_::VReadConfig(ConfigFile& config)
{
    // The manager reads both settings in its VInitialize and the bank list again at shutdown, so
    // they must be in place before the first and unchanged until the second.
    basePath = config.ReadString("BasePath", "^_^");
    banks = config.ReadString("Banks", "^_^");
}

void GhostEngine_::VInitialize()
{
    manager = std::make_unique<Manager>(*this);
    // A repeated start has just replaced the manager, so old pointers must go; anything added
    // before this call is dropped too.
    subsystems.clear();
    AddSubsystem(manager.get());
    if (audioLogic)
        AddSubsystem(audioLogic.get());
    for (IGhostSubsystem* subsystem : subsystems)
        subsystem->VInitialize();
}

void GhostEngine_::VShutdown()
{
    // The manager first: it stops every sound and unloads the banks.
    for (IGhostSubsystem* subsystem : subsystems)
        subsystem->VShutdown();
}

void GhostEngine_::VUpdate(float dt)
{
    for (IGhostSubsystem* subsystem : subsystems)
        subsystem->VUpdate(dt);
    // Runs after the manager's update, so these positions reach the engine after this frame's
    // RenderAudio call.
    UpdateEmitters();
}

Snd::PlayingId GhostEngine_::PostEvent(Snd::EventId event, Snd::GameObjectId object, unsigned flags,
                                       Snd::EventCallback callback, void* cookie)
{
    return manager ? manager->PostEvent(event, OrDefault(object), flags, callback, cookie)
                   : Snd::InvalidPlayingId;
}

Snd::PlayingId GhostEngine_::PostEventByName(const char* name, Snd::GameObjectId object)
{
    return manager ? manager->PostEventByName(name, OrDefault(object)) : Snd::InvalidPlayingId;
}

bool GhostEngine_::IsPlaying(Snd::PlayingId playingId) const
{
    return manager && manager->GetEngine().IsPlaying(playingId);
}

void GhostEngine_::SetRTPCValue(Snd::ParameterId parameter, float value, Snd::GameObjectId object)
{
    if (manager)
        manager->GetEngine().SetRTPCValue(parameter, value, OrDefault(object));
}

void GhostEngine_::SetGlobalRTPCValue(Snd::ParameterId parameter, float value)
{
    if (manager)
        manager->GetEngine().SetRTPCValue(parameter, value, Snd::AllGameObjects);
}

void GhostEngine_::RegisterGameObject(Snd::GameObjectId object, const char* name)
{
    if (!manager)
        return;
    manager->GetEngine().RegisterGameObj(object, name);
    // One id is kept per name: a repeated name replaces the earlier id, and null counts as the
    // empty name. The manager's shutdown unregisters what this map holds.
    manager->GetGameObjectMap()[name ? name : ""] = object;
}

void GhostEngine_::UnregisterGameObject(Snd::GameObjectId object, const char* name)
{
    if (!manager)
        return;
    manager->GetEngine().UnregisterGameObj(object);
    manager->GetGameObjectMap().erase(name ? name : "");
}

void GhostEngine_::SetListenerObject(const GameObjectHandle& handle)
{
    if (manager)
        manager->SetListenerObject(handle);
}

void GhostEngine_::UpdateEmitters()
{
    if (!manager)
        return;
    GameObject* listener = manager->GetListenerObject().getNonConst();
    if (!listener)
        return;
    // Like the listener, emitters send nothing while their numbers are unsound: what the
    // engine holds stays as it was.
    const Vec3 listenerPosition = listener->GetTransform().GetPos();
    if (!Manager::IsSendable(listenerPosition))
        return;
    Snd::SoundEngine& engine = manager->GetEngine();
    emitters.ForEach(
        [&](ISoundEmitter* emitter)
        {
            GameObject* owner = emitter->VGetEmitterObject();
            const Snd::GameObjectId object = SoundObjectOf(owner);
            const Vec3 position = owner ? owner->GetTransform().GetPos() : Vec3();
            // The emitter faces along its own +Z, while the manager negates this column for the
            // listener.
            const Vec3 front = owner ? owner->GetTransform().GetWorldOrient().GetColumn(2) : Vec3();
            const float distance = (listenerPosition - position).Length();
            // The distance is checked as well, since finite but huge coordinates can overflow when
            // squared.
            if (!Manager::IsSendable(position) || !Manager::IsSendable(front) ||
                !Manager::IsSendable(Vec3(distance, 0.0f, 0.0f)))
                return;
            // Positive while the emitter and the listener move apart.
            if (emitterDistanceParameter != 0)
                engine.SetRTPCValue(emitterDistanceParameter, distance - emitter->lastDistance, object);
            // Moving from 10 to 12 sends 2, then back to 9 sends -3; the first placement sends the
            // whole distance. Skipped frames leave this value alone, so the next change spans
            // them.
            emitter->lastDistance = distance;
            // Without an owner the id is the default object's, which other sounds share and which
            // must not be moved.
            if (emitter->VIs3D() && owner)
            {
                engine.SetPosition(object, Snd::Vector{position.x, position.y, position.z},
                                   Snd::Vector{front.x, front.y, front.z});
            }
        });
}

} // namespace Hx
