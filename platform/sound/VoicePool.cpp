/*
 * Plays sounds on a bounded set of OpenAL sources that are reused from one voice to the next. Play
 * takes an idle source or makes one, sets it up and starts it; Update then visits the voices,
 * refreshes what has changed and releases those that ran out or faded away. Each voice remembers
 * the values last sent to its source, so unchanged ones cost no OpenAL call. Update and Kill hand
 * back one playing id per released voice, so an id can appear more than once.
 */
#include "platform/sound/VoicePool.h"

#include <algorithm>
#include <cmath>

namespace Snd
{

namespace
{

constexpr float LowestPitch = 0.01f;
constexpr float HighestPitch = 16.0f;
// Filter and send changes smaller than this are not worth a call into OpenAL.
constexpr float FilterStep = 0.001f;

} // namespace

void VoicePool::SetEfx(const Efx& effects)
{
    efx = effects;
    if (!efx.available)
        return;
    // One direct and one send filter serve all voices: OpenAL copies a filter's settings when it
    // is attached to a source, so changing the filter for the next voice leaves earlier ones as
    // they were.
    efx.GenFilters(1, &directFilter);
    efx.Filteri(directFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
    efx.GenFilters(1, &sendFilter);
    efx.Filteri(sendFilter, AL_FILTER_TYPE, AL_FILTER_LOWPASS);
}

bool VoicePool::Play(const Start& start, double now, const Catalog& catalog, const MixState& mix,
                     const ObjectTable& objects, const ReverbSlots& reverbs)
{
    ALuint source = 0;
    if (!idleSources.empty())
    {
        source = idleSources.back();
        idleSources.pop_back();
    }
    else if (sourceCount < maxVoices)
    {
        // Clears any older error, so that the check below sees only the outcome of making this
        // source.
        alGetError();
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return false;
        // Counts idle sources as well as sounding ones, so it falls only in Clear; a source that
        // could not be made is not counted.
        ++sourceCount;
    }
    else
        return false;

    Voice voice;
    voice.source = source;
    voice.sound = start.sound;
    voice.origin = start.origin;
    voice.object = start.object;
    voice.playingId = start.playingId;
    voice.randomGain = start.randomGain;
    voice.randomPitch = start.randomPitch;
    voice.fadeStart = now;
    voice.loops = start.sound->loop;
    voice.follows = start.sound->is3D;

    const Bank::Sound& sound = *start.sound;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(start.buffer));
    alSourcei(source, AL_LOOPING, sound.loop ? AL_TRUE : AL_FALSE);
    if (sound.is3D)
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSourcef(source, AL_REFERENCE_DISTANCE, sound.minDistance);
        alSourcef(source, AL_MAX_DISTANCE, sound.maxDistance);
        alSourcef(source, AL_ROLLOFF_FACTOR, 1.0f);
    }
    else
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
        alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    }
    // Filters and send start from scratch on a reused source.
    voice.appliedLowPass = -1.0f;
    voice.appliedSend = -1.0f;
    voice.appliedSlot = ~ALuint(0);
    // Done before the source starts, so that its first samples already have the right gain, pitch
    // and place.
    Apply(voice, now, catalog, mix, objects, reverbs);
    alSourcePlay(source);
    voices.push_back(voice);
    return true;
}

void VoicePool::Stop(const std::function<bool(const Voice&)>& matches, float fade, double now)
{
    for (Voice& voice : voices)
    {
        if (!matches(voice))
            continue;
        // A new fade starts from the gain factor reached so far, which avoids a jump. Stopped 0.5
        // s into a 2 s fade from 1 to 0, a voice stands at 0.75 and runs down from there over the
        // new length.
        const float current =
            voice.fadeLength > 0.0
                ? voice.fadeFrom +
                      (voice.fadeTo - voice.fadeFrom) *
                          static_cast<float>(std::clamp((now - voice.fadeStart) / voice.fadeLength, 0.0, 1.0))
                : voice.fadeTo;
        voice.fadeFrom = current;
        voice.fadeTo = 0.0f;
        voice.fadeStart = now;
        voice.fadeLength = fade;
        voice.stopping = true;
        // Without this, Update would take its short path and never advance the fade.
        voice.steady = false;
        // Only silences the source; the voice stays in the pool until the next Update releases it
        // and reports its id.
        if (fade <= 0.0f)
            alSourceStop(voice.source);
    }
}

