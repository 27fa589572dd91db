#include "tests/audio/AudioWorld.h"

#include "graphics/components/Light.h"
#include "graphics/components/LightPulse.h"
#include "hexmoor/messages/ChangeMusicMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "levels/TutorialPromptStops.h"
#include "platform/sound/NameHash.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr const char* ContentBanks = "Car.bnk Music.bnk Announcer.bnk World.bnk";

// The game's own banks (content/sound/, made by the build) on the loopback.
class AudioContentTest : public AudioWorld
{
protected:
    void SetUp() override
    {
        AudioWorld::SetUp();
        StartSystem(TARVIC_SOURCE_DIR "/content/sound", ContentBanks);
    }

    static void ChangeMusic(int number)
    {
        Vo::ChangeMusicMessage message(number);
        Hx::Message_System::GetInstance()->Send(&message);
    }

    // The announcer event of a phrase: "play_" and the title's letters and digits.
    static Snd::EventId PhraseEvent(const std::string& title)
    {
        std::string key = "play_";
        for (const char c : title)
            if (std::isalnum(static_cast<unsigned char>(c)))
                key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return Snd::HashName(key);
    }

    const Snd::Catalog& Catalog() { return Engine().GetCatalog(); }
};

TEST_F(AudioContentTest, TheBanksLoadQuietly)
{
    EXPECT_EQ(Catalog().GetBanks().size(), 5u);
    EXPECT_TRUE(reports.empty()) << reports.front();
}

// The phrase table's ids, and the events of the rule, reach an announcer line each.
TEST_F(AudioContentTest, EveryPhraseTheGameCallsHasItsAnnouncerEvent)
{
    const struct
    {
        const char* title;
        Snd::EventId id;
    } numbered[] = {
        {"Barrel Roll", 0xC4129ECB}, {"Overheat", 0xF5879F0A},          {"Inertia Sucks!", 0x682180E9},
        {"Nice Try", 0x30775990},    {"Tarvi-Crashed", 0xDEF687ED},     {"That's Gotta Hurt", 0xEE44FE44},
        {"Wrong Turn", 0xD9CCC420},  {"Error 404", 0xC1EF5910},         {"Farewell", 0x8EAFF06A},
        {"Cheater!", 0xA1186C52},    {"Twist And Shout", 0xA202A329},   {"Neat-o!", 0xFE284DAD},
        {"Nifty", 0xF4C0AED8},       {"Flip It Turnways", 0x0EDE3AA5},  {"Spinn' An' Grinnin'", 0x8C8C6655},
        {"Spin To Win", 0xCBC41049}, {"First Place", 0x2D7E2655},       {"random praise", 0x1700CF0A},
        {"race finish", 0x6AEAAF3B}, {"tutorial complete", 0x78BF841D}, {"countdown 10", 0xBDE0C9F5},
        {"countdown 2", 0x69BE7E44},
    };
    for (const auto& phrase : numbered)
    {
        const Snd::Bank::Event* event = Catalog().FindEvent(phrase.id);
        ASSERT_NE(event, nullptr) << phrase.title;
        EXPECT_FALSE(event->actions.empty()) << phrase.title;
    }
    for (const char* title : {"Checkpoint",
                              "Wheelie",
                              "Nose Wheelie",
                              "Side Wheelie",
                              "Wall Ride",
                              "Ceiling Ride",
                              "Grind",
                              "Ninja",
                              "Cool!!",
                              "Yeah!",
                              "Hold RT for Gas",
                              "Press Space To Jump",
                              "WASD To Rotate the Car",
                              "How to Play",
                              "Go",
                              "Awesome",
                              "Wrecked",
                              "Toasty",
                              "Null-Terminated",
                              "<RAND_CRASHAWESOMEPHRASES>"})
        EXPECT_NE(Catalog().FindEvent(PhraseEvent(title)), nullptr) << title;
}

