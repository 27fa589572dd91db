#pragma once
#include "platform/sound/Catalog.h"
#include "platform/sound/Efx.h"
#include "platform/sound/MixState.h"
#include "platform/sound/ObjectTable.h"
#include "platform/sound/ReverbSlots.h"
#include "platform/sound/SoundObject.h"

#include <functional>
#include <vector>

namespace Snd
{

// The sounds playing now, one OpenAL source each (sources are kept for reuse). Each render
// they take their levels from the mix, follow their object when placed in 3D, fade, and end
// when their samples run out or their fade-out is done.
class VoicePool
{
public:
    struct Voice
    {
        // What a render reads of a voice that only moves comes first, within one cache line.
        const Bank::Sound* sound = nullptr;
        // The object's entry, once found: entries stay put in their table, and an object's
        // voices end before it is unregistered.
        const SoundObject* placedBy = nullptr;
        // The mix's levels for this voice as of the mix's revision levelsRevision (0: not yet
        // taken) and its object's revision objectRevision.
        uint64_t levelsRevision = 0;
        uint64_t objectRevision = 0;
        ALuint source = 0;
        // The sound's loop and is3D, kept here so that a render need not read the sound.
        bool loops = false;
        bool follows = false;
        bool stopping = false;
        // Placed by its object, with no fade running and nothing taken off the source: its
        // gain, pitch, filters and send stay as applied until one of the two revisions above
        // rises.
        bool steady = false;
        // What OpenAL was last told, so that only changes are sent (a place only once sent).
        bool placed = false;
        Vector appliedPosition;
        float appliedGain = -1.0f;
        float appliedPitch = -1.0f;
        float appliedLowPass = 1.0f;
        float appliedSend = 0.0f;
        ALuint appliedSlot = 0;
        MixState::Levels levels;
        uint32_t origin = 0; // what was played: the sound or its container, by name hash
        GameObjectId object = 0;
        PlayingId playingId = InvalidPlayingId;
        float randomGain = 1.0f;
        float randomPitch = 1.0f;
        // A fade runs from fadeFrom to fadeTo over fadeLength seconds from fadeStart.
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        double fadeStart = 0.0;
        double fadeLength = 0.0;
    };

    struct Start
    {
        const Bank::Sound* sound = nullptr;
        unsigned buffer = 0;
        uint32_t origin = 0;
        GameObjectId object = 0;
        PlayingId playingId = InvalidPlayingId;
        float randomGain = 1.0f;
        float randomPitch = 1.0f;
    };

    explicit VoicePool(unsigned maxVoices) : maxVoices(maxVoices) {}
    ~VoicePool() { Clear(); }
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // The filters it sets on sources come from here; call once the context is current.
    void SetEfx(const Efx& effects);

    // False when every source is taken.
    bool Play(const Start& start, double now, const Catalog& catalog, const MixState& mix,
              const ObjectTable& objects, const ReverbSlots& reverbs);
    // Fades the matching voices out over `fade` seconds (at once for 0).
    void Stop(const std::function<bool(const Voice&)>& matches, float fade, double now);
    // Ends the matching voices at once; their playing ids are appended to `ended`.
    void Kill(const std::function<bool(const Voice&)>& matches, std::vector<PlayingId>& ended);

    // Once per render. The playing ids of voices that ended are appended to `ended`, once
    // per voice.
    void Update(double now, const Catalog& catalog, const MixState& mix, const ObjectTable& objects,
                const ReverbSlots& reverbs, std::vector<PlayingId>& ended);

    // Takes every source off its reverb slot, before the slots are remade.
    void DetachReverbs();
    // Stops every voice and deletes every source and filter.
    void Clear();

    size_t GetCount() const { return voices.size(); }

private:
    // Gain, pitch, filters, send and place of one voice; false when it has faded out.
    bool Apply(Voice& voice, double now, const Catalog& catalog, const MixState& mix,
               const ObjectTable& objects, const ReverbSlots& reverbs);
    // The place alone, of a 3D voice whose object moved.
    static void Place(Voice& voice, const SoundObject& object);
    void Release(size_t index);

    unsigned maxVoices;
    std::vector<Voice> voices;
    std::vector<ALuint> idleSources;
    unsigned sourceCount = 0;
    Efx efx;
    ALuint directFilter = 0;
    ALuint sendFilter = 0;
};

} // namespace Snd
