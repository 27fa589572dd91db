#pragma once
#include "tests/game/BoundedQuarantine.h"
#include "tests/hexmoor/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

// The game run from its start for 600 fixed frames, drawing every tenth and the last (at most 10
// minutes, for a loaded machine), on two data trees that mirror content/: a plain one and one
// holding hostile files, each with a home folder of its own. The two runs go side by side, so a
// test waits for one game's time.
class HostileGameRun
{
public:
    // Files by their path in the data tree ("data") and in the player's home ("home"), where
    // they take the place of the game's own or lie beside them.
    struct Tree
    {
        std::map<std::string, std::string> data = {};
        std::map<std::string, std::string> home = {};
    };

    struct Run
    {
        int status = -1;
        long maxRssKb = 0;
        std::string log;
        std::filesystem::path home;
    };

    // `arguments` follow the fixed step and the frame count on both games' command lines;
    // `keys`, when given, is the recording both replay through --input.
    HostileGameRun(const Tree& plainTree, const Tree& hostileTree, const std::string& arguments = "",
                   const std::string& keys = "")
    {
        const std::filesystem::path root = folder.path;
        Mirror(root / "plain", plainTree);
        Mirror(root / "hostile", hostileTree);
        std::string extra = arguments;
        if (!keys.empty())
        {
            std::ofstream(root / "keys.txt") << keys;
            extra += " --input '" + (root / "keys.txt").string() + "'";
        }
        const pid_t plainGame = Start(root / "plain", extra);
        const pid_t hostileGame = Start(root / "hostile", extra);
        plain = Finish(root / "plain", plainGame);
        hostile = Finish(root / "hostile", hostileGame);
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    static size_t LinesWith(const std::string& log, const std::string& text)
    {
        size_t count = 0;
        std::istringstream in(log);
        for (std::string line; std::getline(in, line);)
            count += line.find(text) != std::string::npos;
        return count;
    }

    // The data files that start the game straight in a race on `level`, the only level of the
    // only set, as a player's "Go" on it would.
    static std::map<std::string, std::string> OneRaceTree(const std::string& level)
    {
        std::string config = ReadFile(TARVIC_SOURCE_DIR "/content/config/tarvic.ini");
        config.replace(config.find("InitialLevel=SplashLevel"), 24, "InitialLevel=CampaignLevel");
        return {{"config/tarvic.ini", config},
                {"LevelSets/levelsets.manifest", "PATH = \"LevelSets\"\nEXT = \"xml\"\n\"test\"\n"},
                {"LevelSets/test.xml",
                 "<?xml version=\"1.0\" ?>\n<Object name=\"Test Set\">\n"
                 "  <String name=\"description\">One race</String>\n"
                 "  <Object name=\"Test Race\">\n"
                 "    <Integer name=\"hx_level\" value=\"0\" />\n"
                 "    <String name=\"xml_file\">test_race.xml</String>\n"
                 "    <Integer name=\"music\" value=\"3\" />\n"
                 "    <Integer name=\"score_style\" value=\"1\" />\n  </Object>\n</Object>\n"},
                {"Levels/test_race.xml", level}};
    }

    // The hostile run ends normally within 100 MB of the plain one, never raises the error
    // box, and tells of each of `named` on exactly one line.
    void ExpectRunsLikeThePlainTree(const std::vector<std::string>& named) const
    {
        ASSERT_TRUE(WIFEXITED(plain.status) && WEXITSTATUS(plain.status) == 0)
            << "status " << plain.status << "\n"
            << plain.log;
        std::cout << "largest resident size: " << plain.maxRssKb << " KB plain, " << hostile.maxRssKb
                  << " KB hostile\n";
        ASSERT_TRUE(WIFEXITED(hostile.status)) << "status " << hostile.status << "\n" << hostile.log;
        EXPECT_EQ(WEXITSTATUS(hostile.status), 0) << hostile.log;
        EXPECT_LE(hostile.maxRssKb, plain.maxRssKb + 100 * 1024) << "plain " << plain.maxRssKb << " KB";
        EXPECT_EQ(LinesWith(hostile.log, "Error!: "), 0u) << hostile.log;
        for (const std::string& text : named)
            EXPECT_EQ(LinesWith(hostile.log, text), 1u) << text << "\n" << hostile.log;
    }

    Run plain;
    Run hostile;

private:
    // Folders made afresh and the game's files linked, but for the tree's own.
    static void Mirror(const std::filesystem::path& root, const Tree& tree)
    {
        namespace fs = std::filesystem;
        const fs::path content = TARVIC_SOURCE_DIR "/content";
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(content))
        {
            const fs::path relative = fs::relative(entry.path(), content);
            if (entry.is_directory())
                fs::create_directories(root / "data" / relative);
            else if (!tree.data.count(relative.generic_string()))
                fs::create_symlink(entry.path(), root / "data" / relative);
        }
        fs::create_directories(root / "home");
        for (const auto& [folder, files] : {std::pair{"data", &tree.data}, std::pair{"home", &tree.home}})
            for (const auto& [relative, bytes] : *files)
            {
                fs::create_directories((root / folder / relative).parent_path());
                std::ofstream(root / folder / relative, std::ios::binary) << bytes;
            }
    }

    static pid_t Start(const std::filesystem::path& root, const std::string& arguments)
    {
        const std::string command =
            "cd '" + root.string() + "' && " + BoundedQuarantine() + "HOME='" + (root / "home").string() +
            "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 exec timeout -k 10 600 '" TARVIC_EXECUTABLE
            "' --data data --fixed-step --frames 600 --draw-every 10 " +
            arguments + " >log.txt 2>&1";
        const char* shellArguments[] = {"/bin/sh", "-c", command.c_str(), nullptr};
        pid_t child = 0;
        if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, const_cast<char**>(shellArguments), environ) !=
            0)
            return 0;
        return child;
    }

    // The game's end, its largest resident size taken from the kernel's account of the child.
    static Run Finish(const std::filesystem::path& root, pid_t child)
    {
        Run run;
        run.home = root / "home";
        rusage usage{};
        int status = 0;
        if (child > 0 && wait4(child, &status, 0, &usage) == child)
        {
            run.status = status;
            run.maxRssKb = usage.ru_maxrss;
        }
        run.log = ReadFile(root / "log.txt");
        return run;
    }

    TempFolder folder;
};
