#pragma once
#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "frontend/AchievementDisplayComponent.h"
#include "gamecore/GameEventDispatcher.h"
#include "frontend/PlayerData.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/core/Singleton.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/levels/Factory.h"
#include "tests/audio/ToneFile.h"
#include "tests/frontend/MenuFactory.h"
#include "tests/frontend/UserHome.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>

// The tracker between the game-event dispatcher, the save data and the announcer, in a user
// home of its own, with the pop-up's blueprint and the sound system on the loopback: the
// pop-up's sound is a looping tone, so each post leaves one more voice.
class FeedbackWorld : public ::testing::Test
{
protected:
    void SetUp() override
    {
        core = Hx::Core::Create();
        // The factory reads the game's configuration; the rest runs in the user's folder.
        std::filesystem::current_path(TARVIC_SOURCE_DIR "/content");
        SetUpMenuFactory(factory);
        std::filesystem::current_path(user.folder.path);
        factory.RegisterComponent("Vo::AchievementDisplayComponent", Hx::CID_AchievementDisplayComponent,
                                  new Hx::ComponentCreator<Vo::AchievementDisplayComponent>);
        factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/feedback.xml");
        graphics.backBufferSize[0] = 1280.0f;
        graphics.backBufferSize[1] = 720.0f;
        RandomSeed(12345, 678, 0, 0);
        player.emplace();
        tracking.emplace();
    }

    void TearDown() override
    {
        tracking.reset();
        player.reset();
        factory.DestroyAllGameObjects();
        factory.VShutdown();
        if (sound().GetManager())
            sound().VShutdown();
        Hx::Singleton<Hx::GhostEngine_>::Destroy();
        Hx::Core::Destroy();
    }

    static Hx::GhostEngine_& sound() { return *Hx::GhostEngine_::GetInstance(); }

    void StartSound()
    {
        WriteToneFile(user.folder.path + "/pop.wav", 48000, 0.5, 880.0);
        user.folder.Write(
            "Init.bnk", "<SoundBank><Bus name=\"master\"/><Bus name=\"sfx\" parent=\"master\"/></SoundBank>");
        user.folder.Write("Popup.bnk",
                          "<SoundBank><Sound name=\"pop\" file=\"pop.wav\" bus=\"sfx\" loop=\"true\"/>"
                          "<Event name=\"Play_Pop\" id=\"0xE0631744\"><Play sound=\"pop\"/></Event>"
                          "</SoundBank>");
        user.folder.Write("config/core_config.ini",
                          "[GhostEngine]\nBasePath=" + user.folder.path + "\nBanks=Popup.bnk\n");
        Hx::ConfigFile config("core_config");
        config.SetSection("GhostEngine");
        sound().VReadConfig(config);
        Snd::InitSettings settings;
        settings.output = Snd::Output::Loopback;
        settings.sampleRate = 48000;
        sound().SetOutputSettings(settings);
        sound().VInitialize();
    }

    size_t Voices() { return sound().GetManager() ? sound().GetManager()->GetEngine().GetVoiceCount() : 0; }

    // The next announcer line, as the announcer takes it from its queue.
    Vo::AudioLogic::AnnouncerEntry NextLine()
    {
        audio.VUpdate(2.0f);
        audio.VUpdate(0.0f);
        return audio.GetCurrentAnnouncerEntry();
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Hx::Core* core = nullptr;
    Hx::Factory_ factory;
    Vo::GraphicsManager_ graphics;
    Vo::GameEventDispatcher events;
    Vo::AudioLogic audio;
    std::optional<Vo::PlayerData> player;
    std::optional<Vo::PlayerFeedbackTracking> tracking;
};
