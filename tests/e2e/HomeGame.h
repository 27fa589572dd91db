#pragma once
#include "tests/e2e/SmallScreen.h"
#include "tests/hexmoor/ReadFile.h"
#include "tests/levels/GameRun.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

// A game on a data tree from its real start, its save in a home of the test's own (none there:
// a fresh one), with recorded keys, on an X server of its own (or none).
struct HomeGame
{
    std::filesystem::path data{};
    std::filesystem::path home{};
    // Where its keys, logs and picture go; the home's parent when empty.
    std::filesystem::path folder{};
    std::string keys{};
    int frames = 0;
    int drawEvery = 10;
    // With a name the last frame is kept as build/test-artifacts/PICTURE.png.
    std::string picture{};
    // The size of its X server's only screen; empty: no X server at all, so that the game finds
    // no display and plays without a graphics device.
    std::string screen = "320x240";
    // Frames a second of the wall clock the run is held to; 0: the fixed step as fast as it goes.
    int paced = 0;
    // Every so many frames the object tree is printed to the log; 0: never.
    int dumpEvery = 0;
};

inline GameRun Play(const HomeGame& game)
{
    namespace fs = std::filesystem;
    const fs::path folder = game.folder.empty() ? game.home.parent_path() : game.folder;
    fs::create_directories(game.home);
    fs::create_directories(folder);
    std::ofstream(folder / "keys.txt") << game.keys;
    const fs::path shot = folder / "shot.png";
    fs::remove(shot);
    const std::string run =
        "HOME='" + game.home.string() +
        "' XDG_DATA_HOME= XDG_CONFIG_HOME= LP_NUM_THREADS=2 timeout -k 10 900 '" TARVIC_EXECUTABLE
        "' --data '" +
        game.data.string() + "' " +
        (game.paced > 0 ? "--paced " + std::to_string(game.paced) : std::string("--fixed-step")) +
        " --draw-every " + std::to_string(game.drawEvery) + " --verbose --frames " +
        std::to_string(game.frames) + " --input '" + (folder / "keys.txt").string() + "'" +
        (game.dumpEvery > 0 ? " --dump-objects-every " + std::to_string(game.dumpEvery) : "") +
        (game.picture.empty() ? "" : " --screenshot '" + shot.string() + "'") + " >'" +
        (folder / "out.txt").string() + "' 2>'" + (folder / "err.txt").string() + "'";
    GameRun played;
    const std::string started = game.screen.empty() ? "env -u DISPLAY SDL_VIDEODRIVER=x11 " + run
                                                    : OnScreen(run, folder.string(), game.screen);
    played.status = std::system(started.c_str());
    played.out = ReadFile(folder / "out.txt");
    played.err = ReadFile(folder / "err.txt");
    EXPECT_EQ(played.status, 0) << played.err.substr(0, 4000);
    if (!game.picture.empty())
    {
        fs::create_directories(TARVIC_ARTIFACT_DIR);
        EXPECT_TRUE(fs::exists(shot)) << game.picture << "\n" << played.err.substr(0, 4000);
        if (fs::exists(shot))
            fs::copy_file(shot, fs::path(TARVIC_ARTIFACT_DIR) / (game.picture + ".png"),
                          fs::copy_options::overwrite_existing);
    }
    return played;
}
