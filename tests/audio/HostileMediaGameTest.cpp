#include "tests/game/HostileGameRun.h"
#include "tests/hexmoor/TempFolder.h"

#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <sndfile.h>
#include <string>
#include <vector>

namespace
{

// A short tone whose audio pages fail their checksums: the headers open, no sample reads.
std::string DamagedOgg(const std::string& folder)
{
    const std::string path = folder + "/tone.ogg";
    SF_INFO info{};
    info.samplerate = 22050;
    info.channels = 1;
    info.format = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> tone(11025);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * static_cast<float>((i / 25) % 2);
    sf_writef_float(file, tone.data(), static_cast<sf_count_t>(tone.size()));
    sf_close(file);
    std::string bytes = HostileGameRun::ReadFile(path);
    for (size_t page = bytes.find("OggS"); page != std::string::npos; page = bytes.find("OggS", page + 4))
    {
        uint64_t granule = 0;
        std::memcpy(&granule, bytes.data() + page + 6, sizeof granule);
        const size_t body = page + 27 + static_cast<uint8_t>(bytes[page + 26]);
        if (granule != 0 && granule != ~uint64_t{0} && body + 4 < bytes.size())
            bytes[body + 4] = static_cast<char>(bytes[body + 4] ^ 0xFF);
    }
    return bytes;
}

// Eight seconds of silence in 8 channels at 384 kHz (98 MB of floats) in a FLAC file whose
// header then says it does not know its length.
std::string FlacWithoutLength(const std::string& folder)
{
    const std::string path = folder + "/long.flac";
    SF_INFO info{};
    info.samplerate = 384000;
    info.channels = 8;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    const std::vector<short> silence(65536 * 8, 0);
    for (int block = 0; block < 8 * 384000 / 65536 + 1; ++block)
        sf_writef_short(file, silence.data(), 65536);
    sf_close(file);
    std::string bytes = HostileGameRun::ReadFile(path);
    bytes[8 + 13] = static_cast<char>(bytes[8 + 13] & 0xF0);
    bytes.replace(8 + 14, 4, std::string(4, '\0'));
    return bytes;
}

// The menu's music plays from the splash on: its base stem damaged, the other stems play on
// and the damaged one is told once, where before the stream spun before the first frame.
TEST(HostileMediaGame, ADamagedMusicStemIsToldOnceAndTheGameRunsOn)
{
    TempFolder scratch;
    HostileGameRun({}, {.data = {{"sound/music/menu_base.wav", DamagedOgg(scratch.path)}}})
        .ExpectRunsLikeThePlainTree({"menu_base.wav"});
}

// Every bank loads at the start: a sound whose header hides its length is cut at the cap
// and told once, where before its buffer was sized from the header (3.7 GB).
TEST(HostileMediaGame, ASoundFileWithoutALengthIsCutAtTheCapAndTheGameRunsOn)
{
    TempFolder scratch;
    HostileGameRun({}, {.data = {{"sound/world/whoosh.wav", FlacWithoutLength(scratch.path)}}})
        .ExpectRunsLikeThePlainTree({"whoosh.wav"});
}

// The serpent beside the start of a race: its armature file of 200 actions of 2^20 frames
// (5.6 KB asking for 6.7 GB of keys) is refused once, and the race runs on.
TEST(HostileMediaGame, AnArmatureAskingForGigabytesIsRefusedAndTheRaceRunsOn)
{
    std::string level = HostileGameRun::ReadFile(TARVIC_SOURCE_DIR "/tests/data/levels/race_straight.xml");
    level.insert(
        level.find("    </GameObjects>"),
        "      <GameObject blueprint=\"Serpent\"><Components><Transform><Vector3 name=\"position\"><Float "
        "value=\"3\" /><Float value=\"-70\" /><Float value=\"0.3\" /></Vector3></Transform></Components>"
        "</GameObject>\n");
    const std::map<std::string, std::string> race = HostileGameRun::OneRaceTree(level);

    std::string armature;
    auto chunk = [&armature](const std::string& name, const std::string& payload)
    {
        const auto size = static_cast<uint32_t>(payload.size());
        armature += name + '\0' + std::string(reinterpret_cast<const char*>(&size), 4) + payload;
    };
    const float bind[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float length = 1.0f;
    const int32_t root = -1;
    chunk("BASEPOSE", std::string("\x01\0\0\0root\0", 9) +
                          std::string(reinterpret_cast<const char*>(bind), 64) +
                          std::string(reinterpret_cast<const char*>(&length), 4) +
                          std::string(reinterpret_cast<const char*>(&root), 4));
    for (int i = 0; i < 200; ++i)
    {
        const int32_t frames = 1 << 20;
        const float rate = 30.0f;
        const int32_t channels = 0;
        chunk("ACTION", "a" + std::to_string(i) + '\0' +
                            std::string(reinterpret_cast<const char*>(&frames), 4) +
                            std::string(reinterpret_cast<const char*>(&rate), 4) +
                            std::string(reinterpret_cast<const char*>(&channels), 4));
    }
    std::map<std::string, std::string> hostile = race;
    hostile["armatures/serpent.arm"] = armature;
    HostileGameRun({.data = race}, {.data = hostile}).ExpectRunsLikeThePlainTree({"keys"});
}

} // namespace