void VoicePool::Kill(const std::function<bool(const Voice&)>& matches, std::vector<PlayingId>& ended)
{
    // Runs backwards because Release moves the last voice into the freed place; that voice has
    // already been tested.
    for (size_t i = voices.size(); i-- > 0;)
        if (matches(voices[i]))
        {
            ended.push_back(voices[i].playingId);
            Release(i);
        }
}

inline void VoicePool::Place(Voice& voice, const SoundObject& object)
{
    const Vector& p = object.position;
    // Sounds that are not 3D keep the position at the listener given in Play. The exact comparison
    // spares a call for objects that stand still.
    if (!voice.follows || (voice.placed && p.x == voice.appliedPosition.x && p.y == voice.appliedPosition.y &&
                           p.z == voice.appliedPosition.z))
        return;
    alSource3f(voice.source, AL_POSITION, p.x, p.y, p.z);
    voice.appliedPosition = p;
    voice.placed = true;
}

void VoicePool::Update(double now, const Catalog& catalog, const MixState& mix, const ObjectTable& objects,
                       const ReverbSlots& reverbs, std::vector<PlayingId>& ended)
{
    const uint64_t mixRevision = mix.GetRevision();
    for (size_t i = voices.size(); i-- > 0;)
    {
        Voice& voice = voices[i];
        // A loop plays until it is stopped; only the others can run out by themselves.
        ALint state = AL_PLAYING;
        // Asking OpenAL for the state is skipped for loops nobody has stopped, which count as
        // playing.
        if (!voice.loops || voice.stopping)
            alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
        if (state != AL_STOPPED)
        {
            // Most voices of a frame only move: their levels need no second look.
            if (voice.steady && voice.levelsRevision == mixRevision &&
                voice.objectRevision == voice.placedBy->revision)
            {
                Place(voice, *voice.placedBy);
                continue;
            }
            if (Apply(voice, now, catalog, mix, objects, reverbs))
                continue;
        }
        // Reached when the source has run out or when Apply says that a stopping voice is done.
        ended.push_back(voice.playingId);
        Release(i);
    }
}

