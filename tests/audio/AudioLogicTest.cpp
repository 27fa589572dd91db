#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

TEST(AudioLogic, ABeatRaisedOnAnotherThreadRestartsTheTimeOnTheNextUpdate)
{
    Vo::AudioLogic audio;
    audio.Update(0.5f);
    audio.Update(0.25f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.75f);

    std::thread soundEngine([&audio] { audio.OnMusicBeat(); });
    soundEngine.join();
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.75f);
    audio.Update(0.1f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.0f);
    audio.Update(0.1f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.1f);
}

TEST(AudioLogic, TheLiveInstanceIsPublishedAndTheSoundSystemUpdatesIt)
{
    EXPECT_EQ(Hx::IAudioBeat::GetInstance(), nullptr);
    {
        Vo::AudioLogic audio;
        EXPECT_EQ(Hx::IAudioBeat::GetInstance(), &audio);
    }
    EXPECT_EQ(Hx::IAudioBeat::GetInstance(), nullptr);

    Hx::GhostEngine_ sound;
    sound.VUpdate(0.5f);
    auto* audio = new Vo::AudioLogic;
    sound.SetAudioSubsystem(audio);
    sound.VUpdate(0.5f);
    EXPECT_EQ(Hx::IAudioBeat::GetInstance()->VGetTimeSinceBeat(), 0.5f);
    audio->OnMusicBeat();
    sound.VUpdate(0.5f);
    EXPECT_EQ(Hx::IAudioBeat::GetInstance()->VGetTimeSinceBeat(), 0.0f);
    sound.SetAudioSubsystem(nullptr);
    EXPECT_EQ(Hx::IAudioBeat::GetInstance(), nullptr);
}

} // namespace
