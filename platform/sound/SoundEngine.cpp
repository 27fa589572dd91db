/*
 * Runs the sound layer: banks go into the catalog, posted events become voices and music, and a
 * render moves them on. A post makes a record in `playing` whose `sounding` counts the voices and
 * music started for it. Ids of what has ended gather in `ended` or come from the voices and music
 * slot, and Settle counts them down until the record closes. Callbacks are queued by Notify and
 * run only at the end of RenderAudio. Init must succeed before banks, objects and posts are
 * accepted, and an object must be registered before events are posted on it.
 */
#include "platform/sound/SoundEngine.h"

#include "platform/PathResolver.h"
#include "platform/sound/BankReader.h"
#include "platform/sound/NameHash.h"
#include "platform/sound/SoundFile.h"

#include <AL/al.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace Snd
{

namespace
{

// Sources for sound effects; music stems take their own beside them, within the 256 that
// OpenAL Soft gives a context.
constexpr unsigned MostVoices = 192;
// A bank is a text file of objects; anything bigger is not one of ours.
constexpr std::streamoff LargestBankFile = 16 << 20;

float Length(const Vector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

std::string Hex(uint64_t id)
{
    char text[24];
    std::snprintf(text, sizeof(text), "0x%08llX", static_cast<unsigned long long>(id));
    return text;
}

// Ownership is told by address, not by name, so a sound of the same name in another bank does not
// match. The empty case is tested first because data() may then be null.
template <typename T> bool Within(const T* object, const std::vector<T>& objects)
{
    return !objects.empty() && object >= objects.data() && object < objects.data() + objects.size();
}

} // namespace

SoundEngine::SoundEngine() : voices(MostVoices), random(1u)
{
}

SoundEngine::~SoundEngine()
{
    Term();
}

Result SoundEngine::Init(const InitSettings& settings, std::string& error)
{
    // A second Init starts from a closed engine. If the output then fails to open, `initialized`
    // stays false and calls such as LoadBank go on refusing.
    Term();
    reporter.SetSink(settings.report);
    inform = settings.inform;
    std::string outputDescription;
    if (!output.Open(settings.output, settings.sampleRate, outputDescription, error))
        return Result::Fail;
    voices.SetEfx(output.GetEfx());
    initialized = true;
    if (settings.inform)
        settings.inform("mixing to the " + outputDescription +
                        (output.GetEfx().available ? ", with EFX" : ", without EFX (no reverb or filters)"));
    return Result::Success;
}

void SoundEngine::Term()
{
    if (!initialized)
        return;
    std::vector<PlayingId> gone;
    // The order matters: voices and music must let go of buffers and reverb sends before samples
    // and reverbs are deleted, and the output closes only after those deletions. The ids in `gone`
    // are dropped, so no end callbacks follow from here.
    voices.Clear();
    music.Clear(gone);
    while (!catalog.GetBanks().empty())
        catalog.Remove(catalog.GetBanks().front()->name);
    samples.Clear();
    reverbs.Clear(output.GetEfx());
    output.Close();
    objects.Clear();
    playing.clear();
    ended.clear();
    deliveries.clear();
    mix = MixState();
    initialized = false;
}

// Names are appended to this directly, so a missing separator is added: "audio" and "main.bank"
// give "audio/main.bank". An empty path stays empty and leaves names as they are.
void SoundEngine::SetBasePath(const std::string& folder)
{
    basePath = folder;
    if (!basePath.empty() && basePath.back() != '/' && basePath.back() != '\\')
        basePath += '/';
}

Result SoundEngine::LoadBank(const std::string& name, BankId& id)
{
    id = HashName(name);
    if (!initialized)
        return Result::NotInitialized;
    if (catalog.FindBank(name))
        return Result::AlreadyLoaded;

    const std::string path = basePath + name;
    std::ifstream file(Platform::ResolvePath(path), std::ios::binary);
    if (!file)
    {
        reporter.Report("bank " + path + " cannot be opened");
        return Result::FileNotFound;
    }
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size < 0 || size > LargestBankFile)
    {
        reporter.Report("bank " + path + " is not a bank (" + std::to_string(size) + " bytes)");
        return Result::InvalidFile;
    }
    file.seekg(0);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    auto loaded = std::make_unique<Catalog::LoadedBank>();
    loaded->id = id;
    loaded->name = name;
    std::string error;
    if (!BankReader::Read(text.data(), text.size(), path, loaded->bank, error))
    {
        reporter.Report("bank skipped: " + error);
        return Result::InvalidFile;
    }

    // Files are named from the bank's folder; a sound whose file fails stays silent. An
    // on-demand bank's files are only opened here and decoded when first played.
    for (Bank::Sound& sound : loaded->bank.sounds)
    {
        sound.file = basePath + sound.file;
        error.clear();
        unsigned buffer = 0;
        bool opens = true;
        if (loaded->bank.onDemand)
        {
            SoundFile probe;
            opens = probe.Open(sound.file, error);
        }
        else
            opens = (buffer = samples.Acquire(sound.file, sound.is3D, error)) != 0;
        if (!opens)
            reporter.Report("sound \"" + sound.name + "\" of bank " + name + " stays silent: " + error);
        else if (!error.empty())
            reporter.Report("sound \"" + sound.name + "\" of bank " + name + ": " + error);
        // Both lists grow once per sound, silent ones included, so their indexes match those of
        // bank.sounds, which SamplesOf relies on. A zero buffer with `silent` false marks a sound
        // still to be decoded.
        loaded->buffers.push_back(buffer);
        loaded->silent.push_back(!opens);
    }
    for (Bank::MusicTrack& track : loaded->bank.tracks)
        for (Bank::Stem& stem : track.stems)
        {
            stem.file = basePath + stem.file;
            SoundFile probe;
            if (!probe.Open(stem.file, error))
                reporter.Report("stem \"" + stem.name + "\" of music track " + track.name +
                                " stays silent: " + error);
        }
    catalog.Add(std::move(loaded), [this](const std::string& text) { reporter.Report(text); });
    SyncReverbs();
    return Result::Success;
}

Result SoundEngine::UnloadBank(const std::string& name)
{
    if (!initialized)
        return Result::NotInitialized;
    // The catalog gives the bank up first, so lookups no longer find it, while `removed` keeps its
    // sounds and tracks alive until Forget has ended what points into them.
    std::unique_ptr<Catalog::LoadedBank> removed = catalog.Remove(name);
    if (!removed)
        return Result::Fail;
    Forget(*removed);
    return Result::Success;
}

void SoundEngine::Forget(Catalog::LoadedBank& loaded)
{
    const Bank& bank = loaded.bank;
    std::vector<PlayingId> gone;
    // Voices are killed before their buffers are released, as OpenAL refuses to delete a buffer
    // that a source still holds. The ended ids are settled here, though their callbacks still wait
    // for the next render.
    voices.Kill([&](const VoicePool::Voice& voice) { return Within(voice.sound, bank.sounds); }, gone);
    music.Kill([&](const Bank::MusicTrack* track) { return Within(track, bank.tracks); }, gone);
    Settle(gone);
    // Zero entries, for silent or not yet decoded sounds, hold no use of the cache. A buffer
    // shared with another bank survives, since Release takes only one user off.
    for (const unsigned buffer : loaded.buffers)
        if (buffer)
            samples.Release(buffer);
    SyncReverbs();
}

void SoundEngine::SyncReverbs()
{
    voices.DetachReverbs();
    reverbs.Clear(output.GetEfx());
    // Where two banks define a reverb of the same name, only the one the catalog finds gets a
    // slot.
    for (const auto& loaded : catalog.GetBanks())
        for (const Bank::Reverb& reverb : loaded->bank.reverbs)
            if (catalog.FindReverb(reverb.nameId) == &reverb)
                reverbs.Create(reverb, output.GetEfx());
}

PlayingId SoundEngine::PostEvent(const char* name, GameObjectId object, unsigned flags,
                                 EventCallback callback, void* cookie)
{
    if (!initialized || !name)
        return InvalidPlayingId;
    const EventId event = HashName(name);
    if (!catalog.FindEvent(event))
    {
        reporter.ReportOnce("event " + Hex(event),
                            std::string("event \"") + name + "\" is in no loaded bank");
        return InvalidPlayingId;
    }
    return PostEvent(event, object, flags, callback, cookie);
}

PlayingId SoundEngine::PostEvent(EventId eventId, GameObjectId object, unsigned flags, EventCallback callback,
                                 void* cookie)
{
    if (!initialized)
        return InvalidPlayingId;
    const Bank::Event* event = catalog.FindEvent(eventId);
    if (!event)
    {
        reporter.ReportOnce("event " + Hex(eventId), "event " + Hex(eventId) + " is in no loaded bank");
        return InvalidPlayingId;
    }
    if (!objects.Find(object))
    {
        reporter.ReportOnce("object " + Hex(object), "event \"" + event->name + "\" posted on sound object " +
                                                         Hex(object) + ", which is not registered");
        return InvalidPlayingId;
    }
    // When the counter wraps round onto InvalidPlayingId, that value is passed over, so a caller
    // can test the result for failure.
    if (++lastPlayingId == InvalidPlayingId)
        ++lastPlayingId;
    const PlayingId playingId = lastPlayingId;
    // The record exists before the actions run, because they raise its `sounding` for each voice
    // or music track they start.
    Playing& record = playing[playingId];
    record = Playing{event->id, object, flags, callback, cookie, 0};
    for (const Bank::Action& action : event->actions)
        RunAction(action, playingId, record);
    // An event that set something and plays nothing ends with the next render.
    if (record.sounding == 0)
    {
        // The borrowed count is taken off by the next render: Settle brings 1 to 0, and the end
        // callback comes after the caller has received the id.
        record.sounding = 1;
        ended.push_back(playingId);
    }
    return playingId;
}

void SoundEngine::RunAction(const Bank::Action& action, PlayingId playingId, Playing& record)
{
    const double now = output.Now();
    switch (action.type)
    {
    case Bank::ActionType::Play:
        Play(action.target, playingId, record);
        break;
    case Bank::ActionType::Stop:
        voices.Stop(
            [&](const VoicePool::Voice& voice)
            {
                // A target may name what the event played or the sound it led to: a voice picked
                // from a container is stopped by the container's id through `origin`, and by its
                // own sound's id.
                return (action.global || voice.object == record.object) &&
                       (voice.origin == action.target || voice.sound->nameId == action.target);
            },
            action.fade, now);
        break;
    case Bank::ActionType::SetStemGain:
        music.SetStemGain(action.target, action.detail, action.value, action.fade, now);
        break;
    case Bank::ActionType::PlayMusic:
        if (const Bank::MusicTrack* track = catalog.FindTrack(action.target))
        {
            std::string error;
            std::vector<PlayingId> replaced;
            // False adds nothing to the count: a track that is already playing keeps its earlier
            // playing id, and this event ends with the next render unless it started something
            // else.
            if (music.Play(*track, playingId, record.object, action.fade, error, replaced))
                ++record.sounding;
            // A stem that cannot play is told even when the others do.
            if (!error.empty())
                reporter.ReportOnce("track " + Hex(track->nameId),
                                    "music track \"" + track->name + "\": " + error);
            ended.insert(ended.end(), replaced.begin(), replaced.end());
        }
        else
            reporter.ReportOnce("track " + Hex(action.target),
                                "music track " + Hex(action.target) + " is in no loaded bank");
        break;
    case Bank::ActionType::SetState:
        SetState(action.target, action.detail);
        break;
    }
}

// Gives the buffer of a sound, decoding it on the first play for an on-demand bank, within the
// call that posts the event. Zero means it cannot play.
unsigned SoundEngine::SamplesOf(const Bank::Sound* sound)
{
    size_t index = 0;
    Catalog::LoadedBank* owner = catalog.FindOwner(sound, index);
    if (!owner || owner->silent[index])
        return 0;
    if (!owner->buffers[index])
    {
        std::string error;
        owner->buffers[index] = samples.Acquire(sound->file, sound->is3D, error);
        // A failure is remembered, so later plays return at the test above and neither read the
        // file again nor repeat the report.
        owner->silent[index] = owner->buffers[index] == 0;
        if (owner->silent[index])
            reporter.Report("sound \"" + sound->name + "\" of bank " + owner->name +
                            " stays silent: " + error);
        else
        {
            if (!error.empty())
                reporter.Report("sound \"" + sound->name + "\" of bank " + owner->name + ": " + error);
            if (inform)
                inform("sound \"" + sound->name + "\" of bank " + owner->name + " decoded as it first plays");
        }
    }
    return owner->buffers[index];
}

void SoundEngine::Play(uint32_t target, PlayingId playingId, Playing& record)
{
    uint32_t soundId = target;
    if (const Bank::Container* container = catalog.FindContainer(target))
        soundId = Pick(*container);
    const Bank::Sound* sound = catalog.FindSound(soundId);
    if (!sound)
    {
        reporter.ReportOnce("sound " + Hex(soundId), "sound " + Hex(soundId) + " is in no loaded bank");
        return;
    }
    const unsigned buffer = SamplesOf(sound);
    if (!buffer)
        return;
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    VoicePool::Start start;
    start.sound = sound;
    start.buffer = buffer;
    // Keeps the posted target rather than the picked sound, so a Stop on the container reaches
    // this voice.
    start.origin = target;
    start.object = record.object;
    start.playingId = playingId;
    // The gain only goes down, while the pitch goes both ways. With both variations at 0.2, a draw
    // of 0.25 gives a gain of 0.95 or a pitch of 0.9.
    start.randomGain = 1.0f - sound->volumeVariation * unit(random);
    start.randomPitch = 1.0f + sound->pitchVariation * (2.0f * unit(random) - 1.0f);
    if (voices.Play(start, output.Now(), catalog, mix, objects, reverbs))
        ++record.sounding;
    else
        reporter.ReportOnce("voices", "more than " + std::to_string(MostVoices) +
                                          " sounds at once: the rest stay silent");
}

// The container must not be empty: size() - 1 would wrap round, and the remainder would divide by
// zero.
uint32_t SoundEngine::Pick(const Bank::Container& container)
{
    if (container.random)
    {
        std::uniform_int_distribution<size_t> pick(0, container.sounds.size() - 1);
        return container.sounds[pick(random)];
    }
    // The place in the sequence is kept by name hash in the engine, so it outlasts the bank. The
    // remainder is taken on reading too, as a reloaded bank may hold fewer sounds: place 2 in a
    // list of two reads entry 0 and leaves 1.
    size_t& position = sequencePositions[container.nameId];
    const uint32_t sound = container.sounds[position % container.sounds.size()];
    position = (position + 1) % container.sounds.size();
    return sound;
}

void SoundEngine::StopPlayingID(PlayingId playingId, float fade)
{
    if (!initialized)
        return;
    const double now = output.Now();
    // Voices hand in their ids later through voices.Update; music can also end within this call,
    // in `gone`.
    voices.Stop([&](const VoicePool::Voice& voice) { return voice.playingId == playingId; }, fade, now);
    std::vector<MusicSlot::Notice> notices;
    std::vector<PlayingId> gone;
    music.Stop([&](PlayingId id, GameObjectId) { return id == playingId; }, fade, now, notices, gone);
    for (const MusicSlot::Notice& notice : notices)
        Notify(notice.playingId, notice.type);
    ended.insert(ended.end(), gone.begin(), gone.end());
}

void SoundEngine::StopAll(GameObjectId object)
{
    if (!initialized)
        return;
    const double now = output.Now();
    const bool every = object == AllGameObjects;
    voices.Stop([&](const VoicePool::Voice& voice) { return every || voice.object == object; }, 0.0f, now);
    std::vector<MusicSlot::Notice> notices;
    std::vector<PlayingId> gone;
    music.Stop([&](PlayingId, GameObjectId owner) { return every || owner == object; }, 0.0f, now, notices,
               gone);
    for (const MusicSlot::Notice& notice : notices)
        Notify(notice.playingId, notice.type);
    ended.insert(ended.end(), gone.begin(), gone.end());
}

void SoundEngine::CancelEventCallback(PlayingId playingId)
{
    if (const auto found = playing.find(playingId); found != playing.end())
        found->second.callback = nullptr;
}

// The parameter is not checked here against the loaded banks, whereas GetRTPCValue needs one that
// declares it.
Result SoundEngine::SetRTPCValue(ParameterId parameter, float value, GameObjectId object)
{
    if (!initialized)
        return Result::NotInitialized;
    if (!std::isfinite(value))
        return Result::Fail;
    if (object == AllGameObjects)
    {
        mix.SetParameter(parameter, value, object);
        return Result::Success;
    }
    SoundObject* found = objects.Find(object);
    if (!found)
        return Result::UnknownObject;
    if (mix.SetParameter(parameter, value, object))
        ++found->revision;
    return Result::Success;
}

bool SoundEngine::GetRTPCValue(ParameterId parameter, GameObjectId object, float& value) const
{
    const Bank::GameParameter* known = catalog.FindParameter(parameter);
    if (!known)
        return false;
    value = mix.GetParameter(*known, object);
    return true;
}

Result SoundEngine::SetState(StateGroupId group, StateId state)
{
    if (!initialized)
        return Result::NotInitialized;
    if (!mix.SetState(catalog, group, state, output.Now()))
    {
        reporter.ReportOnce("state " + Hex(group) + " " + Hex(state), "state " + Hex(state) +
                                                                          " of state group " + Hex(group) +
                                                                          " is in no loaded bank");
        return Result::UnknownId;
    }
    return Result::Success;
}

Result SoundEngine::RegisterGameObj(GameObjectId object, const char* name)
{
    if (!initialized)
        return Result::NotInitialized;
    // The object table marks its free slots with this id, so it cannot be an object's.
    if (object == AllGameObjects)
        return Result::Fail;
    // Registering an id again keeps the object and its settings and changes only the name.
    objects.Add(object).name = name ? name : "";
    return Result::Success;
}

Result SoundEngine::UnregisterGameObj(GameObjectId object)
{
    if (!initialized)
        return Result::NotInitialized;
    if (!objects.Find(object))
        return Result::UnknownObject;
    std::vector<PlayingId> gone;
    // Voices keep pointers to their object, so they must be gone before Erase destroys it; a fade,
    // however short, would outlive it.
    voices.Kill([&](const VoicePool::Voice& voice) { return voice.object == object; }, gone);
    std::vector<MusicSlot::Notice> notices;
    music.Stop([&](PlayingId, GameObjectId owner) { return owner == object; }, 0.0f, output.Now(), notices,
               gone);
    for (const MusicSlot::Notice& notice : notices)
        Notify(notice.playingId, notice.type);
    ended.insert(ended.end(), gone.begin(), gone.end());
    objects.Erase(object);
    mix.ForgetObject(object);
    return Result::Success;
}

Result SoundEngine::SetActiveListeners(GameObjectId object, uint32_t listenerMask)
{
    if (!initialized)
        return Result::NotInitialized;
    SoundObject* found = objects.Find(object);
    if (!found)
        return Result::UnknownObject;
    if (found->listeners != listenerMask)
    {
        found->listeners = listenerMask;
        ++found->revision;
    }
    return Result::Success;
}

Result SoundEngine::SetListenerPosition(const Vector& front, const Vector& top, const Vector& position)
{
    if (!initialized)
        return Result::NotInitialized;
    // Near-zero vectors give no direction, so the call is refused before OpenAL is touched and the
    // listener stays as it was. Vectors of other lengths are passed on without normalising.
    if (!front.IsFinite() || !top.IsFinite() || !position.IsFinite() || Length(front) < 1e-6f ||
        Length(top) < 1e-6f)
        return Result::Fail;
    const ALfloat orientation[6] = {front.x, front.y, front.z, top.x, top.y, top.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    return Result::Success;
}

void SoundEngine::RenderAudio()
{
    if (!initialized)
        return;
    // One time serves the voices, music and buses of this render, and the buses are updated first
    // because the others are then given `mix`.
    const double now = output.Now();
    mix.UpdateBuses(catalog, now);
    std::vector<PlayingId> gone;
    // Each change reaches the mixer at once: holding a frame's changes back for one batch
    // (AL_SOFT_deferred_updates) costs OpenAL Soft 1.19 more than it saves.
    voices.Update(now, catalog, mix, objects, reverbs, gone);
    std::vector<MusicSlot::Notice> notices;
    music.Update(now, mix, notices, gone);
    // Beats and bars must be queued before Settle, which may erase the record that names their
    // callback.
    for (const MusicSlot::Notice& notice : notices)
        Notify(notice.playingId, notice.type);
    gone.insert(gone.end(), ended.begin(), ended.end());
    ended.clear();
    Settle(gone);
    output.Advance();

    // Callbacks run last, so whatever they post or stop finds the engine in order.
    std::vector<Delivery> due;
    // Swapped out because a callback may post, stop or unload and so add to `deliveries` during
    // the loop; what it adds waits for the next render.
    due.swap(deliveries);
    for (const Delivery& delivery : due)
        delivery.callback(delivery.type, delivery.info);
}

unsigned SoundEngine::RenderSamples(float* stereo, unsigned frames)
{
    return initialized ? output.RenderSamples(stereo, frames) : 0;
}

// An id comes once for each voice or track that ended. An event with two sounds starts at 2: the
// first end leaves 1 and passes on, the second reaches 0 and closes the record.
void SoundEngine::Settle(const std::vector<PlayingId>& gone)
{
    for (const PlayingId playingId : gone)
    {
        const auto found = playing.find(playingId);
        if (found == playing.end() || --found->second.sounding > 0)
            continue;
        Notify(playingId, Callback_EndOfEvent);
        playing.erase(found);
    }
}

// Queues a callback and never runs it. The callback, cookie, object and event are copied, because
// Settle erases the record before the queue is delivered.
void SoundEngine::Notify(PlayingId playingId, CallbackType type)
{
    const auto found = playing.find(playingId);
    if (found == playing.end())
        return;
    const Playing& record = found->second;
    if (!record.callback || !(record.flags & type))
        return;
    deliveries.push_back(
        Delivery{record.callback, type, CallbackInfo{record.cookie, record.object, playingId, record.event}});
}

} // namespace Snd
