#pragma once
#include "platform/sound/Catalog.h"
#include "platform/sound/Efx.h"
#include "platform/sound/MixState.h"
#include "platform/sound/ReverbSlots.h"
#include "platform/sound/SoundObject.h"

#include <functional>
#include <unordered_map>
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
        ALuint source = 0;
        const Bank::Sound* sound = nullptr;
        uint32_t origin = 0; // what was played: the sound or its container, by name hash
        GameObjectId object = 0;
        // The object's entry, once found: entries stay put in their map, and an object's
        // voices end before it is unregistered.
        const SoundObject* placedBy = nullptr;
        PlayingId playingId = InvalidPlayingId;
        float randomGain = 1.0f;
        float randomPitch = 1.0f;
        // A fade runs from fadeFrom to fadeTo over fadeLength seconds from fadeStart.
        float fadeFrom = 1.0f;
        float fadeTo = 1.0f;
        double fadeStart = 0.0;
        double fadeLength = 0.0;
        bool stopping = false;
        // The mix's levels for this voice as of the mix's revision levelsRevision (0: not yet
        // taken) and its object's parameterRevision objectRevision.
        MixState::Levels levels;
        uint64_t levelsRevision = 0;
        uint64_t objectRevision = 0;
        // What OpenAL was last told, so that only changes are sent (a place only once sent).
        float appliedGain = -1.0f;
        float appliedPitch = -1.0f;
        Vector appliedPosition;
        bool placed = false;
        float appliedLowPass = 1.0f;
        float appliedSend = 0.0f;
        ALuint appliedSlot = 0;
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

    using Objects = std::unordered_map<GameObjectId, SoundObject>;

    explicit VoicePool(unsigned maxVoices) : maxVoices(maxVoices) {}
    ~VoicePool() { Clear(); }
    VoicePool(const VoicePool&) = delete;
    VoicePool& operator=(const VoicePool&) = delete;

    // The filters it sets on sources come from here; call once the context is current.
    void SetEfx(const Efx& effects);

    // False when every source is taken.
    bool Play(const Start& start, double now, const Catalog& catalog, const MixState& mix,
              const Objects& objects, const ReverbSlots& reverbs);
    // Fades the matching voices out over `fade` seconds (at once for 0).
    void Stop(const std::function<bool(const Voice&)>& matches, float fade, double now);
    // Ends the matching voices at once; their playing ids are appended to `ended`.
    void Kill(const std::function<bool(const Voice&)>& matches, std::vector<PlayingId>& ended);

    // Once per render. The playing ids of voices that ended are appended to `ended`, once
    // per voice.
    void Update(double now, const Catalog& catalog, const MixState& mix, const Objects& objects,
                const ReverbSlots& reverbs, std::vector<PlayingId>& ended);

    // Takes every source off its reverb slot, before the slots are remade.
    void DetachReverbs();
    // Stops every voice and deletes every source and filter.
    void Clear();

    size_t GetCount() const { return voices.size(); }

private:
    // Gain, pitch, filters, send and place of one voice; false when it has faded out.
    bool Apply(Voice& voice, double now, const Catalog& catalog, const MixState& mix, const Objects& objects,
               const ReverbSlots& reverbs);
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
