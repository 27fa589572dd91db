#include "platform/sound/MusicSlot.h"

#include <algorithm>

namespace Snd
{

namespace
{

// A render passes at most this many beats before it lets the rest wait for the next one.
constexpr int MostBeatsPerRender = 256;

uint64_t StemKey(uint32_t track, uint32_t stem)
{
    return (static_cast<uint64_t>(track) << 32) | stem;
}

} // namespace

float MusicSlot::Ramp::At(double now) const
{
    if (length <= 0.0)
        return to;
    const double progress = std::clamp((now - start) / length, 0.0, 1.0);
    return from + (to - from) * static_cast<float>(progress);
}

MusicSlot::~MusicSlot()
{
    std::vector<PlayingId> ended;
    Clear(ended);
}

bool MusicSlot::Play(const Bank::MusicTrack& track, PlayingId playingId, GameObjectId object, float fade,
                     std::string& error, std::vector<PlayingId>& ended)
{
    if (pending && pending->track == &track)
        return false;
    if (current && current->track == &track)
    {
        if (pending)
            ended.push_back(pending->playingId);
        pending.reset();
        return false;
    }

    auto instance = std::make_unique<Instance>();
    instance->track = &track;
    instance->playingId = playingId;
    instance->object = object;
    instance->fadeIn = fade;
    for (const Bank::Stem& stem : track.stems)
    {
        auto stream = std::make_unique<StemStream>();
        std::string reason;
        if (!stream->Open(stem.file, track.loop, reason))
        {
            error += (error.empty() ? "" : "; ") + reason;
            continue;
        }
        instance->stems.push_back(std::move(stream));
        instance->stemOf.push_back(&stem);
    }
    if (instance->stems.empty())
        return false;
    // A later choice before the bar replaces an earlier one that never began.
    if (pending)
        ended.push_back(pending->playingId);
    pending = std::move(instance);
    return true;
}

void MusicSlot::SetStemGain(uint32_t track, uint32_t stem, float gain, float fade, double now)
{
    const uint64_t key = StemKey(track, stem);
    Ramp ramp;
    const auto found = stemGains.find(key);
    ramp.from = found != stemGains.end() ? found->second.At(now) : gain;
    ramp.to = gain;
    ramp.start = now;
    ramp.length = fade;
    stemGains[key] = ramp;
}

float MusicSlot::StemGain(const Bank::MusicTrack& track, const Bank::Stem& stem, double now) const
{
    const auto found = stemGains.find(StemKey(track.nameId, stem.nameId));
    return found == stemGains.end() ? stem.gain : found->second.At(now);
}

void MusicSlot::Begin(Instance& instance, float fadeIn, double now, const MixState& mix,
                      std::vector<Notice>& notices)
{
    instance.begun = true;
    instance.fade = Ramp{fadeIn > 0.0f ? 0.0f : 1.0f, 1.0f, now, fadeIn};
    std::vector<ALuint> sources;
    for (const auto& stem : instance.stems)
        sources.push_back(stem->GetSource());
    ApplyGains(instance, mix, now);
    // One call starts every stem on the same sample.
    alSourcePlayv(static_cast<ALsizei>(sources.size()), sources.data());
    notices.push_back(Notice{instance.playingId, Callback_MusicEntry});
}

void MusicSlot::FadeOut(std::unique_ptr<Instance> instance, float fade, double now,
                        std::vector<Notice>& notices)
{
    if (instance->begun)
        notices.push_back(Notice{instance->playingId, Callback_MusicExit});
    instance->fade = Ramp{instance->fade.At(now), 0.0f, now, fade};
    fading.push_back(std::move(instance));
}

void MusicSlot::Stop(const std::function<bool(PlayingId, GameObjectId)>& matches, float fade, double now,
                     std::vector<Notice>& notices, std::vector<PlayingId>& ended)
{
    if (pending && matches(pending->playingId, pending->object))
    {
        ended.push_back(pending->playingId);
        pending.reset();
    }
    if (current && matches(current->playingId, current->object))
        FadeOut(std::move(current), fade, now, notices);
    for (auto& instance : fading)
        if (matches(instance->playingId, instance->object) && fade <= 0.0f)
            instance->fade = Ramp{0.0f, 0.0f, now, 0.0};
}

void MusicSlot::Kill(const std::function<bool(const Bank::MusicTrack*)>& matches,
                     std::vector<PlayingId>& ended)
{
    if (pending && matches(pending->track))
    {
        ended.push_back(pending->playingId);
        pending.reset();
    }
    if (current && matches(current->track))
    {
        ended.push_back(current->playingId);
        current.reset();
    }
    for (size_t i = fading.size(); i-- > 0;)
        if (matches(fading[i]->track))
        {
            ended.push_back(fading[i]->playingId);
            fading.erase(fading.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

bool MusicSlot::Tick(Instance& instance, std::vector<Notice>& notices)
{
    const StemStream& clock = *instance.stems.front();
    const Bank::MusicTrack& track = *instance.track;
    const double rate = clock.GetSampleRate();
    const double played = static_cast<double>(clock.GetPlayedFrames()) / rate;
    const double passLength = static_cast<double>(clock.GetFileFrames()) / rate;
    const double beatLength = 60.0 / track.tempo;
    if (track.offset >= passLength)
        return false;
    bool bar = false;
    for (int i = 0; i < MostBeatsPerRender; ++i)
    {
        const double inPass = track.offset + instance.beat * beatLength;
        if (inPass >= passLength)
        {
            if (!track.loop)
                break;
            ++instance.pass;
            instance.beat = 0;
            continue;
        }
        if (static_cast<double>(instance.pass) * passLength + inPass > played)
            break;
        notices.push_back(Notice{instance.playingId, Callback_MusicBeat});
        if (instance.beat % track.beatsPerBar == 0)
        {
            notices.push_back(Notice{instance.playingId, Callback_MusicBar});
            bar = true;
        }
        ++instance.beat;
    }
    return bar;
}

void MusicSlot::Update(double now, const MixState& mix, std::vector<Notice>& notices,
                       std::vector<PlayingId>& ended)
{
    if (current)
    {
        Refill(*current);
        const bool bar = Tick(*current, notices);
        const bool finished = std::all_of(current->stems.begin(), current->stems.end(),
                                          [](const auto& stem) { return stem->IsFinished(); });
        if (finished)
        {
            notices.push_back(Notice{current->playingId, Callback_MusicExit});
            ended.push_back(current->playingId);
            current.reset();
        }
        else if (bar && pending)
            FadeOut(std::move(current), pending->fadeIn, now, notices);
    }
    if (pending && !current)
    {
        // Cross-fade only when something was playing; a first track starts at full level.
        const float fadeIn = fading.empty() ? 0.0f : pending->fadeIn;
        current = std::move(pending);
        Begin(*current, fadeIn, now, mix, notices);
        Tick(*current, notices);
    }
    for (size_t i = fading.size(); i-- > 0;)
    {
        Instance& instance = *fading[i];
        Refill(instance);
        const bool finished = std::all_of(instance.stems.begin(), instance.stems.end(),
                                          [](const auto& stem) { return stem->IsFinished(); });
        if (finished || (instance.fade.to <= 0.0f && instance.fade.At(now) <= 0.0f))
        {
            ended.push_back(instance.playingId);
            fading.erase(fading.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ApplyGains(instance, mix, now);
    }
    if (current)
        ApplyGains(*current, mix, now);
}

void MusicSlot::Refill(Instance& instance)
{
    for (const auto& stem : instance.stems)
    {
        stem->Refill();
        if (const std::string fault = stem->TakeFault(); !fault.empty())
            reporter.ReportOnce(fault, fault);
    }
}

void MusicSlot::ApplyGains(Instance& instance, const MixState& mix, double now)
{
    const float gain = instance.fade.At(now) * mix.BusLevels(instance.track->bus).gain;
    for (size_t i = 0; i < instance.stems.size(); ++i)
        alSourcef(instance.stems[i]->GetSource(), AL_GAIN,
                  gain * StemGain(*instance.track, *instance.stemOf[i], now));
}

void MusicSlot::Clear(std::vector<PlayingId>& ended)
{
    Kill([](const Bank::MusicTrack*) { return true; }, ended);
}

uint32_t MusicSlot::GetCurrentTrack() const
{
    return current ? current->track->nameId : 0;
}

size_t MusicSlot::GetStemCount() const
{
    size_t count = current ? current->stems.size() : 0;
    for (const auto& instance : fading)
        count += instance->stems.size();
    return count;
}

} // namespace Snd
