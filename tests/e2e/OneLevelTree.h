#pragma once
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tools/OneLevelSet.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

// A data tree around content/ whose only level set holds one level and whose config/tarvic.ini,
// copied from the game's with the other settings files, starts the game in that level's class,
// as a player starting it. Its Levels/ holds the tree's own level files, if any, beside links
// to the game's others. `Play` runs `tarvic` on it as test.sh runs it, on a screen of its own.
class OneLevelTree
{
public:
    // A level file of the tree's own: its name in Levels/ and its text.
    struct Level
    {
        std::string file;
        std::string text;
    };

    // A run of the game on the tree: its folder's name (its user folders and logs), the recorded
    // keys, how many frames it lasts and how often it prints its object tree (0: never). With a
    // picture name, a frame in ten is drawn and the last is kept as
    // build/test-artifacts/PICTURE.png; without one, a frame in sixty. The screen is small unless
    // the run needs room (the editor's bars take a 225-pixel column).
    struct Drive
    {
        std::string run;
        std::string keys;
        int frames = 0;
        int dumpEvery = 10;
        std::string picture;
        std::string screen = "320x240";
        // Draws a frame in this many in place of the above (the bars read the mouse only in a
        // drawn frame).
        int drawEvery = 0;
    };

    // What a run left: its standard output (the verbose log and the object trees), its
    // standard error (warnings) and its home folder (the save).
    struct Output
    {
        std::string out;
        std::string err;
        std::filesystem::path home;
    };

    // The tree in a temporary folder named after `name`, removed with it; the level set
    // `setName` holds `setText`.
    OneLevelTree(const std::string& name, const std::string& levelClass, const std::string& setName,
                 const std::string& setText, const std::vector<Level>& ownLevels = {})
        : root(std::filesystem::temp_directory_path() / ("tarvic-" + name + "-" + std::to_string(::getpid())))
    {
        namespace fs = std::filesystem;
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        const fs::path data = root / "data";
        fs::remove_all(root);
        fs::create_directories(data / "LevelSets");
        fs::create_directories(data / "config");
        if (!ownLevels.empty())
        {
            fs::create_directories(data / "Levels");
            for (const Level& level : ownLevels)
                std::ofstream(data / "Levels" / level.file) << level.text;
            for (const fs::directory_entry& entry : fs::directory_iterator(content / "Levels"))
                if (!fs::exists(data / "Levels" / entry.path().filename()))
                    fs::create_symlink(entry.path(), data / "Levels" / entry.path().filename());
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(content))
            if (!fs::exists(data / entry.path().filename()))
                fs::create_directory_symlink(entry.path(), data / entry.path().filename());
        std::ofstream(data / "LevelSets" / "levelsets.manifest")
            << "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"" << setName << "\"\n";
        std::ofstream(data / "LevelSets" / (setName + ".xml")) << setText;
        for (const fs::directory_entry& entry : fs::directory_iterator(content / "config"))
            if (entry.path().filename() != "tarvic.ini")
                fs::copy_file(entry.path(), data / "config" / entry.path().filename());
        std::ifstream in(content / "config" / "tarvic.ini");
        std::ofstream out(data / "config" / "tarvic.ini");
        for (std::string line; std::getline(in, line);)
            out << (line.rfind("InitialLevel=", 0) == 0 ? "InitialLevel=" + levelClass : line) << "\n";
    }
    ~OneLevelTree() { std::filesystem::remove_all(root); }
    OneLevelTree(const OneLevelTree&) = delete;
    OneLevelTree& operator=(const OneLevelTree&) = delete;

    // The developer keys on, as DevKeys=true in config/core_config.ini.
    void TurnOnDevKeys() const
    {
        const std::filesystem::path config = root / "data" / "config" / "core_config.ini";
        std::string settings = ReadFile(config);
        const std::string off = "DevKeys=false";
        if (const size_t at = settings.find(off); at != std::string::npos)
            settings.replace(at, off.size(), "DevKeys=true");
        std::ofstream(config) << settings;
    }

    // The shipped set file with only the level's record left (unlocked).
    static std::string SetWithOnly(const std::string& setText, const std::string& key)
    {
        return OneLevelSet::From(setText, key);
    }

    // A level set whose one race is `xmlFile` (named from Levels/), unlocked, under `title`.
    static std::string RaceSet(const std::string& title, const std::string& description,
                               const std::string& xmlFile, int scoreStyle, bool wings)
    {
        return "<?xml version=\"1.0\" ?>\n<Object name=\"Gallery\">\n"
               "  <String name=\"description\">" +
               description + "</String>\n  <Object name=\"" + title +
               "\">\n"
               "    <Integer name=\"hx_level\" value=\"0\" />\n"
               "    <String name=\"xml_file\">" +
               xmlFile +
               "</String>\n"
               "    <String name=\"img_file\">levelimage_campaign_1.tga</String>\n"
               "    <Integer name=\"music\" value=\"3\" />\n"
               "    <Integer name=\"score_style\" value=\"" +
               std::to_string(scoreStyle) + "\" />\n" +
               (wings ? "    <Boolean name=\"wings_enabled\" value=\"1\" />\n" : "") +
               "  </Object>\n</Object>\n";
    }

    // The run is stopped after `seconds`.
    Output Play(const Drive& drive, int seconds = 300) const
    {
        namespace fs = std::filesystem;
        const fs::path folder = root / drive.run;
        fs::create_directories(folder / "home");
        const fs::path keys = folder / "keys.txt";
        std::ofstream(keys) << drive.keys;
        const fs::path out = folder / "out.txt";
        const fs::path err = folder / "err.txt";
        const fs::path shot = folder / "shot.png";
        const fs::path kept = fs::path(TARVIC_ARTIFACT_DIR) / (drive.picture + ".png");
        if (!drive.picture.empty())
        {
            fs::create_directories(TARVIC_ARTIFACT_DIR);
            fs::remove(kept);
        }
        const std::string game =
            "HOME='" + (folder / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 " + std::to_string(seconds) +
            " '" TARVIC_EXECUTABLE "' --data '" + (root / "data").string() + "' --fixed-step --draw-every " +
            std::to_string(drive.drawEvery > 0     ? drive.drawEvery
                           : drive.picture.empty() ? 60
                                                   : 10) +
            " --verbose --input '" + keys.string() + "' --frames " + std::to_string(drive.frames) +
            (drive.dumpEvery > 0 ? " --dump-objects-every " + std::to_string(drive.dumpEvery) : "") +
            (drive.picture.empty() ? "" : " --screenshot '" + shot.string() + "'") + " >'" + out.string() +
            "' 2>'" + err.string() + "'";
        const int status = std::system(OnScreen(game, folder.string(), drive.screen).c_str());
        Output output{ReadFile(out), ReadFile(err), folder / "home"};
        // A crash's backtrace goes to the save folder, which goes with the tree: show it here.
        const fs::path crash = folder / "home/.local/share/morwick/tarvic/TarvicMiniDump.dmp";
        EXPECT_EQ(status, 0) << game << "\n"
                             << output.err.substr(0, 4000)
                             << (fs::exists(crash) ? "\n" + ReadFile(crash).substr(0, 8000) : std::string());
        if (!drive.picture.empty())
        {
            EXPECT_TRUE(fs::exists(shot)) << drive.picture << "\n" << output.err.substr(0, 4000);
            if (fs::exists(shot))
                fs::copy_file(shot, kept, fs::copy_options::overwrite_existing);
        }
        return output;
    }

    const std::filesystem::path root;
};
