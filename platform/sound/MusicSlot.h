#pragma once
#include "platform/sound/Bank.h"
#include "platform/sound/MixState.h"
#include "platform/sound/Reporter.h"
#include "platform/sound/SoundTypes.h"
#include "platform/sound/StemStream.h"

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Snd
{

// The one music slot: a track's stems play in step, and a new track waits for the playing
// one's next bar, then fades in while the old one fades out. The track's clock (its tempo,
// beats per bar and offset) raises a beat at every beat and a bar at every first beat of a
// bar, counted from the samples actually played.
class MusicSlot
{
public:
    struct Notice
    {
        PlayingId playingId = InvalidPlayingId;
        CallbackType type = Callback_MusicBeat;
    };

    // A stem that stops early is told through `reporter`, once per file.
    explicit MusicSlot(Reporter& reporter) : reporter(reporter) {}
    ~MusicSlot();
    MusicSlot(const MusicSlot&) = delete;
    MusicSlot& operator=(const MusicSlot&) = delete;

    // False (with the reason) when no stem could be opened, or (with no reason) when the
    // track is already playing or waiting: the slot then stays as it is, but for a track
    // that was waiting to replace the one asked for again. A waiting track that is replaced
    // or called off ends in `ended`. A stem that cannot be opened leaves its reason in `error`
    // while the others play.
    bool Play(const Bank::MusicTrack& track, PlayingId playingId, GameObjectId object, float fade,
              std::string& error, std::vector<PlayingId>& ended);
    // Takes the stem's gain of that track to `gain` over `fade` seconds, now or when it plays.
    void SetStemGain(uint32_t track, uint32_t stem, float gain, float fade, double now);
    // Fades out the music of the matching playing ids and objects.
    void Stop(const std::function<bool(PlayingId, GameObjectId)>& matches, float fade, double now,
              std::vector<Notice>& notices, std::vector<PlayingId>& ended);
    // Ends at once the music whose track matches (its bank is going).
    void Kill(const std::function<bool(const Bank::MusicTrack*)>& matches, std::vector<PlayingId>& ended);

    // Once per render: streams, clock, the switch at the bar, fades and gains.
    void Update(double now, const MixState& mix, std::vector<Notice>& notices, std::vector<PlayingId>& ended);
    void Clear(std::vector<PlayingId>& ended);

    // The track playing now (its name hash), 0 for none; the count of stems sounding.
    uint32_t GetCurrentTrack() const;
    size_t GetStemCount() const;

private:
    struct Ramp
    {
        float from = 1.0f;
        float to = 1.0f;
        double start = 0.0;
        double length = 0.0;
        float At(double now) const;
    };

    struct Instance
    {
        const Bank::MusicTrack* track = nullptr;
        PlayingId playingId = InvalidPlayingId;
        GameObjectId object = 0;
        std::vector<std::unique_ptr<StemStream>> stems;
        // Parallel to stems: the stem of the track each one plays.
        std::vector<const Bank::Stem*> stemOf;
        Ramp fade;
        float fadeIn = 0.0f; // the cross-fade it asked for, used when it begins
        bool begun = false;
        // The clock: the next beat is beat `beat` of pass `pass` through the files.
        int64_t pass = 0;
        int beat = 0;
    };

    void Begin(Instance& instance, float fadeIn, double now, const MixState& mix,
               std::vector<Notice>& notices);
    void FadeOut(std::unique_ptr<Instance> instance, float fade, double now, std::vector<Notice>& notices);
    // Beats and bars passed since the last render; true when a bar began.
    bool Tick(Instance& instance, std::vector<Notice>& notices);
    float StemGain(const Bank::MusicTrack& track, const Bank::Stem& stem, double now) const;
    void ApplyGains(Instance& instance, const MixState& mix, double now);
    void Refill(Instance& instance);

    Reporter& reporter;
    std::unique_ptr<Instance> current;
    std::unique_ptr<Instance> pending;
    std::vector<std::unique_ptr<Instance>> fading;
    std::unordered_map<uint64_t, Ramp> stemGains;
};

} // namespace Snd
