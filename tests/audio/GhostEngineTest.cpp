/*
 * Runs the game's sound system against a loopback output and measures the samples it mixes, so
 * that panning, silence and loudness can be checked without a sound card. The fixture writes tones
 * and banks into a temporary folder, and a test then starts the system, links cameras, emitters or
 * events to it, and steps it with Frames. Updating and rendering happen in lockstep there, so a
 * change made to an object is heard only after further frames. Most checks therefore let a few
 * frames pass before they measure, and compare one side with the other rather than with exact
 * levels.
 */
#include "tests/audio/SoundFixture.h"
#include "tests/hexmoor/ObjectWorld.h"

#include "audio/GhostEngine_.h"
#include "hexmoor/core/ConfigFile.h"
#include "platform/sound/NameHash.h"

#include <cmath>
#include <limits>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Declares the sfx bus that the sounds of the effects bank name. The emitter test overwrites this
// file with a bank that holds only a game parameter.
const char* const InitBank = R"(<SoundBank>
  <Bus name="master"/>
  <Bus name="sfx" parent="master"/>
</SoundBank>)";

// The hum loops and is placed in 3D, so it plays until stopped and can be panned; the blip has
// neither attribute and ends by itself after its 0.1 s tone.
const char* const EffectsBank = R"(<SoundBank>
  <Sound name="hum" file="hum.wav" bus="sfx" loop="true" positioning="3d" minDistance="1" maxDistance="100"/>
  <Sound name="blip" file="blip.wav" bus="sfx"/>
  <Event name="Play_Hum"><Play sound="hum"/></Event>
  <Event name="Play_Blip"><Play sound="blip"/></Event>
</SoundBank>)";

// The sound system as start-up makes it, mixing to the loopback, in a data tree of its own
// with a camera object to listen from.
class GhostEngineTest : public SoundFixture
{
protected:
    // Only the files are made here. Starting is left to the tests, because some change a bank or
    // the output settings first.
    void SetUp() override
    {
        WriteTone("hum.wav", 1.0, 440.0);
        WriteTone("blip.wav", 0.1, 440.0);
        folder.Write("Init.bnk", InitBank);
        folder.Write("Effects.bnk", EffectsBank);
    }

    void TearDown() override
    {
        // The banks test starts systems of its own and leaves this one unstarted, hence the check.
        // After the playing ids test the manager is still there, so VShutdown runs a second time
        // and has to bear it.
        if (system.GetManager())
            system.VShutdown();
    }

    // Configures and starts the system with these settings (none: missing).
    void StartSystem(const char* basePath, const char* banks)
    {
        std::string config = "[GhostEngine]\n";
        // A null leaves the key out of the file altogether, while an empty string writes the key
        // with no value; the banks test shows that the two lead to different loads.
        if (basePath)
            config += std::string("BasePath=") + basePath + "\n";
        if (banks)
            config += std::string("Banks=") + banks + "\n";
        folder.Write("config/core_config.ini", config);
        Hx::ConfigFile file("core_config");
        file.SetSection("GhostEngine");
        system.VReadConfig(file);
        // The loopback has to be chosen before VInitialize, which starts the engine with the
        // settings it finds.
        system.SetOutputSettings(LoopbackSettings());
        system.VInitialize();
    }

    // Needs a system that has been initialized. It still works after VShutdown, which the playing
    // ids test relies on to render the silence that follows.
    Snd::SoundEngine& Engine() { return system.GetManager()->GetEngine(); }

