#include "audio/AudioLogic.h"

#include "audio/GhostEngine_.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/QueueAnnouncerMessage.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace Vo
{

namespace
{

// The events and game parameters of our banks (content/sound/), by name.
constexpr const char* StartupEvent = "Play_Startup";
constexpr const char* MusicVolumeFeedbackEvent = "Play_Music_Volume_Feedback";
constexpr const char* FifthVolumeParameter = "menu_volume";
constexpr const char* MasterVolumeParameter = "master_volume";
constexpr const char* SfxVolumeParameter = "sfx_volume";
constexpr const char* MusicVolumeParameter = "music_volume";
constexpr const char* AnnouncerVolumeParameter = "announcer_volume";
constexpr const char* TunnelReverbParameter = "tunnel_reverb";
constexpr const char* EmitterDistanceParameter = "emitter_distance";

// End of event and the music's beat, bar, entry and exit.
constexpr unsigned MusicCallbackFlags = 0xF01;

// Music numbers 1 to 27; 1 and 2 share the main menu's playlist, and the playlists are named
// as the announcer phrase table names them.
constexpr const char* MusicEvents[] = {
    "Play_MianMenuPlaylist", "Play_MianMenuPlaylist", "Play_Level1Playlist", "Play_Music_4",  "Play_Music_5",
    "Play_Music_6",          "Play_Music_7",          "Play_Music_8",        "Play_Music_9",  "Play_Music_10",
    "Play_Music_11",         "Play_Music_12",         "Play_Music_13",       "Play_Music_14", "Play_Music_15",
    "Play_Music_16",         "Play_Music_17",         "Play_Music_18",       "Play_Music_19", "Play_Music_20",
    "Play_Music_21",         "Play_Music_22",         "Play_Music_23",       "Play_Music_24", "Play_Music_25",
    "Play_Music_26",         "Play_Music_27",
};

// An announcer line is over once less than this is left of it.
constexpr float LineOver = 0.0001f;

// Set to 1 while the credits roll, whose own text the announcer's would cover.
constexpr const char* InCreditsVariable = "Currently In Credits";

} // namespace

AudioLogic::AudioLogic()
{
    instance = this;
    // A fresh ramp of no length would jump to 1; the reverb starts off.
    tunnelReverb.Start(0.0f, 0.0f, 0.0);
}

AudioLogic::~AudioLogic()
{
    if (instance == this)
        instance = nullptr;
}

const char* AudioLogic::MusicEventName(int number)
{
    constexpr int count = static_cast<int>(sizeof MusicEvents / sizeof MusicEvents[0]);
    return number >= 1 && number <= count ? MusicEvents[number - 1] : nullptr;
}

bool AudioLogic::EngineReady()
{
    Hx::Manager* manager = system ? system->GetManager() : nullptr;
    if (manager && manager->GetEngine().IsInitialized())
        return true;
    // The game goes on silent; one report says so, where one every frame would bury the log.
    if (!engineReported)
    {
        engineReported = true;
        Hx::ShowErrorBox(__FILE__, __LINE__, "GhostEngine: Engine not initialized!");
    }
    return false;
}

void AudioLogic::VInitialize()
{
    EngineReady();
    fifthVolume = 1.0f;
    if (system)
        system->SetGlobalRTPCValue(Snd::HashName(FifthVolumeParameter), fifthVolume);
    SetAnnouncerVolume(1.0f);
    SetMusicVolume(DefaultMusicVolume);
    SetSfxVolume(1.0f);
    SetMasterVolume(DefaultMasterVolume);
    beatFlag.store(false, std::memory_order_release);
    timeSinceBeat = 0.0f;
    inTunnel = false;
    if (system)
        system->PostEvent(Snd::HashName(StartupEvent), Hx::GhostEngine_::DefaultObject);
    // Settles at 0 within the first frames.
    tunnelReverb.Start(0.01f, 0.0f, 0.01);
    started = true;
    Hx::Message_System::GetInstance()->Subscribe(this, &AudioLogic::OnChangeMusicMessage,
                                                 ChangeMusicMessage::Id);
    if (system)
        system->SetEmitterDistanceParameter(Snd::HashName(EmitterDistanceParameter));
    currentEntry = AnnouncerEntry();
    speaking = Snd::InvalidPlayingId;
    Hx::Message_System::GetInstance()->Subscribe(this, &AudioLogic::OnQueueAnnouncerMessage,
                                                 QueueAnnouncerMessage::Id);
}

void AudioLogic::VShutdown()
{
    Hx::Message_System::GetInstance()->Unsubscribe(this, QueueAnnouncerMessage::Id);
    Hx::Message_System::GetInstance()->Unsubscribe(this, ChangeMusicMessage::Id);
}

void AudioLogic::VUpdate(float dt)
{
    EngineReady();
    Update(dt);
    if (showAchievementPopup && Hx::Input_::GetKeyStateTriggered(Hx::key_K))
        showAchievementPopup();
    if (const GraphicsManager_* graphics = GraphicsManager_::GetInstance(); graphics && system)
        system->SetListenerObject(graphics->cameraObject);
    UpdateTunnelReverb();
    UpdateAnnouncer(dt);
}

// Taking the flag and clearing it is one step, so a beat raised meanwhile is not lost.
void AudioLogic::Update(float dt)
{
    if (beatFlag.exchange(false, std::memory_order_acq_rel))
        timeSinceBeat = 0.0f;
    else
        timeSinceBeat += dt;
}

void AudioLogic::UpdateTunnelReverb()
{
    if (inTunnel && !tunnelReverbOn)
    {
        tunnelReverb.Start(0.0f, 1.0f, TunnelRampSeconds);
        tunnelReverbOn = true;
        Debug::Verbose("[sound] tunnel reverb comes in");
    }
    else if (!inTunnel && tunnelReverbOn)
    {
        tunnelReverb.Start(1.0f, 0.0f, TunnelRampSeconds);
        tunnelReverbOn = false;
        Debug::Verbose("[sound] tunnel reverb goes out");
    }
    if (system)
        system->SetGlobalRTPCValue(Snd::HashName(TunnelReverbParameter), tunnelReverb.GetValue());
    inTunnel = false;
}

// Lines never overlap: each holds the announcer from the frame it starts for its slot, or
// until its sound ends when that runs longer, and the next one starts in the first frame after.
void AudioLogic::UpdateAnnouncer(float dt)
{
    if (currentEntry.started && currentEntry.timeLeft < LineOver && StillSpeaking())
    {
        currentEntry.timeLeft -= dt;
        return;
    }
    if (!announcerQueue.empty() && currentEntry.timeLeft < LineOver)
    {
        currentEntry = std::move(announcerQueue.front());
        announcerQueue.pop_front();
    }
    if (!(currentEntry.timeLeft > LineOver))
        return;
    if (!currentEntry.started)
    {
        speaking = system ? system->PostEvent(currentEntry.eventId, Hx::GhostEngine_::DefaultObject)
                          : Snd::InvalidPlayingId;
        std::string said = currentEntry.text;
        std::replace(said.begin(), said.end(), '\n', '/');
        Debug::Verbose("[announcer] 0x%08X \"%s\"", static_cast<unsigned>(currentEntry.eventId),
                       said.c_str());
        if (!currentEntry.text.empty() &&
            Hx::NamedVariables::GetInstance()->GetOrCreate(InCreditsVariable, "")->GetInt() == 0)
            DebugPrintLine(currentEntry.colour, currentEntry.line, "%s", currentEntry.text.c_str());
        currentEntry.started = true;
    }
    currentEntry.timeLeft -= dt;
}

bool AudioLogic::StillSpeaking() const
{
    // A looped sound would never end: past the longest line the next one goes on regardless.
    return speaking != Snd::InvalidPlayingId && system && system->IsPlaying(speaking) &&
           AnnouncerLineSeconds - currentEntry.timeLeft < LongestLineSeconds;
}

void AudioLogic::SetVolume(float& stored, const char* parameter, float volume)
{
    // Not-a-number fails the comparison too, and becomes the quietest volume.
    stored = volume >= MinimumVolume ? volume : MinimumVolume;
    if (system)
        system->SetGlobalRTPCValue(Snd::HashName(parameter), stored);
}

void AudioLogic::SetMasterVolume(float volume)
{
    SetVolume(masterVolume, MasterVolumeParameter, volume);
}

void AudioLogic::SetSfxVolume(float volume)
{
    SetVolume(sfxVolume, SfxVolumeParameter, volume);
}

void AudioLogic::SetMusicVolume(float volume)
{
    if (started && system)
        system->PostEvent(Snd::HashName(MusicVolumeFeedbackEvent), Hx::GhostEngine_::DefaultObject);
    SetVolume(musicVolume, MusicVolumeParameter, volume);
}

void AudioLogic::SetAnnouncerVolume(float volume)
{
    SetVolume(announcerVolume, AnnouncerVolumeParameter, volume);
}

void AudioLogic::QueueAnnouncer(Snd::EventId event, float line, const Hx::Vec4& colour, const char* format,
                                ...)
{
    std::string text;
    if (format)
    {
        // A text longer than 1023 characters is cut there.
        char buffer[1024];
        va_list args;
        va_start(args, format);
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        text = buffer;
    }
    Enqueue(event, line, colour, std::move(text));
}

void AudioLogic::Enqueue(Snd::EventId event, float line, const Hx::Vec4& colour, std::string text)
{
    AnnouncerEntry entry;
    entry.eventId = event;
    entry.timeLeft = AnnouncerLineSeconds;
    entry.text = std::move(text);
    entry.colour = colour;
    entry.line = line;
    announcerQueue.push_back(std::move(entry));
}

// The text comes verbatim: it is never used as a format.
void AudioLogic::OnQueueAnnouncerMessage(Hx::IMessage* message)
{
    const auto* announcer = dynamic_cast<const QueueAnnouncerMessage*>(message);
    if (!announcer)
        return;
    Enqueue(static_cast<Snd::EventId>(announcer->eventId), announcer->value, announcer->colour,
            announcer->text);
}

// The music events replace one another in the music slot, which cross-fades at the next bar;
// a number without a music event is taken and plays nothing.
void AudioLogic::OnChangeMusicMessage(Hx::IMessage* message)
{
    const auto* change = dynamic_cast<const ChangeMusicMessage*>(message);
    if (!change || change->track == currentMusic)
        return;
    currentMusic = change->track;
    const char* event = MusicEventName(currentMusic);
    if (event && system)
        system->PostEvent(Snd::HashName(event), Hx::GhostEngine_::DefaultObject, MusicCallbackFlags,
                          &AudioLogic::OnMusicCallback, this);
}

void AudioLogic::OnMusicCallback(Snd::CallbackType type, const Snd::CallbackInfo&)
{
    if (type == Snd::Callback_MusicBeat && instance)
        instance->OnMusicBeat();
}

} // namespace Vo