// The menu's playlist, the first level's and two race tracks, each with its drums, bass and lead
// or melody and the car's four layers beside its base: every stem as long as the base, in whole bars of its
// tempo, so they stay in step loop after loop; and the layer events of each track reach its own stems.
TEST_F(AudioContentTest, TheMusicBankHasThePlaylistsAndTheCarsLayers)
{
    for (const char* event : {"Play_Startup", "Play_Music_Volume_Feedback"})
        EXPECT_NE(Catalog().FindEvent(Snd::HashName(event)), nullptr) << event;
    const struct
    {
        int number;
        const char* track;
        float tempo;
    } playlists[] = {{1, "Menu", 100.0f},
                     {2, "Menu", 100.0f},
                     {3, "Green", 120.0f},
                     {4, "Red", 150.0f},
                     {5, "Blue", 125.0f}};
    for (const auto& playlist : playlists)
    {
        SCOPED_TRACE(playlist.number);
        const Snd::Bank::Event* play =
            Catalog().FindEvent(Snd::HashName(Vo::AudioLogic::MusicEventName(playlist.number)));
        ASSERT_NE(play, nullptr);
        ASSERT_EQ(play->actions.size(), 1u);
        EXPECT_EQ(play->actions[0].type, Snd::Bank::ActionType::PlayMusic);
        EXPECT_EQ(play->actions[0].target, Snd::HashName(playlist.track));

        const Snd::Bank::MusicTrack* music = Catalog().FindTrack(Snd::HashName(playlist.track));
        ASSERT_NE(music, nullptr) << playlist.track;
        EXPECT_EQ(music->tempo, playlist.tempo);
        ASSERT_FALSE(music->stems.empty());
        EXPECT_EQ(music->stems[0].name, "base");
        sf_count_t baseFrames = 0;
        for (const Snd::Bank::Stem& stem : music->stems)
        {
            SF_INFO info{};
            // The engine has named the file from the bank's folder.
            SNDFILE* file = sf_open(stem.file.c_str(), SFM_READ, &info);
            ASSERT_NE(file, nullptr) << stem.file;
            sf_close(file);
            if (stem.name == "base")
                baseFrames = info.frames;
            EXPECT_EQ(info.frames, baseFrames) << stem.file;
            const double bars =
                info.frames / double(info.samplerate) * music->tempo / 60.0 / music->beatsPerBar;
            EXPECT_NEAR(bars, std::round(bars), 1e-6) << stem.file;
            EXPECT_GE(bars, 1.0) << stem.file;
        }
        // A piece, not a tone: its drums, bass and a tune play from the start.
        const auto heard = [music](const std::string& name)
        {
            return std::any_of(music->stems.begin(), music->stems.end(),
                               [&](const Snd::Bank::Stem& stem)
                               { return stem.name == name && stem.gain == 1.0f; });
        };
        EXPECT_TRUE(heard("drums") && heard("bass") && (heard("lead") || heard("melody"))) << playlist.track;
        for (const std::string layer : {"Boost", "Wings", "Alarm", "Jump"})
        {
            bool found = false;
            for (const Snd::Bank::Stem& stem : music->stems)
                found = found || stem.name == layer;
            EXPECT_TRUE(found) << playlist.track << " " << layer;
            for (const std::string change : {"_On", "_Off", ""})
            {
                if ((layer == "Jump") != change.empty())
                    continue;
                const std::string name = "Set_Volume_" + std::string(playlist.track) + "_" + layer + change;
                const Snd::Bank::Event* event = Catalog().FindEvent(Snd::HashName(name));
                ASSERT_NE(event, nullptr) << name;
                for (const Snd::Bank::Action& action : event->actions)
                {
                    EXPECT_EQ(action.type, Snd::Bank::ActionType::SetStemGain) << name;
                    EXPECT_EQ(action.target, Snd::HashName(playlist.track)) << name;
                    EXPECT_EQ(action.detail, Snd::HashName(layer)) << name;
                }
            }
        }
    }
}

