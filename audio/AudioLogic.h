#pragma once
#include "audio/IGhostSubsystem.h"
#include "hexmoor/core/IAudioBeat.h"
#include "hexmoor/math/Interpolator.h"
#include "hexmoor/math/Vec4.h"
#include "platform/sound/SoundTypes.h"

#include <atomic>
#include <deque>
#include <functional>
#include <string>
#include <utility>

namespace Hx
{
class GhostEngine_;
class IMessage;
} // namespace Hx

namespace Vo
{

// The game's audio front end, the sound system's second subsystem: the four volumes of the
// options menu, the music switch, the beat clock, the listener on the current camera, the
// tunnel reverb ramp and the announcer, which speaks its queued lines one after another.
class AudioLogic : public Hx::IGhostSubsystem, public Hx::IAudioBeat
{
public:
    struct AnnouncerEntry
    {
        Snd::EventId eventId = 0;
        float timeLeft = 0.0f;
        bool started = false;
        std::string text;
        Hx::Vec4 colour;
        float line = 0.0f;
    };

    // How long one line holds the announcer at least, and at most while its sound still plays.
    static constexpr float AnnouncerLineSeconds = 1.25f;
    static constexpr float LongestLineSeconds = 5.0f;
    // The quietest a volume is stored and sent.
    static constexpr float MinimumVolume = 0.001f;
    // The save data's defaults, which stand until the save data keeps the volumes.
    static constexpr float DefaultMusicVolume = 0.85f;
    static constexpr float DefaultMasterVolume = 1.0f;
    // The ramp of the tunnel reverb, in and out.
    static constexpr float TunnelRampSeconds = 0.25f;

    AudioLogic();
    ~AudioLogic() override;
    AudioLogic(const AudioLogic&) = delete;
    AudioLogic& operator=(const AudioLogic&) = delete;

    // Null while none exists.
    static AudioLogic* GetInstance() { return instance; }
    // The name of the music event of a music number; null for a number without one.
    static const char* MusicEventName(int number);

    // The sound system it belongs to; set when the system takes it.
    void SetSystem(Hx::GhostEngine_* owner) { system = owner; }
    // The developer's K key shows the achievement pop-up, which lives above the sound layer:
    // the game hands in how at start-up.
    void SetAchievementPopup(std::function<void()> show) { showAchievementPopup = std::move(show); }

    const char* VName() override { return "AudioLogic"; }
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    // Each is stored at least MinimumVolume and sent as a global game parameter.
    void SetMasterVolume(float volume);
    void SetSfxVolume(float volume);
    void SetMusicVolume(float volume);
    void SetAnnouncerVolume(float volume);
    float GetMasterVolume() const { return masterVolume; }
    float GetSfxVolume() const { return sfxVolume; }
    float GetMusicVolume() const { return musicVolume; }
    float GetAnnouncerVolume() const { return announcerVolume; }

    // Queues a line: its event, and the text made from the format (none without one).
    void QueueAnnouncer(Snd::EventId event, float line, const Hx::Vec4& colour, const char* format, ...)
        __attribute__((format(printf, 5, 6)));
    void OnQueueAnnouncerMessage(Hx::IMessage* message);
    void OnChangeMusicMessage(Hx::IMessage* message);
    // The music's event callback: a beat raises the flag, which the main thread takes in its
    // next update.
    static void OnMusicCallback(Snd::CallbackType type, const Snd::CallbackInfo& info);
    void OnMusicBeat() { beatFlag.store(true, std::memory_order_release); }

    // The beat clock's step, once per frame on the main thread.
    void Update(float dt);
    float VGetTimeSinceBeat() const override { return timeSinceBeat; }

    // Set by a tunnel volume in every frame the camera is inside it.
    void SetInTunnel() { inTunnel = true; }
    int GetCurrentMusic() const { return currentMusic; }
    const AnnouncerEntry& GetCurrentAnnouncerEntry() const { return currentEntry; }
    size_t CountQueuedLines() const { return announcerQueue.size(); }

private:
    // True when the sound engine runs; reports once when it does not.
    bool EngineReady();
    void Enqueue(Snd::EventId event, float line, const Hx::Vec4& colour, std::string text);
    void SetVolume(float& stored, const char* parameter, float volume);
    void UpdateTunnelReverb();
    void UpdateAnnouncer(float dt);
    // True while the current line's sound plays on, up to the longest a line may hold.
    bool StillSpeaking() const;

    static inline AudioLogic* instance = nullptr;

    Hx::GhostEngine_* system = nullptr;
    std::function<void()> showAchievementPopup;

    float fifthVolume = 1.0f;
    float announcerVolume = 1.0f;
    float musicVolume = 1.0f;
    float sfxVolume = 1.0f;
    float masterVolume = 1.0f;
    bool started = false;
    bool engineReported = false;
    std::atomic<bool> beatFlag{false};
    float timeSinceBeat = 0.0f;
    Hx::Interpolator<float> tunnelReverb;
    int currentMusic = 0;
    bool inTunnel = false;
    bool tunnelReverbOn = false;
    std::deque<AnnouncerEntry> announcerQueue;
    AnnouncerEntry currentEntry;
    // The current line's sound.
    Snd::PlayingId speaking = Snd::InvalidPlayingId;
};

} // namespace Vo