    // A frame of the sound system and its samples.
    Level Frames(int frames)
    {
        Level sum;
        for (int i = 0; i < frames; ++i)
        {
            // Updating before rendering lets the positions and parameters of this frame reach its
            // own samples.
            system.VUpdate(1.0f / 60.0f);
            std::vector<float> samples(FrameSamples * 2);
            Engine().RenderSamples(samples.data(), FrameSamples);
            for (unsigned s = 0; s < FrameSamples; ++s)
            {
                // Samples are interleaved, left at even and right at odd indices; their squares
                // are summed here.
                sum.left += samples[2 * s] * samples[2 * s];
                sum.right += samples[2 * s + 1] * samples[2 * s + 1];
            }
        }
        // The result is the root mean square of each side: left samples 0.3 and 0.4 would give
        // sqrt((0.09 + 0.16) / 2), about 0.35. With frames at 0 this would divide zero by zero, so
        // callers pass at least 1.
        const double count = static_cast<double>(frames) * FrameSamples;
        return Level{std::sqrt(sum.left / count), std::sqrt(sum.right / count)};
    }

    // A camera at the origin whose right, up and backward axes are these columns.
    Hx::GameObject* MakeCamera(const Hx::Vec3& right, const Hx::Vec3& up, const Hx::Vec3& back)
    {
        Hx::GameObject* camera = world.factory.CreateGameObject();
        camera->GetTransform().SetOrient(Hx::Mtx33(right, up, back));
        // The newest camera becomes the listener; one made earlier stays in the world but is no
        // longer listened from.
        system.SetListenerObject(camera->GetHandle());
        return camera;
    }

    // Declared before the system so that it is destroyed after it: the system refers to objects of
    // this world.
    ObjectWorld world;
    Hx::GhostEngine_ system;
};

TEST_F(GhostEngineTest, ASoundOnTheCamerasLeftIsLouderOnTheLeft)
{
    StartSystem(folder.path.c_str(), "Effects.bnk");
    const struct
    {
        const char* camera;
        Hx::Vec3 right, up, back;
        Hx::Vec3 leftOfCamera;
    } cases[] = {
        // Looking down -Z with +Y up: the left is -X.
        {"down -Z", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-10, 0, 0}},
        // The game's usual camera: +Z up, looking along +Y; the left is -X.
        {"along +Y", {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, {-10, 0, 0}},
        // Turned round to look along -Y: the left is +X.
        {"along -Y", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}, {10, 0, 0}},
        // Looking along +X with +Z up: the left is +Y.
        {"along +X", {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 10, 0}},
    };
    // Raised before use, so the ids run from 2 to 9 over four cases of two sides, and no sound
    // inherits the position of an earlier one.
    Snd::GameObjectId object = 1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.camera);
        MakeCamera(c.right, c.up, c.back);
        // A side of -1 mirrors the source through the camera to its right, so a constant bias to
        // one channel cannot pass.
        for (const float side : {1.0f, -1.0f})
        {
            system.RegisterGameObject(++object, "hum");
            Engine().SetPosition(
                object,
                Snd::Vector{side * c.leftOfCamera.x, side * c.leftOfCamera.y, side * c.leftOfCamera.z},
                Snd::Vector{0, 0, 1});
            const Snd::PlayingId id = system.PostEvent(Snd::HashName("Play_Hum"), object);
            Frames(3);
            const Level level = Frames(10);
            if (side > 0.0f)
                EXPECT_GT(level.left, 2.0 * level.right) << level.left << " " << level.right;
            else
                EXPECT_GT(level.right, 2.0 * level.left) << level.left << " " << level.right;
            // The hum loops, so without this it would be mixed into the next measurement.
            Engine().StopPlayingID(id, 0.0f);
        }
    }
}

