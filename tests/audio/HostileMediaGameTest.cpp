#include "tests/hexmoor/TempFolder.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <sndfile.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// A data tree that mirrors content/: folders made afresh, files linked, but for the files a
// test puts in place of the game's own (or beside them).
void MirrorContent(const fs::path& root, const std::map<std::string, std::string>& ownFiles)
{
    const fs::path content = TARVIC_SOURCE_DIR "/content";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
    {
        const fs::path relative = fs::relative(entry.path(), content);
        if (entry.is_directory())
            fs::create_directories(root / relative);
        else if (!ownFiles.count(relative.generic_string()))
            fs::create_symlink(entry.path(), root / relative);
    }
    for (const auto& [relative, bytes] : ownFiles)
    {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative, std::ios::binary) << bytes;
    }
}

struct GameRun
{
    int status = -1;
    long maxRssKb = 0;
    std::string log;
};

// The game from its start on the tree for 600 fixed frames, its largest resident size taken
// from the kernel's account of the child.
GameRun RunGame(const fs::path& root)
{
    fs::create_directories(root / "home");
    const std::string command =
        "cd '" + root.string() + "' && HOME='" + (root / "home").string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 exec timeout -k 10 300 '" TARVIC_EXECUTABLE
        "' --data data --fixed-step --frames 600 >log.txt 2>&1";
    const char* arguments[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    GameRun run;
    pid_t child = 0;
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(arguments), environ) != 0)
        return run;
    rusage usage{};
    int status = 0;
    if (wait4(child, &status, 0, &usage) == child)
    {
        run.status = status;
        run.maxRssKb = usage.ru_maxrss;
    }
    run.log = ReadFile(root / "log.txt");
    return run;
}

size_t LinesWith(const std::string& log, const std::string& text)
{
    size_t count = 0;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);)
        count += line.find(text) != std::string::npos;
    return count;
}

// Runs the game on the plain tree and on the tree with the hostile files; the second must end
// normally within 100 MB of the first and tell of `named` on exactly one line.
void ExpectRunsLikeThePlainTree(const std::map<std::string, std::string>& plain,
                                const std::map<std::string, std::string>& hostile, const std::string& named)
{
    TempFolder folder;
    MirrorContent(fs::path(folder.path) / "plain" / "data", plain);
    MirrorContent(fs::path(folder.path) / "hostile" / "data", hostile);
    const GameRun before = RunGame(fs::path(folder.path) / "plain");
    ASSERT_TRUE(WIFEXITED(before.status) && WEXITSTATUS(before.status) == 0) << before.log;
    const GameRun after = RunGame(fs::path(folder.path) / "hostile");
    std::cout << "largest resident size: " << before.maxRssKb << " KB plain, " << after.maxRssKb
              << " KB hostile\n";
    ASSERT_TRUE(WIFEXITED(after.status)) << after.log;
    EXPECT_EQ(WEXITSTATUS(after.status), 0) << after.log;
    EXPECT_LE(after.maxRssKb, before.maxRssKb + 100 * 1024) << "plain " << before.maxRssKb << " KB";
    EXPECT_EQ(LinesWith(after.log, named), 1u) << after.log;
}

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
    std::string bytes = ReadFile(path);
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
    std::string bytes = ReadFile(path);
    bytes[8 + 13] = static_cast<char>(bytes[8 + 13] & 0xF0);
    bytes.replace(8 + 14, 4, std::string(4, '\0'));
    return bytes;
}

// The menu's music plays from the splash on: its base stem damaged, the other stems play on
// and the damaged one is told once, where before the stream spun before the first frame.
TEST(HostileMediaGame, ADamagedMusicStemIsToldOnceAndTheGameRunsOn)
{
    TempFolder scratch;
    ExpectRunsLikeThePlainTree({}, {{"sound/music/menu_base.wav", DamagedOgg(scratch.path)}},
                               "menu_base.wav");
}

// Every bank loads at the start: a sound whose header hides its length is cut at the cap
// and told once, where before its buffer was sized from the header (3.7 GB).
TEST(HostileMediaGame, ASoundFileWithoutALengthIsCutAtTheCapAndTheGameRunsOn)
{
    TempFolder scratch;
    ExpectRunsLikeThePlainTree({}, {{"sound/world/whoosh.wav", FlacWithoutLength(scratch.path)}},
                               "whoosh.wav");
}

// The serpent beside the start of a race: its armature file of 200 actions of 2^20 frames
// (5.6 KB asking for 6.7 GB of keys) is refused once, and the race runs on.
TEST(HostileMediaGame, AnArmatureAskingForGigabytesIsRefusedAndTheRaceRunsOn)
{
    std::string level = ReadFile(TARVIC_SOURCE_DIR "/tests/data/levels/race_straight.xml");
    level.insert(
        level.find("    </GameObjects>"),
        "      <GameObject blueprint=\"Serpent\"><Components><Transform><Vector3 name=\"position\"><Float "
        "value=\"3\" /><Float value=\"-70\" /><Float value=\"0.3\" /></Vector3></Transform></Components>"
        "</GameObject>\n");
    std::string config = ReadFile(TARVIC_SOURCE_DIR "/content/config/tarvic.ini");
    config.replace(config.find("InitialLevel=SplashLevel"), 24, "InitialLevel=CampaignLevel");
    const std::map<std::string, std::string> race = {
        {"config/tarvic.ini", config},
        {"LevelSets/levelsets.manifest", "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"serpent\"\n"},
        {"LevelSets/serpent.xml",
         "<?xml version=\"1.0\" ?>\n<Object name=\"Serpent Test\">\n"
         "  <String name=\"description\">The straight with a serpent</String>\n"
         "  <Object name=\"Serpent Straight\">\n"
         "    <Integer name=\"hx_level\" value=\"0\" />\n"
         "    <String name=\"xml_file\">serpent_straight.xml</String>\n"
         "    <Integer name=\"music\" value=\"3\" />\n"
         "    <Integer name=\"score_style\" value=\"1\" />\n  </Object>\n</Object>\n"},
        {"Levels/serpent_straight.xml", level}};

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
    ExpectRunsLikeThePlainTree(race, hostile, "keys");
}

} // namespace
