#pragma once
#include "audio/IGhostSubsystem.h"
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "platform/sound/SoundEngine.h"

#include <map>
#include <string>
#include <vector>

namespace Hx
{

class GhostEngine_;

// The program's one owner of the sound engine: starts it, loads the configured banks, posts
// events and keeps the ids of those still playing, keeps the names of registered sound
// objects, moves the listener with the listener object and renders once per frame.
class Manager : public IGhostSubsystem
{
public:
    explicit Manager(GhostEngine_& system) : system(system) {}
    ~Manager() override = default;

    const char* VName() override { return "Manager"; }
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // Whether all three numbers may go to the engine: finite and normal, or zero.
    static bool IsSendable(const Vec3& v);
    // True when the engine started; otherwise the reason is in the error text.
    bool InitSoundEngine();
    void LoadBank(const std::string& name);
    void UnloadBank(const std::string& name);
    Snd::PlayingId PostEvent(Snd::EventId event, Snd::GameObjectId object, unsigned flags,
                             Snd::EventCallback callback, void* cookie);
    Snd::PlayingId PostEventByName(const char* name, Snd::GameObjectId object);
    // The listener object's place and facing to the engine; nothing while its numbers are
    // not all finite and normal (or zero).
    void UpdateListener();

    void SetListenerObject(const GameObjectHandle& handle) { listenerObject = handle; }
    const GameObjectHandle& GetListenerObject() const { return listenerObject; }
    // Names of registered sound objects, kept by the sound system's register operations.
    std::map<std::string, Snd::GameObjectId>& GetGameObjectMap() { return gameObjects; }
    const std::map<std::string, Snd::BankId>& GetBankMap() const { return banks; }
    const std::vector<Snd::PlayingId>& GetPlayingIds() const { return playingIds; }
    const std::vector<Snd::PlayingId>& GetCallbackPlayingIds() const { return callbackPlayingIds; }
    Snd::Result GetLastBankResult() const { return lastBankResult; }
    const std::string& GetErrorText() const { return errorText; }
    Snd::SoundEngine& GetEngine() { return engine; }

private:
    // The blank-separated names of the "Banks" setting.
    std::vector<std::string> ConfiguredBanks() const;

    GhostEngine_& system;
    GameObjectHandle listenerObject;
    std::map<std::string, Snd::BankId> banks;
    std::map<std::string, Snd::GameObjectId> gameObjects;
    std::vector<Snd::PlayingId> callbackPlayingIds;
    std::vector<Snd::PlayingId> playingIds;
    Snd::Result lastBankResult = Snd::Result::Success;
    std::string errorText;
    // Mixing on the game's clock (a fixed-step run) rather than its own.
    bool stepped = false;
    double nextVoiceReport = 0.0;
    Snd::SoundEngine engine;
};

} // namespace Hx