// Works out gain, pitch, place, filter and send, and sends those that changed. False means that a
// stopping voice has finished its fade, or had none, and may be released; nothing is sent then.
bool VoicePool::Apply(Voice& voice, double now, const Catalog& catalog, const MixState& mix,
                      const ObjectTable& objects, const ReverbSlots& reverbs)
{
    float fade = voice.fadeTo;
    bool fadeDone = true;
    if (voice.fadeLength > 0.0)
    {
        const double progress = std::clamp((now - voice.fadeStart) / voice.fadeLength, 0.0, 1.0);
        fade = voice.fadeFrom + (voice.fadeTo - voice.fadeFrom) * static_cast<float>(progress);
        fadeDone = progress >= 1.0;
        if (voice.stopping && fadeDone)
            return false;
    }
    else if (voice.stopping)
        return false;

    // Looked up until found, then kept. A voice without an object is silent, never becomes steady
    // and so tries again at each Update.
    if (!voice.placedBy)
        voice.placedBy = objects.Find(voice.object);
    const SoundObject* object = voice.placedBy;
    const Bank::Sound& sound = *voice.sound;
    const uint64_t objectRevision = object ? object->revision : 0;
    // The mix is asked again only when it or the object has changed; a running fade alone reuses
    // the stored levels.
    if (voice.levelsRevision != mix.GetRevision() || voice.objectRevision != objectRevision)
    {
        voice.levels = mix.VoiceLevels(catalog, sound, voice.origin, voice.object);
        voice.levelsRevision = mix.GetRevision();
        voice.objectRevision = objectRevision;
    }
    const MixState::Levels& levels = voice.levels;
    const bool heard = object && (object->listeners & 1u) != 0;
    // An unheard voice plays on at gain 0, so it still ends on time and can become audible midway.
    // Otherwise the factors multiply: volume 0.8, random gain 1, mix 0.5 and fade 0.75 give 0.3.
    const float gain = heard ? sound.volume * voice.randomGain * levels.gain * fade : 0.0f;
    if (gain != voice.appliedGain)
    {
        alSourcef(voice.source, AL_GAIN, gain);
        voice.appliedGain = gain;
    }
    // Keeps the product above zero and bounded: 0 becomes 0.01, and 2 × 1 × 10 becomes 16.
    const float pitch = std::clamp(sound.pitch * voice.randomPitch * levels.pitch, LowestPitch, HighestPitch);
    if (pitch != voice.appliedPitch)
    {
        alSourcef(voice.source, AL_PITCH, pitch);
        voice.appliedPitch = pitch;
    }
    if (object)
        Place(voice, *object);

    if (efx.available)
    {
        // Compared with the value last sent, not the last one seen, so slow drift still gets
        // through: steps of 0.0004 are sent at the third, when they add up to 0.0012.
        if (std::abs(levels.lowPass - voice.appliedLowPass) > FilterStep)
        {
            efx.Filterf(directFilter, AL_LOWPASS_GAIN, 1.0f);
            efx.Filterf(directFilter, AL_LOWPASS_GAINHF, std::clamp(levels.lowPass, 0.0f, 1.0f));
            alSourcei(voice.source, AL_DIRECT_FILTER, static_cast<ALint>(directFilter));
            voice.appliedLowPass = levels.lowPass;
        }
        // A send of zero detaches the voice from its reverb altogether.
        const ALuint slot = levels.reverbSend > 0.0f ? reverbs.GetSlot(levels.reverb) : AL_EFFECTSLOT_NULL;
        if (slot != voice.appliedSlot || std::abs(levels.reverbSend - voice.appliedSend) > FilterStep)
        {
            efx.Filterf(sendFilter, AL_LOWPASS_GAIN, std::clamp(levels.reverbSend, 0.0f, 1.0f));
            efx.Filterf(sendFilter, AL_LOWPASS_GAINHF, 1.0f);
            alSource3i(voice.source, AL_AUXILIARY_SEND_FILTER, static_cast<ALint>(slot), 0,
                       static_cast<ALint>(sendFilter));
            voice.appliedSlot = slot;
            voice.appliedSend = levels.reverbSend;
        }
    }
    // Update may skip this voice from now on, until a revision changes or Stop or DetachReverbs
    // clears the flag.
    voice.steady = fadeDone && object;
    return true;
}

// Frees the effect slots for deletion, which OpenAL refuses while a source still feeds them. The
// reset values and the cleared flag make the next Update attach each voice to its current slot
// again.
void VoicePool::DetachReverbs()
{
    if (!efx.available)
        return;
    for (Voice& voice : voices)
    {
        alSource3i(voice.source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
        voice.appliedSlot = ~ALuint(0);
        voice.appliedSend = -1.0f;
        voice.steady = false;
    }
}

void VoicePool::Release(size_t index)
{
    const ALuint source = voices[index].source;
    // The source must be stopped before its buffer can be changed, and taking the buffer off lets
    // its owner delete it.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (efx.available)
    {
        alSourcei(source, AL_DIRECT_FILTER, AL_FILTER_NULL);
        alSource3i(source, AL_AUXILIARY_SEND_FILTER, AL_EFFECTSLOT_NULL, 0, AL_FILTER_NULL);
    }
    idleSources.push_back(source);
    // Fills the gap with the last voice, so order is not kept and references to either voice no
    // longer hold what they did.
    voices[index] = voices.back();
    voices.pop_back();
}

// Releases the voices without reporting their ids. The context must still be current, and SetEfx
// must be called again before filters or reverb sends work.
void VoicePool::Clear()
{
    while (!voices.empty())
        Release(voices.size() - 1);
    // By now every source is idle, so this deletes all that the pool has made.
    if (!idleSources.empty())
        alDeleteSources(static_cast<ALsizei>(idleSources.size()), idleSources.data());
    idleSources.clear();
    sourceCount = 0;
    if (efx.available)
    {
        efx.DeleteFilters(1, &directFilter);
        efx.DeleteFilters(1, &sendFilter);
    }
    directFilter = 0;
    sendFilter = 0;
    efx = Efx();
}

} // namespace Snd
