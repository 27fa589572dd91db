/*
 * Checks that VUpdate adds up the time since the last beat, and that an AudioLogic is reachable
 * through IAudioBeat just while it lives.
 */
#include "audio/AudioLogic.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{

TEST(AudioLogic, ABeatRaisedOnAnotherThreadRestartsTheTimeOnTheNextUpdate)
{
    Vo::AudioLogic audio;
    audio.VUpdate(0.5f);
    audio.VUpdate(0.25f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.75f);

    std::thread soundEngine([&audio] { audio.OnMusicBeat(); });
    soundEngine.join();
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.75f);
    // The pending beat is taken here: the time becomes zero, not 0.1, as this update's own step is
    // dropped.
    audio.VUpdate(0.1f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.0f);
    audio.VUpdate(0.1f);
    EXPECT_EQ(audio.VGetTimeSinceBeat(), 0.1f);
}

TEST(AudioLogic, TheLiveInstanceIsPublished)
{
    EXPECT_EQ(Hx::IAudioBeat::GetInstance(), nullptr);
    {
        Vo::AudioLogic audio;
        EXPECT_EQ(Hx::IAudioBeat::GetInstance(), &audio);
        EXPECT_STREQ(audio.VName(), "AudioLogic");
    }
    EXPECT_EQ(Hx::IAudioBeat::GetInstance(), nullptr);
}

} // namespace
