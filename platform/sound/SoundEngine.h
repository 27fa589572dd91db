#pragma once
#include "platform/sound/AudioOutput.h"
#include "platform/sound/Catalog.h"
#include "platform/sound/MixState.h"
#include "platform/sound/MusicSlot.h"
#include "platform/sound/ObjectTable.h"
#include "platform/sound/Reporter.h"
#include "platform/sound/ReverbSlots.h"
#include "platform/sound/SampleCache.h"
#include "platform/sound/SoundObject.h"
#include "platform/sound/SoundTypes.h"
#include "platform/sound/VoicePool.h"

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace Snd
{

// Our sound engine over OpenAL Soft: banks of our own format, events posted on sound
// objects, game parameters, states, one listener, and one per-frame render that moves
// voices, streams music and delivers callbacks, all on the caller's thread. Every call but
// Init does nothing (and posts nothing) until Init has succeeded.
class SoundEngine
{
public:
    SoundEngine();
    ~SoundEngine();
    SoundEngine(const SoundEngine&) = delete;
    SoundEngine& operator=(const SoundEngine&) = delete;

    // Fails only when OpenAL can make no output at all, with the reason in `error`.
    Result Init(const InitSettings& settings, std::string& error);
    // Stops everything, unloads every bank and closes the output.
    void Term();
    bool IsInitialized() const { return initialized; }

    // The folder of the bank files; a bank's sound files are named relative to it.
    void SetBasePath(const std::string& folder);
    // A faulty bank is reported and not loaded; a sound whose file cannot be read stays silent.
    Result LoadBank(const std::string& name, BankId& id);
    Result UnloadBank(const std::string& name);

    // The playing id, or InvalidPlayingId (told once per id) when the event or the object is
    // unknown. `flags` are CallbackType bits for `callback`.
    PlayingId PostEvent(EventId event, GameObjectId object, unsigned flags = 0,
                        EventCallback callback = nullptr, void* cookie = nullptr);
    PlayingId PostEvent(const char* name, GameObjectId object, unsigned flags = 0,
                        EventCallback callback = nullptr, void* cookie = nullptr);
    // Fades the event's sounds and music out over `fade` seconds.
    void StopPlayingID(PlayingId playingId, float fade);
    // At once, everything on one object or on every object.
    void StopAll(GameObjectId object = AllGameObjects);
    void CancelEventCallback(PlayingId playingId);
    bool IsPlaying(PlayingId playingId) const { return playing.count(playingId) != 0; }

    // Game parameters take their value at once.
    Result SetRTPCValue(ParameterId parameter, float value, GameObjectId object = AllGameObjects);
    // The value a parameter of a loaded bank has on an object (its own, else the global one,
    // else the bank's default); false for a parameter no loaded bank has.
    bool GetRTPCValue(ParameterId parameter, GameObjectId object, float& value) const;
    Result SetState(StateGroupId group, StateId state);

    Result RegisterGameObj(GameObjectId object, const char* name);
    // Ends the object's sounds.
    Result UnregisterGameObj(GameObjectId object);
    // Here, to be inlined: the game places every emitter through it every frame.
    Result SetPosition(GameObjectId object, const Vector& position, const Vector& front)
    {
        if (!initialized)
            return Result::NotInitialized;
        SoundObject* found = objects.Find(object);
        if (!found)
            return Result::UnknownObject;
        if (!position.IsFinite() || !front.IsFinite())
            return Result::Fail;
        found->position = position;
        found->front = front;
        return Result::Success;
    }
    Result SetActiveListeners(GameObjectId object, uint32_t listenerMask);
    // The one listener: where it is, the way it faces and its up, in world axes.
    Result SetListenerPosition(const Vector& front, const Vector& top, const Vector& position);

    // Once per frame.
    void RenderAudio();
    // The stepped output's time moves only by this, before the frame's render; the other
    // outputs keep their own time.
    void StepClock(double seconds) { output.Step(seconds); }
    // Interleaved stereo from the loopback output (Output::Loopback only).
    unsigned RenderSamples(float* stereo, unsigned frames);

    // Seconds of output since Init.
    double GetTime() const { return output.Now(); }
    size_t GetVoiceCount() const { return voices.GetCount() + music.GetStemCount(); }
    uint32_t GetMusicTrack() const { return music.GetCurrentTrack(); }
    const Catalog& GetCatalog() const { return catalog; }

private:
    struct Playing
    {
        EventId event = 0;
        GameObjectId object = 0;
        unsigned flags = 0;
        EventCallback callback = nullptr;
        void* cookie = nullptr;
        // Voices and music still going; the event ends when none is left.
        int sounding = 0;
    };

    struct Delivery
    {
        EventCallback callback = nullptr;
        CallbackType type = Callback_EndOfEvent;
        CallbackInfo info;
    };

    void RunAction(const Bank::Action& action, PlayingId playingId, Playing& record);
    // The sound's samples (decoded on its first play in an on-demand bank); 0 when it stays
    // silent.
    unsigned SamplesOf(const Bank::Sound* sound);
    void Play(uint32_t target, PlayingId playingId, Playing& record);
    // The sound a container picks this time, by name hash.
    uint32_t Pick(const Bank::Container& container);
    // Counts down the events of voices and music that ended; the finished ones call back.
    void Settle(const std::vector<PlayingId>& ended);
    void Notify(PlayingId playingId, CallbackType type);
    // Drops everything of a bank that is going: its voices, music, samples and reverbs.
    void Forget(Catalog::LoadedBank& bank);
    void SyncReverbs();

    Reporter reporter;
    std::function<void(const std::string& text)> inform;
    AudioOutput output;
    bool initialized = false;
    std::string basePath;
    Catalog catalog;
    SampleCache samples;
    ReverbSlots reverbs;
    MixState mix;
    VoicePool voices;
    MusicSlot music{reporter};
    ObjectTable objects;
    std::unordered_map<PlayingId, Playing> playing;
    std::unordered_map<uint32_t, size_t> sequencePositions;
    std::vector<PlayingId> ended;
    std::vector<Delivery> deliveries;
    PlayingId lastPlayingId = InvalidPlayingId;
    std::minstd_rand random;
};

} // namespace Snd
