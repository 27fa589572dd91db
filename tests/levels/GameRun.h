#pragma once
#include "tests/e2e/SmallScreen.h"
#include "tests/levels/LinkedDataTree.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

// The game on a linked data tree from a fresh start (no save yet), at the fixed step, driven by
// recorded keys, drawing a frame a second: headless, or on a small screen of its own. The log of
// each stream is kept whole.
struct GameRun
{
    enum class Screen
    {
        None,
        Small
    };

    int status = 0;
    std::string out;
    std::string err;

    static GameRun Play(const LinkedDataTree& tree, const std::string& keys, int frames,
                        Screen screen = Screen::None)
    {
        const std::filesystem::path root = tree.root;
        std::filesystem::create_directories(root / "home");
        std::ofstream(root / "keys.txt") << keys;
        const std::string game = "HOME='" + (root / "home").string() +
                                 "' XDG_DATA_HOME= XDG_CONFIG_HOME= '" TARVIC_EXECUTABLE "' --data '" +
                                 root.string() + "' --fixed-step --draw-every 60 --verbose --frames " +
                                 std::to_string(frames) + " --input '" + (root / "keys.txt").string() +
                                 "' >'" + (root / "out.txt").string() + "' 2>'" +
                                 (root / "err.txt").string() + "'";
        const std::string command = screen == Screen::Small ? OnSmallScreen(game, root.string()) : game;
        GameRun run;
        run.status = std::system(command.c_str());
        std::stringstream out, err;
        out << std::ifstream(root / "out.txt").rdbuf();
        err << std::ifstream(root / "err.txt").rdbuf();
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    // Whether each line of `steps` stands in the log after the one before it.
    static ::testing::AssertionResult InOrder(const std::string& log, const std::vector<std::string>& steps)
    {
        size_t at = 0;
        for (const std::string& step : steps)
        {
            at = log.find(step, at);
            if (at == std::string::npos)
                return ::testing::AssertionFailure() << "missing or out of order: " << step << "\n" << log;
            ++at;
        }
        return ::testing::AssertionSuccess();
    }

    static size_t Count(const std::string& text, const std::string& what)
    {
        size_t count = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++count;
        return count;
    }
};