// Every sound the game loops, and every stem of a looping track, runs on from its last sample
// into its first no more steeply than between two neighbours of its own: no click each time
// round. The engine's hum once jumped from 0.38 back to 0.00.
TEST_F(AudioContentTest, EveryLoopRunsOnFromItsEndIntoItsStart)
{
    std::vector<std::string> files;
    for (const auto& loaded : Catalog().GetBanks())
    {
        for (const Snd::Bank::Sound& sound : loaded->bank.sounds)
            if (sound.loop)
                files.push_back(sound.file);
        for (const Snd::Bank::MusicTrack& track : loaded->bank.tracks)
            for (const Snd::Bank::Stem& stem : track.stems)
                if (track.loop)
                    files.push_back(stem.file);
    }
    EXPECT_TRUE(std::any_of(files.begin(), files.end(),
                            [](const std::string& file) { return file.ends_with("sfx/car_engine.wav"); }));
    for (const std::string& name : files)
    {
        const std::filesystem::path path =
            std::filesystem::path(name).is_relative()
                ? std::filesystem::path(TARVIC_SOURCE_DIR "/content/sound") / name
                : std::filesystem::path(name);
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << path;
        std::vector<float> frames(static_cast<size_t>(info.frames * info.channels));
        const sf_count_t read = sf_readf_float(file, frames.data(), info.frames);
        sf_close(file);
        ASSERT_EQ(read, info.frames) << path;
        ASSERT_GE(info.frames, 2) << path;
        for (int channel = 0; channel < info.channels; ++channel)
        {
            const auto at = [&](sf_count_t frame)
            { return frames[static_cast<size_t>(frame * info.channels + channel)]; };
            float steepest = 0.0f;
            for (sf_count_t i = 1; i < info.frames; ++i)
                steepest = std::max(steepest, std::fabs(at(i) - at(i - 1)));
            EXPECT_LE(std::fabs(at(0) - at(info.frames - 1)), steepest)
                << path << " channel " << channel << ": from " << at(info.frames - 1) << " back to " << at(0);
        }
    }
}

// A file of the banks read whole: its length in seconds and its loudest sample.
struct SoundFileLevel
{
    double seconds = 0.0;
    float peak = 0.0f;
};

SoundFileLevel ReadLevel(const std::string& name)
{
    const std::filesystem::path path = std::filesystem::path(name).is_relative()
                                           ? std::filesystem::path(TARVIC_SOURCE_DIR "/content/sound") / name
                                           : std::filesystem::path(name);
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr)
    {
        ADD_FAILURE() << path;
        return {};
    }
    std::vector<float> samples(static_cast<size_t>(info.frames * info.channels));
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    EXPECT_EQ(read, info.frames) << path;
    SoundFileLevel level;
    level.seconds = double(info.frames) / info.samplerate;
    for (const float sample : samples)
        level.peak = std::max(level.peak, std::fabs(sample));
    return level;
}

// Every file the banks play, effects, stems and announcer lines, is heard and stays under full
// scale (a recipe that drives or sums its layers too hard clips flat); an announcer line holds
// the announcer for at most 5 s, so none may run longer.
TEST_F(AudioContentTest, EverySoundIsHeardWithoutClippingAndEveryAnnouncerLineFitsItsSlot)
{
    const uint32_t announcer = Snd::HashName("announcer");
    size_t lines = 0;
    for (const auto& loaded : Catalog().GetBanks())
    {
        std::vector<std::pair<std::string, bool>> files;
        for (const Snd::Bank::Sound& sound : loaded->bank.sounds)
            files.emplace_back(sound.file, sound.bus == announcer);
        for (const Snd::Bank::MusicTrack& track : loaded->bank.tracks)
            for (const Snd::Bank::Stem& stem : track.stems)
                files.emplace_back(stem.file, false);
        for (const auto& [file, spoken] : files)
        {
            const SoundFileLevel level = ReadLevel(file);
            EXPECT_GT(level.peak, 0.05f) << file;
            EXPECT_LT(level.peak, 0.99f) << file;
            if (spoken)
            {
                ++lines;
                EXPECT_LE(level.seconds, 5.0) << file;
            }
        }
    }
    EXPECT_GT(lines, 0u);
}

