#include "tests/audio/SoundFixture.h"

#include "platform/sound/SampleCache.h"

#include <AL/al.h>
#include <algorithm>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sndfile.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

// Every page of audio (granule position past 0) gets one byte flipped in its body: the
// checksums fail, so the file opens with its headers whole but gives no samples at all.
void DamageOggAudio(std::string& bytes)
{
    for (size_t page = bytes.find("OggS"); page != std::string::npos; page = bytes.find("OggS", page + 4))
    {
        uint64_t granule = 0;
        std::memcpy(&granule, bytes.data() + page + 6, sizeof granule);
        const size_t body = page + 27 + static_cast<uint8_t>(bytes[page + 26]);
        if (granule != 0 && granule != ~uint64_t{0} && body + 4 < bytes.size())
            bytes[body + 4] = static_cast<char>(bytes[body + 4] ^ 0xFF);
    }
}

// Silence in a FLAC file whose header then says it does not know its length.
void WriteFlacWithoutLength(const std::string& path, int sampleRate, int channels, sf_count_t frames)
{
    SF_INFO info{};
    info.samplerate = sampleRate;
    info.channels = channels;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    const std::vector<short> silence(static_cast<size_t>(65536 * channels), 0);
    for (sf_count_t written = 0; written < frames; written += 65536)
        sf_writef_short(file, silence.data(), std::min<sf_count_t>(65536, frames - written));
    sf_close(file);

    std::FILE* out = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(out, nullptr);
    // STREAMINFO follows the magic and its block header; its 36-bit sample count ends it at
    // the low four bits of byte 13 and bytes 14 to 17.
    uint8_t info13 = 0;
    std::fseek(out, 8 + 13, SEEK_SET);
    ASSERT_EQ(std::fread(&info13, 1, 1, out), 1u);
    info13 &= 0xF0;
    const uint8_t zeros[4] = {};
    std::fseek(out, 8 + 13, SEEK_SET);
    std::fwrite(&info13, 1, 1, out);
    std::fwrite(zeros, 1, 4, out);
    std::fclose(out);
}

// Address space of the process kept within `extra` bytes of what it has now, while it lives:
// a reader that trusts a header fails instead of taking the machine's memory.
class AddressSpaceCap
{
public:
    explicit AddressSpaceCap(rlim_t extra)
    {
        getrlimit(RLIMIT_AS, &previous);
        long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm)
        {
            if (std::fscanf(statm, "%ld", &pages) != 1)
                pages = 0;
            std::fclose(statm);
        }
        rlimit capped = previous;
        capped.rlim_cur = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + extra;
        if (previous.rlim_max != RLIM_INFINITY && capped.rlim_cur > previous.rlim_max)
            capped.rlim_cur = previous.rlim_max;
        setrlimit(RLIMIT_AS, &capped);
    }
    ~AddressSpaceCap() { setrlimit(RLIMIT_AS, &previous); }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

private:
    rlimit previous{};
};

ALint BufferBytes(unsigned buffer)
{
    ALint size = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    return size;
}

class HostileSoundFileTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        // A stream that spins for ever fails the test rather than the whole run.
        alarm(60);
        WriteTone("tone.wav", 1.0, 440.0);
        WriteTone("damaged.ogg", 0.5, 440.0);
        std::ifstream in(folder.path + "/damaged.ogg", std::ios::binary);
        std::string ogg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        DamageOggAudio(ogg);
        folder.Write("damaged.ogg", ogg);
        Start();
        engine.RegisterGameObj(100, "Dummy");
    }

    void TearDown() override { alarm(0); }
};

TEST_F(HostileSoundFileTest, ALoopingStemThatGivesNoSamplesStopsWithOneMessage)
{
    Load("music.bnk", R"(<SoundBank>
  <MusicTrack name="broken" tempo="120" beatsPerBar="4"><Stem name="base" file="damaged.ogg"/></MusicTrack>
  <MusicTrack name="mixed" tempo="120" beatsPerBar="4">
    <Stem name="base" file="tone.wav"/><Stem name="Boost" file="damaged.ogg"/>
  </MusicTrack>
  <Event name="Play_Broken"><PlayMusic track="broken"/></Event>
  <Event name="Play_Mixed"><PlayMusic track="mixed"/></Event>
</SoundBank>)");
    ASSERT_TRUE(reports.empty()) << reports.front();

    engine.PostEvent("Play_Broken", 100);
    Render(30);
    engine.PostEvent("Play_Broken", 100);
    Render(30);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("damaged.ogg"), std::string::npos) << reports[0];
    EXPECT_EQ(engine.GetVoiceCount(), 0u);

    // The whole stems of a track play on without the damaged one.
    engine.PostEvent("Play_Mixed", 100);
    Render(2);
    EXPECT_GT(Render(30).Both(), 0.05);
    EXPECT_EQ(engine.GetVoiceCount(), 1u);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("damaged.ogg"), std::string::npos) << reports[1];
}

// 8 channels at 384 kHz, a quarter of a second long, with no length in the header: trusting
// the header (300 s of it) would take 3.7 GB; the samples decoded are 96,000 frames, mixed to
// one channel of floats.
TEST_F(HostileSoundFileTest, ASoundWithoutALengthTakesOnlyWhatIsDecoded)
{
    WriteFlacWithoutLength(folder.path + "/lie.flac", 384000, 8, 96000);
    Snd::SampleCache cache;
    std::string error;
    unsigned buffer = 0;
    {
        AddressSpaceCap cap(size_t{1} << 30);
        buffer = cache.Acquire(folder.path + "/lie.flac", false, error);
    }
    ASSERT_NE(buffer, 0u) << error;
    EXPECT_EQ(error, "");
    EXPECT_EQ(BufferBytes(buffer), 96000 * 4);
    cache.Clear();
}

// 64 MB of floats hold 16,777,216 samples: 2,097,152 frames of eight channels, which the
// buffer keeps (mixed to one channel, 8 MB); 2.5 million frames are more than that.
TEST_F(HostileSoundFileTest, ASoundPastTheCapIsCutWithAMessage)
{
    WriteFlacWithoutLength(folder.path + "/long.flac", 384000, 8, 2500000);
    Snd::SampleCache cache;
    std::string error;
    const unsigned buffer = cache.Acquire(folder.path + "/long.flac", true, error);
    ASSERT_NE(buffer, 0u) << error;
    EXPECT_EQ(BufferBytes(buffer), 2097152 * 4);
    EXPECT_NE(error.find("64 MB"), std::string::npos) << error;
    cache.Clear();

    Load("long.bnk", R"(<SoundBank><Sound name="long" file="long.flac"/></SoundBank>)");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("sound \"long\" of bank long.bnk: "), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("64 MB"), std::string::npos) << reports[0];
}

} // namespace