// The facing is turned by half a circle along with the bad number, so a listener that accepted it
// would swap the loud side and fail the comparison.
TEST_F(GhostEngineTest, AListenerWithAnUnsoundNumberKeepsItsLastPlace)
{
    StartSystem(folder.path.c_str(), "Effects.bnk");
    Hx::GameObject* camera = MakeCamera({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    system.RegisterGameObject(7, "hum");
    Engine().SetPosition(7, Snd::Vector{-10, 0, 0}, Snd::Vector{0, 0, 1});
    system.PostEvent(Snd::HashName("Play_Hum"), 7);
    Frames(3);
    const Level before = Frames(5);
    ASSERT_GT(before.left, 2.0 * before.right);
    // The smallest denormal is finite, so a check for finiteness alone would let it through.
    for (const float bad : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::denorm_min()})
    {
        // Turned round, but with one bad number: the old facing stays.
        camera->GetTransform().SetOrient(Hx::Mtx33({-1, 0, 0}, {0, 1, bad}, {0, 0, -1}));
        Frames(3);
        const Level level = Frames(5);
        EXPECT_NEAR(level.left, before.left, 0.01 * before.left);
        // The tolerance comes from the louder left side, as one percent of the faint right side
        // would be too strict.
        EXPECT_NEAR(level.right, before.right, 0.01 * before.left);
    }
    // The same turn without the bad number is accepted, which shows that only the number held the
    // listener back.
    camera->GetTransform().SetOrient(Hx::Mtx33({-1, 0, 0}, {0, 1, 0}, {0, 0, -1}));
    Frames(3);
    const Level turned = Frames(5);
    EXPECT_GT(turned.right, 2.0 * turned.left);
}

TEST_F(GhostEngineTest, TheBanksSettingNamesTheBanksLoadedAfterInit)
{
    folder.Write("Other.bnk", "<SoundBank/>");
    // The loaded names come from the engine's catalog, the tried ones from the manager's bank map,
    // which also keeps a name whose load failed. The second case has two spaces between its names,
    // which must not yield an empty third one.
    const struct
    {
        const char* banks;
        std::vector<std::string> loaded;
        std::vector<std::string> tried;
    } cases[] = {
        {"", {"Init.bnk"}, {"Init.bnk"}},
        {"Effects.bnk  Other.bnk",
         {"Effects.bnk", "Init.bnk", "Other.bnk"},
         {"Effects.bnk", "Init.bnk", "Other.bnk"}},
        {nullptr, {"Init.bnk"}, {"Init.bnk", "^_^"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.banks ? c.banks : "missing");
        // A system for each case, so banks of an earlier case cannot show up in the lists.
        Hx::GhostEngine_ sound;
        std::string config = std::string("[GhostEngine]\nBasePath=") + folder.path + "\n";
        if (c.banks)
            config += std::string("Banks=") + c.banks + "\n";
        folder.Write("config/core_config.ini", config);
        Hx::ConfigFile file("core_config");
        file.SetSection("GhostEngine");
        sound.VReadConfig(file);
        sound.SetOutputSettings(LoopbackSettings());
        sound.VInitialize();
        std::vector<std::string> tried;
        for (const auto& [name, id] : sound.GetManager()->GetBankMap())
        {
            tried.push_back(name);
            EXPECT_EQ(id, Snd::HashName(name));
        }
        EXPECT_EQ(tried, c.tried);
        std::vector<std::string> loaded;
        for (const auto& bank : sound.GetManager()->GetEngine().GetCatalog().GetBanks())
            loaded.push_back(bank->name);
        // Sorted so that the order in the catalog does not matter; the expected names are written
        // in byte order.
        std::sort(loaded.begin(), loaded.end());
        EXPECT_EQ(loaded, c.loaded);
        // The last load was the "^_^" that a missing setting leaves.
        if (!c.banks)
        {
            EXPECT_EQ(sound.GetManager()->GetLastBankResult(), Snd::Result::FileNotFound);
        }
        EXPECT_EQ(sound.GetManager()->GetGameObjectMap().at("Dummy"), Hx::GhostEngine_::DefaultObject);
        sound.VShutdown();
    }
}

// Playing ids stay only while their events play, however many events are posted, and
// shutting down stops what still plays.
TEST_F(GhostEngineTest, PlayingIdsAreDroppedWhenTheirEventsEndAndShutdownStopsTheRest)
{
    StartSystem(folder.path.c_str(), "Effects.bnk");
    // The reference is used again after VShutdown, so the manager has to outlive it.
    Hx::Manager& manager = *system.GetManager();
    // Static so that the lambda can count without a capture; set to 0 again below in case the test
    // is repeated in one process.
    static int ends = 0;
    ends = 0;
    const auto count = [](Snd::CallbackType, const Snd::CallbackInfo&) { ++ends; };
    // Object 0 is the default object.
    const Snd::PlayingId hum =
        system.PostEvent(Snd::HashName("Play_Hum"), 0, Snd::Callback_EndOfEvent, count);
    ASSERT_NE(hum, Snd::InvalidPlayingId);
    for (int i = 0; i < 20; ++i)
        EXPECT_NE(system.PostEvent(Snd::HashName("Play_Blip"), 0), Snd::InvalidPlayingId);
    // The hum and 20 blips make 21, of which only the hum was posted with a callback.
    EXPECT_EQ(manager.GetPlayingIds().size(), 21u);
    EXPECT_EQ(manager.GetCallbackPlayingIds().size(), 1u);
    // Twelve updates of 1/60 s are 0.2 s, twice the length of a blip, so just the looping hum is
    // left.
    Frames(12);
    EXPECT_EQ(manager.GetPlayingIds(), std::vector<Snd::PlayingId>{hum});
    EXPECT_EQ(manager.GetCallbackPlayingIds(), std::vector<Snd::PlayingId>{hum});
    EXPECT_GT(Frames(2).Both(), 0.01);

    system.VShutdown();
    EXPECT_TRUE(manager.GetPlayingIds().empty());
    EXPECT_TRUE(manager.GetCallbackPlayingIds().empty());
    EXPECT_EQ(Engine().GetVoiceCount(), 0u);
    EXPECT_LT(Frames(3).Both(), 1e-4);
    EXPECT_FALSE(Engine().IsPlaying(hum));
    // The callback was cancelled before its sound was stopped.
    EXPECT_EQ(ends, 0);
}

TEST_F(GhostEngineTest, AFailedStartIsReportedOnceAndTheGameRunsSilent)
{
    // StartSystem is not used here, since it would put back the working loopback settings. A
    // sample rate of 1 makes the engine's start fail.
    Snd::InitSettings broken = LoopbackSettings();
    broken.sampleRate = 1;
    system.SetOutputSettings(broken);
    // Capturing starts before VInitialize so that its message is counted together with any from
    // the 30 frames and posts after it.
    CaptureStderr();
    system.VInitialize();
    for (int i = 0; i < 30; ++i)
    {
        system.VUpdate(1.0f / 60.0f);
        EXPECT_EQ(system.PostEvent(Snd::HashName("Play_Hum"), 0), Snd::InvalidPlayingId);
    }
    const std::string err = GetCapturedStderr();
    EXPECT_NE(system.GetManager()->GetErrorText().find("cannot mix"), std::string::npos)
        << system.GetManager()->GetErrorText();
    size_t told = 0;
    for (size_t at = err.find("GhostEngine: "); at != std::string::npos;
         at = err.find("GhostEngine: ", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << err;
    EXPECT_NE(err.find("the sound engine did not start"), std::string::npos) << err;
}

// An emitter for the sound system's placement pass.
class TestEmitter : public Hx::ISoundEmitter
{
public:
    Hx::GameObject* VGetEmitterObject() override { return object; }
    bool VIs3D() override { return is3D; }

    // Not owned; the test sets it to an object of the world before linking the emitter.
    Hx::GameObject* object = nullptr;
    bool is3D = true;
};

TEST_F(GhostEngineTest, EmittersFollowTheirObjectsAndFeedTheirChangeOfDistance)
{
    WriteTone("hum.wav", 1.0, 440.0);
    // Must be written before StartSystem loads it. The curve gives full volume for a change of 0
    // or less and silence at 5, so the level heard reveals the value fed.
    folder.Write("Init.bnk", R"(<SoundBank>
  <GameParameter name="emitter_distance">
    <Curve target="volume" sound="hum"><Point x="-100" y="1"/><Point x="0" y="1"/><Point x="5" y="0"/></Curve>
  </GameParameter>
</SoundBank>)");
    StartSystem(folder.path.c_str(), "Effects.bnk");
    const Snd::ParameterId distance = Snd::HashName("emitter_distance");
    system.SetEmitterDistanceParameter(distance);

    Hx::GameObject* camera = MakeCamera({1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    Hx::GameObject* owner = world.factory.CreateGameObject();
    // The camera is at the origin, so the distance is sqrt(9 + 16) = 5.
    owner->GetTransform().SetPos(Hx::Vec3(-3, 0, -4));
    TestEmitter emitter;
    emitter.object = owner;
    // The emitter's sounds play on the id derived from its owner, so this same id is registered,
    // posted to and queried.
    const Snd::GameObjectId id = Hx::GhostEngine_::SoundObjectOf(owner);
    system.RegisterGameObject(id, "emitter");
    system.LinkEmitter(&emitter);
    EXPECT_EQ(system.CountEmitters(), 1);

    // Without a listener nothing is placed.
    system.SetListenerObject(Hx::GameObjectHandle());
    system.VUpdate(0.0f);
    EXPECT_EQ(emitter.lastDistance, 0.0f);

    // The first change of distance is the whole distance: 5.
    system.SetListenerObject(camera->GetHandle());
    system.PostEvent(Snd::HashName("Play_Hum"), id);
    // Starts at a value that neither check expects, so a query that leaves it alone is noticed.
    float change = -1.0f;
    Frames(1);
    EXPECT_FLOAT_EQ(emitter.lastDistance, 5.0f);
    ASSERT_TRUE(Engine().GetRTPCValue(distance, id, change));
    EXPECT_FLOAT_EQ(change, 5.0f);
    // Moving 5 away every frame keeps it at 5, which the curve turns to silence.
    for (int i = 1; i <= 6; ++i)
    {
        // The factors 2 to 7 give distances of 10 to 35 in steps of 5.
        owner->GetTransform().SetPos(Hx::Vec3(-3, 0, -4) * static_cast<float>(i + 1));
        Frames(1);
    }
    EXPECT_FLOAT_EQ(emitter.lastDistance, 35.0f);
    EXPECT_LT(Frames(1).Both(), 1e-3);
    // Standing still, the change is 0: full level, from the left where the object is.
    Frames(2);
    ASSERT_TRUE(Engine().GetRTPCValue(distance, id, change));
    EXPECT_FLOAT_EQ(change, 0.0f);
    const Level still = Frames(5);
    EXPECT_GT(still.Both(), 0.1);
    EXPECT_GT(still.left, 2.0 * still.right);
    // Coming back from 35 to 5 is a change of -30, which the curve keeps at full volume.
    owner->GetTransform().SetPos(Hx::Vec3(-3, 0, -4));
    Frames(2);

    // A 2D emitter is fed the parameter but not placed: moving its object to the right
    // changes nothing of the panning.
    emitter.is3D = false;
    // Also 5 away, so the change of distance stays 0 and the volume full; only the side differs.
    owner->GetTransform().SetPos(Hx::Vec3(3, 0, -4));
    Frames(3);
    const Level unplaced = Frames(5);
    EXPECT_GT(unplaced.left, 2.0 * unplaced.right);
    emitter.is3D = true;
    Frames(3);
    const Level placed = Frames(5);
    EXPECT_GT(placed.right, 2.0 * placed.left);

    // The emitter is a local that is gone before TearDown shuts the system down, so its pointer
    // has to be taken out first.
    system.UnlinkEmitter(&emitter);
    EXPECT_EQ(system.CountEmitters(), 0);
}

} // namespace