// Music 1 plays at start; 3 takes over at the next bar of the menu's track, the two fading
// across with no gap; then the first level's track beats twice a second, and a pulsing lamp
// peaks on every beat.
TEST_F(AudioContentTest, MusicOneThenThreeCrossFadesAndTheLampsPulseOnTheBeat)
{
    world.factory.RegisterComponent("Light", Hx::CID_Light, new Hx::ComponentCreator<Light>);
    world.factory.RegisterComponent("LightPulse", Hx::CID_LightPulse, new Hx::ComponentCreator<LightPulse>);
    Hx::GameObject* lamp = world.factory.CreateGameObject();
    lamp->AddComponent<Light>()->SetColor(1.0f, 0.7f, 0.4f, 2.0f);
    lamp->AddComponent<LightPulse>()->pulseIntensity = 1.5f;
    lamp->Initialize(0);
    const auto intensity = [lamp]
    { return static_cast<Light*>(lamp->GetComponent(Hx::CID_Light))->GetColor().w; };

    ChangeMusic(1);
    Frames(2);
    EXPECT_EQ(Engine().GetMusicTrack(), Snd::HashName("Menu"));
    const double menu = Frames(60).Both();
    EXPECT_GT(menu, 0.02);

    ChangeMusic(3);
    std::vector<Level> frames;
    int switchedAt = -1;
    for (int frame = 0; frame < 4 * 60; ++frame)
    {
        Frames(1, nullptr, &frames);
        if (switchedAt < 0 && Engine().GetMusicTrack() == Snd::HashName("Green"))
            switchedAt = frame;
    }
    // A bar of the menu's track is 2.4 s; it had played a little over one.
    ASSERT_GE(switchedAt, 0);
    EXPECT_LE(switchedAt, 145);
    // No half second without music.
    for (size_t from = 0; from + 30 <= frames.size(); from += 15)
    {
        double power = 0.0;
        for (size_t i = from; i < from + 30; ++i)
            power += frames[i].Both() * frames[i].Both();
        EXPECT_GT(std::sqrt(power / 30.0), 0.3 * menu) << "quiet from frame " << from;
    }

    std::vector<int> peaks;
    for (int frame = 0; frame < 3 * 60; ++frame)
    {
        Frames(1);
        if (intensity() == 2.0f * 1.5f)
            peaks.push_back(frame);
    }
    ASSERT_EQ(peaks.size(), 6u);
    for (size_t i = 1; i < peaks.size(); ++i)
        EXPECT_NEAR(peaks[i] - peaks[i - 1], 30, 1) << i;
}

