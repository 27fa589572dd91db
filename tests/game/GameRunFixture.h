#pragma once
#include "tests/hexmoor/TempFolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>

// Runs the game on a data tree ("data") with its own user folders ("home"), both in a fresh
// folder of the test's own, so that test runs sharing a machine never meet; standard streams
// go to files there.
class GameRunFixture : public ::testing::Test
{
protected:
    struct GameRun
    {
        int status = 0;
        std::string out;
        std::string err;
    };

    void SetUp() override
    {
        root = folder.path;
        std::filesystem::create_directories(root / "data");
        std::filesystem::create_directories(root / "home");
    }

    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    GameRun Start(const std::string& arguments) const
    {
        const std::string command = "cd '" + root.string() + "' && HOME='" + (root / "home").string() +
                                    "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data data " +
                                    arguments + " >out.txt 2>err.txt";
        GameRun run;
        run.status = std::system(command.c_str());
        run.out = ReadFile(root / "out.txt");
        run.err = ReadFile(root / "err.txt");
        return run;
    }

    void WriteConfig(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(root / "data" / "config");
        std::ofstream(root / "data" / "config" / name) << text;
    }

    TempFolder folder;
    std::filesystem::path root;
};
