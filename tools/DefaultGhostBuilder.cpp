// Races the run from which a level's shipped ghosts are made (build_rival_ghosts): the game
// races the level of the data tree with its recorded drive, headless and undrawn at a fixed
// step, on a tree of links to the data tree whose only level set holds the level and which
// ships no score tables, so the run takes the first local place and its ghost is written. The
// run's ghost goes to RUN_FILE and its race time to TIME_FILE, which the tests compare with the
// time of the table's first row.
// Usage: build_default_ghost GAME DATA_DIR SET_FILE LEVEL_KEY LEVEL_CLASS DRIVE WORK_DIR RUN_FILE
//                            TIME_FILE
#include "levels/GhostFile.h"
#include "levels/ReplayRecording.h"
#include "tools/OneLevelSet.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Links to every entry of `from` but those named in `own`.
void LinkAllBut(const fs::path& from, const fs::path& to, const std::vector<std::string>& own)
{
    fs::create_directories(to);
    for (const fs::directory_entry& entry : fs::directory_iterator(from))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(own.begin(), own.end(), name) == own.end())
            fs::create_symlink(fs::absolute(entry.path()), to / name);
    }
}

// The tree the game races on: the data tree's own files, but for the one-level set, the
// start in the level's class without web traffic, and no shipped score tables.
void MakeTree(const fs::path& data, const fs::path& tree, const std::string& setFile, const std::string& key,
              const std::string& levelClass)
{
    LinkAllBut(data, tree, {"LevelSets", "config", "data"});
    LinkAllBut(data / "data", tree / "data", {"default_scores"});
    LinkAllBut(data / "config", tree / "config", {"tarvic.ini"});
    fs::create_directories(tree / "LevelSets");
    std::ofstream(tree / "LevelSets" / "levelsets.manifest")
        << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"one\"\n";
    std::ofstream(tree / "LevelSets" / "one.xml")
        << OneLevelSet::From(ReadText(data / "LevelSets" / setFile), key);
    std::istringstream in(ReadText(data / "config" / "tarvic.ini"));
    std::ofstream out(tree / "config" / "tarvic.ini");
    for (std::string line; std::getline(in, line);)
        out << (line.rfind("InitialLevel=", 0) == 0   ? "InitialLevel=" + levelClass
                : line.rfind("AllowNetComm=", 0) == 0 ? std::string("AllowNetComm=false")
                                                      : line)
            << "\n";
}

// The drive without its comments; the frame on which the run ends, or -1 when the drive holds none.
int WriteDrive(const fs::path& drive, const fs::path& written)
{
    std::istringstream in(ReadText(drive));
    std::ofstream out(written);
    int last = -1;
    for (std::string line; std::getline(in, line);)
    {
        if (line.empty() || line[0] == '#')
            continue;
        last = std::stoi(line.substr(0, line.find(' ')));
        out << line << "\n";
    }
    return last;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 10)
    {
        std::fprintf(stderr, "usage: build_default_ghost GAME DATA_DIR SET_FILE LEVEL_KEY LEVEL_CLASS DRIVE "
                             "WORK_DIR RUN_FILE TIME_FILE\n");
        return 2;
    }
    const fs::path game = argv[1], data = argv[2], drive = argv[6], work = argv[7], ghost = argv[8],
                   timeFile = argv[9];
    const std::string setFile = argv[3], key = argv[4], levelClass = argv[5];

    fs::remove_all(work);
    MakeTree(data, work / "data", setFile, key, levelClass);
    const int frames = WriteDrive(drive, work / "drive.txt");
    if (frames <= 0)
    {
        std::fprintf(stderr, "%s: no frames in the drive\n", drive.c_str());
        return 1;
    }
    const fs::path home = work / "home";
    fs::create_directories(home);
    const std::string command =
        "HOME='" + home.string() + "' XDG_DATA_HOME='" + (home / "share").string() + "' XDG_CONFIG_HOME='" +
        (home / "config").string() +
        "' SDL_VIDEODRIVER=offscreen TARVIC_NO_ERROR_BOX=1 ALSOFT_DRIVERS=null LP_NUM_THREADS=1 '" +
        game.string() + "' --data '" + (work / "data").string() + "' --fixed-step --draw-every " +
        std::to_string(frames + 1) + " --verbose --input '" + (work / "drive.txt").string() + "' --frames " +
        std::to_string(frames) + " >'" + (work / "out.txt").string() + "' 2>'" + (work / "err.txt").string() +
        "'";
    if (std::system(command.c_str()) != 0)
    {
        std::fprintf(stderr, "%s: the game failed; see %s\n", key.c_str(), (work / "err.txt").c_str());
        return 1;
    }

    std::smatch match;
    const std::string log = ReadText(work / "out.txt");
    if (!std::regex_search(log, match, std::regex(R"(\[level\] race time (\S+))")))
    {
        std::fprintf(stderr, "%s: the drive did not finish; see %s\n", key.c_str(),
                     (work / "out.txt").c_str());
        return 1;
    }
    const fs::path run =
        home / "share" / "morwick" / "tarvic" / "scores" / "temp" / "pending_local.TzGhostBin";
    std::vector<uint8_t> bytes;
    Vo::ReplayRecording recording;
    std::string reason;
    if (!Vo::GhostFile::ReadBytes(run.string(), bytes) ||
        !Vo::GhostFile::Read(bytes.data(), bytes.size(), recording, reason))
    {
        std::fprintf(stderr, "%s: the run left no ghost at %s %s\n", key.c_str(), run.c_str(),
                     reason.c_str());
        return 1;
    }
    fs::create_directories(ghost.parent_path());
    fs::copy_file(run, ghost, fs::copy_options::overwrite_existing);
    std::ofstream(timeFile) << match[1] << "\n";
    std::printf("%s: %s\n", key.c_str(), match[1].str().c_str());
    return 0;
}