// The sound blueprints of the sample level build quietly and sound: the hum to the camera's
// right, the whoosh as the car arrives, the reverb in the tunnel.
TEST_F(AudioContentTest, TheSoundBlueprintsPlaceTheirSounds)
{
    world.factory.AddBlueprint(TARVIC_SOURCE_DIR "/content/Objects/sound.xml");
    testing::internal::CaptureStderr();
    MakeCamera({0, 0, 0});
    // The start-up chime has ended.
    Frames(60);
    Hx::GameObject* hum = world.factory.CreateObject("AmbientHum");
    Hx::GameObject* sphere = world.factory.CreateObject("WhooshSphere");
    Hx::GameObject* tunnel = world.factory.CreateObject("TunnelBox");
    ASSERT_NE(hum, nullptr);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(tunnel, nullptr);
    hum->GetTransform().SetPos({12, 0, 1});
    hum->Initialize(0);
    sphere->GetTransform().SetPos({0, 30, 0});
    sphere->Initialize(0);
    tunnel->GetTransform().SetPos({0, 60, 0});
    tunnel->GetTransform().SetScale({5, 10, 3});
    tunnel->Initialize(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Frames(3);
    const Level level = Frames(10);
    EXPECT_GT(level.right, 2.0 * level.left);
    EXPECT_EQ(Engine().GetVoiceCount(), 1u);

    Hx::GameObject* car = world.factory.CreateGameObject();
    car->NameObject("Car");
    car->GetTransform().SetPos({0, 25, 0});
    Frames(2);
    EXPECT_EQ(Engine().GetVoiceCount(), 2u);

    graphics.cameraObject.getNonConst()->GetTransform().SetPos({0, 65, 0});
    Frames(20);
    float reverb = 0.0f;
    ASSERT_TRUE(
        Engine().GetRTPCValue(Snd::HashName("tunnel_reverb"), Hx::GhostEngine_::DefaultObject, reverb));
    EXPECT_FLOAT_EQ(reverb, 1.0f);
}

// What the car sets and posts by name: the engine's revs raise its pitch over the car's range of
// 0.01 to 1, the boost parameter, the two music state groups with their driving and wrecked
// states, and the engine and horn events its data names.
TEST_F(AudioContentTest, TheCarsParametersStatesAndNamedEventsAreThere)
{
    const Snd::Bank::GameParameter* revs = Catalog().FindParameter(Snd::HashName("engine_revs"));
    ASSERT_NE(revs, nullptr);
    bool pitchRises = false;
    for (const Snd::Bank::Curve& curve : revs->curves)
        if (curve.target == Snd::CurveTarget::Pitch && curve.sound == Snd::HashName("car_engine"))
            pitchRises = curve.Evaluate(1.0f) > 2.0f * curve.Evaluate(0.01f);
    EXPECT_TRUE(pitchRises);
    EXPECT_NE(Catalog().FindParameter(Snd::HashName("boost")), nullptr);
    for (const char* name : {"car_music_state_1", "car_music_state_2"})
    {
        const Snd::Bank::StateGroup* group = Catalog().FindStateGroup(Snd::HashName(name));
        ASSERT_NE(group, nullptr) << name;
        std::vector<std::string> states;
        for (const Snd::Bank::State& state : group->states)
            states.push_back(state.name);
        EXPECT_NE(std::find(states.begin(), states.end(), "driving"), states.end()) << name;
        EXPECT_NE(std::find(states.begin(), states.end(), "wrecked"), states.end()) << name;
    }
    for (const char* event : {"Play_Engine", "Stop_Engine", "Play_Horn", "Stop_Horn"})
        EXPECT_NE(Catalog().FindEvent(Snd::HashName(event)), nullptr) << event;
}

// Every menu action that posts a sound (Story, Controls, Options, Credits, Quit Game, the
// tutorial's start, High Scores, the feedback page, Arcade, Achievements, Main Menu) finds
// its event in the banks.
// Every state an event sets belongs to a group of the loaded banks: the race's music pause
// toggle once named a group no bank holds, and each pause and each leaving of a race logged it.
TEST_F(AudioContentTest, EveryStateAnEventSetsIsInItsGroup)
{
    int set = 0;
    for (const auto& loaded : Catalog().GetBanks())
        for (const Snd::Bank::Event& event : loaded->bank.events)
            for (const Snd::Bank::Action& action : event.actions)
            {
                if (action.type != Snd::Bank::ActionType::SetState)
                    continue;
                ++set;
                const Snd::Bank::StateGroup* group = Catalog().FindStateGroup(action.target);
                ASSERT_NE(group, nullptr) << event.name;
                EXPECT_TRUE(std::any_of(group->states.begin(), group->states.end(),
                                        [&](const Snd::Bank::State& state) {
                                            return state.id == action.detail || state.nameId == action.detail;
                                        }))
                    << event.name;
            }
    EXPECT_GT(set, 0);
}

TEST_F(AudioContentTest, EveryMenuActionsSoundIsInTheBanks)
{
    for (const Snd::EventId id :
         {0x9517FF61u, 0x73D47328u, 0x4889F2C8u, 0xB11256D8u, 0xE540D6CFu, 0x10E964F0u, 0x32BDCC87u,
          0x6D2F177Fu, 0x3AF326B2u, 0x84F25B2Eu, 0xDED94430u})
    {
        const Snd::Bank::Event* event = Catalog().FindEvent(id);
        ASSERT_NE(event, nullptr) << std::hex << id;
        EXPECT_FALSE(event->actions.empty()) << std::hex << id;
    }
}

// The levels after the tutorial end each of the prompt's spoken lines by its own stop event,
// in the prompt's order: each case's pad lines, then its keyboard lines.
TEST_F(AudioContentTest, EachTutorialPromptLineHasItsStopEvent)
{
    const Snd::EventId lines[] = {0xAF9B597B, 0x98E5DFB7, 0x4FC21801, 0xD4D4ACD9, 0x5B8F8300, 0x9B51AA2F,
                                  0xFAA6CB99, 0xED57ACFF, 0xDF781527, 0xECC53A93, 0x72700DB7, 0x60DBE0FE,
                                  0xAC60F433, 0x0D1FC1BD, 0xCD899A77, 0x4595F498};
    ASSERT_EQ(std::size(lines), std::size(Vo::TutorialPromptStops));
    for (size_t i = 0; i < std::size(lines); ++i)
    {
        SCOPED_TRACE(i);
        const Snd::Bank::Event* line = Catalog().FindEvent(lines[i]);
        const Snd::Bank::Event* stop = Catalog().FindEvent(Vo::TutorialPromptStops[i]);
        ASSERT_NE(line, nullptr);
        ASSERT_NE(stop, nullptr);
        ASSERT_EQ(line->actions.size(), 1u);
        ASSERT_EQ(stop->actions.size(), 1u);
        EXPECT_EQ(stop->actions[0].type, Snd::Bank::ActionType::Stop);
        EXPECT_TRUE(stop->actions[0].global);
        EXPECT_EQ(stop->actions[0].target, line->actions[0].target);
    }
}

} // namespace
