#pragma once
#include "audio/AudioLogic.h"
#include "audio/ISoundEmitter.h"
#include "audio/Manager.h"
#include "hexmoor/core/ISystem.h"
#include "platform/sound/SoundTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace Hx
{

class GameObject;

// The sound system: reads the audio settings, owns the sound engine manager and the game's
// audio front end and updates them in that order every frame, then places the active sound
// emitters. Its sound operations are what the rest of the game plays sounds through; sound
// object 0 stands for the default object 100.
class GhostEngine_ : public ISystem
{
public:
    static constexpr Snd::GameObjectId DefaultObject = 100;

    static GhostEngine_* GetInstance();
    // The sound object of a game object: its address, or the default object without one.
    static Snd::GameObjectId SoundObjectOf(const GameObject* object);

    GhostEngine_() = default;
    ~GhostEngine_() override;
    GhostEngine_(const GhostEngine_&) = delete;
    GhostEngine_& operator=(const GhostEngine_&) = delete;

    const char* VName() override { return "GhostEngine"; }
    void VReadConfig(ConfigFile& config) override;
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // The front end, owned from here on; set before VInitialize.
    void SetAudioSubsystem(Vo::AudioLogic* logic)
    {
        audioLogic.reset(logic);
        if (logic)
            logic->SetSystem(this);
    }
    Vo::AudioLogic* GetAudioSubsystem() const { return audioLogic.get(); }
    void AddSubsystem(IGhostSubsystem* subsystem) { subsystems.push_back(subsystem); }
    // Null until VInitialize has made it.
    Manager* GetManager() const { return manager.get(); }

    const std::string& GetBasePath() const { return basePath; }
    const std::string& GetBanks() const { return banks; }
    // Where the manager's engine mixes to: the system's device unless a test asks for the
    // loopback; set before VInitialize.
    void SetOutputSettings(const Snd::InitSettings& settings) { outputSettings = settings; }
    const Snd::InitSettings& GetOutputSettings() const { return outputSettings; }

    Snd::PlayingId PostEvent(Snd::EventId event, Snd::GameObjectId object, unsigned flags = 0,
                             Snd::EventCallback callback = nullptr, void* cookie = nullptr);
    Snd::PlayingId PostEventByName(const char* name, Snd::GameObjectId object);
    // True until every sound the post started has ended.
    bool IsPlaying(Snd::PlayingId playingId) const;
    // Immediately, on one object or on every object.
    void SetRTPCValue(Snd::ParameterId parameter, float value, Snd::GameObjectId object);
    void SetGlobalRTPCValue(Snd::ParameterId parameter, float value);
    void RegisterGameObject(Snd::GameObjectId object, const char* name);
    void UnregisterGameObject(Snd::GameObjectId object, const char* name);
    void SetListenerObject(const GameObjectHandle& handle);

    // The emitters placed every frame, in order of activation.
    void LinkEmitter(ISoundEmitter* emitter) { emitters.PushBack(emitter); }
    void UnlinkEmitter(ISoundEmitter* emitter) { emitters.Remove(emitter); }
    int CountEmitters() const { return emitters.Count(); }
    // The game parameter fed with each emitter's change of distance to the listener (0: none).
    void SetEmitterDistanceParameter(Snd::ParameterId parameter) { emitterDistanceParameter = parameter; }
    void UpdateEmitters();

private:
    SoundEmitterList emitters;
    std::unique_ptr<Manager> manager;
    std::unique_ptr<Vo::AudioLogic> audioLogic;
    std::vector<IGhostSubsystem*> subsystems;
    std::string basePath = "^_^";
    std::string banks = "^_^";
    Snd::ParameterId emitterDistanceParameter = 0;
    Snd::InitSettings outputSettings;
};

} // namespace Hx
