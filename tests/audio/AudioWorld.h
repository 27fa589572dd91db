#pragma once
#include "tests/audio/SoundFixture.h"
#include "tests/hexmoor/FakeTimeSource.h"
#include "tests/hexmoor/ObjectWorld.h"

#include "audio/AudioLogic.h"
#include "audio/GhostEngine_.h"
#include "audio/OneShotRadiusAudioLogic.h"
#include "audio/Phantom.h"
#include "audio/TunnelReverbLogic.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Singleton.h"
#include "hexmoor/math/InterpolatorSystem.h"

// The process's sound system with its audio logic, mixing to the loopback, among the systems
// the audio logic and the emitters reach: the objects with the audio types registered, the
// renderer's current camera and the ramp clock. A frame runs them in the main loop's order:
// components, sound, interpolators.
class AudioWorld : public SoundFixture
{
protected:
    void SetUp() override
    {
        world.factory.RegisterComponent("Hx::Phantom", Hx::CID_Phantom,
                                        new Hx::ComponentCreator<Hx::Phantom>);
        world.factory.RegisterComponent("TunnelReverbLogic", Hx::CID_TunnelReverbLogic,
                                        new Hx::ComponentCreator<TunnelReverbLogic>);
        world.factory.RegisterComponent("OneShotRadiusAudioLogic", Hx::CID_OneShotRadiusAudioLogic,
                                        new Hx::ComponentCreator<OneShotRadiusAudioLogic>);
    }

    void TearDown() override
    {
        // Emitters stop their sounds while the engine still runs.
        world.factory.DestroyAllGameObjects();
        if (system.GetManager())
            system.VShutdown();
        // The engine's reports come to this fixture, which goes now.
        Hx::Singleton<Hx::GhostEngine_>::Destroy();
    }

    // Configures the factory (objects from blueprints) and starts the sound system and its
    // audio logic.
    void StartSystem(const std::string& basePath, const std::string& banks,
                     const Snd::InitSettings* settings = nullptr)
    {
        folder.Write("config/core_config.ini", "[Factory]\nObjectInFormat=xml\n[GhostEngine]\nBasePath=" +
                                                   basePath + "\nBanks=" + banks + "\n");
        Hx::ConfigFile file("core_config");
        file.SetSection(world.factory.VName());
        world.factory.VReadConfig(file);
        file.SetSection("GhostEngine");
        system.VReadConfig(file);
        system.SetOutputSettings(settings ? *settings : LoopbackSettings());
        system.SetAudioSubsystem(new Vo::AudioLogic);
        system.VInitialize();
    }

    Vo::AudioLogic& Audio() { return *system.GetAudioSubsystem(); }
    Snd::SoundEngine& Engine() { return system.GetManager()->GetEngine(); }

    // A camera at the position whose right, up and backward axes are these, made the
    // renderer's current camera.
    Hx::GameObject* MakeCamera(const Hx::Vec3& position, const Hx::Vec3& right = {1, 0, 0},
                               const Hx::Vec3& up = {0, 0, 1}, const Hx::Vec3& back = {0, -1, 0})
    {
        Hx::GameObject* camera = world.factory.CreateGameObject();
        camera->GetTransform().SetPos(position);
        camera->GetTransform().SetOrient(Hx::Mtx33(right, up, back));
        graphics.cameraObject = camera->GetHandle();
        return camera;
    }

    // Frames of 1/60 s: the game's updates and the samples of each frame.
    Level Frames(int frames, std::vector<float>* keep = nullptr, std::vector<Level>* perFrame = nullptr)
    {
        const float dt = 1.0f / 60.0f;
        double left = 0.0;
        double right = 0.0;
        std::vector<float> samples(FrameSamples * 2);
        for (int i = 0; i < frames; ++i)
        {
            clock.Advance(dt);
            world.components.VUpdate(dt);
            system.VUpdate(dt);
            Hx::InterpolatorSystem::GetInstance()->VUpdate(dt);
            Engine().RenderSamples(samples.data(), FrameSamples);
            Level frame;
            for (unsigned s = 0; s < FrameSamples; ++s)
            {
                frame.left += samples[2 * s] * samples[2 * s];
                frame.right += samples[2 * s + 1] * samples[2 * s + 1];
            }
            left += frame.left;
            right += frame.right;
            if (perFrame)
                perFrame->push_back(
                    Level{std::sqrt(frame.left / FrameSamples), std::sqrt(frame.right / FrameSamples)});
            if (keep)
                keep->insert(keep->end(), samples.begin(), samples.end());
        }
        const double count = static_cast<double>(frames) * FrameSamples;
        return Level{std::sqrt(left / count), std::sqrt(right / count)};
    }

    FakeTimeSource clock;
    struct CoreLife
    {
        CoreLife() { Hx::Core::Create(); }
        ~CoreLife() { Hx::Core::Destroy(); }
    } core;
    ObjectWorld world;
    Vo::GraphicsManager_ graphics;
    Hx::GhostEngine_& system = *Hx::GhostEngine_::GetInstance();
};
