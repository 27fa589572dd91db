#include "audio/Manager.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/objects/GameObject.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace Hx
{

namespace
{

Snd::Vector ToVector(const Vec3& v)
{
    return Snd::Vector{v.x, v.y, v.z};
}

} // namespace

// Zero is a fine coordinate; not-a-number, infinities and denormals are not.
bool Manager::IsSendable(const Vec3& v)
{
    for (const float value : {v.x, v.y, v.z})
    {
        const int kind = std::fpclassify(value);
        if (kind != FP_NORMAL && kind != FP_ZERO)
            return false;
    }
    return true;
}

bool Manager::InitSoundEngine()
{
    Snd::InitSettings settings = system.GetOutputSettings();
    // A run at a fixed step hears its sounds end on the game's clock, however fast it runs.
    const Hx::Core* core = Hx::Core::GetInstance();
    if (settings.output == Snd::Output::Device && core && core->IsFixedStep())
        settings.output = Snd::Output::Stepped;
    stepped = settings.output == Snd::Output::Stepped;
    settings.report = [](const std::string& text)
    { Debug::Warning(2, __FILE__, __LINE__, "Hx::Manager", "GhostEngine: %s", text.c_str()); };
    settings.inform = [](const std::string& text) { Debug::Verbose("[sound] %s", text.c_str()); };
    std::string reason;
    if (engine.Init(settings, reason) == Snd::Result::Success)
        return true;
    errorText = "Snd::SoundEngine::Init() failed: " + reason;
    if (errorText.size() > 500)
        errorText.resize(500);
    return false;
}

std::vector<std::string> Manager::ConfiguredBanks() const
{
    std::vector<std::string> names;
    std::istringstream list(system.GetBanks());
    for (std::string name; list >> name;)
        names.push_back(name);
    return names;
}

void Manager::VInitialize()
{
    // A failed start is told once; the game then runs silent and every sound call does nothing.
    if (!InitSoundEngine())
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Manager::VInitialize",
                       "GhostEngine: the sound engine did not start (%s); the game runs without sound.",
                       errorText.c_str());
    engine.SetBasePath(system.GetBasePath());
    LoadBank("Init.bnk");
    for (const std::string& name : ConfiguredBanks())
        LoadBank(name);
    system.RegisterGameObject(GhostEngine_::DefaultObject, "Dummy");
}

void Manager::LoadBank(const std::string& name)
{
    Snd::BankId id = 0;
    lastBankResult = engine.LoadBank(name, id);
    banks[name] = id;
    if (lastBankResult == Snd::Result::Success)
        Debug::Verbose("[sound] bank %s loaded", name.c_str());
}

void Manager::UnloadBank(const std::string& name)
{
    lastBankResult = engine.UnloadBank(name);
    banks.erase(name);
}

Snd::PlayingId Manager::PostEvent(Snd::EventId event, Snd::GameObjectId object, unsigned flags,
                                  Snd::EventCallback callback, void* cookie)
{
    const Snd::PlayingId playingId = engine.PostEvent(event, object, flags, callback, cookie);
    if (playingId != Snd::InvalidPlayingId)
    {
        playingIds.push_back(playingId);
        if (callback)
            callbackPlayingIds.push_back(playingId);
    }
    return playingId;
}

Snd::PlayingId Manager::PostEventByName(const char* name, Snd::GameObjectId object)
{
    const Snd::PlayingId playingId = engine.PostEvent(name, object);
    if (playingId != Snd::InvalidPlayingId)
        playingIds.push_back(playingId);
    return playingId;
}

void Manager::UpdateListener()
{
    GameObject* object = listenerObject.getNonConst();
    if (!object)
        return;
    Transform& transform = object->GetTransform();
    const Mtx33 orientation = transform.GetWorldOrient();
    const Vec3 position = transform.GetPos();
    const Vec3 back = orientation.GetColumn(2);
    const Vec3 up = orientation.GetColumn(1);
    if (!IsSendable(back) || !IsSendable(up) || !IsSendable(position))
        return;
    // A camera looks down its own -Z with +Y up; the engine wants the way the ears face.
    engine.SetListenerPosition(ToVector(-back), ToVector(up), ToVector(position));
}

void Manager::VUpdate(float dt)
{
    UpdateListener();
    // Paused, the game stands still but the sound plays on.
    if (stepped)
        if (const Hx::Core* core = Hx::Core::GetInstance())
            engine.StepClock(core->GetFrameTime());
    engine.RenderAudio();
    // An event's id is kept only while it plays, so the lists stay as long as what sounds.
    const auto ended = [this](Snd::PlayingId id) { return !engine.IsPlaying(id); };
    playingIds.erase(std::remove_if(playingIds.begin(), playingIds.end(), ended), playingIds.end());
    callbackPlayingIds.erase(std::remove_if(callbackPlayingIds.begin(), callbackPlayingIds.end(), ended),
                             callbackPlayingIds.end());
    // The developer log hears what plays once a second of mixed sound.
    const double now = engine.GetTime();
    if (engine.IsInitialized() && now >= nextVoiceReport)
    {
        nextVoiceReport = now + 1.0;
        const Snd::Bank::MusicTrack* track = engine.GetCatalog().FindTrack(engine.GetMusicTrack());
        Debug::Verbose("[sound] %zu voices active, music %s", engine.GetVoiceCount(),
                       track ? track->name.c_str() : "none");
    }
}

void Manager::VShutdown()
{
    for (const Snd::PlayingId id : callbackPlayingIds)
        engine.CancelEventCallback(id);
    callbackPlayingIds.clear();
    for (const Snd::PlayingId id : playingIds)
        engine.StopPlayingID(id, 0.0f);
    playingIds.clear();
    for (const auto& [name, id] : gameObjects)
        engine.UnregisterGameObj(id);
    UnloadBank("Init.bnk");
    for (const std::string& name : ConfiguredBanks())
        UnloadBank(name);
}

} // namespace Hx
